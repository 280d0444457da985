// The kit's client-initialisation export, linked into every plug-in library: binds the library's
// four callbacks to the host.
#include "fdk_client.h"

int F_ApiClientInit(int kitVersion) {
    if (kitVersion != FDK_KIT_VERSION)
        return -1;
    FdkClientCallbacks callbacks = {F_ApiInitialize, F_ApiCommand, F_ApiNotify, F_ApiDialogEvent};
    return FdkRegisterClient("VEXA", &callbacks);
}
