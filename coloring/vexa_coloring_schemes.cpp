// Coloring scheme loading.
#include "vexa_coloring.h"

#include "../plugin/vexa_unavailable.h"

// Nothing in this file assigns it, so it stays null here.
char *vexa_activeColoringScheme = nullptr;

// Ignores its arguments, reports loading as unavailable and always returns 11.
int vexa_LoadColoringScheme(const char *category, const char *scheme, int showError) {
    (void)category;
    (void)scheme;
    (void)showError;
    vexa_NotAvailable("Loading a coloring scheme");
    return 11;
}

void vexa_PrintColoringSchemeParms(void) { vexa_NotAvailable("Printing the coloring scheme"); }
