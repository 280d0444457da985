/* Table and object navigation: the selected tables, cells and columns, tables by the text of a
 * cell, format names, the book update of generated files, the page or container page of an
 * object. The table, row or cell under the selection is qf_GetSelectedTablePart
 * (qf_table_selection.h). */
#ifndef QF_TABLE_NAV_H
#define QF_TABLE_NAV_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* The tables anchored in the document's text selection (0: the active document) appended to
 * *tables when given; when there is none and fallback is 1, the selected table. The first table
 * or 0. */
FdkObjectId qf_GetSelectedTables(FdkObjectId docId, FdkInts *tables, int fallback);
/* The selected cells (0: the active document): with fromAnchors every cell of the tables anchored
 * in the text selection, *count the number of those tables; else the cells of the selected rows
 * and columns of the selected table, or the cell that holds the selection (selectionSource as
 * for qf_GetSelectedTablePart), *count at least 1 when a table was found. */
FdkInts qf_GetSelectedCells(FdkObjectId docId, int fromAnchors, int selectionSource, int *count);
/* The column numbers (from 1) of qf_GetSelectedCells, in order, up to the first repeat of the
 * first column. */
FdkInts qf_GetSelectedColumns(FdkObjectId docId, int fromAnchors, int selectionSource, int *count);

/* The first table (document order) of the format tag (empty: any) with a cell whose first
 * paragraph (at most 100 bytes) equals the text; with column above 0 only that column (from 1)
 * counts. Its row goes to *rowOut when given. 0 when none. */
FdkObjectId qf_FindTableByCellText(FdkObjectId docId, const char *text, int column, const char *formatTag,
                                   int caseSensitive, FdkObjectId *rowOut);
/* The names of the table formats (kind 37) or of the objects of kind 27 into *out (freed first);
 * other kinds give an empty list. */
void qf_ListFormatNames(FdkObjectId docId, int kind, FdkStrings *out);
/* Updates the book's generated files: update parameters 1, 3 and 6 on, 2, 4, 5 and 7 to 12 off. */
void qf_UpdateBookGenerated(FdkObjectId book);
/* The page (kinds 5 to 7) the object lies on; 0 when the climb ends first. */
FdkObjectId qf_GetPageOfObject(FdkObjectId docId, FdkObjectId objId);
/* Property 880 of the object reached by climbing from the object through its containers; 0 for 0. */
FdkObjectId qf_GetContainerPage(FdkObjectId docId, FdkObjectId objId);

FDK_END_DECLS

#endif
