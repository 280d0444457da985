// The host's dialog-event callback.
#include "../host/fdk.h"

void F_ApiDialogEvent(int dlgNum, int itemNum, int modifiers) {
    (void)dlgNum;
    (void)itemNum;
    (void)modifiers;
}
