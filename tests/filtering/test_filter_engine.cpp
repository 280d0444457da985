// The filter engine: the classic row test, XPath verdicts with and without negative logic, the
// duplicate walk (text nodes, tables taken with their last body row), source filtering with the
// author's conditions kept, refused table titles over two flows, and a cancel part-way.
#include "filter_fixture.h"

#include "doclib/qf_walk.h"
#include "host/emu/emu_control.h"

namespace {

// Every test document begins with this head. Chapter and Note define no attributes, so the classic
// rows never filter a Note out (see "four" in the printed text below). Para, Emph, TableTitle and
// Row each carry the audience attribute. The author's own condition Internal starts shown.
const char *kHead = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100000">
  <condition-formats><condition name="Internal" shown="1"/></condition-formats>
  <element-definitions>
    <definition tag="Chapter" type="1"/>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="audience" type="0"/></definition>
    <definition tag="Note" type="1" paragraph-format="Body"/>
    <definition tag="Emph" type="1"><attribute name="audience" type="0"/></definition>
    <definition tag="Table" type="8"/>
    <definition tag="TableTitle" type="9"><attribute name="audience" type="0"/></definition>
    <definition tag="TableBody" type="11"/>
    <definition tag="Row" type="13"><attribute name="audience" type="0"/></definition>
    <definition tag="Cell" type="14" paragraph-format="Body"/>
  </element-definitions>
)";

// An empty audience writes no attr element, so the element has no audience value. Under the rows
// {"novice"} such a paragraph is hidden, which is why "three" is missing from the printed text.
std::string attr(const std::string &audience) {
    return audience.empty() ? "" : "<attr name=\"audience\"><value v=\"" + audience + "\"/></attr>";
}

// The inner markup is placed after the paragraph's text and inside the Para, so an inline child
// follows the run.
std::string para(const std::string &audience, const std::string &text, const std::string &inner = "") {
    return "<element tag=\"Para\">" + attr(audience) + "<text><run t=\"" + text + "\"/></text>" + inner + "</element>\n";
}

// The optional conditions go on the Row itself, not on its single Cell, so a test can give a row
// conditions that are already applied.
std::string row(const std::string &audience, const std::string &text, const std::string &rowConditions = "") {
    std::string conds = rowConditions.empty() ? "" : " conditions=\"" + rowConditions + "\"";
    return "<element tag=\"Row\"" + conds + ">" + attr(audience) + "<element tag=\"Cell\"><text><run t=\"" + text +
           "\"/></text></element></element>";
}

// Every title reads "Ports". It alone takes titleAudience, and the rows go into the TableBody.
std::string table(const std::string &titleAudience, const std::string &rows) {
    return "<element tag=\"Table\"><element tag=\"TableTitle\">" + attr(titleAudience) +
           "<text><run t=\"Ports\"/></text></element><element tag=\"TableBody\">" + rows + "</element></element>\n";
}

// The body is wrapped in one Chapter in the main flow A. Extra flows come after it, so the main
// flow is always the first flow walked.
std::string document(const std::string &body, const std::string &otherFlows = "") {
    return std::string(kHead) + "<flow name=\"A\" main=\"1\" structured=\"1\"><element tag=\"Chapter\">" + body +
           "</element></flow>\n" + otherFlows + "</vexa-document>\n";
}

// One paragraph with an inline element, the author's own condition on part of its text and a
// struck-through run: source filtering must leave all of that as it was.
const std::string kMixedPara =
    "<element tag=\"Para\">" + attr("admin") +
    "<text><run t=\"plain \"/><run t=\"secret\" conditions=\"Internal\"/><run t=\" struck\" strike=\"1\"/></text>"
    "<element tag=\"Emph\">" + attr("admin") + "<text><run t=\"inline\"/></text></element></element>\n";

// In document order: novice "one", the admin mixed paragraph, "three" with no audience, the Note
// "four", a table with an admin title and an admin row a1 over a novice row n1, then novice
// "five". Under {"novice"} what stays shown is one, four, Ports, n1 and five.
const std::string kDoc = document(para("novice", "one") + kMixedPara + para("", "three") +
                                  "<element tag=\"Note\"><text><run t=\"four\"/></text></element>\n" +
                                  table("admin", row("admin", "a1") + row("novice", "n1")) + para("novice", "five"));

