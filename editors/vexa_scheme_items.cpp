// Creating, copying and deleting scheme items. Not built yet: the handlers do nothing.
#include "vexa_editors.h"

void vexa_AddSchemeCategory(int mode, int tree) {
    (void)mode;
    (void)tree;
}

void vexa_AddClassicSchemeItem(int type, const char *promptLabel, int mode) {
    (void)type;
    (void)promptLabel;
    (void)mode;
}

void vexa_DeleteClassicSchemeItem(int type) {
    (void)type;
}
