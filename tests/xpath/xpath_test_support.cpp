/*
 * Builds the compact tree descriptions the tests compare, walking records from xpath_Rec through
 * their firstChild and nextSibling links. describeSequence checks the sequence record and hands
 * its one child to describe, which picks a notation by record type and recurses into nested
 * records. Link checks are gtest expectations, so a broken parent, sibling or last-child link
 * fails the running test while the text is still returned. readText reads a whole file in binary.
 */
#include "xpath_test_support.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/qf_strings.h"

namespace {

// Joins the descriptions of a record's children. Each child must point back to the record and to
// the child before it, with 0 before the first. lastChild must be the last one visited, or 0 when
// there are none.
std::string children(int record, const char *separator) {
    XPathRecord *r = xpath_Rec(record);
    std::string out;
    int previous = 0;
    for (int c = r->firstChild; c; c = xpath_Rec(c)->nextSibling) {
        XPathRecord *child = xpath_Rec(c);
        EXPECT_NE(child, nullptr);
        if (!child)
            break;
        EXPECT_EQ(child->parent, record) << "parent link of record " << c;
        EXPECT_EQ(child->prevSibling, previous) << "previous-sibling link of record " << c;
        if (!out.empty())
            out += separator;
        out += describe(c);
        previous = c;
    }
    EXPECT_EQ(r->lastChild, previous) << "last-child link of record " << record;
    return out;
}

// Codes 70 to 75 are the comparison operators. Any other code prints nothing, giving pred(...) for
// a predicate without a comparison.
const char *opText(uint32_t op) {
    switch (op) {
    case 70: return "=";
    case 71: return "!=";
    case 72: return ">";
    case 73: return "<";
    case 74: return ">=";
    case 75: return "<=";
    default: return "";
    }
}

} // namespace

std::string describe(int record) {
    XPathRecord *r = xpath_Rec(record);
    if (!r)
        return "?";
    EXPECT_EQ(r->open, 0) << "bracket left open on record " << record;
    std::string param = *r->paramName ? "{$}" : "";
    switch (r->type) {
    case XPATH_NODE_HANDLERS:
        return std::string("path") + (r->fmProp != -1 ? "#" + std::to_string(r->fmProp) : "") +
               "(" + children(record, " ") + ")";
    case XPATH_NODE_HANDLER: {
        std::string out = std::to_string(r->axis) + ":" + r->nodeTest + param;
        // Logic 50 joins the step's predicates with and, and 51 joins them with or.
        if (r->logic == 50)
            out += "&";
        if (r->logic == 51)
            out += "|";
        // Every child of a step must be a predicate, and each one is printed in its own brackets.
        for (int c = r->firstChild; c; c = xpath_Rec(c)->nextSibling) {
            EXPECT_EQ(xpath_Rec(c)->type, (uint32_t)XPATH_PREDICATE);
            EXPECT_EQ(xpath_Rec(c)->parent, record);
            out += "[" + describe(c) + "]";
        }
        return out;
    }
    case XPATH_PREDICATE: return std::string("pred") + opText(r->op) + "(" + children(record, " ") + ")";
    case XPATH_CONTAINS: return "contains(" + children(record, " ") + ")";
    case XPATH_CONTAINS_CI: return "contains-ci(" + children(record, " ") + ")";
    case XPATH_STARTS_WITH: return "starts-with(" + children(record, " ") + ")";
    case XPATH_STARTS_WITH_CI: return "starts-with-ci(" + children(record, " ") + ")";
    case XPATH_NOT: return "not(" + children(record, " ") + ")";
    case XPATH_POSITION: return "position()";
    case XPATH_LAST: return "last()";
    case XPATH_TERM: return "term(" + children(record, " ") + ")";
    case XPATH_LITERAL_INTEGER: return std::string("int:") + r->value + param;
    case XPATH_LITERAL_STRING:
        return std::string("str:") + (qf_StrIsEmpty(r->value) ? "" : r->value) + param;
    default: return "type" + std::to_string(r->type);
    }
}

std::string describeSequence(int sequence) {
    XPathRecord *s = xpath_Rec(sequence);
    // A sequence must have no parent and exactly one child, its location path.
    if (!s || s->type != XPATH_SEQUENCE)
        return "no sequence";
    EXPECT_EQ(xpath_CountChildren(sequence), 1);
    EXPECT_EQ(s->parent, 0);
    return describe(s->firstChild);
}

std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
