// XPath coloring schemes: what a rule's expressions select, the distance from an element to the
// closest element a rule selects, ties, rules that select nothing, expressions that do not parse,
// coloring runs with the rule-match cache, and the shipped sample scheme over the demo book.
#include <string>
#include <vector>

#include "coloring/vexa_xpath_match.h"
#include "coloring_fixture.h"
#include "doclib/qf_ranges.h"
#include "doclib/qf_session_docs.h"
#include "doclib/qf_walk.h"
#include "plugin/vexa_main_settings.h"
#include "plugin/vexa_settings_paths.h"
#include "plugin/vexa_startup.h"
#include "xpath/xpath_parser.h"

namespace {

// Element tree: Chapter 1 holds Section 2 (status draft), and Section 2 holds Para 3 (expert, with
// text 4 and Emphasis 5, which holds text 6) and the nested Section 7 with Para 8. Para 10
// (expert) follows Section 2 directly under the Chapter. Para 8 sets no audience even though its
// definition declares the attribute. Para 0, 1 and 2 are ids 3, 8 and 10.
const char *kDoc = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100">
  <element-definitions>
    <definition tag="Chapter" type="1"/>
    <definition tag="Section" type="1"><attribute name="status" type="0"/></definition>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="audience" type="0"/></definition>
    <definition tag="Emphasis" type="1"/>
  </element-definitions>
  <flow name="A" main="1" structured="1">
    <element tag="Chapter" unique-id="1">
      <element tag="Section" unique-id="2">
        <attr name="status"><value v="draft"/></attr>
        <element tag="Para" unique-id="3">
          <attr name="audience"><value v="expert"/></attr>
          <text unique-id="4"><run t="One "/></text>
          <element tag="Emphasis" unique-id="5"><text unique-id="6"><run t="two"/></text></element>
        </element>
        <element tag="Section" unique-id="7">
          <element tag="Para" unique-id="8"><text unique-id="9"><run t="Three"/></text></element>
        </element>
      </element>
      <element tag="Para" unique-id="10"><attr name="audience"><value v="expert"/></attr><text unique-id="11"><run t="Four"/></text></element>
    </element>
  </flow>
</vexa-document>
)";

// Builds a rule whose only attribute is its list of XPath expressions; the color defaults to Red.
RuleSpec xrule(const std::vector<std::string> &expressions, const char *color = "Red") {
    RuleSpec r;
    r.color = color;
    r.attrs = {{VEXA_XPATH_EXPRESSIONS_ATTR, expressions}};
    return r;
}

class XPathSchemes : public ColoringTest {
protected:
    std::string dir;
    // Copies the error report template into a temporary client folder so that an expression that
    // fails to parse can be reported, then starts the XPath engine in XPath coloring mode.
    void SetUp() override {
        ColoringTest::SetUp();
        dir = docs::tempFolder();
        emu::setClientDir(dir);
        docs::writeFile(dir + "\\XPath_Error_Report_Template.fm",
                        docs::readFile(std::string(VEXA_SOURCE_DIR) + "/resources/XPath_Error_Report_Template.fm"));
        xpath_Init(0, 1000, 0);
        vexa_colorIsXPath = 1;
    }
    // Frees the rule-match lists, both settings paths and the XPath engine, so no cached selection
    // or path carries into the next test.
    void TearDown() override {
        vexa_FreeRuleMatchLists();
        qf_StrFree(&vexa_mainSettingsPath);
        qf_StrFree(&vexa_localCopyPath);
        xpath_Shutdown();
        ColoringTest::TearDown();
    }
    // Sets the XPath flag again after setRules and builds the match lists that the distance and
    // rule lookups read; it must be called again whenever the rules or the document change.
    void useRules(FdkObjectId doc, const std::vector<RuleSpec> &rules) {
        setRules(rules);
        vexa_colorIsXPath = 1;
        vexa_BuildRuleMatchLists(doc, 0);
    }
    // The element: the nth of the tag, or with text, its first child (its text node).
    static FdkObjectId at(FdkObjectId doc, const char *tag, int nth, bool textNode = false) {
        // The index counts from 0 in document order, so at(doc, "Para", 2) is Para 10. With
        // textNode set, the result is the element's first child, which is its text node in kDoc.
        FdkObjectId e = docs::element(doc, tag, nth);
        return textNode ? FdkGetId(doc, e, FDK_P_ELEM_FIRST_CHILD) : e;
    }
    // Maps element ids to tag names so that failures print readable lists.
    static std::vector<std::string> tags(FdkObjectId doc, const FdkInts &list) {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < list.len; i++)
            out.push_back(docs::tagOf(doc, static_cast<FdkObjectId>(list.val[i])));
        return out;
    }
};

