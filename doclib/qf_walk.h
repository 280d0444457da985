/* The element tree walk shared by every run over a structured flow, its global state, the list
 * filters built on it, deleting an element by its element type, child counts, and the common
 * error word qf_lastError with its codes.
 *
 * A walk is a loop in the caller: it hands the current element to qf_GetNextElementInOrder and
 * decides itself where to stop. The step keeps no position, only the kind of its last move in
 * qf_walkLastMove (1 down to a first child, 2 to a next sibling, 3 climbed to the parent; while
 * it is 3 the next step does not descend). A walk nested in another brackets its loop with
 * qf_PushWalkState and qf_PopWalkState. */
#ifndef QF_WALK_H
#define QF_WALK_H

#include "../host/fdk_types.h"

/* Codes of qf_lastError. */
enum {
    QF_OK = 0,
    QF_ERR_NO_SAVED_POSITION = 105, /* the XPath navigator has no walk to continue */
    QF_ERR_NO_DOC = 200,            /* document (or book) id 0 */
    QF_ERR_NO_OBJECT = 201,         /* element or other object id 0, or not usable */
    QF_ERR_CANCELLED = 210,         /* the user confirmed a cancel */
    QF_ERR_NO_SUCH_ATTR = 212,      /* attributes, but none of the name */
    QF_ERR_NO_ATTRS = 213,          /* no attributes at all */
    QF_ERR_COMPONENT_OPEN = 216,    /* a book component could not be opened */
    QF_ERR_BOOK_REOPEN = 217,       /* the book could not be reopened / saved to the folder */
    QF_ERR_COMPONENT_SAVE = 218,    /* a component could not be saved into the folder */
    QF_ERR_BOOK_SAVE = 219,         /* the book could not be saved into the folder */
    QF_ERR_INDEX = 220,             /* an index out of range */
    QF_ERR_CELL_DELETE = 221,       /* deleting a table cell was refused */
    QF_ERR_NO_INT_ATTR = 222,       /* an attribute read as a whole number is missing */
    QF_ERR_NEGATIVE_INDEX = 223,    /* a negative attribute index */
    QF_ERR_FOLDER = 224             /* a folder could not be listed or used */
};

/* The walk's moves. */
enum { QF_MOVE_DOWN = 1, QF_MOVE_NEXT = 2, QF_MOVE_UP = 3 };

FDK_BEGIN_DECLS

extern int32_t qf_lastError;
extern int32_t qf_walkEnabled;
extern int32_t qf_walkLastMove;
extern FdkInts qf_walkStateStack;

FdkObjectId qf_GetNextElementInOrder(FdkObjectId docId, FdkObjectId elemId);
FdkObjectId qf_GetNextTaggedElement(FdkObjectId docId, FdkObjectId elemId);
/* The element definitions a walk has met and whether each carries a tag, so that a walk over many
 * elements reads each definition's tag once (a definition keeps its tag while it exists). Start
 * from a zeroed record, free it with qf_FreeTaggedDefs when the walk ends; it belongs to one
 * document. def is the definition of the element the last step gave (0 when it read none).
 * The tagged walk also keeps the elements it went down through with their definitions (the way
 * back up, read with no host call), valid while the next step starts from the element the last
 * one gave and the structure is not changed between steps; a step from any other element
 * starts the way afresh. On the way an element's definition is kept only when it carries a tag
 * (0 for one without, -1 when the walk has not read it). */
typedef struct QfTaggedDefs {
    FdkInts defs;   /* ascending */
    FdkInts tagged; /* 1 or 0 for each of defs */
    FdkObjectId def;
    FdkObjectId at; /* the element the last step gave */
    FdkInts up;     /* the way down to at: element, its tagged definition (0 none, -1 unread), ... */
    uint32_t upRoom; /* entries up's array has room for */
    FdkObjectId child; /* at's first child, when childRead */
    int32_t childRead;
    /* Set by a caller that leaves the elements a climb gives alone (as runs do while the last
     * move is 3): with passClimbs the step passes over them, counting them in climbsPassed, and
     * gives only stop (0 none) when it climbs to it. */
    int32_t passClimbs;
    FdkObjectId stop;
    uint32_t climbsPassed; /* in the last step */
} QfTaggedDefs;
/* qf_GetNextTaggedElement, with the definitions' tags kept in known (null: read for every element). */
FdkObjectId qf_GetNextTaggedElementKnown(FdkObjectId docId, FdkObjectId elemId, QfTaggedDefs *known);
void qf_FreeTaggedDefs(QfTaggedDefs *known);
/* 1 when the element has a definition with a non-empty tag, the definitions' tags kept in known. */
int qf_IsTaggedElementKnown(FdkObjectId docId, FdkObjectId elemId, QfTaggedDefs *known);
/* The parts of the tagged walk's step (qf_StepTagged) that are not inline: whether the
 * definition def carries a tag (0: none, no tag), kept in known (known null: read each time);
 * and room on known's way up for one more element. */
