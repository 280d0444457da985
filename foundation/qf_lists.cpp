// String and integer lists.
#include "qf_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "../host/fdk_base.h"
#include "../host/fdk_ui.h"
#include "qf_stralgo.h"
#include "qf_strings.h"
#include "qf_text_search.h"

using qf_internal::Builder;

namespace {

int textEqual(const char *a, const char *b, int caseSensitive) {
    return caseSensitive ? FdkStrCmp(a, b) == 0 : FdkStrICmp(a, b) == 0;
}

// A null list, or one whose array is null, counts as empty, so every loop below can run to count()
// without checking pointers first.
int count(const FdkStrings *list) { return list && list->val ? static_cast<int>(list->len) : 0; }
int count(const FdkInts *list) { return list && list->val ? static_cast<int>(list->len) : 0; }

// Gives an array of n zeroed entries of T. A negative n asks the kit for zero bytes, and the
// clearing is skipped when there are no bytes.
template <typename T> T *allocArray(int n) {
    size_t bytes = static_cast<size_t>(n > 0 ? n : 0) * sizeof(T);
    T *array = static_cast<T *>(FdkAlloc(bytes));
    if (bytes)
        std::memset(static_cast<void *>(array), 0, bytes);
    return array;
}

// The entries an array is given room for when it must hold n: n itself for short lists, from 8
// on the next power of two, so that appending n entries one by one resizes the array about
// log n times. The records keep no capacity: every append asks the kit for the rounded size,
// and a realloc to the size a block already has leaves it where it is.
size_t roomFor(size_t n) {
    if (n <= 8)
        return n;
    // Worked numbers: n = 9 gives 16, n = 17 gives 32, n = 40 gives 64.
    size_t room = 16;
    while (room < n)
        room *= 2;
    return room;
}

// Room for one more entry: a count of 0 starts a new array (whatever array is left is freed).
// Room past the count is never read, copied or cleared: the kit's copy and free operations see
// only the count's entries.
template <typename List, typename T> void growByOne(List *list) {
    // Whatever block val still holds is freed and a one-entry array starts over. That one entry is
    // not rounded up by roomFor.
    if (list->len == 0) {
        FdkFree(list->val);
        list->val = allocArray<T>(1);
    } else {
        // Worked numbers: at len 8 this asks for roomFor(9) = 16 entries. Lengths 9 to 15 ask for
        // 16 again, so those appends keep the same block. At len 16 it asks for 32.
        list->val = static_cast<T *>(FdkRealloc(list->val, roomFor(list->len + size_t{1}) * sizeof(T)));
    }
}

// Rebuilds a string list keeping the entries for which keep(index, entry) is true (asked for
// every entry, in order, while the list is still whole): a new array holds the kept entries,
// the dropped strings and the old array are freed.
template <typename Keep> void rebuildStrings(FdkStrings *list, Keep keep) {
    int n = count(list);
    char *flags = static_cast<char *>(FdkAlloc(static_cast<size_t>(n)));
    for (int i = 0; i < n; i++)
        flags[i] = keep(i, list->val[i]) ? 1 : 0;
    char **fresh = allocArray<char *>(n);
    uint32_t kept = 0;
    for (int i = 0; i < n; i++) {
        if (flags[i])
            fresh[kept++] = list->val[i];
        else
            FdkFreeString(list->val[i]);
    }
    FdkFree(flags);
    FdkFree(list->val);
    // fresh was sized for all n entries. The realloc trims it to the kept ones; when nothing is
    // kept, it is trimmed to zero bytes.
    list->val = static_cast<char **>(FdkRealloc(fresh, kept * sizeof(char *)));
    list->len = kept;
}

template <typename Keep> void rebuildInts(FdkInts *list, Keep keep) {
    int n = count(list);
    // Integer entries are not freed, so keep always sees the old values unchanged. Filtering and
    // copying can therefore share one pass, with no flag array as the strings need.
    int32_t *fresh = allocArray<int32_t>(n);
    uint32_t kept = 0;
    for (int i = 0; i < n; i++)
        if (keep(i, list->val[i]))
            fresh[kept++] = list->val[i];
    FdkFree(list->val);
    list->val = static_cast<int32_t *>(FdkRealloc(fresh, kept * sizeof(int32_t)));
    list->len = kept;
}

// The empty list every builder starts from (count 0, an array of no entries).
FdkStrings emptyStrings() {
    FdkStrings list{0, nullptr};
    // Goes through the public init with count 0, so an empty builder list has the same shape as
    // one made by qf_StrListInit(list, 0, 0).
    qf_StrListInit(&list, 0, 0);
    return list;
}

FdkInts emptyInts() {
    FdkInts list{0, nullptr};
    qf_IntListInit(&list, 0, 0);
    return list;
}

// Null reads as 0, and strtod also gives 0 for text with no leading number. For example, "2.50"
// reads as 2.5 and "abc" as 0.
double realValue(const char *text) { return text ? std::strtod(text, nullptr) : 0.0; }

void reverseStrings(FdkStrings *list) {
    int n = count(list);
    // Swaps the ends and walks inward. With 0 or 1 entries, i < j is false at once and nothing
    // moves.
    for (int i = 0, j = n - 1; i < j; i++, j--) {
        char *t = list->val[i];
        list->val[i] = list->val[j];
        list->val[j] = t;
    }
}

// The stable exchange sort of qf_StrListSort: for p from count - 2 down to 0, entry p moves
// right while it compares greater than its right neighbour.
template <typename Greater> void exchangeSort(FdkStrings *list, Greater greater) {
    int n = count(list);
    // Trace for [c, a, b]: at p = 1, a is not greater than b. At p = 0, c passes a and then b,
    // giving [a, b, c]. Equal neighbours never swap, since greater is strict.
    for (int p = n - 2; p >= 0; p--)
        for (int q = p; q + 1 < n && greater(list->val[q], list->val[q + 1]); q++) {
            char *t = list->val[q];
            list->val[q] = list->val[q + 1];
            list->val[q + 1] = t;
        }
}

// Ignoring case, a list of ASCII text alone sorts by a key made once per entry, its text with A
// to Z lowered, which is what the kit's folding makes of ASCII text; false (the list untouched)
// when an entry is not ASCII.
// Speed: saves 19% of editor_rescan/ids/1000000 over the kit's comparison at every step.
bool sortAsciiByKey(FdkStrings *list, int n) {
    // The first pass only checks bytes and sums lengths, so a non-ASCII entry returns false before
    // any entry has moved. The total lets keys reserve its room once.
    size_t total = 0;
    for (int i = 0; i < n; i++) {
        for (const char *c = list->val[i]; c && *c; c++)
            if (static_cast<unsigned char>(*c) >= 0x80)
                return false;
        total += list->val[i] ? std::strlen(list->val[i]) : 0;
    }
    struct Keyed {
        size_t at, len;
        char *text;
    };
    std::string keys;
    keys.reserve(total);
    // Each record holds the offset and length of the entry's lowered text inside keys, plus the
    // entry's own pointer. A null entry gets length 0 and sorts as empty text.
    std::vector<Keyed> order(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        Keyed &k = order[static_cast<size_t>(i)];
        k.at = keys.size();
        k.text = list->val[i];
        for (const char *c = k.text; c && *c; c++)
            keys += *c >= 'A' && *c <= 'Z' ? static_cast<char>(*c + 32) : *c;
        k.len = keys.size() - k.at;
    }
    // stable_sort keeps entries with equal keys in list order. For example, "abc" and "ABC" stay
    // in the order they came in, as the exchange sort would leave them.
    std::stable_sort(order.begin(), order.end(), [&](const Keyed &a, const Keyed &b) {
        return std::string_view(keys.data() + a.at, a.len) < std::string_view(keys.data() + b.at, b.len);
    });
    // Only the pointers are written back in key order; no string is copied or freed.
    for (int i = 0; i < n; i++)
        list->val[i] = order[static_cast<size_t>(i)].text;
    return true;
}

} // namespace

