// The active-scheme dialog. Not built yet: the scheme list is not refilled.
#include "vexa_settings_dialogs.h"

#include "vexa_active_scheme_dialog.h"
#include "vexa_unavailable.h"

int vexa_showColoringSchemeDialog = 1;
int vexa_showValidationSchemeDialog = 1;

void vexa_RefreshActiveSchemePopup(void) {}

int vexa_OpenActiveSchemeDialog(int kind) {
    (void)kind;
    return vexa_NotAvailable("Set Active Scheme");
}
