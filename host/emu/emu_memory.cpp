// The kit's heap: every block that crosses the kit, with a live count and a guard word so that a
// double free or a free of a foreign pointer fails loudly. Small blocks (most are short strings
// and lists that a getter hands out and the caller frees at once) are kept by size class when
// freed and handed out again; a kept block is marked dead like a freed one, so the checks see it
// as freed until it is handed out again. Under AddressSanitizer no block is kept: every block goes
// back to the C library, so that a use after free or a late double free is seen.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "emu_control.h"
#include "emu_internal.h"

namespace {

constexpr uint64_t kLive = 0x5645584148454150ull; // "VEXAHEAP"
constexpr uint64_t kDead = 0x4445414442454546ull;
constexpr size_t kHeader = 16; // guard word and size; keeps the block 16-byte aligned

// Size classes of kept blocks: room for 16, 32, ... 256 bytes. A block of a class always has its
// class's room, whatever size it was asked for.
constexpr size_t kClassStep = 16;
constexpr size_t kClasses = 16;
constexpr size_t kKeptPerClass = 512;
constexpr bool kKeep = !EMU_ASAN;

long liveCount = 0; // the kit is called from one thread, as the host's is

struct Header {
    uint64_t guard;
    uint64_t size; // while kept: the next kept block of the class
};

struct Kept {
    Header *first = nullptr;
    size_t count = 0;
};

Kept kept[kClasses];

// The class of a block of the size, kClasses for one that is not kept.
inline size_t classOf(size_t size) { return size > kClasses * kClassStep ? kClasses : (size ? size - 1 : 0) / kClassStep; }

inline size_t roomOf(size_t cls) { return (cls + 1) * kClassStep; }

inline void *payload(Header *h) { return reinterpret_cast<char *>(h) + kHeader; }

Header *headerOf(void *ptr) { return reinterpret_cast<Header *>(static_cast<char *>(ptr) - kHeader); }

[[noreturn]] void heapFault(const char *what, void *ptr) {
    std::fprintf(stderr, "emulated host: %s of %p\n", what, ptr);
    std::abort();
}

Header *checked(void *ptr, const char *op) {
    Header *h = headerOf(ptr);
    if (h->guard == kDead)
        heapFault(op[0] == 'F' ? "double free" : "use after free", ptr);
    if (h->guard != kLive)
        heapFault("free of a block the kit did not allocate", ptr);
    return h;
}

// A block with room for size bytes, not yet counted live.
Header *takeBlock(size_t size) {
    size_t cls = classOf(size);
    Header *h;
    if (cls < kClasses && kept[cls].first) {
        h = kept[cls].first;
        kept[cls].first = reinterpret_cast<Header *>(h->size);
        kept[cls].count--;
    } else {
        // A block of size 0 still gets room, so the pointer handed out lies inside the block and
        // a leak checker sees a block that is held as referenced.
        h = static_cast<Header *>(std::malloc(kHeader + (cls < kClasses ? roomOf(cls) : size)));
        if (!h)
            return nullptr;
    }
    h->guard = kLive;
    h->size = size;
    return h;
}

// Gives a block back: kept for its class while there is room, else to the C library.
void dropBlock(Header *h) {
    size_t cls = classOf(h->size);
    h->guard = kDead;
    if (kKeep && cls < kClasses && kept[cls].count < kKeptPerClass) {
        h->size = reinterpret_cast<uint64_t>(kept[cls].first);
        kept[cls].first = h;
        kept[cls].count++;
        return;
    }
    std::free(h);
}

} // namespace

void *FdkAlloc(size_t size) {
    Header *h = takeBlock(size);
    if (!h)
        return nullptr;
    liveCount++;
    return payload(h);
}

void *FdkRealloc(void *ptr, size_t size) {
    if (!ptr)
        return FdkAlloc(size);
    Header *h = checked(ptr, "Realloc");
    // A size of the same class (the lists ask for their rounded room at every append) stays in
    // the block.
    size_t cls = classOf(h->size);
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
    Header *n = takeBlock(size);
    if (!n)
        return nullptr;
    std::memcpy(payload(n), ptr, h->size < size ? h->size : size);
    dropBlock(h);
    return payload(n);
}

void FdkFree(void *ptr) {
    if (!ptr)
        return;
    Header *h = checked(ptr, "Free");
    liveCount--;
    dropBlock(h);
}

long emu::liveBlocks() { return liveCount; }

