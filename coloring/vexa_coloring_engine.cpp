// The coloring engine.
#include "vexa_coloring.h"

#include "../plugin/vexa_unavailable.h"

int vexa_RunColoringCommand(FdkObjectId docOrBook, int code, int askScheme, int showStatus, int showMessages) {
    (void)docOrBook;
    (void)askScheme;
    (void)showStatus;
    (void)showMessages;
    vexa_NotAvailable(code >= 16 ? "Uncoloring" : "Coloring");
    return 0;
}
