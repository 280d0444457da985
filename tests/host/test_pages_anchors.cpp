// Pages, paragraph properties, cross-references at offsets and cell selections of the emulated
// host: what the file format keeps and what the operations refuse.
#include <vector>

#include "host/emu/emu_docs_control.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"

namespace {

// Adds nothing to EmuTest, so each test here runs under EmuTest's own set-up and tear-down and
// opens the documents it needs itself.
class PagesAnchors : public EmuTest {};

// The byte comparison is between two files this code writes, first.fm and second.fm, not against
// tables.fm. The writer must reproduce its own output exactly, while the fixture's layout may
// differ. The find then checks that a master page named Unused is still written after a save.
TEST_F(PagesAnchors, FixtureWithPagesAndFormatsSavesByteIdentically) {
    FdkObjectId doc = docs::openFixture("tables.fm");
    ASSERT_NE(doc, 0u) << emu::lastOpenFailure();
    std::string dir = docs::tempFolder();
    // docs::save hands back the saved object on success, which is why its result is compared with
    // doc.
    ASSERT_EQ(docs::save(doc, dir + "\\first.fm"), doc);
    FdkClose(doc, 1);
    FdkObjectId again = docs::open(dir + "\\first.fm");
    ASSERT_EQ(docs::save(again, dir + "\\second.fm"), again);
    EXPECT_EQ(docs::readFile(dir + "\\first.fm"), docs::readFile(dir + "\\second.fm"));
    EXPECT_NE(docs::readFile(dir + "\\first.fm").find("<master-page name=\"Unused\""), std::string::npos);
    FdkClose(again, 1);

    // A document with the default pages writes no pages section.
    FdkObjectId plain = docs::fromXml("<doc><p>one</p></doc>");
    // documentFileText gives the document's text as the file format writes it, so no pages section
    // may appear for a document built from plain XML.
    EXPECT_EQ(emu::documentFileText(plain).find("<pages>"), std::string::npos);
}

TEST_F(PagesAnchors, DeletionsAndCreationsRefusedWhereTheyMustBe) {
    FdkObjectId doc = docs::openFixture("tables.fm");
    FdkObjectId body = FdkGetId(0, doc, FDK_P_DOC_FIRST_BODY_PAGE);
    FdkObjectId master = FdkGetId(0, doc, FDK_P_DOC_FIRST_MASTER_PAGE);
    // Deleting the body page is refused with FDK_E_REFUSED. The master page is deleted: its id
    // turns invalid and the document counts as modified.
    EXPECT_EQ(FdkDeleteObject(doc, body), FDK_E_REFUSED);
    EXPECT_EQ(FdkDeleteObject(doc, master), 0);
    EXPECT_FALSE(FdkIsObjectValid(doc, master));
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_MODIFIED), 1);

    FdkObjectId pgf = FdkGetId(0, doc, FDK_P_DOC_FIRST_PGF);
    FdkObjectId format = FdkGetNamedObject(doc, FDK_KIND_XREF_FORMAT, "Heading");
    FdkObjectId marker = FdkGetNamedObject(doc, FDK_KIND_MARKER_TYPE, "Index");
    // The location is a paragraph object and an offset into its text, here offset 1 of the
    // document's first paragraph.
    FdkTextLoc at{pgf, 1};
    // Kind and format must agree. A marker from a cross-reference format, or a cross-reference
    // from a marker type, makes nothing and returns 0 with FDK_E_BAD_ARGUMENT.
    EXPECT_EQ(FdkNewAnchoredFormattedObject(doc, FDK_KIND_MARKER, format, &at), 0u);
    EXPECT_EQ(FdkErrno, FDK_E_BAD_ARGUMENT);
    EXPECT_EQ(FdkNewAnchoredFormattedObject(doc, FDK_KIND_XREF, marker, &at), 0u);
    // An anchor whose object is the format itself, not a paragraph, is refused as well.
    FdkTextLoc nowhere{format, 0};
    EXPECT_EQ(FdkNewAnchoredFormattedObject(doc, FDK_KIND_XREF, format, &nowhere), 0u);
    // Only the matching pair at a paragraph location succeeds, and the format and offset 1 read
    // back as given.
    FdkObjectId xref = FdkNewAnchoredFormattedObject(doc, FDK_KIND_XREF, format, &at);
    ASSERT_NE(xref, 0u);
    EXPECT_EQ(FdkGetId(doc, xref, FDK_P_XREF_FORMAT), format);
    EXPECT_EQ(FdkGetTextLoc(doc, xref, FDK_P_ANCHOR).offset, 1);
    EXPECT_EQ(FdkDeleteObject(doc, xref), 0);
    // The document's first cross-reference is 0 again after the delete, so the new object was the
    // only one in the list.
    EXPECT_EQ(FdkGetId(0, doc, FDK_P_DOC_FIRST_XREF), 0u);
}

