// The message of operations this build does not carry yet.
#include "vexa_unavailable.h"

#include "../foundation/qf_format_buffer.h"
#include "../host/fdk_base.h"
#include "vexa_messages.h"

int vexa_NotAvailable(const char *operation) {
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%s is not available in this build.", operation);
    vexa_ShowMessage(qf_formatBuffer);
    return 0;
}