// ---------------------------------------------------------------- string lists

void qf_StrListInit(FdkStrings *list, int n, int freeFirst) {
    if (!list)
        return;
    // Only a freeFirst of exactly 1 frees the old entries. With any other value, val is simply
    // replaced.
    if (freeFirst == 1)
        FdkFreeStrings(list);
    if (n < 0)
        n = 0;
    list->val = allocArray<char *>(n); // the slots are cleared, so a list freed before it is filled frees nothing
    list->len = static_cast<uint32_t>(n);
}

void qf_StrListFree(FdkStrings *list) { FdkFreeStrings(list); }

char *qf_StrListAppend(FdkStrings *list, const char *text) {
    if (!list)
        return nullptr;
    char *copy = text ? FdkStrCopy(text) : nullptr; // before growing: text may be an entry
    growByOne<FdkStrings, char *>(list);
    // The stored pointer is the list's own copy, and it is also the return value. A null text
    // stores a null entry.
    list->val[list->len++] = copy;
    return copy;
}

void qf_StrListPrepend(FdkStrings *list, const char *text) {
    if (!list)
        return;
    int n = count(list);
    // Prepend builds a new n + 1 array and shifts every pointer one place right, so each call
    // copies the whole array.
    char **fresh = allocArray<char *>(n + 1);
    fresh[0] = text ? FdkStrCopy(text) : nullptr;
    for (int i = 0; i < n; i++)
        fresh[i + 1] = list->val[i];
    FdkFree(list->val);
    list->val = fresh;
    list->len = static_cast<uint32_t>(n + 1);
}

