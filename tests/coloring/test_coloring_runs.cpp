// Coloring and uncoloring runs: commands' results and messages, formats on the right elements,
// override, every flow, uncoloring, cancel part-way, books, missing colours.
#include "coloring_fixture.h"
#include "xpath/xpath_parser.h"

#include <filesystem>

#include "doclib/qf_session_docs.h"
#include "host/emu/emu_control.h"
#include "plugin/vexa_startup.h"

namespace {

// Exercises the coloring commands on documents built from text: each test loads a document,
// installs rules through setRules, runs a command or entry point, then reads back colours, text
// properties, saved runs, alerts and status lines. The header declares Chapter, Para and Emphasis
// with audience and status attributes, Para giving its text Black; para, emphasis and document
// splice elements into it, and kTwoFlows adds a structured side flow and an unstructured one.
// Globals such as vexa_colorAllFlows, vexa_uncolorImportElemDefs and vexa_colorIgnoreCase are set
// before the call they steer.
const char *kHead = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100000">
  <element-definitions>
    <definition tag="Chapter" type="1"><attribute name="audience" type="0"/><attribute name="status" type="0"/></definition>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="audience" type="0"/><attribute name="status" type="0"/><text-format color="Black"/></definition>
    <definition tag="Emphasis" type="1"><attribute name="audience" type="0"/></definition>
  </element-definitions>
)";

// Builds one Para; an empty audience leaves the attribute out, so the element matches no audience
// rule. inner is appended after the text run, still inside the element.
std::string para(const std::string &audience, const std::string &text, const std::string &inner = "") {
    std::string attr = audience.empty() ? "" : "<attr name=\"audience\"><value v=\"" + audience + "\"/></attr>";
    return "<element tag=\"Para\">" + attr + "<text><run t=\"" + text + "\"/></text>" + inner + "</element>\n";
}

// Builds an inline Emphasis followed by a plain " after" run that belongs to the enclosing Para,
// so a test can see whether the paragraph's rule reaches text past the inline element.
std::string emphasis(const std::string &audience, const std::string &text) {
    return "<element tag=\"Emphasis\"><attr name=\"audience\"><value v=\"" + audience + "\"/></attr><text><run t=\"" +
           text + "\"/></text></element><text><run t=\" after\"/></text>";
}

// Wraps the body in the main flow's Chapter; otherFlows are placed after the main flow, before the
// closing tag.
std::string document(const std::string &mainBody, const std::string &otherFlows = "") {
    return std::string(kHead) + "<flow name=\"A\" main=\"1\" structured=\"1\"><element tag=\"Chapter\">" + mainBody +
           "</element></flow>\n" + otherFlows + "</vexa-document>\n";
}

// Main flow: a novice Para holding an admin Emphasis, an admin Para and a Para with no audience.
// Side is structured and holds one novice Para; Notes is unstructured and has no element tree.
const std::string kTwoFlows =
    document(para("novice", "one", emphasis("admin", "inline")) + para("admin", "two") + para("", "three"),
             "<flow name=\"Side\" structured=\"1\"><element tag=\"Chapter\">" + para("novice", "side") +
                 "</element></flow>\n<flow name=\"Notes\" structured=\"0\"><paragraph><run t=\"plain\"/></paragraph></flow>\n");

// Novice gets Red with style 3, which the styles table below ties to underline; admin gets Blue on
// Yellow with style 2, strikethrough.
std::vector<RuleSpec> audienceRules() {
    RuleSpec novice, admin;
    novice.color = "Red";
    novice.attrs = {{"audience", {"novice"}}};
    novice.style = 3;
    admin.color = "Blue";
    admin.attrs = {{"audience", {"admin"}}};
    admin.background = "Yellow";
    admin.style = 2;
    return {novice, admin};
}

class ColoringRuns : public ColoringTest {};

TEST_F(ColoringRuns, ColorDocumentSetsEachRulesFormatsOverTheElementsText) {
    FdkObjectId doc = docs::fromText(kTwoFlows);
    setRules(audienceRules());
    EXPECT_EQ(vexa_RunColoringCommand(doc, 14, 0, 1, 1), 1);
    FdkObjectId one = docs::element(doc, "Para", 0), emph = docs::element(doc, "Emphasis", 0);
    FdkObjectId two = docs::element(doc, "Para", 1), three = docs::element(doc, "Para", 2);
    // Para 0 matches novice and takes Red with underline; the no-audience Para 2 matches nothing
    // and keeps its definition's Black.
    EXPECT_EQ(colorOf(doc, one), "Red");
    EXPECT_EQ(propOf(doc, one, FDK_TP_UNDERLINE), 1);
    EXPECT_EQ(colorOf(doc, emph), "Blue") << "the inline element takes its own rule";
    EXPECT_EQ(propOf(doc, emph, FDK_TP_STRIKE), 1);
    EXPECT_EQ(propOf(doc, emph, FDK_TP_BACKGROUND), static_cast<int>(FdkGetNamedObject(doc, FDK_KIND_COLOR, "Yellow")));
    EXPECT_EQ(propOf(doc, emph, FDK_TP_UNDERLINE), 1) << "the paragraph's rule covers its inline content";
    EXPECT_EQ(colorOf(doc, two), "Blue");
    EXPECT_EQ(colorOf(doc, three), "Black") << "no rule: no colour of its own";
    EXPECT_EQ(propOf(doc, three, FDK_TP_STRIKE), 0);
    std::string dump = content(doc);
    // The Side paragraph's run is dumped with no format list after it, because without
    // vexa_colorAllFlows the run does not reach that flow.
    EXPECT_NE(dump.find("\"side\"\n"), std::string::npos) << "only the main flow without all flows\n" << dump;
    EXPECT_NE(dump.find("\" after\"{underline=1,color=Red}"), std::string::npos) << "the text after the inline element keeps the paragraph's rule\n" << dump;
    EXPECT_EQ(emu::alerts().size(), 0u);
}

