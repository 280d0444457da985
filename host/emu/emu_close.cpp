// FdkClose: dispatched to the area that owns the kind of the id.
#include <map>

#include "../fdk_ui.h"
#include "emu_internal.h"

namespace emu {

namespace {

std::map<uint32_t, CloseFn> &closers() {
    static std::map<uint32_t, CloseFn> c;
    return c;
}

} // namespace

void registerCloser(uint32_t kind, CloseFn close) { closers()[kind] = std::move(close); }

} // namespace emu

int FdkClose(FdkObjectId id, int flags) {
    if (int injected = emu::enter("FdkClose"))
        return emu::outcome(injected);
    if (id == 0 || !emu::objFind(id))
        return emu::outcome(FDK_E_BAD_OBJECT);
    auto it = emu::closers().find(FDK_KIND_OF(id));
    if (it == emu::closers().end())
        return emu::outcome(FDK_E_BAD_ARGUMENT);
    return emu::outcome(it->second(id, flags));
}
