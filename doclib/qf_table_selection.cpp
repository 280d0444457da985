// The table, row or cell the user has selected.
#include "qf_table_selection.h"

#include "../host/fdk_base.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props_doc.h"
#include "qf_graphics.h"
#include "qf_text_cells.h"

namespace {

// The first table anchored in the range, or 0.
FdkObjectId firstTableAnchor(FdkObjectId docId, const FdkTextRange *range) {
    // Only table-anchor items are requested; the type is checked again before u.idata is read.
    FdkTextItems items = FdkGetTextForRange(docId, range, FDK_TEXT_TABLE_ANCHOR);
    FdkObjectId table = 0;
    // The loop stops at the first anchor found.
    for (uint32_t i = 0; i < items.len && !table; i++)
        if (items.val[i].dataType == FDK_TEXT_TABLE_ANCHOR)
            table = static_cast<FdkObjectId>(items.val[i].u.idata);
    FdkFreeTextItems(&items);
    return table;
}

} // namespace

FdkObjectId qf_GetSelectedTablePart(FdkObjectId docId, int fromTextSelection, int kind) {
    // Any other kind returns 0 before the selection is read.
    if (!docId || (kind != FDK_KIND_TABLE && kind != FDK_KIND_ROW && kind != FDK_KIND_CELL))
        return 0;
    FdkObjectId table = 0, row = 0, cell = 0;
    int haveRange = 0;
    if (fromTextSelection) {
        FdkTextRange range = FdkGetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION);
        // When there is no text selection, the anchor of a selected anchored frame is used as an
        // empty range at that anchor.
        if (!range.beg.objId) {
            FdkObjectId frame = 0, graphic = 0;
            qf_GetSelectedFrameAndGraphic(docId, &frame, &graphic);
            if (frame) {
                FdkTextLoc anchor = FdkGetTextLoc(docId, frame, FDK_P_ANCHOR);
                range.beg = range.end = anchor;
            }
        }
        if (range.beg.objId) {
            haveRange = 1;
            // Only the start of the range decides. A start paragraph held by a cell gives that
            // cell, its row and its table; otherwise the first table anchored in the range is
            // used, and row and cell stay 0.
            FdkObjectId holder = FdkGetId(docId, range.beg.objId, FDK_P_PGF_HOLDER);
            if (FDK_KIND_OF(holder) == FDK_KIND_CELL) {
                cell = holder;
                row = FdkGetId(docId, cell, FDK_P_CELL_ROW);
                table = row ? FdkGetId(docId, row, FDK_P_ROW_TABLE) : 0;
            } else {
                table = firstTableAnchor(docId, &range);
            }
        }
    }
    // Once a range is found, the document's selected table is not consulted, even when the range
    // held no table.
    if (!haveRange) {
        table = FdkGetId(0, docId, FDK_P_DOC_SELECTED_TABLE);
        if (table) {
            row = FdkGetId(docId, table, FDK_P_TABLE_FIRST_SELECTED_ROW);
            int column = FdkGetInt(docId, table, FDK_P_TABLE_FIRST_SELECTED_COL);
            // The first selected column counts from 0 and qf_GetTableCell counts from 1, hence
            // column + 1; the row is passed directly, so the row-number argument does not matter.
            cell = row ? qf_GetTableCell(docId, table, 0, row, 0, 0, 0, column + 1) : 0;
        }
    }
    return kind == FDK_KIND_TABLE ? table : kind == FDK_KIND_ROW ? row : cell;
}
