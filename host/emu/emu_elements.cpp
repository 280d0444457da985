// Elements, attributes and element definitions: their properties and operations, and the edits
// a scripted user makes.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "../fdk_doc.h"
#include "../fdk_props.h"
#include "../fdk_props_doc.h"
#include "emu_docs_control.h"
#include "emu_heap.h"
#include "emu_model.h"

using namespace emu;

namespace {

// The cast is unchecked, so this is only for objects already known to be elements.
Element *E(Object *o) { return static_cast<Element *>(o); }

// Zero stands for no element, so a missing next sibling becomes child 0 in the locations built
// from it.
FdkObjectId idOf(const Element *e) { return e ? e->id : 0; }

// A read-only integer or id of an element.
PropRow elemWord(int number, PropType type, int32_t (*word)(Object *)) {
    // The getter stores the word in v.i and always returns 0. The setter is null, so rows built
    // here have no write path unless one is patched in later.
    return PropRow{number, type,
                   [word](Object *o, Value &v) {
                       v.i = word(o);
                       return 0;
                   },
                   nullptr};
}

// A word of elementWord, for the element rows.
template <int Prop> int32_t wordOf(Object *o) {
    int32_t word = 0;
    elementWord(E(o), Prop, word);
    return word;
}

// The element and document of an element operation, checked; null with FdkErrno set.
Element *elementArg(const char *op, FdkObjectId docId, FdkObjectId elemId, int prop = -1) {
    // Checks run in this order: an injected failure, then an id of element kind that resolves,
    // then, only with strictDocIds on, ownership by docId. Each failure records its own outcome,
    // so callers just return. On success no outcome is set; the caller sets it after its own
    // checks.
    if (int injected = enter(op, prop)) {
        outcome(injected);
        return nullptr;
    }
    // The kind is read from the id itself, so an id of another kind is refused before any lookup
    // or cast.
    auto *e = FDK_KIND_OF(elemId) == FDK_KIND_ELEMENT ? objAs<Element>(elemId) : nullptr;
    if (!e) {
        outcome(FDK_E_BAD_OBJECT);
        return nullptr;
    }
    if (strictDocIds && e->owner != docId) {
        outcome(FDK_E_BAD_DOCID);
        return nullptr;
    }
    return e;
}

// A kit list of copies of the texts.
FdkStrings toStrings(const std::vector<std::string> &v) {
    // The array is sized to the vector and filled in order, so len ends equal to v.size(). Each
    // text is a kit copy of its own.
    FdkStrings out{0, static_cast<char **>(FdkAlloc(v.size() * sizeof(char *)))};
    for (const std::string &s : v)
        out.val[out.len++] = kitCopy(s);
    return out;
}

bool validStrings(const FdkStrings &s) {
    // A null array passes, and so does any list when strictUtf8 is off. Null entries are skipped
    // rather than refused.
    for (uint32_t i = 0; s.val && i < s.len; i++)
        if (strictUtf8 && s.val[i] && !FdkIsValidUtf8(s.val[i]))
            return false;
    return true;
}

void changeDefinition(Element *e, ElementDef *def) {
    // The definition is set before the formatting object is rebuilt and definitionChanged runs.
    // Only an element in a document has the overrides over its own text range cleared and the
    // document marked modified.
    e->def = def;
    makeFormattingObject(e);
    definitionChanged(e);
    if (e->doc) {
        FdkTextRange r = elementTextRange(e);
        clearOverrides(e->doc, &r);
        markModified(e->doc);
    }
}

} // namespace

