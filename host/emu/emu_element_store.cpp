// Where elements, text chunks and paragraphs live: slabs of cells of their size, handed out in
// order, reused after a delete and given back once none is left. Elements made one after another
// (a document read from its file) lie side by side, so walking them touches memory in order
// instead of wherever the general heap put each one; and a cell carries no heap bookkeeping.
// Under AddressSanitizer each object gets a block of its own, so that a use after free is seen.
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "emu_model.h"

#define EMU_ELEMENT_SLABS (!EMU_ASAN)

namespace emu {

namespace {

constexpr size_t kElementCellAlign = 32; // see Slabs

// Small slabs (48 KiB with 96-byte elements), so that a small document does not hold much more
// than its objects.
constexpr size_t kCellsPerSlab = 512;
// Slabs start on a cache line.
constexpr size_t kSlabAlign = 64;

// Cells of objects of type T; element cells are a multiple of 32 bytes long, so that the first 32
// bytes of every element lie in one cache line.
template <class T, size_t CellAlign> struct Slabs {
    union alignas(CellAlign) Cell {
        Cell *nextFree;
        alignas(T) unsigned char bytes[sizeof(T)];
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
        // The last one gone (a session reset, every document closed): the slabs go too.
        if (--live == 0) {
            slabs.clear();
            freeList = nullptr;
            usedInLast = kCellsPerSlab;
        }
    }

    // Never destroyed: objects held by other statics may still be deleted at exit.
    static Slabs &get() {
        static Slabs *s = new Slabs;
        return *s;
    }
    static void *allocate(size_t size) {
        if (!EMU_ELEMENT_SLABS || size != sizeof(T))
            return ::operator new(size);
        return get().take();
    }
    static void release(void *ptr, size_t size) noexcept {
        if (!ptr)
            return;
        if (!EMU_ELEMENT_SLABS || size != sizeof(T)) {
            ::operator delete(ptr);
            return;
        }
        get().give(ptr);
    }
};

using ElementSlabs = Slabs<Element, kElementCellAlign>;
// 96 bytes on a 64-bit build: one field more makes every cell 32 bytes longer.
static_assert(sizeof(void *) != 8 || sizeof(ElementSlabs::Cell) == 96);
using ChunkSlabs = Slabs<Chunk, alignof(Chunk)>;
using ParagraphSlabs = Slabs<Paragraph, alignof(Paragraph)>;

} // namespace

void *Element::operator new(size_t size) { return ElementSlabs::allocate(size); }
void Element::operator delete(void *ptr, size_t size) noexcept { ElementSlabs::release(ptr, size); }
void *Chunk::operator new(size_t size) { return ChunkSlabs::allocate(size); }
void Chunk::operator delete(void *ptr, size_t size) noexcept { ChunkSlabs::release(ptr, size); }
void *Paragraph::operator new(size_t size) { return ParagraphSlabs::allocate(size); }
void Paragraph::operator delete(void *ptr, size_t size) noexcept { ParagraphSlabs::release(ptr, size); }

} // namespace emu
