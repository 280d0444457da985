/* Host kit: documents, books, elements, text, tables, formats, conditions, files. */
#ifndef FDK_DOC_H
#define FDK_DOC_H

#include <stddef.h>

#include "fdk_base.h"

/* ---- scripts (property-value lists by parameter number) */
FDK_API FdkPropVals FdkGetOpenDefaultParams(void);
FDK_API FdkPropVals FdkGetSaveDefaultParams(void);
FDK_API FdkPropVals FdkGetUpdateBookDefaultParams(void);
FDK_API FdkPropVals FdkGetImportDefaultParams(void);

/* ---- documents and books. Open and save answer the object's id, 0 on failure; the returned
 * list is the caller's (FdkFreePropVals). */
FDK_API FdkObjectId FdkOpen(const char *path, const FdkPropVals *script, FdkPropVals *returned);
FDK_API FdkObjectId FdkSave(FdkObjectId docOrBook, const char *path, const FdkPropVals *script,
                            FdkPropVals *returned);
FDK_API int FdkUpdateBook(FdkObjectId book, const FdkPropVals *params, FdkPropVals *returned);
FDK_API int FdkUpdateReferences(FdkObjectId docId, int flags);
FDK_API int FdkImportFormats(FdkObjectId docOrBook, FdkObjectId source, int flags);
FDK_API int FdkImportElementDefs(FdkObjectId docId, FdkObjectId source, int flags);

FDK_API int FdkDeleteObject(FdkObjectId docId, FdkObjectId obj);
FDK_API FdkPropVals FdkGetProps(FdkObjectId docId, FdkObjectId obj);
FDK_API void FdkSetProps(FdkObjectId docId, FdkObjectId obj, const FdkPropVals *props);

/* ---- elements, attributes and element definitions */
FDK_API FdkAttributes FdkGetAttributes(FdkObjectId docId, FdkObjectId elem);
FDK_API void FdkSetAttributes(FdkObjectId docId, FdkObjectId elem, const FdkAttributes *attrs);
FDK_API FdkAttributeDefs FdkGetAttributeDefs(FdkObjectId docId, FdkObjectId elemDef);
FDK_API FdkObjectId FdkNewElement(FdkObjectId docId, FdkObjectId elemDef, const FdkElementLoc *loc);
FDK_API FdkElementCatalog FdkGetElementCatalog(FdkObjectId docId);
FDK_API FdkTextLoc FdkElementLocToTextLoc(FdkObjectId docId, const FdkElementLoc *loc);
FDK_API FdkElementLoc FdkTextLocToElementLoc(FdkObjectId docId, const FdkTextLoc *loc);

/* ---- text */
FDK_API FdkTextItems FdkGetTextForRange(FdkObjectId docId, const FdkTextRange *range, int itemMask);
FDK_API FdkTextItems FdkGetText(FdkObjectId docId, FdkObjectId obj, int itemMask);
/* Inserts UTF-8 text; answers the location after it (object 0 on failure). */
FDK_API FdkTextLoc FdkAddText(FdkObjectId docId, const FdkTextLoc *loc, const char *text);
FDK_API FdkPropVal FdkGetTextPropVal(FdkObjectId docId, const FdkTextLoc *loc, int prop);
FDK_API void FdkSetTextPropVal(FdkObjectId docId, const FdkTextRange *range, const FdkPropVal *val);
FDK_API FdkPropVals FdkGetTextProps(FdkObjectId docId, const FdkTextRange *range);
FDK_API void FdkSetTextProps(FdkObjectId docId, const FdkTextRange *range, const FdkPropVals *props);
FDK_API FdkObjectId FdkNewSeriesObject(FdkObjectId docId, int kind, FdkObjectId previous);
FDK_API FdkObjectId FdkNewAnchoredObject(FdkObjectId docId, int kind, const FdkTextLoc *loc);
/* A new graphic object of the kind (rectangle, polyline, ...; not a frame) last in the frame (an
 * anchored frame or a page frame), unselected, at 0, 0 with no size. */
