// The status window (dialog 1224), shown modelessly; the host routes none of its events.
#include "qf_status_window.h"

#include "../host/fdk.h"
#include "qf_dialogs.h"
#include "qf_strings.h"

void qf_OpenStatusDialog(int dialogNumber, const char *title, int keepOpen, const char *table) {
    qf_InitDialogResults();
    if (!table)
        table = "";
    if (!qf_StrIEqual(table, qf_dialogTable))
        qf_StrAssign(&qf_dialogTable, table);
    if (!keepOpen)
        qf_CloseStatusDialog();
    if (!qf_statusDialog)
        qf_statusDialog = qf_OpenDialogResource("qf_Dialog_Status");
    if (!qf_statusDialog)
        return;
    FdkSetInt(0, qf_statusDialog, FDK_P_DLG_2344, 0);
    char *shown = qf_DialogTranslate("*", title, 0);
    FdkSetString(0, qf_statusDialog, FDK_P_LABEL, shown);
    FdkFreeString(shown);
    FdkShowModelessDialog(dialogNumber, qf_statusDialog);
}

void qf_SetStatusLines(const char *line1, const char *line2, const char *line3, const char *line4) {
    if (!qf_statusDialog)
        return;
    const char *given[4] = {line1, line2, line3, line4};
    for (int i = 0; i < 4; i++) {
        if (!given[i] || qf_StrEqual(given[i], "*"))
            continue;
        qf_StrAssign(&qf_statusLines[i], given[i]);
        // A long line keeps its end (a path's file name, a count), cut on a character boundary.
        qf_StrEllipsize(&qf_statusLines[i], QF_STATUS_LINE_MAX, 1);
    }
    for (int i = 0; i < 4; i++)
        qf_SetItemLabel(qf_statusDialog, i + 1, qf_statusLines[i] ? qf_statusLines[i] : "", "*");
}

void qf_CloseStatusDialog(void) {
    if (qf_statusDialog)
        FdkClose(qf_statusDialog, 0);
    qf_statusDialog = 0;
}
