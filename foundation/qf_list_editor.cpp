// The strings-list editor (dialog 1223, and the filter dialog's read-only viewer under its own
// number): a scroll list edited with Add, Edit, Delete, up and down, accepted with OK into
// qf_listEditorResult or dropped with Cancel.
#include "qf_list_editor.h"

#include "../host/fdk.h"
#include "qf_dialogs.h"
#include "qf_lists.h"
#include "qf_prompts.h"
#include "qf_strings.h"

namespace {

constexpr int kList = 2, kAdd = 3, kEdit = 4, kDelete = 5, kUp = 6, kDown = 7, kOk = 8, kCancel = 9;

FdkObjectId editor() { return qf_listEditorDialog; }

FdkStrings entriesOf(FdkObjectId dlg) { return qf_GetListLabels(dlg, kList, ""); }

int count(const FdkStrings &l) { return static_cast<int>(l.len); }

// Edit and Delete need a selected entry, up and down a list of two or more.
void enableButtons(FdkObjectId dlg, int n, int selection) {
    qf_SetItemEnabled(dlg, kEdit, n > 0 && selection >= 0);
    qf_SetItemEnabled(dlg, kDelete, n > 0 && selection >= 0);
    qf_SetItemEnabled(dlg, kUp, n > 1);
    qf_SetItemEnabled(dlg, kDown, n > 1);
}

void itemExistsAlert() {
    char *text = qf_DialogTranslate("*", QF_ITEM_EXISTS_TEXT, 0);
    FdkAlert(text, FDK_ALERT_OK);
    qf_StrFree(&text);
}

// The entry the user typed or picked, asked through the drop-down prompt with the editor's width
// and table; null after Cancel or an empty answer.
char *ask(const char *title, const char *label, const char *defaultText) {
    if (!qf_PromptDropDown(QF_DLG_DROP_DOWN, title, label, defaultText, nullptr, qf_dialogWidth, "*", 0) ||
        qf_StrIsEmpty(qf_promptText))
        return nullptr;
    return qf_StrCopy(qf_promptText);
}

} // namespace

int qf_EditStringList(int dialogNumber, const char *title, const FdkStrings *entries, int selection, int width,
                      int noOk, const char *table) {
    qf_InitDialogResults();
    if (table && !qf_StrIEqual(table, qf_dialogTable))
        qf_StrAssign(&qf_dialogTable, table);
    // The answer starts as Cancel: an editor closed with its close box answers Cancel, never an
    // earlier dialog's answer.
    qf_dialogOk = 0;
    qf_dialogAccepted = 0;
    qf_listEditorDialog = qf_OpenDialogResource(width == 1 ? "qf_DialogStringsListEditor"
                                                           : "qf_DialogStringsListEditor_Wide");
    FdkObjectId dlg = qf_listEditorDialog;
    if (!dlg)
        return 0;
    qf_dialogWidth = width;
    bool translate = !qf_StrIsEmpty(qf_dialogTable);
    if (title && !qf_StrEqual(title, "*")) {
        char *shown = qf_DialogTranslate(translate ? "*" : "", title, 0);
        FdkSetString(0, dlg, FDK_P_LABEL, shown);
        qf_StrFree(&shown);
    }
    FdkStrings none{0, nullptr};
    const FdkStrings *list = entries ? entries : &none;
    qf_SetListLabels(dlg, kList, list);
    int n = count(*list);
    if (selection < 0 || selection >= n)
        selection = n > 0 && selection < 0 ? 0 : -1;
    qf_SetItemState(dlg, kList, selection);
    enableButtons(dlg, n, selection);
    if (translate) {
        const struct {
            int item;
            const char *label;
        } labels[] = {{kAdd, "Add..."}, {kEdit, "Edit..."}, {kDelete, "Delete"}, {kOk, "OK"}, {kCancel, "Cancel"}};
        for (const auto &l : labels)
            qf_SetItemLabel(dlg, l.item, l.label, "*");
    }
    qf_SetItemEnabled(dlg, kOk, !noOk);
    FdkRunModalDialog(dialogNumber, dlg);
    // The host takes the dialog off the screen; the instance goes with the run, so the next use
    // starts from the resource again.
    qf_CloseDialog(dlg);
    qf_listEditorDialog = 0;
    return qf_dialogOk;
}

