// The expression tester (dialog 9): the expressions of the rule or scheme selected in the XPath
// editor tried on the active document, one at a time or all together as a rule would, with the
// matches selected one by one. It never changes the settings document.
#include "vexa_editors.h"

#include "../coloring/vexa_coloring_engine.h"
#include "../coloring/vexa_xpath_match.h"
#include "../doclib/qf_paths_files.h"
#include "../doclib/qf_ranges.h"
#include "../doclib/qf_session_docs.h"
#include "../doclib/qf_walk.h"
#include "../foundation/qf_dialog_translation.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "../plugin/vexa_messages.h"
#include "../xpath/xpath_parser.h"

FdkObjectId vexa_testerDialog = 0;
FdkObjectId vexa_testerDoc = 0;
FdkInts vexa_testerMatches = {0, nullptr};
int vexa_testerMatchIndex = -1;

namespace {

const char *const kTable = VEXA_SCHEME_EDITING_TABLE;
const char *const kResource = "kdr_Dialog_ExpressionTester";
const char *const kTitle = "VEXA Plugin - Expression Tester";
constexpr int kList = 5, kPrevious = 7, kNext = 8, kNumber = 9, kCount = 10;

void setNumbers(FdkObjectId dlg, int shown, int count) {
    char text[32];
    FdkSprintf(text, sizeof text, "%d", shown);
    qf_SetItemText(dlg, kNumber, text, "");
    FdkSprintf(text, sizeof text, "/%d", count);
    qf_SetItemLabel(dlg, kCount, text, "");
}

// No match shown: both steps greyed, "0" of "/0".
void resetMatches(FdkObjectId dlg) {
    qf_DisableItem(dlg, kPrevious);
    qf_DisableItem(dlg, kNext);
    setNumbers(dlg, 0, 0);
    qf_IntListFree(&vexa_testerMatches);
    vexa_testerMatchIndex = -1;
}

bool isErrorReport(FdkObjectId doc) {
    if (!doc || !xpath_errorReportPath)
        return false;
    char *title = FdkGetString(0, doc, FDK_P_DOC_TITLE);
    bool report = qf_StrIEqual(title, xpath_errorReportPath);
    qf_StrFree(&title);
    return report;
}

// The document the tester queries: the active document, but never the XPath error report an
// expression brought up. While the report is in front, the user's document is tested (the one
// tested before, else the first other document shown) and brought to the front again.
FdkObjectId activeDoc() {
    FdkObjectId doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (isErrorReport(doc)) {
        doc = vexa_testerDoc && !isErrorReport(vexa_testerDoc) && qf_IsDocOpen(vexa_testerDoc) ? vexa_testerDoc : 0;
        FdkInts shown = doc ? FdkInts{0, nullptr} : qf_GetOpenDocIds(1, 0, 0, 1);
        for (uint32_t i = 0; i < shown.len && !doc; i++)
            if (!isErrorReport(static_cast<FdkObjectId>(shown.val[i])))
                doc = static_cast<FdkObjectId>(shown.val[i]);
        qf_IntListFree(&shown);
        vexa_KeepActiveDocument(doc);
    }
    FdkErrno = 0;
    return doc;
}

bool isTestAll(const char *entry) {
    char *shown = qf_DialogTranslate(kTable, "(test all)", 0);
    bool all = qf_StrIEqual(entry, shown) || qf_StrIEqual(entry, "(test all)");
    qf_StrFree(&shown);
    return all;
}

void showMatch(int index) {
    if (index >= 0 && static_cast<uint32_t>(index) < vexa_testerMatches.len)
        qf_ShowObject(vexa_testerDoc, static_cast<FdkObjectId>(vexa_testerMatches.val[index]));
    FdkErrno = 0;
}

// One step through the matches; next 1 forward, 0 back. A number the user typed into the match
// field is where the step goes instead.
void step(int next) {
    FdkObjectId dlg = vexa_testerDialog;
    int n = static_cast<int>(vexa_testerMatches.len);
    if (!dlg || n <= 0)
        return;
    int i = vexa_testerMatchIndex;
    char *typed = qf_GetItemText(dlg, kNumber, "");
    int t = FdkAtoi(typed);
    qf_StrFree(&typed);
    if (t >= 0 && t != i + 1) {
        if (t < 1)
            t = 1;
        if (next)
            i = t > n ? n - 1 : t - 1;
        else if (t <= n)
            i = t - 1;
    } else {
        // A negative number counts as no change: one step from the match shown.
        i += next ? 1 : -1;
    }
    if (i > n - 1)
        i = n - 1;
    if (i < 0)
        i = 0;
    vexa_testerMatchIndex = i;
    showMatch(i);
    if (next) {
        qf_EnableItem(dlg, kPrevious);
        if (i + 1 >= n)
            qf_DisableItem(dlg, kNext);
    } else {
        qf_EnableItem(dlg, kNext);
        if (i <= 0)
            qf_DisableItem(dlg, kPrevious);
    }
    setNumbers(dlg, i + 1, n);
}

} // namespace

