/* The upgrades of a main settings document of an older layout to the current one. Each returns a
 * new string: "" on success (or when the document has the layout already), else the error text;
 * *docOut is the document after the upgrade. */
#ifndef VEXA_SETTINGS_CONVERT_H
#define VEXA_SETTINGS_CONVERT_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

char *vexa_ConvertMainSettingsTo300(FdkObjectId doc, const char *originalPath, int showStatus, int makeBackup,
                                    FdkObjectId *docOut);
char *vexa_ConvertMainSettingsTo304(FdkObjectId doc, const char *originalPath, int showStatus, int makeBackup,
                                    FdkObjectId *docOut);

FDK_END_DECLS

#endif
