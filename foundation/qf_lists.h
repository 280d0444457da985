/* String and integer lists: operations over the host kit's counted list records
 * FdkStrings (heap strings), FdkInts (32-bit values or object ids) and FdkAttributes, plus the
 * 4-byte metric and unsigned lists and text-item lists that only unused operations touch.
 *
 * A list owns its entries and its array. Lists to be changed are passed by pointer; lists that
 * an operation builds are returned by value and owned by the receiver. Appending makes room for
 * the new entry (the array may keep unused room past the count, so that a long run of appends
 * costs time in proportion to its length; the kit's copy and free operations never see that
 * room); appending to a list whose count is 0 starts a new array, so a freed list can be
 * appended to again. Removal and insertion rebuild the array: pointers into the old
 * entries are invalid afterwards. An "out" list argument is overwritten without being freed:
 * pass an empty (initialised or freed) list. Initialisation with n > 0 clears the n slots. */
#ifndef QF_LISTS_H
#define QF_LISTS_H

#include "../host/fdk_types.h"

/* The text qf_StrListInsertAt marks entries to drop with (97 bytes). */
#define QF_DELETION_MARKER \
    "GrandiloquentPorcupineMarmaladeWhistlesUnderTheHollowLanternWhileSeventeenOttersWaltzOverMoorland"

/* A list of string lists (qf_StrListsSplitWords, qf_StrListsJoinInPlace). */
typedef struct QfStringLists {
    uint32_t len;
    FdkStrings *val;
} QfStringLists;

FDK_BEGIN_DECLS

/* ---- string lists (live) */
void qf_StrListInit(FdkStrings *list, int n, int freeFirst);
void qf_StrListFree(FdkStrings *list);
char *qf_StrListAppend(FdkStrings *list, const char *text);
void qf_StrListPrepend(FdkStrings *list, const char *text);
void qf_StrListInsertAt(FdkStrings *list, const char *text, int position, int allowDuplicates,
                        int caseSensitive);
void qf_StrListAppendList(FdkStrings *dst, const FdkStrings *src, int allowDuplicates,
                          int allowEmpty);
void qf_StrListRemoveAt(FdkStrings *list, int index);
void qf_StrListRemove(FdkStrings *list, const char *text, int firstOnly, int caseSensitive);
void qf_StrListRemoveWithPrefix(FdkStrings *list, const char *prefix, int caseSensitive);
int qf_StrListIndexOf(const FdkStrings *list, const char *text, int caseSensitive);
int qf_StrListFind(const FdkStrings *list, const char *text, int start, int caseSensitive,
                   int substring);
FdkInts qf_StrListFindAll(const FdkStrings *list, const char *text, int start, int caseSensitive);
int qf_StrListFindPrefix(const FdkStrings *list, const char *prefix, int caseSensitive);
int qf_StrListFirstDuplicate(const FdkStrings *list, int caseSensitive);
void qf_StrListSort(FdkStrings *list, int caseSensitive, int reverse);
char *qf_StrListJoin(const FdkStrings *list, const char *separator);
void qf_StrListJoinInPlace(FdkStrings *list, const char *separator);
int qf_StrListTrim(FdkStrings *list);
int qf_StrListReplaceAll(FdkStrings *list, const char *find, const char *replacement,
                         int caseSensitive);
int qf_StrListStraightenQuotes(FdkStrings *list, int flag);
void qf_StrListSwap(FdkStrings *list, int index1, int index2);
void qf_StrListDebugPrint(const FdkStrings *list, int showAlert, int toConsole);
FdkStrings qf_IntListToStrList(const FdkInts *ints);

/* ---- integer lists (live) */
void qf_IntListInit(FdkInts *list, int n, int freeFirst);
void qf_IntListFree(FdkInts *list);
int qf_IntListPush(FdkInts *list, int value);
int qf_IntListFind(const FdkInts *list, int value);
void qf_IntListRemove(FdkInts *list, int value, int index);
void qf_IntListAppendList(FdkInts *dst, const FdkInts *src, int unique);
FdkInts qf_IntListIntersect(const FdkInts *a, const FdkInts *b);

/* ---- attribute lists (live) */
void qf_AttrListInit(FdkAttributes *list, int n, int freeFirst);
void qf_AttrListFree(FdkAttributes *list);
void qf_AttrListAdd(FdkAttributes *list);
/* Appends an entry named with a copy of name (no values, no flags); the new entry, 0 without a list. */
FdkAttribute *qf_AttrListAddNamed(FdkAttributes *list, const char *name);
void qf_AttrListRemove(FdkAttributes *list, int index, const char *name);

/* ---- operations that no live path calls */
int qf_StrListStrip(FdkStrings *list);
int qf_StrListIndexOfNumber(const FdkStrings *list, double number);
int qf_StrListCollectIndexes(const FdkStrings *list, const char *text, FdkInts *out);
void qf_StrListSplitWords(FdkStrings *list);
int qf_StrListsSplitWords(QfStringLists *lists);
void qf_StrListSortNumeric(FdkStrings *list, int descending);
int qf_StrListEqual(const FdkStrings *a, const FdkStrings *b, int caseSensitive);
char *qf_StrListToBulletText(const FdkStrings *list, const char *bullet, int maxIndex,
                             int includeEmpty);
void qf_StrListRemoveEx(FdkStrings *list, int index, const char *text, int firstOnly,
                        int caseSensitive);
void qf_StrListDedupe(FdkStrings *list, int caseSensitive);
void qf_StrListRemoveEmpty(FdkStrings *list, int alsoBlank);
void qf_StrListNormalizeNumbers(FdkStrings *list, int min, int max, int keepZero,
                                int allowDuplicates);
int qf_StrListsJoinInPlace(QfStringLists *lists, const char *separator);
int qf_StrMakeUnique(char **s, const FdkStrings *taken, int style, int maxTries);
void qf_IntListPrepend(FdkInts *list, int value);
void qf_IntListDebugPrint(const FdkInts *list, int showAlert, int toConsole);
void qf_MetricListInit(FdkMetrics *list, int n, int freeFirst);
void qf_UIntListInit(FdkUInts *list, int n, int freeFirst);
void qf_MetricListFree(FdkMetrics *list);
int qf_MetricListPush(FdkMetrics *list, FdkMetric value);
void qf_MetricListAppendList(FdkMetrics *dst, const FdkMetrics *src);
int qf_IntListLastPosition(const FdkInts *list, int value);
/* qf_AttrListMerge (dst, src, checkDefs, docId, elemId) checks attribute definitions of an
 * element and stands with the attribute operations (doclib/qf_attributes.h). */
char *qf_TextItemsJoin(const FdkTextItems *items, int skipFirst, int skipLast);
int qf_TextItemsIndexOf(const FdkTextItems *items, const char *text);
int qf_TextItemsFindAll(const FdkTextItems *items, const char *text, FdkInts *out);
int qf_TextItemsStrings(const FdkTextItems *items, FdkStrings *out);
void qf_TextItemsRemoveAt(FdkTextItems *items, int index);

FDK_END_DECLS

#endif