// The fixture adds nothing; setClassicRows, setExpressions and the tree helpers all come from
// FilterTest.
class FilterEngine : public FilterTest {};

// ---------------------------------------------------------------- the classic row test

struct RowCase {
    // Each case names one run of vexa_FilterCheckAttributeRow. rowValues are the scheme row's
    // values for audience, and expected 1 means filtered out.
    const char *name;
    std::vector<std::string> rowValues;
    // When this is false the element's one attribute is named product, so the audience row finds
    // nothing to test.
    bool attrPresent;
    std::vector<std::string> elemValues;
    int ignoreCase;
    int expected;
};

// The cases cover the two special tokens, matched in any letter case, as well as absent
// attributes, several values and case sensitivity.
TEST_F(FilterEngine, ClassicRowCases) {
    const RowCase cases[] = {
        {"no values filters out a set value", {}, true, {"x"}, 0, 1},
        {"no values filters out an empty value", {}, true, {}, 0, 1},
        {"<no value> keeps an empty value", {"<no value>"}, true, {}, 0, 0},
        {"<no value> filters out a set value", {"<no value>"}, true, {"x"}, 0, 1},
        {"<ANY VALUE> in capitals keeps a set value with case on", {"<ANY VALUE>"}, true, {"x"}, 0, 0},
        {"<any value> filters out an empty value", {"<any value>"}, true, {}, 0, 1},
        {"an attribute the element lacks keeps it", {"admin"}, false, {}, 0, 0},
        {"a listed value keeps", {"a", "b"}, true, {"c", "b"}, 0, 0},
        {"an unlisted value filters out", {"a", "b"}, true, {"c"}, 0, 1},
        {"case on: Admin is not admin", {"Admin"}, true, {"admin"}, 0, 1},
        {"case off: Admin is admin", {"Admin"}, true, {"admin"}, 1, 0},
    };
    // Each case replaces the active rows and builds a fresh one-attribute list, which is freed
    // before the next case, so nothing carries over between cases.
    for (const RowCase &c : cases) {
        setClassicRows({{"audience", c.rowValues}});
        vexa_filterIgnoreCase = c.ignoreCase;
        FdkAttributes attrs{0, nullptr};
        qf_AttrListAdd(&attrs);
        // This gives case 7: the element lacks audience, so the row cannot judge it and it is kept
        // (0).
        attrs.val[0].name = qf_StrCopy(c.attrPresent ? "audience" : "product");
        for (const std::string &v : c.elemValues)
            qf_StrListAppend(&attrs.val[0].values, v.c_str());
        EXPECT_EQ(vexa_FilterCheckAttributeRow(0, &attrs), c.expected) << c.name;
        FdkFreeAttributes(&attrs);
    }
    // The attribute's name follows the case setting too.
    setClassicRows({{"Audience", {}}});
    // The row's name is Audience and it has no values. With case on, the element's "audience" is a
    // different attribute, so the element is kept (0). With case off the names match, and a row
    // without values filters out even an empty value (1).
    FdkAttributes attrs{0, nullptr};
    qf_AttrListAdd(&attrs);
    attrs.val[0].name = qf_StrCopy("audience");
    vexa_filterIgnoreCase = 0;
    EXPECT_EQ(vexa_FilterCheckAttributeRow(0, &attrs), 0);
    vexa_filterIgnoreCase = 1;
    EXPECT_EQ(vexa_FilterCheckAttributeRow(0, &attrs), 1);
    FdkFreeAttributes(&attrs);
}

