// The element tree walk, its saved states, the list filters over it, deletion by element type and
// child counts.
#include "qf_walk.h"

#include <unordered_set>

#include "../foundation/qf_debug_log.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props.h"
#include "../host/fdk_props_doc.h"
#include "qf_elements.h"
#include "qf_ranges.h"
#include "qf_session_docs.h"

// Error code of the last call that sets it; qf_DeleteElement clears it first.
int32_t qf_lastError = 0;
// The walks here set this to 1 before stepping with qf_GetNextElementInOrder;
// qf_ReapplyElementDefs restores the earlier value afterwards.
int32_t qf_walkEnabled = 0;
// The direction of the walk's last step. Each walk here reads it after a step to skip elements
// reached by moving up. Setting it to QF_MOVE_UP before a step keeps the next step from going down
// into children.
int32_t qf_walkLastMove = 0;
// Saved qf_walkLastMove values: a nested walk pushes on entry and pops on exit, so the outer
// walk's direction survives.
FdkInts qf_walkStateStack = {0, nullptr};

namespace {

// The steps of an element deletion go to the debug log. The text-node and table-body steps are
// logged only while the debug mode is "write log"; the log itself decides for the others.
void logDeleteEvent(FdkObjectId docId, FdkObjectId elemId, const char *text) { qf_DebugLogStep(docId, elemId, text); }

void logDeleteEventInWriteMode(FdkObjectId docId, FdkObjectId elemId, const char *text) {
    // Only in write-log mode does this step reach the log at all.
    if (qf_debugMode == QF_DEBUG_WRITE_LOG)
        logDeleteEvent(docId, elemId, text);
}

// 1 when the element definition has a non-empty tag.
int isTaggedDef(FdkObjectId docId, FdkObjectId def) {
    // A definition of 0 counts as untagged without a lookup.
    if (!def)
        return 0;
    char *tag = FdkGetString(docId, def, FDK_P_NAME);
    int tagged = tag && tag[0] ? 1 : 0;
    FdkFreeString(tag);
    return tagged;
}

// 1 when the element has an element definition with a non-empty tag.
int isTagged(FdkObjectId docId, FdkObjectId elemId) { return isTaggedDef(docId, FdkGetId(docId, elemId, FDK_P_ELEM_DEF)); }

// isTaggedDef, remembered in known: the first position in its ascending list not below def.
int isTaggedDefListed(FdkObjectId docId, FdkObjectId def, QfTaggedDefs *known) {
    // defs stays in ascending order, with tagged as a parallel list; the binary search finds the
    // first position whose entry is not below key.
    const int32_t key = static_cast<int32_t>(def);
    uint32_t lo = 0, hi = known->defs.len;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (known->defs.val[mid] < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < known->defs.len && known->defs.val[lo] == key)
        return known->tagged.val[lo];
    // On a miss the tag is read once and stored, so later calls for the same definition skip the
    // lookup.
    int tagged = isTaggedDef(docId, def);
    // The pushes grow both lists by one; the loop then shifts the tail right, and the new entry is
    // written at lo. For example, defs 3, 7, 9 and def 8 give lo 2. The push gives 3, 7, 9, 8, the
    // shift gives 3, 7, 9, 9, and the write gives 3, 7, 8, 9.
    qf_IntListPush(&known->defs, key);
    qf_IntListPush(&known->tagged, tagged);
    for (uint32_t i = known->defs.len - 1; i > lo; i--) {
        known->defs.val[i] = known->defs.val[i - 1];
        known->tagged.val[i] = known->tagged.val[i - 1];
    }
    known->defs.val[lo] = key;
    known->tagged.val[lo] = tagged;
    return tagged;
}

// The members of ids in document order within start's subtree. With prune, the walk does not
// descend below an element that is not a member, and a start that is no member gives nothing.
void filterInOrder(FdkObjectId docId, FdkObjectId flowId, FdkObjectId startId, FdkInts *ids, bool prune) {
    if (!ids)
        return;
    // The caller's walk direction is saved here and restored at the end, because this walk changes
    // the globals.
    qf_PushWalkState();
    qf_walkEnabled = 1;
    qf_walkLastMove = QF_MOVE_DOWN;
    FdkInts result = {0, nullptr};
    // The defaults are the main flow and its highest element.
    if (!flowId)
        flowId = FdkGetId(0, docId, FDK_P_DOC_MAIN_FLOW);
    if (!startId)
        startId = FdkGetId(docId, flowId, FDK_P_HIGHEST_ELEMENT);
    // Set lookups keep the cost per walked element constant; through taken, duplicate ids collapse
    // to one entry.
    std::unordered_set<int32_t> members;
    for (uint32_t i = 0; ids->val && i < ids->len; i++)
        members.insert(ids->val[i]);
    std::unordered_set<int32_t> taken;
    auto take = [&](FdkObjectId e) {
        if (taken.insert(static_cast<int32_t>(e)).second)
            qf_IntListPush(&result, static_cast<int32_t>(e));
    };
    bool startIn = startId && members.count(static_cast<int32_t>(startId));
    // A member start comes first, ahead of its descendants.
    if (startIn)
        take(startId);
    // Nothing is walked when the start is 0, or when pruning and the start is not a member.
    if (startId && (startIn || !prune)) {
        FdkObjectId e = FdkGetId(docId, startId, FDK_P_ELEM_FIRST_CHILD);
        // The walk ends when it climbs back to startId or runs out of elements.
        while (e && e != startId) {
            // Elements reached by an upward step are not taken again. Under prune, a non-member
            // sets the direction to up, so the next step does not enter its children.
            if (qf_walkLastMove != QF_MOVE_UP) {
                if (members.count(static_cast<int32_t>(e)))
                    take(e);
                else if (prune)
                    qf_walkLastMove = QF_MOVE_UP;
            }
            e = qf_GetNextElementInOrder(docId, e);
        }
    }
    // The list is replaced by a copy of the result, and ids not met in the walk are dropped. For
    // example, ids C, A, X, with A before C in the subtree and X outside it, become A, C.
    FdkFreeInts(ids);
    *ids = FdkCopyInts(&result);
    FdkFreeInts(&result);
    qf_PopWalkState();
}

} // namespace

