// Table and object navigation: tables by cell text, format names, the book update of generated
// files, the page an object lies on.
#include "doclib/qf_table_nav.h"
#include "foundation/qf_lists.h"
#include "host/emu/emu_docs_control.h"
#include "tables_fixture.h"

namespace {

class TableNav : public TablesTest {};

TEST_F(TableNav, TablesFoundByTheTextOfACell) {
    std::vector<FdkObjectId> r = rows(colors);
    struct Case {
        const char *text;
        int column;
        const char *tag;
        int caseSensitive;
        FdkObjectId table, row;
    } cases[] = {
        {"Name", 0, "", 1, colors, r[0]},   // the heading row comes first
        {"red", 2, "", 1, colors, r[1]},    {"red", 1, "", 1, 0, 0},
        {"RED", 0, "", 0, colors, r[1]},    {"RED", 0, "", 1, 0, 0},
        {"gamma", 3, "plain", 0, plain, rows(plain)[0]}, {"gamma", 0, "Scheme", 1, 0, 0},
        {"third", 0, "", 1, 0, 0}, // only the first paragraph of a cell counts
    };
    for (const Case &c : cases) {
        FdkObjectId row = 0;
        EXPECT_EQ(qf_FindTableByCellText(doc, c.text, c.column, c.tag, c.caseSensitive, &row), c.table) << c.text;
        EXPECT_EQ(row, c.row) << c.text;
    }
    EXPECT_EQ(qf_FindTableByCellText(doc, "red", 0, "", 1, nullptr), colors);
    EXPECT_EQ(qf_FindTableByCellText(0, "red", 0, "", 1, nullptr), 0u);
}

TEST_F(TableNav, SelectedTablesCellsAndColumns) {
    std::vector<FdkObjectId> r = rows(colors);
    auto ids = [](FdkInts list) {
        std::vector<FdkObjectId> out;
        for (uint32_t i = 0; i < list.len; i++)
            out.push_back(static_cast<FdkObjectId>(list.val[i]));
        qf_IntListFree(&list);
        return out;
    };
    int count = -1;
    // Nothing selected.
    EXPECT_EQ(qf_GetSelectedTables(doc, nullptr, 1), 0u);
    EXPECT_TRUE(ids(qf_GetSelectedCells(doc, 0, 1, &count)).empty());
    EXPECT_EQ(count, 0);

    // Text from "Settings" to "Between": both table anchors; every cell of both tables.
    FdkObjectId settings = pgfWithText("Settings"), between = pgfWithText("Between");
    FdkTextRange sel{{settings, 0}, {between, FDK_OFFSET_END}};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &sel);
    FdkInts tables{0, nullptr};
    EXPECT_EQ(qf_GetSelectedTables(0, &tables, 0), colors);
    EXPECT_EQ(ids(tables), (std::vector<FdkObjectId>{colors, plain}));
    std::vector<FdkObjectId> all = ids(qf_GetSelectedCells(doc, 1, 1, &count));
    EXPECT_EQ(all.size(), 11u); // 4 rows of 2, 1 row of 3
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ids(qf_GetSelectedColumns(doc, 1, 1, &count)), (std::vector<FdkObjectId>{1, 2}));

    // Text inside a cell: that cell alone; the table through the fallback.
    FdkObjectId inCell = FdkGetId(doc, cell(r[1], 2), FDK_P_FRAME_FIRST_PGF);
    FdkTextRange in{{inCell, 0}, {inCell, 2}};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &in);
    EXPECT_EQ(qf_GetSelectedTables(doc, nullptr, 0), 0u);
    EXPECT_EQ(qf_GetSelectedTables(doc, nullptr, 1), colors);
    EXPECT_EQ(ids(qf_GetSelectedCells(doc, 0, 1, &count)), std::vector<FdkObjectId>{cell(r[1], 2)});
    EXPECT_EQ(count, 1);

    // Whole cells selected: rows 2 and 3, both columns.
    ASSERT_TRUE(emu::selectTableCells(doc, colors, r[1], r[2], 0, 1));
    EXPECT_EQ(ids(qf_GetSelectedCells(doc, 0, 0, &count)),
              (std::vector<FdkObjectId>{cell(r[1], 1), cell(r[1], 2), cell(r[2], 1), cell(r[2], 2)}));
    EXPECT_EQ(ids(qf_GetSelectedColumns(doc, 0, 0, &count)), (std::vector<FdkObjectId>{1, 2}));
    ASSERT_TRUE(emu::selectTableCells(doc, colors, r[0], r[3], 1, 1));
    EXPECT_EQ(ids(qf_GetSelectedColumns(doc, 0, 0, &count)), std::vector<FdkObjectId>{2});
}

TEST_F(TableNav, FormatNamesByKind) {
    FdkStrings names{0, nullptr};
    qf_ListFormatNames(doc, FDK_KIND_TABLE_FORMAT, &names);
    EXPECT_EQ(take(names), (std::vector<std::string>{"Scheme", "Plain"}));
    qf_ListFormatNames(doc, FDK_KIND_KIND27, &names);
    EXPECT_EQ(names.len, 0u);
    qf_StrListAppend(&names, "old");
    qf_ListFormatNames(doc, FDK_KIND_PGF_FORMAT, &names);
    EXPECT_EQ(names.len, 0u);
}

TEST_F(TableNav, BookUpdateParameters) {
    FdkObjectId book = docs::open(bookFolder() + "\\sample.book");
    qf_UpdateBookGenerated(book);
    const std::map<int, int> &script = emu::lastUpdateBookScript();
    for (int n = 1; n <= 12; n++)
        EXPECT_EQ(script.at(n), n == 1 || n == 3 || n == 6 ? 1 : 0) << n;
}

TEST_F(TableNav, PagesOfObjects) {
    FdkObjectId intro = pgfWithText("Intro text");
    FdkObjectId frame = FdkGetId(doc, intro, FDK_P_PGF_FRAME);
    FdkObjectId page = FdkGetId(0, doc, FDK_P_DOC_FIRST_BODY_PAGE);
    EXPECT_EQ(qf_GetPageOfObject(doc, frame), page);
    EXPECT_EQ(qf_GetPageOfObject(doc, page), page);
    EXPECT_EQ(qf_GetPageOfObject(doc, 0), 0u);

    // Containers: a paragraph, a table, a row and a cell all lead to the text frame's page frame.
    std::vector<FdkObjectId> r = rows(colors);
    for (FdkObjectId obj : {intro, colors, r[1], cell(r[1], 1), frame})
        EXPECT_EQ(qf_GetContainerPage(doc, obj), page) << obj;
    EXPECT_EQ(qf_GetContainerPage(doc, 0), 0u);
}

} // namespace