char *emu::kitCopy(const char *text, size_t n) {
    char *copy = static_cast<char *>(FdkAlloc(n + 1));
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

char *FdkStrCopy(const char *text) {
    if (!text)
        text = "";
    return emu::kitCopy(text, std::strlen(text));
}

void FdkFreeString(char *text) { FdkFree(text); }

// ---------------------------------------------------------------- lists and records

void FdkFreeStrings(FdkStrings *list) {
    if (!list)
        return;
    for (uint32_t i = 0; list->val && i < list->len; i++)
        FdkFree(list->val[i]);
    FdkFree(list->val);
    list->len = 0;
    list->val = nullptr;
}

void FdkFreeInts(FdkInts *list) {
    if (!list)
        return;
    FdkFree(list->val);
    list->len = 0;
    list->val = nullptr;
}

void FdkFreeMetrics(FdkMetrics *list) {
    if (!list)
        return;
    FdkFree(list->val);
    list->len = 0;
    list->val = nullptr;
}

void FdkFreePoints(FdkPoints *list) {
    if (!list)
        return;
    FdkFree(list->val);
    list->len = 0;
    list->val = nullptr;
}

void FdkFreeUInts(FdkUInts *list) {
    if (!list)
        return;
    FdkFree(list->val);
    list->len = 0;
    list->val = nullptr;
}

void FdkFreeAttributes(FdkAttributes *list) {
    if (!list)
        return;
    for (uint32_t i = 0; list->val && i < list->len; i++) {
        FdkFree(list->val[i].name);
        FdkFreeStrings(&list->val[i].values);
    }
    FdkFree(list->val);
    list->len = 0;
    list->val = nullptr;
}

void FdkFreeAttributeDefs(FdkAttributeDefs *list) {
    if (!list)
        return;
    for (uint32_t i = 0; list->val && i < list->len; i++) {
        FdkAttributeDef &d = list->val[i];
        FdkFree(d.name);
        FdkFreeStrings(&d.choices);
        FdkFreeStrings(&d.defValues);
        FdkFree(d.text1);
        FdkFree(d.text2);
    }
    FdkFree(list->val);
    list->len = 0;
    list->val = nullptr;
}

static void freeTypedVal(FdkTypedVal *v) {
    switch (v->valType) {
    case FDK_VAL_STRING: FdkFree(v->u.sval); break;
    case FDK_VAL_STRINGS: FdkFreeStrings(&v->u.ssval); break;
    case FDK_VAL_INTS: FdkFreeInts(&v->u.isval); break;
    default: break;
    }
    std::memset(&v->u, 0, sizeof v->u);
}

void FdkFreePropVal(FdkPropVal *val) {
    if (!val)
        return;
    FdkFree(val->propName);
    val->propName = nullptr;
    freeTypedVal(&val->propVal);
}

void FdkFreePropVals(FdkPropVals *list) {
    if (!list)
        return;
    for (uint32_t i = 0; list->val && i < list->len; i++)
        FdkFreePropVal(&list->val[i]);
    FdkFree(list->val);
    list->len = 0;
    list->val = nullptr;
}

void FdkFreeTextItems(FdkTextItems *items) {
    if (!items)
        return;
    for (uint32_t i = 0; items->val && i < items->len; i++)
        if (items->val[i].dataType == FDK_TEXT_STRING)
            FdkFree(items->val[i].u.sdata);
    FdkFree(items->val);
    items->len = 0;
    items->val = nullptr;
}

void FdkFreeElementCatalog(FdkElementCatalog *catalog) {
    if (!catalog)
        return;
    FdkFree(catalog->val);
    catalog->len = 0;
    catalog->val = nullptr;
}

FdkStrings FdkCopyStrings(const FdkStrings *list) {
    FdkStrings copy{0, nullptr};
    if (!list)
        return copy;
    copy.val = static_cast<char **>(FdkAlloc(list->len * sizeof(char *)));
    for (uint32_t i = 0; list->val && i < list->len; i++)
        copy.val[copy.len++] = list->val[i] ? FdkStrCopy(list->val[i]) : nullptr;
    return copy;
}

FdkInts FdkCopyInts(const FdkInts *list) {
    FdkInts copy{0, nullptr};
    if (!list)
        return copy;
    copy.val = static_cast<int32_t *>(FdkAlloc(list->len * sizeof(int32_t)));
    if (list->val && list->len)
        std::memcpy(copy.val, list->val, list->len * sizeof(int32_t));
    copy.len = list->val ? list->len : 0;
    return copy;
}

FdkAttributes FdkCopyAttributes(const FdkAttributes *list) {
    FdkAttributes copy{0, nullptr};
    if (!list)
        return copy;
    copy.val = static_cast<FdkAttribute *>(FdkAlloc(list->len * sizeof(FdkAttribute)));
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
