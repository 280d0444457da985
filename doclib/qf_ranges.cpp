// Element locations and ranges, selections, structure edits, showing objects, element pages.
#include "qf_ranges.h"

#include <unordered_set>

#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props.h"
#include "../host/fdk_props_doc.h"
#include "../host/fdk_ui.h"
#include "qf_elements.h"
#include "qf_graphics.h"
#include "qf_session_docs.h"
#include "qf_walk.h"

namespace {

// Each helper reads one tree link of element e in document d through FdkGetId.
FdkObjectId parentOf(FdkObjectId d, FdkObjectId e) { return FdkGetId(d, e, FDK_P_ELEM_PARENT); }
FdkObjectId nextOf(FdkObjectId d, FdkObjectId e) { return FdkGetId(d, e, FDK_P_ELEM_NEXT_SIBLING); }
FdkObjectId firstOf(FdkObjectId d, FdkObjectId e) { return FdkGetId(d, e, FDK_P_ELEM_FIRST_CHILD); }

// Every location this file builds uses offset 0, so it points between children rather than into
// text.
FdkElementLoc loc(FdkObjectId parent, FdkObjectId child, int32_t offset) { return FdkElementLoc{parent, child, offset}; }

// Two locations are equal only when parent, child and offset all match; selection ends are
// compared with built locations this way.
bool locsEqual(const FdkElementLoc &a, const FdkElementLoc &b) {
    return a.parentId == b.parentId && a.childId == b.childId && a.offset == b.offset;
}

bool isTextNode(FdkObjectId docId, FdkObjectId elemId) { return qf_IsTextNode(docId, elemId) != 0; }

// Reads the element selection property, asked on object 0 with the document as the target;
// setSelection writes the same property.
FdkElementRange selectionOf(FdkObjectId docId) { return FdkGetElementRange(0, docId, FDK_P_DOC_ELEMENT_SELECTION); }

void setSelection(FdkObjectId docId, const FdkElementRange &r) { FdkSetElementRange(0, docId, FDK_P_DOC_ELEMENT_SELECTION, &r); }

// The page of a text location (its text frame's page).
FdkObjectId pageOfTextLoc(FdkObjectId docId, const FdkTextLoc &at) {
    // A text location with no object has no page.
    if (!at.objId)
        return 0;
    FdkPropVal frame = FdkGetTextPropVal(docId, &at, FDK_TP_FRAME);
    // The frame is accepted as an id whether the host reports an ID or an INT value; any other
    // value type gives 0. The prop value is freed here before the page is looked up.
    FdkObjectId id = frame.propVal.valType == FDK_VAL_ID || frame.propVal.valType == FDK_VAL_INT ? frame.propVal.u.id : 0;
    FdkFreePropVal(&frame);
    return id ? qf_GetGraphicPage(docId, id) : 0;
}

// A paragraph's page is the page of its frame; a 0 paragraph gives 0 without asking the host.
FdkObjectId pageOfPgf(FdkObjectId docId, FdkObjectId pgf) {
    return pgf ? qf_GetGraphicPage(docId, FdkGetId(docId, pgf, FDK_P_PGF_FRAME)) : 0;
}

// A row's page is taken as the page of the first paragraph of its first cell.
FdkObjectId firstCellPgf(FdkObjectId docId, FdkObjectId row) {
    return FdkGetId(docId, FdkGetId(docId, row, FDK_P_ROW_FIRST_CELL), FDK_P_FRAME_FIRST_PGF);
}

// Pages are pushed in first-seen order; 0 and any id already in seen are skipped, so each page
// appears once.
void addPage(FdkInts *pages, std::unordered_set<int32_t> &seen, FdkObjectId page) {
    if (page && seen.insert(static_cast<int32_t>(page)).second)
        qf_IntListPush(pages, static_cast<int32_t>(page));
}

} // namespace

// textNode -1 means not known, so the text-node test is made further down.
int qf_GetElementRange(FdkObjectId docId, FdkObjectId elemId, int locType, FdkElementRange *out) {
    return qf_GetElementRangeKnown(docId, elemId, locType, -1, out);
}