TEST_F(ColoringRuns, EveryFlowIsColoredAndUncoloredWithAllFlows) {
    FdkObjectId doc = docs::fromText(kTwoFlows);
    setRules(audienceRules());
    FdkObjectId side = 0;
    // Keeps the first element of a flow other than the main one that has an element tree: Notes is
    // unstructured and has none, so side ends as the Side flow's novice Para.
    for (FdkObjectId f = FdkGetId(0, doc, FDK_P_DOC_FIRST_FLOW); f; f = FdkGetId(doc, f, FDK_P_FLOW_NEXT))
        if (f != FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW) && FdkGetId(doc, f, FDK_P_HIGHEST_ELEMENT))
            side = FdkGetId(doc, FdkGetId(doc, f, FDK_P_HIGHEST_ELEMENT), FDK_P_ELEM_FIRST_CHILD);
    ASSERT_NE(side, 0u);
    EXPECT_EQ(colorOf(doc, side), "Black");
    // With all flows set, the document run reaches the Side flow as well.
    vexa_colorAllFlows = 1;
    EXPECT_EQ(vexa_ColorDocument(doc, 14, 1), 1);
    EXPECT_EQ(colorOf(doc, side), "Red");
    // Uncoloring by text properties reaches the other flows too.
    vexa_uncolorImportElemDefs = 0;
    // Colour, underline and background are cleared in every flow, including on the Emphasis inside
    // the main flow.
    vexa_UncolorDocument(doc, 1);
    EXPECT_EQ(colorOf(doc, side), "Black");
    EXPECT_EQ(propOf(doc, side, FDK_TP_UNDERLINE), 0);
    EXPECT_EQ(colorOf(doc, docs::element(doc, "Emphasis", 0)), "Black");
    EXPECT_EQ(propOf(doc, docs::element(doc, "Emphasis", 0), FDK_TP_BACKGROUND), 0);
    EXPECT_EQ(propOf(doc, docs::element(doc, "Emphasis", 0), FDK_TP_STRIKE), 1) << "strikethrough is not touched";
}

TEST_F(ColoringRuns, UncolorDocumentRestoresTheDefinitionsFormatting) {
    FdkObjectId doc = docs::fromText(kTwoFlows);
    std::string before = content(doc);
    setRules(audienceRules());
    // The colored dump must differ from the snapshot, or the equality after uncoloring would prove
    // nothing.
    ASSERT_EQ(vexa_RunColoringCommand(doc, 14, 0, 1, 1), 1);
    ASSERT_NE(content(doc), before);
    // Code 16 undoes the coloring here, and the whole dump must match the snapshot, formats and
    // all, not just the colours.
    EXPECT_EQ(vexa_RunColoringCommand(doc, 16, 0, 1, 0), 1);
    EXPECT_EQ(content(doc), before);
    EXPECT_EQ(colorOf(doc, docs::element(doc, "Para", 0)), "Black");
}

TEST_F(ColoringRuns, ColoringAgainFirstRemovesTheEarlierColoring) {
    FdkObjectId doc = docs::fromText(kTwoFlows);
    setRules(audienceRules());
    // The second run uses only the admin rule, yet Para 0 loses the novice Red and underline, so a
    // run removes what the previous one set before applying its own rules.
    ASSERT_EQ(vexa_ColorDocument(doc, 14, 0), 1);
    RuleSpec onlyAdmin = audienceRules()[1];
    setRules({onlyAdmin});
    ASSERT_EQ(vexa_ColorDocument(doc, 14, 0), 1);
    EXPECT_EQ(colorOf(doc, docs::element(doc, "Para", 0)), "Black");
    EXPECT_EQ(propOf(doc, docs::element(doc, "Para", 0), FDK_TP_UNDERLINE), 0);
}

TEST_F(ColoringRuns, OverrideColorsTheWholeContentAndNoElementInsideTakesAnotherRule) {
    FdkObjectId doc = docs::fromText(kTwoFlows);
    std::vector<RuleSpec> rules = audienceRules();
    // With override on the novice rule, Para 0's whole content, the admin Emphasis included, gets
    // Red and underline, and the Emphasis gets no strike of its own.
    rules[0].override_ = 1;
    setRules(rules);
    ASSERT_EQ(vexa_ColorDocument(doc, 14, 0), 1);
    FdkObjectId emph = docs::element(doc, "Emphasis", 0);
    EXPECT_EQ(colorOf(doc, emph), "Red");
    EXPECT_EQ(propOf(doc, emph, FDK_TP_STRIKE), 0);
    EXPECT_EQ(colorOf(doc, docs::element(doc, "Para", 1)), "Blue") << "the walk goes on after the element";
}

TEST_F(ColoringRuns, StylesAndTheDefinitionsColour) {
    // Each case pairs a style with the property it must set on the admin paragraph and the value:
    // 4 and 6 give underline 2 and 3, and 7 sets both a change bar and underline 3.
    struct Case {
        int style;
        int prop;
        int value;
    } cases[] = {{1, FDK_TP_OVERLINE, 1}, {2, FDK_TP_STRIKE, 1},     {3, FDK_TP_UNDERLINE, 1}, {4, FDK_TP_UNDERLINE, 2},
                 {6, FDK_TP_UNDERLINE, 3}, {5, FDK_TP_CHANGE_BAR, 1}, {7, FDK_TP_CHANGE_BAR, 1}, {7, FDK_TP_UNDERLINE, 3}};
    for (const Case &c : cases) {
        FdkObjectId doc = docs::fromText(kTwoFlows);
        RuleSpec r;
        // This colour name leaves the text the colour its definition gives, which for Para is
        // Black, while the style still applies.
        r.color = "<from EDD>";
        r.attrs = {{"audience", {"admin"}}};
        r.style = c.style;
        setRules({r});
        ASSERT_EQ(vexa_ColorDocument(doc, 14, 0), 1);
        FdkObjectId two = docs::element(doc, "Para", 1);
        EXPECT_EQ(propOf(doc, two, c.prop), c.value) << "style " << c.style;
        EXPECT_EQ(colorOf(doc, two), "Black") << "style " << c.style;
        // Each case loads a fresh document, so it is closed before the next one.
        FdkClose(doc, 1);
    }
}

