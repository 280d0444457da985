// Restoring filtered documents and books: the filter condition is taken off the content that
// carries it and all conditional text is shown.
#include "vexa_filtering.h"

#include "../doclib/qf_book_iter.h"
#include "../doclib/qf_cancel.h"
#include "../doclib/qf_host_utils.h"
#include "../doclib/qf_paths_files.h"
#include "../doclib/qf_session_docs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "../plugin/vexa_client_calls.h"
#include "../plugin/vexa_messages.h"
#include "vexa_filter_mark.h"
#include "vexa_filter_options.h"

namespace {

const int kFindConditionParam = 13;

// The find script of conditional text: one entry, parameter 13, a string list with the name.
FdkPropVals conditionFindScript(const char *name) {
    FdkPropVals script{1, static_cast<FdkPropVal *>(FdkAlloc(sizeof(FdkPropVal)))};
    FdkPropVal &v = script.val[0];
    v.propIdent = kFindConditionParam;
    v.propName = FdkStrCopy("");
    v.propVal.valType = FDK_VAL_STRINGS;
    v.propVal.u.ssval = FdkStrings{0, nullptr};
    qf_StrListInit(&v.propVal.u.ssval, 0, 0);
    qf_StrListAppend(&v.propVal.u.ssval, name);
    return script;
}

// Takes the condition off every table row that carries it; the rows' other conditions stay.
void restoreRows(FdkObjectId doc, FdkObjectId condition) {
    for (FdkObjectId t = FdkGetId(0, doc, FDK_P_DOC_FIRST_TABLE); t; t = FdkGetId(doc, t, FDK_P_TABLE_NEXT))
        for (FdkObjectId r = FdkGetId(doc, t, FDK_P_TABLE_FIRST_ROW); r; r = FdkGetId(doc, r, FDK_P_ROW_NEXT))
            vexa_ChangeRowCondition(doc, r, condition, 0);
}

// Searches one flow from its first paragraph; 0 after a confirmed cancel. *failed is set when
// the search ended with an error other than "nothing (more) found".
int restoreFlow(FdkObjectId doc, FdkObjectId flow, FdkObjectId condition, const FdkPropVals *script,
                const char *cancelText, int *failed) {
    FdkObjectId frame = FdkGetId(doc, flow, FDK_P_FLOW_FIRST_FRAME);
    FdkObjectId pgf = frame ? FdkGetId(doc, frame, FDK_P_FRAME_FIRST_PGF) : 0;
    if (!pgf)
        return 1;
    FdkErrno = 0;
    FdkTextRange start{{pgf, 0}, {pgf, 0}};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &start);
    FdkTextRange found = FdkFind(doc, &start.beg, script);
    while (FdkErrno == 0 && found.beg.objId) {
        vexa_ChangeRangeCondition(doc, &found, condition, 0);
        // The next search starts at the end of the range just found: the search goes on past a
        // range whose conditions the host refused to change (text of a locked inset).
        FdkTextLoc next = found.end;
        FdkErrno = 0;
        found = FdkFind(doc, &next, script);
        int searchOutcome = FdkErrno;
        qf_userAborted = qf_CheckUserCancel(cancelText);
        if (qf_userAborted) {
            vexa_bfCancelled = 1;
            return 0;
        }
        FdkErrno = searchOutcome;
    }
    if (FdkErrno != 0 && FdkErrno != FDK_E_NOT_FOUND)
        *failed = 1;
    return 1;
}

void showSearchFailure(FdkObjectId doc) {
    char *name = qf_GetFileName(doc, "");
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText("VEXA_MSG_FILTER_35"), name);
    qf_StrFree(&name);
    vexa_ShowMessage(qf_formatBuffer);
}

} // namespace

void vexa_RestoreFilteredContent(FdkObjectId doc, const char *conditionName) {
    qf_userAborted = 0;
    FdkSetInt(0, doc, FDK_P_DOC_SHOW_ALL_CONDITIONS, 1);
    FdkObjectId condition = qf_StrIsEmpty(conditionName) ? 0 : FdkGetNamedObject(doc, FDK_KIND_COND_FORMAT, conditionName);
    if (!condition)
        return; // never filtered: nothing carries the condition
    restoreRows(doc, condition);
    // Content filtered inside text insets is restored too: the insets the document filter
    // unlocks are unlocked for the search and locked again afterwards.
    FdkInts unlocked{0, nullptr};
    if (vexa_filterTextInsets)
        unlocked = qf_UnlockTextInsets(doc);
    FdkPropVals script = conditionFindScript(conditionName);
    // Read when asked (qf_ConfirmCancel): a restore reads no message otherwise (the language
    // document's open was two thirds of a restore at 10,000 elements).
    const char *cancelText = "VEXA_MSG_GEN_14";
    int failed = 0;
    for (FdkObjectId flow = FdkGetId(0, doc, FDK_P_DOC_FIRST_FLOW); flow; flow = FdkGetId(doc, flow, FDK_P_FLOW_NEXT))
        if (!restoreFlow(doc, flow, condition, &script, cancelText, &failed))
            break;
    if (failed)
        showSearchFailure(doc);
    FdkFreePropVals(&script);
    qf_SetFlagOnObjects(doc, &unlocked);
    qf_IntListFree(&unlocked);
}

int vexa_RestoreDocument(FdkObjectId doc, int ask, int notify) {
    qf_userAborted = 0;
    if (!doc)
        doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (!doc) {
        vexa_ShowMessage("VEXA_MSG_GEN_10");
        return 0;
    }
    if (ask == 1 && !vexa_ConfirmMessage("VEXA_MSG_FILTER_34"))
        return 0;
    if (notify)
        vexa_NotifyClient(VEXA_NOTE_RESTORE_DOC_START);
    if (vexa_filterOptions.disableScreenUpdates)
        qf_SetSessionSwitches(0, 0, 1);
    vexa_RestoreFilteredContent(doc, vexa_filterConditionTag);
    if (vexa_filterOptions.disableScreenUpdates) {
        qf_SetSessionSwitches(1, 0, 1);
        FdkRedisplay(doc);
    }
    if (notify)
        vexa_NotifyClient(VEXA_NOTE_RESTORE_DOC_COMPLETE);
    return qf_userAborted ? 0 : 1;
}

int vexa_RestoreBook(FdkObjectId book, int ask) {
    qf_userAborted = 0;
    if (!book)
        book = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_BOOK);
    if (!book) {
        vexa_ShowMessage("VEXA_MSG_GEN_11");
        return 0;
    }
    if (ask == 1 && !vexa_ConfirmMessage("VEXA_MSG_FILTER_33"))
        return 0;
    vexa_NotifyClient(VEXA_NOTE_RESTORE_BOOK_START);
    for (FdkObjectId comp = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT); comp;
         comp = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT)) {
        FdkObjectId doc = qf_GetComponentDoc(book, comp, 0, 0, 0, 0, 0, nullptr);
        if (!doc)
            continue;
        FdkSetInt(0, doc, FDK_P_DOC_FRONT, 1);
        vexa_RestoreDocument(doc, 0, 0);
        if (qf_userAborted)
            return 0; // no further documents, no closing message
    }
    FdkSetInt(0, book, FDK_P_DOC_FRONT, 1);
    vexa_NotifyClient(VEXA_NOTE_RESTORE_BOOK_COMPLETE);
    return 1;
}