// No walk context is passed.
int qf_GetElementRangeKnown(FdkObjectId docId, FdkObjectId elemId, int locType, int textNode, FdkElementRange *out) {
    return qf_GetElementRangeInWalk(docId, elemId, locType, textNode, nullptr, out);
}

namespace {

// The ranges of qf_GetElementRangeInWalk that lie beside the element (before it, after it, the
// whole of it) or are a text node's.
int rangeBesideOrOfText(FdkObjectId docId, FdkObjectId elemId, int locType, bool text, FdkElementRange *out) {
    // A text node has no children, so first-child and end-of-content locations fall back to before
    // and after the node.
    if (text && locType == QF_LOC_FIRST_CHILD)
        locType = QF_LOC_BEFORE;
    if (text && locType == QF_LOC_END_OF_CONTENT)
        locType = QF_LOC_AFTER;
    // For a text node, whole and content are the same: its text range, converted end by end into
    // element locations.
    if (text && (locType == QF_LOC_WHOLE || locType == QF_LOC_CONTENT)) {
        FdkTextRange tr = FdkGetTextRange(docId, elemId, FDK_P_ELEM_TEXT_RANGE);
        FdkElementLoc beg = FdkTextLocToElementLoc(docId, &tr.beg);
        out->end = FdkTextLocToElementLoc(docId, &tr.end);
        out->beg = beg;
        return 1;
    }
    // Content-type locations of a tagged element are not built here; 0 tells the caller there is
    // no range.
    if (locType != QF_LOC_BEFORE && locType != QF_LOC_AFTER && locType != QF_LOC_WHOLE)
        return 0;
    FdkObjectId p = parentOf(docId, elemId);
    // Without a parent only the whole range is built, and its locations then carry parent 0.
    if (!p && locType != QF_LOC_WHOLE)
        return 0;
    // Example, element E under P with next sibling N: BEFORE gives (P,E,0)..(P,E,0), AFTER gives
    // (P,N,0)..(P,N,0), WHOLE gives (P,E,0)..(P,N,0).
    FdkElementLoc before = loc(p, elemId, 0);
    FdkElementLoc after = locType == QF_LOC_BEFORE ? before : loc(p, nextOf(docId, elemId), 0);
    out->beg = locType == QF_LOC_AFTER ? after : before;
    out->end = after;
    return 1;
}

} // namespace

int qf_GetElementRangeInWalkRest(FdkObjectId docId, FdkObjectId elemId, int locType, int textNode, QfTaggedDefs *walk,
                                 FdkElementRange *out) {
    // A missing document, element or output gives 0 with out untouched.
    if (!docId || !elemId || !out)
        return 0;
    // A negative textNode asks the host; any other value is used as given without asking.
    bool text = textNode < 0 ? isTextNode(docId, elemId) : textNode != 0;
    // Text nodes and locations beside the element are handled here; only content, first-child and
    // end-of-content of a tagged element go on to the walk, with textNode 0 since it is then known
    // not to be text.
    if (text || (locType != QF_LOC_CONTENT && locType != QF_LOC_FIRST_CHILD && locType != QF_LOC_END_OF_CONTENT))
        return rangeBesideOrOfText(docId, elemId, locType, text, out);
    return qf_GetElementRangeInWalk(docId, elemId, locType, 0, walk, out);
}

int qf_SelectElementRange(FdkObjectId docId, FdkObjectId elemId, int locType) {
    FdkElementRange r{};
    if (!qf_GetElementRange(docId, elemId, locType, &r))
        return 0;
    // FdkErrno is cleared first so that only an error from this set makes the result 0.
    FdkErrno = 0;
    setSelection(docId, r);
    return FdkErrno == 0 ? 1 : 0;
}

void qf_SelectElement(FdkObjectId docId, FdkObjectId elemId) {
    if (!docId || !elemId)
        return;
    FdkObjectId p = parentOf(docId, elemId);
    // The whole element as (parent, element)..(parent, next sibling), set without checking
    // FdkErrno.
    FdkElementRange r{loc(p, elemId, 0), loc(p, nextOf(docId, elemId), 0)};
    setSelection(docId, r);
}

