// Saving and closing the editors. Not built yet: the handlers do nothing.
#include "vexa_editors.h"

void vexa_SaveAndCloseEditor(int editor) {
    (void)editor;
}

void vexa_CloseEditorWithoutSaving(int editor, int ask) {
    (void)editor;
    (void)ask;
}
