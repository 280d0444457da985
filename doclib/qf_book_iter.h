/* The book component iterator: walks a book's component tree depth first (a folder or group
 * before its children), optionally only components of one type, with one cursor per book kept
 * between calls. Starting a walk restarts that book's cursor, so nothing between two steps of a
 * walk may walk the same book. */
#ifndef QF_BOOK_ITER_H
#define QF_BOOK_ITER_H

#include "../host/fdk_types.h"

/* A component type argument meaning every type. */
#define QF_ANY_COMPONENT (-1)

FDK_BEGIN_DECLS

/* One entry per book with a walk under way: the book, the component its cursor stands at, and
 * the cursor's last move (1 down to a first child, 2 to the next sibling, 3 up to the parent). */
extern FdkInts qf_bookCursorBooks;
extern FdkInts qf_bookCursorComponents;
extern FdkInts qf_bookCursorStates;
extern int32_t qf_bookCursorsReady;

/* Creates the cursor lists when they do not exist; reset 1 forgets every walk. */
void qf_InitBookIterator(int reset);
/* Starts (or restarts) the book's walk; its first component of the type (-1 any), 0 for none. */
FdkObjectId qf_GetFirstBookComponent(FdkObjectId book, int type);
/* The next component of the type, 0 at the end (the walk is then forgotten) or for a book with
 * no walk under way. A call that takes 10000 steps without finding one gives 0 with qf_lastError
 * 220; its cursor stays, so a further call goes on from there. */
FdkObjectId qf_GetNextBookComponent(FdkObjectId book, int type);
/* The number of components of the type (a full walk). */
int qf_CountBookComponents(FdkObjectId book, int type);
/* Deletes the folders (and/or groups) that have no child, after a full walk; the number deleted. */
int qf_DeleteEmptyBookFolders(FdkObjectId book, int folders, int groups);

/* ---- operation that no live path calls */
FdkObjectId qf_GetCurrentBookComponent(FdkObjectId book);

FDK_END_DECLS

#endif