TEST_F(ColoringRuns, ColorSelectionColorsOnlyTheSelectedSubtree) {
    FdkObjectId doc = docs::fromText(kTwoFlows);
    setRules(audienceRules());
    FdkObjectId emph = docs::element(doc, "Emphasis", 0);
    FdkTextRange r = FdkGetTextRange(doc, emph, FDK_P_ELEM_TEXT_RANGE);
    // Collapses the selection to an insertion point at the start of the Emphasis, so selection
    // mode has to find the element around it.
    r.end = r.beg;
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &r);
    // Code 10 colors the selected element's subtree; its parent and the following Para stay
    // uncolored.
    EXPECT_EQ(vexa_RunColoringCommand(doc, 10, 1, 1, 1), 1);
    EXPECT_EQ(colorOf(doc, emph), "Blue");
    EXPECT_EQ(colorOf(doc, docs::element(doc, "Para", 0)), "Black") << "not the text before it";
    EXPECT_EQ(colorOf(doc, docs::element(doc, "Para", 1)), "Black") << "nor what follows the text after it";
    // After coloring, the selection is back where it was before.
    FdkTextRange after = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
    EXPECT_EQ(after.beg.objId, r.beg.objId);
    EXPECT_EQ(after.beg.offset, r.beg.offset);
}

TEST_F(ColoringRuns, CommandResultsAndMessages) {
    FdkObjectId doc = docs::fromText(kTwoFlows);
    // No active scheme.
    EXPECT_EQ(vexa_RunColoringCommand(doc, 14, 0, 1, 1), 104);
    EXPECT_TRUE(shownContains("no active coloring scheme"));
    emu::clearAlerts();
    // The direct entry points return the same 104; ColorDocument with its last argument 1 shows
    // its own wording, while ColorElementTree with 0 shows nothing.
    EXPECT_EQ(vexa_ColorDocument(doc, 14, 1), 104);
    EXPECT_TRUE(shownContains("so nothing was colored"));
    emu::clearAlerts();
    EXPECT_EQ(vexa_ColorElementTree(doc, docs::element(doc, "Para", 0), 10, 1, 0), 104);
    EXPECT_EQ(emu::alerts().size(), 0u) << "silent without messages";
    setRules(audienceRules());
    // Nothing selected.
    FdkClearSelection(doc, 0);
    // An empty range in no object, with the document made active, is what the selection command
    // finds when it is given document id 0.
    FdkTextRange none{{0, 0}, {0, 0}};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &none);
    FdkSetId(0, 0, FDK_P_SESS_ACTIVE_DOC, doc);
    EXPECT_EQ(vexa_RunColoringCommand(0, 10, 1, 1, 1), 103);
    EXPECT_TRUE(shownContains("No element is selected"));
    emu::clearAlerts();
    // Neither a document nor a book: the message shows even without messages.
    FdkClose(doc, 1);
    // With the only document closed and id 0 there is nothing to run on, giving 102, and the
    // message is shown although the last argument is 0.
    EXPECT_EQ(vexa_RunColoringCommand(0, 14, 0, 1, 0), 102);
    EXPECT_TRUE(shownContains("no active document or book"));
}

TEST_F(ColoringRuns, ColorDocumentWhileABookIsActiveDoesNothingAndReportsNothing) {
    std::string dir = docs::tempFolder();
    for (const char *name : {"sample.book", "ch1.fm", "ch2.fm", "ch3.fm"})
        docs::writeFile(dir + "\\" + name, docs::readFile(docs::fixturePath(name)));
    // Opening the chapter brings its window forward, so the book is made active again; with the
    // book in front, codes 14 and 16 return 0, leave the chapter unchanged and show nothing.
    FdkObjectId book = docs::open(dir + "\\sample.book");
    FdkObjectId doc = docs::open(dir + "\\ch1.fm");
    ASSERT_TRUE(book && doc);
    FdkSetId(0, 0, FDK_P_SESS_ACTIVE_BOOK, book); // the book's window to the front again
    setRules(audienceRules());
    std::string before = content(doc);
    EXPECT_EQ(vexa_RunColoringCommand(0, 14, 1, 1, 1), 0);
    EXPECT_EQ(vexa_RunColoringCommand(0, 16, 0, 1, 0), 0);
    EXPECT_EQ(content(doc), before);
    EXPECT_TRUE(emu::shown().empty());
}

TEST_F(ColoringRuns, UnstructuredMainFlowGives105) {
    // The main flow is unstructured, so there is no element tree to walk.
    FdkObjectId doc = docs::fromText(std::string(kHead) +
                                     "<flow name=\"A\" main=\"1\" structured=\"0\"><paragraph><run t=\"x\"/></paragraph></flow></vexa-document>");
    setRules(audienceRules());
    EXPECT_EQ(vexa_RunColoringCommand(doc, 14, 0, 1, 1), 105);
    EXPECT_TRUE(shownContains("no structured main flow"));
    emu::clearAlerts();
    // Even with the last argument 1, code 15 returns 105 without an alert.
    EXPECT_EQ(vexa_ColorDocument(doc, 15, 1), 105);
    EXPECT_EQ(emu::alerts().size(), 0u) << "silent in a book run";
}

TEST_F(ColoringRuns, MissingColoursAreAskedAboutAndNoColorsNothing) {
    FdkObjectId doc = docs::fromText(kTwoFlows);
    std::vector<RuleSpec> rules = audienceRules();
    // Purple is not in the document's catalog; the colour question is answered No, so the run
    // stops with 108 before any change and then reports the cancel.
    rules[0].color = "Purple";
    setRules(rules);
    std::string before = content(doc);
    emu::answerAlerts({false});
    EXPECT_EQ(vexa_RunColoringCommand(doc, 14, 0, 1, 1), 108);
    EXPECT_EQ(content(doc), before);
    ASSERT_GE(emu::alerts().size(), 2u);
    EXPECT_NE(emu::alerts()[0].text.find("Purple"), std::string::npos);
    EXPECT_NE(emu::alerts()[1].text.find("cancelled"), std::string::npos);
    emu::clearAlerts();
    // Answering Yes colors with the rules whose colours exist.
    emu::answerAlerts({true});
    EXPECT_EQ(vexa_ColorDocument(doc, 14, 1), 1);
    EXPECT_EQ(colorOf(doc, docs::element(doc, "Para", 1)), "Blue") << "the other rules color";
    EXPECT_EQ(colorOf(doc, docs::element(doc, "Para", 0)), "Black") << "the rule without its colour leaves it";
}

