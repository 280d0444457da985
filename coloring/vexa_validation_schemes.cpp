// Validation scheme loading.
#include "vexa_validation.h"

#include "../plugin/vexa_unavailable.h"

int vexa_LoadValidationScheme(const char *category, const char *scheme, int showError) {
    (void)category;
    (void)scheme;
    if (!showError)
        return 0; // silent, as a failed load without showError is
    return vexa_NotAvailable("Loading a validation scheme");
}

void vexa_PrintValSchemeParms(void) { vexa_NotAvailable("Printing the validation scheme"); }