void qf_ListEditorAdd(const char *promptLabel, int allowDuplicates, int caseSensitive) {
    FdkObjectId dlg = editor();
    if (!dlg)
        return;
    const char *start = qf_defaultDropDownList.len > 0 ? qf_defaultDropDownList.val[0] : "";
    char *answer = ask("New Item", promptLabel, start);
    if (!answer)
        return;
    FdkStrings entries = entriesOf(dlg);
    if (allowDuplicates || qf_StrListFind(&entries, answer, 0, caseSensitive, 0) < 0) {
        qf_StrListAppend(&entries, answer);
        qf_SetListLabels(dlg, kList, &entries);
        qf_SetItemState(dlg, kList, count(entries) - 1);
    } else {
        itemExistsAlert();
    }
    enableButtons(dlg, count(entries), count(entries) > 0 ? 0 : -1);
    qf_StrListFree(&entries);
    qf_StrFree(&answer);
}

void qf_ListEditorEdit(const char *promptLabel, int allowDuplicates, int caseSensitive) {
    FdkObjectId dlg = editor();
    if (!dlg)
        return;
    FdkStrings entries = entriesOf(dlg);
    int s = qf_GetItemState(dlg, kList);
    char *answer = nullptr;
    if (s >= 0 && s < count(entries) && !qf_StrIsEmpty(entries.val[s]))
        answer = ask("Edit Item", promptLabel, entries.val[s]);
    if (answer && !qf_StrEqual(answer, entries.val[s])) {
        if (!allowDuplicates && qf_StrListFind(&entries, answer, 0, caseSensitive, 0) >= 0) {
            itemExistsAlert();
        } else {
            qf_StrAssign(&entries.val[s], answer);
            qf_SetListLabels(dlg, kList, &entries);
            qf_SetItemState(dlg, kList, s);
        }
    }
    qf_StrFree(&answer);
    qf_StrListFree(&entries);
}

int qf_ListEditorMove(int op) {
    FdkObjectId dlg = editor();
    if (!dlg)
        return -1;
    FdkStrings entries = entriesOf(dlg);
    int s = qf_GetItemState(dlg, kList), n = count(entries);
    bool act = s >= 0 && s < n && (n > 1 || op == 5) && !(op == 1 && s == 0) && !(op == 2 && s == n - 1) &&
               (op == 1 || op == 2 || op == 5);
    if (!act) {
        qf_StrListFree(&entries);
        return -1;
    }
    if (op == 1 || op == 2) {
        int other = op == 1 ? s - 1 : s + 1;
        qf_StrListSwap(&entries, s, other);
        s = other;
    } else {
        qf_StrListRemoveAt(&entries, s);
        if (s > count(entries) - 1)
            s = count(entries) - 1;
    }
    qf_SetListLabels(dlg, kList, &entries);
    qf_SetItemState(dlg, kList, s);
    int selected = qf_GetItemState(dlg, kList);
    enableButtons(dlg, count(entries), selected);
    qf_StrListFree(&entries);
    return selected;
}

void qf_ListEditorOk(void) {
    // Without an open editor there is no list to hand over.
    if (FdkObjectId dlg = editor()) {
        FdkStrings entries = entriesOf(dlg);
        // The previous caller took and freed the earlier result.
        qf_listEditorResult = FdkCopyStrings(&entries);
        qf_StrListFree(&qf_listEditorCopy);
        qf_listEditorCopy = entries;
    }
    qf_listEditorDialog = 0;
    qf_dialogAccepted = 1;
    qf_dialogOk = 1;
}

void qf_ListEditorCancel(void) {
    qf_listEditorDialog = 0;
    qf_StrListFree(&qf_listEditorCopy);
    qf_dialogAccepted = 0;
    qf_dialogOk = 0;
}