int qf_CopyElement(FdkObjectId docId, FdkObjectId elemId) {
    // The selection result is not checked; the copy returns FdkCopySelection's result.
    qf_SelectElementRange(docId, elemId, QF_LOC_WHOLE);
    return FdkCopySelection(docId, 0);
}

FdkObjectId qf_InsertElement(FdkObjectId docId, FdkObjectId elemId, const char *defName, int locType) {
    if (!docId || !elemId)
        return 0;
    FdkElementRange r{};
    if (!qf_GetElementRange(docId, elemId, locType, &r))
        return 0;
    // A null name is looked up as ""; an unknown definition gives 0 and nothing is inserted. The
    // new element goes at the range's begin, which for QF_LOC_AFTER is before the next sibling.
    FdkObjectId def = FdkGetNamedObject(docId, FDK_KIND_ELEMENT_DEF, defName ? defName : "");
    return def ? FdkNewElement(docId, def, &r.beg) : 0;
}

int qf_SetElementText(FdkObjectId docId, FdkObjectId elemId, const char *text, int locType) {
    // Content is cleared first so the text replaces it; for other location types the text is added
    // beside what is there.
    if (locType == QF_LOC_CONTENT)
        qf_ClearElementContent(docId, elemId);
    qf_SelectElementRange(docId, elemId, locType);
    // The selection is read back as a text range so that FdkAddText gets a text location; the text
    // goes at its end. The result is 1 whatever happened.
    FdkTextRange sel = FdkGetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION);
    FdkAddText(docId, &sel.end, text ? text : "");
    return 1;
}

int qf_MoveElement(FdkObjectId docId, FdkObjectId elemId, int direction) {
    if (!docId)
        return QF_ERR_NO_DOC;
    if (!elemId)
        return QF_ERR_NO_OBJECT;
    FdkErrno = 0;
    // Any direction other than QF_MOVE_UP_DIRECTION moves down.
    bool up = direction == QF_MOVE_UP_DIRECTION;
    FdkObjectId parent = parentOf(docId, elemId);
    FdkObjectId neighbour = up ? FdkGetId(docId, elemId, FDK_P_ELEM_PREV_SIBLING) : nextOf(docId, elemId);
    int type = FdkGetInt(docId, elemId, FDK_P_ELEM_TYPE);
    // Table parts from title through footing, by their type order, and cells keep their place, so
    // moving them is refused.
    bool fixedPart = (type >= FDK_ELEM_TABLE_TITLE && type <= FDK_ELEM_TABLE_FOOTING) || type == FDK_ELEM_TABLE_CELL;
    // The first element cannot move up and the last cannot move down, since there is no neighbour
    // to swap with.
    if (!parent || !neighbour || fixedPart)
        return QF_MOVE_REFUSED;
    // The neighbour travels through the clipboard; the user's clipboard is kept underneath.
    FdkPushClipboard();
    // The neighbour, not the element, is cut and pasted on the element's other side.
    qf_SelectElement(docId, neighbour);
    // Each step runs only while FdkErrno stays 0, and the cut must also return 0.
    if (FdkErrno == 0 && FdkCutSelection(docId, 2) == 0 && FdkErrno == 0) {
        // Example, children A,E,B with E moving up: A is cut and pasted before B, giving E,A,B.
        // Moving down, B is cut and pasted before E, giving A,B,E.
        FdkObjectId before = up ? nextOf(docId, elemId) : elemId;
        FdkElementRange at{loc(parent, before, 0), loc(parent, before, 0)};
        setSelection(docId, at);
        if (FdkErrno == 0)
            FdkPasteClipboard(docId, 0);
    }
    // The error is taken before the clipboard is restored, so only the move's steps decide the
    // result.
    int failed = FdkErrno;
    FdkPopClipboard();
    return failed ? QF_MOVE_REFUSED : 0;
}

