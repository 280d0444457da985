// Text and table-cell helpers.
#include "qf_text_cells.h"

#include <string>

#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk_base.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props.h"
#include "../host/fdk_props_doc.h"
#include "../host/fdk_ui.h"
#include "qf_host_utils.h"
#include "qf_open_save.h"
#include "qf_session_docs.h"
#include "qf_table_parts.h"

namespace {

// Column 1 is the row's first cell, and 0 comes back when the row has fewer cells. A column below
// 1 also gives the first cell, so callers check column > 0 before calling.
FdkObjectId nthCell(FdkObjectId docId, FdkObjectId row, int column) {
    FdkObjectId cell = FdkGetId(docId, row, FDK_P_ROW_FIRST_CELL);
    for (int i = 1; cell && i < column; i++)
        cell = FdkGetId(docId, cell, FDK_P_CELL_NEXT);
    return cell;
}

// rowFirst decides whether row and column outrank an explicit cell; the cell element's formatting
// object is the last resort. qf_GetCellText passes false and qf_GetCellTexts passes true.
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
    // Missing input still returns a fresh empty copy, so the caller frees every result the same
    // way.
    if (!docId || !obj)
        return qf_StrCopy("");
    FdkTextRange range{{obj, 0}, {obj, FDK_OFFSET_END}};
    FdkTextItems items = FdkGetTextForRange(docId, &range, FDK_TEXT_STRING | FDK_TEXT_LINE_END);
    std::string text;
    for (uint32_t i = 0; i < items.len; i++) {
        // String items with a null payload are skipped.
        if (items.val[i].dataType == FDK_TEXT_STRING && items.val[i].u.sdata)
            text += items.val[i].u.sdata;
        else if (items.val[i].dataType == FDK_TEXT_LINE_END && lineEndsAsNewline)
            text += '\n';
        // The size is checked after each item, so the text can overrun maxBytes by one item before
        // the cut. For example, with maxBytes 100 and items of 60 and 50 bytes, the text reaches
        // 110 after the second item. It is then cut to the boundary qf_StrCharBoundary gives for
        // 100, and the remaining items are not read. A maxBytes of -1 never cuts.
        if (maxBytes >= 0 && static_cast<int>(text.size()) > maxBytes) {
            text.resize(static_cast<size_t>(qf_StrCharBoundary(text.c_str(), maxBytes)));
            break;
        }
    }
    FdkFreeTextItems(&items);
    char *out = qf_StrCopy(text.c_str());
    // Trimming comes after the cut, so a trimmed result can be shorter than maxBytes.
    if (trim)
        qf_StrTrim(&out);
    return out;
}

char *qf_GetCellText(FdkObjectId docId, FdkObjectId row, int column, FdkObjectId cell,
                     FdkObjectId cellElement, int trim) {
    // Here an explicit cell outranks row and column.
    FdkObjectId c = cellOf(docId, row, column, cell, cellElement, false);
    // Only the cell's first paragraph is read; a cell without a paragraph gives "".
    FdkObjectId pgf = c ? FdkGetId(docId, c, FDK_P_FRAME_FIRST_PGF) : 0;
    return pgf ? qf_GetText(docId, pgf, -1, 0, trim) : qf_StrCopy("");
}

