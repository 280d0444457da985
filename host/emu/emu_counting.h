// The counters of host calls and the failures injected into them, with the per-call step inline:
// every kit operation passes through it, so it costs a few loads and increments.
#ifndef EMU_COUNTING_H
#define EMU_COUNTING_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "emu_internal.h"

namespace emu {
namespace counting {

struct Failure {
    uint64_t nth;      // 0: every call
    uint64_t seen = 0; // calls since injected
    int code;
    uint64_t number = 0; // its number, from 1 in order of injection
};

// Properties numbered below this are counted in a plain array per operation; others in a map.
constexpr int kDenseProps = 4096;

// The calls of one operation.
struct OpCounts {
    std::string name;
    uint32_t slot = 0;
    uint64_t calls = 0;
    std::vector<uint64_t> props; // by property number, below kDenseProps; grown on demand
    std::vector<Failure> failures;
};

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// Operations are found by the address of their name (callers name them by literals), in a small
// table that a name at another address of the same entry simply replaces.
constexpr size_t kByAddress = 512;

// What every call reads besides its operation's counts: constant-initialised, so that a call
// reads it without a pointer or guard.
struct Gate {
    int connection = 0;
    size_t armed = 0;  // operations with failures injected
    bool failing = false; // connection != 0 || armed != 0
};
extern Gate gate;

struct Counters {
    std::unordered_map<std::string, OpCounts *, NameHash, std::equal_to<>> index;
    std::vector<std::unique_ptr<OpCounts>> ops; // by slot; never removed, so pointers stay
    std::unordered_map<uint64_t, uint64_t> perProp; // (slot << 32 | prop) -> calls, prop >= kDenseProps
    struct ByAddress {
        const char *op = nullptr;
        OpCounts *counts = nullptr;
    };
    ByAddress byAddress[kByAddress];

    OpCounts &named(std::string_view op);
    OpCounts &slowOf(const char *op);
    void countRare(OpCounts &k, int prop);
    int injected(OpCounts &k);

    OpCounts &of(const char *op) {
        ByAddress &a = byAddress[(reinterpret_cast<uintptr_t>(op) >> 3) % kByAddress];
        if (a.op == op) {
#ifndef NDEBUG
            checkName(*a.counts, op);
#endif
            return *a.counts;
        }
        return slowOf(op);
    }
    static void checkName(const OpCounts &k, const char *op);
};

// Made on first use; the pointer (constant-initialised) spares each call the guard of a local
// static.
extern Counters *made;
Counters &makeCounters();
inline Counters &counters() { return made ? *made : makeCounters(); }

// Counts one call of the operation whose counts are k (and of the property, when prop >= 0) and
// answers the injected failure code for this call, or 0.
inline int enter(OpCounts &k, int prop) {
    Counters &c = counters();
    k.calls++;
    if (prop >= 0) {
        if (prop < kDenseProps && static_cast<size_t>(prop) < k.props.size())
            k.props[static_cast<size_t>(prop)]++;
        else
            c.countRare(k, prop);
    }
    if (!gate.failing)
        return 0;
    if (gate.connection != 0)
        return gate.connection;
    return gate.armed ? c.injected(k) : 0;
}

// The same for the operation op.
inline int enter(const char *op, int prop) { return enter(counters().of(op), prop); }

// The counts of an operation that counts every property below kDenseProps in place (its property
// counts sized once for all), for elementWordRead (emu_props.cpp).
OpCounts &everyPropCounts(const char *op);

// enter for a call of an operation of everyPropCounts, of a property 0 <= prop < kDenseProps, that
// goes on only when no failure can meet it: false, with nothing counted, while failures are
// injected or the connection is down; else counts the call as enter does.
inline bool enterUnfailing(OpCounts &k, int prop) {
    if (gate.failing)
        return false;
    k.calls++;
    k.props[static_cast<size_t>(prop)]++;
    return true;
}

} // namespace counting
} // namespace emu

#endif
