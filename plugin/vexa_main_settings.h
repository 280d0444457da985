/* The main settings document: its master path and its validation. */
#ifndef VEXA_MAIN_SETTINGS_H
#define VEXA_MAIN_SETTINGS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* The master copy's path (heap string); empty until the local settings are first read. */
extern char *vexa_mainSettingsPath;

/* Finds or opens the document at path, checks that it is a main settings document and saves it
 * over the local copy. 1 when closed after success (closeAfter), the saved document's id when
 * kept open, 0 when it did not open, was not valid or could not be saved (showAlert: a message). */
FdkObjectId vexa_OpenAndValidateMainSettings(const char *path, int closeAfter, int showAlert);

FDK_END_DECLS

#endif