FdkStrings qf_GetCellTexts(FdkObjectId docId, FdkObjectId row, int column, FdkObjectId cell,
                           FdkObjectId cellElement, int keepEmpty, int trim) {
    FdkStrings out{0, nullptr};
    // Here row and column outrank the explicit cell.
    FdkObjectId c = cellOf(docId, row, column, cell, cellElement, true);
    if (!c)
        return out;
    for (FdkObjectId pgf = FdkGetId(docId, c, FDK_P_FRAME_FIRST_PGF); pgf; pgf = FdkGetId(docId, pgf, FDK_P_PGF_NEXT)) {
        // Each paragraph is read whole and, with trim, trimmed before the empty test, so
        // paragraphs of only spaces drop out unless keepEmpty is set.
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
    // Paragraph texts are joined with newlines in paragraph order; the list is freed after the
    // join.
    char *joined = qf_StrListJoin(&texts, "\n");
    qf_StrListFree(&texts);
    return joined;
}

FdkObjectId qf_FindRowByCellText(FdkObjectId docId, FdkObjectId table, int column, const char *text,
                                 int caseSensitive, int rowType) {
    if (!docId || !table || column < 1)
        return 0;
    // A null text matches only cells whose first paragraph is empty.
    const char *want = text ? text : "";
    for (FdkObjectId row = FdkGetId(docId, table, FDK_P_TABLE_FIRST_ROW); row; row = FdkGetId(docId, row, FDK_P_ROW_NEXT)) {
        if (rowType != -1 && FdkGetInt(docId, row, FDK_P_ROW_TYPE) != rowType)
            continue;
        // A row with fewer cells than column is skipped; the search goes on.
        FdkObjectId cell = nthCell(docId, row, column);
        if (!cell)
            continue;
        // The text is not trimmed, so spaces around the cell text prevent a match.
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
    // A cell element decides alone; every other argument is ignored.
    if (cellElement)
        return FdkGetId(docId, cellElement, FDK_P_ELEM_FORMATTING);
    if (!table && tableElement)
        table = FdkGetId(docId, tableElement, FDK_P_ELEM_FORMATTING);
    if (!row && rowElement)
        row = FdkGetId(docId, rowElement, FDK_P_ELEM_FORMATTING);
    // rowNumber is used only when neither a row nor a row element is given. It counts only rows of
    // type 1, unlike qf_SetCellText, which counts every row.
    if (!row && table && rowNumber > 0)
        row = qf_GetNthRow(docId, table, rowNumber, 1);
    // A table is required even when the row is given, though nthCell uses only the row.
    if (!table || !row || column < 1)
        return 0;
    return nthCell(docId, row, column);
}

// ---------------------------------------------------------------- writing text

void qf_InsertText(FdkObjectId docId, FdkObjectId beginObj, FdkObjectId endObj, int beginOffset, int endOffset,
                   const char *text) {
    if (!docId || !beginObj || !endObj)
        return;
    // The end of a text object is its end-of-text offset; one before it leaves the object's end.
    FdkTextRange range{{beginObj, beginOffset}, {endObj, endOffset == -1 ? FDK_OFFSET_END - 1 : endOffset}};
    // The selection is set before the text test, so an empty text only selects the range.
    FdkSetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION, &range);
    if (!text || !text[0])
        return;
    // Clearing takes away the selected text. The insertion point is then read back from the
    // selection, because it can move; range.beg is used when the document reports none.
    FdkClearSelection(docId, 0);
    FdkTextLoc at = FdkGetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION).beg;
    if (!at.objId)
        at = range.beg;
    FdkAddText(docId, &at, text);
}

namespace {

std::string textOrNumber(const char *text, int number) {
    // A null or empty text gives the number in decimal, for example (nullptr, 42) gives "42".
    return text && text[0] ? std::string(text) : std::to_string(number);
}

} // namespace

FdkObjectId qf_SetCellText(FdkObjectId docId, FdkObjectId table, FdkObjectId cell, int rowNumber, int column,
                           const char *text, int number) {
    if (!docId)
        return 0;
    if (!cell) {
        // Without a cell, rowNumber counts every row type (-1), heading rows included. For
        // example, rowNumber 3 in a table with one heading row is the second body row.
        FdkObjectId row = table && column > 0 ? qf_GetNthRow(docId, table, rowNumber, -1) : 0;
        cell = row ? nthCell(docId, row, column) : 0;
    }
    FdkObjectId pgf = cell ? FdkGetId(docId, cell, FDK_P_FRAME_FIRST_PGF) : 0;
    if (!pgf)
        return 0;
    // Offsets 0 and -1 select the paragraph's whole text, which the new text then replaces.
    qf_InsertText(docId, pgf, pgf, 0, -1, textOrNumber(text, number).c_str());
    return pgf;
}

int qf_ReplaceParagraphText(FdkObjectId docId, FdkObjectId pgfId, const char *text, int number) {
    if (!docId || !pgfId)
        return 0;
    qf_InsertText(docId, pgfId, pgfId, 0, -1, textOrNumber(text, number).c_str());
    return 1;
}

