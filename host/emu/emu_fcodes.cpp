// Host function codes: the commands a user could run on the active document.
#include "../fdk_ui.h"
#include "emu_model.h"

using namespace emu;

namespace {

// Toggles the element-boundary display between off and the given style.
void toggleBoundaries(Document *d, int32_t style) {
    d->boundaries = d->boundaries == style ? 0 : style;
}

} // namespace

int FdkExecuteFcodes(const int32_t *codes, int count) {
    if (int injected = enter("FdkExecuteFcodes"))
        return outcome(injected);
    if (count < 0 || (count > 0 && !codes))
        return outcome(FDK_E_BAD_ARGUMENT);
    for (int i = 0; i < count; i++) {
        Document *d = docOf(session().activeDoc);
        switch (codes[i]) {
        case 4050:
        case 4061:
            if (!d)
                return outcome(FDK_E_BAD_OBJECT);
            toggleBoundaries(d, codes[i] == 4050 ? 1 : 2);
            break;
        default:
            return outcome(FDK_E_BAD_ARGUMENT);
        }
    }
    return outcome(0);
}