FdkObjectId qf_GetNextElementInOrder(FdkObjectId docId, FdkObjectId elemId) {
    return qf_StepInOrder(docId, elemId, FdkGetId);
}

FdkObjectId qf_GetNextTaggedElement(FdkObjectId docId, FdkObjectId elemId) {
    return qf_StepTagged<false>(docId, elemId, nullptr);
}

FdkObjectId qf_GetNextTaggedElementKnown(FdkObjectId docId, FdkObjectId elemId, QfTaggedDefs *known) {
    // A null cache falls back to the uncached step.
    return known ? qf_StepTagged<true>(docId, elemId, known) : qf_StepTagged<false>(docId, elemId, nullptr);
}

int qf_IsTaggedDefKept(FdkObjectId docId, FdkObjectId def, QfTaggedDefs *known) {
    // Without a cache, or with a definition of 0, the tag is read directly.
    if (!known || !def)
        return isTaggedDef(docId, def);
    return isTaggedDefListed(docId, def, known);
}

void qf_GrowTaggedWay(QfTaggedDefs *known) {
    // Capacity doubles from 32; only up.val and upRoom change, and up.len stays as it was.
    uint32_t room = known->upRoom ? known->upRoom * 2 : 32;
    known->up.val = static_cast<int32_t *>(FdkRealloc(known->up.val, room * sizeof(int32_t)));
    known->upRoom = room;
}

int qf_IsTaggedElementKnown(FdkObjectId docId, FdkObjectId elemId, QfTaggedDefs *known) {
    if (!known)
        return isTagged(docId, elemId);
    return qf_IsTaggedDefKept(docId, FdkGetId(docId, elemId, FDK_P_ELEM_DEF), known);
}