void vexa_RefreshExpressionTester(int resetMatchesToo) {
    FdkObjectId dlg = vexa_testerDialog;
    if (!dlg)
        return;
    if (resetMatchesToo)
        resetMatches(dlg);
    vexa_testerDoc = activeDoc();
    if (!vexa_testerDoc) {
        vexa_runCancelled = 1;
        vexa_ShowMessage("VEXA_MSG_GEN_10");
        return;
    }
    char *name = qf_GetFileName(vexa_testerDoc, "");
    FdkStrings docs{0, nullptr};
    qf_StrListAppend(&docs, name);
    qf_SetPopupLabels(dlg, 3, &docs, "Label", "");
    qf_StrListFree(&docs);
    qf_SetItemText(dlg, 2, name, "");
    qf_StrFree(&name);
    if (vexa_xpathEditorDialog) {
        FdkStrings entries = qf_GetListLabels(vexa_xpathEditorDialog, 43, "");
        if (entries.len > 1) {
            char *all = qf_DialogTranslate(kTable, "(test all)", 0);
            qf_StrListPrepend(&entries, all);
            qf_StrFree(&all);
        }
        int selected = qf_GetItemState(dlg, kList);
        qf_SetListLabels(dlg, kList, &entries);
        int last = static_cast<int>(entries.len) - 1;
        qf_SetItemState(dlg, kList, selected > last ? last : selected);
        qf_StrListFree(&entries);
    }
    FdkErrno = 0;
}

void vexa_TesterGetMatches(void) {
    FdkObjectId dlg = vexa_testerDialog;
    if (!dlg)
        return;
    resetMatches(dlg);
    vexa_testerDoc = activeDoc();
    if (!vexa_testerDoc)
        return;
    FdkStrings entries = qf_GetListLabels(dlg, kList, "");
    int selected = qf_GetItemState(dlg, kList);
    if (selected < 0 && entries.len) {
        selected = 0;
        qf_SetItemState(dlg, kList, 0);
    }
    if (selected < 0 || static_cast<uint32_t>(selected) >= entries.len || qf_StrIsEmpty(entries.val[selected])) {
        qf_StrListFree(&entries);
        vexa_ShowMessage("VEXA_MSG_STGS_EDIT_26");
        return;
    }
    FdkInts matches{0, nullptr};
    if (isTestAll(entries.val[selected])) {
        qf_StrListRemoveAt(&entries, selected);
        matches = vexa_EvaluateSchemeExpressions(vexa_testerDoc, 0, &entries, 1);
    } else {
        matches = vexa_EvaluateSchemeExpression(vexa_testerDoc, 0, entries.val[selected]);
    }
    qf_StrListFree(&entries);
    vexa_KeepActiveDocument(vexa_testerDoc);
    // Document order of the main flow; what lies outside it is dropped. (Keeping only a subtree
    // of the matches would empty the list: a match's ancestors are rarely matches too.)
    if (matches.len)
        qf_SortElementsByDocOrder(vexa_testerDoc, 0, 0, &matches);
    vexa_testerMatches = matches;
    // Matches outside the main flow are gone: a list left empty is no match at all.
    if (vexa_testerMatches.len) {
        FdkSetInt(0, vexa_testerDoc, FDK_P_DOC_FRONT, 1);
        vexa_testerMatchIndex = 0;
        showMatch(0);
        if (vexa_testerMatches.len > 1)
            qf_EnableItem(dlg, kNext);
    } else {
        qf_IntListFree(&vexa_testerMatches);
        vexa_testerMatchIndex = -1;
        vexa_ShowMessage("VEXA_MSG_STGS_EDIT_27");
    }
    setNumbers(dlg, vexa_testerMatchIndex + 1, static_cast<int>(vexa_testerMatches.len));
    FdkErrno = 0;
}

void vexa_TesterNextMatch(void) { step(1); }

void vexa_TesterPreviousMatch(void) { step(0); }

void vexa_OpenExpressionTester(int prepareOnly) {
    vexa_runCancelled = 0;
    qf_CloseDialog(FdkOpenResource(FDK_RESOURCE_DIALOG, kResource));
    vexa_testerDialog = 0;
    FdkErrno = 0;
    vexa_testerDialog = FdkOpenResource(FDK_RESOURCE_DIALOG, kResource);
    if (!vexa_testerDialog) {
        FdkErrno = 0;
        vexa_ShowMessage("VEXA_MSG_GEN_9");
        return;
    }
    FdkObjectId dlg = vexa_testerDialog;
    qf_StripDialogTildes(dlg);
    if (prepareOnly)
        return;
    FdkSetString(0, dlg, FDK_P_LABEL, kTitle);
    qf_TranslateDialog(dlg, kTitle, kTable, 1, 0, 1, 0, 1, 1);
    vexa_RefreshExpressionTester(1);
    if (!vexa_runCancelled)
        FdkRunModalDialog(9, dlg);
    // Closed by its button, its close box, the XPath editor, or never shown.
    if (vexa_testerDialog)
        qf_CloseDialog(vexa_testerDialog);
    vexa_testerDialog = 0;
    qf_IntListFree(&vexa_testerMatches);
    vexa_testerMatchIndex = -1;
    FdkErrno = 0;
}
