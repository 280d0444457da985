// Copy, cut and paste over a document's selection. The clipboard holds either whole elements (with
// their subtrees, attributes, text and the definitions of their tags, so that they paste into a
// document that lacks them) or text with its character properties and paragraph ends.
#include "../fdk_errno.h"
#include "../fdk_kinds.h"
#include "emu_model.h"

namespace emu {

namespace {

struct DocContent : ClipContent {
    Fragment frag;                       // elements, or text with U'\n' at each paragraph end
    std::vector<ElementDef> defs;        // the definitions of the copied elements' tags
    std::vector<std::string> pgfFormats; // the format of each paragraph whose end was copied
    // Tables anchored at the end of a copied paragraph (by the paragraph's index in the text),
    // with their table formats: they come along, as the host copies a table with its anchor.
    struct AnchoredTable {
        size_t pgf;
        FragmentNode node;
        std::string format;
    };
    std::vector<AnchoredTable> tables;
    std::unique_ptr<ClipContent> clone() const override { return std::make_unique<DocContent>(*this); }
};

void collectDefs(const Element *e, std::vector<ElementDef> &defs) {
    if (e->isText())
        return;
    bool known = false;
    for (const ElementDef &d : defs)
        known = known || d.name == e->def->name;
    if (!known) {
        ElementDef copy;
        copy.name = e->def->name;
        copy.elemType = e->def->elemType;
        copy.generalRule = e->def->generalRule;
        copy.pgfFormat = e->def->pgfFormat;
        copy.flag1573 = e->def->flag1573;
        copy.attrs = e->def->attrs;
        defs.push_back(std::move(copy));
    }
    for (const Element *c = e->first; c; c = c->next)
        collectDefs(c, defs);
}

// Definitions the target document lacks are made like the copied ones (the document's own win).
void ensureDefs(Document *doc, const std::vector<ElementDef> &defs) {
    for (const ElementDef &d : defs) {
        if (findNamed(doc, FDK_KIND_ELEMENT_DEF, d.name))
            continue;
        ElementDef *made = makeDef(doc, d.name, d.elemType);
        made->generalRule = d.generalRule;
        made->flag1573 = d.flag1573;
        made->attrs = d.attrs;
        if (!d.pgfFormat.empty()) {
            makeNamed(doc, FDK_KIND_PGF_FORMAT, d.pgfFormat);
            made->pgfFormat = d.pgfFormat;
        }
    }
}

bool sameLoc(const FdkTextLoc &a, const FdkTextLoc &b) { return a.objId == b.objId && a.offset == b.offset; }

bool selectionEmpty(Document *doc) {
    return selectedElements(doc).empty() && (!doc->sel.beg.objId || sameLoc(doc->sel.beg, doc->sel.end));
}

int take(FdkObjectId docId, int, bool cut, std::unique_ptr<ClipContent> &out) {
    Document *doc = docOf(docId);
    if (!doc)
        return FDK_E_BAD_OBJECT;
    if (selectionEmpty(doc))
        return FDK_E_BAD_ARGUMENT;
    auto content = std::make_unique<DocContent>();
    if (std::vector<Element *> whole = selectedElements(doc); !whole.empty()) {
        for (Element *e : whole) {
            content->frag.nodes.push_back(copySubtree(e));
            collectDefs(e, content->defs);
        }
    } else {
        // A selection up to the end of a paragraph (offset FDK_OFFSET_END) takes its end too.
        const FdkTextRange r = doc->sel;
        content->frag = copyTextRange(doc, r);
        std::vector<Paragraph *> pgfs = pgfsOfRange(doc, r);
        bool withEnd = r.end.offset == FDK_OFFSET_END && !pgfs.empty();
        for (size_t i = 0; i + (withEnd ? 0 : 1) < pgfs.size(); i++)
            content->pgfFormats.push_back(pgfs[i]->format);
        if (withEnd) {
            content->frag.text.push_back(U'\n');
            content->frag.props.push_back(CharProps{});
        }
        for (size_t i = 0; i < pgfs.size(); i++) {
            Paragraph *p = pgfs[i];
            bool endCopied = i + 1 < pgfs.size() || withEnd;
            if (!endCopied || !p->elem)
                continue;
            // The tables that follow the paragraph's element are anchored at its end.
            for (Element *t = p->elem->next; t && t->type() == 8; t = t->next) {
                FdkTextLoc at = tableAnchor(t);
                auto *table = objAs<Table>(t->fmt());
                if (at.objId != p->id || !table)
                    break;
                content->tables.push_back({i, copySubtree(t), table->format});
                collectDefs(t, content->defs);
            }
        }
    }
    if (content->frag.empty())
        return FDK_E_BAD_ARGUMENT;
    if (cut && !clearSelection(doc))
        return FDK_E_REFUSED;
    out = std::move(content);
    return 0;
}

int pasteElements(Document *doc, const DocContent &c) {
    Element *parent = nullptr, *before = nullptr;
    if (!insertionPoint(doc, doc->esel.beg, parent, before))
        return FDK_E_BAD_ARGUMENT;
    ensureDefs(doc, c.defs);
    std::vector<Element *> added = insertFragment(doc, parent, before, c.frag);
    FdkElementLoc after{parent->id, added.back()->next ? added.back()->next->id : 0, 0};
    setElementSelection(doc, FdkElementRange{after, after});
    return 0;
}

// Inserts text with its properties at an offset of a paragraph; gives the location after it.
bool insertRun(Document *doc, FdkTextLoc at, const std::u32string &text, const std::vector<CharProps> &props,
               FdkTextLoc &after) {
    if (text.empty()) {
        after = at;
        return true;
    }
    if (!insertTextAtTextLoc(doc, at, insertedText(text), &after))
        return false;
    size_t k = 0;
    const FdkTextRange inserted{{after.objId, after.offset - static_cast<int32_t>(text.size())}, after};
    forEachSpan(doc, inserted, [&](Paragraph *, Chunk *chunk, int32_t from, int32_t to) {
        size_t n = std::min(static_cast<size_t>(to - from), props.size() - k);
        setCharProps(doc, *chunk, from, props.data() + k, n);
        k += n;
    });
    return true;
}

// A new empty paragraph after p: a sibling element of the same definition in a structured flow.
Paragraph *newPgfAfter(Document *doc, Paragraph *p, const std::string &format) {
    Paragraph *made = nullptr;
    if (!p->elem) {
        made = makeUnstructuredPgf(p->flow, p);
    } else if (p->elem->parent && p->elem->def) {
        Element *e = newElement(doc, p->elem->def);
        makeFormattingObject(e);
        linkElement(p->elem->parent, e, p->elem->next);
        made = e->ownPgf();
    }
    if (made)
        made->format = format;
    return made;
}

int pasteText(Document *doc, const DocContent &c) {
    FdkTextLoc at = doc->sel.beg;
    auto *p = FDK_KIND_OF(at.objId) == FDK_KIND_PGF ? objAs<Paragraph>(at.objId) : nullptr;
    if (!p || p->doc != doc)
        return FDK_E_BAD_ARGUMENT;
    if (pgfLocked(p))
        return FDK_E_REFUSED;
    at.offset = at.offset == FDK_OFFSET_END ? pgfLength(p) : clampOffset(p, at.offset);
    // the text between paragraph ends
    std::vector<std::pair<std::u32string, std::vector<CharProps>>> parts(1);
    for (size_t i = 0; i < c.frag.text.size(); i++) {
        if (c.frag.text[i] == U'\n') {
            parts.emplace_back();
            continue;
        }
        parts.back().first.push_back(c.frag.text[i]);
        parts.back().second.push_back(i < c.frag.props.size() ? c.frag.props[i] : CharProps{});
    }
    FdkTextLoc end{};
    if (parts.size() == 1) {
        if (!insertRun(doc, at, parts[0].first, parts[0].second, end))
            return FDK_E_REFUSED;
        setTextSelection(doc, FdkTextRange{end, end});
        return 0;
    }
    // Paragraph ends split the paragraph: the text after the insertion point follows the last part.
    const FdkTextRange rest{at, {at.objId, FDK_OFFSET_END}};
    Fragment tail = copyTextRange(doc, rest);
    if (!tail.text.empty())
        deleteTextRange(doc, rest);
    const std::string ownFormat = p->format;
    std::vector<Paragraph *> pasted(parts.size(), nullptr);
    for (size_t i = 0; i < parts.size(); i++) {
        if (i > 0) {
            p = newPgfAfter(doc, p, i < c.pgfFormats.size() ? c.pgfFormats[i] : ownFormat);
            if (!p)
                return FDK_E_REFUSED;
            at = FdkTextLoc{p->id, 0};
        }
        if (!insertRun(doc, at, parts[i].first, parts[i].second, end))
            return FDK_E_REFUSED;
        p = objAs<Paragraph>(end.objId);
        if (i < c.pgfFormats.size())
            p->format = c.pgfFormats[i];
        pasted[i] = p;
    }
    FdkTextLoc afterTail;
    insertRun(doc, end, tail.text, tail.props, afterTail);
    // The tables copied with their anchors follow the paragraphs they were anchored in.
    if (!c.tables.empty())
        ensureDefs(doc, c.defs);
    for (size_t k = c.tables.size(); k-- > 0;) {
        const auto &t = c.tables[k];
        Paragraph *anchor = t.pgf < pasted.size() ? pasted[t.pgf] : nullptr;
        if (!anchor || !anchor->elem || !anchor->elem->parent)
            continue;
        Fragment one;
        one.nodes.push_back(t.node);
        for (Element *e : insertFragment(doc, anchor->elem->parent, anchor->elem->next, one))
            if (auto *table = objAs<Table>(e->fmt()))
                table->format = t.format;
    }
    setTextSelection(doc, FdkTextRange{end, end});
    return 0;
}

// Whether the copied elements (or the tables that come with copied text) fit where the paste
// puts them: under the selection's parent, or beside the element of the paragraph the text goes
// into. A paste that would nest elements too deeply is refused before anything changes.
bool pasteFits(Document *doc, const DocContent &c) {
    Element *parent = nullptr;
    std::vector<const FragmentNode *> nodes;
    if (!c.frag.nodes.empty()) {
        parent = elementOf(doc, doc->esel.beg.parentId);
        for (const FragmentNode &n : c.frag.nodes)
            nodes.push_back(&n);
    } else if (auto *p = FDK_KIND_OF(doc->sel.beg.objId) == FDK_KIND_PGF ? objAs<Paragraph>(doc->sel.beg.objId) : nullptr) {
        parent = p->elem ? p->elem->parent : nullptr;
        for (const DocContent::AnchoredTable &t : c.tables)
            nodes.push_back(&t.node);
    }
    for (const FragmentNode *n : nodes)
        if (parent && !n->tag.empty() && !fitsUnder(parent, heightOf(*n)))
            return false;
    return true;
}

int paste(FdkObjectId docId, int, const ClipContent &content) {
    Document *doc = docOf(docId);
    if (!doc)
        return FDK_E_BAD_OBJECT;
    auto *c = dynamic_cast<const DocContent *>(&content);
    if (!c)
        return FDK_E_BAD_ARGUMENT;
    if (!pasteFits(doc, *c))
        return FDK_E_REFUSED;
    // Pasting over a selection replaces it.
    if (!selectionEmpty(doc) && !clearSelection(doc))
        return FDK_E_REFUSED;
    return c->frag.nodes.empty() ? pasteText(doc, *c) : pasteElements(doc, *c);
}

// Registered at load and again at every reset, so that a test that puts a source of its own in
// place gets the documents' source back with the next session.
void registerDocumentClipboard() { registerClipboardSource(ClipboardSource{take, paste}); }
EMU_ON_RESET(registerDocumentClipboard);
const bool registeredAtLoad = (registerDocumentClipboard(), true);

} // namespace

} // namespace emu
