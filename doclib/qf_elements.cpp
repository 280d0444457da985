// Finding elements, reading tags and texts, element definitions, text marks and colours.
#include "qf_elements.h"

#include <string>

#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props.h"
#include "../host/fdk_props_doc.h"
#include "qf_attributes.h"
#include "qf_host_utils.h"
#include "qf_ranges.h"
#include "qf_session_docs.h"
#include "qf_walk.h"

namespace {

// Lets a null string be used in compares and appends as the empty string.
const char *orEmpty(const char *s) { return s ? s : ""; }

// True when the element's tag (with its context label when withContext is set) equals tag. A null
// tag counts as "", so it matches text nodes, whose tag is empty. The host string is freed before
// the result is returned.
bool tagIs(FdkObjectId docId, FdkObjectId elemId, const char *tag, int withContext) {
    char *own = qf_GetElementTag(docId, elemId, withContext);
    bool same = FdkStrCmp(own, orEmpty(tag)) == 0;
    FdkFreeString(own);
    return same;
}

// Only the exact one-character string "*" is a wildcard; null, "" and "**" are not.
bool isWildcard(const char *s) { return s && s[0] == '*' && s[1] == '\0'; }

// The stop element of a walk over start's subtree: its next sibling, else its parent.
FdkObjectId subtreeStop(FdkObjectId docId, FdkObjectId startId) {
    // The walks in this file stop when they reach this id. When start has neither a sibling nor a
    // parent the result is 0, and the walk then runs until the order gives 0.
    FdkObjectId stop = FdkGetId(docId, startId, FDK_P_ELEM_NEXT_SIBLING);
    return stop ? stop : FdkGetId(docId, startId, FDK_P_ELEM_PARENT);
}

// The text range of an element's location type, through element locations.
// textNode: 1 a text node, 0 not, -1 not known yet.
FdkTextRange textRangeOf(FdkObjectId docId, FdkObjectId elemId, int locType, int textNode) {
    // Both ranges start zeroed. When the element range is not known, the caller gets a text range
    // whose beg.objId is 0, which is the test every caller uses for "no text".
    FdkTextRange tr{};
    FdkElementRange er{};
    if (!qf_GetElementRangeKnown(docId, elemId, locType, textNode, &er))
        return tr;
    // Each end of the element range is converted to a text location separately.
    tr.beg = FdkElementLocToTextLoc(docId, &er.beg);
    tr.end = FdkElementLocToTextLoc(docId, &er.end);
    return tr;
}

// Appends text items' strings (and paragraph ends as line feeds on request) until the text is
// longer than maxChars bytes (when > 0) or the read limit.
void appendItems(std::string &text, const FdkTextItems &items, int maxChars, int pgfEndsAsNewline,
                 const char *number, bool *numberDone) {
    // A null item array is treated as no items.
    for (uint32_t i = 0; items.val && i < items.len; i++) {
        const FdkTextItem &item = items.val[i];
        // The number is written once, at the first paragraph begin or end item, ahead of any text
        // that follows it.
        if (number && !*numberDone && (item.dataType == FDK_TEXT_PGF_BEGIN || item.dataType == FDK_TEXT_PGF_END)) {
            text += number;
            *numberDone = true;
        }
        // A paragraph end gives "\n" only on request; item types other than strings and ends add
        // nothing.
        if (item.dataType == FDK_TEXT_PGF_END && pgfEndsAsNewline)
            text += "\n";
        else if (item.dataType == FDK_TEXT_STRING)
            text += orEmpty(item.u.sdata);
        // The check follows each append, so the text can run past maxChars by up to one item. With
        // maxChars 10 and items "Hello " and "world", the loop stops at 11 bytes and finishText
        // trims the text to 10.
        long size = static_cast<long>(text.size());
        if ((maxChars > 0 && size > maxChars) || size > QF_TEXT_READ_LIMIT)
            break;
    }
}

// The text as a heap string cut to maxChars characters (when > 0), tabs made blanks on request.
// A text of at most maxChars bytes has at most that many characters and is not counted.
char *finishText(const std::string &text, int maxChars, int tabsToSpaces) {
    char *s = qf_StrCopy(text.c_str());
    // The text is cut only when both its byte length and its character count exceed maxChars. For
    // example, "abcdefgh" with maxChars 5 has 8 bytes and 8 characters and becomes "abcde".
    if (maxChars > 0 && text.size() > static_cast<size_t>(maxChars) && qf_StrCharCount(s) > maxChars)
        qf_StrTruncateChars(&s, maxChars, -1);
    // Each 0x08 byte is replaced with a blank in place, so the length does not change.
    if (tabsToSpaces)
        for (char *p = s; *p; p++)
            if (*p == '\x08')
                *p = ' ';
    // Callers in this file free the returned copy with qf_StrFree.
    return s;
}

// Builds an unnamed property value identified by prop, with value as its integer payload and type
// as its type tag. The colour setter passes a colour id this way, with the id type.
FdkPropVal intPropVal(int prop, int value, int type) {
    FdkPropVal v{};
    v.propIdent = prop;
    v.propName = nullptr;
    v.propVal.valType = type;
    v.propVal.u.ival = value;
    return v;
}

} // namespace

