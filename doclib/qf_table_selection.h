/* The table, row or cell the user has selected. */
#ifndef QF_TABLE_SELECTION_H
#define QF_TABLE_SELECTION_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* kind 36 the table, 38 the row, 39 the cell of the selection; 0 when there is none, for document
 * 0 or for another kind. fromTextSelection 1: the cell that holds the start of the text selection
 * (or of the selected anchored frame's anchor), else the first table anchored in the selection;
 * fromTextSelection 0 (or no text selection): the document's selected table, its first selected
 * row and the cell of the first selected column. */
FdkObjectId qf_GetSelectedTablePart(FdkObjectId docId, int fromTextSelection, int kind);

FDK_END_DECLS

#endif