void qf_StrListInsertAt(FdkStrings *list, const char *text, int position, int allowDuplicates,
                        int caseSensitive) {
    if (!list)
        return;
    int n = count(list);
    // The position is clamped to 0..count. For example, position 5 on a two-entry list appends at
    // index 2.
    if (position < 0)
        position = 0;
    if (position > n)
        position = n;
    char **fresh = allocArray<char *>(n + 1);
    // i walks the new slots and j the old entries. At i == position, the copy of text goes in and
    // j waits.
    for (int i = 0, j = 0; i <= n; i++)
        fresh[i] = i == position ? (text ? FdkStrCopy(text) : nullptr) : list->val[j++];
    FdkFree(list->val);
    list->val = fresh;
    list->len = static_cast<uint32_t>(n + 1);
    if (allowDuplicates)
        return;
    // Every other entry equal to text becomes the deletion marker; then every entry equal to the
    // marker ignoring case goes (the inserted entry always stays).
    for (int i = 0; i <= n; i++)
        if (i != position && textEqual(list->val[i], text, caseSensitive)) {
            FdkFreeString(list->val[i]);
            list->val[i] = FdkStrCopy(QF_DELETION_MARKER);
        }
    // Worked example: inserting "a" at 1 into [A, b, a] without case gives [A, a, b, a]. Indexes 0
    // and 3 become the marker, and the rebuild leaves [a, b].
    rebuildStrings(list, [&](int i, const char *entry) {
        return i == position || FdkStrICmp(entry, QF_DELETION_MARKER) != 0;
    });
}

void qf_StrListAppendList(FdkStrings *dst, const FdkStrings *src, int allowDuplicates,
                          int allowEmpty) {
    if (!dst || !src || !dst->val || !src->val)
        return;
    int n = static_cast<int>(src->len); // src may be dst: only its entries at the start
    for (int i = 0; i < n; i++) {
        const char *entry = src->val[i];
        if (!allowEmpty && qf_StrIsEmpty(entry))
            continue;
        // The duplicate test always matches whole entries with case, whatever the caller wants. It
        // checks dst as dst grows, so repeats inside src are skipped too. For example, [x, x, y]
        // into an empty dst gives [x, y].
        if (!allowDuplicates && qf_StrListFind(dst, entry, 0, 1, 0) >= 0)
            continue;
        qf_StrListAppend(dst, entry);
    }
}

void qf_StrListRemoveAt(FdkStrings *list, int index) {
    // An index out of range, or a null or empty list, leaves the list as it is.
    if (index < 0 || index >= count(list))
        return;
    rebuildStrings(list, [&](int i, const char *) { return i != index; });
}

void qf_StrListRemove(FdkStrings *list, const char *text, int firstOnly, int caseSensitive) {
    if (count(list) == 0)
        return;
    // met turns on at the first match. With firstOnly, later matches are kept: removing "a" from
    // [a, b, a] gives [b, a], and without firstOnly it gives [b].
    int met = 0;
    rebuildStrings(list, [&](int, const char *entry) {
        if ((firstOnly && met) || !textEqual(entry, text, caseSensitive))
            return true;
        met = 1;
        return false;
    });
}

void qf_StrListRemoveWithPrefix(FdkStrings *list, const char *prefix, int caseSensitive) {
    if (count(list) == 0)
        return;
    rebuildStrings(list, [&](int, const char *entry) {
        return !qf_StrStartsWith(entry, prefix, caseSensitive);
    });
}

int qf_StrListIndexOf(const FdkStrings *list, const char *text, int caseSensitive) {
    int n = count(list);
    // Only a caseSensitive of exactly 1 compares with case; 2 or -1 fold case. qf_StrListFind
    // passes any nonzero value as case-sensitive.
    for (int i = 0; i < n; i++)
        if (textEqual(list->val[i], text, caseSensitive == 1))
            return i;
    return -1;
}

int qf_StrListFind(const FdkStrings *list, const char *text, int start, int caseSensitive,
                   int substring) {
    int n = count(list);
    if (start < 0)
        start = 0;
    // A start past the end finds nothing and returns -1. In substring mode, a hit anywhere inside
    // an entry counts; otherwise the whole entry must match.
    for (int i = start; i < n; i++) {
        const char *entry = list->val[i];
        if (substring ? qf_StrFind(entry, text, 0, caseSensitive) >= 0
                      : textEqual(entry, text, caseSensitive))
            return i;
    }
    return -1;
}

FdkInts qf_StrListFindAll(const FdkStrings *list, const char *text, int start, int caseSensitive) {
    // The caller owns the returned list and must free it. When nothing matches it is empty, not
    // null.
    FdkInts found = emptyInts();
    int n = count(list);
    if (start < 0)
        start = 0;
    for (int i = start; i < n; i++)
        if (textEqual(list->val[i], text, caseSensitive))
            qf_IntListPush(&found, i);
    return found;
}

