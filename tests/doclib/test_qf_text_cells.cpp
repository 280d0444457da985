// Text and table-cell helpers: reading cells, writing cells and paragraphs, finding tables and
// paragraphs, markers and cross-references kept across save and reload.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "doclib/qf_host_utils.h"
#include "doclib/qf_session_docs.h"
#include "host/emu/emu_docs_control.h"
#include "tables_fixture.h"

namespace {

namespace fs = std::filesystem;

// Saves to cells.fm, closes and reopens the document. colors and plain are fetched again because
// ids from the closed document no longer apply, and plain is the table after colors. A failed
// ASSERT here leaves only reload, not the calling test.
class TextCells : public TablesTest {
protected:
    void reload() {
        std::string path = docs::tempFolder() + "\\cells.fm";
        ASSERT_NE(docs::save(doc, path), 0u);
        FdkClose(doc, 1);
        doc = docs::open(path);
        colors = FdkGetId(0, doc, FDK_P_DOC_FIRST_TABLE);
        plain = FdkGetId(doc, colors, FDK_P_TABLE_NEXT);
    }
};

TEST_F(TextCells, CellsReadByRowColumnCellOrElement) {
    std::vector<FdkObjectId> r = rows(colors);
    // Reading with the middle paragraph shows how empty paragraphs are kept or skipped.
    FdkObjectId multi = cell(r[2], 2); // "first", an empty paragraph, "third"
    // Row r[2] and column 2 give the same cell as cell(r[2], 2), so column numbers match cell()'s
    // numbering.
    EXPECT_EQ(str(qf_GetCellText(doc, r[2], 2, 0, 0, 0)), "first");
    // The fifth "Cell" element reaches the same cell without a row or column.
    EXPECT_EQ(str(qf_GetCellText(doc, 0, 0, 0, docs::element(doc, "Cell", 5), 0)), "first");
    EXPECT_EQ(str(qf_GetCellText(doc, 0, 0, 0, 0, 0)), "");
    EXPECT_EQ(strings(qf_GetCellTexts(doc, 0, 0, multi, 0, 0, 0)), (std::vector<std::string>{"first", "third"}));
    // With the sixth argument set to 1, the empty middle paragraph is kept as "".
    EXPECT_EQ(strings(qf_GetCellTexts(doc, 0, 0, multi, 0, 1, 0)), (std::vector<std::string>{"first", "", "third"}));
    EXPECT_EQ(str(qf_GetCellTextJoined(doc, 0, 0, multi, 0, 0, 0)), "first\nthird");
    EXPECT_EQ(str(qf_GetCellText(doc, r[2], 3, 0, 0, 0)), ""); // beyond the last cell
}

TEST_F(TextCells, CellsAndParagraphsWrittenKeepTheirTextAfterReload) {
    std::vector<FdkObjectId> r = rows(colors);
    // Row 2, column 2 lands on r[1], so rows count from 1 with the heading row r[0] as row 1. The
    // call returns that cell's first paragraph.
    FdkObjectId pgf = qf_SetCellText(doc, colors, 0, 2, 2, "green", 0);
    EXPECT_EQ(pgf, FdkGetId(doc, cell(r[1], 2), FDK_P_FRAME_FIRST_PGF));
    EXPECT_NE(qf_SetCellText(doc, colors, cell(r[3], 2), 0, 0, "", 7), 0u); // empty text: the number
    // Row 9 and, on the next line, column 3 lie beyond the table, so nothing is written and 0 is
    // returned.
    EXPECT_EQ(qf_SetCellText(doc, colors, 0, 9, 1, "x", 0), 0u);
    EXPECT_EQ(qf_SetCellText(doc, colors, 0, 1, 3, "x", 0), 0u);
    FdkObjectId between = pgfWithText("Between");
    // Returns 1 when the paragraph's text is replaced and 0 when no paragraph is given.
    EXPECT_EQ(qf_ReplaceParagraphText(doc, between, "Middle part", 0), 1);
    EXPECT_EQ(qf_ReplaceParagraphText(doc, 0, "x", 0), 0);

    // Part of a paragraph: offsets 0 to 7 of "Closing words".
    FdkObjectId closing = pgfWithText("Closing words");
    // "Closing" fills offsets 0 to 7, so replacing it with "Final" leaves "Final words".
    qf_InsertText(doc, closing, closing, 0, 7, "Final");
    EXPECT_EQ(text(closing), "Final words");
    // An empty text only selects.
    qf_InsertText(doc, closing, closing, 0, 5, "");
    // After the empty insert, the selection spans offsets 0 to 5, which is "Final".
    FdkTextRange sel = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
    EXPECT_EQ(docs::textOfRange(doc, sel), "Final");

    reload();
    // Rows are fetched again because reload replaced the document and its ids.
    r = rows(colors);
    EXPECT_EQ(text(cell(r[1], 2)), "green");
    // The number 7 written with empty text is saved as the text "7".
    EXPECT_EQ(text(cell(r[3], 2)), "7");
    EXPECT_NE(pgfWithText("Middle part"), 0u);
    EXPECT_NE(pgfWithText("Final words"), 0u);
}

TEST_F(TextCells, TablesAndParagraphsFound) {
    FdkObjectId intro = pgfWithText("Intro text");
    FdkObjectId between = pgfWithText("Between");
    // A table is anchored at the end of the paragraph before it.
    EXPECT_EQ(qf_GetTableAnchoredAt(doc, pgfWithText("Settings")), colors);
    EXPECT_EQ(qf_GetTableAnchoredAt(doc, between), plain);
    EXPECT_EQ(qf_GetTableAnchoredAt(doc, intro), 0u);
    EXPECT_EQ(qf_GetTableAnchoredAt(0, intro), 0u);

    // An empty flow name means the main flow. The name "notes" finds the Notes flow when the last
    // argument is 0, but nothing when it is 1.
    EXPECT_EQ(text(qf_GetLastPgfOfFlow(doc, "", 0)), "Closing words");
    EXPECT_EQ(text(qf_GetLastPgfOfFlow(doc, "notes", 0)), "Note Two");
    EXPECT_EQ(qf_GetLastPgfOfFlow(doc, "notes", 1), 0u);

    // A start of 0 means the flow's start, and an empty tag or text matches any paragraph.
    // includeStart decides whether the start paragraph itself can match. caseSensitive governs
    // both the text and the tag: "between" finds "Between" only when it is 0, and "heading1"
    // misses "Heading1" when it is 1.
    struct Case {
        FdkObjectId start;
        const char *flow, *tag, *text;
        int includeStart, caseSensitive;
        const char *expected; // the found paragraph's text, "" for none
    } cases[] = {
        {0, "", "", "", 0, 0, "Intro text"},
        {0, "", "", "between", 0, 0, "Between"},
        {0, "", "", "between", 0, 1, ""},
        {0, "Notes", "Heading1", "", 0, 1, "Note Two"},
        {0, "Notes", "heading1", "", 0, 1, ""},
        {intro, "", "", "", 1, 0, "Intro text"},
        {intro, "", "", "", 0, 0, "Settings"},
        {between, "", "Body", "", 0, 1, "Closing words"},
    };
    for (const Case &c : cases) {
        FdkObjectId p = qf_FindParagraph(doc, c.start, c.flow, c.tag, c.text, c.includeStart, c.caseSensitive);
        EXPECT_EQ(p ? text(p) : "", c.expected) << c.flow << "/" << c.tag << "/" << c.text;
    }
}

TEST_F(TextCells, MarkersAndCrossReferencesKeptAcrossSaveAndReload) {
    FdkObjectId intro = pgfWithText("Intro text");
    FdkObjectId frame = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_FLOW_FIRST_FRAME);
    // The marker goes into "Intro text" at offset 5 and takes the existing Index marker type.
    FdkObjectId marker = qf_InsertMarker(doc, 0, intro, 5, "Index", "intro");
    ASSERT_NE(marker, 0u);
    EXPECT_EQ(FdkGetId(doc, marker, FDK_P_MARKER_TYPE), FdkGetNamedObject(doc, FDK_KIND_MARKER_TYPE, "Index"));
    // Given only a frame, the marker is anchored at the start of the frame's first paragraph. An
    // unknown type name leaves the type unset instead of failing.
    FdkObjectId untyped = qf_InsertMarker(doc, frame, 0, 0, "NoSuchType", "first");
    ASSERT_NE(untyped, 0u);
    EXPECT_EQ(FdkGetTextLoc(doc, untyped, FDK_P_ANCHOR).objId, intro);
    EXPECT_EQ(FdkGetId(doc, untyped, FDK_P_MARKER_TYPE), 0u);
    EXPECT_EQ(qf_InsertMarker(0, 0, intro, 0, "Index", "x"), 0u);

