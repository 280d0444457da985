// The table helpers: rows by the text of a cell, the n-th row of a type, cells by row and column,
// the table part under the user's selection, and the selected frame and graphic.
#include <gtest/gtest.h>

#include "doclib/qf_graphics.h"
#include "doclib/qf_table_parts.h"
#include "doclib/qf_table_selection.h"
#include "doclib/qf_text_cells.h"
#include "doclib_fixture.h"
#include "support/scheme_table_doc.h"

namespace {

using tables::Table;

// One table, Ports, with a heading row Name/Port and four body rows. The first body row's Port
// cell has two paragraphs, "80" and "8080", and the last row's Port cell is empty.
class TableHelpers : public DoclibTest {
protected:
    void SetUp() override {
        DoclibTest::SetUp();
        doc = docs::fromText(tables::document(
            {{"Ports", "", {{{"Name"}, {"Port"}}},
              {{{"http"}, {"80", "8080"}}, {{" name "}, {"untrimmed"}}, {{"NAME"}, {"upper"}}, {{"last"}, {}}}}}));
        table = FdkGetId(0, doc, FDK_P_DOC_FIRST_TABLE);
    }
    std::string cellText(FdkObjectId cell) {
        // The returned string is allocated for the caller; it is copied into a std::string and
        // then released with qf_StrFree.
        char *t = qf_GetCellText(doc, 0, 0, cell, 0, 0);
        std::string out = t;
        qf_StrFree(&t);
        return out;
    }
    FdkObjectId doc = 0, table = 0;
};

TEST_F(TableHelpers, RowsByCellTextAndByNumber) {
    // Rows count from 1. The last argument picks heading rows (0), body rows (1) or all rows from
    // the top (-1).
    FdkObjectId heading = qf_GetNthRow(doc, table, 1, 0);
    FdkObjectId firstBody = qf_GetNthRow(doc, table, 1, 1);
    EXPECT_EQ(qf_GetNthRow(doc, table, 1, -1), heading);
    EXPECT_EQ(qf_GetNthRow(doc, table, 2, -1), firstBody);
    // Row 5 of all rows is the 4th body row, because a single heading row comes first.
    EXPECT_EQ(qf_GetNthRow(doc, table, 5, -1), qf_GetNthRow(doc, table, 4, 1));
    EXPECT_EQ(qf_GetNthRow(doc, table, 5, 1), 0u) << "fewer body rows";
    EXPECT_EQ(qf_GetNthRow(doc, table, 0, -1), 0u);

    // Columns count from 1, and the fifth argument 1 compares case exactly. "Name" is found only
    // when heading rows are searched.
    EXPECT_EQ(qf_FindRowByCellText(doc, table, 1, "Name", 1, -1), heading);
    EXPECT_EQ(qf_FindRowByCellText(doc, table, 1, "Name", 1, 1), 0u) << "the heading row is not a body row";
    EXPECT_EQ(qf_FindRowByCellText(doc, table, 1, "Name", 0, 1), qf_GetNthRow(doc, table, 3, 1))
        << "ignoring case; the untrimmed \" name \" does not match";
    EXPECT_EQ(qf_FindRowByCellText(doc, table, 1, " name ", 1, 1), qf_GetNthRow(doc, table, 2, 1));
    EXPECT_EQ(qf_FindRowByCellText(doc, table, 2, "8080", 1, -1), 0u) << "only the first paragraph counts";
    EXPECT_EQ(qf_FindRowByCellText(doc, table, 7, "", 1, -1), 0u) << "no such column";
}

TEST_F(TableHelpers, CellsByRowAndColumnAndTheirParagraphs) {
    FdkObjectId row = qf_GetNthRow(doc, table, 1, 1);
    // The row is given by id and the column by number. The cell holds "80" and "8080", and
    // cellText returns "80".
    FdkObjectId cell = qf_GetTableCell(doc, table, 0, row, 0, 0, 0, 2);
    EXPECT_EQ(cellText(cell), "80");
    // With no row id, the number 1 picks the first body row.
    EXPECT_EQ(qf_GetTableCell(doc, table, 0, 0, 0, 0, 1, 2), cell) << "the first body row by number";
    FdkObjectId tableElem = FdkGetId(doc, table, FDK_P_ELEMENT_OF);
    FdkObjectId rowElem = FdkGetId(doc, row, FDK_P_ELEMENT_OF);
    EXPECT_EQ(qf_GetTableCell(doc, 0, tableElem, 0, rowElem, 0, 0, 2), cell) << "from the elements";
    // The cell element alone is enough to find the cell.
    EXPECT_EQ(qf_GetTableCell(doc, 0, 0, 0, 0, FdkGetId(doc, cell, FDK_P_ELEMENT_OF), 0, 0), cell);
    // The table has two columns, so column 3 gives 0.
    EXPECT_EQ(qf_GetTableCell(doc, table, 0, row, 0, 0, 0, 3), 0u) << "beyond the last cell";
    EXPECT_EQ(qf_GetTableCell(doc, 0, 0, row, 0, 0, 0, 1), 0u) << "without a table";

    // Column 2 yields both paragraphs of the cell. Each list is freed with qf_StrListFree.
    FdkStrings both = qf_GetCellTexts(doc, row, 2, 0, 0, 0, 1);
    ASSERT_EQ(both.len, 2u);
    EXPECT_STREQ(both.val[1], "8080");
    qf_StrListFree(&both);
    FdkStrings single = qf_GetCellTexts(doc, row, 1, 0, 0, 1, 1);
    EXPECT_EQ(single.len, 1u) << "a cell that is its own paragraph ends there";
    qf_StrListFree(&single);
    // The last row's Port cell has no paragraphs, so the list is empty.
    FdkStrings empty = qf_GetCellTexts(doc, qf_GetNthRow(doc, table, 4, 1), 2, 0, 0, 0, 1);
    EXPECT_EQ(empty.len, 0u) << "the empty last cell of the table";
    qf_StrListFree(&empty);
}

TEST_F(TableHelpers, TablePartOfTheSelection) {
    FdkObjectId row = qf_GetNthRow(doc, table, 1, 1);
    FdkObjectId cell = qf_GetTableCell(doc, table, 0, row, 0, 0, 0, 2);
    // A caret one character into the cell's first paragraph.
    FdkObjectId pgf = FdkGetId(doc, cell, FDK_P_FRAME_FIRST_PGF);
    FdkTextRange inCell{{pgf, 1}, {pgf, 1}};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &inCell);
    EXPECT_EQ(qf_GetSelectedTablePart(doc, 1, FDK_KIND_CELL), cell);
    EXPECT_EQ(qf_GetSelectedTablePart(doc, 1, FDK_KIND_ROW), row);
    EXPECT_EQ(qf_GetSelectedTablePart(doc, 1, FDK_KIND_TABLE), table);
    // FDK_KIND_TABLE_FORMAT is not a table part this lookup finds, so it gives 0.
    EXPECT_EQ(qf_GetSelectedTablePart(doc, 1, FDK_KIND_TABLE_FORMAT), 0u);
    EXPECT_EQ(qf_GetSelectedTablePart(0, 1, FDK_KIND_TABLE), 0u);