// A book yields its own highest element directly. A document needs a flow, taken from flowId or
// else looked up by name. Any other kind of id gives 0.
FdkObjectId qf_GetRootElement(FdkObjectId docOrBook, const char *flowName, FdkObjectId flowId) {
    if (qf_IsBook(docOrBook))
        return FdkGetId(0, docOrBook, FDK_P_HIGHEST_ELEMENT);
    if (FDK_KIND_OF(docOrBook) != FDK_KIND_DOC)
        return 0;
    if (!flowId)
        flowId = qf_GetFlowByName(docOrBook, flowName, 1);
    return flowId ? FdkGetId(docOrBook, flowId, FDK_P_HIGHEST_ELEMENT) : 0;
}

FdkObjectId qf_GetTopElement(FdkObjectId docId, FdkObjectId elemId) {
    // A zero docId falls back to the session's active document.
    if (!docId)
        docId = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (!docId || !elemId)
        return 0;
    FdkObjectId top = elemId;
    // Climbs parent links until one reads 0. The last element reached is the top, which is elemId
    // itself when it has no parent.
    for (FdkObjectId up = FdkGetId(docId, top, FDK_P_ELEM_PARENT); up; up = FdkGetId(docId, top, FDK_P_ELEM_PARENT))
        top = up;
    return top;
}

FdkObjectId qf_GetFlowOf(FdkObjectId docId, FdkObjectId objId) {
    if (!docId || !objId)
        return 0;
    unsigned kind = FDK_KIND_OF(objId);
    FdkObjectId top = 0, frame = 0;
    // Only elements, paragraphs and text frames are handled. An element is matched by its top
    // ancestor, a paragraph by its frame, and a frame by itself.
    if (kind == FDK_KIND_ELEMENT)
        top = qf_GetTopElement(docId, objId);
    else if (kind == FDK_KIND_PGF)
        frame = FdkGetId(docId, objId, FDK_P_PGF_FRAME);
    else if (kind == FDK_KIND_TEXT_FRAME)
        frame = objId;
    else
        return 0;
    if (!top && !frame)
        return 0;
    // An element's flow is the one whose highest element is its top ancestor. For other objects,
    // each flow's chain of frames is searched for the frame. The first flow that matches is
    // returned.
    for (FdkObjectId f = FdkGetId(0, docId, FDK_P_DOC_FIRST_FLOW); f; f = FdkGetId(docId, f, FDK_P_FLOW_NEXT)) {
        if (top) {
            if (FdkGetId(docId, f, FDK_P_HIGHEST_ELEMENT) == top)
                return f;
            continue;
        }
        for (FdkObjectId tf = FdkGetId(docId, f, FDK_P_FLOW_FIRST_FRAME); tf;
             tf = FdkGetId(docId, tf, FDK_P_FRAME_NEXT_IN_FLOW))
            if (tf == frame)
                return f;
    }
    return 0;
}

FdkObjectId qf_GetComponentElement(FdkObjectId docId, const char *docPath, FdkObjectId *bookOut) {
    // With no docId, the document is found by its path.
    FdkObjectId doc = docId ? docId : qf_GetDocByPath(docPath);
    FdkObjectId book = qf_GetBookOfDoc(doc);
    // bookOut is set even when the document has no book, so the caller sees 0 there.
    if (bookOut)
        *bookOut = book;
    if (!book)
        return 0;
    // The component is looked up with the caller's docId and path as given (a null path counts as
    // ""), and its element is read from the book.
    FdkObjectId component = qf_GetComponentOfDoc(book, docId, orEmpty(docPath));
    return component ? FdkGetId(book, component, FDK_P_COMP_ELEMENT) : 0;
}

