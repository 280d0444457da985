// The attribute library (dialog 2). Not built yet: its handlers do nothing.
#include "vexa_editors.h"

#include "../plugin/vexa_unavailable.h"

FdkObjectId vexa_attributeLibraryDialog = 0;

void vexa_EditAttributeLibraryItem(int type, int mode, const char *promptLabel) {
    (void)type;
    (void)mode;
    (void)promptLabel;
}

void vexa_RefreshAttributeLibrary(void) {}

void vexa_DeleteAttributeLibraryItem(int type) {
    (void)type;
}

void vexa_OpenAttributeLibrary(int prepareOnly) {
    (void)prepareOnly;
    vexa_NotAvailable("The attribute library");
}
