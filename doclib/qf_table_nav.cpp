// Table and object navigation.
#include "qf_table_nav.h"

#include <cstdint>
#include <initializer_list>

#include "../foundation/qf_lists.h"
#include "../host/fdk.h"
#include "qf_table_parts.h"
#include "qf_table_selection.h"
#include "qf_text_cells.h"

namespace {

// Limit passed to qf_GetText when a cell's first paragraph is read for comparison.
constexpr int kCellCompareBytes = 100;
// Property numbers only these climbs use.
constexpr int kFirstKind27 = 118, kNextKind27 = 1074, kClimbKind65 = 2200;
// Every climb goes one level up; a chain longer than this is a cycle.
constexpr int kMaxClimb = 100000;

// True when the two strings compare equal, with or without case as caseSensitive asks.
bool same(const char *a, const char *b, int caseSensitive) {
    return (caseSensitive ? FdkStrCmp(a, b) : FdkStrICmp(a, b)) == 0;
}

// Only the cell's first paragraph is compared; a cell with no paragraph is compared as an empty
// string.
bool cellHolds(FdkObjectId docId, FdkObjectId cell, const char *text, int caseSensitive) {
    FdkObjectId pgf = FdkGetId(docId, cell, FDK_P_FRAME_FIRST_PGF);
    char *have = pgf ? qf_GetText(docId, pgf, kCellCompareBytes, 0, 0) : FdkStrCopy("");
    bool match = same(have, text, caseSensitive);
    FdkFreeString(have);
    return match;
}

} // namespace

// Walks the document's tables in order, skipping any whose format name differs from formatTag when
// one is given, then walks each row and cell. Columns are counted from 1 within each row, and a
// column of 0 or less checks every cell. The first matching cell ends the search, e.g. column 2
// finds a table only through the second cell of some row.
FdkObjectId qf_FindTableByCellText(FdkObjectId docId, const char *text, int column, const char *formatTag,
                                   int caseSensitive, FdkObjectId *rowOut) {
    // For a missing document or text nothing is looked up and rowOut is left untouched.
    if (!docId || !text)
        return 0;
    for (FdkObjectId t = FdkGetId(0, docId, FDK_P_DOC_FIRST_TABLE); t; t = FdkGetId(docId, t, FDK_P_TABLE_NEXT)) {
        if (formatTag && formatTag[0]) {
            char *tag = FdkGetString(docId, t, FDK_P_TABLE_FORMAT_NAME);
            bool match = same(tag, formatTag, caseSensitive);
            FdkFreeString(tag);
            if (!match)
                continue;
        }
        for (FdkObjectId r = FdkGetId(docId, t, FDK_P_TABLE_FIRST_ROW); r; r = FdkGetId(docId, r, FDK_P_ROW_NEXT)) {
            int col = 1;
            for (FdkObjectId c = FdkGetId(docId, r, FDK_P_ROW_FIRST_CELL); c; c = FdkGetId(docId, c, FDK_P_CELL_NEXT), col++) {
                if (column > 0 && col != column)
                    continue;
                if (cellHolds(docId, c, text, caseSensitive)) {
                    if (rowOut)
                        *rowOut = r;
                    return t;
                }
            }
        }
    }
    return 0;
}

void qf_ListFormatNames(FdkObjectId docId, int kind, FdkStrings *out) {
    if (!out)
        return;
    // The list is emptied first, so an unsupported kind or a zero document leaves it empty.
    qf_StrListFree(out);
    int first, next, name;
    if (kind == FDK_KIND_TABLE_FORMAT) {
        first = FDK_P_DOC_FIRST_TABLE_FORMAT, next = FDK_P_TABLE_FORMAT_NEXT, name = FDK_P_TABLE_FORMAT_NAME;
    } else if (kind == FDK_KIND_KIND27) {
        first = kFirstKind27, next = kNextKind27, name = FDK_P_NAME;
    } else {
        return;
    }
    for (FdkObjectId o = docId ? FdkGetId(0, docId, first) : 0; o; o = FdkGetId(docId, o, next)) {
        char *s = FdkGetString(docId, o, name);
        qf_StrListAppend(out, s);
        FdkFreeString(s);
    }
}