EMU_REGISTER_PROPS(FDK_KIND_ELEMENT) {
    std::vector<PropRow> rows = {
        rowInt<Element>(FDK_P_UNIQUE_ID, &Element::uniqueId, false),
        elemWord(FDK_P_ELEMENT_BOUNDARIES, PropType::Int, [](Object *o) { return E(o)->boundary(); }),
        {FDK_P_ELEM_CONTEXT_LABEL, PropType::String,
         [](Object *o, Value &v) {
             v.s = E(o)->contextLabel();
             return 0;
         },
         nullptr},
        elemWord(FDK_P_ELEM_FORMATTING, PropType::Id, [](Object *o) { return static_cast<int32_t>(E(o)->fmt()); }),
        elemWord(FDK_P_ELEM_BOOK_COMPONENT, PropType::Id, [](Object *o) { return static_cast<int32_t>(E(o)->component()); }),
        {FDK_P_ELEM_TEXT_RANGE, PropType::TextRange,
         [](Object *o, Value &v) {
             v.tr = elementTextRange(E(o));
             return 0;
         },
         nullptr},
        elemWord(FDK_P_ELEM_TYPE, PropType::Int, &wordOf<FDK_P_ELEM_TYPE>),
        elemWord(FDK_P_ELEM_DEF, PropType::Id, &wordOf<FDK_P_ELEM_DEF>),
        elemWord(FDK_P_ELEM_PARENT, PropType::Id, &wordOf<FDK_P_ELEM_PARENT>),
        elemWord(FDK_P_ELEM_FIRST_CHILD, PropType::Id, &wordOf<FDK_P_ELEM_FIRST_CHILD>),
        elemWord(FDK_P_ELEM_LAST_CHILD, PropType::Id, &wordOf<FDK_P_ELEM_LAST_CHILD>),
        elemWord(FDK_P_ELEM_PREV_SIBLING, PropType::Id, &wordOf<FDK_P_ELEM_PREV_SIBLING>),
        elemWord(FDK_P_ELEM_NEXT_SIBLING, PropType::Id, &wordOf<FDK_P_ELEM_NEXT_SIBLING>),
        {FDK_P_ELEM_TEXT_OBJECTS, PropType::Ints,
         [](Object *o, Value &v) {
             Element *e = E(o);
             // An element outside a document answers an empty list. Otherwise the list holds the
             // ids of the paragraphs that pgfsOfRange finds for the element's text range, in the
             // order returned.
             if (!e->doc)
                 return 0;
             std::vector<Paragraph *> pgfs = pgfsOfRange(e->doc, elementTextRange(e));
             for (Paragraph *p : pgfs)
                 v.is.push_back(static_cast<int32_t>(p->id));
             return 0;
         },
         nullptr},
    };
    // Only the definition row is writable here. Its setter is patched in after the list is built,
    // because elemWord leaves setters null.
    for (PropRow &r : rows)
        if (r.number == FDK_P_ELEM_DEF)
            r.set = [](Object *o, const Value &v) {
                Element *e = E(o);
                auto *def = objAs<ElementDef>(static_cast<FdkObjectId>(v.i));
                // Refused when the id is no definition, when the element is a text node, when the
                // definition belongs to another document, or when the element is in a book and the
                // definition has a document.
                if (!def || e->isText() || def->doc != e->doc || (e->book() && def->doc))
                    return static_cast<int>(FDK_E_BAD_ARGUMENT);
                changeDefinition(e, def);
                return 0;
            };
    return rows;
}

EMU_REGISTER_PROPS(FDK_KIND_ELEMENT_DEF) {
    using D = ElementDef;
    return {
        rowString<Named>(FDK_P_NAME, &Named::name, false),
        {FDK_P_DEF_NEXT, PropType::Id,
         [](Object *o, Value &v) {
             v.i = static_cast<int32_t>(nextInCatalog(static_cast<Named *>(o)));
             return 0;
         },
         nullptr},
        rowInt<D>(FDK_P_DEF_FLAG_1573, &D::flag1573),
        rowString<D>(FDK_P_DEF_GENERAL_RULE, &D::generalRule),
        {FDK_P_DEF_KIND, PropType::Int, [](Object *o, Value &v) { v.i = static_cast<D *>(o)->elemType; return 0; },
         [](Object *o, const Value &v) {
             // Element kinds run from 1 to 14. Any other value, zero included, is refused and the
             // old kind stays.
             if (v.i < 1 || v.i > 14)
                 return static_cast<int>(FDK_E_BAD_ARGUMENT);
             static_cast<D *>(o)->elemType = v.i;
             return 0;
         }},
        rowString<D>(FDK_P_DEF_PGF_FORMAT, &D::pgfFormat),
    };
}