// Frees the cache lists and zeroes the other fields, so the struct can be reused.
void qf_FreeTaggedDefs(QfTaggedDefs *known) {
    if (!known)
        return;
    qf_IntListFree(&known->defs);
    qf_IntListFree(&known->tagged);
    FdkFreeInts(&known->up);
    known->upRoom = 0;
    known->def = 0;
    known->at = 0;
    known->childRead = 0;
    known->passClimbs = 0;
    known->stop = 0;
    known->climbsPassed = 0;
}

int qf_PushWalkState(void) { return qf_IntListPush(&qf_walkStateStack, qf_walkLastMove); }

// Popping an empty stack leaves qf_walkLastMove unchanged.
void qf_PopWalkState(void) {
    if (qf_walkStateStack.len == 0)
        return;
    qf_walkLastMove = qf_walkStateStack.val[qf_walkStateStack.len - 1];
    // Popping the last entry frees the list entirely, so an empty stack holds no memory.
    if (qf_walkStateStack.len == 1) {
        FdkFreeInts(&qf_walkStateStack);
    } else {
        qf_walkStateStack.len--;
    }
}

// Keeps each listed element met in the start's subtree, in document order.
void qf_SortElementsByDocOrder(FdkObjectId docId, FdkObjectId flowId, FdkObjectId startId, FdkInts *ids) {
    filterInOrder(docId, flowId, startId, ids, false);
}

// Like sorting, but listed elements below a non-listed element are dropped too.
void qf_KeepIdsInSubtree(FdkObjectId docId, FdkObjectId flowId, FdkObjectId startId, FdkInts *ids) {
    filterInOrder(docId, flowId, startId, ids, true);
}

int qf_DeleteElement(FdkObjectId docId, FdkObjectId elemId) {
    // Both error codes are cleared first, so success returns 1 even after an earlier failure.
    FdkErrno = 0;
    qf_lastError = 0;
    if (!docId || !elemId) {
        qf_lastError = QF_ERR_NO_DOC;
        return 0;
    }
    int type = FdkGetInt(docId, elemId, FDK_P_ELEM_TYPE);
    // An element without a tagged definition is removed by selecting its whole range and clearing
    // it; nothing is cleared when the selection fails.
    if (!isTagged(docId, elemId)) {
        logDeleteEventInWriteMode(docId, elemId, "Preparing to delete text node (qf_DeleteElement)");
        if (qf_SelectElementRange(docId, elemId, QF_LOC_WHOLE))
            FdkClearSelection(docId, 0);
    } else if (type == FDK_ELEM_TABLE_TITLE) {
        // A table title is hidden through the table object (the parent's formatting object) rather
        // than deleted.
        logDeleteEvent(docId, elemId, "Preparing to delete table title (qf_DeleteElement)");
        FdkObjectId parent = FdkGetId(docId, elemId, FDK_P_ELEM_PARENT);
        FdkSetInt(docId, FdkGetId(docId, parent, FDK_P_ELEM_FORMATTING), FDK_P_TABLE_TITLE_SHOWN, 0);
    } else if (type == FDK_ELEM_TABLE_HEADING || type == FDK_ELEM_TABLE_FOOTING) {
        logDeleteEvent(docId, elemId, "Preparing to delete table heading (qf_DeleteElement)");
        // The row count is the number of tagged children (empty tag, countUntagged 0); deletion
        // starts at the row of the first child.
        int rows = qf_CountChildElements(docId, elemId, "", 0);
        FdkObjectId firstRow = FdkGetId(docId, FdkGetId(docId, elemId, FDK_P_ELEM_FIRST_CHILD), FDK_P_ELEM_FORMATTING);
        FdkObjectId table = FdkGetId(docId, firstRow, FDK_P_ROW_TABLE);
        FdkDeleteRows(docId, table, firstRow, rows);
    } else if (type == FDK_ELEM_TABLE_BODY) {
        logDeleteEventInWriteMode(docId, elemId, "Preparing to delete table body (qf_DeleteElement)");
        // Deleting a body removes its parent, the whole table element.
        FdkDeleteObject(docId, FdkGetId(docId, elemId, FDK_P_ELEM_PARENT));
    } else if (type == FDK_ELEM_TABLE_ROW) {
        logDeleteEvent(docId, elemId, "Preparing to delete table row (qf_DeleteElement)");
        FdkObjectId parent = FdkGetId(docId, elemId, FDK_P_ELEM_PARENT);
        int rows = qf_CountChildElements(docId, parent, "", 0);
        // When the row is the only tagged child of a body, the whole table element is deleted; any
        // other row is deleted alone.
        if (FdkGetInt(docId, parent, FDK_P_ELEM_TYPE) == FDK_ELEM_TABLE_BODY && rows == 1) {
            FdkDeleteObject(docId, FdkGetId(docId, parent, FDK_P_ELEM_PARENT));
        } else {
            FdkObjectId row = FdkGetId(docId, elemId, FDK_P_ELEM_FORMATTING);
            FdkDeleteRows(docId, FdkGetId(docId, row, FDK_P_ROW_TABLE), row, 1);
        }
    } else if (type == FDK_ELEM_TABLE_CELL) {
        // Cells are refused: both error codes are set and 0 is returned.
        qf_lastError = QF_ERR_CELL_DELETE;
        FdkErrno = FDK_E_CELL_REFUSED;
    } else {
        logDeleteEvent(docId, elemId, "Preparing to delete container element (qf_DeleteElement)");
        FdkDeleteObject(docId, elemId);
    }
    // The final log step may change FdkErrno, so it is saved across that step and the result
    // reflects the deletion.
    int saved = FdkErrno;
    logDeleteEvent(docId, elemId, "Done deleting element (qf_DeleteElement)");
    FdkErrno = saved;
    return FdkErrno == 0 ? 1 : 0;
}