FdkObjectId qf_FindElementWith(FdkObjectId docId, FdkObjectId startId, const char *tag, const char *attrName,
                               const char *attrValue, const char *flowName) {
    // The shared walk state is reset before anything else, so even an early return leaves it
    // enabled and last moved down.
    qf_walkEnabled = 1;
    qf_walkLastMove = QF_MOVE_DOWN;
    if (!docId)
        return 0;
    if (!startId)
        startId = qf_GetRootElement(docId, flowName && flowName[0] ? flowName : "Main", 0);
    if (!startId)
        return 0;
    FdkObjectId stop = subtreeStop(docId, startId);
    // Each "*" switches off one check: the tag test, the need for the attribute, or the value
    // compare.
    bool anyAttr = isWildcard(attrName), anyTag = isWildcard(tag), anyValue = isWildcard(attrValue);
    char *value = nullptr;
    FdkObjectId found = 0;
    // Visits start and the elements after it in walk order until the stop element; the first match
    // ends the loop.
    for (FdkObjectId e = startId; e && e != stop && !found; e = qf_GetNextElementInOrder(docId, e)) {
        // position is the attribute's index on this element and is negative when the element lacks
        // it. Such elements are skipped unless any attribute is accepted.
        int position = anyAttr ? -1 : qf_GetAttrNum(docId, e, attrName);
        if (!anyAttr && position < 0)
            continue;
        if (!anyTag && !tagIs(docId, e, tag, 0))
            continue;
        // With any attribute or any value, the element matches on its tag alone. Otherwise the
        // value at that index must equal attrValue, with a null attrValue read as "". For example,
        // tag "Para", attribute "Id" and value "a1" find the first Para whose Id reads "a1".
        if (anyAttr || anyValue)
            found = e;
        else if (qf_GetAttrValueByIndex(docId, e, position, &value) && FdkStrCmp(value, orEmpty(attrValue)) == 0)
            found = e;
    }
    // value is freed once, after the loop.
    qf_StrFree(&value);
    return found;
}

int qf_IsTextNode(FdkObjectId docId, FdkObjectId elemId) {
    // A missing document or element reports a text node, so callers treat it as having no tag.
    // Only a missing document sets the error.
    if (!docId || !elemId) {
        if (!docId)
            qf_lastError = QF_ERR_NO_DOC;
        return 1;
    }
    // An element whose tag is empty (no definition, or one without a name) is a text node, and
    // the host gives such an element the element type of text: one number read, no tag copied.
    // An id the host cannot read has no tag either, and reads as 0, the type of text.
    return FdkGetInt(docId, elemId, FDK_P_ELEM_TYPE) == FDK_ELEM_TEXT ? 1 : 0;
}

char *qf_GetElementTag(FdkObjectId docId, FdkObjectId elemId, int withContext) {
    // Missing ids give an empty heap string, never null.
    if (!docId || !elemId) {
        if (!docId)
            qf_lastError = QF_ERR_NO_DOC;
        return qf_StrCopy("");
    }
    FdkObjectId def = FdkGetId(docId, elemId, FDK_P_ELEM_DEF);
    // An element without a definition gets "".
    char *tag = def ? FdkGetString(docId, def, FDK_P_NAME) : qf_StrCopy("");
    // The context label is added only to a non-empty tag, and only when the label itself is
    // non-empty. Tag "Para" with label "Note" gives "Para(Note)".
    if (withContext && tag[0]) {
        char *label = FdkGetString(docId, elemId, FDK_P_ELEM_CONTEXT_LABEL);
        if (label[0]) {
            qf_StrAppend(&tag, "(");
            qf_StrAppend(&tag, label);
            qf_StrAppend(&tag, ")");
        }
        FdkFreeString(label);
    }
    return tag;
}

char *qf_GetElementText(FdkObjectId docId, FdkObjectId elemId, int firstParagraphOnly, int maxChars,
                        int wholeElement, int paragraphEndsAsNewline) {
    // -1 tells the worker that the element's kind is not known, so the worker reads it.
    return qf_GetElementTextKnown(docId, elemId, -1, firstParagraphOnly, maxChars, wholeElement,
                                  paragraphEndsAsNewline);
}