TEST_F(ColoringRuns, TheMissingColourQuestionNamesTheFileWithinItsBuffer) {
    std::string dir = docs::tempFolder();
    // Twelve folders of 90 letters each, a to l, make a path far longer than the 1023 bytes the
    // question must fit in.
    std::string deep = dir;
    for (int i = 0; i < 12; i++)
        deep += "\\" + std::string(90, static_cast<char>('a' + i));
    // The name adds 120 z's and a two-byte UTF-8 é, so the question must name the file alone, keep
    // the colour list whole, stay valid UTF-8 and fit 1023 bytes from "The document:".
    std::string fileName = std::string(120, 'z') + "\xC3\xA9.fm";
    std::string native = deep;
    // The folders are created on disk from a copy of the path with forward slashes; save is given
    // the backslash form.
    for (char &ch : native)
        if (ch == '\\')
            ch = '/';
    std::filesystem::create_directories(native);
    FdkObjectId doc = docs::save(docs::fromText(kTwoFlows), deep + "\\" + fileName);
    ASSERT_NE(doc, 0u);
    std::vector<RuleSpec> rules = audienceRules();
    rules[0].color = "Purple";
    setRules(rules);
    emu::answerAlerts({true});
    EXPECT_EQ(vexa_ColorDocument(doc, 14, 1), 1);
    ASSERT_EQ(emu::alerts().size(), 1u);
    const std::string &q = emu::alerts()[0].text;
    EXPECT_NE(q.find("The document:\n\n" + fileName + "\n\n...does not define"), std::string::npos) << q;
    EXPECT_EQ(q.find(std::string(90, 'a')), std::string::npos) << "no folder of the path";
    EXPECT_NE(q.find("Purple"), std::string::npos) << "the colour list is kept whole";
    EXPECT_NE(q.find("anyway?"), std::string::npos);
    EXPECT_TRUE(FdkIsValidUtf8(q.c_str()));
    EXPECT_LE(q.size() - q.find("The document:"), 1023u);
}

// A document of many paragraphs, alternately novice and admin.
std::string manyParas(int n) {
    // Even indexes are novice and odd ones admin, so once colored Para i is Red for even i and
    // Blue for odd i.
    std::string body;
    for (int i = 0; i < n; i++)
        body += para(i % 2 ? "admin" : "novice", "p" + std::to_string(i));
    return document(body);
}

TEST_F(ColoringRuns, EscIsPolledOnEvery102ndStep) {
    // The walk steps onto the chapter, into each paragraph and back up to it, and back up to the
    // chapter: 2n + 2 steps.
    struct Case {
        int paras;
        uint64_t polls;
    } cases[] = {{50, 1}, {304, 5}, {305, 6}, {355, 6}};
    setRules(audienceRules());
    // Worked counts: 50 paragraphs give 102 steps, one poll; 304 give 610, five polls at 102 to
    // 510; 305 give 612, six; 355 give 712, still six since a seventh would fall at 714.
    for (const Case &c : cases) {
        FdkObjectId doc = docs::fromText(manyParas(c.paras));
        // The emulator's FdkUserCancelled count is read around the run, so only this run's polls
        // are measured.
        uint64_t before = emu::counter("FdkUserCancelled");
        FdkObjectId root = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_HIGHEST_ELEMENT);
        EXPECT_EQ(vexa_ColorElementTree(doc, root, 14, 1, 0), 1);
        EXPECT_EQ(emu::counter("FdkUserCancelled") - before, c.polls) << c.paras << " paragraphs";
        FdkClose(doc, 1);
    }
}

TEST_F(ColoringRuns, CancelPartWayLeavesEveryElementColoredOrNot) {
    // Para i is entered at step 2i + 2, so the 204th step is Para 101 and Paras 0 to 100 are
    // colored before the second poll cancels.
    FdkObjectId doc = docs::fromText(manyParas(400));
    setRules(audienceRules());
    emu::pressEscAtPoll(2); // the second poll: the 204th element
    // The cancel question is answered Yes, so the run stops and returns 108.
    emu::answerAlerts({true});
    EXPECT_EQ(vexa_RunColoringCommand(doc, 14, 0, 1, 1), 108);
    EXPECT_EQ(vexa_runCancelled, 1);
    // colored counts the unbroken stretch of colored paragraphs from the start.
    int colored = 0;
    for (int i = 0; i < 400; i++) {
        FdkObjectId p = docs::element(doc, "Para", i);
        std::string c = colorOf(doc, p);
        // A paragraph may show its rule colour only while every earlier one was colored; once a
        // Black one is met colored stops growing, so each later paragraph must be Black too.
        std::string want = i < colored || (colored == i && c != "Black") ? (i % 2 ? "Blue" : "Red") : "Black";
        if (c != "Black" && colored == i)
            colored++;
        EXPECT_EQ(c, want) << "paragraph " << i;
        // Each paragraph has its whole rule or nothing.
        EXPECT_EQ(propOf(doc, p, i % 2 ? FDK_TP_STRIKE : FDK_TP_UNDERLINE), c == "Black" ? 0 : 1) << "paragraph " << i;
    }
    EXPECT_EQ(colored, 101) << "the paragraphs before the 204th step, whose poll cancelled";
    EXPECT_TRUE(shownContains("Do you want to cancel the operation now?")) << "the question's text, not its id";
    EXPECT_TRUE(shownContains("Coloring was cancelled"));
}

