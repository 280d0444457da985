/* Documents and books open in the session: the active document, telling books from documents,
 * finding an open document by its path, the book that holds a document, and the documents of a
 * book's document components in book order. */
#ifndef QF_SESSION_DOCS_H
#define QF_SESSION_DOCS_H

#include "../host/fdk_types.h"

/* The name an untitled document is compared as. */
#define QF_UNSAVED_DOC_NAME "(Unsaved document)"

FDK_BEGIN_DECLS

/* With a document: shows it, makes it the active and front document. Returns the active
 * document (so 0 only asks for it). */
FdkObjectId qf_ActivateDoc(FdkObjectId docId);
int qf_IsBook(FdkObjectId id);
FdkObjectId qf_GetDocByPath(const char *path);
/* The first open book with a document component whose path is the document's (ignoring case). */
FdkObjectId qf_GetBookOfDoc(FdkObjectId docId);
/* bookId 0: the document's book; docId 0: the open document of the path. */
FdkObjectId qf_GetComponentOfDoc(FdkObjectId bookId, FdkObjectId docId, const char *path);
/* The open document (or book) of a component's path. */
FdkObjectId qf_GetDocOfComponent(FdkObjectId bookId, FdkObjectId componentId);
/* The documents of the book's document components, in book order. With openIfClosed a closed
 * component is opened; with skipClosed (and no opening) closed ones are passed over. */
FdkObjectId qf_GetFirstComponentDoc(FdkObjectId bookId, int openIfClosed, int skipClosed);
FdkObjectId qf_GetNextComponentDoc(FdkObjectId bookId, FdkObjectId docId, int openIfClosed, int wrapAround,
                                   int skipClosed);

FDK_END_DECLS

#endif
