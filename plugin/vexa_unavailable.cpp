// The message of operations this build does not carry yet.
#include "vexa_unavailable.h"

#include "../foundation/qf_format_buffer.h"
#include "../host/fdk_base.h"
#include "../host/fdk_ui.h"

int vexa_NotAvailable(const char *operation) {
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%s is not available in this build.", operation);
    FdkAlert(qf_formatBuffer, FDK_ALERT_OK);
    return 0;
}