FDK_API FdkObjectId FdkNewGraphicObject(FdkObjectId docId, int kind, FdkObjectId parentFrame);
/* A new cross-reference (kind 28) of the format at the location; 0 on failure. */
FDK_API FdkObjectId FdkNewAnchoredFormattedObject(FdkObjectId docId, int kind, FdkObjectId format,
                                                  const FdkTextLoc *loc);
/* Deletes the selection (flags 0 and 2 alike). */
FDK_API int FdkClearSelection(FdkObjectId docId, int flags);
FDK_API void FdkScrollToText(FdkObjectId docId, const FdkTextRange *range);
FDK_API void FdkRedisplay(FdkObjectId docId);
FDK_API void FdkClearAllChangeBars(FdkObjectId docId);
/* Finds the next match forward from the location within its flow; nothing found: an all-zero
 * range and FdkErrno -95. Script: {1: text, 16: consider case} or {13: strings {condition}}. */
FDK_API FdkTextRange FdkFind(FdkObjectId docId, const FdkTextLoc *start, const FdkPropVals *script);

/* ---- tables */
enum { FDK_ROWS_ABOVE = 1240, FDK_ROWS_BELOW = 1241 };
FDK_API int FdkDeleteRows(FdkObjectId docId, FdkObjectId table, FdkObjectId firstRow, int count);
FDK_API int FdkAddRows(FdkObjectId docId, FdkObjectId refRow, int position, int count);
/* A new table of the format (made when the document lacks it) with that many columns and rows,
 * anchored at the location; 0 on failure. */
FDK_API FdkObjectId FdkNewTable(FdkObjectId docId, const char *format, int columns, int bodyRows, int headingRows,
                                int footingRows, const FdkTextLoc *loc);

/* ---- graphics: the points of a polyline (908); imports of files at a text selection. The
 * import answers the new imported graphic, 0 on failure; *status has bit 17 set on failure. */
enum { FDK_P_POLYLINE_POINTS = 908, FDK_IMPORT_FAILED_BIT = 17 };
FDK_API FdkPoints FdkGetPoints(FdkObjectId docId, FdkObjectId obj, int prop);
FDK_API void FdkSetPoints(FdkObjectId docId, FdkObjectId obj, int prop, const FdkPoints *points);
FDK_API FdkObjectId FdkImport(FdkObjectId docId, const FdkTextRange *at, const char *path, const FdkPropVals *script,
                              int *status);

/* ---- files, channels and folders (Windows paths) */
typedef struct FdkFilePath FdkFilePath;
typedef struct FdkDirHandle FdkDirHandle;
typedef struct FdkChannel FdkChannel;
enum { FDK_PATH_IS_FOLDER = 256, FDK_PATH_IS_FILE = 512 };
FDK_API FdkFilePath *FdkPathToFilePath(const char *path);
FDK_API void FdkFreeFilePath(FdkFilePath *path);
FDK_API FdkDirHandle *FdkOpenDir(const FdkFilePath *folder);
/* The next entry's name (a new heap string; not "." or ".."), sorted ignoring case; null at the end. */
FDK_API char *FdkReadDir(FdkDirHandle *dir);
FDK_API int FdkCloseDir(FdkDirHandle *dir);
FDK_API int FdkGetFilePathStatus(const FdkFilePath *path);
FDK_API int FdkMakeDir(const FdkFilePath *path);
FDK_API int FdkDeleteFile(const FdkFilePath *path);
/* Mode "r", "w" (create or truncate) or "a" (append, create when missing); null on failure. */
FDK_API FdkChannel *FdkOpenChannel(const FdkFilePath *path, const char *mode);
FDK_API size_t FdkReadChannel(void *buffer, size_t size, size_t count, FdkChannel *channel);
FDK_API size_t FdkWriteChannel(const void *buffer, size_t size, size_t count, FdkChannel *channel);
FDK_API int FdkIsChannelAtEnd(FdkChannel *channel);
FDK_API int FdkCloseChannel(FdkChannel *channel);

#endif
