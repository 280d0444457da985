// The XPath lexer: one token at a time from a bounded stretch of the expression.
#include <cstring>

#include "../foundation/qf_strings.h"
#include "../host/fdk_base.h"
#include "xpath_parser.h"

namespace {

// A spelling and the token it gives. Each table is tried in its order and the first entry that
// matches wins, so a spelling must come before any shorter spelling that is its prefix, as "//"
// before "/", ".." before "." and "<=" before "<".
struct Keyword {
    const char *text;
    int token;
};

// Byte-exact tokens read first.
const Keyword kPunctuation[] = {{"//", XPATH_TOK_DSLASH}, {"/", XPATH_TOK_SLASH},
                                {"..", XPATH_TOK_PARENT_STEP}, {".", XPATH_TOK_SELF_STEP},
                                {"(", XPATH_TOK_LPAREN}, {")", XPATH_TOK_RPAREN},
                                {",", XPATH_TOK_COMMA}, {"*", XPATH_TOK_STAR}};
const Keyword kNodeTypes[] = {{"node()", XPATH_TOK_NODE}, {"text()", XPATH_TOK_TEXT}};
const Keyword kBrackets[] = {{"[", XPATH_TOK_LBRACKET}, {"]", XPATH_TOK_RBRACKET}};
// Axes, ignoring case, in the order they are tried.
const Keyword kAxes[] = {
    {"self::", XPATH_AXIS_SELF}, {"child::", XPATH_AXIS_CHILD},
    {"flow-any::", XPATH_AXIS_FLOW_ANY}, {"flow-body::", XPATH_AXIS_FLOW_BODY},
    {"flow-master::", XPATH_AXIS_FLOW_MASTER}, {"flow-ref::", XPATH_AXIS_FLOW_REF},
    {"parent::", XPATH_AXIS_PARENT}, {"descendant::", XPATH_AXIS_DESCENDANT},
    {"descendant-or-self::", XPATH_AXIS_DESCENDANT_OR_SELF}, {"ancestor::", XPATH_AXIS_ANCESTOR},
    {"ancestor-or-self::", XPATH_AXIS_ANCESTOR_OR_SELF}, {"attribute::", XPATH_AXIS_ATTRIBUTE},
    {"preceding::", XPATH_AXIS_PRECEDING}, {"preceding-sibling::", XPATH_AXIS_PRECEDING_SIBLING},
    {"following::", XPATH_AXIS_FOLLOWING}, {"following-sibling::", XPATH_AXIS_FOLLOWING_SIBLING},
    {"fmprop::", XPATH_AXIS_FMPROP}, {"fmbook::", XPATH_AXIS_FMBOOK},
    {"fmcomp::", XPATH_AXIS_FMCOMP}, {"fmchap::", XPATH_AXIS_FMCHAP},
    {"fmfile::", XPATH_AXIS_FMFILE}};
// The blank is a token of its own and takes a single space.
const Keyword kAtAndBlank[] = {{"@", XPATH_TOK_AT}, {" ", XPATH_TOK_BLANK}};
// The trailing space keeps a name such as "order" from being read as "or" followed by "der".
const Keyword kLogic[] = {{"or ", XPATH_TOK_OR}, {"and ", XPATH_TOK_AND}};
const Keyword kOperators[] = {{"<=", XPATH_TOK_LE}, {">=", XPATH_TOK_GE}, {">", XPATH_TOK_GT},
                              {"<", XPATH_TOK_LT},  {"==", XPATH_TOK_EQ}, {"=", XPATH_TOK_EQ},
                              {"!=", XPATH_TOK_NE}};
const Keyword kFunctions[] = {{"position()", XPATH_TOK_POSITION},
                              {"last()", XPATH_TOK_LAST},
                              {"contains(", XPATH_TOK_CONTAINS},
                              {"contains-ci(", XPATH_TOK_CONTAINS_CI},
                              {"starts-with(", XPATH_TOK_STARTS_WITH},
                              {"starts-with-ci(", XPATH_TOK_STARTS_WITH_CI},
                              {"not(", XPATH_TOK_NOT}};

// xpath_GetFmPropCode returns a place in this list plus one, so the order of the entries fixes the
// codes.
const char *const kFmProps[] = {"ImportObFile", "PgfTag",      "TblTag",      "FChangeBar",
                                "XRefName",     "XRefSrcText", "XRefSrcFile", "MTypeName",
                                "MText",        "PageNumInt",  "PageNumStr"};

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// 1 when the first length bytes of text begin with the keyword. Ignoring case goes through the
// kit's case folding on a window of the keyword's size (keywords are at most 20 bytes).
int startsWith(const char *text, int length, const char *keyword, int caseSensitive) {
    // A keyword longer than what is left never matches, so neither comparison reads past the given
    // length.
    int m = static_cast<int>(std::strlen(keyword));
    if (m > length)
        return 0;
    if (caseSensitive)
        return std::memcmp(text, keyword, static_cast<size_t>(m)) == 0;
    // Comparing the first byte first rejects most keywords without copying a window.
    if (lowerAscii(text[0]) != lowerAscii(keyword[0]))
        return 0;
    // The window holds up to 31 bytes and the terminator. For example, text "Child::x" against
    // "child::" copies "Child::" (m 7), which equals the keyword ignoring case.
    char window[32];
    std::memcpy(window, text, static_cast<size_t>(m));
    window[m] = '\0';
    return qf_StrIEqual(window, keyword);
}

// Sets *used to the keyword's length only on a match; returns 0, with *used untouched, when no
// entry matches.
template <size_t N>
int match(const Keyword (&table)[N], const char *text, int length, int caseSensitive, int *used) {
    for (const Keyword &k : table)
        if (startsWith(text, length, k.text, caseSensitive)) {
            *used = static_cast<int>(std::strlen(k.text));
            return k.token;
        }
    return 0;
}

// The explicit check on '\0' is needed because std::strchr finds the string's own terminator. '('
// and ':' are not name ends, so "text(" or "child::x" would read as one name.
int isNameEnd(char c) { return c != '\0' && std::strchr(" []/=<>!@*,)", c) != nullptr; }

// Relies on the comparison tokens forming the range from XPATH_TOK_EQ to XPATH_TOK_LE.
int isOperator(int token) { return token >= XPATH_TOK_EQ && token <= XPATH_TOK_LE; }

// Tokens after which "and " and "or " are read as names.
int blocksLogic(int previous) {
    // After these tokens a name or a path is expected, so in "[or = 'x']" the "or" is read as a
    // name.
    return previous == XPATH_TOK_LBRACKET || previous == XPATH_TOK_START ||
           (previous >= XPATH_AXIS_SELF && previous <= XPATH_AXIS_ATTRIBUTE) ||
           (previous >= XPATH_AXIS_FLOW_ANY && previous <= XPATH_AXIS_FLOW_REF) ||
           previous == XPATH_TOK_AT || previous == XPATH_TOK_SLASH ||
           previous == XPATH_TOK_DSLASH || previous == XPATH_TOK_NOT ||
           previous == XPATH_TOK_CONTAINS;
}

// Tokens after which a "$" name is a parameter used as a value.
int takesValue(int previous) {
    // Elsewhere a "$" name stays a name, as in "//$tag" after the double slash.
    return previous == XPATH_TOK_COMMA || previous == XPATH_TOK_AND || previous == XPATH_TOK_OR ||
           previous == XPATH_TOK_LBRACKET || isOperator(previous) ||
           (previous >= XPATH_TOK_CONTAINS && previous <= XPATH_TOK_STARTS_WITH_CI);
}

char *copyBytes(const char *text, int n) {
    // Always terminates the copy; an n of 0 gives an empty string.
    char *copy = static_cast<char *>(FdkAlloc(static_cast<size_t>(n) + 1));
    if (n > 0)
        std::memcpy(copy, text, static_cast<size_t>(n));
    copy[n] = '\0';
    return copy;
}

} // namespace