    // A new format is made with its definition; an existing one gets a given definition.
    FdkObjectId pageFormat = qf_EnsureXrefFormat(doc, "Page", "<$pagenum>");
    // An existing format is returned as it is, and the new definition is ignored.
    EXPECT_EQ(qf_EnsureXrefFormat(doc, "Page", "ignored"), pageFormat);
    EXPECT_EQ(str(FdkGetString(doc, pageFormat, FDK_P_XREF_FORMAT_DEF)), "<$pagenum>");
    // Setting the definition of a format that does not exist returns 0.
    EXPECT_EQ(qf_SetXrefFormatDef(doc, "Missing", "x"), 0u);
    FdkObjectId xref = qf_InsertXref(doc, 0, intro, 2, "Heading", "See <$paratext>");
    ASSERT_NE(xref, 0u);
    EXPECT_EQ(str(FdkGetString(doc, FdkGetNamedObject(doc, FDK_KIND_XREF_FORMAT, "Heading"), FDK_P_XREF_FORMAT_DEF)),
              "See <$paratext>");
    // An unknown format name gets a new format with the given definition. Without a paragraph, the
    // next call returns 0.
    EXPECT_NE(qf_InsertXref(doc, 0, intro, 4, "Brand new", "<$paranum>"), 0u);
    EXPECT_EQ(qf_InsertXref(doc, 0, 0, 4, "Page", ""), 0u);

