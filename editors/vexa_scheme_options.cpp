// Scheme options (dialog 7) and moving a scheme. Not built yet: the handlers do nothing.
#include "vexa_editors.h"

void vexa_OpenSchemeOptionsDialog(int xpathScheme, int prepareOnly) {
    (void)xpathScheme;
    (void)prepareOnly;
}

void vexa_SaveSchemeOptions(void) {}

void vexa_MoveSchemeToCategory(int tree) {
    (void)tree;
}

int vexa_optionsForXPath = 0;
