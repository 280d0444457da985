/* The dialog-strings (language) document of the menus and dialogs (commands 29 and 30). */
#ifndef VEXA_DIALOG_STRINGS_H
#define VEXA_DIALOG_STRINGS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* The new document, or 0. */
FdkObjectId vexa_CreateDialogStringsFile(void);
/* Adds the missing strings to the document (0: the active one); the document or 0. */
FdkObjectId vexa_WriteDialogStringsFile(FdkObjectId doc, int update);

FDK_END_DECLS

#endif
