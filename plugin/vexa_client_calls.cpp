// The client-call interface.
#include "vexa_client_calls.h"

#include "vexa_unavailable.h"

int vexa_HandleClientCall(const char *text) {
    (void)text;
    vexa_NotAvailable("The client-call interface");
    return VEXA_CALL_UNKNOWN_COMMAND;
}
