// The frees and copies of the kit's lists and records (FdkFreeStrings ... FdkCopyAttributes) and
// the look-up of a property in a property-value list.
#include <cstring>

#include "emu_heap.h"
#include "emu_internal.h"

namespace {

// Frees the array of a list (null-safe); the list is left with no entries and no array.
template <class List> void freeArray(List *list) {
    // A null list is ignored, so each Free function that only calls freeArray also accepts null.
    if (!list)
        return;
    emu::heap::free(list->val);
    // Both fields are reset so the list reads as empty afterwards and a second free of it passes a
    // null array.
    list->len = 0;
    list->val = nullptr;
}

} // namespace

void FdkFreeStrings(FdkStrings *list) {
    // Each string is freed before the pointer array that holds it. The condition also covers a
    // null list, or a null array with a nonzero len; then only freeArray runs.
    for (uint32_t i = 0; list && list->val && i < list->len; i++)
        emu::heap::free(list->val[i]);
    freeArray(list);
}

void FdkFreeInts(FdkInts *list) { freeArray(list); }
void FdkFreeMetrics(FdkMetrics *list) { freeArray(list); }
void FdkFreePoints(FdkPoints *list) { freeArray(list); }
void FdkFreeUInts(FdkUInts *list) { freeArray(list); }

namespace {

// Calls f on each block of the list: each entry's name, values and value list, then the list
// block (the entries go with it).
template <class F> void forEachBlock(const FdkAttributes &list, F f) {
    // An entry whose values array is null contributes only its name. Its value strings and their
    // array are visited only when that array exists.
    for (uint32_t i = 0; i < list.len; i++) {
        const FdkAttribute &a = list.val[i];
        f(a.name);
        if (char **values = a.values.val) {
            for (uint32_t k = 0; k < a.values.len; k++)
                f(values[k]);
            f(values);
        }
    }
    // The list block goes last because the entries live inside it. In the pass that frees, an
    // earlier free would leave the loop reading the freed entries.
    f(list.val);
}

} // namespace

// Every block of the list is checked before any is freed (see heap::markFreeing).
void FdkFreeAttributes(FdkAttributes *list) {
    if (!list)
        return;
    if (list->val) {
        // The same walk runs twice in the same order: markFreeing over every block first, then
        // freeMarked over every block.
        forEachBlock(*list, emu::heap::markFreeing);
        forEachBlock(*list, emu::heap::freeMarked);
    }
    // The list is reset even when val was null, so len never describes an array the list no longer
    // has.
    list->len = 0;
    list->val = nullptr;
}

void FdkFreeAttributeDefs(FdkAttributeDefs *list) {
    for (uint32_t i = 0; list && list->val && i < list->len; i++) {
        FdkAttributeDef &d = list->val[i];
        emu::heap::free(d.name);
        // choices and defValues are string lists, freed and reset by FdkFreeStrings.
        FdkFreeStrings(&d.choices);
        FdkFreeStrings(&d.defValues);
        emu::heap::free(d.text1);
        emu::heap::free(d.text2);
    }
    freeArray(list);
}

// Only the string, string-list and int-list value types own heap blocks here; any other valType
// frees nothing.
static void freeTypedVal(FdkTypedVal *v) {
    switch (v->valType) {
    case FDK_VAL_STRING: emu::heap::free(v->u.sval); break;
    case FDK_VAL_STRINGS: FdkFreeStrings(&v->u.ssval); break;
    case FDK_VAL_INTS: FdkFreeInts(&v->u.isval); break;
    default: break;
    }
    // The union is zeroed after the free, so no stale pointer stays in any member. valType is left
    // as it was.
    std::memset(&v->u, 0, sizeof v->u);
}

void FdkFreePropVal(FdkPropVal *val) {
    if (!val)
        return;
    emu::heap::free(val->propName);
    // The name is reset so that freeing the same value again passes a null name.
    val->propName = nullptr;
    freeTypedVal(&val->propVal);
}

void FdkFreePropVals(FdkPropVals *list) {
    for (uint32_t i = 0; list && list->val && i < list->len; i++)
        FdkFreePropVal(&list->val[i]);
    freeArray(list);
}

void FdkFreeTextItems(FdkTextItems *items) {
    for (uint32_t i = 0; items && items->val && i < items->len; i++)
        if (items->val[i].dataType == FDK_TEXT_STRING)
            emu::heap::free(items->val[i].u.sdata);
    freeArray(items);
}

void FdkFreeElementCatalog(FdkElementCatalog *catalog) { freeArray(catalog); }

FdkStrings FdkCopyStrings(const FdkStrings *list) {
    FdkStrings copy{0, nullptr};
    if (!list)
        return copy;
    // The array is taken at list->len even when list->val is null. copy.len then stays 0, so the
    // copy has room but no entries.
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
    // The copy takes the source's length only when there was an array to copy from.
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
        // The name and the value list are deep copies. valflags and allow are copied by value.
        c.name = a.name ? FdkStrCopy(a.name) : nullptr;
        c.values = FdkCopyStrings(&a.values);
        c.valflags = a.valflags;
        c.allow = a.allow;
    }
    return copy;
}

int FdkGetPropIndex(const FdkPropVals *list, int propNumber) {
    // A linear search that answers the index of the first entry with that propIdent. Example:
    // idents {5, 7, 5} and propNumber 5 give 0. A null list, a null array or no match gives -1.
    for (uint32_t i = 0; list && list->val && i < list->len; i++)
        if (list->val[i].propIdent == propNumber)
            return static_cast<int>(i);
    return -1;
}
