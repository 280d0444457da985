/* The filter engine and the filter run: the verdict of the active filter scheme on an element,
 * and filtering an element tree, a document, a book's documents and the chosen source.
 *
 * Source filtering (filter types 1 and 2) puts the filtered content under the filter condition
 * and hides it; duplicate filtering (type 3) deletes it, and is only ever handed a copy. */
#ifndef VEXA_FILTER_ENGINE_H
#define VEXA_FILTER_ENGINE_H

#include "../host/fdk_types.h"

/* Results of vexa_RunFilter besides the filtered document's or book's id (always above 1000). */
enum { VEXA_FILTER_NO_COPY = 106, VEXA_FILTER_OWN_FOLDER = 107 };

FDK_BEGIN_DECLS

/* The text insets the document filter unlocked and locks again. */
extern FdkInts vexa_unlockedTextInsets;

/* 1 when the active scheme filters the element out, 0 to keep it (also for a zero id). An XPath
 * scheme needs the match cache that the flow walk builds. */
int vexa_FilterCheckElement(FdkObjectId doc, FdkObjectId element);
/* One classic row of the active scheme against an element's attributes: 1 filter out, 0 keep. */
int vexa_FilterCheckAttributeRow(int row, const FdkAttributes *attrs);
/* 1 when the top element of the document's main flow would be filtered out. */
int vexa_FilterCheckDocumentRoot(FdkObjectId doc);
/* Filters the subtree of the top element; the outcome is left in vexa_runCancelled (0 done, 1
 * cancelled or failed, else the id of a table whose title the user would not leave shown). */
void vexa_FilterElementTree(FdkObjectId doc, FdkObjectId top, int fileKind, int showMessages);
/* Filters the document's main flow (or every flow); 1 when filtered to the end. */
int vexa_FilterDocument(FdkObjectId doc, int fileKind, int showMessages);
/* Filters every open document of the book and updates it; 1 when all were filtered, 0 after a
 * cancel. A table title the user would not leave shown ends only its document's filtering: the
 * next documents are filtered, and the first such table's id is left in vexa_runCancelled. */
int vexa_FilterBookComponents(FdkObjectId book);

/* Filters vexa_filterSource as the filter options say (mode 1 shows the status window): the id
 * of the filtered document or book, 0 when cancelled or failed, VEXA_FILTER_NO_COPY or
 * VEXA_FILTER_OWN_FOLDER. */
FdkObjectId vexa_RunFilter(int mode, int showMessages);

FDK_END_DECLS

#endif
