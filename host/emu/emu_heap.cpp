// The kit's memory operations (FdkAlloc, FdkRealloc, FdkFree, FdkStrCopy, FdkFreeString) over the
// kit's heap (emu_heap.h), and its report of a block that is not live.
#include <cstdio>

#include "emu_control.h"
#include "emu_heap.h"

namespace emu {
namespace heap {

constinit State state;

void fault(void *block, bool freeing) {
    uint32_t guard = headerOf(block)->guard;
    const char *what = guard == kDead || guard == kFreeing ? (freeing ? "double free" : "use after free")
                                                           : "free of a block the kit did not allocate";
    std::fprintf(stderr, "emulated host: %s of %p\n", what, block);
    std::abort();
}

} // namespace heap
} // namespace emu

using namespace emu::heap;

void *FdkAlloc(size_t size) { return alloc(size); }

void *FdkRealloc(void *ptr, size_t size) {
    if (!ptr)
        return alloc(size);
    Header *h = checked(ptr, false);
    size_t cls = classOf(size);
    if (h->size == size || (cls != 0 && cls == h->cls)) { // still fits its block
        h->size = size;
        return ptr;
    }
    if (cls == 0 && h->cls == 0) {
        auto *n = static_cast<Header *>(std::realloc(h, sizeof(Header) + size));
        if (!n)
            return nullptr;
        n->size = size;
        return n + 1;
    }
    void *n = alloc(size);
    if (!n)
        return nullptr;
    std::memcpy(n, ptr, std::min<size_t>(h->size, size));
    release(h);
    return n;
}

void FdkFree(void *ptr) { emu::heap::free(ptr); }

char *FdkStrCopy(const char *text) {
    if (!text)
        text = "";
    return copy(text, std::strlen(text));
}

void FdkFreeString(char *text) { emu::heap::free(text); }

char *emu::kitCopy(const char *text, size_t n) { return copy(text, n); }

long emu::liveBlocks() { return state.live; }