// climb 0 judges only the element itself and climb 1 also judges its ancestors. expected is 1 for
// the element itself, 2 for its parent and so on, and 0 when nothing is selected.
struct DistanceCase {
    const char *what;
    std::vector<std::string> expressions;
    const char *tag;
    int nth;
    bool textNode;
    int climb;
    int expected;
};

// Worked example: for the "highest-level element" case the chain runs text 6, Emphasis 5, Para 3,
// Section 2, Chapter 1, which gives distance 5. In the nested case Para 8 reaches Section 7 at
// distance 2, before Section 2. With two expressions an element counts only when both select it:
// Para 10 is expert and a Para, but Para 8 has no audience value.
const DistanceCase kDistances[] = {
    {"the element itself", {"//Para"}, "Para", 0, false, 0, 1},
    {"the element itself, climbing", {"//Para"}, "Para", 0, false, 1, 1},
    {"the parent", {"//Para"}, "Emphasis", 0, false, 1, 2},
    {"the grandparent", {"//Section"}, "Emphasis", 0, false, 1, 3},
    {"a text node's element", {"//Emphasis"}, "Emphasis", 0, true, 1, 2},
    {"the closest of nested matches", {"//Section"}, "Para", 1, false, 1, 2},
    {"the highest-level element", {"/Chapter"}, "Emphasis", 0, true, 1, 5},
    {"an ancestor without climbing", {"//Section"}, "Emphasis", 0, false, 0, 0},
    {"an attribute test", {"//Para[@audience='expert']"}, "Emphasis", 0, false, 1, 2},
    {"a rule that selects nothing", {"//Missing"}, "Emphasis", 0, false, 1, 0},
    {"a rule without expressions", {}, "Para", 0, false, 1, 0},
    {"both expressions select it", {"//Para", "//*[@audience='expert']"}, "Para", 2, false, 0, 1},
    {"only one expression selects it", {"//Para", "//*[@audience='expert']"}, "Para", 1, false, 0, 0},
    {"the second expression selects nothing", {"//Para", "//Missing"}, "Para", 0, false, 1, 0},
    {"two steps and an attribute test", {"//Section/Para", "//*[@audience='expert']"}, "Para", 0, false, 0, 1},
    {"the attribute test rules it out", {"//Section/Para", "//*[@audience='expert']"}, "Para", 1, false, 0, 0},
    {"the path rules it out", {"//*[@audience='expert']", "//Section/Para"}, "Para", 2, false, 0, 0},
    // an attribute the definition declares is there, empty, on an element that sets no value
    {"a declared attribute without a value is present", {"//Para[@audience]"}, "Para", 1, false, 0, 1},
    {"a declared attribute without a value is empty", {"//Para[@audience='']"}, "Para", 1, false, 0, 1},
    {"so not() of it holds nowhere", {"//Para[not(@audience)]"}, "Para", 1, false, 0, 0},
    {"a value set is not empty", {"//Para[@audience='']"}, "Para", 0, false, 0, 0},
};

TEST_F(XPathSchemes, DistanceToTheClosestSelectedElement) {
    FdkObjectId doc = docs::fromText(kDoc);
    for (const DistanceCase &c : kDistances) {
        SCOPED_TRACE(c.what);
        useRules(doc, {xrule(c.expressions)});
        EXPECT_EQ(vexa_XPathRuleDistance(doc, at(doc, c.tag, c.nth, c.textNode), 0, c.climb), c.expected);
    }
    // Neither the rule that selects nothing nor the rule without expressions may raise an alert.
    EXPECT_TRUE(emu::alerts().empty());
}

TEST_F(XPathSchemes, ElementsAddedEarlierInTheDocumentAreFoundToo) {
    FdkObjectId doc = docs::fromText(kDoc);
    // New elements get higher ids than those before them in the document.
    FdkObjectId chapter = docs::element(doc, "Chapter", 0);
    // The inserted Paras come first under the Chapter and first in Section 0, so the original
    // Paras move to indices 2, 3 and 4. This checks that elements with high ids that sit early in
    // the document are still found.
    FdkObjectId added = qf_InsertElement(doc, chapter, "Para", QF_LOC_FIRST_CHILD);
    ASSERT_NE(added, 0u);
    FdkObjectId inner = qf_InsertElement(doc, docs::element(doc, "Section", 0), "Para", QF_LOC_FIRST_CHILD);
    ASSERT_NE(inner, 0u);
    useRules(doc, {xrule({"//Para"})});
    for (FdkObjectId e : {added, inner, at(doc, "Para", 2), at(doc, "Para", 3), at(doc, "Para", 4)})
        EXPECT_EQ(vexa_XPathRuleDistance(doc, e, 0, 0), 1) << docs::tagOf(doc, e);
    // //Para never selects the Chapter, and the Chapter has no ancestor, so even climbing gives 0.
    EXPECT_EQ(vexa_XPathRuleDistance(doc, chapter, 0, 1), 0);
}

