// The flow scan: which expressions it answers, and that its matches are the navigator's, in the
// navigator's order, over a document with attribute defaults, several values, undeclared
// attributes, text nodes and two flows, and over the public test documents.
#include <filesystem>
#include <string>
#include <vector>

#include "doclib/qf_walk.h"
#include "support/doc_builder.h"
#include "xpath/xpath_entry.h"
#include "xpath/xpath_flow_scan.h"
#include "xpath_test_support.h"

namespace {

// Attribute cases for the scan. Sec declares level with default 2. P declares audience with
// default "all" and n with no default. P 3 has two audience values, P 9 has an empty one, and P 5
// and P 9 carry the undeclared note and extra. A second flow B holds one Sec and one P. In
// document order the P elements are 3, 5, 8, 9 and 10, which the indexes of docs::element below
// count over.
const char *kDoc = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100">
  <element-definitions>
    <definition tag="Book" type="1"/>
    <definition tag="Sec" type="1"><attribute name="level" type="0"><default v="2"/></attribute></definition>
    <definition tag="P" type="1">
      <attribute name="audience" type="0"><default v="all"/></attribute>
      <attribute name="n" type="0"/>
    </definition>
  </element-definitions>
  <flow name="A" main="1" structured="1">
    <element tag="Book" unique-id="1">
      <element tag="Sec" unique-id="2">
        <attr name="level"><value v="1"/></attr>
        <element tag="P" unique-id="3">
          <attr name="audience"><value v="expert"/><value v="novice"/></attr>
          <attr name="n"><value v="010"/></attr>
          <text unique-id="4"><run t="One"/></text>
        </element>
        <element tag="P" unique-id="5"><attr name="n"><value v="9"/></attr><attr name="note"><value v="y"/></attr><text unique-id="6"><run t="Two"/></text></element>
        <element tag="Sec" unique-id="7">
          <element tag="P" unique-id="8"><attr name="audience"><value v="Expert"/></attr><attr name="n"><value v="-3"/></attr></element>
          <element tag="P" unique-id="9"><attr name="audience"><value v=""/></attr><attr name="extra"><value v="x"/></attr></element>
        </element>
      </element>
      <element tag="P" unique-id="10"><attr name="n"><value v="abc"/></attr></element>
    </element>
  </flow>
  <flow name="B" structured="1">
    <element tag="Sec" unique-id="20"><element tag="P" unique-id="21"><attr name="audience"><value v="expert"/></attr></element></element>
  </flow>
</vexa-document>
)";

// One row of the table: whether xpath_ScanAnswers should give 1 for the expression (answered) or 0
// (left to the navigator).
struct Shape {
    const char *expression;
    bool answered;
};

// Expressions the scan answers, and near ones it leaves to the navigator.
const Shape kShapes[] = {
    {"//P", true},
    {"//*", true},
    {"//node()", true},
    {"//text()", true},
    {"/Book", true},
    {"/Sec", true},
    {"/*", true},
    {"/descendant::P", true},
    {"/descendant::*", true},
    {"//P[@audience]", true},
    {"//P[@extra]", true},
    {"//*[@level]", true},
    {"//P[@*]", true},
    {"//P[@audience='expert']", true},
    {"//P[@audience='novice']", true},
    {"//P[@audience='all']", true},
    {"//P[@audience='']", true},
    {"//P[@audience!='expert']", true},
    {"//P[@audience>'e']", true},
    {"//P[@audience<='expert']", true},
    {"//P['expert'=@audience]", true},
    {"//P['f'<@audience]", true},
    {"//P[@n=10]", true},
    {"//P[@n='10']", true},
    {"//P[@n>5]", true},
    {"//P[@n<0]", true},
    {"//P[@n>=-3]", true},
    {"//P[5<@n]", true},
    {"//P[@n='abc']", true},
    {"//P[@missing='x']", true},
    {"//P[@missing!='x']", true},
    {"//*[@level=2]", true},
    {"//*[@*='x']", true},
    {"//P[@audience='expert' or @n='abc']", true},
    {"//P[@audience='expert' and @n=10]", true},
    {"//P[@audience][@n>0]", true},
    {"/Book[@level]", true},
    {"/*[@level=2]", true},
    {"//Sec/P", false},
    {"//P[1]", false},
    {"//P[last()]", false},
    {"//P[.='One']", false},
    {"//P[contains(@audience,'x')]", false},
    {"//P[not(@n)]", false},
    {"//P[@n=//Sec/@level]", false},
    {"//P/@audience", false},
    {"//P[text()]", false},
    {"P", false},
    {"//P[@audience=$who]", false},
};

// Parses as a query and checks the sequence lies in 1..XPATH_LAST_SEQUENCE_RESULT. The checks are
// non-fatal expectations, so an out-of-range value is still returned and the test goes on with it.
int sequenceOf(const char *expression) {
    int sequence = xpath_ParseQuery(expression, 0);
    EXPECT_GT(sequence, 0) << expression;
    EXPECT_LE(sequence, XPATH_LAST_SEQUENCE_RESULT) << expression;
    return sequence;
}

