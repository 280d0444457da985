// Filter scheme options. Not built yet: the flags are not stored.
#include "vexa_filtering.h"

char *vexa_activeFilterScheme = nullptr;

void vexa_SetActiveFilterSchemeFlags(int spaceDelimited, int includeEddDefaults) {
    (void)spaceDelimited;
    (void)includeEddDefaults;
}