// Starts from the host's default update parameters, sets numbered entries 1, 3 and 6 to 1 and the
// other listed numbers to 0. A number missing from the defaults is skipped, not added. Both
// property lists are freed after the update.
void qf_UpdateBookGenerated(FdkObjectId book) {
    FdkPropVals params = FdkGetUpdateBookDefaultParams();
    auto set = [&params](int number, int value) {
        int i = FdkGetPropIndex(&params, number);
        if (i >= 0)
            params.val[i].propVal.u.ival = value;
    };
    for (int n : {1, 3, 6})
        set(n, 1);
    for (int n : {2, 4, 5, 7, 8, 9, 10, 11, 12})
        set(n, 0);
    FdkPropVals returned{0, nullptr};
    FdkUpdateBook(book, &params, &returned);
    FdkFreePropVals(&returned);
    FdkFreePropVals(&params);
}

// Climbs until the kind falls between FDK_KIND_BODY_PAGE and FDK_KIND_REF_PAGE. Footnotes and
// cells go to their paragraph holder; everything else goes to its parent frame, or to the frame's
// page when there is no parent frame. Returns 0 when the chain breaks or runs past kMaxClimb
// steps.
FdkObjectId qf_GetPageOfObject(FdkObjectId docId, FdkObjectId objId) {
    FdkObjectId obj = objId;
    for (int steps = 0; obj && steps < kMaxClimb; steps++) {
        unsigned kind = FDK_KIND_OF(obj);
        if (kind >= FDK_KIND_BODY_PAGE && kind <= FDK_KIND_REF_PAGE)
            return obj;
        FdkObjectId up;
        if (kind == FDK_KIND_FOOTNOTE || kind == FDK_KIND_CELL) {
            up = FdkGetId(docId, obj, FDK_P_PGF_HOLDER);
        } else {
            up = FdkGetId(docId, obj, FDK_P_PARENT_FRAME);
            if (!up)
                up = FdkGetId(docId, obj, FDK_P_FRAME_PAGE);
        }
        obj = up;
    }
    return 0;
}

// Climbs upward and returns FDK_P_FRAME_PAGE of the last object reached. Graphics go to their
// parent frame; anchored frames, paragraphs and cells go to their paragraph frame; tables and rows
// go to their first cell; the kind65 object goes via kClimbKind65. The climb stops at the first
// object with no step up, or after kMaxClimb steps.
FdkObjectId qf_GetContainerPage(FdkObjectId docId, FdkObjectId objId) {
    if (!objId)
        return 0;
    FdkObjectId obj = objId;
    for (int steps = 0; steps < kMaxClimb; steps++) {
        unsigned kind = FDK_KIND_OF(obj);
        FdkObjectId up = 0;
        if (kind >= FDK_KIND_GRAPHIC_FIRST && kind <= FDK_KIND_GRAPHIC_LAST)
            up = FdkGetId(docId, obj, FDK_P_PARENT_FRAME);
        else if (kind == FDK_KIND_ANCHORED_FRAME || kind == FDK_KIND_PGF || kind == FDK_KIND_CELL)
            up = FdkGetId(docId, obj, FDK_P_PGF_FRAME);
        else if (kind == FDK_KIND_TABLE) {
            // A table climbs through its first cell; a table without rows stops the climb at the
            // table itself.
            FdkObjectId row = FdkGetId(docId, obj, FDK_P_TABLE_FIRST_ROW);
            up = row ? FdkGetId(docId, row, FDK_P_ROW_FIRST_CELL) : 0;
        } else if (kind == FDK_KIND_ROW)
            up = FdkGetId(docId, obj, FDK_P_ROW_FIRST_CELL);
        else if (kind == FDK_KIND_KIND65)
            up = FdkGetId(docId, obj, kClimbKind65);
        if (!up)
            break;
        obj = up;
    }
    return FdkGetId(docId, obj, FDK_P_FRAME_PAGE);
}

// ---------------------------------------------------------------- selected tables and cells

namespace {

// Zero means the session's active document.
FdkObjectId docOrActive(FdkObjectId docId) { return docId ? docId : FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC); }

