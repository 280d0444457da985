// The kit's heap: every block that crosses the kit, with a live count and a guard word so that a
// double free or a free of a foreign pointer fails loudly. Small blocks (most are short strings
// and lists that a getter hands out and the caller frees at once) are kept by size class when
// freed and handed out again; a kept block is marked dead like a freed one, so the checks see it
// as freed until it is handed out again. Under AddressSanitizer no block is kept: every block goes
// back to the C library, so that a use after free or a late double free is seen.
//
// Taking and giving back a kept block is inline here, so that the getters that hand out many
// blocks at a time (attribute lists) and the frees of such lists pay a few loads and stores per
// block, not a call through the library's address table.
//
// The commonest list, one attribute with one value, takes its four blocks (the entry, the name,
// the value list and the value) from one quad: four blocks laid out one after another in one
// allocation, each with its own header, so that each is live, checked and freed on its own. A quad
// whose four blocks are all given back is kept whole and taken whole again.
#ifndef EMU_HEAP_H
#define EMU_HEAP_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "emu_internal.h"

namespace emu {
namespace heap {

constexpr uint32_t kLive = 0x56584850u; // "VXHP"
constexpr uint32_t kDead = 0x44454144u; // "DEAD"
constexpr uint32_t kGiving = 0x47495645u; // "GIVE": checked and about to be given back
constexpr size_t kHeader = 16; // guard word, class and size; keeps the block 16-byte aligned

// Size classes of kept blocks: class c holds blocks of up to c * 16 bytes with room for that
// many (16, 32, ... 256), class 0 the blocks of no bytes with room for 16. A block of a class
// always has its class's room, whatever size it was asked for.
constexpr size_t kClassStep = 16;
constexpr size_t kClasses = 17;
constexpr size_t kSmallestClass = 1; // 1 to 16 bytes
constexpr size_t kKeptPerClass = 512;
constexpr bool kKeep = !EMU_ASAN;

// A quad: the four blocks of an attribute list of one entry with one value, one after another:
// block 0 the entry (an FdkAttribute), block 1 its name, block 2 its value list (one pointer),
// block 3 its value, each text of up to 16 bytes. Its blocks have the classes kQuadPart + their
// place, which keep nothing: a block of one given back on its own goes to release, which marks the
// quad split (its block 0 takes the class kQuadSplit) and keeps it once its four blocks are given
// back. So the four blocks of a quad that is not split are all live while its block 0 is. A quad
// block's size is its room.
constexpr size_t kQuadPart = kClasses + 1;
constexpr size_t kQuadSplit = kQuadPart + 4;
constexpr size_t kQuadEntry = 2 * kClassStep;
constexpr size_t kQuadText = kClassStep;
// By class less kQuadPart.
constexpr size_t kQuadOffset[5] = {0, kHeader + kQuadEntry, 2 * kHeader + kQuadEntry + kQuadText,
                                   3 * kHeader + kQuadEntry + 2 * kQuadText, 0};
constexpr size_t kQuadBytes = kQuadOffset[3] + kHeader + kQuadText;
static_assert(sizeof(FdkAttribute) == kQuadEntry);

struct Header {
    uint32_t guard;
    uint32_t cls;  // the block's size class, kClasses for one that is not kept, kQuadPart on for a quad's
    uint64_t size; // while kept: the next kept block of the class
};

// The kept blocks of a class, chained through their size words (a kept block needs no size).
struct Kept {
    Header *first = nullptr;
    uint32_t count = 0;
};

// The kit is called from one thread, as the host's is. Blocks that are not kept (those of no
// class and the blocks of quads) have an entry too, always empty and always full, so that taking
// and giving back test one word. Kept quads are chained through the first word of their block 3;
// a quad is made only when none is kept, so the kept ones never outnumber the lists once held at
// the same time, and all are kept.
struct State {
    Kept kept[kQuadSplit + 1];
    Header *quads = nullptr;
    long live = 0;
    constexpr State() {
        for (size_t c = kClasses; c <= kQuadSplit; c++)
            kept[c].count = kKeptPerClass;
    }
};
extern State state EMU_HIDDEN;

// The class of a block of the size, kClasses for one that is not kept.
constexpr size_t classOf(size_t size) {
    return size > (kClasses - 1) * kClassStep ? kClasses : (size + kClassStep - 1) / kClassStep;
}

// The room of a block of a kept class.
constexpr size_t roomOf(size_t cls) { return (cls ? cls : 1) * kClassStep; }

inline void *payload(Header *h) { return reinterpret_cast<char *>(h) + kHeader; }

inline Header *headerOf(void *ptr) { return reinterpret_cast<Header *>(static_cast<char *>(ptr) - kHeader); }

// A new block from the C library with room for size bytes (its class's room for a kept class),
// its class written, not yet marked or counted; null when there is no memory.
Header *fresh(size_t size) EMU_HIDDEN;
// Gives a block that is not kept back to the C library; a block of a quad waits there for the
// others.
void release(Header *h) EMU_HIDDEN;
// A free or resize of a block that is not live: reports it and stops.
[[noreturn]] void fault(void *ptr, bool freeing) EMU_HIDDEN;

// take for a size whose class the caller knows: cls == classOf(size). A kept block still carries
// its class, so only its guard and size are written.
inline void *takeOfClass(size_t cls, size_t size) {
    Kept &k = state.kept[cls];
    Header *h = k.first;
    if (h) {
        k.first = reinterpret_cast<Header *>(h->size);
        k.count--;
    } else if (!(h = fresh(size))) {
        return nullptr;
    }
    h->guard = kLive;
    h->size = size;
    return payload(h);
}

// A live block with room for size bytes, not yet counted live (see alloc); null when there is no
// memory.
inline void *take(size_t size) { return takeOfClass(classOf(size), size); }

// Block i of the quad whose block 0 has the header q.
inline Header *quadBlock(Header *q, size_t i) {
    return reinterpret_cast<Header *>(reinterpret_cast<char *>(q) + kQuadOffset[i]);
}

// The next kept quad after q.
inline Header *&nextQuad(Header *q) { return *static_cast<Header **>(payload(quadBlock(q, 3))); }

// Whether takeQuad goes without a call: always under AddressSanitizer, where it takes blocks of
// their own.
inline bool quadAtHand() { return !kKeep || state.quads; }

// Keeps a new quad from the C library, its blocks dead; false when there is no memory.
bool keepFreshQuad() EMU_HIDDEN;

// Links the blocks of a list of one attribute with one value: the entry names block 1 and lists
// block 2, which holds block 3. A kept quad is always linked so.
inline void link(void *const blocks[4]) {
    auto *a = static_cast<FdkAttribute *>(blocks[0]);
    a->name = static_cast<char *>(blocks[1]);
    a->values.len = 1;
    a->values.val = static_cast<char **>(blocks[2]);
    a->values.val[0] = static_cast<char *>(blocks[3]);
}

// The four blocks of a kept quad, when quadAtHand(), live, not yet counted, linked; the caller
// writes the texts, at most 16 bytes each, and the entry's flags. Under AddressSanitizer four
// blocks of their own, for a name of nameSize and a value of valueSize bytes.
inline void takeQuad(void *out[4], size_t nameSize, size_t valueSize) {
    if (!kKeep) {
        out[0] = take(kQuadEntry);
        out[1] = take(nameSize);
        out[2] = take(sizeof(char *));
        out[3] = take(valueSize);
        link(out);
        return;
    }
    Header *q = state.quads;
    state.quads = nextQuad(q);
    Header *name = quadBlock(q, 1), *values = quadBlock(q, 2), *value = quadBlock(q, 3);
    q->guard = name->guard = values->guard = value->guard = kLive;
    out[0] = payload(q);
    out[1] = payload(name);
    out[2] = payload(values);
    out[3] = payload(value);
}

// The header of block 0 of a quad, live and not split, whose entry is a and still links the quad's
// other blocks as link does; null for any other entry (the caller gives its blocks back one by one,
// which checks each).
inline Header *quadOf(const FdkAttribute *a) {
    if (!kKeep)
        return nullptr;
    Header *q = headerOf(const_cast<FdkAttribute *>(a));
    uint64_t word; // the guard and the class, tested before any other block is read
    std::memcpy(&word, q, sizeof word);
    if (word != (uint64_t{kQuadPart} << 32 | kLive) || a->values.len != 1 ||
        a->values.val != payload(quadBlock(q, 2)) || a->name != payload(quadBlock(q, 1)) ||
        a->values.val[0] != payload(quadBlock(q, 3)))
        return nullptr;
    return q;
}

// Keeps a linked quad whose blocks are all dead.
inline void keepQuad(Header *q) {
    nextQuad(q) = state.quads;
    state.quads = q;
}

// Gives back the four live blocks of a quad (see quadOf, which found them linked), not yet
// counted: marked dead, the quad kept whole.
inline void giveQuad(Header *q) {
    q->guard = quadBlock(q, 1)->guard = quadBlock(q, 2)->guard = quadBlock(q, 3)->guard = kDead;
    keepQuad(q);
}

// A live block with room for size bytes, counted; null when there is no memory (FdkAlloc).
inline void *alloc(size_t size) {
    void *p = take(size);
    if (p)
        state.live++;
    return p;
}

// The header of a live block; a dead or foreign block stops the program.
inline Header *checked(void *ptr, bool freeing) {
    Header *h = headerOf(ptr);
    if (h->guard != kLive)
        fault(ptr, freeing);
    return h;
}

// Gives a block back uncounted: kept for its class while there is room, else to the C library.
inline void drop(Header *h) {
    size_t cls = h->cls;
    h->guard = kDead;
    if (kKeep && state.kept[cls].count < kKeptPerClass) {
        Kept &k = state.kept[cls];
        h->size = reinterpret_cast<uint64_t>(k.first);
        k.first = h;
        k.count++;
        return;
    }
    release(h);
}

// Gives a live block back, not yet counted (see free); null does nothing. Answers 1 for a block
// given back, else 0.
inline long give(void *ptr) {
    if (!ptr)
        return 0;
    drop(checked(ptr, true));
    return 1;
}

// Frees a block; null does nothing (FdkFree).
inline void free(void *ptr) { state.live -= give(ptr); }

// Copies n bytes; a short text without a call.
inline void copyBytes(char *to, const char *from, size_t n) {
    if (n >= 8 && n <= 16) {
        uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + n - 8, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
        uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
    } else if (n < 4) {
        for (size_t i = 0; i < n; i++)
            to[i] = from[i];
    } else {
        std::memcpy(to, from, n);
    }
}

// A block holding a copy of the n bytes and a closing zero, not yet counted (see copy).
inline char *takeCopy(const char *text, size_t n) {
    char *c = static_cast<char *>(take(n + 1));
    copyBytes(c, text, n);
    c[n] = '\0';
    return c;
}

// A block holding a copy of the n bytes and a closing zero, counted.
inline char *copy(const char *text, size_t n) {
    state.live++;
    return takeCopy(text, n);
}

} // namespace heap
} // namespace emu

#endif
