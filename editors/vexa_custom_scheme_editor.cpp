// The custom filter scheme editor (dialog 10). Not built yet: its handlers do nothing.
#include "vexa_editors.h"

FdkObjectId vexa_customSchemeDialog = 0;
int vexa_customSchemeChanged = 0;
int vexa_customAddNoValue = 0;
FdkAttributes vexa_customLibrary = {0, nullptr};

void vexa_RefreshCustomSchemeEditor(int scan, int resetExpanded, int resetScheme, int viewOnly) {
    (void)scan;
    (void)resetExpanded;
    (void)resetScheme;
    (void)viewOnly;
}

void vexa_AddCustomLibraryItem(int type) {
    (void)type;
}

void vexa_AddToCustomScheme(void) {}

void vexa_ToggleCustomAttribute(void) {}

void vexa_RemoveFromCustomScheme(void) {}

int vexa_CustomRowToAttribute(int *rowKind, int list) {
    (void)rowKind;
    (void)list;
    return -1;
}