TEST(RuleMatchList, SortedOnceWithEachIdOnce) {
    const std::vector<std::vector<int32_t>> cases[] = {
        {{}, {}}, {{7}, {7}}, {{9, 3, 9, 1, 3}, {1, 3, 9}}, {{1, 2, 3}, {1, 2, 3}}};
    for (const auto &c : cases) {
        FdkInts list{0, nullptr};
        for (int32_t v : c[0])
            qf_IntListPush(&list, v);
        vexa_SortRuleMatchList(&list);
        EXPECT_EQ(std::vector<int32_t>(list.val, list.val + list.len), c[1]);
        qf_IntListFree(&list);
    }
}

// code 14 is a document run and code 10 a selection run, as the cases below show; expected is the
// chosen rule's index, or -1 for none.
struct ChoiceCase {
    const char *what;
    std::vector<std::vector<std::string>> rules;
    const char *tag;
    int nth;
    int code;
    int expected;
};

// Worked example: for "a closer rule beats a lower one", with code 10 the Emphasis is 3 from its
// Section but 2 from its Para, so rule 1 wins. With code 14 the Emphasis is judged alone and gets
// -1. Equal distances go to the lower index in either order.
const ChoiceCase kChoices[] = {
    {"of equal distances the lower rule", {{"//Para"}, {"//*[@audience='expert']"}}, "Para", 0, 14, 0},
    {"of equal distances the lower rule, swapped", {{"//*[@audience='expert']"}, {"//Para"}}, "Para", 0, 14, 0},
    {"a closer rule beats a lower one", {{"//Section"}, {"//Para"}}, "Emphasis", 0, 10, 1},
    {"a tie on an ancestor", {{"//Para"}, {"//Para[@audience='expert']"}}, "Emphasis", 0, 10, 0},
    {"the inner of nested sections", {{"//Section[@status='draft']"}, {"//Section/Section"}}, "Para", 1, 10, 1},
    {"a document run judges the element alone", {{"//Section"}, {"//Para"}}, "Emphasis", 0, 14, -1},
    {"a rule that selects nothing", {{"//Missing"}, {"//Para"}}, "Para", 0, 14, 1},
    {"no rule selects it", {{"//Missing"}}, "Para", 0, 10, -1},
};

TEST_F(XPathSchemes, TheClosestRuleWinsAndTheLowerOfEqualOnes) {
    FdkObjectId doc = docs::fromText(kDoc);
    for (const ChoiceCase &c : kChoices) {
        SCOPED_TRACE(c.what);
        std::vector<RuleSpec> rules;
        for (const auto &e : c.rules)
            rules.push_back(xrule(e));
        useRules(doc, rules);
        EXPECT_EQ(vexa_FindMatchingRule(doc, at(doc, c.tag, c.nth), c.code), c.expected);
    }
}

