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
constexpr size_t kHeader = 16; // guard word, class and size; keeps the block 16-byte aligned

// Size classes of kept blocks: class c holds blocks of up to c * 16 bytes with room for that
// many (16, 32, ... 256), class 0 the blocks of no bytes with room for 16. A block of a class
// always has its class's room, whatever size it was asked for.
constexpr size_t kClassStep = 16;
constexpr size_t kClasses = 17;
constexpr size_t kSmallestClass = 1; // 1 to 16 bytes
constexpr size_t kKeptPerClass = 512;
constexpr bool kKeep = !EMU_ASAN;

struct Header {
    uint32_t guard;
    uint32_t cls;  // the block's size class, kClasses for one that is not kept
    uint64_t size; // while kept: the next kept block of the class
};

// The kept blocks of a class, chained through their size words (a kept block needs no size).
struct Kept {
    Header *first = nullptr;
    uint32_t count = 0;
};

// The kit is called from one thread, as the host's is. Blocks that are not kept have an entry
// too, always empty and always full, so that taking and giving back test one word.
struct State {
    Kept kept[kClasses + 1];
    long live = 0;
    constexpr State() { kept[kClasses].count = kKeptPerClass; }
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
// Gives a block that is not kept back to the C library.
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

// Whether taking n blocks of the class at once can go without the C library: always under
// AddressSanitizer, where no block is kept and every take is a fresh block.
inline bool takesAtOnce(size_t cls, uint32_t n) { return !kKeep || state.kept[cls].count >= n; }

// Three blocks of the smallest class for the sizes (each at most its room), not yet counted live,
// when takesAtOnce(kSmallestClass, 3): takeOfClass three times over, in one pass over the class's
// kept blocks.
inline void takeThreeSmallest(void *out[3], size_t a, size_t b, size_t c) {
    if (!kKeep) {
        out[0] = takeOfClass(kSmallestClass, a);
        out[1] = takeOfClass(kSmallestClass, b);
        out[2] = takeOfClass(kSmallestClass, c);
        return;
    }
    Kept &k = state.kept[kSmallestClass];
    Header *x = k.first;
    Header *y = reinterpret_cast<Header *>(x->size);
    Header *z = reinterpret_cast<Header *>(y->size);
    k.first = reinterpret_cast<Header *>(z->size);
    k.count -= 3;
    x->guard = y->guard = z->guard = kLive;
    x->size = a;
    y->size = b;
    z->size = c;
    out[0] = payload(x);
    out[1] = payload(y);
    out[2] = payload(z);
}

// A live block with room for size bytes, not yet counted live (see alloc); null when there is no
// memory.
inline void *take(size_t size) { return takeOfClass(classOf(size), size); }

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

// Whether n more blocks of the class can be kept (never under AddressSanitizer).
inline bool keepsAtOnce(size_t cls, uint32_t n) { return kKeep && state.kept[cls].count + n <= kKeptPerClass; }

// Keeps three blocks of the smallest class, checked live and marked dead in turn (so that a block
// given twice was caught), when keepsAtOnce(kSmallestClass, 3): drop's keeping three times over,
// in one pass over the class.
inline void keepThreeSmallest(Header *x, Header *y, Header *z) {
    Kept &k = state.kept[kSmallestClass];
    x->size = reinterpret_cast<uint64_t>(k.first);
    y->size = reinterpret_cast<uint64_t>(x);
    z->size = reinterpret_cast<uint64_t>(y);
    k.first = z;
    k.count += 3;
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
