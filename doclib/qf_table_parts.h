/* The table, row or cell that holds an element or a paragraph; rows and cells of a table by
 * position, type and selection; table titles by format. */
#ifndef QF_TABLE_PARTS_H
#define QF_TABLE_PARTS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* selector "'" the cell, "&" the row, anything else the table. For an element: the formatting
 * object of the element itself or its nearest ancestor of that element type (14, 13, 8); for a
 * paragraph: the cell that holds it, that cell's row, or the row's table. 0 when nothing matches,
 * for a zero argument or for any other kind of object. */
FdkObjectId qf_GetTablePartOf(FdkObjectId docId, FdkObjectId objId, const char *selector);
/* The n-th row (from 1) of the table among its rows of that row type (0 heading, 1 body,
 * 2 footing), or among all rows with -1; 0 when there are fewer. */
FdkObjectId qf_GetNthRow(FdkObjectId docId, FdkObjectId table, int n, int rowType);

/* The cells of the table selection of the table (0: the document's selected table): the rows
 * from the first to the last selected row and in each the cells whose position (from 0) lies in
 * the selected columns. */
FdkInts qf_GetTableSelectionCells(FdkObjectId docId, FdkObjectId table);
/* The last cell of the row, or of the cell's row when row is 0; 0 unless that is a row. */
FdkObjectId qf_GetLastCellOfRow(FdkObjectId docId, FdkObjectId row, FdkObjectId cell);
/* The position (from 1) of the row among its table's rows of that type (-1: all rows); 0 when
 * it is not found. */
int qf_GetRowNumber(FdkObjectId docId, FdkObjectId row, int rowType);
/* The title texts (first 100 bytes of the first title paragraph) of the tables of that format,
 * empty ones left out. */
FdkStrings qf_GetTableTitlesByFormat(FdkObjectId docId, const char *formatTag, int caseSensitive);

FDK_END_DECLS

#endif