// A document of some thousand elements, opened after another one so that its ids start well
// above the first, with elements added after it was read: the closest rule of every element is
// what weighing every rule's distance gives.
TEST_F(XPathSchemes, TheClosestRuleOfEveryElementIsTheWeighingOfEveryRule) {
    // Builds 300 Sections, with every third one draft (s % 3 == 0) and 2 Paras each. A Para is
    // expert when (s + p) % 4 == 0. Each Section adds 9 walk steps: the Section plus two Paras,
    // each with a text node, an Emphasis and its text.
    std::string xml = "<Chapter>";
    for (int s = 0; s < 300; s++) {
        xml += s % 3 ? "<Section>" : "<Section status=\"draft\">";
        for (int p = 0; p < 2; p++)
            xml += std::string("<Para audience=\"") + ((s + p) % 4 ? "novice" : "expert") +
                   "\">Text <Emphasis>more</Emphasis></Para>";
        xml += "</Section>";
    }
    xml += "</Chapter>";
    // The first copy is opened and closed only so that the second copy's ids start above it.
    FdkClose(docs::fromXml(xml), 1);
    FdkObjectId doc = docs::fromXml(xml);
    // Three Paras are added after reading, so their ids are out of document order.
    for (int s : {5, 150, 299})
        ASSERT_NE(qf_InsertElement(doc, docs::element(doc, "Section", s), "Para", QF_LOC_FIRST_CHILD), 0u);
    // Five rules, the first of which selects nothing; expected element count: 300 × 9 + the
    // Chapter + 3 inserted Paras = 2704.
    useRules(doc, {xrule({"//Missing"}), xrule({"//Para[@audience='expert']"}), xrule({"//Section[@status='draft']"}),
                   xrule({"//Emphasis"}), xrule({"//Section/Para"})});
    FdkObjectId root = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_HIGHEST_ELEMENT);
    // An element is stepped to again when the walk climbs back up through it. Up moves are skipped
    // so that each element is checked once.
    qf_walkEnabled = 1;
    qf_walkLastMove = QF_MOVE_DOWN;
    int elements = 0;
    for (FdkObjectId e = root; e; e = qf_GetNextElementInOrder(doc, e)) {
        if (qf_walkLastMove == QF_MOVE_UP)
            continue;
        elements++;
        for (int climb : {0, 1}) {
            // The reference result is the smallest positive distance over all rules. The strict <
            // keeps the lower rule on a tie, the same tie rule the choice cases expect.
            int weighed = -1, closest = 0;
            for (int rule = 0; rule < vexa_colorRuleCount; rule++) {
                int d = vexa_XPathRuleDistance(doc, e, rule, climb);
                if (d > 0 && (closest == 0 || d < closest)) {
                    closest = d;
                    weighed = rule;
                }
            }
            ASSERT_EQ(vexa_ClosestXPathRule(doc, e, climb), weighed) << docs::tagOf(doc, e) << ", climb " << climb;
        }
    }
    EXPECT_GT(elements, 2500);
    // A run's walk reads the rule of each replayed step from what it made of the lists.
    VexaXPathRunWalk walk;
    qf_walkLastMove = QF_MOVE_DOWN;
    // replay 1 means the walk follows the order recorded when the lists were built, and it must
    // agree with the step-by-step rule lookup for each element.
    vexa_StartXPathRunWalk(doc, root, &walk);
    int replayed = 0;
    for (FdkObjectId e = root; e; e = vexa_NextXPathRunElement(doc, e, &walk)) {
        if (qf_walkLastMove == QF_MOVE_UP)
            continue;
        ASSERT_EQ(walk.replay, 1);
        replayed++;
        for (int climb : {0, 1})
            ASSERT_EQ(vexa_XPathRunRule(doc, e, climb, &walk), vexa_ClosestXPathRule(doc, e, climb))
                << docs::tagOf(doc, e) << ", climb " << climb;
    }
    // The replayed walk must visit exactly as many elements as the host's walk.
    EXPECT_EQ(replayed, elements);
}