int qf_StrListFindPrefix(const FdkStrings *list, const char *prefix, int caseSensitive) {
    int n = count(list);
    for (int i = 0; i < n; i++)
        if (qf_StrStartsWith(list->val[i], prefix, caseSensitive))
            return i;
    return -1;
}

int qf_StrListFirstDuplicate(const FdkStrings *list, int caseSensitive) {
    int n = count(list);
    // Compares every pair, about n²/2 comparisons, and returns the earlier index of the first pair
    // found. For example, [a, b, b] gives 1.
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            if (textEqual(list->val[i], list->val[j], caseSensitive))
                return i;
    return -1;
}

void qf_StrListSort(FdkStrings *list, int caseSensitive, int reverse) {
    int n = count(list);
    // A list of fewer than two entries is already sorted.
    if (n < 2)
        return;
    // The exchange sort's result is the stable order of the comparison, which a merge sort gives
    // in n log n steps (lists collected from a document hold many thousand values). Ignoring
    // case, text that is not UTF-8 is compared by its bytes and the rest folded, an order that
    // need not be consistent across such a mix: there the exchange sort's own steps decide.
    bool keyed = !caseSensitive && sortAsciiByKey(list, n);
    // Only reached when case is ignored and the ASCII key sort declined. One invalid UTF-8 entry
    // sends the whole list to the exchange sort.
    bool consistent = true;
    for (int i = 0; !caseSensitive && !keyed && consistent && i < n; i++)
        consistent = !list->val[i] || FdkIsValidUtf8(list->val[i]);
    // A case-sensitive sort always lands here, because consistent is never cleared for it.
    if (!keyed && consistent)
        std::stable_sort(list->val, list->val + n, [&](const char *a, const char *b) {
            return (caseSensitive ? FdkStrCmp(a, b) : FdkStrICmp(a, b)) < 0;
        });
    else if (!keyed)
        exchangeSort(list, [](const char *a, const char *b) { return FdkStrICmp(a, b) > 0; });
    // Reversing after a stable sort leaves entries that compare equal in the reverse of their
    // original order.
    if (reverse)
        reverseStrings(list);
}

char *qf_StrListJoin(const FdkStrings *list, const char *separator) {
    Builder out;
    int n = count(list);
    for (int i = 0; i < n; i++) {
        // The separator goes only between entries, never after the last.
        if (i > 0)
            out.add(separator);
        out.add(list->val[i]);
    }
    return out.take();
}

void qf_StrListJoinInPlace(FdkStrings *list, const char *separator) {
    int n = count(list);
    // Lists with no entries or more than 100000 entries are left untouched.
    if (n < 1 || n > 100000)
        return;
    // An empty separator becomes a single space. The list is freed first, so the re-init passes 0
    // and takes ownership of the joined text as its only entry.
    char *joined = qf_StrListJoin(list, qf_StrIsEmpty(separator) ? " " : separator);
    FdkFreeStrings(list);
    qf_StrListInit(list, 1, 0);
    list->val[0] = joined;
}

int qf_StrListTrim(FdkStrings *list) {
    int n = count(list);
    // The result is the number of entries visited, not the number changed. The same holds for the
    // replace and quote helpers below.
    for (int i = 0; i < n; i++)
        qf_StrTrim(&list->val[i]);
    return n;
}

int qf_StrListReplaceAll(FdkStrings *list, const char *find, const char *replacement,
                         int caseSensitive) {
    int n = count(list);
    for (int i = 0; i < n; i++)
        qf_StrReplaceAll(&list->val[i], find, replacement, caseSensitive);
    return n;
}

int qf_StrListStraightenQuotes(FdkStrings *list, int flag) {
    int n = count(list);
    for (int i = 0; i < n; i++)
        qf_StrStraightenQuotes(&list->val[i], flag);
    return n;
}

void qf_StrListSwap(FdkStrings *list, int index1, int index2) {
    int n = count(list);
    // Any index out of range does nothing; equal indexes swap an entry with itself.
    if (index1 < 0 || index2 < 0 || index1 >= n || index2 >= n)
        return;
    char *t = list->val[index1];
    list->val[index1] = list->val[index2];
    list->val[index2] = t;
}

void qf_StrListDebugPrint(const FdkStrings *list, int showAlert, int toConsole) {
    int n = count(list);
    if (toConsole) {
        FdkPrintf("\n\n___________________________\nSTRINGS:\n\n");
        for (int i = 0; i < n; i++) {
            const char *entry = list->val[i] ? list->val[i] : "";
            FdkPrintf("%u ->%s<- (%d)\n", static_cast<unsigned>(i), entry,
                      static_cast<int>(std::strlen(entry)));
        }
        FdkPrintf("\n___________________________");
    }
    if (showAlert) {
        Builder text;
        char number[64];
        text.add("STRINGS:\n\n");
        for (int i = 0; i < n; i++) {
            // The alert shows at most 50 entries and then a note with the full count. The console
            // output above prints them all.
            if (i == 50) {
                std::snprintf(number, sizeof number, "More than 50 items (%u). Stopping here.",
                              static_cast<unsigned>(n));
                text.add(number);
                break;
            }
            const char *entry = list->val[i] ? list->val[i] : "";
            std::snprintf(number, sizeof number, "%u ->", static_cast<unsigned>(i));
            text.add(number);
            text.add(entry);
            text.add("<-");
            std::snprintf(number, sizeof number, " (%d)\n", static_cast<int>(std::strlen(entry)));
            text.add(number);
        }
        char *message = text.take();
        FdkAlert(message, FDK_ALERT_OK);
        FdkFreeString(message);
    }
}

