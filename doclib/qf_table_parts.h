/* The table, row or cell that holds an element or a paragraph; a table's n-th row. */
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

FDK_END_DECLS

#endif
