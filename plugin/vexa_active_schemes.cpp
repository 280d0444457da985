// The active scheme names.
#include "vexa_active_schemes.h"

char *vexa_activeCategory = nullptr;
char *vexa_activeColoringScheme = nullptr;
char *vexa_activeFilterScheme = nullptr;
char *vexa_activeValidationScheme = nullptr;
