/* The main settings document: its path, the copy held open, opening it, its validation and
 * changing its location. */
#ifndef VEXA_MAIN_SETTINGS_H
#define VEXA_MAIN_SETTINGS_H

#include "../host/fdk_types.h"
#include "vexa_settings_dialogs.h" /* vexa_ReleaseMainSettingsDoc */

FDK_BEGIN_DECLS

/* The master copy's path (heap string); empty until the local settings are first read. */
extern char *vexa_mainSettingsPath;
extern FdkObjectId vexa_mainSettingsDoc; /* the document held open (invisibly), 0 when none */

/* The main settings document opened and checked (it may ask to upgrade an old layout); 0 when
 * there is none. Callers keep the result in vexa_mainSettingsDoc. */
FdkObjectId vexa_OpenMainSettingsDoc(int openFlagA, int askConvert, int openFlagB);
/* Lets the user (path null) or a caller choose the master copy's location; 1 ok, 0 failure. */
int vexa_SetMainSettingsFileLocation(const char *path, int rewriteLocalSettings, int showMessages);
/* Finds or opens the document at path, checks that it is a main settings document and saves it
 * over the local copy. 1 when closed after success (closeAfter), the saved document's id when
 * kept open, 0 when it did not open, was not valid or could not be saved (showAlert: a message). */
FdkObjectId vexa_OpenAndValidateMainSettings(const char *path, int closeAfter, int showAlert);

FDK_END_DECLS

#endif
