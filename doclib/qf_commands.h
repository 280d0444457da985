/* Host menu commands defined with their shortcut shown in the label; closing and deleting a file. */
#ifndef QF_COMMANDS_H
#define QF_COMMANDS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* Defines the command (valid in "WYSIWYG View" and "Author View"; the builds for host 8 to 10
 * give no view list), its label extended by the shortcut: "\!" keys give " (Esc k k)", "~", "^"
 * and "+" give " (Alt+k)", " (Ctrl+k)", " (Shift+k)" with the shortcut cut to two characters;
 * any other shortcut is dropped. With a menu the command is appended to it. */
FdkObjectId qf_DefineCommand(int commandNumber, FdkObjectId menu, const char *tag, const char *label,
                             const char *shortcut);

/* With a document: closes it without saving (FdkClose (doc, 1)) and takes its path; else the path
 * given. Deletes the file. 1 when the file is gone (deleted, or there was none), else 0. */
int qf_CloseAndDeleteFile(FdkObjectId docId, const char *path);

FDK_END_DECLS

#endif
