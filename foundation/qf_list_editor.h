/* The strings-list editor (dialog 1223): a list of strings edited with Add, Edit, Delete, up and
 * down, accepted or cancelled as a whole. */
#ifndef QF_LIST_EDITOR_H
#define QF_LIST_EDITOR_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* Width kind 1 opens the normal editor, any other value the wide one; returns qf_dialogOk. */
int qf_EditStringList(int dialogNumber, const char *title, const FdkStrings *entries, int selection,
                      int width, int noOk, const char *table);

/* Event handlers of dialog 1223. */
void qf_ListEditorAdd(const char *promptLabel, int allowDuplicates, int caseSensitive);
void qf_ListEditorEdit(const char *promptLabel, int allowDuplicates, int caseSensitive);
/* op 1 up, 2 down, 5 delete; the new selection, or -1 when nothing was done. */
int qf_ListEditorMove(int op);
void qf_ListEditorOk(void);
void qf_ListEditorCancel(void);

FDK_END_DECLS

#endif
