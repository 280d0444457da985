// The main settings document. Not built yet: nothing is held, so nothing is released.
#include "vexa_settings_dialogs.h"

void vexa_ReleaseMainSettingsDoc(void) {}