// The navigator's matches, walked the way a scheme's expression is.
std::vector<int32_t> walked(FdkObjectId doc, FdkObjectId flow, int sequence) {
    // Keeps each result of xpath_FindNext above 100 and stops at the first one that is not, giving
    // the navigator's matches in its own order.
    std::vector<int32_t> ids;
    // Resets the sequence first, so a walk made earlier with the same sequence does not change
    // where this one starts.
    xpath_ResetSequence(sequence, 0);
    for (FdkObjectId found = xpath_FindNext(doc, 0, sequence, flow); found > 100;
         found = xpath_FindNext(doc, 0, sequence, flow))
        ids.push_back(static_cast<int32_t>(found));
    return ids;
}

// Every answered expression scanned together, each compared with the navigator's walk.
void expectSameAsNavigator(FdkObjectId doc, FdkObjectId flow, const std::vector<const char *> &expressions,
                           const std::string &where) {
    // Parses every expression, then scans the flow once for all of them together. The scan must
    // give 1 and exactly one match list per sequence before any list is compared. Each failing
    // ASSERT returns from this helper only, not from the calling test.
    std::vector<int> sequences;
    for (const char *e : expressions)
        sequences.push_back(sequenceOf(e));
    std::vector<std::vector<int32_t>> scanned;
    ASSERT_EQ(xpath_ScanFlow(doc, flow, sequences, &scanned), 1) << where;
    ASSERT_EQ(scanned.size(), sequences.size()) << where;
    for (size_t i = 0; i < sequences.size(); i++)
        EXPECT_EQ(scanned[i], walked(doc, flow, sequences[i])) << where << ": " << expressions[i];
}

// The expressions of kShapes marked answered, in table order, so every answered shape is checked
// in the same single scan.
std::vector<const char *> answeredShapes() {
    std::vector<const char *> out;
    for (const Shape &s : kShapes)
        if (s.answered)
            out.push_back(s.expression);
    return out;
}

// Binds $who, so the row with a variable is refused for its shape and not for an unknown
// parameter.
TEST_F(XPathTest, FlowScanAnswersOnlyItsShapes) {
    xpath_SetParameter("who", "expert");
    for (const Shape &s : kShapes)
        EXPECT_EQ(xpath_ScanAnswers(sequenceOf(s.expression)), s.answered ? 1 : 0) << s.expression;
    // Sequence 0, which no parse gives as a success, is never answered.
    EXPECT_EQ(xpath_ScanAnswers(0), 0);
}

// The second flow is the one after the main flow, or the first flow when nothing follows the main
// one. Either way it must differ from the main flow, so flow B is really scanned.
TEST_F(XPathTest, FlowScanFindsWhatTheNavigatorFinds) {
    FdkObjectId doc = docs::fromText(kDoc);
    FdkObjectId second = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_FLOW_NEXT);
    if (!second)
        second = FdkGetId(0, doc, FDK_P_DOC_FIRST_FLOW);
    ASSERT_NE(second, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW));
    // Runs every comparison with and without attribute defaults. With defaults, P 5 and P 10 read
    // audience as "all" and Sec 2 reads level as 2; without them those attributes are absent.
    for (int defaults : {1, 0}) {
        xpath_SetUseAttrDefaults(defaults);
        std::string where = defaults ? "with defaults" : "without defaults";
        expectSameAsNavigator(doc, 0, answeredShapes(), where);
        expectSameAsNavigator(doc, second, answeredShapes(), where + ", second flow");
        // Attributes asked only for being there, each on another element.
        expectSameAsNavigator(doc, 0, {"//P[@extra]", "//P[@note]", "//P[@extra or @note]"}, where + ", presence");
    }
    // Defaults must be on again, because the spot checks below expect audience='all' to match the
    // P elements that have no audience values.
    xpath_SetUseAttrDefaults(1);
    // Spot checks that the comparison is the navigator's: integers as numbers, bytes otherwise,
    // any value of several, the definition's default for an attribute without values.
    std::vector<std::vector<int32_t>> scanned;
    std::vector<int> sequences{sequenceOf("//P[@n=10]"), sequenceOf("//P[@audience='novice']"),
                               sequenceOf("//P[@audience='all']"), sequenceOf("/descendant::*")};
    ASSERT_EQ(xpath_ScanFlow(doc, 0, sequences, &scanned), 1);
    // The value "010" of P 3 equals 10 because both sides are integers.
    EXPECT_EQ(scanned[0], std::vector<int32_t>{static_cast<int32_t>(docs::element(doc, "P", 0))});
    // P 3 has the values expert and novice, and matching any one of them is enough.
    EXPECT_EQ(scanned[1], std::vector<int32_t>{static_cast<int32_t>(docs::element(doc, "P", 0))});
    // P 5 and P 10 take the default "all"; P 9 does not, because its empty value counts as a
    // value.
    EXPECT_EQ(scanned[2], (std::vector<int32_t>{static_cast<int32_t>(docs::element(doc, "P", 1)),
                                                 static_cast<int32_t>(docs::element(doc, "P", 4))}));
    // The first match of /descendant::* is expected to be the first Sec, not Book.
    EXPECT_EQ(scanned[3].front(), static_cast<int32_t>(docs::element(doc, "Sec", 0)));
}

