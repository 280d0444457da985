// New paragraphs before and after others, paragraphs copied between documents, rows added to
// tables and cells cleared, in structured and unstructured flows.
#include <string>
#include <vector>

#include "doclib/qf_paragraphs_rows.h"
#include "tables_fixture.h"

namespace {

// Tests here rely on doc, plain and colors and on the helper methods that TablesTest provides.
class ParagraphsRows : public TablesTest {
protected:
    // The flow that follows the main flow in the document's flow list; the first test runs every
    // step in it as well as in the main flow.
    FdkObjectId notesFlow() { return FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_FLOW_NEXT); }
    // "format:text" of each paragraph of the flow's chain.
    std::vector<std::string> chain(FdkObjectId flow) {
        // Only the flow's first frame is walked: from its first paragraph along FDK_P_PGF_NEXT
        // until the id is 0.
        std::vector<std::string> out;
        FdkObjectId frame = FdkGetId(doc, flow, FDK_P_FLOW_FIRST_FRAME);
        for (FdkObjectId p = FdkGetId(doc, frame, FDK_P_FRAME_FIRST_PGF); p; p = FdkGetId(doc, p, FDK_P_PGF_NEXT))
            out.push_back(str(FdkGetString(doc, p, FDK_P_NAME)) + ":" + text(p));
        return out;
    }
    // Re-reading the first paragraph after an insertion is how the tests see that a paragraph
    // placed before it became the flow's new start.
    FdkObjectId firstOf(FdkObjectId flow) {
        return FdkGetId(doc, FdkGetId(doc, flow, FDK_P_FLOW_FIRST_FRAME), FDK_P_FRAME_FIRST_PGF);
    }
};

TEST_F(ParagraphsRows, NewParagraphsBeforeAndAfterInBothKindsOfFlow) {
    FdkObjectId main = FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW);
    for (FdkObjectId flow : {main, notesFlow()}) {
        FdkObjectId first = firstOf(flow);
        // QF_PGF_BEFORE puts the new paragraph ahead of first, so it takes first's place at the
        // top of the flow.
        FdkObjectId made = qf_NewPgfAfter(doc, first, "Heading1", "Start", QF_PGF_BEFORE);
        ASSERT_NE(made, 0u);
        EXPECT_EQ(firstOf(flow), made); // the new first paragraph of the flow
        EXPECT_EQ(FdkGetId(doc, made, FDK_P_PGF_NEXT), first);
        // The document has no such format, yet the paragraph is still made; the notes chain below
        // shows it as Body. Placement 0 puts it right after first.
        FdkObjectId after = qf_NewPgfAfter(doc, first, "Missing format", "After", 0);
        EXPECT_EQ(FdkGetId(doc, first, FDK_P_PGF_NEXT), after);
        EXPECT_EQ(text(after), "After");
        // Empty format and empty text: the chain shows it as "Body:" just ahead of "After".
        FdkObjectId before = qf_NewPgfAfter(doc, after, "", "", QF_PGF_BEFORE);
        EXPECT_EQ(FdkGetId(doc, before, FDK_P_PGF_NEXT), after);
    }
    // Trace for the notes flow: "Start" went before "note one", "After" followed "note one", the
    // empty one went before "After", and the original "Note Two" ends the chain.
    std::vector<std::string> notes = chain(notesFlow());
    EXPECT_EQ(notes, (std::vector<std::string>{"Heading1:Start", "Body:note one", "Body:", "Body:After",
                                               "Heading1:Note Two"}));
    // After a paragraph that anchors a table the new one follows the table.
    FdkObjectId between = pgfWithText("Between");
    // between anchors the plain table; the anchor stays on between while the new paragraph becomes
    // its next.
    FdkObjectId made = qf_NewPgfAfter(doc, between, "Body", "Later", QF_PGF_AFTER);
    EXPECT_EQ(FdkGetTextLoc(doc, plain, FDK_P_ANCHOR).objId, between);
    EXPECT_EQ(FdkGetId(doc, between, FDK_P_PGF_NEXT), made);
    EXPECT_EQ(qf_NewPgfAfter(doc, 0, "Body", "x", 0), 0u);
}

