// Host-call counters and failure injection.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

#include "emu_control.h"
#include "emu_counting.h"
#include "emu_internal.h"

namespace emu {
namespace counting {

// Null until makeCounters runs; counters() tests it to skip the static's initialisation guard.
Counters *made = nullptr;
// constinit forces constant initialisation, so the gate is valid even for calls made from other
// static initialisers.
constinit Gate gate;

Counters &makeCounters() {
    static Counters c;
    made = &c;
    return c;
}

namespace {

// The name is op.
bool sameName(const std::string &name, const char *op) {
    // True only when op has exactly name's characters followed by its terminator: name "FdkSave"
    // against "FdkSaveAs" fails at op[7], which is 'A' and not 0.
    size_t n = name.size();
    const char *p = name.data();
    for (size_t i = 0; i < n; i++)
        if (op[i] != p[i])
            return false;
    return op[n] == 0;
}

// Slot in the high 32 bits, prop in the low: slot 2, prop 5000 gives 0x0000000200001388.
uint64_t propKey(uint32_t slot, int prop) { return (static_cast<uint64_t>(slot) << 32) | static_cast<uint32_t>(prop); }

} // namespace

// Finds or creates; index is keyed by the entry's own name, and the transparent hash lets a
// string_view look up without building a string.
OpCounts &Counters::named(std::string_view op) {
    auto it = index.find(op);
    if (it != index.end())
        return *it->second;
    auto k = std::make_unique<OpCounts>();
    k->name = std::string(op);
    // The slot equals the entry's position in ops, which only grows.
    k->slot = static_cast<uint32_t>(ops.size());
    OpCounts *p = k.get();
    ops.push_back(std::move(k));
    index.emplace(p->name, p);
    return *p;
}

// The entry of a name's address: a literal's text never changes, so the address stands for the
// name (a debug build checks that it does).
OpCounts &Counters::slowOf(const char *op) {
    OpCounts &k = named(op);
    // Overwrites whatever entry shared this bucket, so two literals alternating in one bucket both
    // keep falling back to named.
    ByAddress &a = byAddress[(reinterpret_cast<uintptr_t>(op) >> 3) % kByAddress];
    a.op = op;
    a.counts = &k;
    return k;
}

void Counters::checkName(const OpCounts &k, const char *op) {
    if (!sameName(k.name, op)) {
        std::fprintf(stderr, "emulated host: operation name \"%s\" changed in place (names must be literals)\n", op);
        std::abort();
    }
}

// Reached when prop is at least kDenseProps or the dense vector is too short; e.g. props of size 3
// and prop 10 grow to 11, so later calls of prop 10 take the inline path.
void Counters::countRare(OpCounts &k, int prop) {
    if (prop < kDenseProps) {
        k.props.resize(static_cast<size_t>(prop) + 1, 0);
        k.props[static_cast<size_t>(prop)]++;
    } else {
        perProp[propKey(k.slot, prop)]++;
    }
}

// Sized to the full dense range so enterUnfailing can index without a bounds check.
OpCounts &everyPropCounts(const char *op) {
    OpCounts &k = counters().named(op);
    if (k.props.size() < static_cast<size_t>(kDenseProps))
        k.props.resize(static_cast<size_t>(kDenseProps), 0); // never shrinks
    return k;
}

// Returns at the first failure that fires, so later failures of the same operation do not see that
// call: with nth 2 and nth 3 injected, call 2 fails by the first, and the second reaches seen 3,
// and fails, only on call 4.
int Counters::injected(OpCounts &k) {
    for (Failure &f : k.failures) {
        f.seen++;
        if (f.nth == 0 || f.seen == f.nth)
            return f.code;
    }
    return 0;
}

} // namespace counting

using counting::counters;
using counting::kDenseProps;
using counting::OpCounts;

int enter(const char *op, int prop) { return counting::enter(op, prop); }

namespace {

// Does not create an entry, so querying an unknown operation leaves the tables unchanged.
const OpCounts *find(const std::string &op) {
    auto it = counters().index.find(op);
    return it == counters().index.end() ? nullptr : it->second;
}

} // namespace

uint64_t counter(const std::string &op) {
    const OpCounts *k = find(op);
    return k ? k->calls : 0;
}

// Negative props are never counted; dense props come from the vector, the others from perProp.
uint64_t counter(const std::string &op, int prop) {
    const OpCounts *k = find(op);
    if (!k || prop < 0)
        return 0;
    if (prop < kDenseProps)
        return static_cast<size_t>(prop) < k->props.size() ? k->props[static_cast<size_t>(prop)] : 0;
    auto p = counters().perProp.find(counting::propKey(k->slot, prop));
    return p == counters().perProp.end() ? 0 : p->second;
}

// Every call counts once in its operation's calls.
uint64_t countersTotal() {
    uint64_t total = 0;
    for (const auto &k : counters().ops)
        total += k->calls;
    return total;
}

std::map<std::string, uint64_t> countersSnapshot() {
    std::map<std::string, uint64_t> snap;
    for (const auto &k : counters().ops)
        if (k->calls)
            snap[k->name] = k->calls;
    return snap;
}

// Zeroes counts but keeps every entry, its slot, its vector size and its injected failures.
void countersReset() {
    counting::Counters &c = counters();
    for (const auto &k : c.ops) {
        k->calls = 0;
        std::fill(k->props.begin(), k->props.end(), 0);
    }
    c.perProp.clear();
}

namespace {

// enter tests this one flag first, so with no failures and a connection it returns at once.
void gateChanged() { counting::gate.failing = counting::gate.connection != 0 || counting::gate.armed != 0; }

} // namespace

// armed counts operations holding at least one failure, so only an operation's first failure
// raises it; injectedSoFar is never reset, so failure numbers stay unique across clearFailures.
uint64_t injectFailure(const std::string &op, uint64_t nth, int code) {
    static uint64_t injectedSoFar = 0;
    counting::Counters &c = counters();
    OpCounts &k = c.named(op);
    if (k.failures.empty())
        counting::gate.armed++;
    k.failures.push_back(counting::Failure{nth, 0, code, ++injectedSoFar});
    gateChanged();
    return injectedSoFar;
}

uint64_t failureCalls(uint64_t failure) {
    for (const auto &k : counters().ops)
        for (const counting::Failure &f : k->failures)
            if (f.number == failure)
                return f.seen;
    return 0;
}

// dladdr finds the shared object holding this function; RTLD_NOLOAD gives a handle only if it is
// already loaded, and dlclose releases the reference that handle added.
bool isHostOperation(const std::string &op) {
    if (op == "FileWrite")
        return true;
    if (op.rfind("Fdk", 0) != 0)
        return false;
    // the kit's operations are the C functions this library exports under their names
    Dl_info self;
    if (!dladdr(reinterpret_cast<void *>(&isHostOperation), &self) || !self.dli_fname)
        return false;
    void *library = dlopen(self.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return false;
    bool found = dlsym(library, op.c_str()) != nullptr;
    dlclose(library);
    return found;
}

// Counts stay; only failures go, so failureCalls answers 0 for every earlier number afterwards.
void clearFailures() {
    counting::Counters &c = counters();
    for (const auto &k : c.ops)
        k->failures.clear();
    counting::gate.armed = 0;
    gateChanged();
}

// A nonzero code makes every enter return it before any injected failure is consulted.
void setConnection(int code) {
    counting::gate.connection = code;
    gateChanged();
}

} // namespace emu
