// vexa-host's structure edits, made through the emulated host's user edits (each raises the
// notification the host sends for it), and its links, followed through the host's hypertext.
#include "edits.h"

#include <cstdio>
#include <vector>

#include "host/emu/emu_docs_control.h"
#include "host_text.h"

namespace {

FdkObjectId activeDocument(std::string &why) {
    FdkObjectId doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (!doc)
        why = "no document is active: open one first";
    return doc;
}

std::string nameOf(FdkObjectId doc) { return fileName(stringProp(0, doc, FDK_P_NAME)); }

// A user picks a tag from the element catalog: only the document's own definitions.
bool defined(FdkObjectId doc, const std::string &tag, std::string &why) {
    if (FdkGetNamedObject(doc, FDK_KIND_ELEMENT_DEF, tag.c_str()))
        return true;
    why = nameOf(doc) + " has no element definition " + tag;
    return false;
}

// The one element the selection holds as a whole; 0 for anything else (count: how many it holds).
FdkObjectId selectedWhole(FdkObjectId doc, int &count) {
    FdkElementRange r = FdkGetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION);
    count = 0;
    if (!r.beg.parentId || r.beg.parentId != r.end.parentId || !r.beg.childId || r.beg.childId == r.end.childId ||
        r.beg.offset || r.end.offset)
        return 0;
    for (FdkObjectId e = r.beg.childId; e && e != r.end.childId; e = FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING))
        count++;
    return count == 1 ? r.beg.childId : 0;
}

// What a wrap or a change edits: the active document, when it defines the tag, and in e the one
// element its selection holds as a whole (0 when it holds none). 0 and why not: no such document,
// or more than one element selected.
FdkObjectId selectionToEdit(const std::string &tag, const char *verb, FdkObjectId &e, std::string &why) {
    FdkObjectId doc = activeDocument(why);
    if (!doc || !defined(doc, tag, why))
        return 0;
    int count = 0;
    e = selectedWhole(doc, count);
    if (count > 1) {
        why = std::string("select one element to ") + verb + ", not " + std::to_string(count);
        return 0;
    }
    return doc;
}

void printEdit(FdkObjectId doc, const std::string &what) { std::printf("%s: %s\n", nameOf(doc).c_str(), what.c_str()); }

} // namespace

std::string runInsert(const std::string &tag) {
    std::string why;
    FdkObjectId doc = activeDocument(why);
    if (!doc || !defined(doc, tag, why))
        return why;
    FdkElementRange r = FdkGetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION);
    if (!r.beg.parentId)
        return "nothing is selected in " + nameOf(doc) + ": put the insertion point first (select point ELEMENT OFFSET)";
    std::string refused;
    FdkObjectId e = emu::userInsertElement(doc, tag, r.beg, &refused);
    if (!e)
        return "the host cannot insert an element there" + (refused.empty() ? "" : ": " + refused);
    printEdit(doc, pathOf(doc, e) + " inserted");
    return "";
}

std::string runWrap(const std::string &tag) {
    std::string why;
    FdkObjectId e = 0, doc = selectionToEdit(tag, "wrap", e, why);
    if (!doc)
        return why;
    if (!e)
        return "select the element to wrap first (select element ELEMENT)";
    std::string was = pathOf(doc, e);
    std::string refused;
    FdkObjectId wrapper = emu::userWrapElement(doc, e, tag, &refused);
    if (!wrapper)
        return "the host cannot wrap " + was + (refused.empty() ? "" : ": " + refused);
    printEdit(doc, was + " wrapped in " + pathOf(doc, wrapper));
    return "";
}

std::string runChange(const std::string &tag) {
    std::string why;
    FdkObjectId e = 0, doc = selectionToEdit(tag, "change", e, why);
    if (!doc)
        return why;
    if (!e) { // the element that holds the insertion point or the selected text
        FdkElementRange r = FdkGetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION);
        e = r.beg.parentId;
        if (e && tagOf(doc, e).empty())
            e = FdkGetId(doc, e, FDK_P_ELEM_PARENT);
    }
    if (!e)
        return "nothing is selected in " + nameOf(doc) + ": select the element to change first";
    std::string was = pathOf(doc, e);
    emu::userChangeElement(doc, e, tag);
    printEdit(doc, was + " changed to " + pathOf(doc, e));
    return "";
}

std::string runDrag(const ElementRef &element, const std::string &where, const ElementRef &to) {
    std::string why;
    FdkObjectId doc = activeDocument(why);
    if (!doc)
        return why;
    FdkObjectId e = findElement(doc, element), target = findElement(doc, to);
    if (!e || !target)
        return nameOf(doc) + " has no element " + elementRefText(!e ? element : to);
    if (!FdkGetId(doc, e, FDK_P_ELEM_PARENT))
        return "the highest element cannot be dragged";
    for (FdkObjectId up = target; up; up = FdkGetId(doc, up, FDK_P_ELEM_PARENT))
        if (up == e)
            return elementRefText(element) + " cannot be dragged into itself";
    FdkObjectId parent = where == "into" ? target : FdkGetId(doc, target, FDK_P_ELEM_PARENT);
    if (!parent)
        return "nothing stands " + where + " the highest element";
    FdkObjectId before = where == "before" ? target : where == "after" ? FdkGetId(doc, target, FDK_P_ELEM_NEXT_SIBLING) : 0;
    if (before == e) // in place already: the user's drop moves nothing
        before = FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING);
    std::string was = pathOf(doc, e);
    std::string refused;
    if (!emu::userDragElement(doc, e, parent, before, &refused) && !refused.empty())
        return "the host cannot drag " + was + ": " + refused;
    printEdit(doc, was + " dragged to " + pathOf(doc, e));
    return "";
}

std::string runFollowLink(FdkObjectId doc, int nth) {
    std::vector<std::string> links = emu::hypertextLinks(doc);
    std::string name = nameOf(doc);
    if (static_cast<size_t>(nth) > links.size())
        return name + " has " + (links.empty() ? "no links" : std::to_string(links.size()) + " link" + (links.size() == 1 ? "" : "s"));
    std::printf("link %d of %s: %s\n", nth, name.c_str(), links[static_cast<size_t>(nth) - 1].c_str());
    std::string why;
    FdkObjectId to = emu::followHypertextLink(doc, nth, why);
    if (!to)
        return "cannot follow link " + std::to_string(nth) + " of " + name + ": " + why;
    std::printf("%s\n", describeSelection(to).c_str());
    return "";
}
