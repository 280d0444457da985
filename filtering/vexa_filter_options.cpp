// Filter options. Not built yet: the active filter scheme's flags are not stored.
#include "vexa_filter_options.h"
#include "vexa_filtering.h"

VexaFilterOptions vexa_filterOptions = {VEXA_FILTER_DUPLICATE, 0, 0, 0, 1, 1, 1};
char *vexa_filterConditionTag = nullptr;
int vexa_filterTextInsets = 1;

void vexa_SetActiveFilterSchemeFlags(int spaceDelimited, int includeEddDefaults) {
    (void)spaceDelimited;
    (void)includeEddDefaults;
}
