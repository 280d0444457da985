// Checks of a whole expression before it is parsed: length, brackets, slashes, functions, axes,
// backslashes and empty predicates. Quoted literals are blanked out first, so that nothing inside
// them counts.
#include <cstring>

#include "../foundation/qf_stralgo.h"
#include "../foundation/qf_strings.h"
#include "xpath_parser.h"

namespace {

// The order matters: an entry's index is compared with kEmptyCallNames to decide whether the call
// must be empty.
const char *const kFunctionNames[] = {"position", "last",        "node",        "text",
                                      "not",      "contains",    "contains-ci", "starts-with",
                                      "starts-with-ci"};
// The first four take no argument: their "(" is followed at once by ")".
constexpr int kEmptyCallNames = 4;

const char *const kAxisNames[] = {
    "self",      "child",      "flow-any",           "flow-body",         "flow-master",
    "flow-ref",  "parent",     "descendant",         "descendant-or-self", "ancestor",
    "ancestor-or-self", "attribute", "preceding",    "preceding-sibling", "following",
    "following-sibling", "fmprop", "fmbook",         "fmcomp",            "fmchap",
    "fmfile"};

// The NUL check is needed because strchr finds the terminator of set, so without it '\0' would
// count as a delimiter.
int isIn(char c, const char *set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// Start of the word that ends at end (exclusive), scanning back to a delimiter.
int wordStart(const char *text, int end, const char *delimiters) {
    // For text "a/contains(" and end 10 the scan stops after '/', giving start 2.
    int start = end;
    while (start > 0 && !isIn(text[start - 1], delimiters))
        start--;
    return start;
}

int wordIs(const char *text, int start, int end, const char *word) {
    int n = static_cast<int>(std::strlen(word));
    // The length must match exactly, so "contains" does not match the start of "contains-ci".
    return end - start == n && std::memcmp(text + start, word, static_cast<size_t>(n)) == 0;
}

const char *firstOf(const char *a, const char *b) {
    if (!a)
        return b;
    // Either strstr result may be null; the earlier of two non-null hits is returned.
    return b && b < a ? b : a;
}

int fail(const char *expression, int reportErrors, int position, int code) {
    if (position < 0)
        position = 0;
    // The position is stored even when no message is shown; reportErrors other than 1 stays
    // silent.
    xpath_errorPosition = position;
    if (reportErrors == 1)
        xpath_ShowError(expression, position, code);
    return code;
}

} // namespace

// Scans right to left, so with several bad calls it reports the start of the word before the last
// bad "(". A "(" with no word before it gives an empty word, which matches no name.
int xpath_FindUnknownFunction(const char *text) {
    if (!text)
        return -1;
    for (int i = static_cast<int>(std::strlen(text)) - 1; i >= 0; i--) {
        if (text[i] != '(')
            continue;
        int start = wordStart(text, i, " []/=<>!.@*,)(:");
        int known = -1;
        for (int k = 0; k < static_cast<int>(sizeof kFunctionNames / sizeof kFunctionNames[0]); k++)
            if (wordIs(text, start, i, kFunctionNames[k]))
                known = k;
        if (known < 0)
            return start;
        // i is below the length, so text[i + 1] is at worst the terminator.
        int closesAtOnce = text[i + 1] == ')';
        // "last()" passes; "contains()" fails because it closes at once, and "position(1)" fails
        // because it does not.
        if ((known < kEmptyCallNames) != closesAtOnce)
            return start;
    }
    return -1;
}

int xpath_FindUnknownAxis(const char *text) {
    if (!text)
        return -1;
    // Starting at length minus 2 keeps text[i + 1] in range; a text shorter than 2 skips the loop.
    for (int i = static_cast<int>(std::strlen(text)) - 2; i >= 0; i--) {
        if (text[i] != ':' || text[i + 1] != ':')
            continue;
        // ':' is not a delimiter here, so in "a::b::" the word before the second "::" is "a::b",
        // which is not known.
        int start = wordStart(text, i, " []/=<>!.@*,)(");
        int known = 0;
        for (const char *axis : kAxisNames)
            if (wordIs(text, start, i, axis))
                known = 1;
        if (!known)
            return start;
    }
    return -1;
}

int xpath_PreValidate(const char *expression, int reportErrors, int maxLength) {
    const char *text = expression ? expression : "";
    int n = static_cast<int>(std::strlen(text));
    // A maxLength of 0 or less turns this check off.
    if (maxLength > 0 && n > maxLength)
        return fail(text, reportErrors, 1, XPATH_ERR_TOO_DAMNED_LONG);

    char *masked = qf_StrCopy(text);
    qf_XOutLiterals(&masked, "X", 1, 1);
    int code = 0, position = 0;
    const char *found;
    // The check assumes that masking keeps the text's length.
    if (static_cast<int>(std::strlen(masked)) != n) {
        // The literal scan stopped at its round limit: the text is far too long to check.
        code = XPATH_ERR_TOO_DAMNED_LONG;
        position = 1;
    } else if ((position = qf_StrClausesAreTerminated(masked, "(", ")")) >= 0) {
        code = XPATH_ERR_BAD_PARENTHETICAL_PHRASE;
    } else if ((position = qf_StrClausesAreTerminated(masked, "[", "]")) >= 0) {
        code = XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP;
    } else if ((found = std::strstr(masked, "///"))) {
        code = XPATH_ERR_TOO_MANY_SLASHES;
        position = static_cast<int>(found - masked);
    } else if (std::strcmp(masked, "/") == 0) {
        code = XPATH_ERR_SINGLE_SLASH_EXPRESSION;
        position = 0;
    } else if ((position = xpath_FindUnknownFunction(masked)) >= 0) {
        code = XPATH_ERR_UNKNOWN_FUNCTION;
        // One before the word start; a word at 0 gives -1, which fail clamps to 0.
        position -= 1;
    } else if ((position = xpath_FindUnknownAxis(masked)) >= 0) {
        code = XPATH_ERR_UNKNOWN_AXIS;
    } else if ((found = std::strchr(masked, '\\'))) {
        code = XPATH_ERR_ILLEGAL_BACKSLASH;
        position = static_cast<int>(found - masked) - 1;
    } else if ((found = firstOf(std::strstr(masked, "[]"), std::strstr(masked, "[ ]")))) {
        code = XPATH_ERR_EMPTY_PREDICATE;
        position = static_cast<int>(found - masked) - 1;
    }
    qf_StrFree(&masked);
    // The message is shown over the caller's text, not the masked copy, and the copy is freed on
    // both paths.
    return code ? fail(text, reportErrors, position, code) : 0;
}
