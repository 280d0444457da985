// The message box (dialog 1001).
#include "qf_message_box.h"

#include <cstring>
#include <initializer_list>

#include "../host/fdk.h"
#include "qf_dialogs.h"
#include "qf_lists.h"
#include "qf_stralgo.h"
#include "qf_strings.h"

namespace {

// Shows a modal message box. The text is word-wrapped at 80 columns, and the smallest of four
// dialog resources that holds the wrapped lines is opened. Each label item 1..n gets one line, a
// blank, or, on item 30 of an overlong text, a warning. The items after the text lines are placed
// by offset from n, and the button numbers are kept in shared state for qf_GetOkItem and
// qf_GetCancelItem. qf_MsgBoxOk and qf_MsgBoxCancel set the shared answer that
// qf_ShowMessageDialog returns once the modal run ends.
constexpr int kLineWidth = 80;
// The check box text wraps narrower than the message, and only its first two wrapped lines get
// labels.
constexpr int kCheckWidth = 70;

struct Box {
    int lines;
    const char *resource;
};
// The entries are in ascending line count, and boxFor's loop depends on that order to return the
// smallest fit.
constexpr Box kBoxes[] = {{5, "qf_Dialog_Msg_5_Lines_wChkBox"},
                          {12, "qf_Dialog_Msg_12_Lines_wChkBox"},
                          {20, "qf_Dialog_Msg_20_Lines_wChkBox"},
                          {30, "qf_Dialog_Msg_30_Lines_wChkBox"}};

// The smallest box that holds the lines; the 30-line box for more.
const Box &boxFor(int lineCount) {
    for (const Box &b : kBoxes)
        if (lineCount <= b.lines)
            return b;
    return kBoxes[3];
}

// The check box's second label line when the text runs over more than two lines: its last
// bytes give way to the warning, cut on a character boundary, so the line keeps its width.
char *truncatedSecondLine(const char *line) {
    // sizeof a string literal counts its terminating NUL, hence the minus one.
    int warning = static_cast<int>(sizeof QF_MSG_CHECK_TRUNCATED) - 1;
    int n = static_cast<int>(std::strlen(line));
    // A line no longer than the warning keeps nothing of its own and becomes the warning alone.
    int keep = qf_StrCharBoundary(line, n > warning ? n - warning : 0);
    char *out = qf_StrSubstring(line, 0, keep);
    qf_StrAppend(&out, QF_MSG_CHECK_TRUNCATED);
    return out;
}

void setCheckBox(FdkObjectId dlg, int box, const char *checkText, const char *table) {
    int second = box + 1;
    if (qf_StrIsEmpty(checkText)) {
        qf_HideItem(dlg, box);
        qf_HideItem(dlg, second);
        return;
    }
    for (int item : {box, second}) {
        qf_ShowItem(dlg, item);
        qf_EnableItem(dlg, item);
    }
    FdkStrings lines = qf_StrWordWrap(checkText, kCheckWidth);
    // An empty check text never gets here; a wrap with no lines still sets a one-blank label.
    qf_SetItemLabel(dlg, box, lines.len > 0 ? lines.val[0] : " ", table);
    char *line2 = qf_StrCopy(lines.len > 1 ? lines.val[1] : " ");
    if (lines.len > 2) {
        char *cut = truncatedSecondLine(line2);
        qf_StrFree(&line2);
        line2 = cut;
    }
    qf_SetItemLabel(dlg, second, line2, table);
    qf_StrFree(&line2);
    qf_StrListFree(&lines);
}

} // namespace

int qf_ShowMessageDialog(const char *title, const char *text, const char *checkText, int buttons,
                         int *checkState, const char *table) {
    qf_InitDialogResults();
    if (!table)
        table = "";
    FdkStrings lines = qf_StrWordWrap(text ? text : "", kLineWidth);
    int lineCount = static_cast<int>(lines.len);
    const Box &box = boxFor(lineCount);
    int n = box.lines;
    // For the 12-line box: items 13 and 14 are the check box and its second line, 15 is OK/Yes and
    // 16 is Cancel/No.
    qf_msgBoxOkItem = n + 3;
    qf_msgBoxCancelItem = n + 4;
    FdkObjectId dlg = qf_OpenDialogResource(box.resource);
    if (!dlg) {
        qf_StrListFree(&lines);
        return 0;
    }
    for (int i = 1; i <= n; i++) {
        const char *line = i <= lineCount ? lines.val[i - 1] : " ";
        // Only the 30-line box can run short of items, so its last line gives way to the warning
        // when more lines were wrapped.
        if (i == 30 && lineCount > 30)
            line = QF_MSG_TOO_LONG;
        qf_SetItemLabel(dlg, i, line, table);
    }
    qf_StrListFree(&lines);
    setCheckBox(dlg, n + 1, checkText, table);

    // Buttons 0, 1 and 3 show OK/Cancel, and any other value shows Yes/No.
    bool okCancel = buttons == 0 || buttons == 1 || buttons == 3;
    qf_SetItemLabel(dlg, qf_msgBoxOkItem, okCancel ? "OK" : "Yes", table);
    qf_SetItemLabel(dlg, qf_msgBoxCancelItem, okCancel ? "Cancel" : "No", table);
    if (buttons == 3)
        qf_DisableItem(dlg, qf_msgBoxCancelItem);
    else
        qf_EnableItem(dlg, qf_msgBoxCancelItem);
    FdkSetString(0, dlg, FDK_P_LABEL, qf_StrIsEmpty(title) ? QF_MSG_DEFAULT_TITLE : title);

    // The answer starts as Cancel: a box closed with its close box or Esc answers Cancel (No),
    // never an earlier dialog's answer.
    qf_dialogOk = 0;
    qf_dialogCancelled = 1;
    FdkRunModalDialog(QF_DLG_MESSAGE_BOX, dlg);
    // The check state is read after the run returns and before qf_CloseDialog.
    qf_dialogCheckBox = qf_IsItemChecked(dlg, n + 1);
    if (checkState)
        *checkState = qf_dialogCheckBox;
    qf_CloseDialog(dlg);
    // The result is 1 only when qf_MsgBoxOk ran during the modal run.
    return qf_dialogOk;
}

int qf_GetOkItem(void) { return qf_msgBoxOkItem; }

int qf_GetCancelItem(void) { return qf_msgBoxCancelItem; }

void qf_MsgBoxOk(void) {
    qf_dialogOk = 1;
    qf_dialogCancelled = 0;
}

void qf_MsgBoxCancel(void) {
    qf_dialogOk = 0;
    qf_dialogCancelled = 1;
}