char *qf_GetElementTextKnown(FdkObjectId docId, FdkObjectId elemId, int textNode, int firstParagraphOnly,
                             int maxChars, int wholeElement, int paragraphEndsAsNewline) {
    if (!docId || !elemId) {
        // A missing element and a missing document set different errors; both give an empty
        // string.
        qf_lastError = docId ? QF_ERR_NO_OBJECT : QF_ERR_NO_DOC;
        return qf_StrCopy("");
    }
    if (textNode < 0)
        textNode = qf_IsTextNode(docId, elemId);
    // Text nodes are always read whole. A tagged element is read whole only on request, and
    // otherwise by its content location.
    int locType = wholeElement || textNode ? QF_LOC_WHOLE : QF_LOC_CONTENT;
    FdkTextRange tr = textRangeOf(docId, elemId, locType, textNode);
    // When no range comes back for a table cell, the first paragraph of the cell's formatting
    // object is read instead, from offset 0 to its end.
    if (!tr.beg.objId && FdkGetInt(docId, elemId, FDK_P_ELEM_TYPE) == FDK_ELEM_TABLE_CELL) {
        FdkObjectId pgf = FdkGetId(docId, FdkGetId(docId, elemId, FDK_P_ELEM_FORMATTING), FDK_P_FRAME_FIRST_PGF);
        tr.beg = FdkTextLoc{pgf, 0};
        tr.end = FdkTextLoc{pgf, FDK_OFFSET_END};
    }
    if (!tr.beg.objId)
        return qf_StrCopy("");
    // A range that spans paragraphs is cut at the end of the paragraph it begins in.
    if (firstParagraphOnly && tr.end.objId != tr.beg.objId)
        tr.end = FdkTextLoc{tr.beg.objId, FDK_OFFSET_END};
    // Paragraph ends add nothing to the text unless they are written as line feeds.
    int mask = paragraphEndsAsNewline ? static_cast<int>(QF_TEXT_MASK_STRINGS_PGF_ENDS) : static_cast<int>(FDK_TEXT_STRING);
    FdkTextItems items = FdkGetTextForRange(docId, &tr, mask);
    std::string text;
    appendItems(text, items, maxChars, paragraphEndsAsNewline, nullptr, nullptr);
    FdkFreeTextItems(&items);
    // A maxChars of 0 or less leaves the text uncut; tabs are never changed here.
    return finishText(text, maxChars, 0);
}

char *qf_GetElementTextWithNumber(FdkObjectId docId, FdkObjectId elemId, int maxChars, int wholeElement,
                                  int withNumber, int tabsToSpaces) {
    if (!docId || !elemId) {
        qf_lastError = docId ? QF_ERR_NO_OBJECT : QF_ERR_NO_DOC;
        return qf_StrCopy("");
    }
    int textNode = qf_IsTextNode(docId, elemId);
    // Text nodes are read whole; tagged elements are read by content unless wholeElement is set.
    FdkTextRange tr = textRangeOf(docId, elemId, wholeElement || textNode ? QF_LOC_WHOLE : QF_LOC_CONTENT, textNode);
    if (!tr.beg.objId)
        return qf_StrCopy("");
    // A range that spans paragraphs becomes the whole first paragraph from offset 0. A range
    // inside one paragraph keeps its start offset.
    if (tr.end.objId != tr.beg.objId) {
        tr.beg.offset = 0;
        tr.end = FdkTextLoc{tr.beg.objId, FDK_OFFSET_END};
    }
    // The autonumber is read from the paragraph the range starts in.
    char *number = withNumber ? FdkGetString(docId, tr.beg.objId, FDK_P_PGF_AUTONUMBER) : nullptr;
    std::string text;
    bool numberDone = false;
    // At offset 0 the number leads the text at once. Otherwise appendItems puts it at the first
    // paragraph begin or end item it meets, if there is one.
    if (number && tr.beg.offset == 0) {
        text += number;
        numberDone = true;
    }
    // Paragraph begin items are requested so the number can be placed at them.
    FdkTextItems items = FdkGetTextForRange(docId, &tr, QF_TEXT_MASK_WITH_PGF_BEGINS);
    // Paragraph ends never become line feeds here.
    appendItems(text, items, maxChars, 0, number, &numberDone);
    FdkFreeTextItems(&items);
    FdkFreeString(number);
    return finishText(text, maxChars, tabsToSpaces);
}

void qf_MarkElementText(FdkObjectId docId, FdkObjectId elemId) {
    if (!docId || !elemId)
        return;
    // Strike is set to 1 across the element's whole text range; qf_ClearTextMark sets it back to
    // 0.
    FdkTextRange tr = FdkGetTextRange(docId, elemId, FDK_P_ELEM_TEXT_RANGE);
    FdkPropVal at = FdkGetTextPropVal(docId, &tr.beg, FDK_TP_STRIKE);
    FdkFreePropVal(&at);
    FdkPropVal mark = intPropVal(FDK_TP_STRIKE, 1, FDK_VAL_INT);
    FdkSetTextPropVal(docId, &tr, &mark);
}

