// vexa-host's selection steps, through the host kit's selection properties (element selection
// 1494, text selection 109) of the active document.
#include "selection.h"

#include "host/emu/emu_docs_control.h"

#include <cstdio>
#include <cstdlib>

#include "host_text.h"

namespace {

// This refuses the same characters as parse's tag check for insert, wrap and change.
bool isTag(const std::string &s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c == '/' || c == '[' || c == ']' || c == ' ' || c == '\t')
            return false;
    return true;
}

// The position'th child of parent with the tag (from 1); 0 when there is none.
FdkObjectId childWithTag(FdkObjectId doc, FdkObjectId parent, const std::string &tag, int position) {
    // The position is counted down only at children with the tag; it is at least 1 from the
    // parser, so a start of 0 would never match.
    for (FdkObjectId c = FdkGetId(doc, parent, FDK_P_ELEM_FIRST_CHILD); c; c = FdkGetId(doc, c, FDK_P_ELEM_NEXT_SIBLING))
        if (tagOf(doc, c) == tag && --position == 0)
            return c;
    return 0;
}

// The position'th element with the tag in document order (from 1), counting down *position.
FdkObjectId nthWithTag(FdkObjectId doc, FdkObjectId e, const std::string &tag, int *position) {
    // This is a depth-first walk, each element before its children. The count is shared through
    // the pointer across the recursion, so "Para[3]" is the third Para in document order, however
    // deeply it is nested.
    for (; e; e = FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING)) {
        if (tagOf(doc, e) == tag && --*position == 0)
            return e;
        if (FdkObjectId found = nthWithTag(doc, FdkGetId(doc, e, FDK_P_ELEM_FIRST_CHILD), tag, position))
            return found;
    }
    return 0;
}

std::string textOfRange(FdkObjectId doc, const FdkTextRange &range) {
    // Paragraph ends come back as items and become "\n"; the items are freed after they are
    // joined.
    FdkTextItems items = FdkGetTextForRange(doc, &range, FDK_TEXT_STRING | FDK_TEXT_PGF_END);
    std::string out;
    for (uint32_t i = 0; i < items.len; i++)
        out += items.val[i].dataType == FDK_TEXT_STRING ? items.val[i].u.sdata : "\n";
    FdkFreeTextItems(&items);
    return out;
}

// The part of a table element a "select table" step names; 0 when there is none.
FdkObjectId tablePart(FdkObjectId doc, FdkObjectId table, const SelectRequest &r) {
    static const std::pair<const char *, int> kinds[] = {{"title", FDK_ELEM_TABLE_TITLE},
                                                         {"heading", FDK_ELEM_TABLE_HEADING},
                                                         {"body", FDK_ELEM_TABLE_BODY},
                                                         {"footing", FDK_ELEM_TABLE_FOOTING}};
    // One counter runs across heading, body and footing, so rows are numbered through the whole
    // table: with one heading row, "row 2" is the first body row.
    int row = r.row;
    for (FdkObjectId p = FdkGetId(doc, table, FDK_P_ELEM_FIRST_CHILD); p; p = FdkGetId(doc, p, FDK_P_ELEM_NEXT_SIBLING)) {
        int type = FdkGetInt(doc, p, FDK_P_ELEM_TYPE);
        for (const auto &k : kinds)
            if (r.part == k.first && type == k.second)
                return p;
        // A named part returns at the first child of its type; only row and cell go down into the
        // rows.
        if (r.part != "row" && r.part != "cell")
            continue;
        // Rows in order: heading, body, footing.
        for (FdkObjectId x = FdkGetId(doc, p, FDK_P_ELEM_FIRST_CHILD); x; x = FdkGetId(doc, x, FDK_P_ELEM_NEXT_SIBLING)) {
            // Children that are not rows are skipped without being counted.
            if (FdkGetInt(doc, x, FDK_P_ELEM_TYPE) != FDK_ELEM_TABLE_ROW || --row != 0)
                continue;
            if (r.part == "row")
                return x;
            int column = r.column;
            for (FdkObjectId c = FdkGetId(doc, x, FDK_P_ELEM_FIRST_CHILD); c; c = FdkGetId(doc, c, FDK_P_ELEM_NEXT_SIBLING))
                if (--column == 0)
                    return c;
            // If the row exists but has fewer cells than the column, the search stops with 0.
            return 0;
        }
    }
    return 0;
}

} // namespace

std::string elementRefText(const ElementRef &ref) {
    std::string out;
    for (const auto &[tag, position] : ref.steps)
        out += (ref.fromRoot ? "/" : "") + tag + (position == 1 ? "" : "[" + std::to_string(position) + "]");
    return out;
}

FdkObjectId findElement(FdkObjectId doc, const ElementRef &ref) {
    FdkObjectId root = FdkGetId(0, doc, FDK_P_HIGHEST_ELEMENT);
    if (!ref.fromRoot) {
        // A relative name has one step, as the parser enforces, and it is searched in the whole
        // tree, starting with the highest element itself.
        int position = ref.steps[0].second;
        return nthWithTag(doc, root, ref.steps[0].first, &position);
    }
    // The highest element has no siblings, so a path must name its tag with position 1.
    if (!root || tagOf(doc, root) != ref.steps[0].first || ref.steps[0].second != 1)
        return 0;
    FdkObjectId e = root;
    // The loop ends early once a step finds no child, and then 0 is returned.
    for (size_t i = 1; e && i < ref.steps.size(); i++)
        e = childWithTag(doc, e, ref.steps[i].first, ref.steps[i].second);
    return e;
}