void qf_ShowObject(FdkObjectId docId, FdkObjectId objId) {
    if (!docId || !objId)
        return;
    // Activates the document, brings the object's page forward, scrolls to it and leaves it
    // selected.
    qf_ActivateDoc(docId);
    unsigned kind = FDK_KIND_OF(objId);
    if (kind == FDK_KIND_FLOW) {
        // A flow is shown through its first frame and is not selected.
        qf_ShowGraphic(docId, FdkGetId(docId, objId, FDK_P_FLOW_FIRST_FRAME), 0);
        return;
    }
    FdkObjectId current = FdkGetId(0, docId, FDK_P_DOC_CURRENT_PAGE);
    FdkObjectId anchor = 0;
    FdkTextRange sel{};
    // A paragraph id is its own anchor; any other object is handled as an element.
    if (kind == FDK_KIND_PGF) {
        anchor = objId;
    } else {
        qf_SelectElementRange(docId, objId, QF_LOC_WHOLE);
        sel = FdkGetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION);
        FdkObjectId e = objId;
        int type = FdkGetInt(docId, e, FDK_P_ELEM_TYPE);
        // A table heading, body or footing is followed to its first row, and a row to its first
        // cell, so table parts are shown at a cell.
        if (type >= FDK_ELEM_TABLE_HEADING && type <= FDK_ELEM_TABLE_FOOTING) {
            e = firstOf(docId, e);
            type = FdkGetInt(docId, e, FDK_P_ELEM_TYPE);
        }
        if (type == FDK_ELEM_TABLE_ROW) {
            e = firstOf(docId, e);
            type = FdkGetInt(docId, e, FDK_P_ELEM_TYPE);
        }
        // A cell is anchored at the first paragraph of its formatting object; other elements at
        // the paragraph where their selection begins.
        anchor = type == FDK_ELEM_TABLE_CELL
                     ? FdkGetId(docId, FdkGetId(docId, e, FDK_P_ELEM_FORMATTING), FDK_P_FRAME_FIRST_PGF)
                     : sel.beg.objId;
    }
    if (anchor) {
        FdkObjectId page = pageOfPgf(docId, anchor);
        // The current page is set only when the found page's kind differs from the current page's
        // kind; otherwise only the scroll moves the view.
        if (page && FDK_KIND_OF(page) != FDK_KIND_OF(current))
            FdkSetId(0, docId, FDK_P_DOC_CURRENT_PAGE, page);
        FdkTextRange start{{anchor, 0}, {anchor, 0}};
        FdkScrollToText(docId, &start);
    } else {
        // With no anchor the view scrolls to the selection read above.
        FdkScrollToText(docId, &sel);
    }
    if (kind == FDK_KIND_PGF) {
        // A paragraph ends selected from offset 0 to FDK_OFFSET_END; elements are selected again
        // as a whole after scrolling.
        FdkTextRange whole{{objId, 0}, {objId, FDK_OFFSET_END}};
        FdkSetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION, &whole);
    } else {
        qf_SelectElementRange(docId, objId, QF_LOC_WHOLE);
    }
}

FdkObjectId qf_GetSelectedElement(FdkObjectId docId, int containerAtCaret, int graphicsFirst) {
    qf_lastError = 0;
    if (!docId) {
        qf_lastError = QF_ERR_NO_DOC;
        return 0;
    }
    // Selected graphics are checked first only when asked and only for a document object.
    if (graphicsFirst && FDK_KIND_OF(docId) == FDK_KIND_DOC) {
        FdkObjectId g = FdkGetId(0, docId, FDK_P_DOC_FIRST_SELECTED_GRAPHIC);
        // At most 1001 selected graphics are walked; the first one belonging to an element wins.
        for (int n = 0; g && n < 1001; n++, g = FdkGetId(docId, g, FDK_P_GRAPHIC_NEXT_SELECTED))
            if (FdkObjectId e = FdkGetId(docId, g, FDK_P_ELEMENT_OF))
                return e;
    }
    FdkElementRange r = selectionOf(docId);
    // Ends at different children mean the range starts at an element, which is returned.
    if (r.beg.childId != r.end.childId)
        return r.beg.childId;
    // The common parent of a caret or one-child selection is returned only when containerAtCaret
    // is set.
    if (containerAtCaret && r.beg.parentId == r.end.parentId)
        return r.beg.parentId;
    return 0;
}

