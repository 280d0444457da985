/* The XPath engine's limits, lexer and parser.
 *
 * xpath_Parse turns an expression into a record tree in the pool (xpath_pool.h) and returns its
 * sequence number (1 to XPATH_MAX_SEQUENCE) or an error code (above XPATH_LAST_SEQUENCE_RESULT,
 * xpath_errors.h). A text parsed before is found in the cache and gives the same number. */
#ifndef XPATH_PARSER_H
#define XPATH_PARSER_H

#include "../host/fdk_types.h"
#include "xpath_errors.h"
#include "xpath_pool.h"

/* Token codes of the lexer; the axis tokens 2 to 22 are the axis codes of xpath_pool.h, and the
 * operators 70 to 75 are what a PREDICATE keeps in op. */
enum {
    XPATH_TOK_NAME = 30,
    XPATH_TOK_STAR = 31,
    XPATH_TOK_BLANK = 32,
    XPATH_TOK_PARENT_STEP = 33, /* ".." */
    XPATH_TOK_SELF_STEP = 34,   /* "." */
    XPATH_TOK_RPAREN = 35,
    XPATH_TOK_LPAREN = 36,
    XPATH_TOK_COMMA = 37,
    XPATH_TOK_AND = 50,
    XPATH_TOK_OR = 51,
    XPATH_TOK_SLASH = 60,
    XPATH_TOK_DSLASH = 61,
    XPATH_TOK_START = 62, /* the start of the text; never returned by the lexer */
    XPATH_TOK_LBRACKET = 63,
    XPATH_TOK_RBRACKET = 64,
    XPATH_TOK_AT = 65,
    XPATH_TOK_NODE = 66,
    XPATH_TOK_TEXT = 67,
    XPATH_TOK_QUOTED = 68, /* a quoted literal */
    XPATH_TOK_VALUE = 69,  /* an unquoted integer, or a "$" parameter used as a value */
    XPATH_TOK_EQ = 70,
    XPATH_TOK_NE = 71,
    XPATH_TOK_GT = 72,
    XPATH_TOK_LT = 73,
    XPATH_TOK_GE = 74,
    XPATH_TOK_LE = 75,
    XPATH_TOK_POSITION = 90,
    XPATH_TOK_LAST = 91,
    XPATH_TOK_CONTAINS = 92,
    XPATH_TOK_CONTAINS_CI = 93,
    XPATH_TOK_STARTS_WITH = 94,
    XPATH_TOK_STARTS_WITH_CI = 95,
    XPATH_TOK_NOT = 96
};

/* The alert of the parser's loop guard. */
#define XPATH_ALERT_PARSER_LOOP                                                                  \
    "An endless loop appears to have formed in the XPath parser. This is a critical error. "    \
    "Please report this incident to Quillfen."
/* The alert shown when every sequence number is in use. */
#define XPATH_ALERT_HANDLER_MEMORY_FULL                                                          \
    "The XPath handler memory is full: no further expression can be parsed in this session. "  \
    "Please restart FrameMaker."

FDK_BEGIN_DECLS

/* ---- limits and settings (xpath_Init) */
extern int xpath_maxExprLength;     /* longest user expression, in bytes (default 255) */
extern int xpath_maxMatches;        /* most matches one match run collects (default 10000) */
extern char *xpath_errorTemplatePath;
extern char *xpath_errorReportPath;
extern int xpath_initDone;
/* Byte position (in the text with straightened quotes) of the error of the latest failed parse. */
extern int xpath_errorPosition;

void xpath_Init(int recordLimit, int maxExprLength, int maxMatches);
/* Frees the pool, the parameters and the report paths (the plug-in is unloaded); the next
 * xpath_Init starts afresh. */
void xpath_Shutdown(void);
int xpath_GetMaxMatches(void);
int xpath_SetMaxMatches(int n);
int xpath_SetMaxExprLength(int n);

/* ---- parsing */
/* A user's expression: longer than xpath_maxExprLength gives 50151. reportErrors 1 writes every
 * error into the error report. Returns a sequence number or an error code; a pending user cancel
 * (qf_userAborted) is never cleared, and an error sets it. */
int xpath_Parse(const char *expression, int reportErrors);
/* The plug-in's own queries: the same as xpath_Parse without the user's length limit. */
int xpath_ParseQuery(const char *expression, int reportErrors);
int xpath_GetLastAxisOfExpression(const char *expression, int fallback, int reportErrors);

/* ---- pre-validation; maxLength <= 0 sets no length limit */
int xpath_PreValidate(const char *expression, int reportErrors, int maxLength);
int xpath_FindUnknownFunction(const char *text);
int xpath_FindUnknownAxis(const char *text);

/* ---- lexer. Each reads at most length bytes of text; *value receives a new string (the name or
 * literal read, else the empty text) and *used the number of bytes the token takes. */
int xpath_NextToken(const char *text, int length, int previous, char **value, int *used);
int xpath_ReadLiteralOrName(const char *text, int length, char **value);
int xpath_ReadQuotedLiteral(const char *text, int length, char **value);
int xpath_ReadName(const char *text, int length, char **value);
int xpath_GetFmPropCode(const char *name);

FDK_END_DECLS

#endif
