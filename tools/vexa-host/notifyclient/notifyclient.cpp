// A small client of the kind a build tool is: loaded beside the plug-in (vexa-host's load-client
// step), it registers with the plug-in as its notification client and prints every message the
// plug-in sends it while filtering and restoring.
#include "host/fdk.h"

namespace {

const char *const kName = "NotifyClient";

int callPlugin(const char *text) {
    int result = FdkCallClient("VEXA", text);
    FdkPrintf("%s: VEXA answered %d to \"%s\"\n", kName, result, text);
    return result;
}

} // namespace

void F_ApiInitialize(int) {
    callPlugin("SetNotificationClient---NotifyClient");
    callPlugin("SetNotificationStatus---1");
}

void F_ApiCommand(int) {}

void F_ApiNotify(int notification, FdkObjectId, char *text, int) {
    if (notification != 13)
        return;
    FdkPrintf("%s received: %s\n", kName, text ? text : "");
    FdkSetReturnValue(0);
}

void F_ApiDialogEvent(int, int, int) {}

int F_ApiClientInit(int kitVersion) {
    if (kitVersion != FDK_KIT_VERSION)
        return -1;
    FdkClientCallbacks callbacks = {F_ApiInitialize, F_ApiCommand, F_ApiNotify, F_ApiDialogEvent};
    return FdkRegisterClient(kName, &callbacks);
}
