// New and copied paragraphs, added table rows, cleared cells.
#include "qf_paragraphs_rows.h"

#include "../host/fdk.h"
#include "qf_host_utils.h"
#include "qf_text_cells.h"

namespace {

FdkObjectId nextPgf(FdkObjectId docId, FdkObjectId pgf) { return FdkGetId(docId, pgf, FDK_P_PGF_NEXT); }
FdkObjectId prevPgf(FdkObjectId docId, FdkObjectId pgf) { return FdkGetId(docId, pgf, FDK_P_PGF_PREV); }

// The paragraph's text comes from qf_GetText and is freed here; a null text counts as empty, the
// same as an empty one.
bool isEmptyPgf(FdkObjectId docId, FdkObjectId pgf) {
    char *text = qf_GetText(docId, pgf, -1, 0, 0);
    bool empty = !text || !text[0];
    FdkFreeString(text);
    return empty;
}

// Selects from offset 0 of the first paragraph to the end of the last. FdkErrno is cleared first,
// so only an error raised by this selection makes the result false.
bool selectAndCheck(FdkObjectId docId, FdkObjectId first, FdkObjectId last) {
    FdkTextRange whole{{first, 0}, {last, FDK_OFFSET_END}};
    FdkErrno = 0;
    FdkSetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION, &whole);
    return FdkErrno == 0;
}

} // namespace

// With QF_PGF_BEFORE the new paragraph is made after the reference paragraph's predecessor. With
// no predecessor, the flow of the paragraph's frame is passed to FdkNewSeriesObject as the object
// to follow. A missing frame or flow gives 0 and creates nothing.
FdkObjectId qf_NewPgfAfter(FdkObjectId docId, FdkObjectId refPgf, const char *pgfFormat, const char *text,
                           int placement) {
    if (!docId || !refPgf)
        return 0;
    FdkObjectId after = refPgf;
    if (placement == QF_PGF_BEFORE) {
        after = prevPgf(docId, refPgf);
        if (!after) {
            // the reference paragraph is the first of its flow: the new one goes before it
            FdkObjectId frame = FdkGetId(docId, refPgf, FDK_P_PGF_FRAME);
            after = frame ? FdkGetId(docId, frame, FDK_P_FRAME_FLOW) : 0;
            if (!after)
                return 0;
        }
    }
    // Cleared so that a stale error from earlier host calls does not count as a failure of this
    // creation.
    FdkErrno = 0;
    FdkObjectId pgf = FdkNewSeriesObject(docId, FDK_KIND_PGF, after);
    if (!pgf || FdkErrno != 0)
        return 0;
    if (text && text[0]) {
        FdkTextLoc at{pgf, 0};
        FdkAddText(docId, &at, text);
    }
    if (pgfFormat && pgfFormat[0])
        qf_ApplyPgfFormat(docId, pgf, pgfFormat);
    return pgf;
}

// Any placement other than QF_PGF_BEFORE or QF_PGF_AFTER pastes over the target paragraph itself.
// The two others first make an empty "Body" paragraph and paste over that.
FdkObjectId qf_CopyPgfToDoc(FdkObjectId srcDoc, FdkObjectId srcPgf, FdkObjectId dstDoc, FdkObjectId dstPgf,
                            int placement) {
    if (!srcDoc || !srcPgf || !dstDoc || !dstPgf)
        return 0;
    if (placement == QF_PGF_BEFORE || placement == QF_PGF_AFTER) {
        dstPgf = qf_NewPgfAfter(dstDoc, dstPgf, "Body", "", placement);
        if (!dstPgf)
            return 0;
    }
    // The neighbours are noted before the paste. The pasted paragraph is then found from them, not
    // from the id held in dstPgf.
    FdkObjectId prev = prevPgf(dstDoc, dstPgf);
    FdkObjectId next = nextPgf(dstDoc, dstPgf);
    if (!selectAndCheck(srcDoc, srcPgf, srcPgf))
        return 0;
    FdkErrno = 0;
    FdkCopySelection(srcDoc, 0);
    if (FdkErrno != 0 || !selectAndCheck(dstDoc, dstPgf, dstPgf))
        return 0;
    FdkErrno = 0;
    FdkPasteClipboard(dstDoc, 0);
    if (FdkErrno != 0)
        return 0;
    FdkObjectId result = 0;
    // With no previous neighbour but a next one, the walk back from next ends at the flow's first
    // paragraph, which is taken as the pasted one.
    if (prev) {
        result = nextPgf(dstDoc, prev);
    } else if (next) {
        // the start of the chain before the noted next paragraph
        for (FdkObjectId p = prevPgf(dstDoc, next); p; p = prevPgf(dstDoc, p))
            result = p;
    } else {
        result = dstPgf;
    }
    if (!result)
        return 0;
    // The paste ends with the source's paragraph end, which leaves an empty paragraph behind the
    // pasted one; it goes, so the target keeps its number of paragraphs.
    FdkObjectId extra = nextPgf(dstDoc, result);
    // The test against next keeps the paragraph that followed the target before the paste, even
    // when that paragraph is empty.
    if (extra && extra != next && isEmptyPgf(dstDoc, extra))
        FdkDeleteObject(dstDoc, extra);
    return result;
}

// With atTop, each row after the first is added directly below the new top row. For example, count
// 3 gives rows in the order new1, new3, new2 above the old first row. Without atTop, each row goes
// below the table's current last row, so added rows keep their order.
FdkObjectId qf_AddTableRows(FdkObjectId docId, FdkObjectId table, int atTop, int count) {
    if (!docId || !table || count < 1)
        return 0;
    FdkObjectId first = 0;
    for (int i = 0; i < count; i++) {
        bool top = atTop && i == 0;
        FdkObjectId ref = atTop && i > 0 ? first : FdkGetId(docId, table, top ? FDK_P_TABLE_FIRST_ROW : FDK_P_TABLE_LAST_ROW);
        if (!ref || FdkAddRows(docId, ref, top ? FDK_ROWS_ABOVE : FDK_ROWS_BELOW, 1) != 0)
            return 0;
        if (i == 0)
            first = FdkGetId(docId, table, atTop ? FDK_P_TABLE_FIRST_ROW : FDK_P_TABLE_LAST_ROW);
    }
    return first;
}

int qf_ClearCellText(FdkObjectId docId, FdkObjectId table, FdkObjectId row, FdkObjectId cell, int rowNumber,
                     int column) {
    if (!docId)
        return 0;
    // With no cell given, it is looked up by row (given or by rowNumber) and column through
    // qf_GetTableCell.
    if (!cell)
        cell = qf_GetTableCell(docId, table, 0, row, 0, 0, rowNumber, column);
    FdkObjectId first = cell ? FdkGetId(docId, cell, FDK_P_FRAME_FIRST_PGF) : 0;
    FdkObjectId last = cell ? FdkGetId(docId, cell, FDK_P_FRAME_LAST_PGF) : 0;
    if (!first || !last || !selectAndCheck(docId, first, last))
        return 0;
    // A return of 0 from FdkClearSelection counts as success.
    return FdkClearSelection(docId, 0) == 0 ? 1 : 0;
}
