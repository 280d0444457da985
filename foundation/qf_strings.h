/* Heap strings: ownership, the null, empty and error-sentinel rules, and the small
 * operations that copy, free, compare, test, cut and convert heap strings.
 *
 * A heap string is a NUL-terminated UTF-8 text on the host kit's heap (FdkStrCopy, FdkAlloc,
 * FdkRealloc), owned by whoever holds the pointer and freed with qf_StrFree (FdkFreeString).
 * Operations that return a string return a new one the caller owns; operations that take
 * `char **s` work in place: they replace `*s` (freeing the old string) or edit its buffer.
 * A case flag of 1 (any non-zero) compares bytes, 0 ignores case through the kit's folding.
 * Lengths, positions and counts are bytes unless an operation speaks of characters; characters
 * are UTF-8 characters when the whole text is valid UTF-8 and bytes otherwise. */
#ifndef QF_STRINGS_H
#define QF_STRINGS_H

#include "../host/fdk_types.h"

/* The error sentinel: getters that fail return a heap copy of it; qf_StrIsEmpty counts it as
 * empty (56 bytes). */
#define QF_ERROR_SENTINEL "ThisIsAnERROR_ThisIsAnERROR ThisIsAnERROR_ThisIsAnERROR!"
/* The fixed text of qf_StrSetFiller. */
#define QF_FILLER_TEXT "yo yo yo yo yo yo yo yo yo yoy "

FDK_BEGIN_DECLS

/* ---- core operations */
char *qf_StrCopy(const char *text);
void qf_StrFree(char **s);
char *qf_StrAssign(char **s, const char *text);
void qf_StrCopyTo(char **src, char **dst, int move);
/* Byte equality, a null text being the empty one (the kit's byte order, equal or not). Inline and
   compared where the texts lie: attribute look-ups ask it for every element they pass, and the
   texts are short names and values, where a library call costs more than the compare. */
static inline int qf_StrEqual(const char *a, const char *b) {
    const char *x = a ? a : "", *y = b ? b : "";
    while (*x && *x == *y) {
        x++;
        y++;
    }
    return *x == *y;
}
int qf_StrIEqual(const char *a, const char *b);
int qf_StrDiffer(const char *a, const char *b);
int qf_StrIsEmpty(const char *text);
void qf_StrAppend(char **s, const char *text);
void qf_StrPrepend(char **s, const char *text);
void qf_StrTrim(char **s);
void qf_StrStrip(char **s);
/* An empty sub is found at start when start <= length(text), else -1 (no position is left). */
int qf_StrFind(const char *text, const char *sub, int start, int caseSensitive);
int qf_StrStartsWith(const char *text, const char *prefix, int caseSensitive);
int qf_StrEndsWith(const char *text, const char *suffix, int caseSensitive);
int qf_StrRemovePrefixOrSuffix(char **s, const char *affix, int which, int caseSensitive);

/* ---- cutting and prefixing in bytes */
void qf_StrTruncate(char **s, int keep, int dropLast);
void qf_StrChopLeft(char **s, int n);
void qf_StrDropFirst(char **s, int n);
char *qf_StrSubstring(const char *text, int start, int end);
/* Cuts on a character boundary (the UTF-8 cut fault): keepEnd 1 keeps at most the last maxLen
 * bytes, otherwise at most the first maxLen bytes. Like qf_StrPrefixWith it builds its result on
 * the heap, so results beyond the original 1 KB work buffer come out whole. */
void qf_StrEllipsize(char **s, int maxLen, int keepEnd);
void qf_StrPrefixWith(char **s, const char *prefix, int number);

/* ---- characters (UTF-8) */
int qf_StrCharCount(const char *text);
/* The first character of 1 to 4 bytes (four-byte characters are taken like the others). */
char *qf_StrFirstChar(const char *text);
void qf_StrTruncateChars(char **s, int keep, int dropLast);
void qf_StrChopLeftChars(char **s, int n);
void qf_StrReverseChars(char **s);
char *qf_StrSubstringChars(const char *text, int start, int end);

/* Foundation helper for byte limits that must not cut a character: the largest character
 * boundary at or before byte position pos (0 .. length). Every position is a boundary when the
 * text is not valid UTF-8. */
int qf_StrCharBoundary(const char *text, int pos);

/* ---- conversions */
int qf_StrIsInteger(const char *text);
int qf_StrToBool(const char *text, int defaultValue);
int qf_StrToPromptMode(const char *text, int defaultValue);
int qf_StrToFrequency(const char *text, int defaultValue);
int qf_StrIsTrue(char *text);
/* qf_GetAttrBool (docId, elemId, attrName, attrIndex, default) reads an element's attribute or
 * text and stands with the attribute operations (doclib/qf_attributes.h). */

/* ---- operations that no live path calls */
char *qf_StrConcat5(const char *text, const char *a, const char *b, const char *c, const char *d);
void qf_StrAppend5(char **s, const char *a, const char *b, const char *c, const char *d,
                   const char *e);
int qf_StrIsBlank(const char *text);
int qf_StrIsWrappedIn(const char *text, const char *affix);
int qf_StrStartsWithVowel(const char *text);
int qf_StrUnescape(char **s);
int qf_IntDigitAt(int value, int position);
char *qf_StrSetFiller(char **s);
void qf_NoOperation(void);

FDK_END_DECLS

#endif
