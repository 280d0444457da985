// The filter dialog (dialog 5). Not built yet: its handlers do nothing.
#include "vexa_filtering.h"

#include "../plugin/vexa_unavailable.h"

FdkObjectId vexa_filterDialog = 0;

void vexa_ChooseFilterConfigFile(FdkObjectId dialog, int selectOpen) {
    (void)dialog;
    (void)selectOpen;
}

void vexa_FillFilterSchemePopup(void) {}

void vexa_EditCustomFilterScheme(int isNew) {
    (void)isNew;
}

void vexa_BrowseFilterTargetFolder(void) {}

int vexa_AcceptFilterDialog(void) {
    return 0;
}

void vexa_CloseFilterDialog(void) {}

void vexa_OpenFilterDialog(int kind, int prepareOnly) {
    (void)prepareOnly;
    vexa_NotAvailable(kind == 5 ? "Filter Book" : "Filter Document");
}
