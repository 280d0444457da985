// The filter options and the filter's other settings.
#include "vexa_filter_options.h"

#include "../foundation/qf_strings.h"
#include "../plugin/vexa_active_schemes.h"

// Start-up: duplicate filtering of a document, empties deleted, show-all and hide-after set, other
// flags 0, no source book path.
VexaFilterOptions vexa_filterOptions = {VEXA_FILTER_DUPLICATE, VEXA_FILTER_FILE_DOC, 0, 0, 0, 0, 1, 1, 1, 0,
                                        nullptr, 0};
FdkObjectId vexa_filterSource = 0;
char *vexa_filterTargetFolder = nullptr;
char *vexa_filterConditionTag = nullptr;
int vexa_filterTextInsets = 1;

// Resets only the empties flag, batch document, source book path, target folder and source; the
// other fields keep their values.
void vexa_InitFilterOptions(void) {
    vexa_filterOptions.deleteBookEmpties = 1;
    vexa_filterOptions.batchSchemeDoc = 0;
    qf_StrAssign(&vexa_filterOptions.sourceBookPath, VEXA_NONE);
    qf_StrAssign(&vexa_filterTargetFolder, VEXA_NONE);
    vexa_filterSource = 0;
}

void vexa_FreeFilterOptions(void) {
    qf_StrFree(&vexa_filterOptions.sourceBookPath);
    qf_StrFree(&vexa_filterTargetFolder);
}
