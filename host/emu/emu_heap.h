// The kit's heap: every block that crosses the kit has a header in front of it with a guard word
// and its size, and the heap counts the blocks live. A free or resize of a block that is not live
// (freed already, or never the kit's) stops the program with a message. The kit's operations
// (FdkAlloc ..., emu_heap.cpp) and its own getters and frees of lists take and give back blocks
// through the functions here.
#ifndef EMU_HEAP_H
#define EMU_HEAP_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "emu_internal.h"

namespace emu {
namespace heap {

constexpr uint32_t kLive = 0x56584850u;    // "VXHP"
constexpr uint32_t kDead = 0x44454144u;    // "DEAD"
constexpr uint32_t kFreeing = 0x47495645u; // "GIVE": checked and about to be freed (markFreeing)

// Small blocks are kept by size class when freed and handed out again (most blocks are short
// strings and lists a getter hands out and the caller frees at once; saves a fifth of the color
// job): class c, from 1 to kClasses, holds the blocks with room for c * kStep bytes; a larger block
// has class 0 and goes back to the C library. A kept block is dead like a freed one. Under
// AddressSanitizer no block is kept, so that it sees every use after free.
constexpr size_t kStep = 16;
constexpr size_t kClasses = 16;
constexpr size_t kKeptPerClass = 512;
constexpr bool kKeep = !EMU_ASAN;

// 16 bytes, so that every block stays 16-byte aligned.
struct alignas(16) Header {
    uint32_t guard;
    uint32_t cls;
    union {
        uint64_t size;    // while live
        Header *nextKept; // while kept
    };
};

struct Kept {
    Header *first = nullptr;
    size_t count = 0;
};

// The kit is called from one thread, as the host's is.
struct State {
    Kept kept[kClasses + 1];
    long live = 0;
};
extern State state;

// The class of a block of the size; a block of no bytes still gets room, so that the pointer
// handed out lies inside its block (a leak checker sees the block as held).
inline size_t classOf(size_t size) {
    return size > kClasses * kStep ? 0 : std::max<size_t>(1, (size + kStep - 1) / kStep);
}

inline Header *headerOf(void *block) { return static_cast<Header *>(block) - 1; }

// A free or resize of a block that is not live: reports it and stops.
[[noreturn]] void fault(void *block, bool freeing);

// The header of a live block; any other block stops the program.
inline Header *checked(void *block, bool freeing) {
    Header *h = headerOf(block);
    if (h->guard != kLive)
        fault(block, freeing);
    return h;
}

// A live block with room for size bytes; null when there is no memory (FdkAlloc).
inline void *alloc(size_t size) {
    size_t cls = classOf(size);
    Kept &k = state.kept[cls];
    Header *h = k.first;
    if (cls != 0 && h) {
        k.first = h->nextKept;
        k.count--;
    } else if (!(h = static_cast<Header *>(std::malloc(sizeof(Header) + (cls != 0 ? cls * kStep : size))))) {
        return nullptr;
    }
    h->guard = kLive;
    h->cls = static_cast<uint32_t>(cls);
    h->size = size;
    state.live++;
    return h + 1;
}

// Gives back a block that was live: kept for its class while there is room, else to the C library.
inline void release(Header *h) {
    h->guard = kDead;
    state.live--;
    Kept &k = state.kept[h->cls];
    if (kKeep && h->cls != 0 && k.count < kKeptPerClass) {
        h->nextKept = k.first;
        k.first = h;
        k.count++;
        return;
    }
    std::free(h);
}

// Frees a live block; null does nothing (FdkFree).
inline void free(void *block) {
    if (block)
        release(checked(block, true));
}

// FdkFree in two steps, for a record whose blocks are all freed at once (an attribute list): each
// block is checked live and marked first, then all are freed, so that a block the record holds
// twice stops the program as a double free, also where the C library has taken the first back at
// once. Null does nothing.
inline void markFreeing(void *block) {
    if (block)
        checked(block, true)->guard = kFreeing;
}
inline void freeMarked(void *block) {
    if (block)
        release(headerOf(block));
}

// A block holding a copy of the n bytes of text and a closing zero (kitCopy).
inline char *copy(const char *text, size_t n) {
    auto *c = static_cast<char *>(alloc(n + 1));
    std::memcpy(c, text, n);
    c[n] = '\0';
    return c;
}

} // namespace heap
} // namespace emu

#endif