// ---------------------------------------------------------------- attributes

namespace {

// One entry of an attribute list: the name, the value list and each value in kit blocks of their
// own (the caller may free each on its own).
void putAttribute(FdkAttribute &a, const SharedText &name, const AttrValues *values) {
    // Each piece goes into its own heap block, so the caller may free the name, the array and each
    // value separately. A null values pointer gives a list of length 0.
    a.name = heap::copy(name.str().data(), name.str().size());
    size_t count = values ? values->size() : 0;
    a.values.len = 0;
    a.values.val = static_cast<char **>(heap::alloc(count * sizeof(char *)));
    // values->bytes() holds the texts as NUL-terminated strings back to back, and the walk steps
    // past each terminator until count are copied. Example: bytes a\0bc\0 with count 2 give a,
    // then bc.
    for (const char *v = count ? values->bytes() : nullptr; a.values.len < count;) { // texts one after another
        size_t n = std::strlen(v);
        a.values.val[a.values.len++] = heap::copy(v, n);
        v += n + 1;
    }
    a.valflags = 0;
    a.allow = 0;
}

// The names a definition declares.
NameIndex declaredNames(const ElementDef *def) {
    // Maps each declared name to its index in def->attrs. A null definition gives an empty index.
    NameIndex declared;
    for (size_t i = 0; def && i < def->attrs.size(); i++)
        declared.add(def->attrs[i].name, static_cast<uint32_t>(i));
    return declared;
}

// The list of an element: the definition's attributes in its order, then those the element has
// beyond them. An element with none has a list of no entries and no array. Each list is indexed
// by name in turn, so that the list takes time in proportion to the attributes.
FdkAttributes attributeList(Element *e) {
    const ElementDef *def = e->def;
    size_t declared = def ? def->attrs.size() : 0;
    // The first pass only counts the element's attributes that the definition does not declare, so
    // the array is allocated once, at its final size.
    size_t extra = 0;
    {
        NameIndex names = declaredNames(def);
        for (const Attr &a : e->attrs)
            if (names.find(a.name) < 0)
                extra++;
    }
    if (declared + extra == 0)
        return FdkAttributes{0, nullptr};
    FdkAttributes list{0, static_cast<FdkAttribute *>(heap::alloc((declared + extra) * sizeof(FdkAttribute)))};
    {
        NameIndex set;
        // The element's attributes are indexed by name, so each declared name finds its values
        // with one lookup instead of a scan.
        uint32_t n = 0;
        for (const Attr &a : e->attrs)
            set.add(a.name, n++);
        for (size_t i = 0; i < declared; i++) {
            const SharedText &name = def->attrs[i].name;
            int64_t at = set.find(name);
            // A declared attribute that the element lacks still gets an entry, with no values.
            // Example: a, b declared and b, c on the element give a (none), b (its values), then c
            // from the pass below: three entries.
            putAttribute(list.val[list.len++], name, at >= 0 ? &e->attrs.begin()[at].values : nullptr);
        }
    }
    if (extra > 0) {
        // The declared index is built again because the first one went out of scope. The extras
        // keep the element's own order.
        NameIndex names = declaredNames(def);
        for (const Attr &a : e->attrs)
            if (names.find(a.name) < 0)
                putAttribute(list.val[list.len++], a.name, &a.values);
    }
    return list;
}

} // namespace

FdkAttributes FdkGetAttributes(FdkObjectId docId, FdkObjectId elemId) {
    Element *e = elementArg("FdkGetAttributes", docId, elemId, FDK_P_ELEM_ATTRIBUTES);
    if (!e)
        return FdkAttributes{0, nullptr};
    // The outcome is set before the list is built, because building it reports no failure.
    outcome(0);
    return attributeList(e);
}