TEST_F(PagesAnchors, TablesAnchoredAtTheEndOfTheParagraphBeforeThem) {
    FdkObjectId doc = docs::openFixture("tables.fm");
    FdkObjectId first = FdkGetId(0, doc, FDK_P_DOC_FIRST_TABLE);
    FdkObjectId second = FdkGetId(doc, first, FDK_P_TABLE_NEXT);
    FdkTextLoc a = FdkGetTextLoc(doc, first, FDK_P_ANCHOR), b = FdkGetTextLoc(doc, second, FDK_P_ANCHOR);
    // Each offset equals the length of the word in its comment, the paragraph's whole text, so
    // each table's anchor sits after the last character of the paragraph before it.
    EXPECT_EQ(a.offset, 8); // "Settings"
    EXPECT_EQ(b.offset, 7); // "Between"
    // Each case pairs a text range with the tables whose anchors it must report, in order. An
    // empty range at offset 8 of the first paragraph still reports the first table, while 0 to 7
    // stops one short of its anchor and reports none.
    struct Case {
        FdkTextRange range;
        std::vector<FdkObjectId> tables;
    } cases[] = {
        {{{a.objId, 0}, {b.objId, FDK_OFFSET_END}}, {first, second}},
        {{{a.objId, 8}, {a.objId, 8}}, {first}},
        {{{a.objId, 0}, {a.objId, 7}}, {}},
        {{{b.objId, 0}, {b.objId, FDK_OFFSET_END}}, {second}},
    };
    for (const Case &c : cases) {
        // Strings are asked for too and then skipped, so anchor items must come out right when
        // mixed with text. Each anchor item's u.idata carries the table's id.
        FdkTextItems items = FdkGetTextForRange(doc, &c.range, FDK_TEXT_TABLE_ANCHOR | FDK_TEXT_STRING);
        std::vector<FdkObjectId> found;
        for (uint32_t i = 0; i < items.len; i++)
            if (items.val[i].dataType == FDK_TEXT_TABLE_ANCHOR)
                found.push_back(static_cast<FdkObjectId>(items.val[i].u.idata));
        // The caller owns the items and returns them through FdkFreeTextItems before the next
        // range.
        FdkFreeTextItems(&items);
        EXPECT_EQ(found, c.tables);
    }
}

TEST_F(PagesAnchors, WholeTablePartsSelectedAsElementsAreACellSelection) {
    FdkObjectId doc = docs::openFixture("tables.fm");
    FdkObjectId table = FdkGetId(0, doc, FDK_P_DOC_FIRST_TABLE);
    FdkObjectId body = docs::element(doc, "TableBody");
    // The expected column 1 in the second case makes cell 3 the second cell of row2.
    FdkObjectId row2 = docs::element(doc, "Row", 1), row3 = docs::element(doc, "Row", 2);
    FdkObjectId cell = docs::element(doc, "Cell", 3);
    // A location is parent, child and offset. An end whose child is 0 reaches past the parent's
    // last child. Equal begin and end form an insertion point, which still names the table but
    // selects no rows and gives columns of -1.
    struct Case {
        FdkElementRange range;
        FdkObjectId table, first, last;
        int firstCol, lastCol;
    } cases[] = {
        {{{body, row2, 0}, {body, 0, 0}}, table, row2, row3, 0, 1},           // both body rows
        {{{row2, cell, 0}, {row2, 0, 0}}, table, row2, row2, 1, 1},            // the second cell of a row
        {{{FdkGetId(doc, body, FDK_P_ELEM_PARENT), body, 0},
          {FdkGetId(doc, body, FDK_P_ELEM_PARENT), FdkGetId(doc, body, FDK_P_ELEM_NEXT_SIBLING), 0}},
         table, row2, row3, 0, 1},                                             // the body section
        {{{row2, 0, 0}, {row2, 0, 0}}, table, 0, 0, -1, -1}, // an insertion point: no cells
    };
    for (const Case &c : cases) {
        // Each case replaces the previous selection, and the ASSERT stops at the first range the
        // host refuses.
        FdkSetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION, &c.range);
        ASSERT_EQ(FdkErrno, 0);
        EXPECT_EQ(FdkGetId(0, doc, FDK_P_DOC_SELECTED_TABLE), c.table);
        // The table's selection properties hold row formatting objects rather than elements, so
        // the expected row element is mapped through FDK_P_ELEM_FORMATTING. The insertion-point
        // case keeps 0.
        FdkObjectId fmt = [&](FdkObjectId e) { return e ? FdkGetId(doc, e, FDK_P_ELEM_FORMATTING) : 0; }(c.first);
        EXPECT_EQ(FdkGetId(doc, table, FDK_P_TABLE_FIRST_SELECTED_ROW), fmt);
        EXPECT_EQ(FdkGetId(doc, table, FDK_P_TABLE_LAST_SELECTED_ROW),
                  c.last ? FdkGetId(doc, c.last, FDK_P_ELEM_FORMATTING) : 0);
        EXPECT_EQ(FdkGetInt(doc, table, FDK_P_TABLE_FIRST_SELECTED_COL), c.firstCol);
        EXPECT_EQ(FdkGetInt(doc, table, FDK_P_TABLE_LAST_SELECTED_COL), c.lastCol);
    }
}