TEST_F(FilterEngine, AnElementIsFilteredOutByTheFirstRowThatSaysSoAndKeptWithoutAttributes) {
    // A fresh document is built from kDoc for this test.
    FdkObjectId doc = docs::fromText(kDoc);
    setClassicRows({{"audience", {"novice"}}});
    // Para 0 is novice and is kept (0). Para 1 is the admin mixed paragraph and is filtered out
    // (1).
    EXPECT_EQ(vexa_FilterCheckElement(doc, docs::element(doc, "Para", 0)), 0);
    EXPECT_EQ(vexa_FilterCheckElement(doc, docs::element(doc, "Para", 1)), 1);
    EXPECT_EQ(vexa_FilterCheckElement(doc, docs::element(doc, "Note", 0)), 0) << "no attributes: kept";
    // A missing element or a missing document gives 0, the keep verdict.
    EXPECT_EQ(vexa_FilterCheckElement(doc, 0), 0);
    EXPECT_EQ(vexa_FilterCheckElement(0, docs::element(doc, "Para", 1)), 0);
}

// ---------------------------------------------------------------- duplicate filtering

struct XPathCase {
    const char *name;
    std::vector<std::string> expressions;
    int negative;
    int rootFilteredOut;
    std::vector<std::string> remaining;
};

TEST_F(FilterEngine, XPathSchemesSelectWhatIsKeptUnlessTheyUseNegativeLogic) {
    const XPathCase cases[] = {
        {"negative logic removes what the expression selects", {"//*[@audience='admin']"}, 1, 0,
         {"Chapter", "Para", "Para", "Note", "Table", "TableBody", "Row", "Cell", "Para"}},
        {"without negative logic the selection is kept",
         {"//*[not(self::*[@audience='admin'])]"}, 0, 0,
         {"Chapter", "Para", "Para", "Note", "Table", "TableBody", "Row", "Cell", "Para"}},
        {"every expression must select what is kept", {"//*", "//*[not(self::Para)]"}, 0, 0,
         {"Chapter", "Note", "Table", "TableTitle", "TableBody", "Row", "Cell", "Row", "Cell"}},
        {"a scheme that does not select the root filters it out", {"//Para"}, 0, 1, {}},
    };
    // A new document is built for each case because the duplicate walk deletes elements.
    for (const XPathCase &c : cases) {
        FdkObjectId doc = docs::fromText(kDoc);
        setExpressions(c.expressions, c.negative);
        // A duplicate run deletes what is filtered out instead of conditioning it.
        vexa_filterOptions.filterType = VEXA_FILTER_DUPLICATE;
        EXPECT_EQ(vexa_FilterCheckDocumentRoot(doc), c.rootFilteredOut) << c.name;
        // When the root itself is filtered out, no walk is run and the document is only closed.
        if (c.rootFilteredOut) {
            FdkClose(doc, 1);
            continue;
        }
        EXPECT_EQ(vexa_FilterDocument(doc, VEXA_FILTER_FILE_DOC, 1), 1) << c.name;
        EXPECT_EQ(vexa_runCancelled, 0) << c.name;
        EXPECT_EQ(tagsInOrder(doc), c.remaining) << c.name << "\n" << tree(doc);
        // The walk releases its match cache before it returns, on success as well.
        EXPECT_EQ(vexa_ruleMatchesBuilt, 0) << "the cache lives for one walk";
        FdkClose(doc, 1);
    }
}

// The only body row is admin, so removing it takes the whole table with its novice title. The walk
// then goes on: "after" is removed and "end" is kept, which leaves Chapter, Para(one) and
// Para(end).
TEST_F(FilterEngine, TheLastBodyRowTakesTheTableAndTheWalkGoesOnAfterIt) {
    FdkObjectId doc = docs::fromText(
        document(para("novice", "one") + table("novice", row("admin", "a1")) + para("admin", "after") + para("novice", "end")));
    setClassicRows({{"audience", {"novice"}}});
    vexa_filterOptions.filterType = VEXA_FILTER_DUPLICATE;
    EXPECT_EQ(vexa_FilterDocument(doc, VEXA_FILTER_FILE_DOC, 1), 1);
    EXPECT_EQ(tagsInOrder(doc), (std::vector<std::string>{"Chapter", "Para", "Para"})) << tree(doc);
    EXPECT_EQ(docs::textOf(doc, docs::element(doc, "Para", 1)), "end") << "the paragraph after the table was judged";
}

