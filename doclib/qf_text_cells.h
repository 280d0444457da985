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

/* Selects (begin object, begin offset) to (end object, end offset; -1: one character before the
 * end object's end); a non-empty text then replaces the selection. */
void qf_InsertText(FdkObjectId docId, FdkObjectId beginObj, FdkObjectId endObj, int beginOffset, int endOffset,
                   const char *text);
/* Replaces the first paragraph text of the cell (without a cell: the column-th cell of the
 * rowNumber-th row, every row counted) with the text, or the number in decimal when the text is
 * empty; the paragraph, or 0 when there is no such cell or paragraph. */
FdkObjectId qf_SetCellText(FdkObjectId docId, FdkObjectId table, FdkObjectId cell, int rowNumber, int column,
                           const char *text, int number);
/* The first table in document order whose anchor lies in the paragraph; 0 when none. */
FdkObjectId qf_GetTableAnchoredAt(FdkObjectId docId, FdkObjectId pgfId);
/* The last paragraph of the named flow's first text frame ("" the main flow); 0 when none. */
FdkObjectId qf_GetLastPgfOfFlow(FdkObjectId docId, const char *flowName, int caseSensitive);

/* From the start paragraph (the next one unless includeStart) or the first paragraph of the named
 * flow: the first paragraph whose format tag equals the tag, or with an empty tag whose text
 * equals the text; with both empty the first paragraph; 0 when none. */
FdkObjectId qf_FindParagraph(FdkObjectId docId, FdkObjectId startPgf, const char *flowName, const char *tag,
                             const char *text, int includeStart, int caseSensitive);
/* A new marker at the offset of the paragraph (of the frame's or cell's first paragraph when one
 * is given) with the text and, when the marker type exists, that type; 0 on failure. */
FdkObjectId qf_InsertMarker(FdkObjectId docId, FdkObjectId frameOrCell, FdkObjectId pgfId, int offset,
                            const char *typeName, const char *markerText);
/* A new cross-reference of the format at the offset; the format is made when missing and its
 * definition set when one is given; 0 on failure. */
FdkObjectId qf_InsertXref(FdkObjectId docId, FdkObjectId frameOrCell, FdkObjectId pgfId, int offset,
                          const char *formatName, const char *definition);
/* The named cross-reference format, or a new one with that definition. */
FdkObjectId qf_EnsureXrefFormat(FdkObjectId docId, const char *formatName, const char *definition);
/* Sets the definition of an existing cross-reference format; the format or 0. */
FdkObjectId qf_SetXrefFormatDef(FdkObjectId docId, const char *formatName, const char *definition);
/* Replaces the paragraph's whole text with the text, or the number when the text is empty;
 * 1, or 0 without document or paragraph. */
int qf_ReplaceParagraphText(FdkObjectId docId, FdkObjectId pgfId, const char *text, int number);
/* A developer's trace: adds a paragraph of the tag with the text after the last paragraph of the
 * template document at QF_PRINTF_TEMPLATE_PATH (opened when it is not). */
#define QF_PRINTF_TEMPLATE_PATH "C:\\Quillfen\\Dev\\PrintfTemplate.fm"
void qf_PrintfToDoc(const char *text, const char *pgfTag);

/* A new paragraph of the format tag after the paragraph, holding the text; 0 on failure. */
FdkObjectId qf_AddParagraphAfter(FdkObjectId docId, FdkObjectId afterPgf, const char *pgfTag, const char *text);

FDK_END_DECLS

#endif
