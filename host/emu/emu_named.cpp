// FdkGetNamedObject and FdkNewNamedObject: dispatched to the area that owns the named kind.
#include <map>

#include "../fdk_ui.h"
#include "emu_internal.h"

namespace emu {

namespace {

struct NamedKind {
    NamedObjectFn find;
    NamedObjectFn create;
};

std::map<uint32_t, NamedKind> &namedKinds() {
    static std::map<uint32_t, NamedKind> k;
    return k;
}

// Fails before anything else if enter reports an injected code for this operation, which is
// recorded and turns the result into 0.
FdkObjectId named(const char *op, FdkObjectId docId, int kind, const char *name, bool create) {
    if (int injected = enter(op)) {
        outcome(injected);
        return 0;
    }
    auto it = namedKinds().find(static_cast<uint32_t>(kind));
    const NamedObjectFn *fn = nullptr;
    if (it != namedKinds().end())
        fn = create ? &it->second.create : &it->second.find;
    // Fails with FDK_E_BAD_ARGUMENT before any handler runs when the kind is unknown, the chosen
    // handler is empty, the name is null or empty, or strictUtf8 is set and the name is not valid
    // UTF-8.
    if (!fn || !*fn || !name || !*name || (strictUtf8 && !FdkIsValidUtf8(name))) {
        outcome(FDK_E_BAD_ARGUMENT);
        return 0;
    }
    FdkObjectId id = 0;
    int code = (*fn)(docId, name, id);
    outcome(code);
    // Any non-zero code from the handler is recorded and turns the result into 0.
    return code ? 0 : id;
}

} // namespace

void registerNamedKind(uint32_t kind, NamedObjectFn find, NamedObjectFn create) {
    // Registering a kind again replaces both of its handlers.
    namedKinds()[kind] = NamedKind{std::move(find), std::move(create)};
}

} // namespace emu

FdkObjectId FdkGetNamedObject(FdkObjectId docId, int kind, const char *name) {
    return emu::named("FdkGetNamedObject", docId, kind, name, false);
}

FdkObjectId FdkNewNamedObject(FdkObjectId docId, int kind, const char *name) {
    return emu::named("FdkNewNamedObject", docId, kind, name, true);
}