int qf_IsTaggedDefKept(FdkObjectId docId, FdkObjectId def, QfTaggedDefs *known);
void qf_GrowTaggedWay(QfTaggedDefs *known);
int qf_PushWalkState(void);
void qf_PopWalkState(void);
/* flowId 0: the main flow; startId 0: the flow's highest-level element. */
void qf_SortElementsByDocOrder(FdkObjectId docId, FdkObjectId flowId, FdkObjectId startId, FdkInts *ids);
void qf_KeepIdsInSubtree(FdkObjectId docId, FdkObjectId flowId, FdkObjectId startId, FdkInts *ids);
int qf_DeleteElement(FdkObjectId docId, FdkObjectId elemId);
int qf_CountChildElements(FdkObjectId docId, FdkObjectId elemId, const char *tag, int countUntagged);

/* ---- operations that no live path calls */
int qf_CountDescendants(FdkObjectId docId, FdkObjectId elemId, const char *tag, int countSelf,
                        int countUntagged);
int qf_CountSiblingElements(FdkObjectId docId, FdkObjectId elemId, const char *tag, int countUntagged);
/* docId 0: the active document; topId 0: the element's topmost ancestor. */
int qf_GetElementDepth(FdkObjectId docId, FdkObjectId topId, FdkObjectId elemId);
FdkObjectId qf_GetNthChild(FdkObjectId docId, FdkObjectId elemId, int n, int ofParent);
int qf_GetSiblingPosition(FdkObjectId docId, FdkObjectId elemId, int positionOnly);
void qf_ReapplyElementDefs(FdkObjectId docId, FdkObjectId elemId, int wholeSubtree);

FDK_END_DECLS

#ifdef __cplusplus
#include "../host/fdk_props_doc.h"

/* One step of qf_GetNextElementInOrder with the links read by link, any callable taking
 * (docId, elemId, prop) as FdkGetId does (FDK_P_ELEM_FIRST_CHILD, FDK_P_ELEM_NEXT_SIBLING or
 * FDK_P_ELEM_PARENT), for a caller that keeps the links it has read: down when the last move was not up, else to the
 * next sibling, else up (qf_walkLastMove set to the move made). For a walk whose link reader is
 * to be inlined into the step. */
template <typename Link> FdkObjectId qf_StepInOrder(FdkObjectId docId, FdkObjectId elemId, Link &&link) {
    if (!docId || !elemId)
        return 0;
    if (!qf_walkEnabled)
        return elemId;
    if (qf_walkLastMove != QF_MOVE_UP) {
        FdkObjectId child = link(docId, elemId, FDK_P_ELEM_FIRST_CHILD);
        if (child) {
            qf_walkLastMove = QF_MOVE_DOWN;
            return child;
        }
    }
    FdkObjectId next = link(docId, elemId, FDK_P_ELEM_NEXT_SIBLING);
    if (next) {
        qf_walkLastMove = QF_MOVE_NEXT;
        return next;
    }
    qf_walkLastMove = QF_MOVE_UP;
    return link(docId, elemId, FDK_P_ELEM_PARENT);
}

#include "../host/fdk_base.h"

/* The element's first child. For the element the last tagged step gave (known->at) it is read
 * once: the next step from that element takes it from here instead of reading it again. Inline:
 * a run asks it for every element it colors. */
inline FdkObjectId qf_TaggedWalkFirstChild(FdkObjectId docId, FdkObjectId elemId, QfTaggedDefs *known) {
    if (!known || !elemId || elemId != known->at)
        return FdkGetId(docId, elemId, FDK_P_ELEM_FIRST_CHILD);
    if (!known->childRead) {
        known->child = FdkGetId(docId, elemId, FDK_P_ELEM_FIRST_CHILD);
        known->childRead = FdkErrno == 0;
    }
    return known->child;
}

