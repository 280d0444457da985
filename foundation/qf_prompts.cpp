// Prompt dialogs: one drop-down (dialog 1222), two drop-downs with a check box (1226), and one
// drop-down with a check box (1225, whose resource is not shipped).
#include "qf_prompts.h"

#include <initializer_list>

#include "../host/fdk.h"
#include "qf_dialogs.h"
#include "qf_lists.h"
#include "qf_strings.h"

namespace {

// Fills and runs prompt dialogs whose answers land in shared result state. Each entry point resets
// the results, adopts a translation table, and sets the title, labels, texts and drop-down
// choices. It then runs the dialog modally, copies the typed texts into
// qf_promptText/qf_promptText2 and the check state into qf_dialogCheckBox, and closes the dialog.
// The two- and one-drop-down prompts keep their dialog handle in a shared variable: mode 1 opens
// and runs, while any other mode only refills the dialog opened earlier. The OK and Cancel
// handlers set qf_dialogOk, which each run returns.
bool given(const char *text) { return text && !qf_StrEqual(text, "*"); }

// A table argument other than "*" that differs from the current table replaces it.
void takeTable(const char *table) {
    // The comparison ignores case, so "DE" against a current "de" keeps it; a null table also
    // keeps the current one.
    if (given(table) && !qf_StrIEqual(table, qf_dialogTable))
        qf_StrAssign(&qf_dialogTable, table);
}

// "*" (the current table) when labels are translated, "" when not.
const char *labelTable() { return qf_StrIsEmpty(qf_dialogTable) ? "" : "*"; }

// The choices, with a single blank in front, into a pop-up.
void setChoices(FdkObjectId dlg, int popup, const FdkStrings *choices, const char *table) {
    // The pop-up is filled from a copy, which is freed here, and the caller's list is handed over
    // only as the copy's source.
    FdkStrings copy = FdkCopyStrings(choices);
    qf_SetPopupLabels(dlg, popup, &copy, " ", table);
    qf_StrListFree(&copy);
}

void setTitle(FdkObjectId dlg, const char *title) {
    if (!given(title))
        return;
    // Uses the current table, or none when it is empty, and frees the returned string after
    // setting the label.
    char *shown = qf_DialogTranslate(labelTable(), title, 0);
    FdkSetString(0, dlg, FDK_P_LABEL, shown);
    FdkFreeString(shown);
}

// The items of one label, text box and pop-up.
struct Pair {
    // The item numbers of one label, its text box and its drop-down in the dialog.
    int label, text, popup;
};

void setPair(FdkObjectId dlg, Pair p, const char *label, const char *text, const FdkStrings *choices,
             const char *choiceTable) {
    if (given(label))
        qf_SetItemLabel(dlg, p.label, label, labelTable());
    if (given(text))
        qf_SetItemText(dlg, p.text, text, choiceTable);
    // A list whose first entry is "*" keeps the resource's choices, as "*" does for the text
    // arguments.
    if (choices && choices->len > 0 && !qf_StrEqual(choices->val[0], "*"))
        setChoices(dlg, p.popup, choices, choiceTable);
}

// The check box and the second line of its label.
void setCheckBox(FdkObjectId dlg, int box, int second, int checkState, const char *line1, const char *line2) {
    // When both label lines are empty, the box and its second line are hidden, blanked and
    // disabled, and the box is unchecked, so a later read of it gives 0.
    if (qf_StrIsEmpty(line1) && qf_StrIsEmpty(line2)) {
        for (int item : {box, second}) {
            qf_HideItem(dlg, item);
            qf_SetItemLabel(dlg, item, " ", "");
            qf_DisableItem(dlg, item);
        }
        qf_SetItemChecked(dlg, box, 0);
        return;
    }
    for (int item : {box, second}) {
        qf_ShowItem(dlg, item);
        qf_EnableItem(dlg, item);
    }
    // QF_KEEP_CHECK_STATE leaves the check untouched; any value other than 1 unchecks it.
    if (checkState != QF_KEEP_CHECK_STATE)
        qf_SetItemChecked(dlg, box, checkState == 1 ? 1 : 0);
    if (given(line1))
        qf_SetItemLabel(dlg, box, line1, labelTable());
    if (given(line2))
        qf_SetItemLabel(dlg, second, line2, labelTable());
}

// The text of a text box after the run; "" when the host gives none.
void readText(FdkObjectId dlg, int item, char **into) {
    char *text = qf_GetItemText(dlg, item, "");
    qf_StrAssign(into, text);
    FdkFreeString(text);
}

// Runs a modal prompt. The answer starts as Cancel, so a prompt closed without OK or Cancel (the
// close box, Esc) never returns an earlier dialog's answer.
void runModal(int dialogNumber, FdkObjectId dlg) {
    // Only qf_dialogOk is reset here; qf_dialogCancelled is left as qf_InitDialogResults set it.
    qf_dialogOk = 0;
    FdkRunModalDialog(dialogNumber, dlg);
}

} // namespace