void qf_ClearTextMark(FdkObjectId docId, FdkObjectId elemId) {
    if (!docId || !elemId)
        return;
    FdkTextRange tr = FdkGetTextRange(docId, elemId, FDK_P_ELEM_TEXT_RANGE);
    FdkPropVal at = FdkGetTextPropVal(docId, &tr.beg, FDK_TP_STRIKE);
    // The whole range is judged by its first location. Only an integer strike of exactly 1 there
    // counts as the mark, so text struck with another value, or not struck at its start, is left
    // alone.
    bool marked = at.propVal.valType == FDK_VAL_INT && at.propVal.u.ival == 1;
    FdkFreePropVal(&at);
    if (!marked)
        return;
    // Strike 0 is written across the element's whole text range.
    FdkPropVal clear = intPropVal(FDK_TP_STRIKE, 0, FDK_VAL_INT);
    FdkSetTextPropVal(docId, &tr, &clear);
}

// ---------------------------------------------------------------- operations no live path calls

FdkObjectId qf_FindElementByText(FdkObjectId docId, FdkObjectId startId, const char *tag, const char *text) {
    // With no start, the main flow's highest element is used (flow name ""). A missing document or
    // root sets an error and returns 0.
    if (!docId || (!startId && !(startId = qf_GetRootElement(docId, "", 0)))) {
        qf_lastError = docId ? QF_ERR_NO_OBJECT : QF_ERR_NO_DOC;
        return 0;
    }
    // The shared walk state is reset and left as the walk leaves it; it is not restored.
    qf_walkEnabled = 1;
    qf_walkLastMove = QF_MOVE_DOWN;
    FdkObjectId stop = subtreeStop(docId, startId);
    // A null or empty tag accepts any tag, whereas in qf_FindElementWith only "*" does.
    bool anyTag = !tag || !tag[0];
    for (FdkObjectId e = startId; e && e != stop; e = qf_GetNextElementInOrder(docId, e)) {
        // Elements reached by an up move are skipped, so each element's text is compared at most
        // once, on the way down.
        if (qf_walkLastMove == QF_MOVE_UP || (!anyTag && !tagIs(docId, e, tag, 0)))
            continue;
        // Only the content's first paragraph is compared, cut to 255 characters, so a needle
        // longer than that can never match.
        char *own = qf_GetElementText(docId, e, 1, 255, 0, 0);
        bool same = FdkStrCmp(own, orEmpty(text)) == 0;
        qf_StrFree(&own);
        if (same)
            return e;
    }
    return 0;
}

FdkObjectId qf_FindChildByTag(FdkObjectId docId, FdkObjectId elemId, const char *tag, int withContext) {
    if (!docId || !elemId)
        return 0;
    // Only direct children are checked, from first to last; the first match is returned.
    for (FdkObjectId c = FdkGetId(docId, elemId, FDK_P_ELEM_FIRST_CHILD); c; c = FdkGetId(docId, c, FDK_P_ELEM_NEXT_SIBLING))
        if (tagIs(docId, c, tag, withContext))
            return c;
    return 0;
}

FdkObjectId qf_FindNextSiblingByTag(FdkObjectId docId, FdkObjectId elemId, const char *tag, int withContext) {
    if (!docId || !elemId)
        return 0;
    // The search starts after elemId, so the element itself is never returned.
    for (FdkObjectId s = FdkGetId(docId, elemId, FDK_P_ELEM_NEXT_SIBLING); s; s = FdkGetId(docId, s, FDK_P_ELEM_NEXT_SIBLING))
        if (tagIs(docId, s, tag, withContext))
            return s;
    return 0;
}

FdkObjectId qf_FindAncestorOrSelf(FdkObjectId docId, FdkObjectId elemId, const char *tag, int includeSelf) {
    if (!docId || !elemId)
        return 0;
    // includeSelf decides whether the search starts at elemId or at its parent.
    FdkObjectId e = includeSelf ? elemId : FdkGetId(docId, elemId, FDK_P_ELEM_PARENT);
    for (; e; e = FdkGetId(docId, e, FDK_P_ELEM_PARENT))
        if (tagIs(docId, e, tag, 0))
            return e;
    return 0;
}

FdkObjectId qf_FindAncestorOrSelfChecked(FdkObjectId docId, FdkObjectId elemId, const char *tag, int includeSelf) {
    if (!docId || !elemId) {
        // Either missing id is reported as a missing document.
        qf_lastError = QF_ERR_NO_DOC;
        return 0;
    }
    return qf_FindAncestorOrSelf(docId, elemId, tag, includeSelf);
}