void FdkSetAttributes(FdkObjectId docId, FdkObjectId elemId, const FdkAttributes *attrs) {
    Element *e = elementArg("FdkSetAttributes", docId, elemId, FDK_P_ELEM_ATTRIBUTES);
    if (!e)
        return;
    if (e->isText()) {
        outcome(FDK_E_BAD_ARGUMENT);
        return;
    }
    std::vector<Attr> next;
    // A null list or a null array clears every attribute.
    for (uint32_t i = 0; attrs && attrs->val && i < attrs->len; i++) {
        const FdkAttribute &a = attrs->val[i];
        // A bad entry refuses the whole call before anything changes, since next replaces the
        // element's attributes only at the end.
        if (!a.name || (strictUtf8 && !FdkIsValidUtf8(a.name)) || !validStrings(a.values)) {
            outcome(FDK_E_BAD_ARGUMENT);
            return;
        }
        // An entry with no values is dropped, so giving an attribute no values removes it.
        if (a.values.len > 0)
            next.push_back(Attr{a.name, AttrValues::of(a.values.val, a.values.val ? a.values.len : 0)});
    }
    // A read-only attribute keeps its values: a list that changes them is refused whole. The
    // values before and after are found by name, through the element's list and then the given
    // list indexed in turn.
    static const AttrValues none{};
    std::vector<std::pair<const AttrDef *, const AttrValues *>> kept; // read-only: the values before
    // Each read-only declared attribute is paired with its current values. none stands for an
    // attribute the element does not have.
    for (size_t i = 0; e->def && i < e->def->attrs.size(); i++)
        if (e->def->attrs[i].readOnly)
            kept.emplace_back(&e->def->attrs[i], &none);
    if (!kept.empty()) {
        {
            NameIndex now;
            uint32_t n = 0;
            for (const Attr &a : e->attrs)
                now.add(a.name, n++);
            for (auto &k : kept)
                if (int64_t at = now.find(k.first->name); at >= 0)
                    k.second = &e->attrs.begin()[at].values;
        }
        NameIndex given;
        for (size_t i = 0; i < next.size(); i++)
            given.add(next[i].name, static_cast<uint32_t>(i));
        for (const auto &k : kept) {
            int64_t at = given.find(k.first->name);
            // An absent attribute, or one dropped for having no values, compares as none. Example:
            // read-only id holding x and a new list without id give x before and none after, so
            // the call fails with FDK_E_READ_ONLY and nothing changes.
            const AttrValues &after = at >= 0 ? next[static_cast<size_t>(at)].values : none;
            if (!(*k.second == after)) {
                outcome(FDK_E_READ_ONLY);
                return;
            }
        }
    }
    // Reached only when every check has passed. The old list is replaced whole, not merged.
    e->attrs = std::move(next);
    if (e->doc)
        markModified(e->doc);
    outcome(0);
}

FdkAttributeDefs FdkGetAttributeDefs(FdkObjectId docId, FdkObjectId defId) {
    FdkAttributeDefs out{0, nullptr};
    if (int injected = enter("FdkGetAttributeDefs")) {
        outcome(injected);
        return out;
    }
    auto *def = FDK_KIND_OF(defId) == FDK_KIND_ELEMENT_DEF ? objAs<ElementDef>(defId) : nullptr;
    if (!def) {
        outcome(FDK_E_BAD_OBJECT);
        return out;
    }
    if (strictDocIds && def->owner != docId) {
        outcome(FDK_E_BAD_DOCID);
        return out;
    }
    // The array is sized to the definition. Each entry's name, choices and defaults are copies of
    // their own.
    out.val = static_cast<FdkAttributeDef *>(FdkAlloc(def->attrs.size() * sizeof(FdkAttributeDef)));
    for (const AttrDef &a : def->attrs) {
        FdkAttributeDef &d = out.val[out.len++];
        d.name = kitCopy(a.name.str());
        // The required and read-only flags come out as 0 or 1 in word1 and word2. text1 and text2
        // are set to empty copies on every entry.
        d.word1 = a.required ? 1 : 0;
        d.word2 = a.readOnly ? 1 : 0;
        d.attrType = a.type;
        d.choices = toStrings(a.choices);
        d.defValues = toStrings(a.defaults);
        d.text1 = FdkStrCopy("");
        d.text2 = FdkStrCopy("");
    }
    outcome(0);
    return out;
}

