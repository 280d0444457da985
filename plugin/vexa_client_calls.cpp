// The client-call interface.
#include "vexa_client_calls.h"

#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "vexa_unavailable.h"

VexaClientCallState vexa_clientCallState = {nullptr, nullptr, 0};

void vexa_InitClientCallState(void) {
    qf_StrAssign(&vexa_clientCallState.clientCallDelimiter, "---");
    qf_StrAssign(&vexa_clientCallState.notificationClient, "");
    vexa_clientCallState.notificationsOn = 0;
}

void vexa_NotifyClient(const char *text) {
    if (vexa_clientCallState.notificationsOn != 1)
        return;
    const char *client = vexa_clientCallState.notificationClient;
    FdkCallClient(client ? client : "", text);
}

int vexa_HandleClientCall(const char *text) {
    (void)text;
    vexa_NotAvailable("The client-call interface");
    return VEXA_CALL_UNKNOWN_COMMAND;
}
