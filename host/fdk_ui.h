/* Host kit: menus and commands, notifications and client calls, dialogs, alerts, choosers. */
#ifndef FDK_UI_H
#define FDK_UI_H

#include "fdk_base.h"

/* Alerts: kind 3 one button (result ignored), 4 Yes/No with Yes the default, 5 Yes/No with No
 * the default. The result is 0 for Yes, -1 for No. */
enum { FDK_ALERT_OK = 3, FDK_ALERT_YES_NO_YES = 4, FDK_ALERT_YES_NO_NO = 5 };
FDK_API int FdkAlert(const char *message, int kind);

#endif
