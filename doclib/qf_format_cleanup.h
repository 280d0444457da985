/* Clean-up operations on documents and books (variable definitions, paragraph and character
 * formats, unused master pages) and small document, book and unit helpers. No live path of the
 * plug-in calls them; none saves a file. */
#ifndef QF_FORMAT_CLEANUP_H
#define QF_FORMAT_CLEANUP_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* Deletes every variable format without the keep flag (1049) whose name is none of the protected
 * names and does not begin with "BleedTab"; with ask first asks (-1 on No). The number deleted,
 * -1 for document 0. */
int qf_DeleteVariables(FdkObjectId docId, int ask);
/* Deletes every paragraph (32) or character (33) format; with ask first asks (-1 on No). The
 * number deleted, -1 for document 0, 0 for another type. */
int qf_DeleteAllFormats(FdkObjectId docId, int formatType, int ask);
/* Deletes every master page that no body page uses, except "Left" and "Right"; with ask first
 * asks (-1 on No). The number deleted, -1 for document 0. */
int qf_DeleteUnusedMasterPages(FdkObjectId docId, int ask);

/* Kinds of qf_CleanUpBook. */
enum {
    QF_CLEANUP_PGF_FORMATS = 1,
    QF_CLEANUP_CHAR_FORMATS = 2,
    QF_CLEANUP_MASTER_PAGES = 3,
    QF_CLEANUP_INSET_PATHS = 4,
    QF_CLEANUP_XREF_PATHS = 5,
    QF_CLEANUP_VARIABLES = 6,
    QF_CLEANUP_TIFF_TO_PNG = 7
};
/* Runs the clean-up of the kind on every document of the book that is open (or, with openClosed,
 * can be opened); with ask first asks (-1 on No) and reports files left unprocessed; with report
 * shows the total. The total, -1 for book 0. */
int qf_CleanUpBook(FdkObjectId book, int kind, int openClosed, int ask, int report);

/* 1 when the two element ranges are equal in all six fields. */
int qf_SameElementRange(const FdkElementRange *a, const FdkElementRange *b);
FdkElementRange qf_ElementRangeCopy(const FdkElementRange *range);
/* Units 1 and 3 inches, 2 and 4 centimetres; any other unit leaves the length unchanged. */
double qf_ToPoints(double length, int unit);
double qf_FromPoints(double points, int unit);
/* The number of document components of the book (0: the active book); -1 when there is none. */
int qf_CountBookDocs(FdkObjectId book);
/* The number of cells of the row (or of the element's formatting object when row is 0). */
int qf_CountRowCells(FdkObjectId docId, FdkObjectId elemId, FdkObjectId row);
/* Brings the document or book to the front; with makeActive it becomes the active one. */
void qf_BringToFront(FdkObjectId docOrBook, int makeActive);

FDK_END_DECLS

#endif