int qf_CountChildElements(FdkObjectId docId, FdkObjectId elemId, const char *tag, int countUntagged) {
    if (!docId || !elemId)
        return 0;
    int n = 0;
    // A null or empty tag counts each tagged child, and untagged children only with countUntagged.
    // A given tag must match exactly, case included, and then untagged children are never counted.
    bool anyTag = !tag || !tag[0];
    for (FdkObjectId c = FdkGetId(docId, elemId, FDK_P_ELEM_FIRST_CHILD); c;
         c = FdkGetId(docId, c, FDK_P_ELEM_NEXT_SIBLING)) {
        char *t = qf_GetElementTag(docId, c, 0);
        if (anyTag ? (t[0] || countUntagged) : FdkStrCmp(t, tag) == 0)
            n++;
        FdkFreeString(t);
    }
    return n;
}

int qf_CountDescendants(FdkObjectId docId, FdkObjectId elemId, const char *tag, int countSelf,
                        int countUntagged) {
    // A missing document or element gives -1, unlike the 0 of the other counters.
    if (!docId || !elemId)
        return -1;
    int n = countSelf ? 1 : 0;
    // Without children the walk would step to the next sibling and count the rest of the flow.
    if (!FdkGetId(docId, elemId, FDK_P_ELEM_FIRST_CHILD))
        return n;
    bool anyTag = !tag || !tag[0];
    qf_walkEnabled = 1;
    // The walk starts at elemId moving down and ends when it comes back to elemId.
    qf_walkLastMove = QF_MOVE_DOWN;
    FdkObjectId e = qf_GetNextElementInOrder(docId, elemId);
    while (e && e != elemId) {
        if (qf_walkLastMove != QF_MOVE_UP) {
            char *t = qf_GetElementTag(docId, e, 0);
            // Untagged descendants count only with countUntagged, whatever the tag; tagged ones
            // count for any tag when tag is empty.
            if (t[0] ? (anyTag || FdkStrCmp(t, tag) == 0) : countUntagged != 0)
                n++;
            FdkFreeString(t);
        }
        e = qf_GetNextElementInOrder(docId, e);
    }
    return n;
}

int qf_CountSiblingElements(FdkObjectId docId, FdkObjectId elemId, const char *tag, int countUntagged) {
    if (!docId || !elemId)
        return 0;
    FdkObjectId parent = FdkGetId(docId, elemId, FDK_P_ELEM_PARENT);
    // A root element counts as its own only sibling, whatever the tag.
    if (!parent)
        return 1;
    return qf_CountChildElements(docId, parent, tag, countUntagged);
}

