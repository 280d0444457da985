// A set of matches (node, attribute index, document) for the duplicate tests of a query: open
// addressing in one array, so that a test or an insert costs a probe or two and no allocation.
// A slot is in use when it carries the set's generation: clearing the set starts a new one and
// keeps the array, so a set cleared for the next query touches no memory and allocates none.
#ifndef XPATH_MATCH_SET_H
#define XPATH_MATCH_SET_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct XPathMatchKey {
    uint32_t node;
    int32_t attr;
    uint32_t doc;
};

struct XPathMatchSet {
    struct Slot {
        XPathMatchKey key;
        uint32_t used; // the generation that put the key here
    };
    std::vector<Slot> slots; // a power of two in size, at most half full
    size_t count = 0;
    uint32_t generation = 1;
};

// Ids that lie close together (a walk's matches, in document order) keep to one stretch of the
// array: the key's id without its low 6 bits is hashed to a place, the low bits go on from there.
// A query with many matches then reads the array almost in order, not at random.
inline size_t xpath_MatchSlot(const XPathMatchSet &set, const XPathMatchKey &k) {
    uint64_t h = (static_cast<uint64_t>(k.node >> 6) << 32 | static_cast<uint32_t>(k.attr)) ^
                 static_cast<uint64_t>(k.doc) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    size_t mask = set.slots.size() - 1;
    size_t i = static_cast<size_t>(h << 6 | (k.node & 63u)) & mask;
    for (;; i = (i + 1) & mask) {
        const XPathMatchSet::Slot &s = set.slots[i];
        if (s.used != set.generation || (s.key.node == k.node && s.key.attr == k.attr && s.key.doc == k.doc))
            return i;
    }
}

inline bool xpath_MatchSetHas(const XPathMatchSet &set, const XPathMatchKey &k) {
    return set.count && set.slots[xpath_MatchSlot(set, k)].used == set.generation;
}

// Adds the key; false when it was there already.
inline bool xpath_MatchSetAdd(XPathMatchSet &set, const XPathMatchKey &k) {
    if ((set.count + 1) * 2 > set.slots.size()) {
        std::vector<XPathMatchSet::Slot> old;
        old.swap(set.slots);
        set.slots.assign(old.empty() ? 64 : old.size() * 2, XPathMatchSet::Slot{{0, 0, 0}, 0});
        for (const XPathMatchSet::Slot &s : old)
            if (s.used == set.generation)
                set.slots[xpath_MatchSlot(set, s.key)] = s;
    }
    XPathMatchSet::Slot &s = set.slots[xpath_MatchSlot(set, k)];
    if (s.used == set.generation)
        return false;
    s.key = k;
    s.used = set.generation;
    set.count++;
    return true;
}

// Empties the set; its array stays for the keys to come.
inline void xpath_MatchSetClear(XPathMatchSet &set) {
    set.count = 0;
    if (++set.generation == 0) {
        set.slots.assign(set.slots.size(), XPathMatchSet::Slot{{0, 0, 0}, 0});
        set.generation = 1;
    }
}

#endif
