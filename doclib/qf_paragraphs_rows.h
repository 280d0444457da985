/* New paragraphs before or after another, copying a paragraph between documents, adding rows to a
 * table and clearing a cell's text. */
#ifndef QF_PARAGRAPHS_ROWS_H
#define QF_PARAGRAPHS_ROWS_H
#include "../host/fdk_types.h"
/* Placement of a new paragraph: before the reference paragraph, or after it (any other value). */
enum { QF_PGF_BEFORE = 1, QF_PGF_AFTER = 2 };
FDK_BEGIN_DECLS
/* A new paragraph after the reference paragraph, or with QF_PGF_BEFORE before it (the new first
 * paragraph of its flow when it is the first), holding the text and, when the document has it,
 * of the paragraph format; 0 on failure. */
FdkObjectId qf_NewPgfAfter(FdkObjectId docId, FdkObjectId refPgf, const char *pgfFormat, const char *text,
                           int placement);
/* Copies the whole source paragraph through the clipboard over the target paragraph (placement
 * 0), or over a new empty "Body" paragraph before (1) or after (2) it. The pasted paragraph, 0 on
 * failure; the empty paragraph a paste leaves behind it is removed. The clipboard is overwritten. */
FdkObjectId qf_CopyPgfToDoc(FdkObjectId srcDoc, FdkObjectId srcPgf, FdkObjectId dstDoc, FdkObjectId dstPgf,
                            int placement);
/* Adds count empty rows: with atTop the first above the table's first row and the others below
 * it, else each below the last row. The first row added; 0 for no document or table, a count
 * below 1 or a failed addition. */
FdkObjectId qf_AddTableRows(FdkObjectId docId, FdkObjectId table, int atTop, int count);
/* Deletes the text of the cell (given, or the column-th cell of the rowNumber-th row, or of the
 * row given) from its first paragraph to the end of its last. 1 when cleared, else 0. */
int qf_ClearCellText(FdkObjectId docId, FdkObjectId table, FdkObjectId row, FdkObjectId cell, int rowNumber,
                     int column);
FDK_END_DECLS
#endif