FdkObjectId qf_FindAncestor(FdkObjectId docId, FdkObjectId elemId, const char *tag, FdkObjectId ancestorId) {
    if (!docId || !elemId) {
        qf_lastError = QF_ERR_NO_DOC;
        return 0;
    }
    // When ancestorId is one of elemId's ancestors, it is returned whatever its tag. Otherwise the
    // result is the nearest ancestor with the tag, not counting elemId itself.
    if (ancestorId)
        for (FdkObjectId e = FdkGetId(docId, elemId, FDK_P_ELEM_PARENT); e; e = FdkGetId(docId, e, FDK_P_ELEM_PARENT))
            if (e == ancestorId)
                return e;
    return qf_FindAncestorOrSelf(docId, elemId, tag, 0);
}

FdkObjectId qf_GetParentOrComponentElement(FdkObjectId docId, FdkObjectId elemId, FdkObjectId *bookOut) {
    if (!docId || !elemId)
        return 0;
    FdkObjectId parent = FdkGetId(docId, elemId, FDK_P_ELEM_PARENT);
    // An element with a parent, or a call without bookOut, returns the parent, which is 0 at the
    // top.
    if (parent || !bookOut)
        return parent;
    FdkObjectId book = qf_GetBookOfDoc(docId);
    if (!book)
        return 0;
    // At the top of a document that belongs to a book, the element comes from this document's book
    // component. bookOut is set only on this path.
    FdkObjectId component = qf_GetComponentOfDoc(book, docId, "");
    if (!component)
        return 0;
    *bookOut = book;
    return FdkGetId(book, component, FDK_P_COMP_ELEMENT);
}

FdkObjectId qf_GetFirstChildAcrossBook(FdkObjectId docOrBook, FdkObjectId elemId, FdkObjectId *docOut) {
    if (!docOrBook || !elemId)
        return 0;
    FdkObjectId child = FdkGetId(docOrBook, elemId, FDK_P_ELEM_FIRST_CHILD);
    // Returns here when a child was found, or when docOrBook is not a book.
    if (child || !qf_IsBook(docOrBook))
        return child;
    // A book element with no child may stand for a component. If so, its document is found, docOut
    // is set to it, and that document's main-flow highest element is returned.
    FdkObjectId component = FdkGetId(docOrBook, elemId, FDK_P_ELEM_BOOK_COMPONENT);
    FdkObjectId doc = component ? qf_GetDocOfComponent(docOrBook, component) : 0;
    if (!doc)
        return 0;
    if (docOut)
        *docOut = doc;
    return qf_GetRootElement(doc, "", 0);
}

char *qf_GetElementPrefixText(FdkObjectId docId, FdkObjectId elemId, int tabsToSpaces) {
    if (!docId || !elemId) {
        qf_lastError = docId ? QF_ERR_NO_OBJECT : QF_ERR_NO_DOC;
        return qf_StrCopy("");
    }
    FdkTextRange tr = FdkGetTextRange(docId, elemId, FDK_P_ELEM_TEXT_RANGE);
    FdkTextItems items = FdkGetTextForRange(docId, &tr, QF_TEXT_MASK_PREFIX);
    std::string text;
    // Strings count only after the prefix begin item, and the first prefix end stops the read, so
    // a second prefix is never read.
    bool inside = false;
    for (uint32_t i = 0; items.val && i < items.len; i++) {
        const FdkTextItem &item = items.val[i];
        if (item.dataType == FDK_TEXT_PREFIX_BEGIN)
            inside = true;
        else if (item.dataType == FDK_TEXT_PREFIX_END)
            break;
        else if (inside && item.dataType == FDK_TEXT_STRING)
            text += orEmpty(item.u.sdata);
    }
    FdkFreeTextItems(&items);
    // No character limit applies here.
    return finishText(text, 0, tabsToSpaces);
}

FdkStrings qf_GetElementDefNames(FdkObjectId docId, int sort, int caseSensitive) {
    FdkStrings names{0, nullptr};
    if (!docId)
        return names;
    // Names come in the document's definition order unless sort is set.
    for (FdkObjectId d = FdkGetId(0, docId, FDK_P_DOC_FIRST_ELEMENT_DEF); d; d = FdkGetId(docId, d, FDK_P_DEF_NEXT)) {
        char *tag = FdkGetString(docId, d, FDK_P_NAME);
        qf_StrListAppend(&names, tag);
        FdkFreeString(tag);
    }
    if (sort)
        qf_StrListSort(&names, caseSensitive, 0);
    return names;
}