// A coloring run's walk, taken from the one the lists' build made where it made one, steps from
// every element as the host's walk does (the element, the move) when the run goes into every
// element's children, into none, or into some, and gives the host's element types.
TEST_F(XPathSchemes, TheRunWalkStepsAsTheHostsWalk) {
    FdkObjectId doc = docs::fromText(kDoc);
    FdkObjectId root = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_HIGHEST_ELEMENT);
    std::vector<FdkObjectId> elements;
    qf_walkEnabled = 1;
    qf_walkLastMove = QF_MOVE_DOWN;
    for (FdkObjectId e = root; e; e = qf_GetNextElementInOrder(doc, e))
        if (qf_walkLastMove != QF_MOVE_UP)
            elements.push_back(e);
    // kDoc has 7 elements and 4 text nodes, so the host's walk takes 11 down steps.
    ASSERT_EQ(elements.size(), 11u);
    struct Passing {
        const char *what;
        // Returning true passes over the element's children. n is the number of steps taken so
        // far, counted from 1.
        bool (*over)(FdkObjectId doc, FdkObjectId e, size_t n);
    } passings[] = {
        {"into every element", [](FdkObjectId, FdkObjectId, size_t) { return false; }},
        {"into none", [](FdkObjectId, FdkObjectId, size_t) { return true; }},
        {"over each Para", [](FdkObjectId d, FdkObjectId e, size_t) { return docs::tagOf(d, e) == "Para"; }},
        {"over every other", [](FdkObjectId, FdkObjectId, size_t n) { return n % 2 == 1; }},
    };
    using Steps = std::vector<std::pair<FdkObjectId, int>>;
    // The attribute-test rule gives a walk the build recorded (replay 1). The path rule gives none
    // (replay 0), so the run walk must step on its own.
    for (int scanned : {1, 0}) {
        useRules(doc, {xrule({scanned ? "//Para[@audience='expert']" : "//Section/Para"})});
        for (const Passing &p : passings)
            for (FdkObjectId start : elements) {
                SCOPED_TRACE(std::string(p.what) + " from " + docs::tagOf(doc, start) + (scanned ? "" : ", no scan"));
                Steps host, run;
                qf_walkLastMove = QF_MOVE_DOWN;
                // Setting the last move to up before the next call makes the host's walk pass over
                // the element's children; this is the reference sequence of (element, move) pairs.
                for (FdkObjectId e = start; e; e = qf_GetNextElementInOrder(doc, e)) {
                    host.emplace_back(e, qf_walkLastMove);
                    if (qf_walkLastMove != QF_MOVE_UP && p.over(doc, e, host.size()))
                        qf_walkLastMove = QF_MOVE_UP;
                }
                VexaXPathRunWalk walk;
                qf_walkLastMove = QF_MOVE_DOWN;
                vexa_StartXPathRunWalk(doc, start, &walk);
                ASSERT_EQ(walk.replay, scanned);
                for (FdkObjectId e = start; e; e = vexa_NextXPathRunElement(doc, e, &walk)) {
                    run.emplace_back(e, qf_walkLastMove);
                    if (qf_walkLastMove == QF_MOVE_UP)
                        continue;
                    // The run walk must report the same element type the host gives, whether it
                    // replays or steps.
                    ASSERT_EQ(vexa_XPathRunElementType(doc, e, &walk), FdkGetInt(doc, e, FDK_P_ELEM_TYPE));
                    if (p.over(doc, e, run.size()))
                        qf_walkLastMove = QF_MOVE_UP;
                }
                // Every step, climbs included, must match the host's walk pair for pair.
                EXPECT_EQ(run, host);
            }
    }
}

// A coloring run polls on every step of its walk, climbs included, and colors each element the
// closest rule selects until a poll cancels: the run's walk passes over the elements without a
// rule in one go, and must still poll, stop and climb where a step-by-step loop does.
TEST_F(XPathSchemes, ARunPollsEveryStepAndColorsUpToTheCancel) {
    // Builds 120 Sections with every fifth one draft. A Para is expert when (s + p) % 3 == 0.
    std::string xml = "<Chapter>";
    for (int s = 0; s < 120; s++) {
        xml += s % 5 ? "<Section>" : "<Section status=\"draft\">";
        for (int p = 0; p < 2; p++)
            xml += std::string("<Para audience=\"") + ((s + p) % 3 ? "novice" : "expert") +
                   "\">Text <Emphasis>more</Emphasis></Para>";
        xml += "</Section>";
    }
    xml += "</Chapter>";
    struct Case {
        const char *what;
        int code;
        int overrides; // the draft sections' rule passes over their descendants
        int from;      // the run's first element: the nth Section, -1 the highest-level element
        // The poll number at which Escape is pressed; 0 means it is never pressed.
        uint64_t escAtPoll;
    } cases[] = {
        {"a document run", 14, 0, -1, 0},
        {"cancelled at the second poll", 14, 0, -1, 2},
        {"passing over the draft sections", 14, 1, -1, 4},
        {"a selection run, which climbs", 10, 0, -1, 0},
        {"a document run of a section", 14, 0, 3, 0},
        {"a selection run of a section", 10, 0, 3, 0},
        {"a selection run cancelled", 10, 0, -1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FdkObjectId doc = docs::fromXml(xml);
        RuleSpec draft = xrule({"//Section[@status='draft']"}, "Red");
        draft.override_ = c.overrides;
        useRules(doc, {xrule({"//Para[@audience='expert']"}, "Blue"), draft, xrule({"//Emphasis"}, "Green")});
        FdkObjectId start = c.from < 0 ? FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_HIGHEST_ELEMENT)
                                       : docs::element(doc, "Section", c.from);
        FdkObjectId end = c.from < 0 ? 0 : FdkGetId(doc, start, FDK_P_ELEM_NEXT_SIBLING);
        // What a step-by-step loop over the host's walk polls and colors.
        uint64_t polls = 0, colored = 0;
        // Only a selection run climbs to ancestors.
        int climb = c.code == 10;
        qf_walkEnabled = 1;
        qf_walkLastMove = QF_MOVE_DOWN;
        uint64_t step = 0;
        for (FdkObjectId e = start; e && e != end; e = qf_GetNextElementInOrder(doc, e)) {
            // A poll happens every QF_CANCEL_POLL_EVERY + 1 steps, up moves included. && counts a
            // poll only on a poll step, and since polls is at least 1 once counted, an escAtPoll
            // of 0 never breaks. The break comes before the element at the cancelling poll is
            // colored.
            if (++step % (QF_CANCEL_POLL_EVERY + 1) == 0 && ++polls == c.escAtPoll)
                break;
            // An up move revisits an element and colors nothing, but it still counts as a step.
            int rule = qf_walkLastMove == QF_MOVE_UP ? -1 : vexa_ClosestXPathRule(doc, e, climb);
            if (rule >= 0) {
                colored++;
                // An overriding rule passes over the colored element's descendants, as the run
                // does.
                if (vexa_colorRules[rule].override)
                    qf_walkLastMove = QF_MOVE_UP;
            }
        }
        // A whole-document run without a cancel must poll more than once, so that the counted
        // polls test the run's poll spacing.
        if (c.from < 0 && !c.escAtPoll) {
            ASSERT_GE(polls, 2u);
        }
        char *missing = nullptr;
        // Colors must be resolved before the run; the string of missing colors is freed either
        // way.
        ASSERT_EQ(vexa_ResolveRuleColors(doc, &missing), 1);
        qf_StrFree(&missing);
        if (c.escAtPoll) {
            emu::pressEscAtPoll(c.escAtPoll);
            // The Escape at the chosen poll raises an alert, which is answered with true so that
            // the run cancels.
            emu::answerAlerts({true});
        }
        uint64_t pollsBefore = emu::counter("FdkUserCancelled"), setsBefore = emu::counter("FdkSetTextPropVal");
        EXPECT_EQ(vexa_ColorElementTree(doc, start, c.code, 1, 0), c.escAtPoll ? VEXA_RESULT_CANCELLED : VEXA_RESULT_DONE);
        // Each poll calls FdkUserCancelled once and each colored element calls FdkSetTextPropVal
        // once, so both counts must equal the reference loop's.
        EXPECT_EQ(emu::counter("FdkUserCancelled") - pollsBefore, polls);
        EXPECT_EQ(emu::counter("FdkSetTextPropVal") - setsBefore, colored);
        FdkClose(doc, 1);
    }
}

