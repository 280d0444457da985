// Books: their component trees and the element tree of their own structure.
#include <algorithm>

#include "../fdk_doc.h"
#include "../fdk_props.h"
#include "../fdk_props_doc.h"
#include "emu_model.h"

namespace emu {

// Ownership of the new book passes to the object table through objAdd, so the raw pointer is taken
// first because b must not be read after the move.
Book *newBook() {
    auto b = std::make_unique<Book>();
    Book *book = b.get();
    objAdd(FDK_KIND_BOOK, std::move(b), 0);
    return book;
}

// The new component goes at the end of parent's child list, or of the book's top-level list when
// parent is null. Binding first and last by reference lets one path update either list. For
// example, with an empty list, last is null, so first and last both become comp. A second add sets
// its prev to the first component, that component's next to it, and last to it.
Component *addComponent(Book *b, Component *parent, const std::string &path, int32_t type) {
    auto c = std::make_unique<Component>();
    Component *comp = c.get();
    comp->book = b;
    comp->path = path;
    comp->type = type;
    comp->parent = parent;
    Component *&first = parent ? parent->first : b->first;
    Component *&last = parent ? parent->last : b->last;
    comp->prev = last;
    if (last)
        last->next = comp;
    else
        first = comp;
    last = comp;
    addTo(b, FDK_KIND_BOOK_COMPONENT, std::move(c));
    return comp;
}

namespace {

// Each tag has one definition per book. An existing one is returned. A new one gets the next
// position in defs.items as its index, so the first tag gets 0 and the next new tag gets 1.
ElementDef *bookDef(Book *b, const std::string &tag) {
    auto it = b->defs.byName.find(tag);
    if (it != b->defs.byName.end())
        return static_cast<ElementDef *>(it->second);
    auto d = std::make_unique<ElementDef>();
    ElementDef *def = d.get();
    def->kind = FDK_KIND_ELEMENT_DEF;
    def->name = tag;
    def->index = b->defs.items.size();
    addTo(b, FDK_KIND_ELEMENT_DEF, std::move(d));
    b->defs.items.push_back(def);
    b->defs.byName[tag] = def;
    return def;
}

// Each call makes a fresh element, while elements with the same tag share one definition.
Element *bookElement(Book *b, const std::string &tag) {
    auto e = std::make_unique<Element>();
    Element *el = e.get();
    el->extra().book = b;
    el->def = bookDef(b, tag);
    addTo(b, FDK_KIND_ELEMENT, std::move(e));
    return el;
}

// Mirrors the component tree depth-first. Each element's tag comes from the component's own tag,
// or from its type when that tag is empty. The element and the component then record each other,
// through extra().component and elem.
void buildUnder(Book *b, Element *parent, Component *first) {
    for (Component *c = first; c; c = c->next) {
        std::string tag = !c->tag.empty() ? c->tag : c->type == FDK_COMP_FOLDER ? "Folder"
                                                   : c->type == FDK_COMP_GROUP  ? "Group"
                                                                                : "Chapter";
        Element *e = bookElement(b, tag);
        e->extra().component = c->id;
        c->elem = e;
        rawLink(parent, e);
        buildUnder(b, e, c->first);
    }
}

// Preorder successor of a component in the whole book.
Component *nextInBook(Component *c) {
    // The successor is the first child if there is one. Otherwise the walk climbs until it finds
    // an ancestor with a next sibling, and it gives null past the last component. For example,
    // with A holding A1 and A2, followed by B, the successor of A is A1 and the successor of A2 is
    // B.
    if (c->first)
        return c->first;
    while (c && !c->next)
        c = c->parent;
    return c ? c->next : nullptr;
}

Book *B(Object *o) { return static_cast<Book *>(o); }
Component *C(Object *o) { return static_cast<Component *>(o); }

FdkObjectId idOf(const Component *c) { return c ? c->id : 0; }

StoredProps *bookStored(Object *o) { return &B(o)->stored; }

} // namespace

// The elements mirror the components present at this call. addComponent makes no element, so
// components added later have none until this runs again.
void buildBookElements(Book *b) {
    b->root = bookElement(b, "Book");
    buildUnder(b, b->root, b->first);
}

// The component is first unlinked from its sibling list, using the same first/last reference
// choice as addComponent. The ids of it and every descendant are then gathered while the subtree
// can still be walked, and only after that are the objects removed. The result is always 0.
int deleteComponent(Book *b, Component *c) {
    Component *&first = c->parent ? c->parent->first : b->first;
    Component *&last = c->parent ? c->parent->last : b->last;
    if (c->prev)
        c->prev->next = c->next;
    else
        first = c->next;
    if (c->next)
        c->next->prev = c->prev;
    else
        last = c->prev;
    std::vector<FdkObjectId> gone;
    // std::function lets the lambda call itself for each child.
    std::function<void(Component *)> collect = [&](Component *x) {
        gone.push_back(x->id);
        for (Component *k = x->first; k; k = k->next)
            collect(k);
    };
    collect(c);
    if (c->elem)
        deleteElement(c->elem);
    for (FdkObjectId id : gone)
        objRemove(id);
    b->modified = 1;
    return 0;
}

} // namespace emu