int xpath_ReadQuotedLiteral(const char *text, int length, char **value) {
    // text[0] is the quote, either kind. There is no escape: the first matching quote ends the
    // literal, and the other kind may appear inside, so 'a"b' gives a"b.
    char quote = text[0];
    for (int i = 1; i < length; i++)
        if (text[i] == quote) {
            qf_StrFree(value);
            *value = copyBytes(text + 1, i - 1);
            return 0;
        }
    // With no closing quote within length, *value is left as it was.
    return XPATH_ERR_UNTERMINATED_STRING_LITERAL;
}

int xpath_ReadName(const char *text, int length, char **value) {
    // The name may be empty when text starts with a stop character.
    int n = 0;
    while (n < length && text[n] != '\0' && !isNameEnd(text[n]))
        n++;
    qf_StrFree(value);
    *value = copyBytes(text, n);
    return 0;
}

int xpath_ReadLiteralOrName(const char *text, int length, char **value) {
    // The length check guards the read of text[0] that the quoted reader makes.
    if (length > 0 && (text[0] == '"' || text[0] == '\'')) {
        int code = xpath_ReadQuotedLiteral(text, length, value);
        return code ? code : XPATH_TOK_QUOTED;
    }
    xpath_ReadName(text, length, value);
    // A name that qf_StrIsInteger accepts, such as "12", is a value.
    return qf_StrIsInteger(*value) ? XPATH_TOK_VALUE : XPATH_TOK_NAME;
}