FdkInts qf_GetElementPages(FdkObjectId docId, FdkObjectId elemId) {
    // An empty list (length 0, null values) results for missing ids and for element types without
    // a case.
    FdkInts pages{0, nullptr};
    if (!docId || !elemId)
        return pages;
    std::unordered_set<int32_t> seen;
    int type = FdkGetInt(docId, elemId, FDK_P_ELEM_TYPE);
    FdkObjectId fmt = FdkGetId(docId, elemId, FDK_P_ELEM_FORMATTING);
    switch (type) {
    case FDK_ELEM_CONTAINER: {
        FdkTextRange tr = FdkGetTextRange(docId, elemId, FDK_P_ELEM_TEXT_RANGE);
        FdkObjectId p = tr.beg.objId;
        // Paragraphs from the range's first to its last are walked, at most 10000, each taking the
        // page at its start, the first at the range's start offset.
        for (int n = 0; p && n < 10000; n++) {
            addPage(&pages, seen, pageOfTextLoc(docId, FdkTextLoc{p, p == tr.beg.objId ? tr.beg.offset : 0}));
            if (p == tr.end.objId)
                break;
            p = FdkGetId(docId, p, FDK_P_PGF_NEXT);
        }
        // The end location's page is added too, since the range can end on a later page than where
        // its last paragraph starts.
        addPage(&pages, seen, pageOfTextLoc(docId, tr.end));
        break;
    }
    case 2:
    case FDK_ELEM_XREF: {
        // For these types the page comes from the start of the formatting object's text range.
        FdkTextRange tr = FdkGetTextRange(docId, fmt, FDK_P_ELEM_TEXT_RANGE);
        addPage(&pages, seen, pageOfTextLoc(docId, tr.beg));
        break;
    }
    case FDK_ELEM_MARKER:
        // A marker's page is the page of its anchor.
        addPage(&pages, seen, pageOfTextLoc(docId, FdkGetTextLoc(docId, fmt, FDK_P_ANCHOR)));
        break;
    case FDK_ELEM_FOOTNOTE:
    case FDK_ELEM_GRAPHIC:
        // The page comes from the frame named by FDK_P_PGF_FRAME of the formatting object.
        addPage(&pages, seen, qf_GetGraphicPage(docId, FdkGetId(docId, fmt, FDK_P_PGF_FRAME)));
        break;
    case 7:
        addPage(&pages, seen, qf_GetGraphicPage(docId, FdkGetId(docId, fmt, FDK_P_PARENT_FRAME)));
        break;
    case FDK_ELEM_TABLE:
    case FDK_ELEM_TABLE_HEADING:
    case FDK_ELEM_TABLE_BODY:
    case FDK_ELEM_TABLE_FOOTING: {
        // For a table part, the table is the formatting object of the part's parent element.
        FdkObjectId table = type == FDK_ELEM_TABLE ? fmt : FdkGetId(docId, parentOf(docId, elemId), FDK_P_ELEM_FORMATTING);
        // For FDK_ELEM_TABLE this value is not used, since every row is taken.
        int rowType = type - FDK_ELEM_TABLE_HEADING; // heading 0, body 1, footing 2
        for (FdkObjectId row = FdkGetId(docId, table, FDK_P_TABLE_FIRST_ROW); row;
             row = FdkGetId(docId, row, FDK_P_ROW_NEXT))
            if (type == FDK_ELEM_TABLE || FdkGetInt(docId, row, FDK_P_ROW_TYPE) == rowType)
                addPage(&pages, seen, pageOfPgf(docId, firstCellPgf(docId, row)));
        // A whole table also takes its title paragraph's page, added after the rows' pages.
        if (type == FDK_ELEM_TABLE)
            addPage(&pages, seen, pageOfPgf(docId, FdkGetId(docId, table, FDK_P_TABLE_TITLE_PGF)));
        break;
    }
    case FDK_ELEM_TABLE_TITLE: {
        FdkObjectId table = FdkGetId(docId, parentOf(docId, elemId), FDK_P_ELEM_FORMATTING);
        addPage(&pages, seen, pageOfPgf(docId, FdkGetId(docId, table, FDK_P_TABLE_TITLE_PGF)));
        break;
    }
    case FDK_ELEM_TABLE_ROW:
        // For a row, the formatting object is the row; for a cell, the cell's row is used.
        addPage(&pages, seen, pageOfPgf(docId, firstCellPgf(docId, fmt)));
        break;
    case FDK_ELEM_TABLE_CELL:
        addPage(&pages, seen, pageOfPgf(docId, firstCellPgf(docId, FdkGetId(docId, fmt, FDK_P_CELL_ROW))));
        break;
    default: break;
    }
    return pages;
}

