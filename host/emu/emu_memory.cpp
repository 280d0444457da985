// The kit's heap (emu_heap.h): its blocks' slow paths, the kit's allocation operations and the
// frees and copies of the kit's lists and records.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "emu_control.h"
#include "emu_heap.h"
#include "emu_internal.h"

namespace emu {
namespace heap {

State state;

Header *fresh(size_t size) {
    // A block of size 0 still gets room, so the pointer handed out lies inside the block and a
    // leak checker sees a block that is held as referenced.
    size_t cls = classOf(size);
    auto *h = static_cast<Header *>(std::malloc(kHeader + (cls < kClasses ? roomOf(cls) : size)));
    if (h)
        h->cls = static_cast<uint32_t>(cls);
    return h;
}

namespace {

// Links a quad's blocks (see link) and keeps it, no longer split; its blocks are dead.
void linkAndKeep(Header *q) {
    q->cls = kQuadPart;
    void *blocks[4];
    for (size_t i = 0; i < 4; i++)
        blocks[i] = payload(quadBlock(q, i));
    link(blocks);
    keepQuad(q);
}

} // namespace

bool keepFreshQuad() {
    auto *q = static_cast<Header *>(std::malloc(kQuadBytes));
    if (!q)
        return false;
    for (size_t i = 0; i < 4; i++) {
        Header *h = quadBlock(q, i);
        h->guard = kDead;
        h->cls = static_cast<uint32_t>(kQuadPart + i);
        h->size = i == 0 ? kQuadEntry : kQuadText;
    }
    linkAndKeep(q);
    return true;
}

void release(Header *h) {
    if (h->cls < kQuadPart)
        return std::free(h);
    // A block of a quad given back on its own: the quad is split, and kept once its last block is
    // given back. The caller may have changed the entry or the value list by then.
    auto *q = reinterpret_cast<Header *>(reinterpret_cast<char *>(h) - kQuadOffset[h->cls - kQuadPart]);
    q->cls = kQuadSplit;
    for (size_t i = 0; i < 4; i++)
        if (quadBlock(q, i)->guard != kDead)
            return;
    linkAndKeep(q);
}

void fault(void *ptr, bool freeing) {
    uint32_t guard = headerOf(ptr)->guard;
    const char *what = guard == kDead || guard == kGiving ? (freeing ? "double free" : "use after free")
                                                          : "free of a block the kit did not allocate";
    std::fprintf(stderr, "emulated host: %s of %p\n", what, ptr);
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
    // A size of the same class (the lists ask for their rounded room at every append) stays in
    // the block.
    size_t cls = h->cls;
    if (h->size == size || (cls < kClasses && cls == classOf(size))) {
        h->size = size;
        return ptr;
    }
    if (cls == kClasses && classOf(size) == kClasses) {
        Header *n = static_cast<Header *>(std::realloc(h, kHeader + size));
        if (!n)
            return nullptr;
        n->size = size;
        return payload(n);
    }
    void *n = alloc(size);
    if (!n)
        return nullptr;
    std::memcpy(n, ptr, h->size < size ? h->size : size);
    state.live--;
    drop(h);
    return n;
}

void FdkFree(void *ptr) { emu::heap::free(ptr); }

long emu::liveBlocks() { return state.live; }

char *emu::kitCopy(const char *text, size_t n) { return copy(text, n); }

char *FdkStrCopy(const char *text) {
    if (!text)
        text = "";
    return copy(text, std::strlen(text));
}

void FdkFreeString(char *text) { emu::heap::free(text); }

// ---------------------------------------------------------------- lists and records

namespace {

inline void freeStrings(FdkStrings *list) {
    for (uint32_t i = 0; list->val && i < list->len; i++)
        emu::heap::free(list->val[i]);
    emu::heap::free(list->val);
    list->len = 0;
    list->val = nullptr;
}

} // namespace

void FdkFreeStrings(FdkStrings *list) {
    if (list)
        freeStrings(list);
}

void FdkFreeInts(FdkInts *list) {
    if (!list)
        return;
    emu::heap::free(list->val);
    list->len = 0;
    list->val = nullptr;
}

void FdkFreeMetrics(FdkMetrics *list) {
    if (!list)
        return;
    emu::heap::free(list->val);
    list->len = 0;
    list->val = nullptr;
}

void FdkFreePoints(FdkPoints *list) {
    if (!list)
        return;
    emu::heap::free(list->val);
    list->len = 0;
    list->val = nullptr;
}

void FdkFreeUInts(FdkUInts *list) {
    if (!list)
        return;
    emu::heap::free(list->val);
    list->len = 0;
    list->val = nullptr;
}

namespace {

// Checks a block a list gives back live and marks it as about to be given back (see
// freeAttributeList); null does nothing. Answers 1 for a block, else 0.
inline long markGiven(void *ptr) {
    if (!ptr)
        return 0;
    checked(ptr, true)->guard = kGiving;
    return 1;
}

// Gives back a block markGiven marked; null does nothing.
inline void dropMarked(void *ptr) {
    if (ptr)
        drop(headerOf(ptr));
}

// Calls f on each block of the list: each entry's name, values and value list, then the list
// block (the entries go with it).
template <class F> void eachBlock(FdkAttribute *val, uint32_t n, F f) {
    for (uint32_t i = 0; i < n; i++) {
        const FdkAttribute &a = val[i];
        f(a.name);
        if (char **values = a.values.val) {
            for (uint32_t k = 0, m = a.values.len; k < m; k++)
                f(values[k]);
            f(values);
        }
    }
    f(val);
}

// FdkFreeAttributes of a list of any shape. A block the list holds twice is caught when it is given
// back the second time: while blocks are kept, the first went back to its class or quad and reads
// as dead (a block the heap does not keep, over the largest class or past a full class, went back
// to the C library and may not be caught). Under AddressSanitizer, where it went back to the C library, every block is checked and
// marked before any is given back. Either way the blocks go back in the same order, so the list
// block goes last: a quad whose last block goes back is linked anew, which rewrites its entry.
__attribute__((noinline)) void freeAttributeList(FdkAttributes *list) {
    if (FdkAttribute *val = list->val) {
        long given = 0;
        if (kKeep) {
            eachBlock(val, list->len, [&given](void *p) { given += give(p); });
        } else {
            eachBlock(val, list->len, [&given](void *p) { given += markGiven(p); });
            eachBlock(val, list->len, dropMarked);
        }
        state.live -= given;
    }
    list->len = 0;
    list->val = nullptr;
}

} // namespace

// Lists without an array (a read that failed or found no attribute) and lists of one attribute with
// one value whose blocks are still those of the quad they were taken from, none given back on its
// own (most lists), are given back at once. Every other list goes through the general loop, which
// checks each block as it gives it back (under AddressSanitizer every block before any), so that a
// block given twice or a foreign one is caught.
void FdkFreeAttributes(FdkAttributes *list) {
    if (!list)
        return;
    FdkAttribute *val = list->val;
    if (!val) {
        list->len = 0;
        return;
    }
    Header *q = list->len == 1 ? quadOf(val) : nullptr;
    if (!q)
        return freeAttributeList(list);
    state.live -= 4;
    list->len = 0;
    list->val = nullptr;
    giveQuad(q);
}

void FdkFreeAttributeDefs(FdkAttributeDefs *list) {
    if (!list)
        return;
    for (uint32_t i = 0; list->val && i < list->len; i++) {
        FdkAttributeDef &d = list->val[i];
        emu::heap::free(d.name);
        FdkFreeStrings(&d.choices);
        FdkFreeStrings(&d.defValues);
        emu::heap::free(d.text1);
        emu::heap::free(d.text2);
    }
    emu::heap::free(list->val);
    list->len = 0;
    list->val = nullptr;
}

static void freeTypedVal(FdkTypedVal *v) {
    switch (v->valType) {
    case FDK_VAL_STRING: emu::heap::free(v->u.sval); break;
    case FDK_VAL_STRINGS: FdkFreeStrings(&v->u.ssval); break;
    case FDK_VAL_INTS: FdkFreeInts(&v->u.isval); break;
    default: break;
    }
    std::memset(&v->u, 0, sizeof v->u);
}

void FdkFreePropVal(FdkPropVal *val) {
    if (!val)
        return;
    emu::heap::free(val->propName);
    val->propName = nullptr;
    freeTypedVal(&val->propVal);
}

void FdkFreePropVals(FdkPropVals *list) {
    if (!list)
        return;
    for (uint32_t i = 0; list->val && i < list->len; i++)
        FdkFreePropVal(&list->val[i]);
    emu::heap::free(list->val);
    list->len = 0;
    list->val = nullptr;
}

void FdkFreeTextItems(FdkTextItems *items) {
    if (!items)
        return;
    for (uint32_t i = 0; items->val && i < items->len; i++)
        if (items->val[i].dataType == FDK_TEXT_STRING)
            emu::heap::free(items->val[i].u.sdata);
    emu::heap::free(items->val);
    items->len = 0;
    items->val = nullptr;
}

void FdkFreeElementCatalog(FdkElementCatalog *catalog) {
    if (!catalog)
        return;
    emu::heap::free(catalog->val);
    catalog->len = 0;
    catalog->val = nullptr;
}

FdkStrings FdkCopyStrings(const FdkStrings *list) {
    FdkStrings copy{0, nullptr};
    if (!list)
        return copy;
    copy.val = static_cast<char **>(alloc(list->len * sizeof(char *)));
    for (uint32_t i = 0; list->val && i < list->len; i++)
        copy.val[copy.len++] = list->val[i] ? FdkStrCopy(list->val[i]) : nullptr;
    return copy;
}

FdkInts FdkCopyInts(const FdkInts *list) {
    FdkInts copy{0, nullptr};
    if (!list)
        return copy;
    copy.val = static_cast<int32_t *>(alloc(list->len * sizeof(int32_t)));
    if (list->val && list->len)
        std::memcpy(copy.val, list->val, list->len * sizeof(int32_t));
    copy.len = list->val ? list->len : 0;
    return copy;
}

FdkAttributes FdkCopyAttributes(const FdkAttributes *list) {
    FdkAttributes copy{0, nullptr};
    if (!list)
        return copy;
    copy.val = static_cast<FdkAttribute *>(alloc(list->len * sizeof(FdkAttribute)));
    for (uint32_t i = 0; list->val && i < list->len; i++) {
        const FdkAttribute &a = list->val[i];
        FdkAttribute &c = copy.val[copy.len++];
        c.name = a.name ? FdkStrCopy(a.name) : nullptr;
        c.values = FdkCopyStrings(&a.values);
        c.valflags = a.valflags;
        c.allow = a.allow;
    }
    return copy;
}

int FdkGetPropIndex(const FdkPropVals *list, int propNumber) {
    for (uint32_t i = 0; list && list->val && i < list->len; i++)
        if (list->val[i].propIdent == propNumber)
            return static_cast<int>(i);
    return -1;
}