TEST_F(FilterEngine, WithTextNodesAFirstChildIsRemovedAndItsParentWalkedAgain) {
    FdkObjectId doc = docs::fromText(document(
        "<element tag=\"Para\"><text><run t=\"lead \"/></text><element tag=\"Emph\"><text><run t=\"kept\"/></text></element>"
        "<text><run t=\" tail\"/></text></element>\n" + para("", "plain")));
    setExpressions({"//*"}); // selects every element, no text node
    vexa_filterOptions.filterType = VEXA_FILTER_DUPLICATE;
    vexa_filterOptions.considerTextNodes = 1;
    EXPECT_EQ(vexa_FilterDocument(doc, VEXA_FILTER_FILE_DOC, 1), 1);
    FdkObjectId first = docs::element(doc, "Para", 0);
    EXPECT_EQ(docs::tagOf(doc, FdkGetId(doc, first, FDK_P_ELEM_FIRST_CHILD)), "Emph") << tree(doc);
    EXPECT_EQ(FdkGetId(doc, docs::element(doc, "Emph", 0), FDK_P_ELEM_FIRST_CHILD), 0u) << "its text is gone too";
    EXPECT_EQ(docs::textOf(doc, docs::element(doc, "Para", 1)), "") << tree(doc);
    // Both Paras and the Emph stay because the expression selects them, though all of their text
    // is gone.
    EXPECT_EQ(tagsInOrder(doc), (std::vector<std::string>{"Chapter", "Para", "Emph", "Para"}));
}

// The expression leaves out only Cell. The walk tries to delete the table's single cell, that
// delete fails, and the run ends with 0, a cancel and the message below.
TEST_F(FilterEngine, AnElementThatCannotBeDeletedStopsTheWalk) {
    FdkObjectId doc = docs::fromText(document(table("", row("", "a1")) + para("admin", "after")));
    setExpressions({"//*[not(self::Cell)]"});
    vexa_filterOptions.filterType = VEXA_FILTER_DUPLICATE;
    EXPECT_EQ(vexa_FilterDocument(doc, VEXA_FILTER_FILE_DOC, 1), 0);
    EXPECT_EQ(vexa_runCancelled, 1);
    EXPECT_TRUE(shownContains("An element could not be removed"));
    // The cache is released on this early exit as well.
    EXPECT_EQ(vexa_ruleMatchesBuilt, 0);
}

// ---------------------------------------------------------------- source filtering

TEST_F(FilterEngine, SourceFilteringAddsOnlyTheFilterConditionAndHidesIt) {
    FdkObjectId doc = docs::fromText(kDoc);
    std::string before = tree(doc);
    setClassicRows({{"audience", {"novice"}}});
    // The admin title cannot take the filter condition, so the run asks whether to leave the title
    // shown.
    emu::answerAlerts({true}); // leave the table title shown? Yes
    EXPECT_EQ(vexa_FilterDocument(doc, VEXA_FILTER_FILE_DOC, 1), 1);
    EXPECT_EQ(vexa_runCancelled, 0);
    // The filter's own condition is named Hidden. It is created on demand and left not shown, with
    // show-all turned off.
    FdkObjectId hidden = FdkGetNamedObject(doc, FDK_KIND_COND_FORMAT, "Hidden");
    ASSERT_NE(hidden, 0u);
    EXPECT_EQ(FdkGetInt(doc, hidden, FDK_P_COND_SHOWN), 0);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_SHOW_ALL_CONDITIONS), 0);
    std::string after = tree(doc);
    // The admin paragraph: each run keeps its own properties and gains the filter condition.
    EXPECT_NE(after.find("\"plain \"{cond=Hidden} \"secret\"{cond=Internal,cond=Hidden} \" struck\"{strike,cond=Hidden}"),
              std::string::npos)
        << after;
    EXPECT_EQ(conditionsOf(doc, docs::element(doc, "Para", 0)), std::vector<std::string>{}) << "novice is kept";
    // The admin row a1 is conditioned as a whole, while the novice row n1 is left as it was.
    EXPECT_NE(after.find("Row type=13 @audience=[admin] cond=Hidden"), std::string::npos) << "the admin row carries the condition\n" << after;
    // The printed text leaves out what is hidden.
    std::string printed = textExport(doc);
    EXPECT_EQ(printed.find("secret"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("a1"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("three"), std::string::npos) << "an empty audience is filtered out\n" << printed;
    // The order is one, four, the title Ports, n1, five, with CRLF line ends in the text export.
    EXPECT_NE(printed.find("one\r\nfour\r\nPorts\r\nn1\r\nfive\r\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Ports"), std::string::npos) << "a table title takes no condition\n" << printed;

    // Restore gives back the document as it was, the author's condition included.
    EXPECT_EQ(vexa_RestoreDocument(doc, 0, 0), 1);
    EXPECT_EQ(tree(doc), before);
    // Show-all comes back on, while the Hidden format itself stays in the document.
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_SHOW_ALL_CONDITIONS), 1);
    EXPECT_NE(FdkGetNamedObject(doc, FDK_KIND_COND_FORMAT, "Hidden"), 0u) << "the condition format stays";
}