FdkInts qf_GetElementPageNums(FdkObjectId docId, FdkObjectId elemId) {
    FdkInts pages = qf_GetElementPages(docId, elemId);
    for (uint32_t i = 0; pages.val && i < pages.len; i++)
        pages.val[i] = FdkGetInt(docId, static_cast<FdkObjectId>(pages.val[i]), FDK_P_PAGE_NUMBER) + 1;
    return pages;
}

FdkStrings qf_GetElementPageNumStrings(FdkObjectId docId, FdkObjectId elemId) {
    FdkInts pages = qf_GetElementPages(docId, elemId);
    FdkStrings texts{0, nullptr};
    for (uint32_t i = 0; pages.val && i < pages.len; i++) {
        // Each host string is copied into the list and freed here; the id list is freed before
        // returning.
        char *text = FdkGetString(docId, static_cast<FdkObjectId>(pages.val[i]), FDK_P_PAGE_NUMBER_TEXT);
        qf_StrListAppend(&texts, text);
        FdkFreeString(text);
    }
    FdkFreeInts(&pages);
    return texts;
}

// ---------------------------------------------------------------- operations no live path calls

void qf_CopyElementRange(FdkElementRange *dst, const FdkElementRange *src) {
    // Nothing is copied when either pointer is null.
    if (dst && src)
        *dst = *src;
}

int qf_ElementRangesEqual(const FdkElementRange *a, const FdkElementRange *b) {
    // A null range on either side gives 0.
    return a && b && locsEqual(a->beg, b->beg) && locsEqual(a->end, b->end) ? 1 : 0;
}

void qf_ClearElementRange(FdkElementRange *range) {
    if (range)
        *range = FdkElementRange{};
}

void qf_ElementToRange(FdkObjectId docId, FdkObjectId elemId, FdkElementRange *out) {
    if (!docId || !out)
        return;
    FdkObjectId p = parentOf(docId, elemId);
    out->beg = loc(p, elemId, 0);
    // The same whole-element range qf_SelectElement builds, without selecting; with no parent the
    // end child is 0 too.
    out->end = loc(p, p ? nextOf(docId, elemId) : 0, 0);
}

FdkObjectId qf_InsertElementAfter(FdkObjectId docId, FdkObjectId elemId, const char *defName) {
    if (!docId || !elemId) {
        // Missing ids are reported through qf_lastError here, where qf_InsertElement would only
        // return 0.
        qf_lastError = docId ? QF_ERR_NO_OBJECT : QF_ERR_NO_DOC;
        return 0;
    }
    return qf_InsertElement(docId, elemId, defName, QF_LOC_AFTER);
}

void qf_ClearElementContent(FdkObjectId docId, FdkObjectId elemId) {
    if (!docId || !elemId) {
        qf_lastError = docId ? QF_ERR_NO_OBJECT : QF_ERR_NO_DOC;
        return;
    }
    // The content is cleared only when its range could be selected.
    if (qf_SelectElementRange(docId, elemId, QF_LOC_CONTENT))
        FdkClearSelection(docId, 2);
}