void qf_GetElementDefNamesOfKind(FdkObjectId docId, int kind, FdkStrings *out) {
    if (!out)
        return;
    *out = FdkStrings{0, nullptr};
    if (!docId)
        return;
    for (FdkObjectId d = FdkGetId(0, docId, FDK_P_DOC_FIRST_ELEMENT_DEF); d; d = FdkGetId(docId, d, FDK_P_DEF_NEXT)) {
        // Only definitions whose kind equals kind are listed.
        if (FdkGetInt(docId, d, FDK_P_DEF_KIND) != kind)
            continue;
        char *tag = FdkGetString(docId, d, FDK_P_NAME);
        qf_StrListAppend(out, tag);
        FdkFreeString(tag);
    }
}

int qf_IsElementDefKind(FdkObjectId docId, const char *tag, int kind) {
    if (!docId) {
        qf_lastError = QF_ERR_NO_DOC;
        return 0;
    }
    // A tag with no definition gives 0.
    FdkObjectId def = FdkGetNamedObject(docId, FDK_KIND_ELEMENT_DEF, orEmpty(tag));
    return def && FdkGetInt(docId, def, FDK_P_DEF_KIND) == kind ? 1 : 0;
}

int qf_IsElementDefInCatalog(FdkObjectId docId, const char *tag, FdkObjectId defId, int status) {
    if (!docId)
        return 0;
    // A non-empty tag takes precedence over defId; an empty or null tag uses defId.
    FdkObjectId def = tag && tag[0] ? FdkGetNamedObject(docId, FDK_KIND_ELEMENT_DEF, tag) : defId;
    if (!def)
        return 0;
    FdkElementCatalog catalog = FdkGetElementCatalog(docId);
    int listed = 0;
    // A status of 0 accepts any catalog entry for the definition; any other status needs exactly
    // equal flags.
    for (uint32_t i = 0; catalog.val && i < catalog.len && !listed; i++)
        if (catalog.val[i].objId == def && (!status || catalog.val[i].flags == status))
            listed = 1;
    // The catalog is freed before the result is returned.
    FdkFreeElementCatalog(&catalog);
    return listed;
}

FdkStrings qf_GetConditionTagNames(FdkObjectId docId) {
    FdkStrings names{0, nullptr};
    if (!docId)
        return names;
    // Names come in the document's list order.
    for (FdkObjectId c = FdkGetId(0, docId, FDK_P_DOC_FIRST_COND_FORMAT); c; c = FdkGetId(docId, c, FDK_P_COND_NEXT)) {
        char *name = FdkGetString(docId, c, FDK_P_NAME);
        qf_StrListAppend(&names, name);
        FdkFreeString(name);
    }
    return names;
}

int qf_IsStructureView(FdkObjectId objId) {
    char *title = FdkGetString(0, objId, FDK_P_LABEL);
    // The label is compared exactly and case-sensitively.
    int is = FdkStrCmp(title, "Structure View") == 0 ? 1 : 0;
    FdkFreeString(title);
    return is;
}

int qf_ObjectHasContent(FdkObjectId docId, FdkObjectId objId) {
    if (!docId || !objId)
        return 0;
    // A flow has content when it has at least one frame.
    if (FDK_KIND_OF(objId) == FDK_KIND_FLOW)
        return FdkGetId(docId, objId, FDK_P_FLOW_FIRST_FRAME) ? 1 : 0;
    // An element with a definition always counts as having content, even when its range is empty.
    if (FdkGetId(docId, objId, FDK_P_ELEM_DEF))
        return 1;
    FdkTextRange tr = FdkGetTextRange(docId, objId, FDK_P_ELEM_TEXT_RANGE);
    // A text node has content when its range is not empty: it starts somewhere, and its two ends
    // differ in paragraph or offset.
    return tr.beg.objId && (tr.beg.objId != tr.end.objId || tr.beg.offset != tr.end.offset) ? 1 : 0;
}

int qf_IsOneParagraphElement(FdkObjectId docId, FdkObjectId elemId) {
    // Both ids are checked for validity with the host, not only compared with zero.
    if (!FdkIsObjectValid(0, docId) || !FdkIsObjectValid(docId, elemId))
        return 0;
    int type = FdkGetInt(docId, elemId, FDK_P_ELEM_TYPE);
    if (type == FDK_ELEM_TABLE_TITLE)
        return 1;
    // Apart from table titles, only containers can qualify.
    if (type != FDK_ELEM_CONTAINER)
        return 0;
    FdkTextRange tr = FdkGetTextRange(docId, elemId, FDK_P_ELEM_TEXT_RANGE);
    // A container counts when its text starts and ends in the same paragraph, unless any of its
    // text objects is flagged.
    return tr.beg.objId && tr.beg.objId == tr.end.objId && !qf_AnyFlaggedTextObject(docId, elemId) ? 1 : 0;
}