int qf_PromptDropDown(int dialogNumber, const char *title, const char *label, const char *defaultText,
                      const FdkStrings *choices, int width, const char *table, int translateChoices) {
    qf_InitDialogResults();
    takeTable(table);
    const char *choiceTable = translateChoices ? labelTable() : "";
    qf_dialogWidth = width;
    // The chosen width is also kept in qf_dialogWidth before the resource is opened.
    const char *resource = width == 3 ? "qf_Dialog_DDown_WIDE"
                           : width == 4 ? "qf_Dialog_DDown_REALLY_WIDE"
                                        : "qf_Dialog_DDown";
    qf_promptDialog = qf_OpenDialogResource(resource);
    // Without a resource this returns 0 with qf_promptText as qf_InitDialogResults left it.
    if (!qf_promptDialog)
        return 0;
    FdkObjectId dlg = qf_promptDialog;
    setTitle(dlg, title);
    if (given(label))
        qf_SetItemLabel(dlg, 1, label, labelTable());
    if (given(defaultText))
        qf_SetItemText(dlg, 2, defaultText, choiceTable);
    // A null choices pointer falls back to the shared default list.
    setChoices(dlg, 3, choices ? choices : &qf_defaultDropDownList, choiceTable);
    qf_SetItemLabel(dlg, 4, "OK", labelTable());
    qf_SetItemLabel(dlg, 5, "Cancel", labelTable());
    runModal(dialogNumber, dlg);
    // The text box is read whatever button ended the run, so qf_promptText holds the typed text
    // after Cancel too.
    readText(dlg, 2, &qf_promptText);
    qf_promptDialog = qf_CloseDialog(dlg);
    return qf_dialogOk;
}

int qf_PromptTwoDropDowns(int mode, const char *title, const char *label1, const char *text1,
                          const FdkStrings *choices1, const char *label2, const char *text2,
                          const FdkStrings *choices2, int checkState, const char *checkLine1,
                          const char *checkLine2, const char *table, int translateChoices) {
    qf_InitDialogResults();
    takeTable(table);
    const char *choiceTable = translateChoices ? labelTable() : "";
    // Only mode 1 opens a fresh dialog; other modes reuse the stored handle and return 0 when none
    // is open.
    if (mode == 1)
        qf_twoDropDownsDialog = qf_OpenDialogResource("qf_Dialog_2DDown_wChkBox");
    FdkObjectId dlg = qf_twoDropDownsDialog;
    if (!dlg)
        return 0;
    setTitle(dlg, title);
    setPair(dlg, Pair{1, 2, 3}, label1, text1, choices1, choiceTable);
    setPair(dlg, Pair{4, 5, 6}, label2, text2, choices2, choiceTable);
    setCheckBox(dlg, 7, 8, checkState, checkLine1, checkLine2);
    // Modes other than 1 stop after filling, without running the dialog or reading its items.
    if (mode != 1)
        return 0;
    runModal(QF_DLG_TWO_DROP_DOWNS, dlg);
    readText(dlg, 2, &qf_promptText);
    readText(dlg, 5, &qf_promptText2);
    qf_dialogCheckBox = qf_IsItemChecked(dlg, 7);
    qf_twoDropDownsDialog = qf_CloseDialog(dlg);
    return qf_dialogOk;
}

int qf_PromptOneDropDown(int mode, const char *title, const char *label, const char *text,
                         const FdkStrings *choices, int checkState, const char *checkLine1,
                         const char *checkLine2, const char *table, int translateChoices) {
    qf_InitDialogResults();
    takeTable(table);
    const char *choiceTable = translateChoices ? labelTable() : "";
    if (mode == 1)
        qf_oneDropDownDialog = qf_OpenDialogResource("qf_Dialog_1DDown_wChkBox");
    FdkObjectId dlg = qf_oneDropDownDialog;
    if (!dlg)
        return 0;
    setTitle(dlg, title);
    setPair(dlg, Pair{1, 2, 3}, label, text, choices, choiceTable);
    // Example: passing 666 reuses the last remembered state, say 1, and passing 0 stores 0 before
    // the box is set.
    if (checkState == QF_KEEP_CHECK_STATE)
        checkState = qf_dialogCheckBox;
    else
        qf_dialogCheckBox = checkState;
    setCheckBox(dlg, 4, 5, checkState, checkLine1, checkLine2);
    if (mode != 1)
        return 0;
    runModal(QF_DLG_ONE_DROP_DOWN, dlg);
    readText(dlg, 2, &qf_promptText);
    qf_dialogCheckBox = qf_IsItemChecked(dlg, 4);
    qf_oneDropDownDialog = qf_CloseDialog(dlg);
    return qf_dialogOk;
}

// With translateBack the stored text is passed with table "*"; otherwise it is passed with "".
char *qf_GetPromptText(int translateBack) {
    return qf_DialogTranslate(translateBack ? "*" : "", qf_promptText, 1);
}

char *qf_GetPromptText2(int translateBack) {
    return qf_DialogTranslate(translateBack ? "*" : "", qf_promptText2, 1);
}

int qf_GetCheckBoxResult(void) { return qf_dialogCheckBox; }

// Unlike qf_MsgBoxOk, these handlers leave qf_dialogCancelled alone.
void qf_DropDownOk(void) { qf_dialogOk = 1; }

void qf_DropDownCancel(void) { qf_dialogOk = 0; }

void qf_TwoDropDownsOk(void) { qf_dialogOk = 1; }

void qf_TwoDropDownsCancel(void) { qf_dialogOk = 0; }