TEST_F(FilterEngine, ARefusedTableTitleInTheFirstFlowIsStillReportedAfterTheSecond) {
    std::string side = "<flow name=\"Side\" structured=\"1\"><element tag=\"Chapter\">" + para("admin", "side") +
                       "</element></flow>\n";
    // The main flow holds a table whose admin title would have to be hidden. The side flow holds
    // one admin paragraph.
    FdkObjectId doc = docs::fromText(document(para("novice", "one") + table("admin", row("novice", "n1")), side));
    setClassicRows({{"audience", {"novice"}}});
    vexa_filterAllFlows = 1;
    // Answering No refuses to leave the title shown, so the run reports the refused table.
    emu::answerAlerts({false}); // leave the title shown? No
    EXPECT_EQ(vexa_FilterDocument(doc, VEXA_FILTER_FILE_DOC, 1), 1);
    // After a refused title, vexa_runCancelled holds the table's id rather than 1, and the result
    // is still 1.
    EXPECT_EQ(static_cast<FdkObjectId>(vexa_runCancelled), docs::element(doc, "Table", 0));
    EXPECT_TRUE(shownContains("A table title would have to be hidden"));
    // The second flow was filtered all the same.
    FdkObjectId sideFlow = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_FLOW_NEXT);
    FdkObjectId sidePara = FdkGetId(doc, FdkGetId(doc, sideFlow, FDK_P_HIGHEST_ELEMENT), FDK_P_ELEM_FIRST_CHILD);
    EXPECT_EQ(conditionsOf(doc, sidePara), std::vector<std::string>{"Hidden"});
}

TEST_F(FilterEngine, ACancelLeavesTheInsetsLockedAndTheScreenUpdatesOn) {
    // The first Para lies in inset i1, and 150 admin paragraphs follow it so that the walk reaches
    // its Esc poll.
    std::string body = "<element tag=\"Para\" inset=\"i1\">" + attr("admin") + "<text><run t=\"inset text\"/></text></element>\n";
    for (int i = 0; i < 150; i++)
        body += para("admin", "p" + std::to_string(i));
    std::string text = document(body);
    // The inset list goes in before the element definitions, and the inset starts locked.
    text.replace(text.find("<element-definitions>"), 0, "<text-insets><inset name=\"i1\" locked=\"1\"/></text-insets>\n");
    FdkObjectId doc = docs::fromText(text);
    setClassicRows({{"audience", {"novice"}}});
    vexa_filterOptions.disableScreenUpdates = 1;
    // The first poll sees Esc, and the alert that follows is answered Yes, so the run is
    // cancelled.
    emu::pressEscAtPoll(1);
    emu::answerAlerts({true}); // cancel filtering now? Yes
    EXPECT_EQ(vexa_FilterDocument(doc, VEXA_FILTER_FILE_DOC, 1), 0);
    EXPECT_EQ(vexa_runCancelled, 1);
    EXPECT_EQ(vexa_bfCancelled, 1);
    // A cancel sets the cancel error as well as both cancel flags.
    EXPECT_EQ(qf_lastError, QF_ERR_CANCELLED);
    ASSERT_FALSE(emu::alerts().empty());
    EXPECT_NE(emu::alerts()[0].text.find("Do you want to cancel filtering now?"), std::string::npos) << emu::alerts()[0].text;
    // Screen updates were turned off for the run and are on again after the cancel.
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_DISPLAYING), 1);
    FdkObjectId inset = FdkGetId(0, doc, FDK_P_DOC_FIRST_TEXT_INSET);
    // The inset was unlocked for the walk and is locked again even though the run was cancelled.
    EXPECT_EQ(FdkGetInt(doc, inset, FDK_P_INSET_LOCKED), 1);
    EXPECT_EQ(conditionsOf(doc, docs::element(doc, "Para", 0)), std::vector<std::string>{"Hidden"})
        << "the inset's text was filtered while it was unlocked";
    // Esc is looked at on the 102nd element (the chapter, the inset's paragraph, then p0 to p99):
    // the 101 before it were filtered.
    EXPECT_EQ(conditionsOf(doc, docs::element(doc, "Para", 99)), std::vector<std::string>{"Hidden"});
    EXPECT_EQ(conditionsOf(doc, docs::element(doc, "Para", 100)), std::vector<std::string>{}) << "not judged";
    EXPECT_EQ(vexa_ruleMatchesBuilt, 0);
}