int qf_AnyFlaggedTextObject(FdkObjectId docId, FdkObjectId elemId) {
    FdkInts objects = FdkGetInts(docId, elemId, FDK_P_ELEM_TEXT_OBJECTS);
    int flagged = 0;
    // The loop stops at the first non-zero flag; the id list is freed before returning.
    for (uint32_t i = 0; objects.val && i < objects.len && !flagged; i++)
        if (FdkGetInt(docId, static_cast<FdkObjectId>(objects.val[i]), FDK_P_TEXT_OBJECT_FLAG) != 0)
            flagged = 1;
    FdkFreeInts(&objects);
    return flagged;
}

int qf_IsElementEmpty(FdkObjectId docId, FdkObjectId elemId) {
    // Missing ids, or no content, read as empty.
    if (!docId || !elemId || !qf_ObjectHasContent(docId, elemId))
        return 1;
    if (!FdkGetId(docId, elemId, FDK_P_ELEM_DEF))
        return 0; // a text node with text
    if (FdkGetId(docId, elemId, FDK_P_ELEM_FIRST_CHILD))
        return 0;
    // Selects the element's content in the document and reads the selection back, so this call
    // changes the document's selection. The element is empty when both ends are at offset 0.
    qf_SelectElementRange(docId, elemId, QF_LOC_CONTENT);
    FdkTextRange sel = FdkGetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION);
    return sel.beg.offset == 0 && sel.end.offset == 0 ? 1 : 0;
}

void qf_SetElementTextColor(FdkObjectId docId, FdkObjectId elemId, FdkObjectId colorId, const char *colorName,
                            int contentOnly, int wholeParagraphs) {
    if (!docId || !elemId)
        return;
    // An id takes precedence over a name; a null name is read as "", and an unknown colour does
    // nothing.
    FdkObjectId color = colorId ? colorId : FdkGetNamedObject(docId, FDK_KIND_COLOR, orEmpty(colorName));
    if (!color)
        return;
    FdkTextRange tr{};
    // With both flags, the range runs from the start of the formatting object's first paragraph to
    // the end of its last. With contentOnly alone, it is the content location. Otherwise it is the
    // element's whole text range.
    if (contentOnly && wholeParagraphs) {
        FdkObjectId fmt = FdkGetId(docId, elemId, FDK_P_ELEM_FORMATTING);
        tr.beg = FdkTextLoc{FdkGetId(docId, fmt, FDK_P_FRAME_FIRST_PGF), 0};
        tr.end = FdkTextLoc{FdkGetId(docId, fmt, FDK_P_FRAME_LAST_PGF), FDK_OFFSET_END};
    } else if (contentOnly) {
        tr = textRangeOf(docId, elemId, QF_LOC_CONTENT, -1);
    } else {
        tr = FdkGetTextRange(docId, elemId, FDK_P_ELEM_TEXT_RANGE);
    }
    // When the boundaries property reads 1, the range starts one position later.
    if (FdkGetInt(docId, elemId, FDK_P_ELEMENT_BOUNDARIES) == 1)
        tr.beg.offset++;
    // The colour's id is passed as an integer with the id value type.
    FdkPropVal v = intPropVal(FDK_TP_COLOR, static_cast<int32_t>(color), FDK_VAL_ID);
    FdkSetTextPropVal(docId, &tr, &v);
}

void qf_SetSubtreeTextColor(FdkObjectId docId, FdkObjectId elemId, FdkObjectId colorId, const char *colorName,
                            int contentOnly) {
    if (!docId || !elemId)
        return;
    // The caller's walk state is saved and restored at the end, so this walk can run inside
    // another one.
    int enabled = qf_walkEnabled, lastMove = qf_walkLastMove;
    FdkObjectId stop = subtreeStop(docId, elemId);
    qf_walkEnabled = 1;
    qf_walkLastMove = QF_MOVE_DOWN;
    // Up moves are skipped so each element is coloured once. Footnote elements are coloured by
    // whole paragraphs.
    for (FdkObjectId e = elemId; e && e != stop; e = qf_GetNextElementInOrder(docId, e))
        if (qf_walkLastMove != QF_MOVE_UP)
            qf_SetElementTextColor(docId, e, colorId, colorName, contentOnly,
                                   FdkGetInt(docId, e, FDK_P_ELEM_TYPE) == FDK_ELEM_FOOTNOTE);
    qf_walkEnabled = enabled;
    qf_walkLastMove = lastMove;
}
