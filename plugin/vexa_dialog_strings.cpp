// The dialog-strings document.
#include "vexa_dialog_strings.h"

#include "vexa_unavailable.h"

FdkObjectId vexa_CreateDialogStringsFile(void) {
    return static_cast<FdkObjectId>(vexa_NotAvailable("Create Dialog Strings File"));
}

FdkObjectId vexa_WriteDialogStringsFile(FdkObjectId doc, int update) {
    (void)doc;
    (void)update;
    return static_cast<FdkObjectId>(vexa_NotAvailable("Update Dialog Strings File"));
}