    FdkObjectId para = docs::element(doc, "Chapter");
    FdkTextRange outside = FdkGetTextRange(doc, para, FDK_P_ELEM_TEXT_RANGE);
    // Collapsing the range to its start puts the caret in Chapter's text, outside every cell.
    outside.end = outside.beg;
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &outside);
    EXPECT_EQ(qf_GetSelectedTablePart(doc, 1, FDK_KIND_CELL), 0u) << "the selection outside any cell";
}

class SelectedFrameAndGraphic : public DoclibTest {};

TEST_F(SelectedFrameAndGraphic, FirstSelectedGraphicAndWhetherMoreAre) {
    // Three graphics, two of them selected.
    FdkObjectId doc = docs::fromText(R"(<?xml version="1.0"?>
<vexa-document version="1">
  <graphics><graphic kind="20" file="a.png"/><graphic kind="23" selected="1"/><graphic kind="20" file="b.png" selected="1"/></graphics>
  <flow name="A" main="1" structured="0"><paragraph><run t="x"/></paragraph></flow>
</vexa-document>
)");
    // The outputs start at 1 so that the checks show they were written.
    FdkObjectId frame = 1, graphic = 1;
    // Returns 1 because another graphic besides the first one found is also selected. frame is
    // that anchored frame, and graphic is its first graphic.
    EXPECT_EQ(qf_GetSelectedFrameAndGraphic(doc, &frame, &graphic), 1) << "another one is selected";
    EXPECT_EQ(FDK_KIND_OF(frame), static_cast<unsigned>(FDK_KIND_ANCHORED_FRAME));
    EXPECT_EQ(graphic, FdkGetId(doc, frame, FDK_P_FRAME_FIRST_GRAPHIC));
    // -1 stands for the active document.
    EXPECT_EQ(qf_GetSelectedFrameAndGraphic(static_cast<FdkObjectId>(-1), &frame, &graphic), 1) << "the active document";
    // With the frame unselected, only one selected graphic remains, so the call returns 0.
    FdkSetInt(doc, frame, FDK_P_GRAPHIC_SELECTED, 0);
    EXPECT_EQ(qf_GetSelectedFrameAndGraphic(doc, &frame, &graphic), 0);
    EXPECT_EQ(FDK_KIND_OF(graphic), static_cast<unsigned>(FDK_KIND_INSET));
    EXPECT_EQ(frame, 0u) << "its parent is no anchored frame";
    // With document 0, the call returns 1 and clears both outputs.
    EXPECT_EQ(qf_GetSelectedFrameAndGraphic(0, &frame, &graphic), 1);
    EXPECT_EQ(frame, 0u);
    EXPECT_EQ(graphic, 0u);
}

} // namespace