int xpath_NextToken(const char *text, int length, int previous, char **value, int *used) {
    // Reset first, so an empty input returns 0 with an empty value and nothing used.
    qf_StrAssign(value, "");
    *used = 0;
    if (length <= 0)
        return 0;
    int token;
    // Node types and axes must be matched before the name reader, which would otherwise take
    // "text()" or "child::x" as a name.
    if ((token = match(kPunctuation, text, length, 1, used)) ||
        (token = match(kNodeTypes, text, length, 0, used)) ||
        (token = match(kBrackets, text, length, 1, used)) ||
        (token = match(kAxes, text, length, 0, used)) ||
        (token = match(kAtAndBlank, text, length, 1, used)))
        return token;
    if (!blocksLogic(previous) && (token = match(kLogic, text, length, 0, used)))
        return token;
    if ((token = match(kOperators, text, length, 1, used)) ||
        (token = match(kFunctions, text, length, 0, used)))
        return token;

    token = xpath_ReadLiteralOrName(text, length, value);
    if (token == XPATH_TOK_QUOTED) {
        *used = static_cast<int>(std::strlen(*value)) + 2;
        if (previous == XPATH_AXIS_FMFILE) {
            // A quoted file path is a node test; the quotes stay until the step takes it.
            qf_StrPrepend(value, "\"");
            qf_StrAppend(value, "\"");
            token = XPATH_TOK_NAME;
        }
        return token;
    }
    if (token == XPATH_TOK_NAME || token == XPATH_TOK_VALUE) {
        *used = static_cast<int>(std::strlen(*value));
        if (token == XPATH_TOK_NAME && (*value)[0] == '$' && takesValue(previous))
            token = XPATH_TOK_VALUE;
    }
    return token;
}

// Compares names ignoring case, so "pgftag" gives 2; null or an unknown name gives -1.
int xpath_GetFmPropCode(const char *name) {
    if (!name)
        return -1;
    for (int i = 0; i < static_cast<int>(sizeof kFmProps / sizeof kFmProps[0]); i++)
        if (qf_StrIEqual(name, kFmProps[i]))
            return i + 1;
    return -1;
}
