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
/* The first row in table order (of that row type unless -1) whose column-th cell has a first
 * paragraph equal to the text (bytes with caseSensitive, else ignoring case; not trimmed); 0
 * when none. */
FdkObjectId qf_FindRowByCellText(FdkObjectId docId, FdkObjectId table, int column, const char *text,
                                 int caseSensitive, int rowType);
/* A cell element gives its formatting object; otherwise the table (or the table element's
 * formatting object) and the row (or the row element's, or the rowNumber-th body row of the
 * table) give the column-th cell. 0 when any of them is missing or the row has fewer cells. */
FdkObjectId qf_GetTableCell(FdkObjectId docId, FdkObjectId table, FdkObjectId tableElement, FdkObjectId row,
                            FdkObjectId rowElement, FdkObjectId cellElement, int rowNumber, int column);

FDK_END_DECLS

#endif