TEST_F(FilterEngine, TheWriteLogRecordsTheFiltersSteps) {
    skipLeakCheck(); // the log keeps its set-up for the session
    std::string dir = docs::tempFolder();
    // The log is written to filter.txt in a fresh folder so that the test can read back its
    // markers.
    qf_DebugLogInit("VEXA", QF_DEBUG_WRITE_LOG, dir.c_str(), "filter.txt", 10);
    FdkObjectId doc = docs::fromText(document(para("novice", "one") + para("admin", "two")));
    setClassicRows({{"audience", {"novice"}}});
    EXPECT_EQ(vexa_FilterDocument(doc, VEXA_FILTER_FILE_DOC, 1), 1);
    std::string log = docs::readFile(dir + "\\filter.txt");
    // Logging is switched off before the checks, so later tests do not write to this file.
    qf_DebugLogInit("VEXA", QF_DEBUG_OFF, "", "", 10);
    // The four markers must appear in this order: the run starts, the admin paragraph is given its
    // delete verdict, the condition is applied, and the filter completes.
    size_t start = log.find("**LAUNCHING SOURCE FILE FILTER - Restore first**");
    size_t verdict = log.find("** EVENT/ACTION: Filter check complete. Verdict - DELETE");
    size_t applied = log.find("** EVENT/ACTION: Hidden condition applied");
    size_t done = log.find("**FILTER COMPLETE**");
    EXPECT_NE(start, std::string::npos) << log;
    EXPECT_LT(start, verdict);
    EXPECT_LT(verdict, applied);
    EXPECT_LT(applied, done);
    EXPECT_NE(log.find("ELEMENT TAG: Para"), std::string::npos) << log;
}

TEST_F(FilterEngine, ACancelWhileRestoringFirstEndsTheFilterAsACancel) {
    // The first paragraph already carries Hidden from an earlier filter, so restoring first has
    // work to do when the run starts.
    std::string text = document("<element tag=\"Para\">" + attr("admin") +
                                "<text><run t=\"filtered before\" conditions=\"Hidden\"/></text></element>\n" +
                                para("admin", "two"));
    // The Hidden format must already exist, not shown, for the run to find it to restore.
    text.replace(text.find("<condition name=\"Internal\""), 0, "<condition name=\"Hidden\" shown=\"0\"/>");
    FdkObjectId doc = docs::fromText(text);
    setClassicRows({{"audience", {"novice"}}});
    vexa_filterOptions.disableScreenUpdates = 1;
    // Esc is pending before the run starts, so it is seen during the restore, before anything is
    // filtered.
    emu::pressEsc();
    emu::answerAlerts({true}); // cancel the operation now? Yes
    EXPECT_EQ(vexa_FilterDocument(doc, VEXA_FILTER_FILE_DOC, 1), 0);
    EXPECT_EQ(vexa_runCancelled, 1);
    EXPECT_EQ(vexa_bfCancelled, 1);
    // The admin paragraph "two" gains no condition because filtering never began.
    EXPECT_EQ(conditionsOf(doc, docs::element(doc, "Para", 1)), std::vector<std::string>{}) << "nothing was filtered";
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_DISPLAYING), 1);
}

} // namespace
