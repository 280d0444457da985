// Heap strings.
#include "qf_strings.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "../host/fdk_base.h"
#include "qf_text_search.h"

using qf_internal::copyBytes;
using qf_internal::len;
using qf_internal::replace;

namespace {

int isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte length of the character at p: a UTF-8 character in a valid text, else one byte.
int charLength(const char *p, int valid) {
    // A text that is not valid UTF-8 is measured in bytes, so each character counts as one byte.
    if (!valid)
        return 1;
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0)
        return 2;
    if ((c & 0xF0) == 0xE0)
        return 3;
    return 4;
}

// Byte offset of the first `chars` characters of text (its length when it has fewer).
int offsetOfChars(const char *text, int chars, int valid) {
    // Stops at the end of the text. Example: "abc" with chars 5 gives 3.
    int at = 0, n = len(text);
    for (int i = 0; i < chars && at < n; i++)
        at += charLength(text + at, valid);
    return at < n ? at : n;
}

// The smallest character boundary at or after pos.
int boundaryForward(const char *text, int pos) {
    int n = len(text);
    if (pos <= 0)
        return 0;
    if (pos >= n)
        return n;
    // In a text that is not valid UTF-8, every byte counts as a boundary.
    if (!FdkIsValidUtf8(text))
        return pos;
    // Moves forward past continuation bytes, the mirror of qf_StrCharBoundary, so qf_StrEllipsize
    // keeping the end never starts inside a character.
    while (pos < n && isContinuation(static_cast<unsigned char>(text[pos])))
        pos++;
    return pos;
}

int skipSpaces(const char *text) {
    int i = 0;
    while (text && text[i] == ' ')
        i++;
    return i;
}

// Folds only ASCII letters; other bytes come back as 0 to 255, so a byte at or above 0x80 never
// matches a letter.
int lower(char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : static_cast<unsigned char>(c); }

} // namespace

// ---------------------------------------------------------------- core operations

char *qf_StrCopy(const char *text) { return FdkStrCopy(text); }

// Frees the string and nulls the caller's pointer, so a second call does nothing.
void qf_StrFree(char **s) {
    if (!s || !*s)
        return;
    FdkFreeString(*s);
    *s = nullptr;
}

char *qf_StrAssign(char **s, const char *text) {
    char *copy = text ? FdkStrCopy(text) : nullptr; // copy first: text may be *s itself
    if (s) {
        replace(s, copy);
        return *s;
    }
    return copy;
}

// The copy is made before dst is replaced, so src and dst may be the same pointer; move 1 then
// frees the source, which for src == dst leaves it null.
void qf_StrCopyTo(char **src, char **dst, int move) {
    if (!src || !dst)
        return;
    char *copy = FdkStrCopy(*src);
    if (src == dst) {
        replace(dst, copy);
        if (move == 1)
            qf_StrFree(dst);
        return;
    }
    replace(dst, copy);
    if (move == 1)
        qf_StrFree(src);
}

int qf_StrIEqual(const char *a, const char *b) { return FdkStrICmp(a, b) == 0; }

int qf_StrDiffer(const char *a, const char *b) { return FdkStrCmp(a, b) != 0; }

// Null, "" and the exact QF_ERROR_SENTINEL text all count as empty, so the sentinel is never
// appended or prepended, and never matched as a prefix or suffix, by the functions here.
int qf_StrIsEmpty(const char *text) {
    return !text || !*text || (*text == QF_ERROR_SENTINEL[0] && std::strcmp(text, QF_ERROR_SENTINEL) == 0);
}

void qf_StrAppend(char **s, const char *text) {
    if (!s || qf_StrIsEmpty(text))
        return;
    int a = len(*s), b = len(text);
    char *joined = static_cast<char *>(FdkAlloc(static_cast<size_t>(a + b) + 1));
    if (a)
        std::memcpy(joined, *s, static_cast<size_t>(a));
    std::memcpy(joined + a, text, static_cast<size_t>(b) + 1);
    replace(s, joined);
}

void qf_StrPrepend(char **s, const char *text) {
    if (!s || qf_StrIsEmpty(text))
        return;
    int a = len(text), b = len(*s);
    char *joined = static_cast<char *>(FdkAlloc(static_cast<size_t>(a + b) + 1));
    std::memcpy(joined, text, static_cast<size_t>(a));
    if (b)
        std::memcpy(joined + a, *s, static_cast<size_t>(b));
    joined[a + b] = '\0';
    replace(s, joined);
}

// Trims only ' ' bytes, not tabs or line breaks, and works in place: the text moves to the front
// of its own buffer, which memmove allows although the regions overlap.
void qf_StrTrim(char **s) {
    if (!s || !*s)
        return;
    char *t = *s;
    int n = len(t), first = 0;
    while (first < n && t[first] == ' ')
        first++;
    int last = n;
    while (last > first && t[last - 1] == ' ')
        last--;
    std::memmove(t, t + first, static_cast<size_t>(last - first));
    t[last - first] = '\0';
}

