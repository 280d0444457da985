// The rule choice of classic schemes: first matching rule, match-all, the value markers, case,
// space-delimited values, and where ancestors' values count.
#include <cctype>

#include "coloring_fixture.h"

namespace {

// Each case picks one element of this document by tag and index. The first Chapter carries
// audience "admin" and status "review". The first Para overrides audience with "novice" and has
// product "alpha beta". The second Para has only status "final", and the third has audience
// "EXPERT". Emphasis, Table, TableTitle, TableBody, Row and Cell define no attributes, so any
// value they get must come from an ancestor.
const char *kDoc = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100">
  <element-definitions>
    <definition tag="Chapter" type="1"><attribute name="audience" type="0"/><attribute name="product" type="0"/><attribute name="status" type="0"/></definition>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="audience" type="0"/><attribute name="product" type="0"/><attribute name="status" type="0"><default v="draft"/></attribute></definition>
    <definition tag="Emphasis" type="1"/>
    <definition tag="Table" type="8"/>
    <definition tag="TableTitle" type="9"/>
    <definition tag="TableBody" type="11"/>
    <definition tag="Row" type="13"/>
    <definition tag="Cell" type="14" paragraph-format="Body"/>
  </element-definitions>
  <flow name="A" main="1" structured="1">
    <element tag="Chapter" unique-id="1">
      <attr name="audience"><value v="admin"/></attr>
      <attr name="status"><value v="review"/></attr>
      <element tag="Para" unique-id="2">
        <attr name="audience"><value v="novice"/></attr>
        <attr name="product"><value v="alpha beta"/></attr>
        <text unique-id="3"><run t="First "/></text>
        <element tag="Emphasis" unique-id="4"><text unique-id="5"><run t="now"/></text></element>
      </element>
      <element tag="Para" unique-id="6"><attr name="status"><value v="final"/></attr><text unique-id="7"><run t="Second"/></text></element>
      <element tag="Table" unique-id="8">
        <element tag="TableTitle" unique-id="9"><text unique-id="10"><run t="Ports"/></text></element>
        <element tag="TableBody" unique-id="11"><element tag="Row" unique-id="12"><element tag="Cell" unique-id="13"><text unique-id="14"><run t="http"/></text></element></element></element>
      </element>
      <element tag="Para" unique-id="15"><attr name="audience"><value v="EXPERT"/></attr><text unique-id="16"><run t="Third"/></text></element>
    </element>
  </flow>
</vexa-document>
)";

using Attrs = std::vector<std::pair<std::string, std::vector<std::string>>>;

// One parameter set. It holds the rules in the order they are tried and the element, chosen by tag
// and zero-based index among elements of that tag. It also holds the code passed through to
// vexa_FindMatchingRule and the rule index that call must return, where -1 means no rule. The last
// two fields go into the two classic-scheme globals before the call.
struct ChoiceCase {
    const char *what;
    std::vector<RuleSpec> rules;
    const char *tag;
    int nth;
    int code;
    int expected;
    int ignoreCase = 0;
    int split = 0;
};

class RuleChoice : public ColoringTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Every rule gets the same color, since only which rule is picked is checked. attrs pairs each
// attribute name with the values it accepts.
RuleSpec rule(const Attrs &attrs, int matchAll = 0) {
    RuleSpec r;
    r.color = "Red";
    r.attrs = attrs;
    r.matchAll = matchAll;
    return r;
}

// Order matters. For the second Para, rule 2 would pass on its own status "final", but rule 1 is
// tried first and passes, because the empty audience takes the Chapter's "admin".
const std::vector<RuleSpec> kAudience = {rule({{"audience", {"novice"}}}), rule({{"audience", {"admin"}}}),
                                         rule({{"status", {"final"}}})};

// Test listings show the case's description, not its bytes.
void PrintTo(const ChoiceCase &c, std::ostream *os) { *os << '"' << c.what << '"'; }

// Every case sets both globals and builds a fresh document from kDoc, so nothing carries over from
// an earlier case.
TEST_P(RuleChoice, PicksTheRuleThatApplies) {
    const ChoiceCase &c = GetParam();
    FdkObjectId doc = docs::fromText(kDoc);
    setRules(c.rules);
    vexa_colorIgnoreCase = c.ignoreCase;
    vexa_colorSpaceDelimited = c.split;
    // The tag and index go through docs::element, so "Para", 2 is the third Para. Its "EXPERT"
    // meets the rule's "expert" only when ignoreCase is 1.
    EXPECT_EQ(vexa_FindMatchingRule(doc, docs::element(doc, c.tag, c.nth), c.code), c.expected) << c.what;
}

