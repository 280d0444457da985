// The host's menu-command callback.
#include "../host/fdk.h"

void F_ApiCommand(int command) {
    (void)command; // 23 and unknown numbers do nothing
}
