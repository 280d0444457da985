/* String algorithms: backward search, nested and quoted clauses, splitting,
 * replacing, line breaks, word wrapping, quote straightening and special characters.
 * Positions and lengths are bytes. Scans that could run away carry a round limit (10000 rounds;
 * 100001 for clause extraction) and stop there, most with a one-button host alert. */
#ifndef QF_STRALGO_H
#define QF_STRALGO_H

#include "../host/fdk_types.h"

/* The placeholder qf_StrNormalizeLineBreaks goes through. */
#define QF_LINEBREAK_PLACEHOLDER "~~~LINEBREAK~~~YO~~BRONTHAVEL#*@&%&@LINEBREAK"

/* The fixed buffers of qf_StrSplitFixed and qf_StrReplaceAllFixed: texts and results of at most
 * QF_FIXED_TEXT_MAX bytes, find and replacement texts of at most QF_FIXED_PART_MAX bytes. */
#define QF_FIXED_TEXT_MAX 2055
#define QF_FIXED_PART_MAX 127

/* The round limits and their alerts (kind 3, not translated). */
#define QF_ROUND_LIMIT 10000
#define QF_RINDEX_LIMIT 10001
#define QF_CLAUSE_ROUND_LIMIT 100001
#define QF_ALERT_RINDEXOF \
    "Endless loop in qf_StrRIndexOf! This is a critical error. Please contact Quillfen."
#define QF_ALERT_CLAUSES                                                                           \
    "Quillfen plugin error:\n\nEndless loop in qf_StrClausesAreTerminated()... This is critical " \
    "error, please contact Quillfen"
#define QF_ALERT_XOUT \
    "Endless loop in qf_XOutLiterals()! This is a critical error... Please report it to Quillfen."

FDK_BEGIN_DECLS

int qf_StrRIndexOf(const char *text, const char *sub, int maxPos, int caseSensitive);
int qf_StrClausesAreTerminated(const char *text, const char *open, const char *close);
/* Curly quotes count as quotes of their kind (U+2018/U+2019 as apostrophes, U+201C/U+201D as
 * double quotes) at their own byte positions; every byte of a literal's inside is filled, so the
 * result keeps the length of the text. */
void qf_XOutLiterals(char **s, const char *fill, int singleQuotes, int doubleQuotes);
int qf_StrExtractClause(const char *text, char **out, const char *open, const char *close);
int qf_StrCutAtFirstOf(const char *text, char **out, const FdkStrings *delimiters,
                       int caseSensitive);
FdkStrings qf_StrSplit(const char *text, const char *separator);
/* Returns the number of pieces, or -1 for a text longer than QF_FIXED_TEXT_MAX bytes, which
 * cannot be split (out is then the empty list). */
int qf_StrSplitFixed(const char *text, const char *separator, FdkStrings *out);
int qf_StrReplaceAll(char **s, const char *find, const char *replacement, int caseSensitive);
/* Beyond the fixed buffers (text or result over QF_FIXED_TEXT_MAX bytes, find or replacement
 * over QF_FIXED_PART_MAX bytes): -1 and no change. */
int qf_StrReplaceAllFixed(char **s, const char *find, const char *replacement);
void qf_StrNormalizeLineBreaks(char **s, const char *lineBreak);
/* Lines of at most width bytes, cut on character boundaries (a single character wider than
 * width makes a line of its own). */
FdkStrings qf_StrWordWrap(const char *text, int width);
void qf_StrStraightenQuotes(char **s, int flag);
char *qf_SpecialChar(int code);

/* ---- operations that no live path calls */
void qf_StrTokenize(const char *text, const char *delimiters, FdkStrings *out);
FdkInts qf_StrFindAllPositions(const char *text, const char *sub);
/* Built in qf_formatBuffer; a result longer than 4095 bytes is refused (0, no change). */
int qf_StrReplaceRange(char **s, const char *replacement, int start, int end);
int qf_StrReplaceMany(char **s, const FdkStrings *finds, const FdkStrings *replacements,
                      int replaceInLiterals);

FDK_END_DECLS

#endif