FdkObjectId qf_AddParagraphAfter(FdkObjectId docId, FdkObjectId afterPgf, const char *pgfTag, const char *text) {
    if (!docId || !afterPgf)
        return 0;
    // The new paragraph is made directly after afterPgf in its series.
    FdkObjectId pgf = FdkNewSeriesObject(docId, FDK_KIND_PGF, afterPgf);
    if (!pgf)
        return 0;
    // An empty tag leaves the new paragraph's format as created.
    if (pgfTag && pgfTag[0])
        FdkSetString(docId, pgf, FDK_P_NAME, pgfTag);
    if (text && text[0]) {
        FdkTextLoc at{pgf, 0};
        FdkAddText(docId, &at, text);
    }
    return pgf;
}

// ---------------------------------------------------------------- finding tables and paragraphs

FdkObjectId qf_GetTableAnchoredAt(FdkObjectId docId, FdkObjectId pgfId) {
    if (!docId || !pgfId)
        return 0;
    // Each table is checked in turn; the first whose anchor paragraph is pgfId wins, even when
    // several tables are anchored there.
    for (FdkObjectId t = FdkGetId(0, docId, FDK_P_DOC_FIRST_TABLE); t; t = FdkGetId(docId, t, FDK_P_TABLE_NEXT))
        if (FdkGetTextLoc(docId, t, FDK_P_ANCHOR).objId == pgfId)
            return t;
    return 0;
}

namespace {

FdkObjectId firstPgfOfFlow(FdkObjectId docId, const char *flowName, int caseSensitive) {
    // A missing document, flow or first frame gives 0.
    FdkObjectId flow = docId ? qf_GetFlowByName(docId, flowName, caseSensitive) : 0;
    FdkObjectId frame = flow ? FdkGetId(docId, flow, FDK_P_FLOW_FIRST_FRAME) : 0;
    return frame ? FdkGetId(docId, frame, FDK_P_FRAME_FIRST_PGF) : 0;
}

bool sameText(const char *a, const char *b, int caseSensitive) {
    return (caseSensitive ? FdkStrCmp(a, b) : FdkStrICmp(a, b)) == 0;
}

} // namespace

FdkObjectId qf_GetLastPgfOfFlow(FdkObjectId docId, const char *flowName, int caseSensitive) {
    FdkObjectId pgf = firstPgfOfFlow(docId, flowName, caseSensitive);
    // The loop stops when the next paragraph is 0, which leaves pgf on the last one; a flow
    // without a paragraph gives 0.
    for (FdkObjectId next = pgf; next; next = FdkGetId(docId, pgf, FDK_P_PGF_NEXT))
        pgf = next;
    return pgf;
}

FdkObjectId qf_FindParagraph(FdkObjectId docId, FdkObjectId startPgf, const char *flowName, const char *tag,
                             const char *text, int includeStart, int caseSensitive) {
    if (!docId)
        return 0;
    // With a start paragraph, the flow name is not used.
    FdkObjectId pgf = startPgf ? (includeStart ? startPgf : FdkGetId(docId, startPgf, FDK_P_PGF_NEXT))
                               : firstPgfOfFlow(docId, flowName, caseSensitive);
    // A non-empty tag wins, and the text is then not compared.
    bool byTag = tag && tag[0], byText = text && text[0];
    for (; pgf; pgf = FdkGetId(docId, pgf, FDK_P_PGF_NEXT)) {
        // With neither test, the first candidate is returned; with includeStart 0, that is the
        // paragraph after startPgf.
        if (!byTag && !byText)
            return pgf;
        char *have = byTag ? FdkGetString(docId, pgf, FDK_P_NAME) : qf_GetText(docId, pgf, -1, 0, 0);
        bool match = sameText(have, byTag ? tag : text, caseSensitive);
        FdkFreeString(have);
        if (match)
            return pgf;
    }
    return 0;
}

// ---------------------------------------------------------------- markers and cross-references

