/* Element locations and ranges, the element selection, inserting, moving, copying and showing
 * elements, writing element text, and the pages an element lies on.
 *
 * Location types, for an element E with parent P, first child F and next sibling N
 * (X is 0 when E has children, FDK_OFFSET_END when it has none):
 *   1 before E {P,E,0}..{P,E,0}      2 after E {P,N,0}..{P,N,0}
 *   3 before F {E,F,0}..{E,F,0}      4 end of content {E,0,X}..{E,0,X}
 *   5 whole E {P,E,0}..{P,N,0}       6 content {E,F,0}..{E,0,X}
 * For a text node 3 and 4 act as 1 and 2, and 5 and 6 give its text. */
#ifndef QF_RANGES_H
#define QF_RANGES_H

#include "../host/fdk_types.h"

enum {
    QF_LOC_BEFORE = 1,
    QF_LOC_AFTER = 2,
    QF_LOC_FIRST_CHILD = 3,
    QF_LOC_END_OF_CONTENT = 4,
    QF_LOC_WHOLE = 5,
    QF_LOC_CONTENT = 6
};

/* Results of qf_MoveElement. */
enum { QF_MOVE_UP_DIRECTION = 1, QF_MOVE_REFUSED = 222 };

/* Selection kinds of qf_GetSelectionKind. */
enum {
    QF_SEL_NONE = 1,
    QF_SEL_INSERTION_POINT = 2,
    QF_SEL_TEXT_IN_ELEMENT = 3,
    QF_SEL_TEXT_NODE_EDGE = 4,
    QF_SEL_ONE_ELEMENT = 5,
    QF_SEL_ELEMENTS = 6
};

FDK_BEGIN_DECLS

int qf_GetElementRange(FdkObjectId docId, FdkObjectId elemId, int locType, FdkElementRange *out);
/* The same for a caller that knows whether the element is a text node (textNode 1 or 0; -1 has it
 * read). */
int qf_GetElementRangeKnown(FdkObjectId docId, FdkObjectId elemId, int locType, int textNode, FdkElementRange *out);
/* The same within a tagged walk (qf_GetElementRangeInWalk below): its ranges beside the element
 * and a text node's, and any for an element whose kind it reads (textNode -1). */
struct QfTaggedDefs;
int qf_GetElementRangeInWalkRest(FdkObjectId docId, FdkObjectId elemId, int locType, int textNode,
                                 struct QfTaggedDefs *walk, FdkElementRange *out);
int qf_SelectElementRange(FdkObjectId docId, FdkObjectId elemId, int locType);
void qf_SelectElement(FdkObjectId docId, FdkObjectId elemId);
int qf_CopyElement(FdkObjectId docId, FdkObjectId elemId);
FdkObjectId qf_InsertElement(FdkObjectId docId, FdkObjectId elemId, const char *defName, int locType);
int qf_SetElementText(FdkObjectId docId, FdkObjectId elemId, const char *text, int locType);
int qf_MoveElement(FdkObjectId docId, FdkObjectId elemId, int direction);
void qf_ShowObject(FdkObjectId docId, FdkObjectId objId);
FdkObjectId qf_GetSelectedElement(FdkObjectId docId, int containerAtCaret, int graphicsFirst);
FdkInts qf_GetElementPages(FdkObjectId docId, FdkObjectId elemId);
FdkInts qf_GetElementPageNums(FdkObjectId docId, FdkObjectId elemId);
FdkStrings qf_GetElementPageNumStrings(FdkObjectId docId, FdkObjectId elemId);

/* ---- operations that no live path calls */
void qf_CopyElementRange(FdkElementRange *dst, const FdkElementRange *src);
int qf_ElementRangesEqual(const FdkElementRange *a, const FdkElementRange *b);
void qf_ClearElementRange(FdkElementRange *range);
void qf_ElementToRange(FdkObjectId docId, FdkObjectId elemId, FdkElementRange *out);
FdkObjectId qf_InsertElementAfter(FdkObjectId docId, FdkObjectId elemId, const char *defName);
void qf_ClearElementContent(FdkObjectId docId, FdkObjectId elemId);
int qf_SetElementDef(FdkObjectId docId, FdkObjectId elemId, const char *defName);
void qf_ReplaceWithText(FdkObjectId docId, FdkObjectId elemId);
FdkInts qf_GetSelectedElements(FdkObjectId docId, int containerAtCaret, int graphicsFirst);
FdkObjectId qf_GetActiveSelectedElement(FdkObjectId *docOut);
FdkObjectId qf_GetSelectedWholeElement(FdkObjectId docId, int elemType, int allowUntagged);
int qf_GetSelectionKind(FdkObjectId docId);
int qf_GetSelectionRelation(FdkObjectId docId, FdkObjectId elemId);

FDK_END_DECLS

#ifdef __cplusplus
#include "qf_walk.h"

/* qf_GetElementRangeKnown within a tagged walk: the element's first child read through the walk's
 * record (qf_TaggedWalkFirstChild), so that the walk's next step does not read it again. The
 * ranges inside an element known to be no text node (location types 3, 4 and 6), which a run asks
 * for each element it colors, are formed here in the caller; qf_GetElementRangeInWalkRest gives
 * the others. */
inline int qf_GetElementRangeInWalk(FdkObjectId docId, FdkObjectId elemId, int locType, int textNode,
                                    QfTaggedDefs *walk, FdkElementRange *out) {
    if (!docId || !elemId || !out)
        return 0;
    if (textNode != 0 || (locType != QF_LOC_CONTENT && locType != QF_LOC_FIRST_CHILD && locType != QF_LOC_END_OF_CONTENT))
        return qf_GetElementRangeInWalkRest(docId, elemId, locType, textNode, walk, out);
    // Inside the element: before its first child, at the end of its content, or from one to the
    // other ({E,F,0} and {E,0,X}, field by field).
    FdkObjectId f = qf_TaggedWalkFirstChild(docId, elemId, walk);
    int32_t x = f ? 0 : FDK_OFFSET_END;
    bool firstAtEnd = locType == QF_LOC_FIRST_CHILD, endAtFirst = locType == QF_LOC_END_OF_CONTENT;
    out->beg.parentId = elemId;
    out->beg.childId = endAtFirst ? 0 : f;
    out->beg.offset = endAtFirst ? x : 0;
    out->end.parentId = elemId;
    out->end.childId = firstAtEnd ? f : 0;
    out->end.offset = firstAtEnd ? 0 : x;
    return 1;
}
#endif

#endif