void pushAllCells(FdkObjectId docId, FdkObjectId table, FdkInts *cells) {
    for (FdkObjectId row = FdkGetId(docId, table, FDK_P_TABLE_FIRST_ROW); row; row = FdkGetId(docId, row, FDK_P_ROW_NEXT))
        for (FdkObjectId c = FdkGetId(docId, row, FDK_P_ROW_FIRST_CELL); c; c = FdkGetId(docId, c, FDK_P_CELL_NEXT))
            qf_IntListPush(cells, static_cast<int>(c));
}

} // namespace

// Collects the tables anchored in the current text selection, in selection order, and returns the
// first. Only when none is found and fallback is set does qf_GetSelectedTablePart supply a single
// table. tables may be null to get just the first.
FdkObjectId qf_GetSelectedTables(FdkObjectId docId, FdkInts *tables, int fallback) {
    docId = docOrActive(docId);
    if (!docId)
        return 0;
    FdkObjectId first = 0;
    FdkTextRange sel = FdkGetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION);
    // A zero start object means there is no text selection to scan.
    if (sel.beg.objId) {
        FdkTextItems items = FdkGetTextForRange(docId, &sel, FDK_TEXT_TABLE_ANCHOR);
        for (uint32_t i = 0; i < items.len; i++) {
            if (items.val[i].dataType != FDK_TEXT_TABLE_ANCHOR)
                continue;
            auto table = static_cast<FdkObjectId>(items.val[i].u.idata);
            if (!first)
                first = table;
            if (tables)
                qf_IntListPush(tables, static_cast<int>(table));
        }
        FdkFreeTextItems(&items);
    }
    if (!first && fallback) {
        first = qf_GetSelectedTablePart(docId, 1, FDK_KIND_TABLE);
        if (first && tables)
            qf_IntListPush(tables, static_cast<int>(first));
    }
    return first;
}

// With fromAnchors, returns every cell of every table anchored in the selection, row by row, and
// count receives the number of tables. Otherwise one table from qf_GetSelectedTablePart is used
// and count is 1. The result is a single holder cell when the call with 0 finds no cell, else the
// cells from qf_GetTableSelectionCells.
FdkInts qf_GetSelectedCells(FdkObjectId docId, int fromAnchors, int selectionSource, int *count) {
    FdkInts cells{0, nullptr};
    if (count)
        *count = 0;
    docId = docOrActive(docId);
    if (!docId)
        return cells;
    if (fromAnchors) {
        FdkInts tables{0, nullptr};
        qf_GetSelectedTables(docId, &tables, 0);
        for (uint32_t i = 0; i < tables.len; i++)
            pushAllCells(docId, static_cast<FdkObjectId>(tables.val[i]), &cells);
        if (count)
            *count = static_cast<int>(tables.len);
        qf_IntListFree(&tables);
        return cells;
    }
    FdkObjectId table = qf_GetSelectedTablePart(docId, selectionSource, FDK_KIND_TABLE);
    if (!table)
        return cells;
    if (!qf_GetSelectedTablePart(docId, 0, FDK_KIND_CELL)) {
        FdkObjectId holder = qf_GetSelectedTablePart(docId, selectionSource, FDK_KIND_CELL);
        if (holder)
            qf_IntListPush(&cells, static_cast<int>(holder));
    } else {
        cells = qf_GetTableSelectionCells(docId, table);
    }
    if (count)
        *count = 1;
    return cells;
}

// Turns the selected cells into 1-based column numbers, e.g. FDK_P_CELL_COLUMN 0 gives 1.
FdkInts qf_GetSelectedColumns(FdkObjectId docId, int fromAnchors, int selectionSource, int *count) {
    FdkInts columns{0, nullptr};
    docId = docOrActive(docId);
    FdkInts cells = qf_GetSelectedCells(docId, fromAnchors, selectionSource, count);
    for (uint32_t i = 0; i < cells.len; i++) {
        int column = FdkGetInt(docId, static_cast<FdkObjectId>(cells.val[i]), FDK_P_CELL_COLUMN) + 1;
        // Stops at the first repeat of the first column taken, treating it as the start of another
        // row: cells in columns 2, 3, 2, 3 give {2, 3}.
        if (columns.len > 0 && column == columns.val[0])
            break;
        qf_IntListPush(&columns, column);
    }
    qf_IntListFree(&cells);
    return columns;
}
