// Host-call counters and failure injection.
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

struct Counters {
    std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> index; // op name -> slot
    std::vector<std::string> names;
    std::vector<uint64_t> perOp;
    std::unordered_map<uint64_t, uint64_t> perProp; // (slot << 32 | prop) -> calls
    uint64_t total = 0;
    std::unordered_map<uint32_t, std::vector<Failure>> failures; // by slot
    int connection = 0;

    uint32_t slot(std::string_view op) {
        auto it = index.find(op);
        if (it != index.end())
            return it->second;
        uint32_t s = static_cast<uint32_t>(names.size());
        names.emplace_back(op);
        perOp.push_back(0);
        index.emplace(std::string(op), s);
        return s;
    }
};

Counters &counters() {
    static Counters c;
    return c;
}

uint64_t propKey(uint32_t slot, int prop) { return (static_cast<uint64_t>(slot) << 32) | static_cast<uint32_t>(prop); }

} // namespace

int enter(const char *op, int prop) {
    Counters &c = counters();
    uint32_t s = c.slot(op);
    c.total++;
    c.perOp[s]++;
    if (prop >= 0)
        c.perProp[propKey(s, prop)]++;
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