// ---------------------------------------------------------------- new elements and locations

namespace emu {

bool insertionPoint(Document *doc, const FdkElementLoc &loc, Element *&parent, Element *&before) {
    // Turns an element location into a parent and the child to insert before, where null means at
    // the end. A location with no parent is refused. For a text child the offset decides the
    // place: 0 means before the node, an offset inside it splits it, and an offset at or past its
    // end, or FDK_OFFSET_END, means before its next sibling. Other children ignore the offset.
    if (!validElementLoc(doc, loc) || !loc.parentId)
        return false;
    Element *p = elementOf(doc, loc.parentId);
    Element *k = elementOf(doc, loc.childId);
    // Example: text hello at offset 2. The node is split at the offset into a new text node linked
    // right after it, and that node becomes the child to insert before, so the new element goes
    // between the two parts.
    if (k && k->text && loc.offset > 0 && loc.offset != FDK_OFFSET_END && loc.offset < k->text->size()) {
        Element *tail = newTextNode(doc, U"");
        k->text->splitInto(loc.offset, *tail->text);
        linkElement(p, tail, k->next);
        k = tail;
    } else if (k && k->text && (loc.offset == FDK_OFFSET_END || loc.offset >= k->text->size()) &&
               loc.offset > 0) {
        k = k->next;
    }
    parent = p;
    before = k;
    return true;
}

// Inserts a new element of the definition at an element location; null when the location is not
// valid. A location inside a text node splits it.
Element *insertNewElement(Document *doc, ElementDef *def, const FdkElementLoc &loc) {
    Element *p = nullptr, *k = nullptr;
    if (!insertionPoint(doc, loc, p, k))
        return nullptr;
    // The formatting object is made before the element is linked in. The document is marked
    // modified once the element is in the tree.
    Element *e = newElement(doc, def);
    makeFormattingObject(e);
    linkElement(p, e, k);
    markModified(doc);
    return e;
}

} // namespace emu

FdkObjectId FdkNewElement(FdkObjectId docId, FdkObjectId defId, const FdkElementLoc *loc) {
    if (int injected = enter("FdkNewElement")) {
        outcome(injected);
        return 0;
    }
    Document *doc = docOf(docId);
    auto *def = FDK_KIND_OF(defId) == FDK_KIND_ELEMENT_DEF ? objAs<ElementDef>(defId) : nullptr;
    if (!doc || !def || def->doc != doc || !loc) {
        outcome(!doc ? FDK_E_BAD_OBJECT : FDK_E_BAD_ARGUMENT);
        return 0;
    }
    Element *parent = elementOf(doc, loc->parentId);
    // The depth check runs before the location is resolved, so a parent that is too deep gives
    // FDK_E_REFUSED even when the location is also bad.
    if (parent && !fitsUnder(parent, 0)) {
        outcome(FDK_E_REFUSED);
        return 0;
    }
    Element *e = insertNewElement(doc, def, *loc);
    // A null result means the location did not resolve, and it is reported as a bad argument.
    if (!e) {
        outcome(FDK_E_BAD_ARGUMENT);
        return 0;
    }
    // A definition that holds a variable (a report's date rows) gives the new element its text.
    if (Named *var = def->contentVariable.empty() ? nullptr : findNamed(doc, FDK_KIND_VAR_FORMAT, def->contentVariable)) {
        FdkTextLoc after{};
        // The variable's expanded text goes at the end of the new element.
        insertTextAt(doc, FdkElementLoc{e->id, 0, FDK_OFFSET_END}, insertedText(expandVariable(var->definition)), &after);
    }
    // The selection ends as the insertion point just after the new element in its parent. A next
    // id of 0 stands for the parent's end.
    FdkElementLoc after{e->parent->id, idOf(e->next), 0};
    setElementSelection(doc, FdkElementRange{after, after});
    outcome(0);
    return e->id;
}