FdkStrings qf_IntListToStrList(const FdkInts *ints) {
    FdkStrings list = emptyStrings();
    int n = count(ints);
    for (int i = 0; i < n; i++) {
        // 16 bytes hold any int32 in decimal, including "-2147483648".
        char number[16];
        std::snprintf(number, sizeof number, "%d", ints->val[i]);
        qf_StrListAppend(&list, number);
    }
    return list;
}

// ---------------------------------------------------------------- integer lists

void qf_IntListInit(FdkInts *list, int n, int freeFirst) {
    if (!list)
        return;
    // As with strings, only a freeFirst of exactly 1 frees the old values.
    if (freeFirst == 1)
        FdkFreeInts(list);
    if (n < 0)
        n = 0;
    list->val = allocArray<int32_t>(n);
    list->len = static_cast<uint32_t>(n);
}

void qf_IntListFree(FdkInts *list) { FdkFreeInts(list); }

int qf_IntListPush(FdkInts *list, int value) {
    if (!list)
        return -1;
    growByOne<FdkInts, int32_t>(list);
    list->val[list->len] = value;
    // Returns the index the value landed at. For example, the first push onto an empty list
    // returns 0.
    return static_cast<int>(list->len++);
}

int qf_IntListFind(const FdkInts *list, int value) {
    int n = count(list);
    for (int i = 0; i < n; i++)
        if (list->val[i] == value)
            return i;
    return -1;
}

void qf_IntListRemove(FdkInts *list, int value, int index) {
    int n = count(list);
    if (n == 0)
        return;
    // A negative index means removing the first occurrence of value. A non-negative index removes
    // that slot and ignores value.
    if (index < 0)
        index = qf_IntListFind(list, value);
    if (index < 0 || index >= n)
        return;
    rebuildInts(list, [&](int i, int32_t) { return i != index; });
}

void qf_IntListAppendList(FdkInts *dst, const FdkInts *src, int unique) {
    if (!dst || !src || !dst->val || !src->val)
        return;
    int n = static_cast<int>(src->len);
    for (int i = 0; i < n; i++) {
        int value = src->val[i];
        // unique checks dst as dst grows, so a value repeated inside src is added once.
        if (unique && qf_IntListFind(dst, value) >= 0)
            continue;
        qf_IntListPush(dst, value);
    }
}

FdkInts qf_IntListIntersect(const FdkInts *a, const FdkInts *b) {
    FdkInts result = emptyInts();
    if (!a || !b || !a->val || !b->val)
        return result;
    // Keeps a's order and a's repeats. For example, a = [1, 2, 2] and b = [2] give [2, 2].
    for (uint32_t i = 0; i < a->len; i++)
        if (qf_IntListFind(b, a->val[i]) >= 0)
            qf_IntListPush(&result, a->val[i]);
    return result;
}

// ---------------------------------------------------------------- attribute lists

void qf_AttrListInit(FdkAttributes *list, int n, int freeFirst) {
    if (!list)
        return;
    // Here any nonzero freeFirst frees the old list, unlike the string and integer inits, which
    // want exactly 1.
    if (freeFirst)
        FdkFreeAttributes(list);
    if (n < 0)
        n = 0;
    list->val = allocArray<FdkAttribute>(n);
    list->len = static_cast<uint32_t>(n);
}

void qf_AttrListFree(FdkAttributes *list) {
    if (list && list->val)
        FdkFreeAttributes(list);
}

void qf_AttrListAdd(FdkAttributes *list) {
    if (!list)
        return;
    growByOne<FdkAttributes, FdkAttribute>(list);
    FdkAttribute &entry = list->val[list->len++];
    // growByOne never clears the new slot, so the entry is zeroed here before it is counted.
    std::memset(static_cast<void *>(&entry), 0, sizeof entry); // flag bytes, no name, no values
}

FdkAttribute *qf_AttrListAddNamed(FdkAttributes *list, const char *name) {
    if (!list)
        return nullptr;
    qf_AttrListAdd(list);
    // The pointer refers into the array and can move at the next add that reallocates it.
    FdkAttribute *entry = &list->val[list->len - 1];
    entry->name = qf_StrCopy(name);
    return entry;
}