// The rules' expressions are evaluated together: each rule keeps what its own select.
TEST_F(XPathSchemes, EachRuleGetsWhatItsOwnExpressionsSelect) {
    FdkObjectId doc = docs::fromText(kDoc);
    // Rule 1 has no expressions and selects nothing. Rule 2 needs an expert Para below a Section,
    // which only Para 0 is. Rule 3 needs a Para that is the child of a Section, so Para 2 fails.
    useRules(doc, {xrule({"//Para"}), xrule({}), xrule({"//Para[@audience='expert']", "//Section//Para"}),
                   xrule({"//Section/Para", "//Para"}), xrule({"//Para[@audience='expert']"})});
    const int expected[][5] = {
        // rules 0 to 4 for the first, second and third Para
        {1, 0, 1, 1, 1},
        {1, 0, 0, 1, 0},
        {1, 0, 0, 0, 1},
    };
    for (int nth = 0; nth < 3; nth++)
        for (int rule = 0; rule < 5; rule++)
            EXPECT_EQ(vexa_XPathRuleDistance(doc, at(doc, "Para", nth), rule, 0), expected[nth][rule])
                << "Para " << nth << ", rule " << rule;
}

TEST_F(XPathSchemes, SelectionsAreKeptOnceInTheOrderFound) {
    FdkObjectId doc = docs::fromText(kDoc);
    // Elements must be selected by both expressions: Section 2, Para 3 and Para 10. The Chapter,
    // Section 7 and Para 8 are selected only by the ancestor-or-self expression.
    FdkStrings list{0, nullptr};
    for (const char *e : {"//Para/ancestor-or-self::*", "//*[@audience='expert' or @status='draft']"})
        qf_StrListAppend(&list, e);
    FdkInts found = vexa_EvaluateSchemeExpressions(doc, 0, &list, 1);
    EXPECT_EQ(tags(doc, found), (std::vector<std::string>{"Section", "Para", "Para"}));
    qf_IntListFree(&found);
    // Without a document the result is empty.
    FdkInts none = vexa_EvaluateSchemeExpressions(0, 0, &list, 0);
    EXPECT_EQ(none.len, 0u);
    qf_IntListFree(&none);
    qf_StrListFree(&list);
    FdkInts one = vexa_EvaluateSchemeExpression(doc, 0, "//Section");
    EXPECT_EQ(tags(doc, one), (std::vector<std::string>{"Section", "Section"}));
    qf_IntListFree(&one);
}

