/* Condition removal: takes every condition tag off the text and the table rows of a document, of
 * a flow, of an element's subtree, or of the open documents of a book. The arguments after
 * `remove` are passed down and not used. */
#ifndef QF_CONDITION_REMOVAL_H
#define QF_CONDITION_REMOVAL_H
#include "../host/fdk_types.h"
FDK_BEGIN_DECLS
/* A row element: its row's condition list emptied; any other element: the conditions of its
 * whole text range removed. */
void qf_RemoveElementConditions(FdkObjectId docId, FdkObjectId element);
/* With remove 1, qf_RemoveElementConditions on the element and each of its descendants. */
void qf_RemoveSubtreeConditions(FdkObjectId docId, FdkObjectId element, int remove, int a, int b, int c);
/* The subtree of the flow's highest-level element; nothing when it has none. */
void qf_RemoveFlowConditions(FdkObjectId docId, FdkObjectId flow, int remove, int a, int b, int c);
/* Every flow of the document, checking for a cancel before each; the text selection is put back
 * at the end (not after a cancel). Returns 0. */
int qf_RemoveDocConditions(FdkObjectId docId, int remove, int a, int b, int c);
/* Every open document of the book (none is opened), with progress in the status window; a
 * cancel stops the run. Returns 0. */
int qf_RemoveBookConditions(FdkObjectId book, int ignored, int remove, int a, int b, int c);
FDK_END_DECLS
#endif
