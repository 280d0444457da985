// Condition removal over elements, flows, documents and books.
#include "qf_condition_removal.h"

#include <string>

#include "../foundation/qf_status_window.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "qf_book_iter.h"
#include "qf_cancel.h"
#include "qf_paths_files.h"
#include "qf_ranges.h"
#include "qf_session_docs.h"
#include "qf_walk.h"

namespace {

// The window id passed to qf_OpenStatusDialog for the book run.
constexpr int kStatusDialog = 1224;

// The condition value is read at the range start and written back across the whole range after its
// int list is freed. A value of any other type leaves the range as it is, and a range with either
// end unset is skipped.
void clearConditions(FdkObjectId docId, const FdkTextRange &range) {
    if (!range.beg.objId || !range.end.objId)
        return;
    FdkPropVal v = FdkGetTextPropVal(docId, &range.beg, FDK_TP_CONDITIONS);
    if (v.propVal.valType == FDK_VAL_INTS) {
        FdkFreeInts(&v.propVal.u.isval);
        FdkSetTextPropVal(docId, &range, &v);
    }
    FdkFreePropVal(&v);
}

} // namespace

void qf_RemoveElementConditions(FdkObjectId docId, FdkObjectId element) {
    if (!docId || !element)
        return;
    // A row keeps its conditions on its formatting row object, not in text, so an empty int list
    // is set there and no text range is touched.
    if (FdkGetInt(docId, element, FDK_P_ELEM_TYPE) == FDK_ELEM_TABLE_ROW) {
        FdkObjectId row = FdkGetId(docId, element, FDK_P_ELEM_FORMATTING);
        FdkInts none{0, nullptr};
        if (row)
            FdkSetInts(docId, row, FDK_P_ROW_CONDITIONS, &none);
        return;
    }
    FdkTextRange range{};
    // A top-level element takes its text range straight from the element; any other element has
    // its element range converted to text locations at both ends.
    if (!FdkGetId(docId, element, FDK_P_ELEM_PARENT)) {
        range = FdkGetTextRange(docId, element, FDK_P_ELEM_TEXT_RANGE);
    } else {
        FdkElementRange er{};
        qf_ElementToRange(docId, element, &er);
        range.beg = FdkElementLocToTextLoc(docId, &er.beg);
        range.end = FdkElementLocToTextLoc(docId, &er.end);
    }
    clearConditions(docId, range);
}

void qf_RemoveSubtreeConditions(FdkObjectId docId, FdkObjectId element, int remove, int a, int b, int c) {
    (void)a;
    (void)b;
    (void)c;
    if (!docId || !element || remove != 1)
        return;
    // The element itself is handled here because the walk below starts at its next element.
    qf_RemoveElementConditions(docId, element);
    // Without children the walk would step on to the next sibling and the rest of the flow.
    if (!FdkGetId(docId, element, FDK_P_ELEM_FIRST_CHILD))
        return;
    FdkObjectId parent = FdkGetId(docId, element, FDK_P_ELEM_PARENT);
    // The shared walk state is reset so that the first step descends into the children.
    // qf_walkLastMove is then read after each step: an element reached by moving up was already
    // visited on the way down and is skipped. The loop ends on returning to the element or its
    // parent, or on 0, which keeps it inside the subtree.
    qf_walkEnabled = 1;
    qf_walkLastMove = QF_MOVE_DOWN;
    for (FdkObjectId e = qf_GetNextElementInOrder(docId, element); e && e != element && e != parent;
         e = qf_GetNextElementInOrder(docId, e))
        if (qf_walkLastMove != QF_MOVE_UP)
            qf_RemoveElementConditions(docId, e);
}

void qf_RemoveFlowConditions(FdkObjectId docId, FdkObjectId flow, int remove, int a, int b, int c) {
    // A missing document, flow or highest element gives 0, and nothing is done.
    FdkObjectId root = docId && flow ? FdkGetId(docId, flow, FDK_P_HIGHEST_ELEMENT) : 0;
    if (root)
        qf_RemoveSubtreeConditions(docId, root, remove, a, b, c);
}

int qf_RemoveDocConditions(FdkObjectId docId, int remove, int a, int b, int c) {
    // Cleared first, so a 1 afterwards can only come from a cancel confirmed during this run;
    // qf_RemoveBookConditions reads it after each document.
    qf_userAborted = 0;
    if (!docId)
        return 0;
    // The selection is saved because the removal can move it. A cancel returns before the restore,
    // leaving the selection where the run left it.
    FdkTextRange saved = FdkGetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION);
    for (FdkObjectId flow = FdkGetId(0, docId, FDK_P_DOC_FIRST_FLOW); flow;
         flow = FdkGetId(docId, flow, FDK_P_FLOW_NEXT)) {
        // An empty text makes qf_ConfirmCancel ask the default question.
        if (qf_CheckUserCancel(""))
            return 0;
        qf_RemoveFlowConditions(docId, flow, remove, a, b, c);
    }
    FdkSetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION, &saved);
    return 0;
}

int qf_RemoveBookConditions(FdkObjectId book, int ignored, int remove, int a, int b, int c) {
    (void)ignored;
    qf_userAborted = 0;
    if (!book)
        return 0;
    qf_OpenStatusDialog(kStatusDialog, "Processing Book", 0, "");
    qf_SetStatusLines("Processing book, please wait...", "", "", "Press Esc to cancel");
    for (FdkObjectId comp = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT); comp;
         comp = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT)) {
        // A component without an open document gives 0 and is skipped, but the cancel check below
        // still runs for it.
        FdkObjectId doc = qf_GetDocOfComponent(book, comp);
        if (doc) {
            char *path = FdkGetString(0, doc, FDK_P_DOC_PATH);
            char *name = qf_GetFileName(0, path);
            std::string line = std::string("Processing:  ") + (name ? name : "");
            qf_StrFree(&name);
            FdkFreeString(path);
            qf_SetStatusLines("*", line.c_str(), "*", "*");
            qf_RemoveDocConditions(doc, remove, a, b, c);
            // Each processed document is brought to the front, and the book is brought to the
            // front again at the end.
            FdkSetInt(0, doc, FDK_P_DOC_FRONT, 1);
        }
        // A cancel confirmed inside the document's run ends the book run too.
        if (qf_userAborted || qf_CheckUserCancel("")) {
            FdkAlert("Operation cancelled.", FDK_ALERT_OK);
            qf_CloseStatusDialog();
            return 0;
        }
    }
    FdkSetInt(0, book, FDK_P_DOC_FRONT, 1);
    qf_CloseStatusDialog();
    return 0;
}