int qf_SetElementDef(FdkObjectId docId, FdkObjectId elemId, const char *defName) {
    if (!docId || !elemId)
        return 0;
    FdkObjectId def = FdkGetNamedObject(docId, FDK_KIND_ELEMENT_DEF, defName ? defName : "");
    if (!def)
        return 0;
    FdkErrno = 0;
    FdkSetId(docId, elemId, FDK_P_ELEM_DEF, def);
    return FdkErrno == 0 ? 1 : 0;
}

void qf_ReplaceWithText(FdkObjectId docId, FdkObjectId elemId) {
    if (!docId || !elemId) {
        qf_lastError = docId ? QF_ERR_NO_OBJECT : QF_ERR_NO_DOC;
        return;
    }
    int type = FdkGetInt(docId, elemId, FDK_P_ELEM_TYPE);
    FdkObjectId fmt = FdkGetId(docId, elemId, FDK_P_ELEM_FORMATTING);
    char *text = nullptr;
    // Types 2 and FDK_ELEM_XREF give the joined text of their formatting object, a marker gives
    // its marker text; any other type sets QF_ERR_NO_OBJECT and leaves the document unchanged.
    if (type == 2 || type == FDK_ELEM_XREF) {
        FdkTextItems items = FdkGetText(docId, fmt, FDK_TEXT_STRING);
        text = qf_TextItemsJoin(&items, 0, 0);
        FdkFreeTextItems(&items);
    } else if (type == FDK_ELEM_MARKER) {
        text = FdkGetString(docId, fmt, FDK_P_MARKER_TEXT);
    } else {
        qf_lastError = QF_ERR_NO_OBJECT;
        return;
    }
    // The element is removed by clearing its whole selection, and the text goes where the
    // selection is left.
    qf_SelectElement(docId, elemId);
    FdkClearSelection(docId, 0);
    FdkTextRange sel = FdkGetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION);
    FdkAddText(docId, &sel.end, text ? text : "");
    qf_StrFree(&text);
}

FdkInts qf_GetSelectedElements(FdkObjectId docId, int containerAtCaret, int graphicsFirst) {
    FdkInts result{0, nullptr};
    if (!docId)
        return result;
    FdkElementRange r = selectionOf(docId);
    // Once any element selection exists, selected graphics are not consulted, even when neither
    // branch below adds an element.
    if (r.beg.parentId || r.beg.childId) {
        if (r.beg.childId && r.beg.childId != r.end.childId) {
            // Children from the begin child up to, but not including, the end child, along
            // next-sibling links.
            for (FdkObjectId e = r.beg.childId; e && e != r.end.childId; e = nextOf(docId, e))
                qf_IntListPush(&result, static_cast<int32_t>(e));
        } else if (r.beg.parentId && r.beg.parentId == r.end.parentId) {
            qf_IntListPush(&result, static_cast<int32_t>(r.beg.parentId));
        }
        return result;
    }
    // Unlike qf_GetSelectedElement, this walk over selected graphics has no cap.
    for (FdkObjectId g = FdkGetId(0, docId, FDK_P_DOC_FIRST_SELECTED_GRAPHIC); g;
         g = FdkGetId(docId, g, FDK_P_GRAPHIC_NEXT_SELECTED))
        if (FdkObjectId e = FdkGetId(docId, g, FDK_P_ELEMENT_OF))
            qf_IntListPush(&result, static_cast<int32_t>(e));
    // With nothing found, the single-element rules decide.
    if (result.len == 0)
        if (FdkObjectId e = qf_GetSelectedElement(docId, containerAtCaret, graphicsFirst))
            qf_IntListPush(&result, static_cast<int32_t>(e));
    return result;
}