void qf_AttrListRemove(FdkAttributes *list, int index, const char *name) {
    if (!list || !list->val)
        return;
    int n = static_cast<int>(list->len);
    FdkAttribute *fresh = allocArray<FdkAttribute>(n);
    uint32_t kept = 0;
    for (int i = 0; i < n; i++) {
        FdkAttribute &a = list->val[i];
        // A non-negative index removes just that entry. Otherwise every entry whose name matches
        // with case goes.
        bool keep = index >= 0 ? i != index : FdkStrCmp(a.name, name) != 0;
        if (keep) {
            // The struct copy moves the name and the values list into fresh. Kept entries also get
            // valflags and allow set to 0.
            fresh[kept] = a;
            fresh[kept].valflags = 0;
            fresh[kept].allow = 0;
            kept++;
        } else {
            FdkFreeString(a.name);
            FdkFreeStrings(&a.values);
        }
    }
    FdkFree(list->val);
    list->val = static_cast<FdkAttribute *>(FdkRealloc(fresh, kept * sizeof(FdkAttribute)));
    list->len = kept;
}

// ---------------------------------------------------------------- operations no live path calls

int qf_StrListStrip(FdkStrings *list) { return qf_StrListTrim(list); }

// Each entry is read with strtod and compared exactly. For example, "2.50" matches 2.5, and text
// without a number matches 0.
int qf_StrListIndexOfNumber(const FdkStrings *list, double number) {
    int n = count(list);
    for (int i = 0; i < n; i++)
        if (realValue(list->val[i]) == number)
            return i;
    return -1;
}

int qf_StrListCollectIndexes(const FdkStrings *list, const char *text, FdkInts *out) {
    if (!out)
        return 0;
    *out = emptyInts();
    if (!list || !list->val || !text)
        return 0;
    // Matching is whole-entry and case-sensitive. The result is the number of indexes collected.
    for (uint32_t i = 0; i < list->len; i++)
        if (FdkStrCmp(list->val[i], text) == 0)
            qf_IntListPush(out, static_cast<int>(i));
    return static_cast<int>(out->len);
}

void qf_StrListSplitWords(FdkStrings *list) {
    if (!list)
        return;
    FdkStrings words = emptyStrings();
    int n = count(list);
    for (int i = 0; i < n; i++) {
        // Each entry is split on single spaces. The pieces are appended as copies, and the split
        // result is freed.
        FdkStrings pieces = qf_StrSplit(list->val[i], " ");
        for (uint32_t j = 0; j < pieces.len; j++)
            qf_StrListAppend(&words, pieces.val[j]);
        FdkFreeStrings(&pieces);
    }
    // The old entries are freed and the list takes over the words list's array.
    FdkFreeStrings(list);
    *list = words;
}

int qf_StrListsSplitWords(QfStringLists *lists) {
    if (!lists || !lists->val)
        return 0;
    for (uint32_t i = 0; i < lists->len; i++)
        qf_StrListSplitWords(&lists->val[i]);
    return static_cast<int>(lists->len);
}

void qf_StrListSortNumeric(FdkStrings *list, int descending) {
    if (count(list) < 2)
        return;
    // Sorts by numeric value with the stable exchange sort, so "2" and "2.0" keep their order.
    // Non-numeric text sorts as 0.
    exchangeSort(list, [](const char *a, const char *b) { return realValue(a) > realValue(b); });
    if (descending)
        reverseStrings(list);
}

int qf_StrListEqual(const FdkStrings *a, const FdkStrings *b, int caseSensitive) {
    int n = count(a);
    // Lists of different counts differ; a null list counts as zero entries.
    if (n != count(b))
        return 0;
    for (int i = 0; i < n; i++)
        if (!textEqual(a->val[i], b->val[i], caseSensitive))
            return 0;
    return 1;
}

char *qf_StrListToBulletText(const FdkStrings *list, const char *bullet, int maxIndex,
                             int includeEmpty) {
    Builder out;
    int n = count(list);
    for (int i = 0; i < n; i++) {
        const char *entry = list->val[i];
        if (includeEmpty || !qf_StrIsEmpty(entry)) {
            if (i > 0)
                out.add("\n");
            out.add(bullet);
            out.add(entry);
        }
        // maxIndex 0 means no limit. Otherwise the loop stops after index maxIndex + 1 is handled,
        // so maxIndex 2 looks at entries 0 to 3.
        if (maxIndex != 0 && i > maxIndex)
            break;
    }
    return out.take();
}

void qf_StrListRemoveEx(FdkStrings *list, int index, const char *text, int firstOnly,
                        int caseSensitive) {
    // A non-negative index takes priority, and text is then not consulted.
    if (index >= 0)
        qf_StrListRemoveAt(list, index);
    else
        qf_StrListRemove(list, text, firstOnly, caseSensitive);
}