// Copies the book fixture and its three chapters into a fresh temporary folder, opens them and
// installs one Red rule matching product alpha.
class ColoringBooks : public ColoringTest {
protected:
    std::string dir;
    FdkObjectId book = 0;
    // allChapters false leaves ch2.fm closed, for the tests of a book with a chapter that is not
    // open.
    void openBook(bool allChapters) {
        dir = docs::tempFolder();
        for (const char *name : {"sample.book", "ch1.fm", "ch2.fm", "ch3.fm"})
            docs::writeFile(dir + "\\" + name, docs::readFile(docs::fixturePath(name)));
        book = docs::open(dir + "\\sample.book");
        docs::open(dir + "\\ch1.fm");
        if (allChapters)
            docs::open(dir + "\\ch2.fm");
        docs::open(dir + "\\ch3.fm");
        FdkSetId(0, 0, FDK_P_SESS_ACTIVE_BOOK, book); // the book's window to the front again
        RuleSpec alpha;
        alpha.color = "Red";
        alpha.attrs = {{"product", {"alpha"}}};
        setRules({alpha});
    }
    // Looks up an open document by its path in the temporary folder; 0 when it is not open.
    FdkObjectId chapter(const char *name) { return qf_GetDocByPath((dir + "\\" + name).c_str()); }
};

TEST_F(ColoringBooks, ColorBookColorsEveryOpenDocument) {
    openBook(true);
    // Code 15 with document id 0 runs on the active book, and the book is still the active one
    // afterwards.
    EXPECT_EQ(vexa_RunColoringCommand(0, 15, 0, 1, 1), 1);
    for (const char *name : {"ch1.fm", "ch2.fm", "ch3.fm"}) {
        FdkObjectId doc = chapter(name);
        EXPECT_EQ(colorOf(doc, docs::element(doc, "Para", 0)), "Red") << name;
    }
    EXPECT_TRUE(shownContains("The book was colored"));
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_ACTIVE_BOOK), book);
}

TEST_F(ColoringBooks, ABookWithAClosedDocumentAsksFirst) {
    openBook(false);
    // Answering No to the question about the closed chapter stops the run with 108 before ch1.fm
    // is colored.
    emu::answerAlerts({false});
    EXPECT_EQ(vexa_RunColoringCommand(0, 15, 0, 1, 1), 108);
    EXPECT_EQ(colorOf(chapter("ch1.fm"), docs::element(chapter("ch1.fm"), "Para", 0)), "Black");
    emu::clearAlerts();
    emu::answerAlerts({true});
    // Answering Yes colors the open chapters and leaves ch2.fm closed.
    EXPECT_EQ(vexa_RunColoringCommand(0, 15, 0, 1, 1), 1);
    EXPECT_EQ(colorOf(chapter("ch1.fm"), docs::element(chapter("ch1.fm"), "Para", 0)), "Red");
    EXPECT_EQ(colorOf(chapter("ch3.fm"), docs::element(chapter("ch3.fm"), "Para", 0)), "Red");
    EXPECT_EQ(chapter("ch2.fm"), 0u) << "a closed document stays closed";
}

TEST_F(ColoringBooks, ACancelBetweenDocumentsIsReportedAsACancel) {
    openBook(true);
    emu::pressEscAtPoll(1); // the poll after the first document
    emu::answerAlerts({true});
    // The first chapter is colored before the poll and the second is left Black; the cancel
    // message replaces the book's success message.
    EXPECT_EQ(vexa_RunColoringCommand(0, 15, 0, 1, 1), 108);
    EXPECT_EQ(colorOf(chapter("ch1.fm"), docs::element(chapter("ch1.fm"), "Para", 0)), "Red");
    EXPECT_EQ(colorOf(chapter("ch2.fm"), docs::element(chapter("ch2.fm"), "Para", 0)), "Black");
    EXPECT_TRUE(shownContains("Coloring was cancelled"));
    EXPECT_FALSE(shownContains("The book was colored"));
}

TEST_F(ColoringBooks, UncolorBookUncolorsEveryOpenDocument) {
    openBook(true);
    // The book is colored first with messages off, then code 17 removes the coloring from every
    // chapter without any alert.
    ASSERT_EQ(vexa_RunColoringCommand(0, 15, 0, 1, 0), 1);
    EXPECT_EQ(vexa_RunColoringCommand(0, 17, 0, 1, 0), 1);
    for (const char *name : {"ch1.fm", "ch2.fm", "ch3.fm"})
        EXPECT_EQ(colorOf(chapter(name), docs::element(chapter(name), "Para", 0)), "Black") << name;
    EXPECT_TRUE(emu::alerts().empty());
}

// With Black deleted, uncoloring by text properties has no colour to restore: the result is 0 with
// a message naming Black, and coloring still works afterwards.
TEST_F(ColoringRuns, UncolorWithoutBlackShowsTheFixedTextAndColoringGoesOn) {
    std::string text = kTwoFlows;
    FdkObjectId doc = docs::fromText(text);
    setRules(audienceRules());
    vexa_uncolorImportElemDefs = 0;
    // A document whose colour catalog lacks Black cannot be opened from text here, so ask for a
    // colour name the catalog does not have by deleting Black.
    FdkObjectId black = FdkGetNamedObject(doc, FDK_KIND_COLOR, "Black");
    FdkDeleteObject(doc, black);
    if (FdkGetNamedObject(doc, FDK_KIND_COLOR, "Black"))
        GTEST_SKIP() << "the host keeps Black";
    EXPECT_EQ(vexa_UncolorDocumentText(doc, 1, 1, 1), 0);
    EXPECT_TRUE(shownContains("the color \"Black\" does not exist"));
    emu::clearAlerts();
    EXPECT_EQ(vexa_ColorDocument(doc, 14, 0), 1);
    EXPECT_EQ(colorOf(doc, docs::element(doc, "Para", 1)), "Blue");
}

TEST_F(ColoringRuns, OlderBuildsAlwaysUncolorByReimportingDefinitions) {
    FdkObjectId doc = docs::fromText(kTwoFlows);
    std::string before = content(doc);
    setRules(audienceRules());
    ASSERT_EQ(vexa_ColorDocument(doc, 14, 0), 1);
    // Once this profile is set, uncoloring restores the exact starting content even though
    // vexa_uncolorImportElemDefs is 0.
    vexa_SetProfile("FM2015");
    vexa_uncolorImportElemDefs = 0;
    vexa_UncolorDocument(doc, 1);
    EXPECT_EQ(content(doc), before);
}

} // namespace

