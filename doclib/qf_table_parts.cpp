// The table parts that hold an element or a paragraph; a table's n-th row.
#include "qf_table_parts.h"

#include "../host/fdk.h"

FdkObjectId qf_GetTablePartOf(FdkObjectId docId, FdkObjectId objId, const char *selector) {
    if (!docId || !objId)
        return 0;
    char which = selector ? selector[0] : 0;
    switch (FDK_KIND_OF(objId)) {
    case FDK_KIND_ELEMENT: {
        int type = which == '\'' ? FDK_ELEM_TABLE_CELL : which == '&' ? FDK_ELEM_TABLE_ROW : FDK_ELEM_TABLE;
        for (FdkObjectId e = objId; e; e = FdkGetId(docId, e, FDK_P_ELEM_PARENT))
            if (FdkGetInt(docId, e, FDK_P_ELEM_TYPE) == type)
                return FdkGetId(docId, e, FDK_P_ELEM_FORMATTING);
        return 0;
    }
    case FDK_KIND_PGF: {
        FdkObjectId cell = FdkGetId(docId, objId, FDK_P_PGF_HOLDER);
        if (!cell || FDK_KIND_OF(cell) != FDK_KIND_CELL)
            return 0;
        if (which == '\'')
            return cell;
        FdkObjectId row = FdkGetId(docId, cell, FDK_P_CELL_ROW);
        return which == '&' ? row : (row ? FdkGetId(docId, row, FDK_P_ROW_TABLE) : 0);
    }
    default:
        return 0;
    }
}

FdkObjectId qf_GetNthRow(FdkObjectId docId, FdkObjectId table, int n, int rowType) {
    if (!docId || !table || n < 1)
        return 0;
    int seen = 0;
    for (FdkObjectId row = FdkGetId(docId, table, FDK_P_TABLE_FIRST_ROW); row; row = FdkGetId(docId, row, FDK_P_ROW_NEXT))
        if ((rowType == -1 || FdkGetInt(docId, row, FDK_P_ROW_TYPE) == rowType) && ++seen == n)
            return row;
    return 0;
}
