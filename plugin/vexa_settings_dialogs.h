/* The plug-in core's handlers that dialogs reach: the main settings document's release and the
 * active-scheme dialog's scheme list. */
#ifndef VEXA_SETTINGS_DIALOGS_H
#define VEXA_SETTINGS_DIALOGS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* Closes the held main settings document without saving. */
void vexa_ReleaseMainSettingsDoc(void);
/* Refills the active-scheme dialog's scheme list after its category changed. */
void vexa_RefreshActiveSchemePopup(void);

FDK_END_DECLS

#endif