namespace {

// The saved Para is split into runs at element edges: one with the novice formats, the Emphasis
// with both rules' formats, " after" back to the paragraph's, and three with none.
TEST_F(ColoringRuns, ASavedDocumentShowsTheColorsInRunsSplitAtTheElements) {
    std::string dir = docs::tempFolder();
    FdkObjectId doc = docs::fromText(kTwoFlows);
    setRules(audienceRules());
    ASSERT_EQ(vexa_ColorDocument(doc, 14, 0), 1);
    ASSERT_NE(docs::save(doc, dir + "\\colored.fm"), 0u);
    std::string saved = docs::readFile(dir + "\\colored.fm");
    for (const char *run : {"<run t=\"one\" underline=\"1\" color=\"Red\" />",
                            "<run t=\"inline\" underline=\"1\" strike=\"1\" color=\"Blue\" background=\"Yellow\" />",
                            "<run t=\" after\" underline=\"1\" color=\"Red\" />", "<run t=\"three\" />"})
        EXPECT_NE(saved.find(run), std::string::npos) << run << "\n" << saved;
}

// A run keeps the rule it chose for an element's attribute values for the next element with the
// same values; each element must still get the rule its own choice gives. The items repeat values
// in other orders and numbers, lack the attribute (a run that climbs reads the chapter's: a chapter
// within gives other values), have only another one (status: one of the names of the last scheme
// alone) or, in Para, have it declared without values (the chapter's values count then, in every
// run). An element without a rule shows its parent's colour.
TEST_F(ColoringRuns, EveryElementOfARunTakesTheRuleItsOwnChoiceGives) {
    // Builds one element of the given tag; with no values the attribute is left out entirely.
    auto item = [](const std::string &tag, const std::vector<std::string> &values,
                   const std::string &name = "audience") {
        std::string attr;
        for (const std::string &v : values)
            attr += "<value v=\"" + v + "\"/>";
        if (!attr.empty())
            attr = "<attr name=\"" + name + "\">" + attr + "</attr>";
        return "<element tag=\"" + tag + "\">" + attr + "<text><run t=\"x\"/></text></element>\n";
    };
    // Values repeat in other orders and counts, differ only by case (Novice, ADMIN) or by missing
    // or extra letters (nov, adm, novicea, novica), use status instead, and a nested Chapter with
    // novice wraps three Items.
    std::string body = item("Item", {"novice"}) + item("Item", {"novice", "admin"}) + item("Item", {}) +
                       item("Para", {}) + item("Item", {"novice"}) + item("Item", {"admin", "novice"}) +
                       item("Item", {}) + item("Para", {"admin"}) + item("Item", {"novice", "admin"}) +
                       item("Para", {}) + item("Item", {"admin"}) + item("Item", {"novice", "novice"}) +
                       item("Item", {"Novice"}) + item("Item", {"nov"}) + item("Item", {"novice", "adm"}) +
                       item("Item", {"novicea"}) + item("Item", {"novica"}) + item("Item", {"ADMIN", "novice"}) +
                       item("Item", {"final"}, "status") + item("Item", {}) + item("Item", {"draft"}, "status") +
                       item("Item", {"novice"}) + "<element tag=\"Chapter\">" + "<attr name=\"audience\">" +
                       "<value v=\"novice\"/></attr>" + item("Item", {}) + item("Item", {"admin"}) + item("Item", {}) +
                       "</element>\n" + item("Item", {});
    // The outer Chapter carries audience admin and status final; Item declares no attributes and
    // Para declares audience.
    const std::string text = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100000">
  <element-definitions>
    <definition tag="Chapter" type="1"><attribute name="audience" type="0"/><attribute name="status" type="0"/></definition>
    <definition tag="Item" type="1" paragraph-format="Body"/>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="audience" type="0"/></definition>
  </element-definitions>
<flow name="A" main="1" structured="1"><element tag="Chapter"><attr name="audience"><value v="admin"/></attr><attr name="status"><value v="final"/></attr>)" +
                             body + "</element></flow>\n</vexa-document>\n";
    // Builds a rule on a single attribute; matchAll is set only where a scheme asks for it.
    auto colored = [](const char *color, const std::vector<std::string> &values, int matchAll = 0,
                      const char *name = "audience") {
        RuleSpec r;
        r.color = color;
        r.attrs = {{name, values}};
        r.matchAll = matchAll;
        return r;
    };
    // Four schemes: plain value rules, one mixing matchAll with the <no value> and <any value>
    // names, one led by <no value>, and one whose first rule reads status.
    const std::vector<std::vector<RuleSpec>> schemes = {
        {colored("Red", {"novice"}), colored("Blue", {"admin"})},
        {colored("Green", {"novice", "admin"}, 1), colored("Blue", {"<no value>"}), colored("Red", {"<any value>"})},
        {colored("Red", {"<no value>"}), colored("Green", {"admin"})},
        {colored("Green", {"final"}, 0, "status"), colored("Red", {"novice"}), colored("Blue", {"admin"})},
    };
    // Each scheme runs in document and selection mode, with case ignored and not, each time on a
    // freshly loaded document.
    for (size_t s = 0; s < schemes.size(); s++)
        for (int code : {VEXA_RUN_DOCUMENT, VEXA_RUN_SELECTION})
            for (int ignoreCase : {0, 1}) {
                SCOPED_TRACE("scheme " + std::to_string(s) + ", run code " + std::to_string(code) + ", ignoring case " +
                             std::to_string(ignoreCase));
                vexa_colorIgnoreCase = ignoreCase;
                FdkObjectId doc = docs::fromText(text);
                setRules(schemes[s]);
                char *missing = nullptr;
                // The rules' colours are resolved for this document before FindMatchingRule is
                // used, and the string handed back through missing is freed with qf_StrFree.
                ASSERT_EQ(vexa_ResolveRuleColors(doc, &missing), 1);
                qf_StrFree(&missing);
                FdkObjectId chapter = docs::element(doc, "Chapter", 0);
                std::vector<std::pair<FdkObjectId, std::string>> expected;
                // The expected colour is the one FindMatchingRule picks for the element on its
                // own, else the colour its parent shows; ColorElementTree must agree with these
                // one-at-a-time choices.
                auto colorFor = [&](FdkObjectId e, const std::string &parentColor) {
                    int rule = vexa_FindMatchingRule(doc, e, code);
                    return rule >= 0 ? std::string(schemes[s][static_cast<size_t>(rule)].color) : parentColor;
                };
                std::string chapterColor = colorFor(chapter, "Black");
                for (FdkObjectId e = FdkGetId(doc, chapter, FDK_P_ELEM_FIRST_CHILD); e;
                     e = FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING)) {
                    std::string color = colorFor(e, chapterColor);
                    expected.emplace_back(e, color);
                    // A child with the Chapter's definition is the nested chapter; its items fall
                    // back to the nested chapter's colour, not the outer one's.
                    if (FdkGetId(doc, e, FDK_P_ELEM_DEF) == FdkGetId(doc, chapter, FDK_P_ELEM_DEF))
                        for (FdkObjectId c = FdkGetId(doc, e, FDK_P_ELEM_FIRST_CHILD); c;
                             c = FdkGetId(doc, c, FDK_P_ELEM_NEXT_SIBLING))
                            expected.emplace_back(c, colorFor(c, color));
                }
                ASSERT_EQ(vexa_ColorElementTree(doc, chapter, code, 1, 0), 1);
                for (size_t i = 0; i < expected.size(); i++)
                    EXPECT_EQ(colorOf(doc, expected[i].first), expected[i].second) << "element " << i;
                FdkClose(doc, 1);
            }
}

