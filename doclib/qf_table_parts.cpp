// The table parts that hold an element or a paragraph; a table's n-th row.
#include "qf_table_parts.h"

#include "../foundation/qf_lists.h"
#include "../host/fdk.h"
#include "qf_text_cells.h"

namespace {

// Bytes of a title paragraph that qf_GetTableTitlesByFormat reads; qf_GetText cuts on a character
// boundary, so a title can be shorter than this.
constexpr int kTitleCompareBytes = 100;

bool sameTag(const char *a, const char *b, int caseSensitive) {
    return (caseSensitive ? FdkStrCmp(a, b) : FdkStrICmp(a, b)) == 0;
}

} // namespace

FdkObjectId qf_GetTablePartOf(FdkObjectId docId, FdkObjectId objId, const char *selector) {
    if (!docId || !objId)
        return 0;
    // Only the first character of selector counts: "'" picks the cell, "&" the row, and anything
    // else, or no selector, picks the table.
    char which = selector ? selector[0] : 0;
    switch (FDK_KIND_OF(objId)) {
    case FDK_KIND_ELEMENT: {
        int type = which == '\'' ? FDK_ELEM_TABLE_CELL : which == '&' ? FDK_ELEM_TABLE_ROW : FDK_ELEM_TABLE;
        // The climb starts at the element itself, so a cell element with "'" gives its own
        // formatting object; it ends with 0 when it reaches a parent of 0 without a match.
        for (FdkObjectId e = objId; e; e = FdkGetId(docId, e, FDK_P_ELEM_PARENT))
            if (FdkGetInt(docId, e, FDK_P_ELEM_TYPE) == type)
                return FdkGetId(docId, e, FDK_P_ELEM_FORMATTING);
        return 0;
    }
    case FDK_KIND_PGF: {
        // Only a paragraph held by a cell belongs to a table; a paragraph with any other holder
        // gives 0.
        FdkObjectId cell = FdkGetId(docId, objId, FDK_P_PGF_HOLDER);
        if (!cell || FDK_KIND_OF(cell) != FDK_KIND_CELL)
            return 0;
        if (which == '\'')
            return cell;
        FdkObjectId row = FdkGetId(docId, cell, FDK_P_CELL_ROW);
        // A cell without a row gives 0 for both "&" and the table.
        return which == '&' ? row : (row ? FdkGetId(docId, row, FDK_P_ROW_TABLE) : 0);
    }
    default:
        return 0;
    }
}

FdkInts qf_GetTableSelectionCells(FdkObjectId docId, FdkObjectId table) {
    FdkInts cells{0, nullptr};
    if (!docId)
        return cells;
    if (!table)
        table = FdkGetId(0, docId, FDK_P_DOC_SELECTED_TABLE);
    FdkObjectId first = table ? FdkGetId(docId, table, FDK_P_TABLE_FIRST_SELECTED_ROW) : 0;
    FdkObjectId last = first ? FdkGetId(docId, table, FDK_P_TABLE_LAST_SELECTED_ROW) : 0;
    if (!first || !last)
        return cells;
    // Column positions count from 0 here, and both bounds are inclusive: with columns 1 to 2
    // selected, a row of cells c0 to c3 yields c1 and c2.
    int fromCol = FdkGetInt(docId, table, FDK_P_TABLE_FIRST_SELECTED_COL);
    int toCol = FdkGetInt(docId, table, FDK_P_TABLE_LAST_SELECTED_COL);
    // Rows follow the next-row chain from the first selected row and stop after the last selected
    // row; if that row is never met, the walk ends at the table's last row.
    for (FdkObjectId row = first; row; row = FdkGetId(docId, row, FDK_P_ROW_NEXT)) {
        int col = 0;
        for (FdkObjectId c = FdkGetId(docId, row, FDK_P_ROW_FIRST_CELL); c; c = FdkGetId(docId, c, FDK_P_CELL_NEXT), col++)
            if (col >= fromCol && col <= toCol)
                qf_IntListPush(&cells, static_cast<int>(c));
        if (row == last)
            break;
    }
    return cells;
}

FdkObjectId qf_GetLastCellOfRow(FdkObjectId docId, FdkObjectId row, FdkObjectId cell) {
    if (!docId)
        return 0;
    // An explicit row wins over the cell; the kind check gives 0 when the object reached is not a
    // row.
    FdkObjectId r = row ? row : (cell ? FdkGetId(docId, cell, FDK_P_CELL_ROW) : 0);
    if (!r || FDK_KIND_OF(r) != FDK_KIND_ROW)
        return 0;
    // last starts at the first cell and the loop keeps the last non-zero cell, so a row without
    // cells gives 0.
    FdkObjectId last = FdkGetId(docId, r, FDK_P_ROW_FIRST_CELL);
    for (FdkObjectId c = last; c; c = FdkGetId(docId, c, FDK_P_CELL_NEXT))
        last = c;
    return last;
}

int qf_GetRowNumber(FdkObjectId docId, FdkObjectId row, int rowType) {
    FdkObjectId table = docId && row ? FdkGetId(docId, row, FDK_P_ROW_TABLE) : 0;
    int n = 0;
    for (FdkObjectId r = table ? FdkGetId(docId, table, FDK_P_TABLE_FIRST_ROW) : 0; r;
         r = FdkGetId(docId, r, FDK_P_ROW_NEXT)) {
        // Rows of another type are skipped and do not advance n; for example, a body row after two
        // heading rows is number 1 when rowType is the body type.
        if (rowType != -1 && FdkGetInt(docId, r, FDK_P_ROW_TYPE) != rowType)
            continue;
        n++;
        if (r == row)
            return n;
    }
    return 0;
}

FdkStrings qf_GetTableTitlesByFormat(FdkObjectId docId, const char *formatTag, int caseSensitive) {
    FdkStrings titles{0, nullptr};
    if (!docId)
        return titles;
    for (FdkObjectId t = FdkGetId(0, docId, FDK_P_DOC_FIRST_TABLE); t; t = FdkGetId(docId, t, FDK_P_TABLE_NEXT)) {
        char *tag = FdkGetString(docId, t, FDK_P_TABLE_FORMAT_NAME);
        // A null formatTag is compared as "".
        bool match = sameTag(tag, formatTag ? formatTag : "", caseSensitive);
        FdkFreeString(tag);
        // Tables of another format, or tables without a title paragraph, are skipped.
        FdkObjectId pgf = match ? FdkGetId(docId, t, FDK_P_TABLE_TITLE_PGF) : 0;
        if (!pgf)
            continue;
        char *title = qf_GetText(docId, pgf, kTitleCompareBytes, 0, 0);
        if (title[0])
            qf_StrListAppend(&titles, title);
        FdkFreeString(title);
    }
    return titles;
}

FdkObjectId qf_GetNthRow(FdkObjectId docId, FdkObjectId table, int n, int rowType) {
    if (!docId || !table || n < 1)
        return 0;
    int seen = 0;
    for (FdkObjectId row = FdkGetId(docId, table, FDK_P_TABLE_FIRST_ROW); row; row = FdkGetId(docId, row, FDK_P_ROW_NEXT))
        if ((rowType == -1 || FdkGetInt(docId, row, FDK_P_ROW_TYPE) == rowType) && ++seen == n)
            return row;
    return 0;
}
