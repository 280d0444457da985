// The strings-list editor. Not built yet: the editor does not open and its handlers do nothing.
#include "qf_list_editor.h"

int qf_EditStringList(int dialogNumber, const char *title, const FdkStrings *entries, int selection, int width,
                      int noOk, const char *table) {
    (void)dialogNumber;
    (void)title;
    (void)entries;
    (void)selection;
    (void)width;
    (void)noOk;
    (void)table;
    return 0;
}

void qf_ListEditorAdd(const char *promptLabel, int allowDuplicates, int caseSensitive) {
    (void)promptLabel;
    (void)allowDuplicates;
    (void)caseSensitive;
}

void qf_ListEditorEdit(const char *promptLabel, int allowDuplicates, int caseSensitive) {
    (void)promptLabel;
    (void)allowDuplicates;
    (void)caseSensitive;
}

int qf_ListEditorMove(int op) {
    (void)op;
    return -1;
}

void qf_ListEditorOk(void) {}

void qf_ListEditorCancel(void) {}
