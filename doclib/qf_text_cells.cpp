// Text and table-cell helpers.
#include "qf_text_cells.h"

#include <string>

#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk_base.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props_doc.h"
#include "qf_table_parts.h"

namespace {

FdkObjectId nthCell(FdkObjectId docId, FdkObjectId row, int column) {
    FdkObjectId cell = FdkGetId(docId, row, FDK_P_ROW_FIRST_CELL);
    for (int i = 1; cell && i < column; i++)
        cell = FdkGetId(docId, cell, FDK_P_CELL_NEXT);
    return cell;
}

FdkObjectId cellOf(FdkObjectId docId, FdkObjectId row, int column, FdkObjectId cell, FdkObjectId cellElement,
                   bool rowFirst) {
    if (rowFirst && docId && row && column > 0)
        return nthCell(docId, row, column);
    if (cell)
        return cell;
    if (!rowFirst && docId && row && column > 0)
        return nthCell(docId, row, column);
    if (cellElement)
        return FdkGetId(docId, cellElement, FDK_P_ELEM_FORMATTING);
    return 0;
}

} // namespace

char *qf_GetText(FdkObjectId docId, FdkObjectId obj, int maxBytes, int lineEndsAsNewline, int trim) {
    if (!docId || !obj)
        return qf_StrCopy("");
    FdkTextRange range{{obj, 0}, {obj, FDK_OFFSET_END}};
    FdkTextItems items = FdkGetTextForRange(docId, &range, FDK_TEXT_STRING | FDK_TEXT_LINE_END);
    std::string text;
    for (uint32_t i = 0; i < items.len; i++) {
        if (items.val[i].dataType == FDK_TEXT_STRING && items.val[i].u.sdata)
            text += items.val[i].u.sdata;
        else if (items.val[i].dataType == FDK_TEXT_LINE_END && lineEndsAsNewline)
            text += '\n';
        if (maxBytes >= 0 && static_cast<int>(text.size()) > maxBytes) {
            text.resize(static_cast<size_t>(qf_StrCharBoundary(text.c_str(), maxBytes)));
            break;
        }
    }
    FdkFreeTextItems(&items);
    char *out = qf_StrCopy(text.c_str());
    if (trim)
        qf_StrTrim(&out);
    return out;
}

char *qf_GetCellText(FdkObjectId docId, FdkObjectId row, int column, FdkObjectId cell,
                     FdkObjectId cellElement, int trim) {
    FdkObjectId c = cellOf(docId, row, column, cell, cellElement, false);
    FdkObjectId pgf = c ? FdkGetId(docId, c, FDK_P_FRAME_FIRST_PGF) : 0;
    return pgf ? qf_GetText(docId, pgf, -1, 0, trim) : qf_StrCopy("");
}

FdkStrings qf_GetCellTexts(FdkObjectId docId, FdkObjectId row, int column, FdkObjectId cell,
                           FdkObjectId cellElement, int keepEmpty, int trim) {
    FdkStrings out{0, nullptr};
    FdkObjectId c = cellOf(docId, row, column, cell, cellElement, true);
    if (!c)
        return out;
    for (FdkObjectId pgf = FdkGetId(docId, c, FDK_P_FRAME_FIRST_PGF); pgf; pgf = FdkGetId(docId, pgf, FDK_P_PGF_NEXT)) {
        char *text = qf_GetText(docId, pgf, -1, 0, trim);
        if (keepEmpty || text[0])
            qf_StrListAppend(&out, text);
        qf_StrFree(&text);
    }
    return out;
}

char *qf_GetCellTextJoined(FdkObjectId docId, FdkObjectId row, int column, FdkObjectId cell,
                           FdkObjectId cellElement, int keepEmpty, int trim) {
    FdkStrings texts = qf_GetCellTexts(docId, row, column, cell, cellElement, keepEmpty, trim);
    char *joined = qf_StrListJoin(&texts, "\n");
    qf_StrListFree(&texts);
    return joined;
}

FdkObjectId qf_FindRowByCellText(FdkObjectId docId, FdkObjectId table, int column, const char *text,
                                 int caseSensitive, int rowType) {
    if (!docId || !table || column < 1)
        return 0;
    const char *want = text ? text : "";
    for (FdkObjectId row = FdkGetId(docId, table, FDK_P_TABLE_FIRST_ROW); row; row = FdkGetId(docId, row, FDK_P_ROW_NEXT)) {
        if (rowType != -1 && FdkGetInt(docId, row, FDK_P_ROW_TYPE) != rowType)
            continue;
        FdkObjectId cell = nthCell(docId, row, column);
        if (!cell)
            continue;
        char *have = qf_GetCellText(docId, 0, 0, cell, 0, 0);
        int same = caseSensitive ? qf_StrEqual(have, want) : qf_StrIEqual(have, want);
        qf_StrFree(&have);
        if (same)
            return row;
    }
    return 0;
}

FdkObjectId qf_GetTableCell(FdkObjectId docId, FdkObjectId table, FdkObjectId tableElement, FdkObjectId row,
                            FdkObjectId rowElement, FdkObjectId cellElement, int rowNumber, int column) {
    if (!docId)
        return 0;
    if (cellElement)
        return FdkGetId(docId, cellElement, FDK_P_ELEM_FORMATTING);
    if (!table && tableElement)
        table = FdkGetId(docId, tableElement, FDK_P_ELEM_FORMATTING);
    if (!row && rowElement)
        row = FdkGetId(docId, rowElement, FDK_P_ELEM_FORMATTING);
    if (!row && table && rowNumber > 0)
        row = qf_GetNthRow(docId, table, rowNumber, 1);
    if (!table || !row || column < 1)
        return 0;
    return nthCell(docId, row, column);
}