int qf_GetElementDepth(FdkObjectId docId, FdkObjectId topId, FdkObjectId elemId) {
    if (!docId)
        docId = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (!docId || !elemId)
        return -1;
    int depth = 0;
    // Depth is the number of parent steps up to topId (0: up to the root). For example, an element
    // under P under root R gives 2 with topId 0 and 1 with topId P.
    for (FdkObjectId e = elemId; e && e != topId; e = FdkGetId(docId, e, FDK_P_ELEM_PARENT)) {
        FdkObjectId parent = FdkGetId(docId, e, FDK_P_ELEM_PARENT);
        if (!parent)
            break; // e is the topmost ancestor
        depth++;
    }
    return depth;
}

FdkObjectId qf_GetNthChild(FdkObjectId docId, FdkObjectId elemId, int n, int ofParent) {
    if (!docId || !elemId) {
        qf_lastError = docId ? QF_ERR_NO_OBJECT : QF_ERR_NO_DOC;
        return 0;
    }
    if (n <= 0)
        return 0;
    // With ofParent, n picks among elemId's siblings, itself included, instead of its children.
    FdkObjectId of = ofParent ? FdkGetId(docId, elemId, FDK_P_ELEM_PARENT) : elemId;
    if (!of)
        return 0;
    FdkObjectId c = FdkGetId(docId, of, FDK_P_ELEM_FIRST_CHILD);
    // n counts from 1; when there are fewer children, the result is 0.
    for (int i = 1; c && i < n; i++)
        c = FdkGetId(docId, c, FDK_P_ELEM_NEXT_SIBLING);
    return c;
}

int qf_GetSiblingPosition(FdkObjectId docId, FdkObjectId elemId, int positionOnly) {
    if (!docId || !elemId) {
        qf_lastError = docId ? QF_ERR_NO_OBJECT : QF_ERR_NO_DOC;
        return 0;
    }
    FdkObjectId parent = FdkGetId(docId, elemId, FDK_P_ELEM_PARENT);
    if (!parent)
        return 1; // the highest-level element stands alone
    int n = 0;
    for (FdkObjectId c = FdkGetId(docId, parent, FDK_P_ELEM_FIRST_CHILD); c;
         c = FdkGetId(docId, c, FDK_P_ELEM_NEXT_SIBLING)) {
        n++;
        // With positionOnly, the element's position from 1 is returned; otherwise, or when the
        // element is not found, the result is the parent's child count.
        if (positionOnly && c == elemId)
            return n;
    }
    return n;
}

void qf_ReapplyElementDefs(FdkObjectId docId, FdkObjectId elemId, int wholeSubtree) {
    if (!docId || !elemId)
        return;
    qf_PushWalkState();
    int enabled = qf_walkEnabled;
    // Setting the definition to its current value applies it again.
    FdkSetId(docId, elemId, FDK_P_ELEM_DEF, FdkGetId(docId, elemId, FDK_P_ELEM_DEF));
    if (wholeSubtree) {
        // The subtree ends at the next sibling or, when there is none, at the parent, where the
        // walk climbs out.
        FdkObjectId stop = FdkGetId(docId, elemId, FDK_P_ELEM_NEXT_SIBLING);
        if (!stop)
            stop = FdkGetId(docId, elemId, FDK_P_ELEM_PARENT);
        qf_walkEnabled = 1;
        qf_walkLastMove = QF_MOVE_DOWN;
        FdkObjectId e = qf_GetNextElementInOrder(docId, elemId);
        while (e && e != stop) {
            // Only tagged descendants reached by a step that is not upward have their definition
            // applied again.
            if (qf_walkLastMove != QF_MOVE_UP && isTagged(docId, e))
                FdkSetId(docId, e, FDK_P_ELEM_DEF, FdkGetId(docId, e, FDK_P_ELEM_DEF));
            e = qf_GetNextElementInOrder(docId, e);
        }
    }
    // qf_walkEnabled is restored here by hand; the push and pop cover only qf_walkLastMove.
    qf_walkEnabled = enabled;
    qf_PopWalkState();
}
