// Notifications the client asked for, and the registry of operations served by object kind.
#include <set>

#include "emu_control.h"
#include "emu_internal.h"

namespace emu {

namespace {

// A set, so requests keep no order and a repeated request changes nothing.
std::set<int> &requested() {
    static std::set<int> r;
    return r;
}

void resetNotifications() { requested().clear(); }
EMU_ON_RESET(resetNotifications);

KindOps *kindTable() {
    static KindOps table[FDK_KIND_MAX];
    return table;
}

} // namespace

void requestNotification(int n) { requested().insert(n); }
bool notificationRequested(int n) { return requested().count(n) != 0; }

// The client's answer is dropped.
void notify(int notification, FdkObjectId docId, const std::string &text, int value) {
    if (notificationRequested(notification))
        callNotify(notification, docId, text, value);
}

void registerKindOps(uint32_t kind, const KindOps &ops) {
    // A kind at or past FDK_KIND_MAX is ignored without error.
    if (kind < FDK_KIND_MAX)
        kindTable()[kind] = ops;
}

const KindOps *kindOps(uint32_t kind) {
    if (kind >= FDK_KIND_MAX)
        return nullptr;
    const KindOps &k = kindTable()[kind];
    // An entry with none of close, getNamed or newNamed set counts as unregistered and yields
    // nullptr, as an out-of-range kind does.
    return k.close || k.getNamed || k.newNamed ? &k : nullptr;
}

} // namespace emu