TEST_F(ColoringRuns, TableCellsAndTitlesTakeTheRuleTheirAncestorsValuesGive) {
    // A document run climbs for cells and table titles only (their element types): the rule
    // needs the chapter's audience and the table's status together.
    const std::string text = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100000">
  <element-definitions>
    <definition tag="Chapter" type="1"><attribute name="audience" type="0"/><attribute name="status" type="0"/></definition>
    <definition tag="Para" type="1" paragraph-format="Body"/>
    <definition tag="Table" type="8"><attribute name="status" type="0"/></definition>
    <definition tag="TableTitle" type="9"/>
    <definition tag="TableBody" type="11"/>
    <definition tag="Row" type="13"/>
    <definition tag="Cell" type="14" paragraph-format="Body"/>
  </element-definitions>
<flow name="A" main="1" structured="1"><element tag="Chapter"><attr name="audience"><value v="admin"/></attr><attr name="status"><value v="review"/></attr>
<element tag="Para"><text><run t="before"/></text></element>
<element tag="Table"><attr name="status"><value v="final"/></attr>
<element tag="TableTitle"><text><run t="title"/></text></element>
<element tag="TableBody"><element tag="Row"><element tag="Cell"><text><run t="one"/></text></element><element tag="Cell"><text><run t="two"/></text></element></element></element>
</element>
<element tag="Para"><text><run t="after"/></text></element>
</element></flow>
</vexa-document>
)";
    // Green needs both values at once: audience admin comes from the Chapter and status final from
    // the Table, so only an element whose run climbs through both gets it.
    RuleSpec both;
    both.color = "Green";
    both.attrs = {{"audience", {"admin"}}, {"status", {"final"}}};
    both.matchAll = 1;
    FdkObjectId doc = docs::fromText(text);
    setRules({both});
    ASSERT_EQ(vexa_ColorDocument(doc, VEXA_RUN_DOCUMENT, 0), 1);
    const std::pair<const char *, int> green[] = {{"TableTitle", 0}, {"Cell", 0}, {"Cell", 1}};
    for (const auto &g : green)
        EXPECT_EQ(colorOf(doc, docs::element(doc, g.first, g.second)), "Green") << g.first << " " << g.second;
    // The Paras do not climb in a document run, and the Chapter itself has status review, so they
    // stay Black.
    EXPECT_EQ(colorOf(doc, docs::element(doc, "Para", 0)), "Black");
    EXPECT_EQ(colorOf(doc, docs::element(doc, "Para", 1)), "Black");
}

TEST_F(ColoringRuns, ShownElementBoundariesLeaveEachElementsFirstCharacter) {
    struct Case {
        int boundaries;
        std::vector<std::string> runs;
    } cases[] = {
        {0, {"<run t=\"one\" underline=\"1\" color=\"Red\" />", "<run t=\"two\" strike=\"1\" color=\"Blue\" background=\"Yellow\" />"}},
        {2, {"<run t=\"one\" underline=\"1\" color=\"Red\" />", "<run t=\"two\" strike=\"1\" color=\"Blue\" background=\"Yellow\" />"}},
        // Shown as marks: every element's range begins one character later, the inline one's too.
        {1,
         {"<run t=\"o\" />", "<run t=\"ne\" underline=\"1\" color=\"Red\" />", "<run t=\"i\" underline=\"1\" color=\"Red\" />",
          "<run t=\"nline\" underline=\"1\" strike=\"1\" color=\"Blue\" background=\"Yellow\" />", "<run t=\"t\" />",
          "<run t=\"wo\" strike=\"1\" color=\"Blue\" background=\"Yellow\" />"}},
    };
    std::string dir = docs::tempFolder();
    for (const Case &c : cases) {
        FdkObjectId doc = docs::fromText(kTwoFlows);
        // 0 and 2 leave every run whole; 1 shifts each element's range by one character.
        FdkSetInt(0, doc, FDK_P_ELEMENT_BOUNDARIES, c.boundaries);
        setRules(audienceRules());
        ASSERT_EQ(vexa_ColorDocument(doc, 14, 0), 1);
        std::string path = dir + "\\boundaries" + std::to_string(c.boundaries) + ".fm";
        ASSERT_NE(docs::save(doc, path), 0u);
        std::string saved = docs::readFile(path);
        for (const std::string &run : c.runs)
            EXPECT_NE(saved.find(run), std::string::npos) << c.boundaries << ": " << run << "\n" << saved;
        FdkClose(doc, 1);
    }
}