/* The step of qf_GetNextTaggedElementKnown (kept: known is not null) and of
 * qf_GetNextTaggedElement (not kept: known null), inline for a run that steps on every element.
 * The steps of qf_GetNextElementInOrder (qf_StepInOrder) in one loop, with host calls left out
 * where their answer is known: a node whose definition read 0 without failure is a text node,
 * which has no children; and with known, a climb goes back to the element the walk came down
 * from, whose definition it has, and the first child of the element the last step gave may
 * have been read already. */
template <bool kept> inline FdkObjectId qf_StepTagged(FdkObjectId docId, FdkObjectId elemId, QfTaggedDefs *known) {
    const int32_t unread = -1;
    // The element the walk stands on: its definition when it carries a tag, 0 when it has none.
    int32_t def = unread;
    int32_t childRead = 0;
    FdkObjectId firstChild = 0;
    // What the step leaves in known: the element given (0 none) with its definition.
    auto gave = [known](FdkObjectId at, int32_t atDef, uint32_t passed) {
        if (kept) {
            known->def = static_cast<FdkObjectId>(atDef);
            known->at = at;
            known->childRead = 0;
            known->climbsPassed = passed;
        }
        return at;
    };
    if (kept) {
        // A step from any element but the last one given starts the way afresh.
        if (elemId && known->at == elemId) {
            def = static_cast<int32_t>(known->def);
            childRead = known->childRead;
            firstChild = known->child;
        } else {
            known->up.len = 0;
        }
    }
    if (!docId || !elemId)
        return gave(0, 0, 0);
    if (!qf_walkEnabled) {
        gave(0, 0, 0);
        return elemId;
    }
    uint32_t passed = 0; // elements climbed to that the step passed over
    FdkObjectId e = elemId;
    int32_t move = qf_walkLastMove;
    bool down = move != QF_MOVE_UP;
    for (;;) {
        FdkObjectId to = 0;
        if (down) {
            to = childRead ? firstChild : FdkGetId(docId, e, FDK_P_ELEM_FIRST_CHILD);
            if (to && kept) {
                uint32_t n = known->up.len;
                if (n + 2 > known->upRoom)
                    qf_GrowTaggedWay(known);
                int32_t *way = known->up.val;
                way[n] = static_cast<int32_t>(e);
                way[n + 1] = def;
                known->up.len = n + 2;
            }
            move = QF_MOVE_DOWN;
        }
        childRead = 0; // it was the first element's
        if (!to) {
            to = FdkGetId(docId, e, FDK_P_ELEM_NEXT_SIBLING);
            move = QF_MOVE_NEXT;
            if (!to) {
                move = QF_MOVE_UP;
                uint32_t n = kept ? known->up.len : 0;
                if (n >= 2) {
                    const int32_t *way = known->up.val;
                    known->up.len = n - 2;
                    to = static_cast<FdkObjectId>(way[n - 2]);
                    int32_t upDef = way[n - 1];
                    // Back on an element the walk came down from, no host call needed, unless the
                    // walk did not read its definition (unread, -1).
                    if (static_cast<uint32_t>(upDef) + 1 > 1) {
                        e = to;
                        def = upDef;
                        down = false;
                        if (known->passClimbs && e != known->stop) {
                            passed++;
                            continue;
                        }
                        qf_walkLastMove = QF_MOVE_UP;
                        return gave(e, def, passed);
                    }
                    if (!upDef) {
                        e = to;
                        def = 0;
                        down = false;
                        continue;
                    }
                } else {
                    to = FdkGetId(docId, e, FDK_P_ELEM_PARENT);
                }
                if (!to) {
                    qf_walkLastMove = QF_MOVE_UP;
                    return gave(0, 0, passed);
                }
            }
        }
        e = to;
        FdkObjectId d = FdkGetId(docId, e, FDK_P_ELEM_DEF);
        if (!d) {
            // A text node (no failure) has no children.
            def = 0;
            down = move != QF_MOVE_UP && FdkErrno != 0;
            continue;
        }
        int tagged = qf_IsTaggedDefKept(docId, d, kept ? known : nullptr);
        def = tagged ? static_cast<int32_t>(d) : 0;
        down = move != QF_MOVE_UP;
        if (tagged) {
            if (kept && !down && known->passClimbs && e != known->stop) {
                passed++;
                continue;
            }
            qf_walkLastMove = move;
            return gave(e, def, passed);
        }
    }
}
#endif

#endif
