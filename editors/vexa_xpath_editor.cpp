// The XPath scheme editor (dialog 8). Not built yet: its handlers do nothing.
#include "vexa_editors.h"

#include "../plugin/vexa_unavailable.h"

FdkObjectId vexa_xpathEditorDialog = 0;
int vexa_testerFirstUse = 0;
FdkStrings vexa_parsableHistory = {0, nullptr};

void vexa_RefreshXPathSchemeEditor(int schemeIndex, int ruleIndex, int expressionIndex) {
    (void)schemeIndex;
    (void)ruleIndex;
    (void)expressionIndex;
}

void vexa_AddXPathSchemeItem(int type, const char *promptLabel, int mode) {
    (void)type;
    (void)promptLabel;
    (void)mode;
}

void vexa_EditXPathSchemeItem(int type, const char *promptLabel) {
    (void)type;
    (void)promptLabel;
}

void vexa_DeleteXPathSchemeItem(int type) {
    (void)type;
}

void vexa_RefillXPathColorPopups(void) {}

void vexa_OpenXPathSchemeEditor(int prepareOnly) {
    (void)prepareOnly;
    vexa_NotAvailable("The XPath scheme editor");
}
