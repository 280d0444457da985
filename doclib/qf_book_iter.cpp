// The book component iterator.
#include "qf_book_iter.h"

#include "../foundation/qf_lists.h"
#include "../host/fdk_base.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props_doc.h"
#include "qf_walk.h"

// Entry i of these three lists belongs to the same book, so every removal goes through forget,
// which drops index i from all three and keeps them aligned. Component ids are stored cast to int.
FdkInts qf_bookCursorBooks = {0, nullptr};
FdkInts qf_bookCursorComponents = {0, nullptr};
FdkInts qf_bookCursorStates = {0, nullptr};
// Stays 0 until qf_InitBookIterator first runs; every walk entry point calls it with 0, so the
// lists are created on first use.
int32_t qf_bookCursorsReady = 0;

namespace {

// Caps the moves of one qf_GetNextBookComponent call, so a typed search through a large tree
// returns with an error instead of running on.
const int kStepLimit = 10000;

int cursorOf(FdkObjectId book) { return qf_IntListFind(&qf_bookCursorBooks, static_cast<int>(book)); }

void forget(int index) {
    qf_IntListRemove(&qf_bookCursorBooks, 0, index);
    qf_IntListRemove(&qf_bookCursorComponents, 0, index);
    qf_IntListRemove(&qf_bookCursorStates, 0, index);
}

} // namespace

void qf_InitBookIterator(int reset) {
    if (qf_bookCursorsReady && reset != 1)
        return;
    // Passed as 1 only when the lists already exist, that is, on a reset.
    int freeFirst = qf_bookCursorsReady ? 1 : 0;
    qf_IntListInit(&qf_bookCursorBooks, 0, freeFirst);
    qf_IntListInit(&qf_bookCursorComponents, 0, freeFirst);
    qf_IntListInit(&qf_bookCursorStates, 0, freeFirst);
    qf_bookCursorsReady = 1;
}

FdkObjectId qf_GetFirstBookComponent(FdkObjectId book, int type) {
    qf_InitBookIterator(0);
    if (!book)
        return 0;
    int i = cursorOf(book);
    FdkObjectId first = FdkGetId(0, book, FDK_P_BOOK_FIRST_COMPONENT);
    // An empty book also drops a cursor left from an earlier walk, so a following next call gives
    // 0.
    if (!first) {
        if (i >= 0)
            forget(i);
        return 0;
    }
    if (i < 0) {
        qf_IntListPush(&qf_bookCursorBooks, static_cast<int>(book));
        qf_IntListPush(&qf_bookCursorComponents, static_cast<int>(first));
        // The state is set to a downward move, so the first step tries the first component's child
        // before its sibling.
        qf_IntListPush(&qf_bookCursorStates, QF_MOVE_DOWN);
    } else {
        qf_bookCursorComponents.val[i] = static_cast<int32_t>(first);
        qf_bookCursorStates.val[i] = QF_MOVE_DOWN;
    }
    if (type == QF_ANY_COMPONENT || FdkGetInt(book, first, FDK_P_COMP_TYPE) == type)
        return first;
    // When the first component is not of the type, the search goes on from the cursor that was
    // just set.
    return qf_GetNextBookComponent(book, type);
}

FdkObjectId qf_GetNextBookComponent(FdkObjectId book, int type) {
    qf_InitBookIterator(0);
    int i = book ? cursorOf(book) : -1;
    if (i < 0)
        return 0;
    FdkObjectId cur = static_cast<FdkObjectId>(qf_bookCursorComponents.val[i]);
    int state = qf_bookCursorStates.val[i];
    for (int step = 0; step < kStepLimit; step++) {
        FdkObjectId cand = 0;
        // After a move up, the parent's children were already visited, so only its sibling or its
        // own parent is tried. For example, with folder F holding only A: from A there is no
        // sibling, so the cursor moves up to F, and the next step tries F's sibling.
        if (state != QF_MOVE_UP) {
            cand = FdkGetId(book, cur, FDK_P_COMP_FIRST_CHILD);
            if (cand)
                state = QF_MOVE_DOWN;
        }
        if (!cand) {
            cand = FdkGetId(book, cur, FDK_P_COMP_NEXT_SIBLING);
            if (cand)
                state = QF_MOVE_NEXT;
        }
        if (!cand) {
            cand = FdkGetId(book, cur, FDK_P_COMP_PARENT);
            state = QF_MOVE_UP;
        }
        cur = cand;
        // The parent of a top-level component is 0, which ends the walk and forgets the cursor.
        if (!cur) {
            forget(i);
            return 0;
        }
        // A component reached by moving up was returned on the way down, because the order is
        // parent first, so it is never returned again.
        if (state != QF_MOVE_UP && (type == QF_ANY_COMPONENT || FdkGetInt(book, cur, FDK_P_COMP_TYPE) == type)) {
            qf_bookCursorComponents.val[i] = static_cast<int32_t>(cur);
            qf_bookCursorStates.val[i] = state;
            return cur;
        }
    }
    // The step limit: no component of the type was reached. The cursor stays where it stands.
    qf_bookCursorComponents.val[i] = static_cast<int32_t>(cur);
    qf_bookCursorStates.val[i] = state;
    qf_lastError = QF_ERR_INDEX;
    return 0;
}

int qf_CountBookComponents(FdkObjectId book, int type) {
    if (!book)
        return 0;
    int n = 0;
    // This restarts the book's cursor, so calling it in the middle of another walk of the same
    // book resets that walk.
    for (FdkObjectId c = qf_GetFirstBookComponent(book, type); c; c = qf_GetNextBookComponent(book, type))
        n++;
    return n;
}

int qf_DeleteEmptyBookFolders(FdkObjectId book, int folders, int groups) {
    if (!book)
        return 0;
    FdkInts empty = {0, nullptr};
    qf_IntListInit(&empty, 0, 0);
    for (FdkObjectId c = qf_GetFirstBookComponent(book, QF_ANY_COMPONENT); c;
         c = qf_GetNextBookComponent(book, QF_ANY_COMPONENT)) {
        // Only components without a child are collected. A folder whose only child is an empty
        // folder is therefore kept, because the check is made before any deletion.
        if (FdkGetId(book, c, FDK_P_COMP_FIRST_CHILD))
            continue;
        int type = FdkGetInt(book, c, FDK_P_COMP_TYPE);
        if ((folders && type == FDK_COMP_FOLDER) || (groups && type == FDK_COMP_GROUP))
            qf_IntListPush(&empty, static_cast<int>(c));
    }
    // Deletion waits until the walk is over, so the cursor never stands on a deleted component. A
    // return of 0 from FdkDeleteObject counts as a deletion.
    int deleted = 0;
    for (uint32_t k = 0; k < empty.len; k++)
        if (FdkDeleteObject(book, static_cast<FdkObjectId>(empty.val[k])) == 0)
            deleted++;
    qf_IntListFree(&empty);
    return deleted;
}

FdkObjectId qf_GetCurrentBookComponent(FdkObjectId book) {
    qf_InitBookIterator(0);
    int i = book ? cursorOf(book) : -1;
    // Reads the cursor without starting a walk; 0 when the book has none.
    return i < 0 ? 0 : static_cast<FdkObjectId>(qf_bookCursorComponents.val[i]);
}