void qf_StrStrip(char **s) { qf_StrTrim(s); }

int qf_StrFind(const char *text, const char *sub, int start, int caseSensitive) {
    const char *t = text ? text : "";
    const char *u = sub ? sub : "";
    return qf_internal::findFrom(t, len(t), start, u, len(u), caseSensitive);
}

// An empty prefix gives 0, not 1.
int qf_StrStartsWith(const char *text, const char *prefix, int caseSensitive) {
    if (qf_StrIsEmpty(text) || qf_StrIsEmpty(prefix))
        return 0;
    int n = len(text), m = len(prefix);
    if (m > n)
        return 0;
    return qf_internal::windowEqual(text, prefix, m, caseSensitive);
}

int qf_StrEndsWith(const char *text, const char *suffix, int caseSensitive) {
    if (qf_StrIsEmpty(text) || qf_StrIsEmpty(suffix))
        return 0;
    int n = len(text), m = len(suffix);
    if (m > n)
        return 0;
    return qf_internal::windowEqual(text + n - m, suffix, m, caseSensitive);
}

// which 1 removes a leading affix and 2 a trailing one; any other value does nothing. Works in
// place and returns 1 only when something was removed.
int qf_StrRemovePrefixOrSuffix(char **s, const char *affix, int which, int caseSensitive) {
    if (!s || qf_StrIsEmpty(*s) || qf_StrIsEmpty(affix))
        return 0;
    int n = len(*s), m = len(affix);
    if (m > n)
        return 0;
    if (which == 1 && qf_StrStartsWith(*s, affix, caseSensitive)) {
        std::memmove(*s, *s + m, static_cast<size_t>(n - m) + 1);
        return 1;
    }
    if (which == 2 && qf_StrEndsWith(*s, affix, caseSensitive)) {
        (*s)[n - m] = '\0';
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- cutting and prefixing in bytes

void qf_StrTruncate(char **s, int keep, int dropLast) {
    if (!s || !*s)
        return;
    int n = len(*s);
    // A dropLast of 0 or more overrides keep. Example: "abcdef" with dropLast 2 keeps 4 bytes,
    // giving "abcd"; a negative dropLast uses keep.
    if (dropLast >= 0)
        keep = n - dropLast;
    if (keep <= 0)
        (*s)[0] = '\0';
    else if (keep < n)
        (*s)[keep] = '\0';
}

// Removes the first n bytes; an n at or beyond the length empties the text.
void qf_StrChopLeft(char **s, int n) {
    if (!s || !*s || n <= 0)
        return;
    int length = len(*s);
    if (n >= length) {
        (*s)[0] = '\0';
        return;
    }
    std::memmove(*s, *s + n, static_cast<size_t>(length - n) + 1);
}

void qf_StrDropFirst(char **s, int n) {
    if (!s || !*s || n <= 0)
        return;
    int length = len(*s);
    // Unlike qf_StrChopLeft, an n beyond the length leaves the text as it is; an n equal to the
    // length empties it by moving only the terminator.
    if (n > length)
        return;
    std::memmove(*s, *s + n, static_cast<size_t>(length - n) + 1);
}

char *qf_StrSubstring(const char *text, int start, int end) {
    int n = len(text);
    // end is exclusive and clamped to the length. Example: "hello", 1, 3 gives "el"; a start at or
    // past the end gives "".
    if (start < 0 || end < 0 || end < start || start >= n || start == end)
        return FdkStrCopy("");
    if (end > n)
        end = n;
    return copyBytes(text + start, end - start);
}

void qf_StrEllipsize(char **s, int maxLen, int keepEnd) {
    if (!s || !*s)
        return;
    if (maxLen < 0)
        maxLen = 0;
    int n = len(*s);
    if (n <= maxLen)
        return;
    qf_internal::Builder out;
    // keepEnd 1 keeps "..." and then the last maxLen bytes, moved forward to a boundary; any other
    // value keeps the first maxLen bytes, moved back, then "...". The result can therefore be
    // maxLen + 3 bytes. Example: 70 bytes with maxLen 60 and keepEnd 1 keep the text from byte 10
    // on.
    if (keepEnd == 1) {
        int from = boundaryForward(*s, n - maxLen);
        out.add("...");
        out.add(*s + from, n - from);
    } else {
        int keep = qf_StrCharBoundary(*s, maxLen);
        out.add(*s, keep);
        out.add("...");
    }
    replace(s, out.take());
}

void qf_StrPrefixWith(char **s, const char *prefix, int number) {
    if (!s)
        return;
    qf_internal::Builder out;
    // An empty prefix puts the decimal number in front instead. Example: number 3 on "x" gives
    // "3x"; 16 bytes hold the text of any int.
    if (!qf_StrIsEmpty(prefix)) {
        out.add(prefix);
    } else {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", number);
        out.add(digits);
    }
    out.add(*s);
    replace(s, out.take());
}

// ---------------------------------------------------------------- characters

int qf_StrCharCount(const char *text) {
    if (!text)
        return 0;
    // A text that is not valid UTF-8 counts its bytes.
    return FdkIsValidUtf8(text) ? FdkStrCharCount(text, "UTF-8") : len(text);
}

char *qf_StrFirstChar(const char *text) {
    int n = len(text);
    if (n == 0)
        return FdkStrCopy("");
    // A text that is not valid UTF-8 yields its first byte.
    if (!FdkIsValidUtf8(text))
        return copyBytes(text, 1);
    // Trials of 1, 2, 3 and 4 bytes: the first that holds a whole character gives it.
    int head = n < 4 ? n : 4;
    for (int trial = 1; trial <= 4; trial++) {
        char *candidate = copyBytes(text, head);
        FdkStrTruncChars(candidate, trial);
        if (candidate[0])
            return candidate;
        FdkFreeString(candidate);
    }
    return FdkStrCopy("");
}

void qf_StrTruncateChars(char **s, int keep, int dropLast) {
    if (!s || !*s)
        return;
    int valid = FdkIsValidUtf8(*s);
    int count = qf_StrCharCount(*s);
    // Follows the rules of qf_StrTruncate, counted in characters. Example: "héllo" keeping 2
    // characters ends at byte 3, after "hé".
    if (dropLast >= 0)
        keep = count - dropLast;
    if (keep <= 0)
        (*s)[0] = '\0';
    else if (keep < count)
        (*s)[offsetOfChars(*s, keep, valid)] = '\0';
}

void qf_StrChopLeftChars(char **s, int n) {
    if (!s || !*s || n <= 0)
        return;
    int count = qf_StrCharCount(*s);
    if (n >= count) {
        (*s)[0] = '\0';
        return;
    }
    int from = offsetOfChars(*s, n, FdkIsValidUtf8(*s));
    // strlen + 1 carries the terminator along.
    std::memmove(*s, *s + from, std::strlen(*s + from) + 1);
}

void qf_StrReverseChars(char **s) {
    if (!s || !*s)
        return;
    int n = len(*s), valid = FdkIsValidUtf8(*s);
    char *reversed = static_cast<char *>(FdkAlloc(static_cast<size_t>(n) + 1));
    int at = 0;
    // The bytes of each character keep their order while the characters reverse. Example: "aé" (61
    // C3 A9) becomes C3 A9 61.
    while (at < n) {
        int c = charLength(*s + at, valid);
        // Clamps so that a lead byte claiming more bytes than remain never copies past the end.
        if (at + c > n)
            c = n - at;
        std::memcpy(reversed + n - at - c, *s + at, static_cast<size_t>(c));
        at += c;
    }
    reversed[n] = '\0';
    replace(s, reversed);
}

char *qf_StrSubstringChars(const char *text, int start, int end) {
    int count = qf_StrCharCount(text);
    if (start < 0 || end < 0 || end < start || start >= count || start == end)
        return FdkStrCopy("");
    int n = len(text);
    if (end > n)
        end = n;
    // start and end are character indices turned into byte offsets, with end exclusive.
    int valid = FdkIsValidUtf8(text);
    int to = offsetOfChars(text, end, valid);
    int from = offsetOfChars(text, start, valid);
    return copyBytes(text + from, to - from);
}

int qf_StrCharBoundary(const char *text, int pos) {
    int n = len(text);
    if (pos <= 0)
        return 0;
    if (pos >= n)
        return n;
    if (!FdkIsValidUtf8(text))
        return pos;
    // Example: in "aé" (61 C3 A9), position 2 is a continuation byte and moves back to 1.
    while (pos > 0 && isContinuation(static_cast<unsigned char>(text[pos])))
        pos--;
    return pos;
}

// ---------------------------------------------------------------- conversions

int qf_StrIsInteger(const char *text) {
    if (!text)
        return 0;
    const char *p = text;
    // Examples: "007" and "-5" give 1; "-0", "-", "" and eleven zeros give 0; "2147483648" exceeds
    // INT32_MAX and gives 0.
    if (*p == '-')
        p++;
    const char *digits = p;
    while (*p == '0')
        p++;
    // Zeros alone: "0" or a run of 2 to 10 zeros, without a sign.
    if (!*p)
        return text[0] != '-' && p > digits && p - digits <= 10;
    // What is left after the zeros prints back as itself: one to ten digits, at most the largest
    // integer.
    int64_t value = 0;
    int count = 0;
    for (; *p; p++, count++) {
        // count 10 means an eleventh significant digit, which no int32 value has; int64_t holds
        // ten-digit values up to 9999999999 for the final comparison.
        if (*p < '0' || *p > '9' || count == 10)
            return 0;
        value = value * 10 + (*p - '0');
    }
    return value <= INT32_MAX;
}

int qf_StrToBool(const char *text, int defaultValue) {
    if (!text)
        return defaultValue;
    // Leading spaces are skipped and only the first remaining character decides: "Yes", "true" and
    // "1" give 1; an empty text gives the default.
    switch (lower(text[skipSpaces(text)])) {
    case 't': case 'y': case '1': return 1;
    case 'f': case 'n': case '0': return 0;
    default: return defaultValue;
    }
}

int qf_StrToPromptMode(const char *text, int defaultValue) {
    if (!text)
        return defaultValue;
    switch (lower(text[skipSpaces(text)])) {
    case 'y': case 'a': return 1;
    case 'p': return 2;
    case 'n': return 3;
    default: return defaultValue;
    }
}

int qf_StrToFrequency(const char *text, int defaultValue) {
    if (!text)
        return defaultValue;
    // Follows the first-character rule of qf_StrToBool.
    switch (lower(text[skipSpaces(text)])) {
    case 'y': case 'a': return 1;
    case 'o': return 2;
    case 'n': return 3;
    default: return defaultValue;
    }
}

int qf_StrIsTrue(char *text) {
    if (!text || !*text)
        return 0;
    // Writes into the caller's text, cutting it to its first byte; only 't', 'T' or '1' there
    // counts as true.
    text[1] = '\0';
    return lower(text[0]) == 't' || text[0] == '1';
}

// ---------------------------------------------------------------- operations no live path calls

char *qf_StrConcat5(const char *text, const char *a, const char *b, const char *c, const char *d) {
    // Parts that qf_StrIsEmpty rejects add nothing.
    char *out = FdkStrCopy(text);
    qf_StrAppend(&out, a);
    qf_StrAppend(&out, b);
    qf_StrAppend(&out, c);
    qf_StrAppend(&out, d);
    return out;
}

void qf_StrAppend5(char **s, const char *a, const char *b, const char *c, const char *d,
                   const char *e) {
    const char *parts[] = {a, b, c, d, e};
    for (const char *p : parts)
        if (p)
            qf_StrAppend(s, p);
}

int qf_StrIsBlank(const char *text) {
    if (!text)
        return 1;
    for (; *text; text++)
        if (*text != ' ')
            return 0;
    return 1;
}

int qf_StrIsWrappedIn(const char *text, const char *affix) {
    return FdkStrPrefix(text, affix) && FdkStrSuffix(text, affix);
}

int qf_StrStartsWithVowel(const char *text) {
    if (!text || !*text)
        return 0;
    // Only ASCII a, e, i, o and u in either case count; y and accented letters do not.
    switch (lower(text[0])) {
    case 'a': case 'e': case 'i': case 'o': case 'u': return 1;
    default: return 0;
    }
}

// Known escapes become their control byte and a backslash followed by 0 disappears; any other
// backslash pair, and a trailing backslash, is copied unchanged. Example: a, backslash, n, b
// becomes a, a line feed, b. Without any known escape *s is left untouched and 0 is returned.
int qf_StrUnescape(char **s) {
    if (!s || !*s)
        return 0;
    const char *t = *s;
    int n = len(t), found = 0;
    qf_internal::Builder out;
    for (int i = 0; i < n; i++) {
        if (t[i] == '\\' && i + 1 < n) {
            // 1: an escape replaced by its byte; 2: "\0", removed.
            int kind = 1;
            char c = 0;
            switch (t[i + 1]) {
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case 'b': c = '\b'; break;
            case 'f': c = '\f'; break;
            case 'v': c = '\v'; break;
            case '0': kind = 2; break;
            default: kind = 0; break;
            }
            if (kind) {
                found = 1;
                if (kind == 1)
                    out.addByte(c);
                i++;
                continue;
            }
        }
        out.addByte(t[i]);
    }
    if (found)
        replace(s, out.take());
    return found;
}

// position counts decimal digits from the left. Example: 4711 at position 2 gives 7; at position 5
// the threshold 10000 exceeds 4711, giving -1. Negative values always give -1, being below every
// threshold.
int qf_IntDigitAt(int value, int position) {
    if (position <= 0 || position > 10)
        return -1;
    long long threshold = 1;
    for (int i = 1; i < position; i++)
        threshold *= 10;
    if (value < threshold)
        return -1;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    return digits[position - 1] - '0';
}

// With s null the filler copy is returned, and the caller owns it.
char *qf_StrSetFiller(char **s) {
    char *filler = FdkStrCopy(QF_FILLER_TEXT);
    if (!s)
        return filler;
    replace(s, filler);
    return *s;
}

void qf_NoOperation(void) {}