FdkElementCatalog FdkGetElementCatalog(FdkObjectId docId) {
    FdkElementCatalog out{0, nullptr};
    if (int injected = enter("FdkGetElementCatalog")) {
        outcome(injected);
        return out;
    }
    Document *doc = docOf(docId);
    if (!doc) {
        outcome(FDK_E_BAD_OBJECT);
        return out;
    }
    Catalog &c = catalog(doc, FDK_KIND_ELEMENT_DEF);
    // Entries follow the catalog's own order, and the second field is always 0.
    out.val = static_cast<FdkElementCatalogEntry *>(FdkAlloc(c.items.size() * sizeof(FdkElementCatalogEntry)));
    for (Named *n : c.items)
        out.val[out.len++] = FdkElementCatalogEntry{n->id, 0};
    outcome(0);
    return out;
}

FdkTextLoc FdkElementLocToTextLoc(FdkObjectId docId, const FdkElementLoc *loc) {
    if (int injected = enter("FdkElementLocToTextLoc")) {
        outcome(injected);
        return FdkTextLoc{0, 0};
    }
    Document *doc = docOf(docId);
    if (!doc || !loc) {
        outcome(doc ? FDK_E_BAD_ARGUMENT : FDK_E_BAD_OBJECT);
        return FdkTextLoc{0, 0};
    }
    bool ok;
    // ok reports whether the location resolved. The converted value is returned either way.
    FdkTextLoc t = elementLocToTextLoc(doc, *loc, &ok);
    outcome(ok ? 0 : FDK_E_BAD_ARGUMENT);
    return t;
}

FdkElementLoc FdkTextLocToElementLoc(FdkObjectId docId, const FdkTextLoc *loc) {
    if (int injected = enter("FdkTextLocToElementLoc")) {
        outcome(injected);
        return FdkElementLoc{0, 0, 0};
    }
    Document *doc = docOf(docId);
    if (!doc || !loc) {
        outcome(doc ? FDK_E_BAD_ARGUMENT : FDK_E_BAD_OBJECT);
        return FdkElementLoc{0, 0, 0};
    }
    bool ok;
    FdkElementLoc e = textLocToElementLoc(doc, *loc, &ok);
    outcome(ok ? 0 : FDK_E_BAD_ARGUMENT);
    return e;
}

int FdkImportElementDefs(FdkObjectId docId, FdkObjectId source, int flags) {
    (void)flags;
    if (int injected = enter("FdkImportElementDefs"))
        return outcome(injected);
    Document *doc = docOf(docId);
    Document *from = docOf(source);
    if (!doc || !from)
        return outcome(FDK_E_BAD_OBJECT);
    // Importing a document into itself copies nothing, but it still clears overrides and marks the
    // document modified.
    if (from != doc) {
        for (Named *n : catalog(from, FDK_KIND_ELEMENT_DEF).items) {
            auto *src = static_cast<ElementDef *>(n);
            // Each source definition is matched by name through makeDef and has its fields copied.
            // Its character format is reset, not copied.
            ElementDef *d = makeDef(doc, src->name, src->elemType);
            d->elemType = src->elemType;
            d->generalRule = src->generalRule;
            d->pgfFormat = src->pgfFormat;
            d->flag1573 = src->flag1573;
            d->attrs = src->attrs;
            d->format = CharProps{};
        }
    }
    // A null range clears the overrides across the whole document.
    clearOverrides(doc, nullptr);
    markModified(doc);
    return outcome(0);
}

// ---------------------------------------------------------------- the scripted user's edits

