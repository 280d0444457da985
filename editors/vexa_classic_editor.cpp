// The classic scheme editor (dialog 1). Not built yet: its handlers do nothing.
#include "vexa_editors.h"

#include "../plugin/vexa_unavailable.h"

FdkObjectId vexa_classicEditorDialog = 0;
char *vexa_editorCategory = nullptr;

void vexa_RefreshClassicSchemeEditor(int schemeIndex, int ruleIndex, int attributeIndex, int valueIndex) {
    (void)schemeIndex;
    (void)ruleIndex;
    (void)attributeIndex;
    (void)valueIndex;
}

void vexa_EditClassicSchemeItem(int type, const char *promptLabel) {
    (void)type;
    (void)promptLabel;
}

void vexa_SaveRuleSettings(void) {}

void vexa_MoveSchemeItem(FdkObjectId dialog, int type, int direction) {
    (void)dialog;
    (void)type;
    (void)direction;
}

void vexa_OpenClassicSchemeEditor(int prepareOnly) {
    (void)prepareOnly;
    vexa_NotAvailable("The classic scheme editor");
}
