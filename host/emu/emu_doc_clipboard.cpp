// Copy, cut and paste of a document's selection: whole elements of the element selection, or the
// text of the text selection. Pasting elements inserts copies at the element selection's begin;
// pasting text inserts it at the end of the text selection.
#include "../fdk_props_doc.h"
#include "emu_model.h"

namespace emu {

namespace {

struct DocClip : ClipContent {
    Fragment fragment;
    std::unique_ptr<ClipContent> clone() const override { return std::make_unique<DocClip>(*this); }
};

Element *elemIn(Document *doc, FdkObjectId id) {
    Element *e = id ? elementOf(doc, id) : nullptr;
    return e && e->doc == doc ? e : nullptr;
}

// The whole elements the element selection covers, in order; empty when it covers none.
std::vector<Element *> selectedElements(Document *doc) {
    const FdkElementRange &er = doc->esel;
    Element *p = elemIn(doc, er.beg.parentId);
    Element *b = elemIn(doc, er.beg.childId);
    std::vector<Element *> out;
    if (!p || !b || b->parent != p || er.beg.parentId != er.end.parentId || er.beg.childId == er.end.childId ||
        er.beg.offset != 0 || er.end.offset != 0 || b->isText())
        return out;
    Element *stop = elemIn(doc, er.end.childId);
    for (Element *x = b; x && x != stop; x = x->next)
        out.push_back(x);
    return out;
}

int take(FdkObjectId docId, int, bool cut, std::unique_ptr<ClipContent> &out) {
    Document *doc = docOf(docId);
    if (!doc)
        return FDK_E_BAD_OBJECT;
    auto clip = std::make_unique<DocClip>();
    std::vector<Element *> elems = selectedElements(doc);
    if (!elems.empty()) {
        for (Element *e : elems) {
            if (cut && e->type() == FDK_ELEM_TABLE_CELL)
                return FDK_E_REFUSED;
            clip->fragment.nodes.push_back(copySubtree(e));
        }
    } else if (doc->sel.beg.objId) {
        clip->fragment = copyTextRange(doc, doc->sel);
    }
    if (clip->fragment.empty())
        return FDK_E_BAD_ARGUMENT;
    if (cut && !clearSelection(doc))
        return FDK_E_REFUSED;
    out = std::move(clip);
    return 0;
}

int paste(FdkObjectId docId, int, const ClipContent &content) {
    Document *doc = docOf(docId);
    if (!doc)
        return FDK_E_BAD_OBJECT;
    const auto *clip = dynamic_cast<const DocClip *>(&content);
    if (!clip)
        return FDK_E_BAD_ARGUMENT;
    if (!clip->fragment.nodes.empty()) {
        const FdkElementLoc &at = doc->esel.beg;
        Element *parent = elemIn(doc, at.parentId);
        Element *before = elemIn(doc, at.childId);
        if (!parent || (before && before->parent != parent) || (at.offset != 0 && at.offset != FDK_OFFSET_END))
            return FDK_E_BAD_ARGUMENT;
        std::vector<Element *> added = insertFragment(doc, parent, before, clip->fragment);
        if (added.empty())
            return FDK_E_BAD_ARGUMENT;
        FdkObjectId after = added.back()->next ? added.back()->next->id : 0;
        setElementSelection(doc, FdkElementRange{{parent->id, after, 0}, {parent->id, after, 0}});
        return 0;
    }
    FdkTextLoc end = doc->sel.end;
    FdkTextLoc after{};
    if (!end.objId || !insertTextAtTextLoc(doc, end, clip->fragment.text, &after))
        return FDK_E_BAD_ARGUMENT;
    setTextSelection(doc, FdkTextRange{after, after});
    return 0;
}

// Registered at load and again at every session reset (a test may register its own source).
void registerDocumentSource() { registerClipboardSource(ClipboardSource{take, paste}); }
struct Registration {
    Registration() { registerDocumentSource(); }
} registration;
EMU_ON_RESET(registerDocumentSource);

} // namespace

} // namespace emu
