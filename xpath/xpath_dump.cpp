// The debug dump of a parsed expression: its record tree printed to the host console, one indented
// entry per record with the fields that matter for that record type.
#include <string>

#include "../foundation/qf_strings.h"
#include "../host/fdk_base.h"
#include "xpath_errors.h"
#include "xpath_parser.h"
#include "xpath_pool.h"

namespace {

// A tree deeper than this is not a parse result; the dump stops there.
constexpr int kMaxDepth = 1000;

// Indexed by axis minus one, so axis 1 prints "To root" and the order must follow the parser's
// axis numbering; with 22 labels, an axis outside 1 to 22 prints as Unknown with its number.
const char *const kAxisLabels[] = {
    "To root",          "To self",         "To child",          "To descendant",
    "To parent",        "To ancestor",     "To ancestor-or-self", "To descendant-or-self",
    "To preceding",     "To preceding-sibling", "To following", "To following-sibling",
    "To attribute",     "To FM property",  "To FM book",        "To FM book component",
    "To FM book chapter", "To FM file",    "To any flow",       "To body page flow",
    "To master page flow", "To reference page flow"};

// Any token not listed here, the equals token included, prints as "=".
const char *operatorText(uint32_t op) {
    switch (op) {
    case XPATH_TOK_NE: return "!=";
    case XPATH_TOK_GT: return ">";
    case XPATH_TOK_LT: return "<";
    case XPATH_TOK_GE: return ">=";
    case XPATH_TOK_LE: return "<=";
    default: return "=";
    }
}

// Null marks a type that is not a known function, which dumpRecord prints as TYPE ERROR.
const char *functionLabel(uint32_t type) {
    switch (type) {
    case XPATH_CONTAINS: return "contains()";
    case XPATH_CONTAINS_CI: return "contains-ci()";
    case XPATH_STARTS_WITH: return "starts-with()";
    case XPATH_STARTS_WITH_CI: return "starts-with-ci()";
    case XPATH_POSITION: return "position()";
    case XPATH_LAST: return "last()";
    case XPATH_NOT: return "not()";
    default: return nullptr;
    }
}

// Prints one record, then each child at depth + 1, so the console shows an indented tree. For
// example, depth 2 gives the indent "|    |    " and the entry prefix "|    |    |---". A missing
// record, or a depth past kMaxDepth, silently ends that branch.
void dumpRecord(int index, int depth) {
    const XPathRecord *r = xpath_Rec(index);
    if (!r || depth > kMaxDepth)
        return;
    std::string indent;
    for (int i = 0; i < depth; i++)
        indent += "|    ";
    // The entry's own line carries the branch mark; its details stand one level in.
    std::string entry = indent + "|---";
    std::string detail = indent + "|    ";
    const char *e = entry.c_str();
    const char *d = detail.c_str();
    switch (r->type) {
    case XPATH_SEQUENCE: FdkPrintf("%sType: SEQUENCE (%d)\n", e, index); break;
    case XPATH_NODE_HANDLERS:
        FdkPrintf("%sType: NODE HANDLERS (%d)\n", e, index);
        if (r->fmProp >= 0)
            FdkPrintf("%sFM prop flag (%d)\n", d, r->fmProp);
        break;
    case XPATH_NODE_HANDLER:
        FdkPrintf("%sType: NODE HANDLER (%d)\n", e, index);
        // The lower bound keeps axis 0 out, since 0 - 1 would index before the table.
        if (r->axis >= 1 && r->axis <= sizeof kAxisLabels / sizeof kAxisLabels[0])
            FdkPrintf("%sAxis: %s\n", d, kAxisLabels[r->axis - 1]);
        else
            FdkPrintf("%sAxis: Unknown (%d)\n", d, static_cast<int>(r->axis));
        FdkPrintf("%sNode test: %s\n", d, r->nodeTest);
        if (*r->paramName)
            FdkPrintf("%s(*Parameter detected*)\n", d);
        // A logic value other than 50 or 51 prints no logic line at all.
        if (r->logic == 50)
            FdkPrintf("%sPredicate logic:  AND\n", d);
        else if (r->logic == 51)
            FdkPrintf("%sPredicate logic:  OR\n", d);
        break;
    case XPATH_PREDICATE:
        FdkPrintf("%sType: PREDICATE (%d)\n", e, index);
        FdkPrintf("%sOperator: %s\n", d, operatorText(r->op));
        break;
    case XPATH_TERM: FdkPrintf("%sType: TERM (%d)\n", e, index); break;
    case XPATH_LITERAL_INTEGER:
    case XPATH_LITERAL_STRING:
        FdkPrintf("%sType: %s (%d)\n", e, r->type == XPATH_LITERAL_INTEGER ? "LITERAL INTEGER" : "LITERAL STRING",
                  index);
        if (*r->paramName)
            FdkPrintf("%s(*Parameter detected*)\n", d);
        // An empty value is spelled out so the entry still shows a return value line.
        if (!qf_StrIsEmpty(r->value))
            FdkPrintf("%sReturn value: %s\n", d, r->value);
        else
            FdkPrintf("%sReturn value: {empty string}\n", d);
        break;
    default:
        if (const char *label = functionLabel(r->type))
            FdkPrintf("%sType: %s (%d)\n", e, label, index);
        else
            FdkPrintf("%sTYPE ERROR!\n", e);
        break;
    }
    // Children are chained through firstChild and nextSibling, and index 0 ends the chain. A child
    // index with no record also ends it, because its sibling is taken as 0.
    for (int child = r->firstChild; child; child = xpath_Rec(child) ? xpath_Rec(child)->nextSibling : 0)
        dumpRecord(child, depth + 1);
}

} // namespace

// A sequence of -1 looks the expression up in the parse cache, with a null expression taken as
// empty. The heading always prints, but the tree is dumped only for a sequence record.
void xpath_DumpSequence(const char *expression, int sequence) {
    if (sequence == -1)
        sequence = xpath_FindCached(expression ? expression : "");
    FdkPrintf("\n\nParsed components for: %s,  Sequence number '%d'\n\n", expression ? expression : "", sequence);
    if (xpath_IsSequence(sequence))
        dumpRecord(sequence, 0);
}
