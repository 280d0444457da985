/* Host kit: memory, strings, lists and records, properties, encodings, console. */
#ifndef FDK_BASE_H
#define FDK_BASE_H

#include <stddef.h>

#include "fdk_errno.h"
#include "fdk_kinds.h"
#include "fdk_types.h"

/* Memory. FdkAlloc (0) gives a unique non-null block. */
FDK_API void *FdkAlloc(size_t size);
FDK_API void *FdkRealloc(void *ptr, size_t size);
FDK_API void FdkFree(void *ptr);

/* Strings: NUL-terminated UTF-8 on the kit's heap. */
FDK_API char *FdkStrCopy(const char *text); /* null gives a new empty text */
FDK_API void FdkFreeString(char *text);      /* null-safe */
FDK_API int FdkStrCmp(const char *a, const char *b);
FDK_API int FdkStrICmp(const char *a, const char *b); /* case folding; signed order */
FDK_API int FdkStrPrefix(const char *text, const char *prefix);
FDK_API int FdkStrSuffix(const char *text, const char *suffix);
FDK_API char *FdkStrTok(char *text, const char *delimiters);
FDK_API int FdkIsValidUtf8(const char *text);
FDK_API int FdkStrCharCount(const char *text, const char *encoding);
FDK_API void FdkStrTruncChars(char *text, int maxBytes);
FDK_API int FdkDecodeUtf8Char(const char *text, int *byteLength);
FDK_API int FdkSprintf(char *buffer, size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
FDK_API int FdkAtoi(const char *text);
FDK_API int FdkPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

/* Encodings selected at start-up. */
FDK_API void FdkInitEncodings(void);
FDK_API void FdkEnableUnicode(int on);
FDK_API int FdkSetEncoding(const char *encoding);

/* Lists and records: frees leave count 0 and no array; copies are deep. */
FDK_API void FdkFreeStrings(FdkStrings *list);
FDK_API void FdkFreeInts(FdkInts *list);
FDK_API void FdkFreeMetrics(FdkMetrics *list);
FDK_API void FdkFreePoints(FdkPoints *list);
FDK_API void FdkFreeUInts(FdkUInts *list);
FDK_API void FdkFreeAttributes(FdkAttributes *list);
FDK_API void FdkFreeAttributeDefs(FdkAttributeDefs *list);
FDK_API void FdkFreePropVal(FdkPropVal *val);
FDK_API void FdkFreePropVals(FdkPropVals *list);
FDK_API void FdkFreeTextItems(FdkTextItems *items);
FDK_API void FdkFreeElementCatalog(FdkElementCatalog *catalog);
FDK_API FdkStrings FdkCopyStrings(const FdkStrings *list);
FDK_API FdkInts FdkCopyInts(const FdkInts *list);
FDK_API FdkAttributes FdkCopyAttributes(const FdkAttributes *list);
FDK_API int FdkGetPropIndex(const FdkPropVals *list, int propNumber); /* negative when missing */

/* Properties of objects: (docId, objectId, property[, value]). Getters give 0, "" or an empty
 * value and set FdkErrno when the object or property is not there. */
FDK_API int FdkIsObjectValid(FdkObjectId docId, FdkObjectId objId);
FDK_API int FdkGetInt(FdkObjectId docId, FdkObjectId objId, int prop);
FDK_API void FdkSetInt(FdkObjectId docId, FdkObjectId objId, int prop, int value);
FDK_API FdkObjectId FdkGetId(FdkObjectId docId, FdkObjectId objId, int prop);
FDK_API void FdkSetId(FdkObjectId docId, FdkObjectId objId, int prop, FdkObjectId value);
FDK_API char *FdkGetString(FdkObjectId docId, FdkObjectId objId, int prop);
FDK_API void FdkSetString(FdkObjectId docId, FdkObjectId objId, int prop, const char *value);
FDK_API FdkStrings FdkGetStrings(FdkObjectId docId, FdkObjectId objId, int prop);
FDK_API void FdkSetStrings(FdkObjectId docId, FdkObjectId objId, int prop, const FdkStrings *value);
FDK_API FdkInts FdkGetInts(FdkObjectId docId, FdkObjectId objId, int prop);
FDK_API void FdkSetInts(FdkObjectId docId, FdkObjectId objId, int prop, const FdkInts *value);
FDK_API FdkMetric FdkGetMetric(FdkObjectId docId, FdkObjectId objId, int prop);
FDK_API void FdkSetMetric(FdkObjectId docId, FdkObjectId objId, int prop, FdkMetric value);
FDK_API FdkMetrics FdkGetMetrics(FdkObjectId docId, FdkObjectId objId, int prop);
FDK_API void FdkSetMetrics(FdkObjectId docId, FdkObjectId objId, int prop, const FdkMetrics *value);
FDK_API FdkTextLoc FdkGetTextLoc(FdkObjectId docId, FdkObjectId objId, int prop);
FDK_API void FdkSetTextLoc(FdkObjectId docId, FdkObjectId objId, int prop, const FdkTextLoc *value);
FDK_API FdkTextRange FdkGetTextRange(FdkObjectId docId, FdkObjectId objId, int prop);
FDK_API void FdkSetTextRange(FdkObjectId docId, FdkObjectId objId, int prop, const FdkTextRange *value);
FDK_API FdkElementRange FdkGetElementRange(FdkObjectId docId, FdkObjectId objId, int prop);
FDK_API void FdkSetElementRange(FdkObjectId docId, FdkObjectId objId, int prop,
                                const FdkElementRange *value);

/* Closes a dialog (flags 0), a document or a book (flags 1: without asking, changes dropped).
 * 0 or the FdkErrno code. */
FDK_API int FdkClose(FdkObjectId id, int flags);

/* Named objects: (docId, kind, name); 0 when absent. A new object of a name that exists is that
 * object. Menus (55) and separators (57) take docId 0; formats, colours and definitions their
 * document. */
FDK_API FdkObjectId FdkGetNamedObject(FdkObjectId docId, int kind, const char *name);
FDK_API FdkObjectId FdkNewNamedObject(FdkObjectId docId, int kind, const char *name);

/* Metric conversion (points). */
FDK_API double FdkMetricToDouble(FdkMetric value);
FDK_API FdkMetric FdkMetricFromDouble(double points);

/* The client: its folder (Windows form, no trailing separator) and name. */
FDK_API char *FdkGetClientDir(void);
FDK_API char *FdkGetClientName(void);

/* Answer the callback now running (a client call's result, -10000 to keep a dialog up). */
FDK_API void FdkSetReturnValue(int value);

#endif