// In "match-all with values split at spaces", the product value "alpha beta" contains "alpha" only
// once it is split at the blank. So the same rule that returns -1 without split returns 0 with it.
INSTANTIATE_TEST_SUITE_P(
    Classic, RuleChoice,
    ::testing::Values(
        ChoiceCase{"the first rule whose test passes", kAudience, "Para", 0, 14, 0},
        ChoiceCase{"an empty value takes the nearest ancestor's, before a later rule", kAudience, "Para", 1, 14, 1},
        ChoiceCase{"an element that lacks the attribute does not climb in a document run", kAudience, "Emphasis", 0, 14, -1},
        ChoiceCase{"it climbs in a selection run", kAudience, "Emphasis", 0, 10, 0},
        ChoiceCase{"a table cell climbs", kAudience, "Cell", 0, 11, 1},
        ChoiceCase{"a table title climbs", kAudience, "TableTitle", 0, 13, 1},
        ChoiceCase{"match-all: one absent value fails", {rule({{"audience", {"novice"}}, {"product", {"alpha"}}}, 1)}, "Para", 0, 14, -1},
        ChoiceCase{"match-all with values split at spaces", {rule({{"audience", {"novice"}}, {"product", {"alpha"}}}, 1)}, "Para", 0, 14, 0, 0, 1},
        ChoiceCase{"match-all: an attribute found nowhere fails", {rule({{"colour", {"x"}}, {"audience", {"novice"}}}, 1)}, "Para", 0, 14, -1},
        ChoiceCase{"without match-all an attribute found nowhere is passed over", {rule({{"colour", {"x"}}, {"audience", {"novice"}}})}, "Para", 0, 14, 0},
        ChoiceCase{"one accepted value of several", {rule({{"audience", {"expert", "novice"}}})}, "Para", 0, 14, 0},
        ChoiceCase{"<no value> where no element above has a value", {rule({{"product", {"<no value>"}}})}, "Para", 1, 14, 0},
        ChoiceCase{"<any value> with a value", {rule({{"product", {"<Any Value>"}}})}, "Para", 0, 14, 0},
        ChoiceCase{"<any value> without one", {rule({{"product", {"<any value>"}}})}, "Para", 1, 14, -1},
        ChoiceCase{"both markers match an element that has the attribute", {rule({{"audience", {"<no value>", "<ANY VALUE>"}}})}, "Para", 1, 14, 0},
        ChoiceCase{"both markers: not an element without it", {rule({{"audience", {"<no value>", "<any value>"}}})}, "Emphasis", 0, 14, -1},
        ChoiceCase{"both markers with match-all match nothing", {rule({{"audience", {"<no value>", "<any value>"}}}, 1)}, "Para", 1, 14, -1},
        ChoiceCase{"values compare exactly", {rule({{"audience", {"expert"}}})}, "Para", 2, 14, -1},
        ChoiceCase{"or ignoring case", {rule({{"audience", {"expert"}}})}, "Para", 2, 14, 0, 1},
        ChoiceCase{"names ignoring case too", {rule({{"AUDIENCE", {"Expert"}}})}, "Para", 2, 14, 0, 1},
        ChoiceCase{"a rule without attributes matches nothing", {rule({})}, "Para", 0, 14, -1},
        ChoiceCase{"no rule applies", kAudience, "Para", 2, 14, -1}),
    // The case's description as its name: letters and digits, words joined by "_".
    [](const ::testing::TestParamInfo<ChoiceCase> &info) {
        // Builds a name gtest accepts: letters and digits are kept, each run of other characters
        // becomes one "_", and none leads. For "<no value> where no element above has a value",
        // the "<" is dropped, "> " gives one "_", and the name is
        // "no_value_where_no_element_above_has_a_value".
        std::string name;
        for (char c : std::string(info.param.what))
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
            else if (!name.empty() && name.back() != '_')
                name += '_';
        // A description ending in other characters leaves a single trailing "_", which is removed
        // here.
        while (!name.empty() && name.back() == '_')
            name.pop_back();
        return name;
    });

} // namespace