FdkObjectId qf_GetActiveSelectedElement(FdkObjectId *docOut) {
    // The front document is the first open document whose FDK_P_DOC_FRONT is non-zero; docOut gets
    // 0 when none is.
    FdkObjectId doc = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC);
    while (doc && !FdkGetInt(0, doc, FDK_P_DOC_FRONT))
        doc = FdkGetId(0, doc, FDK_P_DOC_NEXT_OPEN);
    if (docOut)
        *docOut = doc;
    return doc ? qf_GetSelectedElement(doc, 0, 1) : 0;
}

FdkObjectId qf_GetSelectedWholeElement(FdkObjectId docId, int elemType, int allowUntagged) {
    if (!docId)
        return 0;
    FdkElementRange r = selectionOf(docId);
    FdkObjectId e = r.beg.childId;
    // One whole element means: begin at the element, end at its next sibling, both under its
    // parent and at offset 0.
    if (!e || r.beg.offset != 0 || r.end.offset != 0)
        return 0;
    FdkObjectId p = parentOf(docId, e);
    if (r.beg.parentId != p || r.end.parentId != p || r.end.childId != nextOf(docId, e))
        return 0;
    if (!allowUntagged && isTextNode(docId, e))
        return 0;
    // elemType -1 accepts any type.
    if (elemType != -1 && FdkGetInt(docId, e, FDK_P_ELEM_TYPE) != elemType)
        return 0;
    return e;
}

int qf_GetSelectionKind(FdkObjectId docId) {
    FdkElementRange r = selectionOf(docId);
    // The tests run in order: none, caret, both ends at one child, a text node at an edge, one
    // whole element, otherwise several elements.
    if (!r.beg.parentId && !r.beg.childId && !r.end.parentId && !r.end.childId)
        return QF_SEL_NONE;
    if (locsEqual(r.beg, r.end))
        return QF_SEL_INSERTION_POINT;
    if (r.beg.parentId == r.end.parentId && r.beg.childId == r.end.childId)
        return QF_SEL_TEXT_IN_ELEMENT;
    // The last element inside the range is the end child's previous sibling, or the parent's last
    // child when the end child is 0.
    FdkObjectId last = r.end.childId ? FdkGetId(docId, r.end.childId, FDK_P_ELEM_PREV_SIBLING)
                                     : FdkGetId(docId, r.end.parentId, FDK_P_ELEM_LAST_CHILD);
    if ((r.beg.childId && isTextNode(docId, r.beg.childId)) || (last && isTextNode(docId, last)))
        return QF_SEL_TEXT_NODE_EDGE;
    // Reached only after the text-edge test, so a range with a text node at either edge never
    // counts as one element.
    if (qf_GetSelectedWholeElement(docId, -1, 0))
        return QF_SEL_ONE_ELEMENT;
    return QF_SEL_ELEMENTS;
}

int qf_GetSelectionRelation(FdkObjectId docId, FdkObjectId elemId) {
    if (!docId || !elemId)
        return 0;
    FdkElementRange r = selectionOf(docId);
    FdkObjectId p = parentOf(docId, elemId), n = nextOf(docId, elemId), f = firstOf(docId, elemId);
    // Returns the QF_LOC_ value that matches the selection relative to the element, or 0.
    if (locsEqual(r.beg, loc(p, elemId, 0)) && locsEqual(r.end, loc(p, n, 0)))
        return QF_LOC_WHOLE;
    // Content: both ends inside the element, the end at child 0 and the begin at its first child
    // or at its next sibling's id, with a non-empty range.
    if (r.beg.parentId == elemId && r.end.parentId == elemId && r.end.childId == 0 &&
        (r.beg.childId == f || r.beg.childId == n) && !locsEqual(r.beg, r.end))
        return QF_LOC_CONTENT;
    // The remaining relations hold only for a caret.
    if (!locsEqual(r.beg, r.end))
        return 0;
    if (locsEqual(r.beg, loc(elemId, f, 0)))
        return QF_LOC_FIRST_CHILD;
    if (locsEqual(r.beg, loc(p, elemId, 0)))
        return QF_LOC_BEFORE;
    if (locsEqual(r.beg, loc(p, n, 0)))
        return QF_LOC_AFTER;
    return 0;
}