    std::string path = docs::tempFolder() + "\\anchors.fm";
    ASSERT_NE(docs::save(doc, path), 0u);
    FdkClose(doc, 1);
    doc = docs::open(path);
    // If the reopen fails, the reason is printed.
    ASSERT_NE(doc, 0u) << emu::lastOpenFailure();
    FdkObjectId x = FdkGetId(0, doc, FDK_P_DOC_FIRST_XREF);
    ASSERT_NE(x, 0u);
    // The xrefs keep their order, offset and format across the save: the first is at offset 2 with
    // Heading, and the next carries the new format's definition.
    EXPECT_EQ(FdkGetTextLoc(doc, x, FDK_P_ANCHOR).offset, 2);
    EXPECT_EQ(str(FdkGetString(doc, FdkGetId(doc, x, FDK_P_XREF_FORMAT), FDK_P_NAME)), "Heading");
    FdkObjectId second = FdkGetId(doc, x, FDK_P_XREF_NEXT);
    EXPECT_EQ(str(FdkGetString(doc, FdkGetId(doc, second, FDK_P_XREF_FORMAT), FDK_P_XREF_FORMAT_DEF)), "<$paranum>");
    // The markers' type and text are checked in the saved file's text itself.
    std::string saved = emu::documentFileText(doc);
    EXPECT_NE(saved.find("type=\"Index\" text=\"intro\""), std::string::npos);
    EXPECT_NE(saved.find("text=\"first\""), std::string::npos);
}

TEST_F(TextCells, TraceDocumentMissingIsReported) {
    qf_PrintfToDoc("trace", "Body");
    // Only the last alert is checked, since opening the missing template may raise one first.
    skipUserCheck(); // the open of the missing template may alert too
    EXPECT_EQ(emu::alerts().back().text, "Error, couldn't find the ref pgf in the printf template.");
}

TEST_F(TextCells, TraceAddedAfterTheTemplatesLastParagraph) {
    // Builds a template from the tables fixture at C\Quillfen\Dev\PrintfTemplate.fm under a fresh
    // root. The test expects QF_PRINTF_TEMPLATE_PATH to point there.
    std::string fixture = docs::readFile(docs::fixturePath("tables.fm"));
    fs::path root = fs::temp_directory_path() / ("vexa-printf-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "C" / "Quillfen" / "Dev");
    std::ofstream(root / "C" / "Quillfen" / "Dev" / "PrintfTemplate.fm", std::ios::binary) << fixture;
    emu::setRoot(root.string());
    qf_PrintfToDoc("step 1", "Heading1");
    // The template stays open after printing, so it can be found by its path.
    FdkObjectId tpl = qf_GetDocByPath(QF_PRINTF_TEMPLATE_PATH);
    ASSERT_NE(tpl, 0u);
    FdkObjectId last = qf_GetLastPgfOfFlow(tpl, "", 0);
    // The trace becomes the template's new last paragraph, tagged with the given format name.
    EXPECT_EQ(str(qf_GetText(tpl, last, -1, 0, 0)), "step 1");
    EXPECT_EQ(str(FdkGetString(tpl, last, FDK_P_NAME)), "Heading1");
    fs::remove_all(root);
}

} // namespace
