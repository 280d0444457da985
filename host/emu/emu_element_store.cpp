// Where elements live: slabs of element-sized cells, handed out in order, reused after a delete
// and given back once no element is left. Elements made one after another (a document read from
// its file) lie side by side, so walking them touches memory in order instead of wherever the
// general heap put each one.
// Under AddressSanitizer each element gets a block of its own, so that a use after free is seen.
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "emu_model.h"

#if defined(__SANITIZE_ADDRESS__)
#define EMU_ELEMENT_SLABS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EMU_ELEMENT_SLABS 0
#endif
#endif
#ifndef EMU_ELEMENT_SLABS
#define EMU_ELEMENT_SLABS 1
#endif

namespace emu {

namespace {

// Small slabs (48 KiB with 96-byte elements), so that a small document does not hold much more
// than its elements.
constexpr size_t kCellsPerSlab = 512;
// Slabs start on a cache line, and cells are a multiple of 32 bytes long, so that the first 32
// bytes of every element lie in one line.
constexpr size_t kSlabAlign = 64;

struct ElementSlabs {
    union alignas(32) Cell {
        Cell *nextFree;
        alignas(Element) unsigned char bytes[sizeof(Element)];
    };
    struct FreeSlab {
        void operator()(Cell *cells) const { ::operator delete[](cells, std::align_val_t(kSlabAlign)); }
    };
    std::vector<std::unique_ptr<Cell[], FreeSlab>> slabs;
    Cell *freeList = nullptr;
    size_t usedInLast = kCellsPerSlab;
    size_t live = 0;

    void *take() {
        live++;
        if (freeList) {
            Cell *c = freeList;
            freeList = c->nextFree;
            return c;
        }
        if (usedInLast == kCellsPerSlab) {
            slabs.emplace_back(static_cast<Cell *>(::operator new[](kCellsPerSlab * sizeof(Cell), std::align_val_t(kSlabAlign))));
            usedInLast = 0;
        }
        return &slabs.back()[usedInLast++];
    }
    void give(void *ptr) {
        Cell *c = static_cast<Cell *>(ptr);
        c->nextFree = freeList;
        freeList = c;
        // The last element gone (a session reset, every document closed): the slabs go too.
        if (--live == 0) {
            slabs.clear();
            freeList = nullptr;
            usedInLast = kCellsPerSlab;
        }
    }
};

// Never destroyed: elements held by other statics may still be deleted at exit.
ElementSlabs &slabs() {
    static ElementSlabs *s = new ElementSlabs;
    return *s;
}

} // namespace

void *Element::operator new(size_t size) {
    if (!EMU_ELEMENT_SLABS || size != sizeof(Element))
        return ::operator new(size);
    return slabs().take();
}

void Element::operator delete(void *ptr, size_t size) noexcept {
    if (!ptr)
        return;
    if (!EMU_ELEMENT_SLABS || size != sizeof(Element)) {
        ::operator delete(ptr);
        return;
    }
    slabs().give(ptr);
}

} // namespace emu
