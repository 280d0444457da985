// The batch filter dialogs (dialogs 12 and 13). Not built yet: their handlers do nothing.
#include "vexa_filtering.h"

#include "../plugin/vexa_unavailable.h"

FdkObjectId vexa_batchFilterDialog1 = 0;
FdkObjectId vexa_batchFilterDialog2 = 0;
char *vexa_bfSchemeDataFile = nullptr;
char *vexa_bfOutputFolderPattern = nullptr;
int vexa_bfRemoveColoring = 1;
int vexa_bfSchemeTypes = 3;
int vexa_bfCancelled = 0;

void vexa_BrowseBatchFilterFile(int item) {
    (void)item;
}

void vexa_RefreshBatchFilterDialog(void) {}

void vexa_ViewBatchFilterSchemes(void) {}

int vexa_ContinueBatchFilter(void) {
    return 0;
}

void vexa_CloseBatchFilterDialog(void) {}

void vexa_RefreshBatchFilterOptions(void) {}

void vexa_BrowseVariableTemplatesFolder(int item) {
    (void)item;
}

int vexa_CheckVariableTemplates(int showResult) {
    (void)showResult;
    return 0;
}

void vexa_OpenBatchFilterDialog(int prepareOnly) {
    (void)prepareOnly;
    vexa_NotAvailable("Batch Filter");
}
