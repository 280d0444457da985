// The active-scheme dialog. Not built yet: the scheme list is not refilled.
#include "vexa_settings_dialogs.h"

void vexa_RefreshActiveSchemePopup(void) {}