namespace emu {

namespace {

ElementDef *defFor(Document *doc, const std::string &tag) { return makeDef(doc, tag); }

// The reason an edit that would nest elements too deeply is refused.
void tooDeep(std::string *why) {
    // why may be null when the caller does not want the reason.
    if (why)
        *why = "elements nest at most " + std::to_string(kMostElementDepth) + " levels below the highest element";
}

// After an edit the host leaves the edited element selected as a whole, as the user sees it.
void selectWhole(Document *doc, Element *e) {
    // An element with no parent leaves the selection as it is. Otherwise the range runs from the
    // element to its next sibling, where 0 means the parent's end.
    if (!e->parent)
        return;
    FdkObjectId next = e->next ? e->next->id : 0;
    setElementSelection(doc, FdkElementRange{{e->parent->id, e->id, 0}, {e->parent->id, next, 0}});
}

} // namespace

FdkObjectId userInsertElement(FdkObjectId docId, const std::string &tag, const FdkElementLoc &loc, std::string *why) {
    Document *doc = docOf(docId);
    if (!doc)
        return 0;
    // Depth is checked before the location resolves. A bad location then returns 0 without setting
    // a reason.
    if (Element *parent = elementOf(doc, loc.parentId); parent && !fitsUnder(parent, 0)) {
        tooDeep(why);
        return 0;
    }
    Element *e = insertNewElement(doc, defFor(doc, tag), loc);
    if (!e)
        return 0;
    FdkObjectId id = e->id;
    // the insertion point inside the new element, where the user types its text
    setElementSelection(doc, FdkElementRange{{id, 0, 0}, {id, 0, 0}});
    notify(53, docId, "", static_cast<int>(id));
    return id;
}

FdkObjectId userWrapElement(FdkObjectId docId, FdkObjectId elemId, const std::string &tag, std::string *why) {
    Document *doc = docOf(docId);
    Element *e = doc ? elementOf(doc, elemId) : nullptr;
    if (!e || !e->parent)
        return 0;
    // Wrapping adds one level above the element, so the parent must have room for the element's
    // height plus one.
    if (!fitsUnder(e->parent, 1 + heightOf(e))) {
        tooDeep(why);
        return 0;
    }
    Element *parent = e->parent;
    Element *wrapper = newElement(doc, defFor(doc, tag));
    // The wrapper is linked just before the element, and the element is then moved in as its
    // child, so it keeps its place among its siblings.
    linkElement(parent, wrapper, e);
    moveElement(e, wrapper, nullptr);
    selectWhole(doc, wrapper);
    FdkObjectId id = wrapper->id;
    notify(57, docId, "", static_cast<int>(id));
    return id;
}

void userChangeElement(FdkObjectId docId, FdkObjectId elemId, const std::string &tag) {
    Document *doc = docOf(docId);
    Element *e = doc ? elementOf(doc, elemId) : nullptr;
    // Text nodes have no definition to change.
    if (!e || e->isText())
        return;
    changeDefinition(e, defFor(doc, tag));
    selectWhole(doc, e);
    notify(55, docId, "", static_cast<int>(elemId));
}

bool userDragElement(FdkObjectId docId, FdkObjectId elemId, FdkObjectId parentId, FdkObjectId beforeId,
                     std::string *why) {
    Document *doc = docOf(docId);
    Element *e = doc ? elementOf(doc, elemId) : nullptr;
    Element *parent = doc ? elementOf(doc, parentId) : nullptr;
    Element *before = doc ? elementOf(doc, beforeId) : nullptr;
    // before must be a child of the new parent. Null means at its end.
    if (!e || !parent || (before && before->parent != parent))
        return false;
    // Walking up from the target parent reaches e when the move would put e inside itself.
    for (Element *x = parent; x; x = x->parent)
        if (x == e)
            return false; // into its own subtree
    if (e == before)
        return false;
    // Text nodes skip the depth check.
    if (!e->isText() && !fitsUnder(parent, heightOf(e))) {
        tooDeep(why);
        return false;
    }
    moveElement(e, parent, before);
    selectWhole(doc, e);
    notify(59, docId, "", static_cast<int>(elemId));
    return true;
}

void userSetAttribute(FdkObjectId docId, FdkObjectId elemId, const std::string &name,
                      const std::vector<std::string> &values) {
    Document *doc = docOf(docId);
    Element *e = doc ? elementOf(doc, elemId) : nullptr;
    if (!e || e->isText())
        return;
    // The document is marked modified and listeners are told after every call on an element that
    // is not text, whatever setAttr did.
    setAttr(e, name, values);
    markModified(doc);
    notify(63, docId, name, static_cast<int>(elemId));
}

} // namespace emu