TEST_F(PagesAnchors, CharacterFormatTagsOnTextMustBeDefined) {
    FdkObjectId doc = docs::openFixture("tables.fm");
    FdkObjectId pgf = FdkGetId(0, doc, FDK_P_DOC_FIRST_PGF);
    FdkTextRange all{{pgf, 0}, {pgf, FDK_OFFSET_END}};
    FdkPropVal tag{};
    tag.propIdent = FDK_P_NAME;
    tag.propVal.valType = FDK_VAL_STRING;
    tag.propVal.u.sval = const_cast<char *>("Nope");
    // Only tags the document defines are accepted. Nope fails with FDK_E_BAD_ARGUMENT, while
    // Quiet, defined in the fixture, succeeds and is written on the runs as char-format.
    FdkSetTextPropVal(doc, &all, &tag);
    EXPECT_EQ(FdkErrno, FDK_E_BAD_ARGUMENT);
    tag.propVal.u.sval = const_cast<char *>("Quiet");
    FdkSetTextPropVal(doc, &all, &tag);
    EXPECT_EQ(FdkErrno, 0);
    EXPECT_NE(emu::documentFileText(doc).find("char-format=\"Quiet\""), std::string::npos);
}

TEST_F(PagesAnchors, MarkersOfAParagraphStandInItsTextItemsInOrder) {
    FdkObjectId doc = docs::openFixture("sample.fm");
    FdkObjectId para = docs::element(doc, "Para");
    // The paragraph object is found from the start of the Para element's text range.
    FdkObjectId pgf = FdkGetTextRange(doc, para, FDK_P_ELEM_TEXT_RANGE).beg.objId;
    FdkTextLoc at{pgf, 2};
    FdkObjectId anchored = FdkNewAnchoredObject(doc, FDK_KIND_MARKER, &at);
    // The fixture's Index element already formats a marker, and that formatting object is what the
    // second item must carry.
    FdkObjectId element = FdkGetId(doc, docs::element(doc, "Index"), FDK_P_ELEM_FORMATTING);
    FdkTextItems items = FdkGetText(doc, pgf, FDK_TEXT_MARKER_ANCHOR);
    // There are exactly two marker items, in offset order: the new marker at 2 comes before the
    // element's marker at 28, although the new one was created last.
    ASSERT_EQ(items.len, 2u);
    EXPECT_EQ(items.val[0].offset, 2);
    EXPECT_EQ(static_cast<FdkObjectId>(items.val[0].u.idata), anchored);
    EXPECT_EQ(items.val[1].offset, 28); // the marker element after "Install the server first.now"
    EXPECT_EQ(static_cast<FdkObjectId>(items.val[1].u.idata), element);
    FdkFreeTextItems(&items);
    // With only FDK_TEXT_STRING asked for, no marker or other item may slip in.
    items = FdkGetText(doc, pgf, FDK_TEXT_STRING);
    for (uint32_t i = 0; i < items.len; i++)
        EXPECT_EQ(items.val[i].dataType, FDK_TEXT_STRING);
    FdkFreeTextItems(&items);
    FdkClose(doc, 1);
}

} // namespace