TEST_F(ParagraphsRows, CopiedParagraphsTakeTextAndFormatAndLeaveNoEmptyParagraph) {
    // A second document with an unstructured main flow holding two paragraphs, "first" and "last".
    FdkObjectId other = docs::fromText("<vexa-document version=\"1\"><paragraph-formats><format name=\"Body\"/>"
                                       "<format name=\"Heading1\"/></paragraph-formats>"
                                       "<flow name=\"A\" main=\"1\" structured=\"0\">"
                                       "<paragraph><run t=\"first\"/></paragraph>"
                                       "<paragraph><run t=\"last\"/></paragraph></flow></vexa-document>");
    FdkObjectId flow = FdkGetId(0, other, FDK_P_DOC_MAIN_FLOW);
    FdkObjectId source = FdkGetId(doc, firstOf(notesFlow()), FDK_P_PGF_NEXT); // "Note Two", Heading1
    auto chainOf = [&]() {
        std::vector<std::string> out;
        FdkObjectId frame = FdkGetId(other, flow, FDK_P_FLOW_FIRST_FRAME);
        for (FdkObjectId p = FdkGetId(other, frame, FDK_P_FRAME_FIRST_PGF); p; p = FdkGetId(other, p, FDK_P_PGF_NEXT)) {
            out.push_back(str(FdkGetString(other, p, FDK_P_NAME)) + ":" + str(qf_GetText(other, p, -1, 0, 0)));
        }
        return out;
    };
    // The first and last paragraphs of the second document, used as the cases' targets.
    FdkObjectId first = FdkGetId(other, FdkGetId(other, flow, FDK_P_FLOW_FIRST_FRAME), FDK_P_FRAME_FIRST_PGF);
    FdkObjectId last = FdkGetId(other, first, FDK_P_PGF_NEXT);
    struct Case {
        FdkObjectId target;
        int placement;
        std::vector<std::string> after;
    } cases[] = {
        {last, 0, {"Body:first", "Heading1:Note Two"}}, // over the last paragraph
        {first, 0, {"Heading1:Note Two", "Heading1:Note Two"}},
        {first, QF_PGF_BEFORE, {"Heading1:Note Two", "Heading1:Note Two", "Heading1:Note Two"}},
    };
    for (const Case &c : cases) {
        FdkObjectId pasted = qf_CopyPgfToDoc(doc, source, other, c.target, c.placement);
        ASSERT_NE(pasted, 0u);
        EXPECT_EQ(str(qf_GetText(other, pasted, -1, 0, 0)), "Note Two");
        EXPECT_EQ(chainOf(), c.after);
        // The second case replaced the first paragraph, so the third case is pointed at the
        // current first paragraph before the loop reaches it.
        first = FdkGetId(other, FdkGetId(other, flow, FDK_P_FLOW_FIRST_FRAME), FDK_P_FRAME_FIRST_PGF);
        cases[2].target = first;
    }
    // A failed copy gives 0.
    emu::injectFailure("FdkCopySelection", 1, FDK_E_BAD_ARGUMENT);
    // The injected failure makes the copy step fail, and the whole call reports 0.
    EXPECT_EQ(qf_CopyPgfToDoc(doc, source, other, first, 0), 0u);
    FdkClose(other, 1);
}

TEST_F(ParagraphsRows, RowsAddedAtTheEndOrTopAndCellsCleared) {
    std::vector<FdkObjectId> before = rows(plain);
    // Third argument 0 adds at the end; the call returns the first of the new rows.
    FdkObjectId added = qf_AddTableRows(doc, plain, 0, 3);
    std::vector<FdkObjectId> now = rows(plain);
    ASSERT_EQ(now.size(), before.size() + 3);
    EXPECT_EQ(added, now[before.size()]); // the first of the three, after the old rows
    EXPECT_EQ(now[0], before[0]);
    FdkObjectId top = qf_AddTableRows(doc, plain, 1, 2);
    now = rows(plain);
    EXPECT_EQ(now.size(), before.size() + 5);
    EXPECT_EQ(top, now[0]);
    // Two rows added at the top push the old first row to index 2.
    EXPECT_EQ(now[2], before[0]);
    // A count of 0 and a table id of 0 each give 0, and the size check after them shows neither
    // added a row.
    EXPECT_EQ(qf_AddTableRows(doc, plain, 0, 0), 0u);
    EXPECT_EQ(qf_AddTableRows(doc, 0, 0, 1), 0u);
    EXPECT_EQ(rows(plain).size(), before.size() + 5);

    // The cell with three paragraphs ("first", "", "third") is emptied whole.
    std::vector<FdkObjectId> r = rows(colors);
    FdkObjectId multi = cell(r[2], 2);
    EXPECT_EQ(qf_ClearCellText(doc, colors, 0, 0, 2, 2), 1); // body row 2, column 2
    // The cleared cell has no texts left at all, not even an empty one per paragraph.
    EXPECT_EQ(strings(qf_GetCellTexts(doc, 0, 0, multi, 0, 0, 0)), std::vector<std::string>{});
    EXPECT_EQ(text(cell(r[2], 1)), "Bold");
    // With a row id given, the row number is not used, and column 1 of that row is cleared.
    EXPECT_EQ(qf_ClearCellText(doc, colors, r[1], 0, 0, 1), 1); // by the row given
    EXPECT_EQ(text(cell(r[1], 1)), "");
    // Row 9 is beyond the table, so nothing is cleared and 0 comes back.
    EXPECT_EQ(qf_ClearCellText(doc, colors, 0, 0, 9, 1), 0);
}

} // namespace