TEST_F(XPathSchemes, AnExpressionThatDoesNotParseSelectsNothingAndIsReported) {
    FdkObjectId doc = docs::fromText(kDoc);
    // The first rule's expression is missing its closing bracket.
    setRules({xrule({"//Para[@audience='expert'"}, "Blue"), xrule({"//Section[@status='draft']"})});
    vexa_colorIsXPath = 1;
    // The run still succeeds; only the broken rule is dropped.
    ASSERT_EQ(vexa_ColorDocument(doc, 14, 0), 1);
    EXPECT_EQ(colorOf(doc, at(doc, "Para", 2)), "Black") << "the broken rule colors nothing";
    EXPECT_EQ(colorOf(doc, at(doc, "Para", 0)), "Red") << "the other rule still colors";
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_TRUE(shownContains(vexa_EnglishMessageText("VEXA_MSG_STGS_EDIT_24")));
    // The error report is found among the open documents by its title, which equals
    // xpath_errorReportPath.
    FdkObjectId report = 0;
    FdkInts ids = qf_GetOpenDocIds(1, 0, 1, 1);
    for (uint32_t i = 0; i < ids.len; i++) {
        char *title = FdkGetString(0, static_cast<FdkObjectId>(ids.val[i]), FDK_P_DOC_TITLE);
        if (std::string(title) == xpath_errorReportPath)
            report = static_cast<FdkObjectId>(ids.val[i]);
        FdkFreeString(title);
    }
    qf_IntListFree(&ids);
    ASSERT_NE(report, 0u);
    FdkObjectId line = docs::element(report, "XPath", 0);
    // The expression is exactly 25 characters, so the report holds it whole.
    EXPECT_EQ(docs::textOf(report, line).substr(0, 25), "//Para[@audience='expert'");
    int code = xpath_Parse("//Para[@audience='expert'", 0);
    // A parse code above XPATH_LAST_SEQUENCE_RESULT is an error, and the report must carry that
    // error's message text.
    ASSERT_GT(code, XPATH_LAST_SEQUENCE_RESULT);
    EXPECT_NE(docs::textOf(report, docs::element(report, "ErrorMessage", 0)).find(
                  vexa_EnglishMessageText(xpath_ErrorMessageId(code))),
              std::string::npos);
}

TEST_F(XPathSchemes, ADocumentRunColorsWhatTheRulesSelectAndFreesTheCache) {
    FdkObjectId doc = docs::fromText(kDoc);
    setRules({xrule({"//Section[@status='draft']"}, "Red"), xrule({"//Para[@audience='expert']"}, "Blue"),
              xrule({"//Emphasis"}, "Green")});
    vexa_colorIsXPath = 1;
    ASSERT_EQ(vexa_ColorDocument(doc, 14, 0), 1);
    EXPECT_EQ(colorOf(doc, at(doc, "Para", 0, true)), "Blue");
    EXPECT_EQ(colorOf(doc, at(doc, "Emphasis", 0)), "Green");
    EXPECT_EQ(colorOf(doc, at(doc, "Para", 1)), "Red") << "inside the draft section";
    EXPECT_EQ(colorOf(doc, at(doc, "Para", 2)), "Blue");
    // After the run the rule-match cache is freed and its pointer reset.
    EXPECT_EQ(vexa_ruleMatchesBuilt, 0);
    EXPECT_EQ(vexa_ruleMatches, nullptr);
    // A selection run climbs: the text inside the nested section takes the draft section's rule.
    setRules({xrule({"//Section[@status='draft']"}, "Magenta")});
    vexa_colorIsXPath = 1;
    ASSERT_EQ(vexa_ColorElementTree(doc, at(doc, "Para", 1), 10, 1, 0), 1);
    EXPECT_EQ(colorOf(doc, at(doc, "Para", 1)), "Magenta");
    EXPECT_EQ(vexa_ruleMatchesBuilt, 0);
}

