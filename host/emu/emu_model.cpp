// The document model: objects of a document, the element tree over the paragraphs, text edits.
#include <algorithm>
#include <unordered_set>

#include "emu_docs_control.h"
#include "emu_model.h"

namespace emu {

namespace {

// While on, textLocAt maps every location whose parent is a cell to {0, 0}. It is off again after
// each session reset.
bool cellsWithoutText = false;
void resetModel() { cellsWithoutText = false; }
EMU_ON_RESET(resetModel);

} // namespace

void setCellContentWithoutText(bool on) { cellsWithoutText = on; }

// ---------------------------------------------------------------- text conversions

std::u32string toU32(const std::string &s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Lead-byte length: below 0x80 is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4, anything
        // else 0. Example: 0xC3 has (c >> 5) == 6, so it starts 2 bytes.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A bad lead byte, or a sequence cut off by the end of the string, gives U+FFFD and moves
        // on by one byte only. Continuation bytes are not checked; only their low 6 bits are used.
        if (n == 0 || i + n > s.size()) {
            out.push_back(0xFFFD);
            i++;
            continue;
        }
        // Example: "é" is C3 A9. The lead gives 0x03, and (0x03 << 6) | 0x29 = 0xE9.
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n; k++)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::string toU8(const std::u32string &t) {
    std::string out;
    out.reserve(t.size());
    // Each code point is encoded by its range, and everything from 0x10000 up takes 4 bytes.
    // Example: 0xE9 becomes 0xC3 0xA9.
    for (char32_t cp : t) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string fileNameOf(const std::string &path) {
    // Either separator counts: "a/b\c.txt" gives "c.txt", and a path with no separator is returned
    // whole.
    size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// ---------------------------------------------------------------- documents and catalogs

Book *bookOf(FdkObjectId id) { return FDK_KIND_OF(id) == FDK_KIND_BOOK ? objAs<Book>(id) : nullptr; }

FdkObjectId addTo(Document *doc, uint32_t kind, std::unique_ptr<Object> obj) {
    // The object is registered under its owner's id and recorded in owned, which dropDocument and
    // dropBook remove in one sweep.
    FdkObjectId id = objAdd(kind, std::move(obj), doc->id);
    doc->owned.push_back(id);
    return id;
}

FdkObjectId addTo(Book *book, uint32_t kind, std::unique_ptr<Object> obj) {
    FdkObjectId id = objAdd(kind, std::move(obj), book->id);
    book->owned.push_back(id);
    return id;
}

Page *addPage(Document *doc, int kind, const std::string &name, const std::string &master) {
    auto pg = std::make_unique<Page>();
    Page *page = pg.get();
    page->doc = doc;
    // number is the page's index within its own kind's list, and numberText is that index plus
    // one. The kind selects the page object kind by offset from FDK_KIND_BODY_PAGE.
    page->number = static_cast<int32_t>(doc->pages[kind].size());
    page->name = name;
    page->numberText = std::to_string(page->number + 1);
    page->master = master;
    addTo(doc, FDK_KIND_BODY_PAGE + static_cast<uint32_t>(kind), std::move(pg));
    auto fr = std::make_unique<PageFrame>();
    fr->doc = doc;
    fr->page = page->id;
    // Every page gets its own PageFrame, which refers back to the page by id.
    page->frame = addTo(doc, FDK_KIND_PAGE_FRAME, std::move(fr));
    // The previous last page of the same kind is linked forward to the new one.
    if (!doc->pages[kind].empty())
        doc->pages[kind].back()->nextPage = page->id;
    doc->pages[kind].push_back(page);
    return page;
}

bool removePage(Page *page) {
    Document *doc = page->doc;
    int kind = static_cast<int>(FDK_KIND_OF(page->id)) - FDK_KIND_BODY_PAGE;
    // Only the three page kinds counted from FDK_KIND_BODY_PAGE are accepted. The last body page
    // (kind 0) can never be removed.
    if (kind < 0 || kind > 2)
        return false;
    auto &v = doc->pages[kind];
    auto it = std::find(v.begin(), v.end(), page);
    if (it == v.end() || (kind == 0 && v.size() == 1))
        return false;
    // The predecessor takes over the removed page's nextPage, so the chain skips it.
    if (it != v.begin())
        (*(it - 1))->nextPage = page->nextPage;
    if (doc->currentPage == page->id)
        doc->currentPage = doc->pages[0].front()->id;
    v.erase(it);
    FdkObjectId frame = page->frame, id = page->id;
    auto &owned = doc->owned;
    // The frame and the page leave owned before being removed, so dropDocument never sees their
    // ids again.
    owned.erase(std::remove(owned.begin(), owned.end(), frame), owned.end());
    owned.erase(std::remove(owned.begin(), owned.end(), id), owned.end());
    objRemove(frame);
    objRemove(id);
    return true;
}

void assignUniqueIds(Document *doc, const std::vector<int32_t *> &slots) {
    size_t i = 0;
    // The fast path hands out consecutive numbers until nextUniqueId passes kMaxUniqueId.
    for (; i < slots.size() && doc->nextUniqueId <= kMaxUniqueId; i++)
        *slots[i] = doc->nextUniqueId++;
    if (i == slots.size())
        return;
    // Every number up to the largest id has been handed out: the lowest numbers that no element
    // or paragraph of the document holds now.
    for (size_t k = i; k < slots.size(); k++)
        *slots[k] = 0;
    // Numbers held now by the document's elements and paragraphs. The slots still to fill were
    // zeroed above, so their old values do not count.
    std::unordered_set<int32_t> used;
    for (FdkObjectId id : doc->owned) {
        Object *o = objFind(id);
        if (auto *e = dynamic_cast<Element *>(o))
            used.insert(e->uniqueId);
        else if (auto *p = dynamic_cast<Paragraph *>(o))
            used.insert(p->uniqueId);
    }
    int32_t free = 1;
    // Example: with 1, 2 and 4 held, two remaining slots get 3 and then 5. Each number handed out
    // joins used, so no two slots share one.
    for (; i < slots.size(); i++) {
        while (free < kMaxUniqueId && used.count(free))
            free++;
        *slots[i] = free; // more than two billion objects in one document: no free number is left
        used.insert(free);
    }
}

int32_t takeUniqueId(Document *doc) {
    if (doc->nextUniqueId <= kMaxUniqueId)
        return doc->nextUniqueId++;
    int32_t id = 0;
    // Once the counter is spent, a single number comes from the search for the lowest free one.
    assignUniqueIds(doc, {&id});
    return id;
}

Document *newDocument(bool withDefaults) {
    auto d = std::make_unique<Document>();
    Document *doc = d.get();
    objAdd(FDK_KIND_DOC, std::move(d), 0);
    if (withDefaults) {
        // withDefaults gives eight named colours and the Body paragraph format.
        for (const char *c : {"Black", "White", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow"})
            makeNamed(doc, FDK_KIND_COLOR, c);
        makeNamed(doc, FDK_KIND_PGF_FORMAT, "Body");
    }
    // One body page and the two master pages; every flow's frame lies on the body page.
    addPage(doc, 0, "", "Right");
    addPage(doc, 1, "Left", "");
    addPage(doc, 1, "Right", "");
    // The single body page made above is where the document starts.
    doc->currentPage = doc->pages[0].front()->id;
    return doc;
}

void openInSession(Document *doc) {
    Session &s = session();
    s.openDocs.push_back(doc->id);
    // Invisible documents join frontOrder too, at the back, but only visible ones become active.
    s.frontOrder.push_back(doc->id);
    if (doc->visible)
        bringToFront(doc->id);
}

void openInSession(Book *book) {
    Session &s = session();
    s.openBooks.push_back(book->id);
    s.frontOrder.push_back(book->id);
    if (book->visible)
        bringToFront(book->id);
}

void bringToFront(FdkObjectId docOrBook) {
    Session &s = session();
    bool book = FDK_KIND_OF(docOrBook) == FDK_KIND_BOOK;
    // At most one of activeDoc and activeBook is set: bringing a book forward clears the active
    // document, and the reverse.
    s.activeDoc = book ? 0 : docOrBook;
    s.activeBook = book ? docOrBook : 0;
    auto &order = s.frontOrder;
    order.erase(std::remove(order.begin(), order.end(), docOrBook), order.end());
    // The back of frontOrder is the frontmost document or book.
    order.push_back(docOrBook);
}

FdkObjectId lastInFront(const std::vector<FdkObjectId> &docsOrBooks) {
    const auto &order = session().frontOrder;
    // Scans from the frontmost backwards and answers the first id found in docsOrBooks, or 0.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (std::find(docsOrBooks.begin(), docsOrBooks.end(), *it) != docsOrBooks.end())
            return *it;
    return 0;
}

void dropDocument(Document *doc) {
    Session &s = session();
    FdkObjectId id = doc->id;
    s.openDocs.erase(std::remove(s.openDocs.begin(), s.openDocs.end(), id), s.openDocs.end());
    s.frontOrder.erase(std::remove(s.frontOrder.begin(), s.frontOrder.end(), id), s.frontOrder.end());
    std::vector<FdkObjectId> owned;
    // The owned list is swapped out before the removals, so the loop runs over a copy and the
    // document is left with none.
    owned.swap(doc->owned);
    for (FdkObjectId o : owned)
        objRemove(o);
    objRemove(id);
    if (s.activeDoc == id) {
        s.activeDoc = 0;
        // The next active document is the first visible one in open order, not in front order. It
        // is 0 when none is visible.
        for (FdkObjectId d : s.openDocs) {
            Document *other = docOf(d);
            if (other && other->visible) {
                s.activeDoc = d;
                break;
            }
        }
    }
}

void dropBook(Book *book) {
    Session &s = session();
    FdkObjectId id = book->id;
    s.openBooks.erase(std::remove(s.openBooks.begin(), s.openBooks.end(), id), s.openBooks.end());
    s.frontOrder.erase(std::remove(s.frontOrder.begin(), s.frontOrder.end(), id), s.frontOrder.end());
    std::vector<FdkObjectId> owned;
    owned.swap(book->owned);
    for (FdkObjectId o : owned)
        objRemove(o);
    objRemove(id);
    if (s.activeBook == id)
        s.activeBook = s.openBooks.empty() ? 0 : s.openBooks.front();
}

// operator[] makes an empty catalog for a kind on first use. findNamed only looks up, and makes
// none.
Catalog &catalog(Document *doc, uint32_t kind) { return doc->catalogs[kind]; }

Named *findNamed(Document *doc, uint32_t kind, std::string_view name) {
    auto it = doc->catalogs.find(kind);
    if (it == doc->catalogs.end())
        return nullptr;
    auto n = it->second.byName.find(name);
    return n == it->second.byName.end() ? nullptr : n->second;
}

Named *makeNamed(Document *doc, uint32_t kind, const std::string &name) {
    // Get-or-create: an existing name of that kind is answered as is.
    if (Named *n = findNamed(doc, kind, name))
        return n;
    // Element definitions are made as ElementDef so makeDef can cast the result.
    std::unique_ptr<Named> n = kind == FDK_KIND_ELEMENT_DEF ? std::make_unique<ElementDef>() : std::make_unique<Named>();
    Named *raw = n.get();
    raw->doc = doc;
    raw->kind = kind;
    raw->name = name;
    Catalog &c = catalog(doc, kind);
    // index is the item's position in the catalog's items, kept in step by removeNamed.
    raw->index = c.items.size();
    addTo(doc, kind, std::move(n));
    c.items.push_back(raw);
    c.byName[name] = raw;
    return raw;
}

ElementDef *makeDef(Document *doc, const std::string &tag, int32_t elemType) {
    bool existed = findNamed(doc, FDK_KIND_ELEMENT_DEF, tag) != nullptr;
    auto *d = static_cast<ElementDef *>(makeNamed(doc, FDK_KIND_ELEMENT_DEF, tag));
    // The element type is set only when the definition is new; an existing one keeps its own.
    if (!existed)
        d->elemType = elemType;
    return d;
}

void removeNamed(Named *n) {
    Catalog &c = catalog(n->doc, n->kind);
    c.items.erase(c.items.begin() + static_cast<long>(n->index));
    // Later items move up one, so each index is reset to its new position.
    for (size_t i = n->index; i < c.items.size(); i++)
        c.items[i]->index = i;
    c.byName.erase(n->name);
    // namedRemoved counts removals from this document.
    n->doc->namedRemoved++;
    objRemove(n->id);
}

uint32_t internProps(Document *doc, const CharProps &p) {
    // A linear search, so equal property sets share one index. Entries are only ever appended, so
    // an index stays valid as long as the document lives.
    for (size_t i = 0; i < doc->propTable.size(); i++)
        if (doc->propTable[i] == p)
            return static_cast<uint32_t>(i);
    doc->propTable.push_back(p);
    return static_cast<uint32_t>(doc->propTable.size() - 1);
}

// ---------------------------------------------------------------- flows and paragraphs

Flow *makeFlow(Document *doc, const std::string &name, bool structured) {
    auto f = std::make_unique<Flow>();
    Flow *flow = f.get();
    flow->doc = doc;
    flow->name = name;
    flow->structured = structured;
    addTo(doc, FDK_KIND_FLOW, std::move(f));
    auto fr = std::make_unique<TextFrame>();
    fr->doc = doc;
    fr->flow = flow;
    // The text frame lies on the first body page's frame, or on none when there is no body page.
    fr->pageFrame = doc->pages[0].empty() ? 0 : doc->pages[0].front()->frame;
    flow->frame = addTo(doc, FDK_KIND_TEXT_FRAME, std::move(fr));
    doc->flows.push_back(flow);
    // The first flow made becomes the main flow.
    if (!doc->mainFlow)
        doc->mainFlow = flow;
    return flow;
}

namespace {

Paragraph *newPgfObject(Document *doc, Flow *flow) {
    auto p = std::make_unique<Paragraph>();
    Paragraph *pgf = p.get();
    pgf->doc = doc;
    pgf->flow = flow;
    // Every paragraph takes a unique id from the same counter as elements.
    pgf->uniqueId = takeUniqueId(doc);
    addTo(doc, FDK_KIND_PGF, std::move(p));
    return pgf;
}

// Preorder successor of x that skips x's subtree, staying inside bound's subtree.
Element *nextSkip(Element *x, Element *bound) {
    // Example: for x, the last child of a child of bound, the walk climbs to bound and answers
    // null.
    while (x && x != bound && !x->next)
        x = x->parent;
    if (!x || x == bound)
        return nullptr;
    return x->next;
}

Element *prevSkip(Element *x, Element *bound) {
    // The mirror of nextSkip: the previous sibling of x, or of its nearest ancestor below bound
    // that has one.
    while (x && x != bound && !x->prev)
        x = x->parent;
    if (!x || x == bound)
        return nullptr;
    return x->prev;
}

Element *rootOf(Element *e) {
    while (e->parent)
        e = e->parent;
    return e;
}

// The element whose subtree bounds a paragraph's chain: its cell or title, else the flow's root.
Element *chainBound(Element *e) {
    if (e->type() == 14 || e->type() == 9)
        return e; // a cell or title that is its own paragraph: a chain of one
    // Climbs to the nearest cell or title (types 14 and 9), else to the top of the tree.
    for (Element *x = e->parent; x; x = x->parent) {
        int t = x->type();
        if (t == 14 || t == 9)
            return x;
        if (!x->parent)
            return x;
    }
    return e;
}

// First paragraph in the subtree of e, searching forwards (enterTables) or backwards.
Paragraph *searchPgf(Element *e, bool forward, bool enterTables) {
    if (!e)
        return nullptr;
    // An element that already lies in a paragraph answers that paragraph directly.
    if (e->pgf)
        return e->pgf;
    Element *x = e;
    while (x) {
        if (x->ownPgf())
            return x->ownPgf();
        // Tables (type 8) below e are passed over unless enterTables is set. A table at e itself
        // is always entered.
        bool descend = (enterTables || x->type() != 8 || x == e);
        Element *child = descend ? (forward ? x->first : x->last) : nullptr;
        if (child) {
            x = child;
            continue;
        }
        x = forward ? nextSkip(x, e) : prevSkip(x, e);
    }
    return nullptr;
}

void removePgfObject(Paragraph *p) {
    // Markers anchored in the paragraph are detached before it is removed, so none keeps a pointer
    // to it.
    for (Marker *m : p->anchors)
        m->pgf = nullptr;
    objRemove(p->id);
}

bool formsPgf(const Element *e) {
    // Text nodes and elements outside a document never form a paragraph.
    if (!e->doc || e->isText())
        return false;
    // Only element types 1, 9 and 14 can form one.
    int t = e->def->elemType;
    if (t != 1 && t != 9 && t != 14)
        return false;
    // Such an element forms a paragraph when its definition names a paragraph format, when it
    // holds text children, or when it has no children at all.
    return !e->def->pgfFormat.empty() || e->textKids > 0 || e->first == nullptr;
}

void setPgfSubtree(Element *e, Paragraph *p) {
    Element *x = e;
    while (x) {
        // A paragraph owned lower in the subtree is absorbed: its object is removed and every node
        // of the subtree then points at p.
        if (x->ownPgf() && x->ownPgf() != p) {
            removePgfObject(x->ownPgf());
            x->setOwnPgf(nullptr);
        }
        x->pgf = p;
        if (x->first) {
            x = x->first;
            continue;
        }
        x = nextSkip(x, e);
    }
    // p is marked dirty so its chunks and offsets are rebuilt before the next read.
    p->dirty = true;
}

// Re-decides whether e (which lies outside any paragraph) forms a paragraph, and below it.
void reparagraph(Element *e) {
    if (!e->doc)
        return;
    // When e forms a paragraph it makes one if needed and claims its whole subtree. Otherwise it
    // drops any paragraph of its own and decides again for each child.
    if (formsPgf(e)) {
        if (!e->ownPgf()) {
            Paragraph *p = newPgfObject(e->doc, nullptr);
            p->elem = e;
            if (!e->def->pgfFormat.empty())
                p->format = e->def->pgfFormat;
            e->setOwnPgf(p);
        }
        setPgfSubtree(e, e->ownPgf());
        return;
    }
    if (e->ownPgf()) {
        removePgfObject(e->ownPgf());
        e->setOwnPgf(nullptr);
    }
    e->pgf = nullptr;
    for (Element *c = e->first; c; c = c->next)
        if (c->pgf || !c->isText())
            reparagraph(c);
}

void recheck(Element *p) {
    if (!p || !p->doc)
        return;
    // A parent inside another element's paragraph only marks that paragraph dirty, because the
    // paragraph's owner decides.
    if (p->pgf && p->pgf != p->ownPgf()) {
        p->pgf->dirty = true;
        return;
    }
    // A parent whose answer to formsPgf changed is redone. One that still owns its paragraph just
    // marks it dirty.
    if (formsPgf(p) != (p->ownPgf() != nullptr))
        reparagraph(p);
    else if (p->ownPgf())
        p->ownPgf()->dirty = true;
}

void unlink(Element *e) {
    Element *p = e->parent;
    if (e->prev)
        e->prev->next = e->next;
    else if (p)
        p->first = e->next;
    if (e->next)
        e->next->prev = e->prev;
    else if (p)
        p->last = e->prev;
    // textKids drops for a text child, so recheck sees the parent's new answer to formsPgf.
    if (p && e->isText())
        p->textKids--;
    // e is left detached, but its own pgf fields are not cleared here.
    e->parent = e->prev = e->next = nullptr;
    recheck(p);
}

} // namespace

void rebuildChunks(Paragraph *p) {
    p->chunks.clear();
    int32_t off = 0;
    if (p->elem) {
        Element *root = p->elem;
        // The chunks gathered in place first (the few of most paragraphs), so that the list is
        // taken at its size at once (grown by doubling it made most of the allocations of a
        // restore: saves 9% there, 4% on validate), without a pass to count them (4.7% of a
        // restore, 1.9% of a hide).
        Chunk *few[16];
        size_t gathered = 0;
        Element *x = root;
        while (x) {
            // beg is set on entry and end on leaving, in preorder, so every node spans the text of
            // its subtree. Example: a root with text nodes of 2 and 5 characters gives spans 0–2,
            // 2–7, and 0–7 for the root.
            x->beg = off;
            if (x->text) {
                // When the 17th chunk is met, the 16 gathered move into the list reserved at 32.
                // From then on chunks are pushed there directly.
                if (gathered == std::size(few)) {
                    p->chunks.reserve(2 * gathered);
                    p->chunks.assign(few, few + gathered);
                }
                if (gathered < std::size(few))
                    few[gathered] = x->text.get();
                else
                    p->chunks.push_back(x->text.get());
                gathered++;
                off += x->text->size();
            }
            if (x->first) {
                x = x->first;
                continue;
            }
            // leave x and every ancestor whose last child it closes
            while (true) {
                x->end = off;
                if (x == root) {
                    x = nullptr;
                    break;
                }
                if (x->next) {
                    x = x->next;
                    break;
                }
                x = x->parent;
            }
        }
        // With 16 chunks or fewer the list is filled in one assign from the local array.
        if (gathered <= std::size(few))
            p->chunks.assign(few, few + gathered);
    } else if (p->own) {
        p->chunks.push_back(p->own.get());
        off = p->own->size();
    }
    p->length = off;
    p->dirty = false;
}

int32_t pgfLength(Paragraph *p) {
    // refresh is called before the cached length is read.
    refresh(p);
    return p->length;
}

int32_t clampOffset(Paragraph *p, int32_t off) {
    int32_t len = pgfLength(p);
    // Example: with a length of 5, an offset of -3 gives 0 and 9 gives 5.
    if (off < 0)
        return 0;
    return off > len ? len : off;
}

Paragraph *makeUnstructuredPgf(Flow *flow, Paragraph *after, const std::string &text) {
    Paragraph *p = newPgfObject(flow->doc, flow);
    p->own = std::make_unique<Chunk>();
    p->own->setOwner(p);
    p->own->appendUtf8(text, 0);
    // after null puts the paragraph first in the flow. The flow's first and last pointers follow
    // the new links.
    Paragraph *next = after ? after->unext : flow->ufirst;
    p->uprev = after;
    p->unext = next;
    if (after)
        after->unext = p;
    else
        flow->ufirst = p;
    if (next)
        next->uprev = p;
    else
        flow->ulast = p;
    return p;
}

Paragraph *nextPgf(Paragraph *p) {
    if (!p->elem)
        return p->unext;
    Element *bound = chainBound(p->elem);
    // A cell or title that is its own paragraph has no neighbours in its chain.
    if (bound == p->elem)
        return nullptr;
    for (Element *x = nextSkip(p->elem, bound); x;) {
        if (x->ownPgf())
            return x->ownPgf();
        // Tables (type 8) are not entered, so the next paragraph of the chain skips any table's
        // text.
        if (x->first && x->type() != 8) {
            x = x->first;
            continue;
        }
        x = nextSkip(x, bound);
    }
    return nullptr;
}

Paragraph *prevPgf(Paragraph *p) {
    if (!p->elem)
        return p->uprev;
    Element *bound = chainBound(p->elem);
    if (bound == p->elem)
        return nullptr;
    for (Element *x = prevSkip(p->elem, bound); x;) {
        if (x->ownPgf())
            return x->ownPgf();
        // The mirror of nextPgf: backwards through the chain, again without entering tables.
        if (x->last && x->type() != 8) {
            x = x->last;
            continue;
        }
        x = prevSkip(x, bound);
    }
    return nullptr;
}

Paragraph *nextPgfInOrder(Paragraph *p) {
    // Unlike nextPgf, this walks the whole tree, tables and cells included, in document order.
    if (!p->elem)
        return p->unext;
    Element *root = rootOf(p->elem);
    for (Element *x = nextSkip(p->elem, root); x;) {
        if (x->ownPgf())
            return x->ownPgf();
        if (x->first) {
            x = x->first;
            continue;
        }
        x = nextSkip(x, root);
    }
    return nullptr;
}

Paragraph *firstPgfIn(Element *e) { return searchPgf(e, true, true); }
Paragraph *lastPgfIn(Element *e) { return searchPgf(e, false, true); }

// A structured flow's first and last paragraphs skip tables. An unstructured flow keeps its own
// list ends.
Paragraph *firstPgfOf(Flow *f) { return f->structured ? searchPgf(f->root, true, false) : f->ufirst; }
Paragraph *lastPgfOf(Flow *f) { return f->structured ? searchPgf(f->root, false, false) : f->ulast; }

FdkTextLoc tableAnchor(Element *table) {
    // The end of the flow paragraph before the table, else the start of the one after it.
    for (Element *x = table; x && !x->ownPgf(); x = x->parent)
        for (Element *s = x->prev; s; s = s->prev)
            if (Paragraph *p = s->type() == 8 ? nullptr : searchPgf(s, false, false))
                return FdkTextLoc{p->id, pgfLength(p)};
    for (Element *x = table; x && !x->ownPgf(); x = x->parent)
        for (Element *s = x->next; s; s = s->next)
            if (Paragraph *p = s->type() == 8 ? nullptr : searchPgf(s, true, false))
                return FdkTextLoc{p->id, 0};
    // With no paragraph on either side, the table's own text range start is used.
    return elementTextRange(table).beg;
}

Flow *flowOfElement(Element *e) { return e ? rootOf(e)->flow() : nullptr; }
Flow *flowOfPgf(Paragraph *p) { return p->elem ? flowOfElement(p->elem) : p->flow; }

FdkObjectId holderOf(Paragraph *p) {
    // The nearest cell ancestor's formatting object holds the paragraph. Without one, the flow's
    // text frame holds it, or 0 when there is no flow.
    if (p->elem)
        for (Element *x = p->elem; x; x = x->parent)
            if (x->type() == 14)
                return x->fmt();
    Flow *f = flowOfPgf(p);
    return f ? f->frame : 0;
}

bool pgfLocked(Paragraph *p) {
    // Only a paragraph inside a text inset that is locked counts as locked.
    auto *inset = p->inset ? objAs<TextInset>(p->inset) : nullptr;
    return inset && inset->locked;
}

// ---------------------------------------------------------------- elements

Element *newElement(Document *doc, ElementDef *def) {
    auto e = std::make_unique<Element>();
    Element *el = e.get();
    el->doc = doc;
    el->def = def;
    // Text nodes are elements too (made with a null def), and they use up unique ids.
    el->uniqueId = takeUniqueId(doc);
    addTo(doc, FDK_KIND_ELEMENT, std::move(e));
    return el;
}

Element *newTextNode(Document *doc, const std::u32string &text, uint32_t props) {
    Element *t = newElement(doc, nullptr);
    t->text = std::make_unique<Chunk>();
    t->text->setOwner(t);
    // props applies only to the given text. An empty node has no characters to carry it.
    if (!text.empty()) // a new chunk is empty already
        t->text->assign(text, props);
    return t;
}

void linkElement(Element *parent, Element *e, Element *before) {
    e->parent = parent;
    e->next = before;
    // A null before appends e as the parent's last child.
    e->prev = before ? before->prev : parent->last;
    if (e->prev)
        e->prev->next = e;
    else
        parent->first = e;
    if (before)
        before->prev = e;
    else
        parent->last = e;
    if (e->isText())
        parent->textKids++;
    if (!parent->doc)
        return;
    // A parent that owns its paragraph but no longer forms one (say, by taking a non-text child)
    // is redone. Otherwise e's subtree joins the parent's paragraph.
    if (parent->pgf) {
        if (parent->ownPgf() == parent->pgf && !formsPgf(parent))
            reparagraph(parent);
        else
            setPgfSubtree(e, parent->pgf);
    } else {
        // A parent in no paragraph lets e decide for itself, and then the parent is checked again.
        reparagraph(e);
        recheck(parent);
    }
}

int32_t depthOf(const Element *e) {
    int32_t depth = 0;
    // A root has depth 0.
    for (const Element *up = e->parent; up; up = up->parent)
        depth++;
    return depth;
}

// Walked without recursion: first child, else next sibling, else the next sibling of the nearest
// ancestor that has one.
int32_t heightOf(const Element *e) {
    int32_t height = 0, level = 0;
    for (const Element *at = e;;) {
        if (at->first) {
            at = at->first;
            level++;
        } else {
            while (at != e && !at->next) {
                at = at->parent;
                level--;
            }
            if (at == e)
                return height;
            at = at->next;
        }
        // Text nodes do not count. Example: an element holding only text has height 0, and one
        // holding an element that holds text has height 1.
        if (!at->isText())
            height = std::max(height, level);
    }
}

int32_t heightOf(const FragmentNode &n) {
    int32_t height = 0;
    for (const FragmentNode &k : n.kids)
        if (!k.tag.empty())
            height = std::max(height, 1 + heightOf(k));
    return height;
}

// Appends without any paragraph upkeep, unlike linkElement.
void rawLink(Element *parent, Element *e) {
    e->parent = parent;
    e->prev = parent->last;
    e->next = nullptr;
    if (parent->last)
        parent->last->next = e;
    else
        parent->first = e;
    parent->last = e;
    if (e->isText())
        parent->textKids++;
}

void setRoot(Flow *f, Element *root) {
    f->root = root;
    root->extra().flow = f;
    // root's extra() records the flow that flowOfElement reads back. reparagraph then sets up
    // paragraphs over the whole tree.
    reparagraph(root);
}

namespace {

void removeFrom(std::vector<Marker *> &list, Marker *m) { list.erase(std::remove(list.begin(), list.end(), m), list.end()); }

void destroyFormatting(Element *x) {
    if (!x->fmt())
        return;
    Object *o = objFind(x->fmt());
    // A table leaves doc->tables. A marker or cross-reference leaves both lists and its
    // paragraph's anchors, so nothing keeps a pointer to the removed object.
    if (auto *t = dynamic_cast<Table *>(o)) {
        auto &v = x->doc->tables;
        v.erase(std::remove(v.begin(), v.end(), t), v.end());
    } else if (auto *m = dynamic_cast<Marker *>(o)) {
        removeFrom(x->doc->markers, m);
        removeFrom(x->doc->xrefs, m);
        if (m->pgf)
            m->pgf->anchors.remove(m);
    }
    objRemove(x->fmt());
    x->rare->fmt = 0;
}

} // namespace

void deleteElement(Element *e) {
    if (e->parent)
        unlink(e);
    else if (e->flow())
        e->flow()->root = nullptr;
    Element *x = e;
    std::vector<Element *> all;
    // The whole subtree is gathered first, so every pointer the walk follows is still live.
    while (x) {
        all.push_back(x);
        if (x->first) {
            x = x->first;
            continue;
        }
        x = nextSkip(x, e);
    }
    // Paragraphs and formatting objects go before any element object, while the elements they
    // refer to still exist.
    for (Element *d : all) {
        if (d->ownPgf())
            removePgfObject(d->ownPgf());
        if (d->doc)
            destroyFormatting(d);
    }
    for (Element *d : all)
        objRemove(d->id);
}

AttrValues::AttrValues(const std::vector<std::string> &values) {
    size_t n = 0;
    // Values are stored back to back, each ending in a NUL. Example: {"a", "bc"} takes 5 bytes
    // "a\0bc\0" with count 2. strlen cuts a value at any embedded NUL.
    for (const std::string &v : values)
        n += std::strlen(v.c_str()) + 1;
    char *at = reserve(static_cast<uint32_t>(n));
    for (const std::string &v : values) {
        size_t k = std::strlen(v.c_str()) + 1;
        std::memcpy(at, v.c_str(), k);
        at += k;
    }
    count_ = static_cast<uint32_t>(values.size());
}

AttrValues AttrValues::of(const char *const *texts, size_t n) {
    AttrValues out;
    size_t bytes = 0;
    for (size_t i = 0; i < n; i++)
        bytes += std::strlen(texts[i] ? texts[i] : "") + 1;
    char *at = out.reserve(static_cast<uint32_t>(bytes));
    for (size_t i = 0; i < n; i++) {
        const char *t = texts[i] ? texts[i] : "";
        size_t k = std::strlen(t) + 1;
        std::memcpy(at, t, k);
        at += k;
    }
    out.count_ = static_cast<uint32_t>(n);
    return out;
}

std::string AttrValues::operator[](size_t i) const {
    auto it = begin();
    // A linear walk over the packed values; i must be below the count.
    for (; i > 0; i--)
        ++it;
    return *it;
}

// Room for n bytes of values in place of the ones held (whose count the caller sets).
char *AttrValues::reserve(uint32_t n) {
    clear();
    bytes_ = n;
    // Up to kInline bytes stay in the object; anything larger goes to a new heap array.
    if (n <= kInline)
        return inline_;
    heap_ = new char[n];
    return heap_;
}

void setAttr(Element *e, const SharedText &name, const std::vector<std::string> &values) {
    setAttr(e, name, AttrValues(values));
}

void setAttr(Element *e, const SharedText &name, AttrValues values) {
    // An existing name keeps its position and takes the new values. A new one is appended.
    if (Attr *a = findAttr(e, name)) {
        a->values = std::move(values);
        return;
    }
    e->attrs.push_back(Attr{name, std::move(values)});
}

void setAttrs(Element *e, Attr *from, Attr *to) {
    NameIndex set;
    uint32_t n = 0;
    // The index is built once, so each lookup avoids a scan of the list. Values are moved out of
    // [from, to); when a name repeats there, the last one wins.
    for (const Attr &a : e->attrs)
        set.add(a.name, n++);
    e->attrs.reserve(e->attrs.size() + static_cast<size_t>(to - from));
    for (Attr *a = from; a != to; ++a) {
        int64_t at = set.find(a->name);
        if (at >= 0) {
            e->attrs.begin()[at].values = std::move(a->values);
        } else {
            set.add(a->name, n++);
            e->attrs.push_back(std::move(*a));
        }
    }
}

void makeFormattingObject(Element *e) {
    // Only non-text elements in a document get a formatting object, and only one each.
    if (e->fmt() || !e->doc || e->isText())
        return;
    Document *doc = e->doc;
    switch (e->type()) {
    case 8: {
        auto t = std::make_unique<Table>();
        t->doc = doc;
        t->elem = e;
        Table *raw = t.get();
        e->extra().fmt = addTo(doc, FDK_KIND_TABLE, std::move(t));
        doc->tables.push_back(raw);
        break;
    }
    case 13: {
        auto r = std::make_unique<Row>();
        r->doc = doc;
        r->elem = e;
        e->extra().fmt = addTo(doc, FDK_KIND_ROW, std::move(r));
        break;
    }
    case 14: {
        auto c = std::make_unique<Cell>();
        c->doc = doc;
        c->elem = e;
        e->extra().fmt = addTo(doc, FDK_KIND_CELL, std::move(c));
        break;
    }
    case 3:
    case 4: {
        auto m = std::make_unique<Marker>();
        m->doc = doc;
        m->elem = e;
        Marker *raw = m.get();
        e->extra().fmt = addTo(doc, e->type() == 4 ? FDK_KIND_MARKER : FDK_KIND_XREF, std::move(m));
        (e->type() == 4 ? doc->markers : doc->xrefs).push_back(raw);
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------- locations

namespace {

// The position of an element that holds no text: the end of the paragraph before it, else the
// start of the one after it.
FdkTextLoc standsAt(Element *e) {
    for (Element *x = e; x; x = x->parent) {
        for (Element *s = x->prev; s; s = s->prev)
            if (Paragraph *p = lastPgfIn(s))
                return FdkTextLoc{p->id, pgfLength(p)};
        // An ancestor that lies in a paragraph answers its own start offset in that paragraph.
        if (x->parent && x->parent->pgf) {
            refresh(x->parent->pgf);
            return FdkTextLoc{x->parent->pgf->id, x->parent->beg};
        }
    }
    for (Element *x = e; x; x = x->parent)
        for (Element *s = x->next; s; s = s->next)
            if (Paragraph *p = firstPgfIn(s))
                return FdkTextLoc{p->id, 0};
    // An element with no paragraph before or after it stands at {0, 0}.
    return FdkTextLoc{0, 0};
}

// The start and the end of an element that lies in a paragraph, that paragraph up to date.
FdkTextLoc startInPgf(const Element *e) { return FdkTextLoc{e->pgf->id, e->ownPgf() ? 0 : e->beg}; }
FdkTextLoc endInPgf(const Element *e) { return FdkTextLoc{e->pgf->id, e->end}; }

FdkTextLoc beginOf(Element *e) {
    // Three cases: inside a paragraph it reads its cached offsets; above paragraphs it takes its
    // first one; otherwise it takes where it stands.
    if (e->pgf) {
        refresh(e->pgf);
        return startInPgf(e);
    }
    if (Paragraph *p = firstPgfIn(e))
        return FdkTextLoc{p->id, 0};
    return standsAt(e);
}

FdkTextLoc endOf(Element *e) {
    if (e->pgf) {
        refresh(e->pgf);
        return endInPgf(e);
    }
    if (Paragraph *p = lastPgfIn(e))
        return FdkTextLoc{p->id, pgfLength(p)};
    return standsAt(e);
}

// The parent and child of a valid element location in the document (the child null at the end of
// the parent); false when the location is not valid.
bool locElements(Document *doc, const FdkElementLoc &loc, Element *&p, Element *&k) {
    p = elementOf(doc, loc.parentId);
    k = loc.childId ? elementOf(doc, loc.childId) : nullptr;
    // parentId 0 is valid only together with a child that is a root.
    if (!p)
        return loc.parentId == 0 && k && !k->parent;
    return loc.childId == 0 || (k && k->parent == p);
}

// The text location at the child k of a location, k lying in a paragraph that is up to date: in a
// text node's text at the offset (kept within it), else at the child's start.
FdkTextLoc childInPgf(const Element *k, int32_t offset) {
    if (!k->text)
        return startInPgf(k);
    int32_t len = k->end - k->beg;
    // Example: a text node spanning 4–10 with offset 99 or FDK_OFFSET_END gives 10, and a negative
    // offset gives 4.
    int32_t off = offset == FDK_OFFSET_END || offset > len ? len : std::max(offset, 0);
    return FdkTextLoc{k->pgf->id, k->beg + off};
}

// The text location of a valid element location, of its parent p and child k as locElements gives
// them: a child or parent that lies in a paragraph is read from its cached offsets.
FdkTextLoc textLocAt(Element *p, Element *k, const FdkElementLoc &loc) {
    if (cellsWithoutText && p && p->type() == 14)
        return FdkTextLoc{0, 0};
    if (k) {
        if (k->pgf) {
            refresh(k->pgf);
            return childInPgf(k, loc.offset);
        }
        return beginOf(k);
    }
    return endOf(p);
}

} // namespace

bool validElementLoc(Document *doc, const FdkElementLoc &loc) {
    Element *p, *k;
    return locElements(doc, loc, p, k);
}

FdkTextLoc elementLocToTextLoc(Document *doc, const FdkElementLoc &loc, bool *ok) {
    Element *p, *k;
    *ok = locElements(doc, loc, p, k);
    return *ok ? textLocAt(p, k, loc) : FdkTextLoc{0, 0};
}

FdkElementLoc textLocToElementLoc(Document *doc, const FdkTextLoc &loc, bool *ok) {
    *ok = false;
    auto *p = FDK_KIND_OF(loc.objId) == FDK_KIND_PGF ? objAs<Paragraph>(loc.objId) : nullptr;
    // Only structured paragraphs of this document convert. Unstructured ones fail with ok false.
    if (!p || p->doc != doc || !p->elem)
        return FdkElementLoc{0, 0, 0};
    *ok = true;
    refresh(p);
    int32_t off = loc.offset == FDK_OFFSET_END ? p->length : clampOffset(p, loc.offset);
    if (p->chunks.empty()) {
        Element *e = p->elem;
        // A paragraph with no text has its own element as parent: the location is at its first
        // child, or at its end when it has none.
        return e->first ? FdkElementLoc{e->id, e->first->id, 0} : FdkElementLoc{e->id, 0, FDK_OFFSET_END};
    }
    // upper_bound finds the last chunk starting at or before off. Example: chunks begin at 0 and
    // 3; off 3 lands at offset 0 of the second, not at the end of the first.
    auto it = std::upper_bound(p->chunks.begin(), p->chunks.end(), off,
                               [](int32_t o, const Chunk *c) { return o < c->beg(); });
    Chunk *c = it == p->chunks.begin() ? p->chunks.front() : *(it - 1);
    int32_t in = std::max<int32_t>(0, off - c->beg());
    return FdkElementLoc{c->node()->parent->id, c->node()->id, in};
}

FdkTextRange elementTextRange(Element *e) {
    if (!e->doc)
        return FdkTextRange{};
    return FdkTextRange{beginOf(e), endOf(e)};
}

// ---------------------------------------------------------------- text edits

namespace {

// The properties of the character before pos. At the start, or past the end, those of the first
// character are used.
uint32_t propsAround(Chunk *c, int32_t pos) { return c->propsAt(pos > 0 && pos <= c->size() ? pos - 1 : 0); }

void shiftAnchors(Paragraph *p, int32_t at, int32_t delta) {
    for (Marker *m : p->anchors)
        if (m->offset > at)
            m->offset = std::max(at, m->offset + delta);
}

} // namespace

// chars counts code points, the unit of every offset here.
InsertedText insertedText(const std::u32string &text) { return InsertedText{toU8(text), static_cast<int32_t>(text.size())}; }

bool asciiText(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

InsertedText insertedText(std::string_view utf8, bool ascii) {
    if (!ascii)
        return insertedText(toU32(std::string(utf8)));
    // For ASCII, bytes and characters are equal, so no decode is needed.
    return InsertedText{std::string(utf8), static_cast<int32_t>(utf8.size())};
}

InsertedText insertedText(std::string_view utf8) { return insertedText(utf8, asciiText(utf8)); }

bool insertTextAt(Document *doc, FdkElementLoc loc, const InsertedText &text, FdkTextLoc *after) {
    if (!validElementLoc(doc, loc))
        return false;
    Element *p = elementOf(doc, loc.parentId);
    Element *k = elementOf(doc, loc.childId);
    if (!p)
        return false;
    Element *target = nullptr;
    int32_t pos = 0;
    // Text goes into the child when it is a text node. Otherwise it goes at the end of the text
    // node just before the location.
    if (k && k->text) {
        target = k;
        pos = loc.offset == FDK_OFFSET_END || loc.offset > k->text->size() ? k->text->size() : std::max(0, loc.offset);
    } else {
        Element *before = k ? k->prev : p->last;
        if (before && before->text) {
            target = before;
            pos = before->text->size();
        }
    }
    Paragraph *pgf = target ? target->pgf : p->pgf;
    // The lock is checked before any node is made, so a refused insert leaves the tree unchanged.
    if (pgf && pgfLocked(pgf))
        return false;
    if (!target) {
        uint32_t props = 0;
        target = newTextNode(doc, U"", props);
        linkElement(p, target, k);
        pos = 0;
    }
    pgf = target->pgf;
    if (!pgf)
        return false;
    refresh(pgf);
    int32_t at = target->text->beg() + pos;
    uint32_t props = propsAround(target->text.get(), pos);
    // Every earlier non-empty chunk overwrites props in turn, so the last one before at wins.
    if (target->text->empty()) {
        // a fresh text node takes the properties of the text before it in the paragraph
        for (Chunk *c : pgf->chunks)
            if (c != target->text.get() && c->beg() + c->size() <= at && !c->empty())
                props = c->propsAt(c->size() - 1);
    }
    target->text->insert(pos, text.utf8, text.chars, props);
    pgf->dirty = true;
    shiftAnchors(pgf, at, text.chars);
    if (after)
        *after = FdkTextLoc{pgf->id, at + text.chars};
    markModified(doc);
    return true;
}

bool insertTextAtTextLoc(Document *doc, FdkTextLoc loc, const InsertedText &text, FdkTextLoc *after) {
    auto *p = FDK_KIND_OF(loc.objId) == FDK_KIND_PGF ? objAs<Paragraph>(loc.objId) : nullptr;
    if (!p || p->doc != doc || pgfLocked(p))
        return false;
    int32_t off = loc.offset == FDK_OFFSET_END ? pgfLength(p) : clampOffset(p, loc.offset);
    if (!p->elem) {
        Chunk *c = p->own.get();
        // An unstructured paragraph takes the text straight into its own chunk.
        c->insert(off, text.utf8, text.chars, propsAround(c, off));
        p->dirty = true;
        shiftAnchors(p, off, text.chars);
        if (after)
            *after = FdkTextLoc{p->id, off + text.chars};
        markModified(doc);
        return true;
    }
    refresh(p);
    // Typing at the end of a text goes on with that text.
    for (Chunk *c : p->chunks)
        if (c->beg() < off && c->beg() + c->size() >= off)
            return insertTextAt(doc, FdkElementLoc{c->node()->parent->id, c->node()->id, off - c->beg()}, text, after);
    bool ok;
    FdkElementLoc el = textLocToElementLoc(doc, FdkTextLoc{p->id, off}, &ok);
    return ok && insertTextAt(doc, el, text, after);
}

RangePgfs rangePgfs(Document *doc, const FdkTextRange &r) {
    RangePgfs out;
    auto *a = FDK_KIND_OF(r.beg.objId) == FDK_KIND_PGF ? objAs<Paragraph>(r.beg.objId) : nullptr;
    if (!a || a->doc != doc)
        return out;
    // One or two paragraphs are kept in few without a vector; longer ranges use many.
    out.few[0] = a;
    out.size = 1;
    auto *b = FDK_KIND_OF(r.end.objId) == FDK_KIND_PGF ? objAs<Paragraph>(r.end.objId) : nullptr;
    if (!b || b == a || b->doc != doc)
        return out;
    // The walk follows document order through nextPgfInOrder, so it can reach into tables.
    Paragraph *p = nextPgfInOrder(a);
    if (p == b) {
        out.few[1] = b;
        out.size = 2;
        return out;
    }
    std::vector<Paragraph *> several{a};
    for (; p; p = nextPgfInOrder(p)) {
        several.push_back(p);
        if (p == b) {
            out.size = several.size();
            out.many = std::move(several);
            return out;
        }
    }
    return out; // the end lies in another flow: only the first paragraph
}

std::vector<Paragraph *> pgfsOfRange(Document *doc, FdkTextRange r) {
    RangePgfs pgfs = rangePgfs(doc, r);
    return std::vector<Paragraph *>(pgfs.data(), pgfs.data() + pgfs.size);
}

void forEachSpan(Document *doc, FdkTextRange r,
                 const std::function<void(Paragraph *, Chunk *, int32_t, int32_t)> &fn) {
    forEachSpan(r, pgfsOfRange(doc, r), fn);
}

void deleteTextRange(Document *doc, FdkTextRange r) {
    std::vector<Paragraph *> pgfs = pgfsOfRange(doc, r);
    if (pgfs.empty())
        return;
    // Collect first: the edits below change offsets and may replace paragraphs.
    struct Cut {
        Chunk *chunk;
        int32_t from, to;
    };
    std::vector<Cut> cuts;
    std::vector<Element *> doomed;
    for (size_t i = 0; i < pgfs.size(); i++) {
        Paragraph *p = pgfs[i];
        refresh(p);
        bool first = i == 0, last = i + 1 == pgfs.size();
        // Only the first paragraph starts at the range start, and only the paragraph named by the
        // range end stops before its length.
        int32_t a = first ? clampOffset(p, r.beg.offset) : 0;
        int32_t b = last && r.end.objId == p->id
                        ? (r.end.offset == FDK_OFFSET_END ? p->length : clampOffset(p, r.end.offset))
                        : p->length;
        // A middle paragraph is deleted whole through its element, unless that element is a cell,
        // a title or a root.
        if (!first && !last && p->elem && p->elem->parent && p->elem->type() != 14 && p->elem->type() != 9) {
            doomed.push_back(p->elem);
            continue;
        }
        if (p->elem) {
            Element *root = p->elem;
            for (Element *x = root->first; x;) {
                // Non-empty elements count when they lie within [a, b], empty ones only when
                // strictly inside. Example: with a=2 and b=8, a span 3–5 counts but an empty
                // element at 2 does not.
                bool inside = a <= x->beg && x->end <= b && (x->beg < x->end || (a < x->beg && x->end < b));
                // Whole non-text elements are deleted; text nodes are cut instead, so the walk
                // passes over their subtree.
                if (inside && !x->text) {
                    doomed.push_back(x);
                    x = nextSkip(x, root);
                    continue;
                }
                x = x->first ? x->first : nextSkip(x, root);
            }
        }
        for (Chunk *c : p->chunks) {
            int32_t cb = c->beg(), ce = c->beg() + c->size();
            int32_t from = std::max(a, cb), to = std::min(b, ce);
            if (from < to)
                cuts.push_back(Cut{c, from - cb, to - cb});
        }
        // Anchors after the cut move back by its length.
        if (b > a)
            shiftAnchors(p, a, a - b);
    }
    std::vector<Element *> emptied;
    for (const Cut &c : cuts) {
        c.chunk->erase(c.from, c.to);
        // A text node emptied by its cut is deleted along with the doomed elements.
        if (c.chunk->node() && c.chunk->empty())
            emptied.push_back(c.chunk->node());
    }
    for (Paragraph *p : pgfs)
        p->dirty = true;
    // Delete whole elements, outermost first; skip those inside one already deleted.
    std::vector<FdkObjectId> ids;
    for (Element *e : doomed)
        ids.push_back(e->id);
    for (Element *e : emptied)
        ids.push_back(e->id);
    // Lookups by id skip elements already removed within a doomed ancestor.
    for (FdkObjectId id : ids)
        if (auto *e = objAs<Element>(id))
            deleteElement(e);
    markModified(doc);
}

// ---------------------------------------------------------------- selection

void setTextSelection(Document *doc, const FdkTextRange &r) {
    doc->sel = r;
    if (r.beg.objId)
        doc->selTable = 0; // a text selection ends a selection of table cells
    // An insertion point is converted once: its two ends are the same location.
    bool same = r.beg.objId == r.end.objId && r.beg.offset == r.end.offset;
    bool ok1, ok2;
    FdkElementLoc b = textLocToElementLoc(doc, r.beg, &ok1);
    FdkElementLoc e = same ? b : textLocToElementLoc(doc, r.end, &ok2);
    // A range that does not convert (say, in an unstructured paragraph) leaves an empty element
    // selection.
    doc->esel = ok1 && (same || ok2) ? FdkElementRange{b, e} : FdkElementRange{};
}

void setElementSelection(Document *doc, const FdkElementRange &r) {
    doc->esel = r;
    bool same = r.beg.parentId == r.end.parentId && r.beg.childId == r.end.childId && r.beg.offset == r.end.offset;
    bool ok1, ok2;
    FdkTextLoc b = elementLocToTextLoc(doc, r.beg, &ok1);
    FdkTextLoc e = same ? b : elementLocToTextLoc(doc, r.end, &ok2);
    // The mirror of setTextSelection: the text selection follows the element one, or is emptied
    // when the element range does not convert.
    doc->sel = ok1 && (same || ok2) ? FdkTextRange{b, e} : FdkTextRange{};
}

std::vector<Element *> selectedElements(Document *doc) {
    const FdkElementRange er = doc->esel;
    Element *p = elementOf(doc, er.beg.parentId);
    Element *b = elementOf(doc, er.beg.childId);
    std::vector<Element *> out;
    // Whole siblings from the start child up to the end child, both at offset 0 under one parent.
    if (p && er.beg.parentId == er.end.parentId && b && b->parent == p && er.beg.childId != er.end.childId &&
        er.beg.offset == 0 && er.end.offset == 0) {
        Element *stop = elementOf(doc, er.end.childId);
        for (Element *x = b; x && x != stop; x = x->next)
            out.push_back(x);
    }
    // A selection from the start of a text node over exactly its text: that node.
    if (out.empty() && p && b && b->parent == p && b->text && er.beg.offset == 0 && !b->text->empty()) {
        FdkTextRange t = elementTextRange(b);
        const FdkTextRange &s = doc->sel;
        if (t.beg.objId == s.beg.objId && t.beg.offset == s.beg.offset && t.end.objId == s.end.objId &&
            t.end.offset == s.end.offset)
            out.push_back(b);
    }
    return out;
}

bool clearSelection(Document *doc) {
    std::vector<Element *> victims = selectedElements(doc);
    if (!victims.empty()) {
        for (Element *x : victims)
            if (x->type() == 14)
                return false;
        Element *p = victims.front()->parent;
        FdkObjectId stop = victims.back()->next ? victims.back()->next->id : 0;
        for (Element *x : victims)
            deleteElement(x);
        markModified(doc);
        // The selection becomes an insertion point where the deleted elements stood.
        setElementSelection(doc, FdkElementRange{{p->id, stop, 0}, {p->id, stop, 0}});
        return true;
    }
    FdkTextRange r = doc->sel;
    if (!r.beg.objId)
        return true;
    for (Paragraph *pg : pgfsOfRange(doc, r))
        if (pgfLocked(pg))
            return false;
    deleteTextRange(doc, r);
    // If the range's first paragraph is gone after the delete, both selections are emptied.
    if (objFind(r.beg.objId))
        setTextSelection(doc, FdkTextRange{r.beg, r.beg});
    else
        doc->sel = FdkTextRange{}, doc->esel = FdkElementRange{};
    return true;
}

// ---------------------------------------------------------------- copy and insert

namespace {

// An index outside the table gives default properties.
CharProps propsByValue(Document *doc, uint32_t idx) { return idx < doc->propTable.size() ? doc->propTable[idx] : CharProps{}; }

// The properties of the characters [from, to) of a chunk, by value, one per character.
void appendCharProps(Document *doc, const Chunk &c, int32_t from, int32_t to, std::vector<CharProps> &out) {
    // Each run of characters adds one copy of its properties per character.
    c.forEachRun(from, to, [&](int32_t a, int32_t b, uint32_t idx) { out.insert(out.end(), static_cast<size_t>(b - a), propsByValue(doc, idx)); });
}

FdkObjectId mapNamed(Document *doc, FdkObjectId id) {
    auto *n = objAs<Named>(id);
    if (!n)
        return 0;
    // A named object of another document is matched in this one by kind and name, and made here
    // when missing. An id that is not a Named object gives 0.
    if (n->doc == doc)
        return id;
    return makeNamed(doc, n->kind, n->name)->id;
}

Element *build(Document *doc, const FragmentNode &n) {
    // An empty tag marks a text node, which takes its text and character properties.
    if (n.tag.empty()) {
        Element *t = newTextNode(doc, n.text);
        setCharProps(doc, *t->text, 0, n.props.data(), n.props.size());
        return t;
    }
    // An element's definition is found or made by tag; it then takes its attributes and its
    // formatting object.
    Element *e = newElement(doc, makeDef(doc, n.tag));
    e->attrs = n.attrs;
    makeFormattingObject(e);
    return e;
}

void buildKids(Document *doc, Element *parent, const std::vector<FragmentNode> &kids) {
    for (const FragmentNode &k : kids) {
        Element *e = build(doc, k);
        // Each node is linked before its children are built, so paragraph upkeep runs at every
        // link.
        linkElement(parent, e, nullptr);
        buildKids(doc, e, k.kids);
    }
}

} // namespace

void setCharProps(Document *doc, Chunk &c, int32_t from, const CharProps *props, size_t count) {
    // Characters past the chunk's end are dropped.
    int32_t end = static_cast<int32_t>(std::min<int64_t>(c.size(), from + static_cast<int64_t>(count)));
    int32_t runFrom = from;
    uint32_t runProps = 0;
    for (int32_t i = from; i < end; i++) {
        uint32_t idx = internMapped(doc, props[i - from]);
        // Runs of characters with the same interned index are set at once. Example: indices A, A,
        // B from 0 give setProps(0, 2, A) and then setProps(2, 3, B).
        if (i > from && idx != runProps) {
            c.setProps(runFrom, i, runProps);
            runFrom = i;
        }
        runProps = idx;
    }
    if (runFrom < end)
        c.setProps(runFrom, end, runProps);
}

uint32_t internMapped(Document *doc, CharProps p) {
    // Colours and conditions are mapped into this document before interning, so copied text never
    // refers to another document's objects.
    p.color = p.color ? mapNamed(doc, p.color) : 0;
    p.bkColor = p.bkColor ? mapNamed(doc, p.bkColor) : 0;
    for (FdkObjectId &c : p.conds)
        c = mapNamed(doc, c);
    return internProps(doc, p);
}

FragmentNode copySubtree(Element *e) {
    FragmentNode n;
    // A text node copies its text with one CharProps per character. An element copies its tag, its
    // attributes and its children in order.
    if (e->text) {
        n.text = e->text->text();
        appendCharProps(e->doc, *e->text, 0, e->text->size(), n.props);
        return n;
    }
    n.tag = e->def ? e->def->name : "";
    n.attrs = e->attrs.items();
    for (Element *c = e->first; c; c = c->next)
        n.kids.push_back(copySubtree(c));
    return n;
}

Fragment copyTextRange(Document *doc, const FdkTextRange &r) {
    Fragment f;
    // one paragraph end between each two paragraphs of the range, empty ones included
    const std::vector<Paragraph *> pgfs = pgfsOfRange(doc, r);
    size_t at = 0;
    auto endPgfsUpTo = [&](size_t index) {
        for (; at < index; at++) {
            f.text.push_back(U'\n');
            f.props.push_back(CharProps{});
        }
    };
    forEachSpan(doc, r, [&](Paragraph *p, Chunk *c, int32_t from, int32_t to) {
        // Before a paragraph's first span, one paragraph end is added for each paragraph up to it.
        // Example: three paragraphs whose middle one holds no span still give two ends.
        endPgfsUpTo(static_cast<size_t>(std::find(pgfs.begin(), pgfs.end(), p) - pgfs.begin()));
        f.text += c->text(from, to);
        appendCharProps(doc, *c, from, to, f.props);
    });
    // Trailing empty paragraphs add their ends here; no end follows the last paragraph.
    if (!pgfs.empty())
        endPgfsUpTo(pgfs.size() - 1);
    return f;
}

std::vector<Element *> insertFragment(Document *doc, Element *parent, Element *before, const Fragment &f) {
    std::vector<Element *> out;
    // Top-level nodes are linked in order, each before the same before, so they keep their order.
    // Only top-level elements are returned.
    for (const FragmentNode &n : f.nodes) {
        Element *e = build(doc, n);
        linkElement(parent, e, before);
        buildKids(doc, e, n.kids);
        out.push_back(e);
    }
    // An empty fragment leaves the document unmarked.
    if (!out.empty())
        markModified(doc);
    return out;
}

} // namespace emu

namespace emu {

void moveElement(Element *e, Element *parent, Element *before) {
    // unlink rechecks the old parent's paragraph, and linkElement sets up the new one.
    unlink(e);
    linkElement(parent, e, before);
    markModified(e->doc);
}

void definitionChanged(Element *e) {
    if (!e->doc)
        return;
    // A child inside its parent's paragraph only marks it dirty. Otherwise the element decides
    // again and takes its definition's format.
    if (e->parent && e->parent->pgf) {
        e->parent->pgf->dirty = true;
        return;
    }
    reparagraph(e);
    if (e->ownPgf() && e->def && !e->def->pgfFormat.empty())
        e->ownPgf()->format = e->def->pgfFormat;
}

bool hiddenByConditions(Document *doc, const std::vector<FdkObjectId> &conds) {
    // showAll shows everything. Otherwise a single condition that is not shown hides the text, and
    // ids that are not Named objects are ignored.
    if (doc->showAll)
        return false;
    for (FdkObjectId id : conds)
        if (auto *n = objAs<Named>(id))
            if (!n->shown)
                return true;
    return false;
}

void clearOverrides(Document *doc, const FdkTextRange *range) {
    // Without any entry of the table that carries an override, no text changes.
    auto carries = [](const CharProps &c) {
        return c.underline || c.strike || c.overline || c.changeBar || c.color || c.bkColor;
    };
    if (std::none_of(doc->propTable.begin(), doc->propTable.end(), carries))
        return;
    auto cleared = [doc](uint32_t idx) {
        // Clearing may append a new entry to the table, whose index is then returned.
        CharProps p = doc->propTable[idx];
        p.underline = p.strike = p.overline = p.changeBar = 0;
        p.color = p.bkColor = 0;
        return internProps(doc, p);
    };
    if (!range) {
        // Every chunk takes its cleared entries when it is next settled (see Chunk::clearings):
        // what each entry becomes, for the entries the table holds now (one made on the way
        // clears to itself). Entries never change, so those worked out before stay right.
        std::vector<uint32_t> &to = doc->clearedEntry;
        // Only entries added since the last clear are worked out; earlier ones are kept.
        for (size_t i = to.size(); i < doc->propTable.size(); i++)
            to.push_back(cleared(static_cast<uint32_t>(i)));
        doc->clearedAt = ++Chunk::clearings;
        return;
    }
    // What each entry met becomes, worked out when first met.
    std::vector<uint32_t> mapped(doc->propTable.size(), UINT32_MAX);
    forEachSpan(doc, *range, [&](Paragraph *, Chunk *c, int32_t from, int32_t to) {
        c->mapProps(from, to, [&](uint32_t idx) {
            // An index past the map is returned unchanged.
            if (idx >= mapped.size())
                return idx;
            if (mapped[idx] == UINT32_MAX) {
                mapped[idx] = cleared(idx);
                // The map grows along with the table, so entries made by cleared start as not yet
                // mapped.
                mapped.resize(doc->propTable.size(), UINT32_MAX);
            }
            return mapped[idx];
        });
    });
}

} // namespace emu
