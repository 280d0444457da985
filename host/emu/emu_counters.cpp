// Host-call counters and failure injection.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "emu_control.h"
#include "emu_internal.h"

namespace emu {

namespace {

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

struct Failure {
    uint64_t nth;      // 0: every call
    uint64_t seen = 0; // calls since injected
    int code;
};

// Properties numbered below this are counted in a plain array per operation; others in a map.
constexpr int kDenseProps = 4096;
// Operations are found by the address of their name (callers name them by literals), in a small
// table that a name at another address of the same slot simply replaces.
constexpr size_t kByAddress = 512;

// The name is op.
inline bool sameName(const std::string &name, const char *op) {
    size_t n = name.size();
    const char *p = name.data();
    for (size_t i = 0; i < n; i++)
        if (op[i] != p[i])
            return false;
    return op[n] == 0;
}

struct Counters {
    std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> index; // op name -> slot
    std::vector<std::string> names;
    std::vector<uint64_t> perOp;
    std::vector<std::vector<uint64_t>> perPropDense; // by slot, then property number
    std::unordered_map<uint64_t, uint64_t> perProp;  // (slot << 32 | prop) -> calls, prop >= kDenseProps
    uint64_t total = 0;
    std::unordered_map<uint32_t, std::vector<Failure>> failures; // by slot
    int connection = 0;
    struct ByAddress {
        const char *op = nullptr;
        uint32_t slot = 0;
    };
    ByAddress byAddress[kByAddress];

    uint32_t slot(std::string_view op) {
        auto it = index.find(op);
        if (it != index.end())
            return it->second;
        uint32_t s = static_cast<uint32_t>(names.size());
        names.emplace_back(op);
        perOp.push_back(0);
        perPropDense.emplace_back();
        index.emplace(std::string(op), s);
        return s;
    }

    // The slot of a name, through its address: a literal's text never changes, so the address
    // stands for the name (a debug build checks that it does).
    uint32_t slotOf(const char *op) {
        ByAddress &a = byAddress[(reinterpret_cast<uintptr_t>(op) >> 3) % kByAddress];
        if (a.op == op) {
#ifndef NDEBUG
            if (!sameName(names[a.slot], op)) {
                std::fprintf(stderr, "emulated host: operation name \"%s\" changed in place (names must be literals)\n", op);
                std::abort();
            }
#endif
            return a.slot;
        }
        uint32_t s = slot(op);
        a.op = op;
        a.slot = s;
        return s;
    }
};

// Made on first use; the pointer (constant-initialised) spares each call the guard of a local
// static.
Counters *made = nullptr;
Counters &makeCounters() {
    static Counters c;
    made = &c;
    return c;
}
inline Counters &counters() { return made ? *made : makeCounters(); }

uint64_t propKey(uint32_t slot, int prop) { return (static_cast<uint64_t>(slot) << 32) | static_cast<uint32_t>(prop); }

} // namespace

int enter(const char *op, int prop) {
    Counters &c = counters();
    uint32_t s = c.slotOf(op);
    c.total++;
    c.perOp[s]++;
    if (prop >= 0) {
        if (prop < kDenseProps) {
            std::vector<uint64_t> &calls = c.perPropDense[s];
            if (static_cast<size_t>(prop) >= calls.size())
                calls.resize(static_cast<size_t>(prop) + 1, 0);
            calls[static_cast<size_t>(prop)]++;
        } else {
            c.perProp[propKey(s, prop)]++;
        }
    }
    if (c.connection != 0)
        return c.connection;
    if (c.failures.empty())
        return 0;
    auto it = c.failures.find(s);
    if (it == c.failures.end())
        return 0;
    for (Failure &f : it->second) {
        f.seen++;
        if (f.nth == 0 || f.seen == f.nth)
            return f.code;
    }
    return 0;
}

uint64_t counter(const std::string &op) {
    auto it = counters().index.find(op);
    return it == counters().index.end() ? 0 : counters().perOp[it->second];
}

uint64_t counter(const std::string &op, int prop) {
    auto it = counters().index.find(op);
    if (it == counters().index.end())
        return 0;
    if (prop < 0)
        return 0;
    if (prop < kDenseProps) {
        const std::vector<uint64_t> &calls = counters().perPropDense[it->second];
        return static_cast<size_t>(prop) < calls.size() ? calls[static_cast<size_t>(prop)] : 0;
    }
    auto p = counters().perProp.find(propKey(it->second, prop));
    return p == counters().perProp.end() ? 0 : p->second;
}

uint64_t countersTotal() { return counters().total; }

std::map<std::string, uint64_t> countersSnapshot() {
    std::map<std::string, uint64_t> snap;
    const Counters &c = counters();
    for (size_t i = 0; i < c.names.size(); i++)
        if (c.perOp[i])
            snap[c.names[i]] = c.perOp[i];
    return snap;
}

void countersReset() {
    Counters &c = counters();
    std::fill(c.perOp.begin(), c.perOp.end(), 0);
    for (std::vector<uint64_t> &calls : c.perPropDense)
        std::fill(calls.begin(), calls.end(), 0);
    c.perProp.clear();
    c.total = 0;
}

void injectFailure(const std::string &op, uint64_t nth, int code) {
    Counters &c = counters();
    c.failures[c.slot(op)].push_back(Failure{nth, 0, code});
}

void clearFailures() { counters().failures.clear(); }

void setConnection(int code) { counters().connection = code; }

} // namespace emu