TEST_F(XPathSchemes, EachFlowIsColoredWithWhatItsOwnExpressionsSelect) {
    std::string text = kDoc;
    // Adds a second, non-main flow holding one Chapter with one Para.
    text.replace(text.find("  </flow>"), 9,
                 "  </flow>\n  <flow name=\"Side\" structured=\"1\"><element tag=\"Chapter\" unique-id=\"50\">"
                 "<element tag=\"Para\" unique-id=\"51\"><text unique-id=\"52\"><run t=\"side\"/></text></element>"
                 "</element></flow>");
    FdkObjectId doc = docs::fromText(text);
    FdkObjectId mainFlow = FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), side = 0;
    // Every flow is visited and the one that is not the main flow is kept.
    for (FdkObjectId f = FdkGetId(0, doc, FDK_P_DOC_FIRST_FLOW); f; f = FdkGetId(doc, f, FDK_P_FLOW_NEXT))
        if (f != mainFlow)
            side = f;
    ASSERT_NE(side, 0u);
    FdkObjectId sidePara = FdkGetId(doc, FdkGetId(doc, side, FDK_P_HIGHEST_ELEMENT), FDK_P_ELEM_FIRST_CHILD);
    // A flow argument of 0 evaluates in the main flow, and the side flow's id evaluates only in
    // that flow.
    FdkInts inMain = vexa_EvaluateSchemeExpression(doc, 0, "//Para");
    FdkInts inSide = vexa_EvaluateSchemeExpression(doc, side, "//Para");
    EXPECT_EQ(inMain.len, 3u) << "flow 0 is the main flow";
    ASSERT_EQ(inSide.len, 1u);
    EXPECT_EQ(static_cast<FdkObjectId>(inSide.val[0]), sidePara);
    qf_IntListFree(&inMain);
    qf_IntListFree(&inSide);
    setRules({xrule({"//Para"}, "Green")});
    vexa_colorIsXPath = 1;
    // With the all-flows flag set, a document run colors the side flow as well.
    vexa_colorAllFlows = 1;
    ASSERT_EQ(vexa_ColorDocument(doc, 14, 0), 1);
    EXPECT_EQ(colorOf(doc, sidePara), "Green");
    EXPECT_EQ(colorOf(doc, at(doc, "Para", 1)), "Green");
}

TEST_F(XPathSchemes, TheSampleSchemeColorsTheDemoBook) {
    std::string samples = std::string(VEXA_SOURCE_DIR) + "/resources/";
    // The resource paths are converted to backslashes, the separator that the emulated host paths
    // in these tests use.
    for (char &ch : samples)
        if (ch == '/')
            ch = '\\';
    qf_StrAssign(&vexa_mainSettingsPath, (samples + "VEXA_MainSettings_LocalCopy.fm").c_str());
    qf_StrAssign(&vexa_localCopyPath, vexa_mainSettingsPath);
    vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(1, 1, 0);
    ASSERT_NE(vexa_mainSettingsDoc, 0u);
    // The scheme is loaded from the shipped local settings copy. The settings document is released
    // right after, and loading an XPath scheme turns XPath mode on.
    ASSERT_EQ(vexa_LoadColoringScheme("Sample book (XPath)", "Draft sections", 1), VEXA_SCHEME_LOADED);
    vexa_ReleaseMainSettingsDoc();
    ASSERT_EQ(vexa_colorIsXPath, 1);
    // The active name is set by hand before the book run.
    qf_StrAssign(&vexa_activeColoringScheme, "Draft sections");
    FdkObjectId book = qf_OpenBookAndComponents(0, (samples + "samples\\Sample.book").c_str());
    ASSERT_NE(book, 0u);
    ASSERT_EQ(vexa_ColorBook(book, 0, 15), 1);
    struct Expect {
        const char *file, *tag;
        int nth;
        const char *color;
    } expects[] = {
        {"Install.fm", "Heading", 0, "Red"},   {"Install.fm", "Para", 1, "Blue"}, {"Install.fm", "Item", 1, "Blue"},
        {"Install.fm", "Item", 0, "Red"},      {"Install.fm", "Title", 0, "Black"},
        {"Configure.fm", "Para", 1, "Blue"},   {"Configure.fm", "Note", 0, "Red"},
        // inside expert content: the two items without an audience of their own, not the
        // advanced item or the beginner paragraph
        {"Reference.fm", "Item", 0, "Blue"},   {"Reference.fm", "Item", 1, "Blue"},
        {"Reference.fm", "Item", 2, "Black"},  {"Reference.fm", "Para", 0, "Black"},
    };
    for (const Expect &e : expects) {
        SCOPED_TRACE(std::string(e.file) + " " + e.tag + " " + std::to_string(e.nth));
        FdkObjectId doc = qf_GetDocId(e.file, 1, 0);
        ASSERT_NE(doc, 0u);
        EXPECT_EQ(colorOf(doc, at(doc, e.tag, e.nth)), e.color);
    }
}

} // namespace