TEST_F(ColoringRuns, ARuleWhoseColourTheHostRefusesStillSetsItsOtherFormats) {
    FdkObjectId doc = docs::fromText(kTwoFlows);
    FdkObjectId other = docs::fromText(kTwoFlows);
    setRules({audienceRules()[1]});
    char *missing = nullptr;
    ASSERT_EQ(vexa_ResolveRuleColors(doc, &missing), 1);
    qf_StrFree(&missing);
    // A colour of another document: the host refuses it over this document's text.
    vexa_colorRules[0].colorId = FdkGetNamedObject(other, FDK_KIND_COLOR, "Blue");
    FdkObjectId two = docs::element(doc, "Para", 1);
    // Applies rule 0 over Para 1's content range: the colour is refused, so the text stays Black
    // while strike and the Yellow background still land.
    vexa_ApplyRuleFormat(doc, two, 0, VEXA_RANGE_CONTENT);
    EXPECT_EQ(colorOf(doc, two), "Black");
    EXPECT_EQ(propOf(doc, two, FDK_TP_STRIKE), 1);
    EXPECT_EQ(propOf(doc, two, FDK_TP_BACKGROUND), static_cast<int>(FdkGetNamedObject(doc, FDK_KIND_COLOR, "Yellow")));
}

TEST_F(ColoringRuns, TheClientCallsEntryPoints) {
    // ColorElement: one element tree in selection mode, with the ancestors' values.
    FdkObjectId doc = docs::fromText(kTwoFlows);
    setRules(audienceRules());
    EXPECT_EQ(vexa_ColorElementTree(doc, docs::element(doc, "Emphasis", 0), 10, 1, 0), 1);
    EXPECT_EQ(colorOf(doc, docs::element(doc, "Emphasis", 0)), "Blue");
    EXPECT_EQ(colorOf(doc, docs::element(doc, "Para", 0)), "Black");
    // ColorFile on a document: no status window question, no messages.
    EXPECT_EQ(vexa_RunColoringCommand(doc, 14, 0, 1, 0), 1);
    // Para 0 was left Black by the selection run and is now Red from the document run.
    EXPECT_EQ(colorOf(doc, docs::element(doc, "Para", 0)), "Red");
    EXPECT_TRUE(emu::alerts().empty());
}

TEST_F(ColoringRuns, AnXPathSchemeBuildsAndFreesItsRuleMatchCache) {
    FdkObjectId doc = docs::fromText(kTwoFlows);
    RuleSpec r;
    r.color = "Red";
    r.attrs = {{"XPathExpressions", {"//Para"}}};
    setRules({r});
    // vexa_colorIsXPath makes the rule's XPathExpressions value the match; the XPath engine is
    // started before the run and shut down after it.
    vexa_colorIsXPath = 1;
    xpath_Init(0, 1000, 0);
    EXPECT_EQ(vexa_ColorDocument(doc, 14, 0), 1);
    // After the run the match cache is marked unbuilt and its pointer is null, so it is freed when
    // the run ends.
    EXPECT_EQ(vexa_ruleMatchesBuilt, 0);
    EXPECT_EQ(vexa_ruleMatches, nullptr);
    EXPECT_EQ(colorOf(doc, docs::element(doc, "Para", 2)), "Red") << "the rule selects every paragraph";
    xpath_Shutdown();
}

TEST_F(ColoringRuns, DebugModeAsksAboutEachRuleUntilNo) {
    FdkObjectId doc = docs::fromText(kTwoFlows);
    setRules(audienceRules());
    // Debug mode asks about each rule as it is applied; the first question is answered Yes and the
    // second No.
    qf_debugMode = 1;
    emu::answerAlerts({true, false});
    EXPECT_EQ(vexa_ColorDocument(doc, 14, 0), 1);
    ASSERT_EQ(emu::alerts().size(), 2u) << "one question for each rule applied until the first No";
    EXPECT_NE(emu::alerts()[0].text.find("Applying rule to element: Para.\n\nRule index: 0\nColor: Red\nStyle: Underline"),
              std::string::npos)
        << emu::alerts()[0].text;
    EXPECT_NE(emu::alerts()[1].text.find("Rule index: 1"), std::string::npos);
    EXPECT_EQ(colorOf(doc, docs::element(doc, "Para", 1)), "Blue") << "coloring goes on";
}

TEST_F(ColoringRuns, TheStatusWindowShowsTheRunAndTheDocument) {
    FdkObjectId doc = docs::fromText(kTwoFlows);
    // A 68-byte title: 60 x's, a two-byte é and end.fm.
    std::string longTitle = std::string(60, 'x') + "\xC3\xA9" + "end.fm";
    FdkSetString(0, doc, FDK_P_DOC_TITLE, longTitle.c_str());
    setRules(audienceRules());
    ASSERT_EQ(vexa_RunColoringCommand(doc, 14, 0, 1, 0), 1);
    ASSERT_FALSE(emu::shown().empty());
    EXPECT_EQ(emu::shown()[0].text, "Coloring Document...");
    // The second status line holds the title shortened from the front: it starts with "...", keeps
    // "end.fm", fits 53 bytes and does not cut the é in half.
    std::string line2 = qf_statusLines[1] ? qf_statusLines[1] : "";
    EXPECT_EQ(std::string(qf_statusLines[0]), "Please wait. Currently processing:");
    EXPECT_EQ(line2.substr(0, 3), "...");
    EXPECT_LE(line2.size(), 53u);
    EXPECT_EQ(line2.substr(line2.size() - 6), "end.fm");
    EXPECT_TRUE(FdkIsValidUtf8(line2.c_str()));
    EXPECT_EQ(std::string(qf_statusLines[3]), "Press Esc to cancel");
}

} // namespace