// An element's path from the highest element, each step with its position among the children
// of its tag ("/Chapter/Section[2]/Para").
std::string pathOf(FdkObjectId doc, FdkObjectId e) {
    std::string out;
    // The walk goes up through the parents and prepends one step for each, so the highest element
    // comes first.
    for (; e; e = FdkGetId(doc, e, FDK_P_ELEM_PARENT)) {
        std::string tag = tagOf(doc, e);
        int position = 1;
        for (FdkObjectId s = FdkGetId(doc, e, FDK_P_ELEM_PREV_SIBLING); s; s = FdkGetId(doc, s, FDK_P_ELEM_PREV_SIBLING))
            position += tagOf(doc, s) == tag;
        // An element with no tag is shown as "text()".
        out = "/" + (tag.empty() ? "text()" : tag) + (position == 1 ? "" : "[" + std::to_string(position) + "]") + out;
    }
    return out;
}

bool parseElementRef(const std::string &text, ElementRef &out, std::string &why) {
    out = ElementRef{};
    out.fromRoot = !text.empty() && text[0] == '/';
    size_t i = out.fromRoot ? 1 : 0;
    while (true) {
        size_t end = text.find('/', i);
        std::string step = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        int position = 1;
        size_t open = step.find('[');
        if (open != std::string::npos) {
            // "Para[3]" gives open 4 and number "3". When the step does not end in ']', the check
            // below rejects it.
            std::string number = step.substr(open + 1, step.size() - open - 2);
            char *stop = nullptr;
            long n = std::strtol(number.c_str(), &stop, 10);
            // The upper bound keeps the value inside int for the cast.
            if (step.back() != ']' || number.empty() || *stop || n < 1 || n > 1000000000) {
                why = "\"" + step + "\": a position is written [N], N from 1";
                return false;
            }
            position = static_cast<int>(n);
            step = step.substr(0, open);
        }
        // An empty step fails here, which rejects "/", "A//B" and "[2]".
        if (!isTag(step)) {
            why = "\"" + text + "\" is not an element: write TAG, TAG[N] or a path /TAG/TAG[N]/...";
            return false;
        }
        out.steps.emplace_back(step, position);
        if (end == std::string::npos)
            break;
        // Only a path may have more than one step, so "Chapter/Para" is rejected after its first
        // step.
        if (!out.fromRoot) {
            why = "\"" + text + "\": a path starts with / at the highest element";
            return false;
        }
        i = end + 1;
    }
    return true;
}

bool isTablePart(const std::string &part) {
    return part == "title" || part == "heading" || part == "body" || part == "footing" || part == "row" || part == "cell";
}

std::string runSetAttribute(const ElementRef &element, const std::string &name, const std::vector<std::string> &values) {
    FdkObjectId doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (!doc)
        return "no document is active: open one first";
    FdkObjectId e = findElement(doc, element);
    if (!e)
        return fileName(stringProp(0, doc, FDK_P_NAME)) + " has no element " + elementRefText(element);
    emu::userSetAttribute(doc, e, name, values);
    return "";
}

std::string expandCallText(const std::string &text, const long long *lastResult, std::string &why) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        // Only '{' is special; a lone '}' is copied as it is.
        if (text[i] != '{') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            out += '{';
            i++;
            continue;
        }
        size_t close = text.find('}', i);
        if (close == std::string::npos) {
            why = "a \"{\" without \"}\" in the call (write \"{{\" for a brace)";
            return "";
        }
        std::string name = text.substr(i + 1, close - i - 1);
        i = close;
        if (name == "result") {
            // In check mode, {result} becomes "0".
            out += lastResult ? std::to_string(*lastResult) : "0";
            continue;
        }
        ElementRef ref;
        // Any other name must be an element name, such as {Para[2]} or {/Book/Chapter[2]}.
        if (!parseElementRef(name, ref, why)) {
            why = "{" + name + "}: " + why;
            return "";
        }
        // In check mode the form is all that is checked, and no document is read.
        if (!lastResult)
            continue; // the form only
        FdkObjectId doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
        FdkObjectId e = doc ? findElement(doc, ref) : 0;
        if (!e) {
            why = doc ? fileName(stringProp(0, doc, FDK_P_NAME)) + " has no element " + elementRefText(ref)
                      : "no document is active for {" + name + "}: open one first";
            return "";
        }
        // The element is replaced by its decimal id in the active document.
        out += std::to_string(e);
    }
    return out;
}

