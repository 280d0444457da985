// The validation engine.
#include "vexa_validation.h"

#include "../plugin/vexa_unavailable.h"

int vexa_ValidateElement(FdkObjectId doc, FdkObjectId element, int kind) {
    (void)doc;
    (void)element;
    (void)kind;
    vexa_NotAvailable("Validation");
    return -1;
}

void vexa_RunValidationCommand(int kind, int showStatus, FdkObjectId element) {
    (void)kind;
    (void)showStatus;
    (void)element;
    vexa_NotAvailable("Validation");
}
