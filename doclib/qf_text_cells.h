/* Text and table-cell helpers: the text of a paragraph or other text object, and the texts of a
 * table cell's paragraphs. Rows and columns count from 1; results are new heap strings or lists
 * that the caller owns. */
#ifndef QF_TEXT_CELLS_H
#define QF_TEXT_CELLS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* The object's text (string items) from offset 0 to its end; with maxBytes >= 0 cut to at most
 * that many bytes on a character boundary; line ends as "\n" on request; trimmed on request;
 * "" for a missing document or object. */
char *qf_GetText(FdkObjectId docId, FdkObjectId obj, int maxBytes, int lineEndsAsNewline, int trim);
/* The first paragraph's text of the cell: the cell given, else the column-th cell of the row,
 * else the formatting object of the cell element; "" when there is no such cell. */
char *qf_GetCellText(FdkObjectId docId, FdkObjectId row, int column, FdkObjectId cell,
                     FdkObjectId cellElement, int trim);
/* One entry per paragraph of the cell (the column-th cell of the row when doc, row and column
 * are given, else the cell given, else the cell element's); empty texts only with keepEmpty. */
FdkStrings qf_GetCellTexts(FdkObjectId docId, FdkObjectId row, int column, FdkObjectId cell,
                           FdkObjectId cellElement, int keepEmpty, int trim);
char *qf_GetCellTextJoined(FdkObjectId docId, FdkObjectId row, int column, FdkObjectId cell,
                           FdkObjectId cellElement, int keepEmpty, int trim);

FDK_END_DECLS

#endif