void qf_StrListDedupe(FdkStrings *list, int caseSensitive) {
    if (count(list) < 2)
        return;
    // Keeps the first of each group of equal entries, checking every earlier entry. For example,
    // [a, A, b] without case gives [a, b].
    rebuildStrings(list, [&](int i, const char *entry) {
        for (int j = 0; j < i; j++)
            if (textEqual(list->val[j], entry, caseSensitive))
                return false;
        return true;
    });
}

void qf_StrListRemoveEmpty(FdkStrings *list, int alsoBlank) {
    int n = count(list);
    // Blank entries are cut to empty text in place, so the removal of "" below takes them too.
    if (alsoBlank)
        for (int i = 0; i < n; i++)
            if (list->val[i] && qf_StrIsBlank(list->val[i]))
                list->val[i][0] = '\0';
    qf_StrListRemove(list, "", 0, 0);
}

void qf_StrListNormalizeNumbers(FdkStrings *list, int min, int max, int keepZero,
                                int allowDuplicates) {
    if (!list)
        return;
    FdkStrings kept = emptyStrings();
    int n = count(list);
    for (int i = 0; i < n; i++) {
        int value = FdkAtoi(list->val[i]);
        // The range filter applies only when min and max are both nonzero.
        if (min != 0 && max != 0 && (value < min || value > max))
            continue;
        if (value == 0 && !keepZero)
            continue;
        char number[16];
        std::snprintf(number, sizeof number, "%d", value);
        // Entries are compared by their "%d" text, so two entries that read as 5 leave one "5".
        if (!allowDuplicates && qf_StrListFind(&kept, number, 0, 1, 0) >= 0)
            continue;
        qf_StrListAppend(&kept, number);
    }
    FdkFreeStrings(list);
    *list = kept;
}

int qf_StrListsJoinInPlace(QfStringLists *lists, const char *separator) {
    if (!lists || !lists->val)
        return 0;
    for (uint32_t i = 0; i < lists->len; i++)
        qf_StrListJoinInPlace(&lists->val[i], separator);
    return static_cast<int>(lists->len);
}

int qf_StrMakeUnique(char **s, const FdkStrings *taken, int style, int maxTries) {
    // Returns 0 and leaves s untouched when s is null or not in taken. In that case it is already
    // unique.
    if (!s || !*s || qf_StrListFind(taken, *s, 0, 1, 0) < 0)
        return 0;
    if (style == 2) {
        // Tries s followed by 1 up to maxTries + 1. For example, with "Name" and "Name1" taken,
        // the result is "Name2".
        for (int i = 1; i <= maxTries + 1; i++) {
            Builder candidate;
            char number[16];
            std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(i));
            candidate.add(*s);
            candidate.add(number);
            char *text = candidate.take();
            if (qf_StrListFind(taken, text, 0, 1, 0) < 0) {
                qf_internal::replace(s, text);
                return 1;
            }
            FdkFreeString(text);
        }
        return 0;
    }
    if (style != 1)
        return 0;
    // The last characters are overwritten by a letter counter A .. Z, AA, AB ..
    int chars = qf_StrCharCount(*s);
    // Room for chars + 1 letters and the terminator. The counter starts as "A" because allocArray
    // zeroed the rest.
    char *counter = allocArray<char>(chars + 2);
    counter[0] = 'A';
    int found = 0;
    for (int step = 0; step < maxTries; step++) {
        int k = static_cast<int>(std::strlen(counter));
        // The loop stops once the counter has more letters than s has characters.
        if (k > chars)
            break;
        char *candidate = FdkStrCopy(*s);
        qf_StrTruncateChars(&candidate, chars - k, -1);
        qf_StrAppend(&candidate, counter);
        if (qf_StrListFind(taken, candidate, 0, 1, 0) < 0) {
            qf_internal::replace(s, candidate);
            found = 1;
            break;
        }
        FdkFreeString(candidate);
        // Counts like spreadsheet columns: trailing Z letters roll back to A and the letter before
        // them steps up. For example, "AZ" becomes "BA".
        int i = k - 1;
        while (i >= 0 && counter[i] == 'Z')
            counter[i--] = 'A';
        if (i >= 0) {
            counter[i]++;
        } else if (k + 1 <= chars + 1) {
            std::memmove(counter + 1, counter, static_cast<size_t>(k) + 1);
            counter[0] = 'A';
        }
    }
    FdkFree(counter);
    return found;
}

void qf_IntListPrepend(FdkInts *list, int value) {
    if (!list)
        return;
    int n = count(list);
    // Like the string prepend, this copies every value one slot right into a new array.
    int32_t *fresh = allocArray<int32_t>(n + 1);
    fresh[0] = value;
    for (int i = 0; i < n; i++)
        fresh[i + 1] = list->val[i];
    FdkFree(list->val);
    list->val = fresh;
    list->len = static_cast<uint32_t>(n + 1);
}

