/* The main settings document: its path, the copy held open, opening it and changing its location. */
#ifndef VEXA_MAIN_SETTINGS_H
#define VEXA_MAIN_SETTINGS_H

#include "../host/fdk_types.h"
#include "vexa_settings_dialogs.h" /* vexa_ReleaseMainSettingsDoc */

FDK_BEGIN_DECLS

extern char *vexa_mainSettingsPath;   /* the master copy's path; "" until the local settings name one */
extern FdkObjectId vexa_mainSettingsDoc; /* the document held open (invisibly), 0 when none */

/* The main settings document opened and checked (it may ask to upgrade an old layout); 0 when
 * there is none. Callers keep the result in vexa_mainSettingsDoc. */
FdkObjectId vexa_OpenMainSettingsDoc(int openFlagA, int askConvert, int openFlagB);
/* Lets the user (path null) or a caller choose the master copy's location; 1 ok, 0 failure. */
int vexa_SetMainSettingsFileLocation(const char *path, int rewriteLocalSettings, int showMessages);

FDK_END_DECLS

#endif
