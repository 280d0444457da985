/* Host kit: menus and commands, notifications and client calls, dialogs, alerts, choosers. */
#ifndef FDK_UI_H
#define FDK_UI_H

#include "fdk_base.h"

#endif