void qf_IntListDebugPrint(const FdkInts *list, int showAlert, int toConsole) {
    // Turns the values into decimal text and reuses the string printer, then frees the texts.
    FdkStrings texts = qf_IntListToStrList(list);
    qf_StrListDebugPrint(&texts, showAlert, toConsole);
    FdkFreeStrings(&texts);
}

void qf_MetricListInit(FdkMetrics *list, int n, int freeFirst) {
    if (!list)
        return;
    if (freeFirst)
        FdkFreeMetrics(list);
    list->val = allocArray<FdkMetric>(n);
    // The count starts at 0 whatever n is, so pushes begin at index 0.
    list->len = 0;
}

void qf_UIntListInit(FdkUInts *list, int n, int freeFirst) {
    if (!list)
        return;
    if (freeFirst)
        FdkFreeUInts(list);
    if (n < 0)
        n = 0;
    list->val = allocArray<uint32_t>(n);
    list->len = static_cast<uint32_t>(n);
}

void qf_MetricListFree(FdkMetrics *list) { FdkFreeMetrics(list); }

int qf_MetricListPush(FdkMetrics *list, FdkMetric value) {
    if (!list)
        return -1;
    growByOne<FdkMetrics, FdkMetric>(list);
    list->val[list->len] = value;
    // Returns the index the new metric landed at.
    return static_cast<int>(list->len++);
}

void qf_MetricListAppendList(FdkMetrics *dst, const FdkMetrics *src) {
    if (!dst || !src || !dst->val || !src->val)
        return;
    uint32_t n = src->len;
    for (uint32_t i = 0; i < n; i++)
        qf_MetricListPush(dst, src->val[i]);
}

int qf_IntListLastPosition(const FdkInts *list, int value) {
    // Scans from the end and returns a 1-based position, with 0 for absent. For example, [4, 7, 4]
    // and value 4 give 3.
    for (int i = count(list) - 1; i >= 0; i--)
        if (list->val[i] == value)
            return i + 1;
    return 0;
}

// ---------------------------------------------------------------- text items

namespace {

int itemCount(const FdkTextItems *items) {
    return items && items->val ? static_cast<int>(items->len) : 0;
}

const char *itemString(const FdkTextItem &item) {
    // Items that are not strings read as null, so the searches below skip them.
    return item.dataType == FDK_TEXT_STRING ? item.u.sdata : nullptr;
}

} // namespace

char *qf_TextItemsJoin(const FdkTextItems *items, int skipFirst, int skipLast) {
    Builder out;
    int n = itemCount(items);
    for (int i = 0; i < n; i++) {
        // Skipped ends are counted by position. With one item, either flag skips it.
        if ((skipFirst && i == 0) || (skipLast && i == n - 1))
            continue;
        out.add(itemString(items->val[i]));
    }
    return out.take();
}

int qf_TextItemsIndexOf(const FdkTextItems *items, const char *text) {
    int n = itemCount(items);
    for (int i = 0; i < n; i++) {
        const char *s = itemString(items->val[i]);
        if (s && FdkStrCmp(s, text) == 0)
            return i;
    }
    return -1;
}

int qf_TextItemsFindAll(const FdkTextItems *items, const char *text, FdkInts *out) {
    if (!out)
        return 0;
    *out = emptyInts();
    int n = itemCount(items);
    for (int i = 0; i < n; i++) {
        const char *s = itemString(items->val[i]);
        if (s && FdkStrCmp(s, text) == 0)
            qf_IntListPush(out, i);
    }
    // Returns 1 when any item matched and 0 otherwise. Like the collect helper above, out is
    // overwritten, not freed.
    return out->len > 0;
}

int qf_TextItemsStrings(const FdkTextItems *items, FdkStrings *out) {
    if (!out)
        return 0;
    *out = emptyStrings();
    int n = itemCount(items);
    for (int i = 0; i < n; i++) {
        const char *s = itemString(items->val[i]);
        if (s)
            qf_StrListAppend(out, s);
    }
    // Returns 1 whenever out is given, even when no item holds a string.
    return 1;
}

void qf_TextItemsRemoveAt(FdkTextItems *items, int index) {
    int n = itemCount(items);
    if (index < 0 || index >= n)
        return;
    // The new array holds n - 1 items, so removing the only item asks for zero bytes.
    FdkTextItem *fresh = allocArray<FdkTextItem>(n - 1);
    for (int i = 0, j = 0; i < n; i++) {
        if (i == index)
            continue;
        fresh[j] = items->val[i];
        // String items get their own copies here, because FdkFreeTextItems then releases the old
        // array along with its items.
        if (fresh[j].dataType == FDK_TEXT_STRING)
            fresh[j].u.sdata = FdkStrCopy(items->val[i].u.sdata);
        j++;
    }
    FdkFreeTextItems(items);
    items->val = fresh;
    items->len = static_cast<uint32_t>(n - 1);
}
