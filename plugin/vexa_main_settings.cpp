// The main settings document. Not built yet: nothing is held, so nothing is released.
#include "vexa_settings_dialogs.h"

#include "vexa_main_settings.h"
#include "vexa_unavailable.h"

char *vexa_mainSettingsPath = nullptr;
FdkObjectId vexa_mainSettingsDoc = 0;

FdkObjectId vexa_OpenMainSettingsDoc(int openFlagA, int askConvert, int openFlagB) {
    (void)openFlagA;
    (void)askConvert;
    (void)openFlagB;
    return static_cast<FdkObjectId>(vexa_NotAvailable("Opening the main settings document"));
}

int vexa_SetMainSettingsFileLocation(const char *path, int rewriteLocalSettings, int showMessages) {
    (void)path;
    (void)rewriteLocalSettings;
    (void)showMessages;
    return vexa_NotAvailable("Set Main Settings File Location");
}

void vexa_ReleaseMainSettingsDoc(void) {}