std::string runSelect(const SelectRequest &r) {
    FdkObjectId doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (!doc)
        return "no document is active: open one first";
    FdkObjectId e = findElement(doc, r.element);
    std::string name = fileName(stringProp(0, doc, FDK_P_NAME));
    if (!e)
        return name + " has no element " + elementRefText(r.element);
    if (r.kind == SelectKind::Table) {
        // The named element must itself be the table; the part is then looked up under it.
        if (FdkGetInt(doc, e, FDK_P_ELEM_TYPE) != FDK_ELEM_TABLE)
            return elementRefText(r.element) + " in " + name + " is not a table";
        FdkObjectId part = tablePart(doc, e, r);
        if (!part)
            return "the table " + elementRefText(r.element) + " in " + name + " has no such " + r.part;
        e = part;
    }
    if (r.kind == SelectKind::Element || r.kind == SelectKind::Table) {
        FdkObjectId parent = FdkGetId(doc, e, FDK_P_ELEM_PARENT);
        // A whole element is selected as the range on its parent from that element up to its next
        // sibling, and that sibling id is 0 for a last child. The highest element has no parent,
        // so it cannot be selected this way.
        if (!parent)
            return "the highest element cannot be selected as a whole: select its text";
        FdkElementRange range{{parent, e, 0}, {parent, FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING), 0}};
        FdkSetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION, &range);
    } else {
        FdkTextRange whole = FdkGetTextRange(doc, e, FDK_P_ELEM_TEXT_RANGE);
        // Offsets are taken from the start of the element's text, which only works when that text
        // lies in one paragraph object.
        if (!whole.beg.objId || whole.beg.objId != whole.end.objId)
            return "the text of " + elementRefText(r.element) + " in " + name +
                   " is not in one paragraph: select inside an element of one paragraph";
        int length = whole.end.offset - whole.beg.offset;
        // A point is the empty range from..from.
        int to = r.kind == SelectKind::Point ? r.from : r.to;
        // With the element's text at offsets 10 to 25, the length is 15, and "select text Para 2
        // 5" selects 12 to 15; from ≤ to was already checked by the parser.
        if (to > length)
            return "the text of " + elementRefText(r.element) + " in " + name + " has " + std::to_string(length) +
                   " characters";
        FdkTextRange range{{whole.beg.objId, whole.beg.offset + r.from}, {whole.beg.objId, whole.beg.offset + to}};
        FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &range);
    }
    // FdkErrno is read after the set call, so a selection the host refused is reported instead of
    // printed.
    if (FdkErrno)
        return "the host refused the selection (error " + std::to_string(FdkErrno) + ")";
    std::printf("%s\n", describeSelection(doc).c_str());
    return "";
}

std::string describeSelection(FdkObjectId doc) {
    std::string out = "selection in " + fileName(stringProp(0, doc, FDK_P_NAME)) + ": ";
    FdkElementRange er = FdkGetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION);
    FdkTextRange tr = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
    // Whole elements need a common parent, distinct begin and end children and zero offsets; an
    // insertion point inside an element falls through to the text case.
    bool wholeElements = er.beg.parentId && er.beg.parentId == er.end.parentId && er.beg.childId &&
                         er.beg.childId != er.end.childId && er.beg.offset == 0 && er.end.offset == 0;
    if (wholeElements) {
        FdkObjectId last = er.beg.childId;
        int count = 1;
        // The count runs from the first child up to, but not including, the end child; an end of 0
        // counts through the last sibling.
        for (FdkObjectId n = FdkGetId(doc, last, FDK_P_ELEM_NEXT_SIBLING); n && n != er.end.childId;
             n = FdkGetId(doc, n, FDK_P_ELEM_NEXT_SIBLING))
            last = n, count++;
        int type = FdkGetInt(doc, er.beg.childId, FDK_P_ELEM_TYPE);
        // Element types from TABLE_TITLE to TABLE_CELL are reported as table parts.
        bool tablePart = type >= FDK_ELEM_TABLE_TITLE && type <= FDK_ELEM_TABLE_CELL;
        out += std::string(tablePart ? "table part " : "element ") + pathOf(doc, er.beg.childId);
        if (count > 1)
            out += " to " + pathOf(doc, last) + " (" + std::to_string(count) + " elements)";
        return out;
    }
    // No text selection object means nothing is selected.
    if (!tr.beg.objId)
        return out + "none";
    // The element holding the start: the parent of an element location inside text.
    FdkObjectId holder = er.beg.parentId;
    // An element with no tag is replaced by its parent, so the path names a tagged element.
    if (holder && tagOf(doc, holder).empty())
        holder = FdkGetId(doc, holder, FDK_P_ELEM_PARENT);
    std::string where = holder ? " in " + pathOf(doc, holder) : "";
    // For an insertion point, the text shown runs from the start of the holder's text up to the
    // point.
    if (tr.beg.objId == tr.end.objId && tr.beg.offset == tr.end.offset) {
        FdkTextRange before{FdkGetTextRange(doc, holder, FDK_P_ELEM_TEXT_RANGE).beg, tr.beg};
        return out + "insertion point" + where + " after \"" + (holder ? textOfRange(doc, before) : "") + "\"";
    }
    // Otherwise the selected text is quoted, followed by the element that holds its start.
    return out + "text \"" + textOfRange(doc, tr) + "\"" + where;
}