using namespace emu;

EMU_REGISTER_PROPS(FDK_KIND_BOOK) {
    return {
        rowString<Book>(FDK_P_NAME, &Book::path, false),
        rowString<Book>(FDK_P_LABEL, &Book::title, false),
        rowInt<Book>(FDK_P_DOC_SHOWN, &Book::visible),
        rowInt<Book>(FDK_P_DOC_MODIFIED, &Book::modified, false),
        {FDK_P_DOC_FRONT, PropType::Int, [](Object *o, Value &v) { v.i = B(o)->visible; return 0; },
         [](Object *o, const Value &v) {
             // Writing 0 changes nothing. A nonzero value makes the book visible and brings it to
             // the front, and reading gives the visible flag.
             if (v.i) {
                 B(o)->visible = 1;
                 bringToFront(o->id);
             }
             return 0;
         }},
        rowIdOf(FDK_P_BOOK_NEXT_OPEN, [](Object *o) {
            // Gives the book that follows this one in the open list, or 0 when this book is last
            // or not open.
            auto &v = session().openBooks;
            auto it = std::find(v.begin(), v.end(), o->id);
            return it == v.end() || it + 1 == v.end() ? 0 : *(it + 1);
        }),
        rowIdOf(FDK_P_BOOK_FIRST_COMPONENT, [](Object *o) { return idOf(B(o)->first); }),
        rowIdOf(FDK_P_HIGHEST_ELEMENT, [](Object *o) { return B(o)->root ? B(o)->root->id : 0; }),
        rowString<Book>(FDK_P_DOC_XMP, &Book::xmp),
        rowStored(33, PropType::Int, bookStored),
        rowStored(FDK_P_DOC_PDF_JOB_OPTIONS, PropType::String, bookStored),
        rowStored(FDK_P_DOC_PDF_PAGE_WIDTH, PropType::Metric, bookStored),
        rowStored(FDK_P_DOC_PDF_PAGE_HEIGHT, PropType::Metric, bookStored),
    };
}

EMU_REGISTER_PROPS(FDK_KIND_BOOK_COMPONENT) {
    return {
        {FDK_P_NAME, PropType::String, [](Object *o, Value &v) { v.s = C(o)->path; return 0; },
         [](Object *o, const Value &v) {
             C(o)->path = v.s;
             C(o)->book->modified = 1;
             return 0;
         }},
        {FDK_P_COMP_MARK, PropType::String, [](Object *o, Value &v) { v.s = C(o)->mark; return 0; },
         [](Object *o, const Value &v) {
             C(o)->mark = v.s;
             C(o)->book->modified = 1;
             return 0;
         }},
        rowInt<Component>(FDK_P_COMP_FLAG_529, &Component::flag529, false),
        {FDK_P_COMP_SELECTED, PropType::Int, [](Object *o, Value &v) { v.i = C(o)->selected; return 0; },
         [](Object *o, const Value &v) {
             // Any nonzero value is stored as 1, so 5 reads back as 1.
             C(o)->selected = v.i ? 1 : 0;
             C(o)->book->modified = 1;
             return 0;
         }},
        rowInt<Component>(FDK_P_COMP_TYPE, &Component::type, false),
        rowIdOf(FDK_P_COMP_NEXT_SIBLING, [](Object *o) { return idOf(C(o)->next); }),
        rowIdOf(FDK_P_COMP_FIRST_CHILD, [](Object *o) { return idOf(C(o)->first); }),
        rowIdOf(FDK_P_COMP_PARENT, [](Object *o) { return idOf(C(o)->parent); }),
        rowIdOf(FDK_P_COMP_NEXT_IN_BOOK, [](Object *o) { return idOf(nextInBook(C(o))); }),
        rowIdOf(FDK_P_COMP_ELEMENT, [](Object *o) { return C(o)->elem ? C(o)->elem->id : 0; }),
    };
}