// The walk globals are set to values the scan would not leave behind. The checks afterwards show
// the scan restores the caller's walk state rather than resetting it.
TEST_F(XPathTest, FlowScanLeavesTheCallersWalkAsItWas) {
    FdkObjectId doc = docs::fromText(kDoc);
    std::vector<std::vector<int32_t>> scanned;
    qf_walkEnabled = 0;
    qf_walkLastMove = QF_MOVE_UP;
    ASSERT_EQ(xpath_ScanFlow(doc, 0, {sequenceOf("//P[@audience='expert']")}, &scanned), 1);
    EXPECT_EQ(scanned[0], std::vector<int32_t>{static_cast<int32_t>(docs::element(doc, "P", 0))});
    EXPECT_EQ(qf_walkEnabled, 0);
    EXPECT_EQ(qf_walkLastMove, QF_MOVE_UP);
    // A document id of 0 and a book are not scanned.
    EXPECT_EQ(xpath_ScanFlow(0, 0, {sequenceOf("//P")}, &scanned), 0);
    FdkObjectId book = docs::openFixture("sample.book");
    ASSERT_NE(book, 0u);
    EXPECT_EQ(xpath_ScanFlow(book, 0, {sequenceOf("//P")}, &scanned), 0);
}

// Names and values compared where they lie: values that begin alike, one the start of another,
// and the empty value, each met again after the others; a name that begins with another.
TEST_F(XPathTest, FlowScanTellsApartTextsThatBeginAlike) {
    // p 2 and p 7 have a="exp", p 11 has a="e", and only p 5 has ab="exp", since p 7's ab is
    // "expert". These give the counts 2, 1 and 1 checked below.
    FdkObjectId doc = docs::fromXml("<doc><p a=\"expert\"/><p a=\"exp\"/><p a=\"expert2\"/><p a=\"\"/>"
                                    "<p ab=\"exp\"/><p a=\"expert\"/><p a=\"exp\" ab=\"expert\"/><p a=\"expert2\"/>"
                                    "<p a=\"\"/><p b=\"exp\"/><p a=\"e\"/></doc>");
    expectSameAsNavigator(doc, 0,
                          {"//p[@a='expert']", "//p[@a='exp']", "//p[@a='expert2']", "//p[@a='']", "//p[@a!='exp']",
                           "//p[@a='e']", "//p[@ab='exp']", "//p[@a]", "//*[@*='exp']"},
                          "texts that begin alike");
    // The navigator's answers too: only the whole name or value is the same.
    std::vector<std::vector<int32_t>> scanned;
    ASSERT_EQ(xpath_ScanFlow(doc, 0, {sequenceOf("//p[@a='exp']"), sequenceOf("//p[@a='e']"), sequenceOf("//p[@ab='exp']")},
                             &scanned),
              1);
    // Counts by hand: a match on a shared prefix such as "exp" inside "expert" or "expert2" would
    // make these sizes larger.
    EXPECT_EQ(scanned[0].size(), 2u);
    EXPECT_EQ(scanned[1].size(), 1u);
    EXPECT_EQ(scanned[2].size(), 1u);
    FdkClose(doc, 1);
}

// Over documents nobody here wrote, with their own attribute names and values.
TEST_F(XPathTest, FlowScanFindsWhatTheNavigatorFindsOnPublicDocuments) {
    // The same files as the libxml2 comparison, with expressions chosen to be in the scan's
    // shapes. Each file must answer every expression before it is compared, and an unanswered one
    // stops the test at that file.
    const std::string dir = std::string(VEXA_TESTDATA_DIR) + "/xpath/";
    const char *files[] = {"lx-chapters.xml", "jx-numbers.xml", "jx-web.xml",     "pg-family.xml",
                           "pg-books.xml",    "w3c-employees.xml", "gen-quotes.xml", "gen-book-small.xml"};
    const std::vector<const char *> expressions = {
        "//*", "/*", "//*[@id]", "//*[@name]", "//*[@*='1']", "//*[@id='chapter3']", "//para[@audience='novice']",
        "//section[@status!='final']", "//item[@code='ABC']", "//item[@title=\"It's here\"]", "//*[@value>2]",
        "//*[@id or @name]", "//*[@id][@name]", "/descendant::*[@type]"};
    for (const char *file : files) {
        ASSERT_TRUE(std::filesystem::is_regular_file(dir + file)) << "test data missing: " << dir + file;
        FdkObjectId doc = docs::fromXml(readText(dir + file));
        for (const char *e : expressions)
            ASSERT_EQ(xpath_ScanAnswers(sequenceOf(e)), 1) << e;
        expectSameAsNavigator(doc, 0, expressions, file);
        FdkClose(doc, 1);
    }
}

} // namespace
