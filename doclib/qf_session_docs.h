/* Documents and books open in the session: finding them by id, path or name, activating and
 * listing them, the documents of a book's components, walking and saving a book with its
 * documents, and copying a book with its documents into another folder. Open documents are
 * taken in host order: documents first, then books. */
#ifndef QF_SESSION_DOCS_H
#define QF_SESSION_DOCS_H

#include "../host/fdk_types.h"

/* The name an untitled document is compared as. */
#define QF_UNSAVED_DOC_NAME "(Unsaved document)"
/* The component mark that leaves a component out of a book copy. */
#define QF_LEFT_OUT_MARK "<none>"
/* The window title of the host's structure view. */
#define QF_STRUCTURE_VIEW_TITLE "Structure View"

FDK_BEGIN_DECLS

FdkObjectId qf_GetActiveBook(void);
/* With a document: shows it, makes it the active and front document. Returns the active
 * document (so 0 only asks for it). */
FdkObjectId qf_ActivateDoc(FdkObjectId docId);
int qf_IsBook(FdkObjectId id);
int qf_IsBookOpen(FdkObjectId book);
/* 2 for an open book, 4 for an open document, 0 for 0 or a book or document that is not open,
 * else the id's kind byte. */
int qf_GetOpenObjectKind(FdkObjectId ignored, FdkObjectId id);
FdkInts qf_GetOpenDocIds(int includeDocs, int includeBooks, int includeHidden, int includeUnsaved);
FdkStrings qf_GetOpenDocPaths(int includeDocs, int includeBooks, int includeHidden, int includeUnsaved,
                              int fileNamesOnly);
/* Paths (or file names) of the open documents, shown ones or all; a name longer than maxLen
 * (> 0) keeps its last maxLen bytes behind the prefix. *ids receives the id of each entry. */
FdkStrings qf_GetOpenDocNames(int fullPaths, int includeHidden, int maxLen, const char *prefix, FdkInts *ids);
FdkStrings qf_GetOpenDocNameList(int includeDocs, int includeBooks, int excludeStructureView,
                                 int includeHidden, int fileNamesOnly, FdkObjectId excludeId);
FdkObjectId qf_GetStructureViewDoc(void);
/* The open document (or, with allowBooks, book) that the text names: a decimal id of an open
 * one, its path, its file name, or with partialMatch a part of its path; 0 when none. */
FdkObjectId qf_GetDocId(const char *text, int partialMatch, int allowBooks);
FdkObjectId qf_GetDocByPath(const char *path);
FdkObjectId qf_GetBookOfDoc(FdkObjectId doc);
/* The open document of a book component (an id, or an index when below 100000; with component
 * 0 and an element, the element's component), opened on request with qf_OpenDoc (path, 0, 0,
 * a, b, c, a); *root (when given) receives its main flow's highest-level element. */
FdkObjectId qf_GetComponentDoc(FdkObjectId book, FdkObjectId component, FdkObjectId element,
                               int openIfClosed, int a, int b, int c, FdkObjectId *root);
FdkObjectId qf_GetComponentOfDoc(FdkObjectId book, FdkObjectId doc, const char *path);
int qf_AreAllComponentsOpen(FdkObjectId book);
FdkObjectId qf_GetFirstComponentDoc(FdkObjectId book, int openIfClosed, int skipClosed);
FdkObjectId qf_GetNextComponentDoc(FdkObjectId book, FdkObjectId doc, int openIfClosed, int wrapAround,
                                   int skipClosed);
/* Closes the book's open component documents (saving them first with saveFirst), then the
 * book itself with includeBook. */
void qf_ForEachComponentDoc(FdkObjectId book, int includeBook, int saveFirst);
FdkObjectId qf_OpenBookAndComponents(FdkObjectId book, const char *path);
FdkObjectId qf_SaveBook(FdkObjectId book, int saveComponents);
FdkObjectId qf_SaveDoc(FdkObjectId doc, const char *path);
/* The first file of the book (the book file or a document component's file, as a new string)
 * that a copy of the book into the folder would write over: each component keeps its place
 * relative to the book's folder inside the folder (qf_SaveBookToFolder); paths are compared
 * after "." and ".." parts are resolved, ignoring case. Null when the copy writes none of them. */
char *qf_FindBookCopyClash(FdkObjectId book, const char *folder);
/* Copies the book and its documents into the folder; the new book, or 0 with qf_lastError
 * (224 also for a folder where the copy would write over a file of the book, named in *outPath). */
FdkObjectId qf_SaveBookToFolder(FdkObjectId book, const char *folder, char **outPath, int deleteLeftOut,
                                int redirectAll);

/* ---- operations that no live path calls */
int qf_IsDocOpen(FdkObjectId doc);
FdkStrings qf_GetComponentPaths(FdkObjectId book);
FdkObjectId qf_FindOpenDocByPath(const char *path);
FdkObjectId qf_GetBookByPath(const char *path);
FdkObjectId qf_GetDocOfComponent(FdkObjectId book, FdkObjectId component);
FdkObjectId qf_FindDocByTitle(const char *title, int ignored, int substring, int caseSensitive);
FdkObjectId qf_FindDocByRootTag(const char *tag, int caseSensitive);
FdkObjectId qf_GetElementFromText(FdkObjectId doc, const char *text);
FdkObjectId qf_GetNextFlaggedComponentDoc(FdkObjectId book, FdkObjectId after, int firstOpen);
int qf_CloseTaggedDocs(int hiddenOnly, const char *tagText, const char *rootTag);

FDK_END_DECLS

#endif