namespace {

FdkTextLoc anchorAt(FdkObjectId docId, FdkObjectId frameOrCell, FdkObjectId pgfId, int offset) {
    // A frame or cell replaces pgfId with its first paragraph; the offset is kept unchanged.
    if (frameOrCell)
        pgfId = FdkGetId(docId, frameOrCell, FDK_P_FRAME_FIRST_PGF);
    return FdkTextLoc{pgfId, offset};
}

} // namespace

FdkObjectId qf_InsertMarker(FdkObjectId docId, FdkObjectId frameOrCell, FdkObjectId pgfId, int offset,
                            const char *typeName, const char *markerText) {
    if (!docId)
        return 0;
    FdkTextLoc at = anchorAt(docId, frameOrCell, pgfId, offset);
    // Without an anchor paragraph, no marker is made.
    FdkObjectId marker = at.objId ? FdkNewAnchoredObject(docId, FDK_KIND_MARKER, &at) : 0;
    if (!marker)
        return 0;
    FdkSetString(docId, marker, FDK_P_MARKER_TEXT, markerText ? markerText : "");
    // An unknown or empty type name leaves the marker's type as created.
    FdkObjectId type = typeName && typeName[0] ? FdkGetNamedObject(docId, FDK_KIND_MARKER_TYPE, typeName) : 0;
    if (type)
        FdkSetId(docId, marker, FDK_P_MARKER_TYPE, type);
    return marker;
}

FdkObjectId qf_SetXrefFormatDef(FdkObjectId docId, const char *formatName, const char *definition) {
    FdkObjectId format =
        docId && formatName && formatName[0] ? FdkGetNamedObject(docId, FDK_KIND_XREF_FORMAT, formatName) : 0;
    if (format)
        FdkSetString(docId, format, FDK_P_XREF_FORMAT_DEF, definition ? definition : "");
    return format;
}

FdkObjectId qf_EnsureXrefFormat(FdkObjectId docId, const char *formatName, const char *definition) {
    if (!docId || !formatName || !formatName[0])
        return 0;
    // An existing format is returned as it is, and its definition is not touched here.
    FdkObjectId format = FdkGetNamedObject(docId, FDK_KIND_XREF_FORMAT, formatName);
    if (format)
        return format;
    format = FdkNewNamedObject(docId, FDK_KIND_XREF_FORMAT, formatName);
    if (format)
        FdkSetString(docId, format, FDK_P_XREF_FORMAT_DEF, definition ? definition : "");
    return format;
}

FdkObjectId qf_InsertXref(FdkObjectId docId, FdkObjectId frameOrCell, FdkObjectId pgfId, int offset,
                          const char *formatName, const char *definition) {
    if (!docId)
        return 0;
    // A null format name is looked up as "".
    FdkObjectId format = FdkGetNamedObject(docId, FDK_KIND_XREF_FORMAT, formatName ? formatName : "");
    // A missing format is made with the definition; an existing one gets its definition replaced
    // only when a non-empty one is given.
    if (!format)
        format = qf_EnsureXrefFormat(docId, formatName, definition);
    else if (definition && definition[0])
        qf_SetXrefFormatDef(docId, formatName, definition);
    FdkTextLoc at = anchorAt(docId, frameOrCell, pgfId, offset);
    // When there is a format but no anchor paragraph, 0 is returned and nothing is inserted.
    if (!format || !at.objId)
        return 0;
    return FdkNewAnchoredFormattedObject(docId, FDK_KIND_XREF, format, &at);
}

// ---------------------------------------------------------------- developer's trace

void qf_PrintfToDoc(const char *text, const char *pgfTag) {
    // The template is reused when it is already open, otherwise it is opened; "" names the main
    // flow.
    FdkObjectId doc = qf_GetDocByPath(QF_PRINTF_TEMPLATE_PATH);
    if (!doc)
        doc = qf_OpenDoc(QF_PRINTF_TEMPLATE_PATH, 0, 0, 1, 0, 0, 0);
    FdkObjectId last = doc ? qf_GetLastPgfOfFlow(doc, "", 0) : 0;
    // The alert covers both a template that could not be opened and a main flow without a
    // paragraph.
    if (!last) {
        FdkAlert("Error, couldn't find the ref pgf in the printf template.", FDK_ALERT_OK);
        return;
    }
    qf_AddParagraphAfter(doc, last, pgfTag, text);
}
