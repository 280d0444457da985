// The document model of the emulated host: documents, flows, paragraphs and their text, the
// element tree laid over the text, element definitions, formats, tables, markers, cross-references,
// text insets, pages and books. Modules of host/emu (documents, elements, text, tables, books, the
// file format, the clipboard) work on these structures; the plug-in sees only the Fdk operations.
#ifndef EMU_MODEL_H
#define EMU_MODEL_H

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../fdk_props_doc.h"
#include "emu_internal.h"
#include "emu_storage.h"

namespace emu {

struct Document;
struct Element;
struct Paragraph;
struct Flow;
struct Book;

// ---------------------------------------------------------------- characters and their properties

// Character properties of one character. 0 in a colour means "no override".
struct CharProps {
    int32_t underline = 0; // 608: 0 none, 1 single, 2 double, 3 numeric
    int32_t strike = 0;    // 609
    int32_t overline = 0;  // 610
    int32_t changeBar = 0; // 611
    FdkObjectId color = 0;   // 751
    FdkObjectId bkColor = 0; // 992
    std::string charFormat;
    std::vector<FdkObjectId> conds; // 1150, condition formats
    bool operator==(const CharProps &o) const {
        return underline == o.underline && strike == o.strike && overline == o.overline &&
               changeBar == o.changeBar && color == o.color && bkColor == o.bkColor &&
               charFormat == o.charFormat && conds == o.conds;
    }
    bool operator!=(const CharProps &o) const { return !(*this == o); }
};

// Where the characters of a chunk from `from` on (up to the next run) take their properties: an
// index into the document's property table.
struct PropRun {
    int32_t from = 0;
    uint32_t props = 0;
};

// A stretch of text: the text of one text node, or of an unstructured paragraph. The text is held
// as UTF-8, the characters' properties as runs (neighbouring runs differ); offsets and lengths
// count characters (code points).
class Chunk {
  public:
    // The text node that owns it; null in an unstructured paragraph and in a chunk held alone.
    Element *node() const { return owner_ & kOwnerPgf ? nullptr : reinterpret_cast<Element *>(owner_ & ~kOwnerPgf); }
    // The unstructured paragraph that owns it, or null.
    Paragraph *ownerPgf() const {
        return owner_ & kOwnerPgf ? reinterpret_cast<Paragraph *>(owner_ & ~kOwnerPgf) : nullptr;
    }
    // Gives the chunk its owner (once, when it is made), which tells its document.
    void setOwner(Element *textNode);
    void setOwner(Paragraph *pgf);
    // Chunks come from slabs of their own (emu_element_store.cpp), like elements.
    static void *operator new(size_t size);
    static void operator delete(void *ptr, size_t size) noexcept;

    // Clearings of a whole document's overrides (clearOverrides without a range), of every
    // document, since the session began. Such a clearing visits no chunk: a chunk's properties
    // are right as of the count it was last settled at, and a chunk settled before its document's
    // last clearing is brought to its cleared properties before anything reads or changes them
    // (every operation on the runs settles first).
    static uint64_t clearings;
    // Settles the chunk (see clearings), its document found through its owner.
    void settle() const {
        if (settledAt_ != clearings)
            settleSlow();
    }

    // The offset of its first character in its paragraph (its text node's, cached by refresh).
    int32_t beg() const;

    int32_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    const std::string &utf8() const { return bytes_; }
    std::string utf8(int32_t from, int32_t to) const;
    std::u32string text() const { return text(0, length_); }
    std::u32string text(int32_t from, int32_t to) const;
    // The property index of a character; 0 in an empty chunk.
    uint32_t propsAt(int32_t i) const;
    // The runs, clipped to [from, to): fn(runFrom, runTo, props) in order.
    template <class Fn> void forEachRun(int32_t from, int32_t to, Fn fn) const {
        settle();
        int32_t count = runCount();
        for (int32_t k = 0; k < count; k++) {
            PropRun r = run(k);
            int32_t end = k + 1 < count ? run(k + 1).from : length_;
            int32_t a = std::max(from, r.from), b = std::min(to, end);
            if (a < b)
                fn(a, b, r.props);
        }
    }

    // Replaces the text; every character takes the properties given.
    void assign(const std::u32string &text, uint32_t props);
    // Appends UTF-8 text (valid, as FdkIsValidUtf8 tells) whose characters take the properties.
    void appendUtf8(std::string_view text, uint32_t props);
    // Inserts UTF-8 text (as toU8 writes it) of `chars` characters.
    void insert(int32_t pos, const std::string &utf8, int32_t chars, uint32_t props);
    void erase(int32_t from, int32_t to);
    // Moves the characters from `at` on, with their properties, into `tail` (whose text they
    // replace).
    void splitInto(int32_t at, Chunk &tail);
    // Sets the properties of the characters in [from, to).
    void setProps(int32_t from, int32_t to, uint32_t props);
    // Replaces the property index of each character in [from, to) by fn(index).
    template <class Fn> void mapProps(int32_t from, int32_t to, Fn fn) {
        settle();
        mapSettled(from, to, fn);
    }

  private:
    static constexpr uintptr_t kOwnerPgf = 1;
    // settle's work once some document was cleared since the chunk was settled.
    void settleSlow() const;
    template <class Fn> void mapSettled(int32_t from, int32_t to, Fn fn) {
        from = std::max(from, 0);
        to = std::min(to, length_);
        if (from >= to)
            return;
        if (!more_) { // one run
            uint32_t mapped = fn(props0_);
            if (from == 0 && to == length_)
                props0_ = mapped;
            else if (mapped != props0_)
                setProps(from, to, mapped);
            return;
        }
        std::vector<PropRun> runs = splitRuns(from, to);
        for (PropRun &r : runs)
            if (r.from >= from && r.from < to)
                r.props = fn(r.props);
        storeRuns(std::move(runs));
    }
    int32_t runCount() const { return length_ == 0 ? 0 : more_ ? static_cast<int32_t>(more_->size()) + 1 : 1; }
    PropRun run(int32_t k) const { return k == 0 ? PropRun{0, props0_} : (*more_)[static_cast<size_t>(k - 1)]; }
    size_t byteAt(int32_t i) const; // the byte offset of character i (i <= size())
    std::vector<PropRun> allRuns() const;
    // All runs, with runs starting at `from` and at `to` (cut there).
    std::vector<PropRun> splitRuns(int32_t from, int32_t to) const;
    // Keeps runs given in order of their start (a later run of the same start wins), merging
    // neighbours of the same properties and leaving out runs past the end.
    void storeRuns(std::vector<PropRun> runs);

    std::string bytes_;
    int32_t length_ = 0;
    uint32_t props0_ = 0;                       // the first run's properties
    std::unique_ptr<std::vector<PropRun>> more_; // the runs after the first (null: one run)
    // Its text node, or its paragraph marked kOwnerPgf (0: none).
    uintptr_t owner_ = 0;
    uint64_t settledAt_ = clearings; // see clearings
};

// ---------------------------------------------------------------- named objects and definitions

// Formats, colours, conditions, marker types, cross-reference, table and variable formats.
struct Named : Object {
    Document *doc = nullptr; // null for objects of a book
    uint32_t kind = 0;
    std::string name;
    size_t index = 0; // position in its catalog
    int32_t shown = 1;        // condition format 1139
    std::string indicator;    // condition format: indicator style
    std::string indicatorColor;
    std::string definition;   // cross-reference format 1050, variable format definition
    int32_t keep = 0;         // variable format 1049
    std::map<int, Value> props; // format properties (FdkGetProps), stored as given
    StoredProps stored;
};

// An attribute a definition declares.
struct AttrDef {
    SharedText name;
    std::vector<std::string> choices;
    std::vector<std::string> defaults;
    int32_t type = 0; // 0 string, 7 unique id, 8 id reference, 9 id references
    bool required = false;
    bool readOnly = false;
};

struct ElementDef : Named {
    int32_t elemType = 1; // element type of its elements (1 to 14)
    std::string generalRule; // 1575
    std::string pgfFormat;   // 1586: its elements form paragraphs of this format
    int32_t flag1573 = 0;
    std::vector<AttrDef> attrs;
    CharProps format; // text formatting the definition applies (kept and saved)
    std::string contentVariable; // a new element's text: this variable format expanded (dates)
};

// A catalog of named objects of one kind, in order.
struct Catalog {
    std::vector<Named *> items;
    std::unordered_map<std::string, Named *, TextHash, std::equal_to<>> byName;
};

// ---------------------------------------------------------------- elements

struct Attr {
    SharedText name;
    AttrValues values;
};
using AttrList = SparseList<Attr>;

using ElementLink = SerialLink<Element, FDK_KIND_ELEMENT>;
using DocLink = SerialLink<Document, FDK_KIND_DOC>;

// Fields few elements set: elements of a book, highest-level elements, elements with a formatting
// object, fixture values.
struct ElementExtra {
    Book *book = nullptr;          // an element of a book (its document is null)
    Flow *flow = nullptr;          // highest-level elements only
    FdkObjectId component = 0;     // 1628, book elements
    int32_t boundary = 0;          // 1484 read on an element (fixture value)
    SparseText contextLabel;       // 2157
    SparseText prefix;             // element prefix text (text items 0x8000000 / 0x10000000)
    FdkObjectId fmt = 0;           // 1630 formatting object (tables and their parts, markers, cross-references)
};

// The fields a walk reads come first, next to the id and owner: the links it follows lie in the
// element's first 32 bytes (its cell in the element store never lets them cross a cache line),
// its definition right after them.
struct Element : Object {
    ElementLink parent, first, next, prev;
    ElementDef *def = nullptr; // null for a text node
    ElementLink last;
    uint32_t textKids : 31 = 0;    // children that are text nodes
    uint32_t ownsPgf : 1 = 0;      // pgf is its own paragraph (see ownPgf())
    DocLink doc;                   // the document, or null for an element of a book
    int32_t uniqueId = 0;          // 21, persistent
    int32_t beg = 0, end = 0;      // its text range in its paragraph (cached)
    Paragraph *pgf = nullptr;      // the paragraph it lies in (its own when it forms one)
    std::unique_ptr<Chunk> text;   // text nodes only
    AttrList attrs;                // values set on the element
    std::unique_ptr<ElementExtra> rare; // what few elements have (see extra())
    // Elements come from slabs of their own (emu_element_store.cpp), so that elements made one
    // after another lie side by side and a walk through them reads memory in order.
    static void *operator new(size_t size);
    static void operator delete(void *ptr, size_t size) noexcept;
    bool isText() const { return def == nullptr || def->name.empty(); }
    int32_t type() const { return isText() ? 0 : def->elemType; }
    // The rare fields, made on first use: write through extra(), read through the getters.
    ElementExtra &extra() {
        if (!rare)
            rare.reset(new ElementExtra);
        return *rare;
    }
    Book *book() const { return rare ? rare->book : nullptr; }
    Flow *flow() const { return rare ? rare->flow : nullptr; }
    FdkObjectId component() const { return rare ? rare->component : 0; }
    int32_t boundary() const { return rare ? rare->boundary : 0; }
    const std::string &contextLabel() const { return rare ? rare->contextLabel.str() : SparseText::none(); }
    const std::string &prefix() const { return rare ? rare->prefix.str() : SparseText::none(); }
    FdkObjectId fmt() const { return rare ? rare->fmt : 0; }
    // The paragraph the element forms, or null; it is always the one it lies in.
    Paragraph *ownPgf() const { return ownsPgf ? pgf : nullptr; }
    void setOwnPgf(Paragraph *p) {
        ownsPgf = p != nullptr;
        if (p)
            pgf = p;
    }
};

inline int32_t Chunk::beg() const {
    Element *n = node();
    return n ? n->beg : 0;
}

// ---------------------------------------------------------------- text containers

struct Marker;

struct Paragraph : Object {
    Document *doc = nullptr;
    // Cache of a structured paragraph: its length and its text chunks in order, rebuilt when
    // dirty (refresh).
    int32_t length = 0;
    FdkObjectId inset = 0;           // the text inset it belongs to
    bool dirty = true;
    std::vector<Chunk *> chunks;
    Flow *flow = nullptr;
    Element *elem = nullptr;         // the element forming it (structured flows)
    std::unique_ptr<Chunk> own;      // its text (unstructured flows)
    Paragraph *uprev = nullptr, *unext = nullptr; // order in an unstructured flow
    SharedText format = "Body";      // 20
    int32_t uniqueId = 0;
    int32_t changeBar = 0;           // 611
    int32_t flag722 = 0;
    int32_t lineEnds = 0;            // forced line ends in the fixture (text items of kind 4)
    SparseText autonumber;           // 719
    SparseList<Marker *> anchors;  // markers and cross-references anchored at offsets
    std::unique_ptr<StoredProps> stored; // made when a value is first stored
    // Paragraphs come from slabs of their own (emu_element_store.cpp), like elements.
    static void *operator new(size_t size);
    static void operator delete(void *ptr, size_t size) noexcept;
};

struct TextFrame : Object {
    Document *doc = nullptr;
    Flow *flow = nullptr;
    FdkObjectId pageFrame = 0;
};

struct Page : Object {
    Document *doc = nullptr;
    std::string name;
    std::string master; // 690
    std::string numberText;
    int32_t number = 0; // 687
    FdkObjectId frame = 0;  // its page frame
    FdkObjectId nextPage = 0;
};

struct PageFrame : Object {
    Document *doc = nullptr;
    FdkObjectId page = 0;
    FdkObjectId firstGraphic = 0;
};

struct Flow : Object {
    Document *doc = nullptr;
    std::string name;
    bool structured = true;
    Element *root = nullptr;
    Paragraph *ufirst = nullptr, *ulast = nullptr; // unstructured flows
    FdkObjectId frame = 0;
};

// Markers (24) and cross-references (28): anchored in text, by an element of type 4 or 3 or at an
// offset of a paragraph.
struct Marker : Object {
    Document *doc = nullptr;
    Element *elem = nullptr;
    Paragraph *pgf = nullptr;
    int32_t offset = 0;
    FdkObjectId type = 0;  // marker type (66) or cross-reference format (29)
    std::string text;      // marker text 1025, or the cross-reference's source text 1075
    std::string srcFile;   // cross-reference 1070
};

struct Table : Object {
    Document *doc = nullptr;
    Element *elem = nullptr; // the table element (type 8)
    std::string format;      // 1275
    std::vector<int32_t> widths;
    // the selected cells while the document's table selection is this table: rows 1341/1342,
    // columns from 0 (1343/1344)
    FdkObjectId selFirstRow = 0, selLastRow = 0;
    int32_t selFirstCol = -1, selLastCol = -1;
    StoredProps stored;
};

struct Row : Object {
    Document *doc = nullptr;
    Element *elem = nullptr;
    std::vector<FdkObjectId> conds; // 1150
    int32_t flag1254 = 0;
};

struct Cell : Object {
    Document *doc = nullptr;
    Element *elem = nullptr;
};

struct TextInset : Object {
    Document *doc = nullptr;
    std::string name;
    int32_t locked = 0; // 2056
};

// Graphics and anchored frames: fixture data read from the document file.
struct Graphic : Object {
    Document *doc = nullptr;
    FdkObjectId parentFrame = 0;  // 774
    FdkObjectId nextInFrame = 0;  // 776
    FdkObjectId firstInFrame = 0; // 882 (frames)
    std::string file;             // 852
    int32_t selected = 0;         // 771
    int32_t x = 0, y = 0, w = 0, h = 0, rotation = 0; // 781-784, 780
    int32_t borderWidth = 0, pen = 0, fill = 0;
    Element *elem = nullptr; // 2170
    Paragraph *anchorPgf = nullptr;
    int32_t anchorOffset = 0;
    std::vector<FdkPoint> points; // 908, polylines
    std::string text;             // a text line's text (kind 18)
    StoredProps stored;
};

// ---------------------------------------------------------------- documents

struct Document : Object {
    std::string path;  // Windows path; "" untitled
    std::string title;
    int32_t modified = 0; // 131
    int32_t visible = 1;  // 110
    int32_t showAll = 0;  // 155
    int32_t boundaries = 0; // 1484
    std::vector<Flow *> flows;
    Flow *mainFlow = nullptr;
    std::map<uint32_t, Catalog> catalogs; // by named kind
    std::vector<CharProps> propTable{CharProps{}}; // index 0: no properties
    // what one change of an integer text property makes of a table entry (see emu_text.cpp)
    std::unordered_map<uint64_t, uint32_t> propsAfterChange;
    // Chunk::clearings right after its overrides were last cleared everywhere (0: never), and what
    // each entry of the property table of that time is without overrides: a chunk settled before
    // then takes those entries when it is next settled.
    uint64_t clearedAt = 0;
    std::vector<uint32_t> clearedEntry;
    // Named objects removed from it so far (removeNamed): what a check kept from call to call (of
    // colours given) must check again once this moved.
    uint32_t namedRemoved = 0;
    FdkTextRange sel{};
    FdkElementRange esel{};
    FdkObjectId selTable = 0; // a selection of whole table cells (129), else 0
    int32_t nextUniqueId = 1;
    std::vector<Table *> tables;
    std::vector<Marker *> markers; // kind 24
    std::vector<Marker *> xrefs;   // kind 28
    std::vector<TextInset *> insets;
    std::vector<Graphic *> graphics;
    std::vector<Page *> pages[3]; // body, master, reference
    FdkObjectId currentPage = 0;
    std::string xmp;
    std::string structApp; // recorded by an XML save
    size_t fileBytes = 0;  // the size of its host-format text when last read or made
    std::vector<FdkObjectId> owned; // every object inside, for closing
    StoredProps stored;
};

// ---------------------------------------------------------------- books

struct Component : Object {
    Book *book = nullptr;
    std::string path;
    int32_t selected = 0; // 2056
    int32_t type = 512; // 512 document file, 2 folder, 64 group
    std::string mark;   // 532
    std::string tag;    // tag of the element that stands for it
    int32_t flag529 = 0;
    Component *parent = nullptr, *first = nullptr, *last = nullptr, *prev = nullptr, *next = nullptr;
    Element *elem = nullptr;
};

struct Book : Object {
    std::string path;
    std::string title;
    int32_t visible = 1;
    int32_t modified = 0;
    Component *first = nullptr, *last = nullptr;
    Element *root = nullptr;
    Catalog defs; // element definitions of the book's own structure
    std::string xmp; // 2262, kept in the book file
    std::vector<FdkObjectId> owned;
    StoredProps stored;
};

// ---------------------------------------------------------------- model operations

// The document of an id (every host call on a document asks), or null.
inline Document *docOf(FdkObjectId id) { return FDK_KIND_OF(id) == FDK_KIND_DOC ? objAs<Document>(id) : nullptr; }
Book *bookOf(FdkObjectId id);

// A new empty document (not yet in the session's open list): catalogs with the default colours
// and a "Body" paragraph format, no flows.
Document *newDocument(bool withDefaults = true);
// A new page at the end of its kind's list (0 body, 1 master, 2 reference) with its page frame.
Page *addPage(Document *doc, int kind, const std::string &name, const std::string &master);
// Removes a page and its frame; the last body page stays (false).
bool removePage(Page *page);
// Unique ids (property 21) of elements and paragraphs lie in 1 ... kMaxUniqueId; the counter of a
// document never passes kMaxUniqueId + 1.
constexpr int32_t kMaxUniqueId = 2147483646;
// A unique id no other element or paragraph of the document holds.
int32_t takeUniqueId(Document *doc);
// Fills each slot with such an id, in order (slots of objects of the document are overwritten).
void assignUniqueIds(Document *doc, const std::vector<int32_t *> &slots);
// Registers an object inside a document or book (recorded for closing).
FdkObjectId addTo(Document *doc, uint32_t kind, std::unique_ptr<Object> obj);
FdkObjectId addTo(Book *book, uint32_t kind, std::unique_ptr<Object> obj);
// Adds the document or book to the session's open list (at the end); brings it to the front when
// visible.
void openInSession(Document *doc);
void openInSession(Book *book);
// A document's or book's window comes to the front: it is the active one, and the other kind has
// none (a document in front leaves no active book, a book in front no active document).
void bringToFront(FdkObjectId docOrBook);
// Removes every object of the document and the document itself from the session.
void dropDocument(Document *doc);
void dropBook(Book *book);

// Named objects
Catalog &catalog(Document *doc, uint32_t kind);
Named *findNamed(Document *doc, uint32_t kind, std::string_view name);
// Creates (or finds) a named object of the kind; definitions are ElementDef.
Named *makeNamed(Document *doc, uint32_t kind, const std::string &name);
ElementDef *makeDef(Document *doc, const std::string &tag, int32_t elemType = 1);
void removeNamed(Named *n);
uint32_t internProps(Document *doc, const CharProps &p);

// Flows and paragraphs
Flow *makeFlow(Document *doc, const std::string &name, bool structured);
Paragraph *makeUnstructuredPgf(Flow *flow, Paragraph *after, const std::string &text = "");
// The paragraph's chunks and length, rebuilt when stale.
void rebuildChunks(Paragraph *p);
inline void refresh(Paragraph *p) {
    if (p->dirty)
        rebuildChunks(p);
}
int32_t pgfLength(Paragraph *p);
// Next and previous paragraph of the chain the paragraph is in (a flow, a cell, a title).
Paragraph *nextPgf(Paragraph *p);
Paragraph *prevPgf(Paragraph *p);
// Next paragraph in document order inside the flow, entering tables.
Paragraph *nextPgfInOrder(Paragraph *p);
Paragraph *firstPgfIn(Element *e);  // first paragraph of a subtree (entering tables)
Paragraph *lastPgfIn(Element *e);
Paragraph *firstPgfOf(Flow *f);      // first paragraph of the flow's own chain
Paragraph *lastPgfOf(Flow *f);
// Where a table is anchored: the end of the flow paragraph before it (the start of the one after
// it when it comes first).
FdkTextLoc tableAnchor(Element *table);
Flow *flowOfElement(Element *e);
Flow *flowOfPgf(Paragraph *p);
FdkObjectId holderOf(Paragraph *p); // 1000: its cell, else its text frame
bool pgfLocked(Paragraph *p);

// Elements
Element *newElement(Document *doc, ElementDef *def); // unlinked
Element *newTextNode(Document *doc, const std::u32string &text, uint32_t props = 0);
// A variable format's definition with its date and time building blocks (<$monthname>,
// <$daynum>, <$year>, <$hour>, <$minute00>, ...) filled from the local time of the host's clock.
std::string expandVariable(const std::string &definition);
// Links an unlinked element (with its subtree) under parent before `before` (null: at the end)
// and keeps paragraphs consistent.
void linkElement(Element *parent, Element *e, Element *before);
// Unlinks and deletes the element's subtree with every object inside.
void deleteElement(Element *e);
// Appends a child without deciding paragraphs (loading builds a tree, then calls setRoot).
void rawLink(Element *parent, Element *e);
// The deepest an element lies below the highest element of its tree (its text nodes lie one
// level further): no edit makes a deeper tree, and so the files the host writes hold none deeper
// than its readers take.
constexpr int32_t kMostElementDepth = 2000;
// The levels from the highest element of e's tree down to e (0 for that element).
int32_t depthOf(const Element *e);
// The levels of elements below e (0 when none lies below it; text nodes do not count).
int32_t heightOf(const Element *e);
// Whether elements that reach height levels below themselves can stand under parent.
inline bool fitsUnder(const Element *parent, int32_t height) {
    return depthOf(parent) + 1 + height <= kMostElementDepth;
}
// Makes an element the highest-level element of a flow.
void setRoot(Flow *f, Element *root);
// Attribute names are shared texts: two names are the same when their texts are.
inline int32_t attrIndex(const ElementDef *def, const SharedText &name) {
    if (!def)
        return -1;
    for (size_t i = 0; i < def->attrs.size(); i++)
        if (def->attrs[i].name == name)
            return static_cast<int32_t>(i);
    return -1;
}
inline Attr *findAttr(Element *e, const SharedText &name) {
    for (Attr &a : e->attrs)
        if (a.name == name)
            return &a;
    return nullptr;
}
void setAttr(Element *e, const SharedText &name, const std::vector<std::string> &values);
void setAttr(Element *e, const SharedText &name, AttrValues values);
// setAttr of each attribute of [from, to) in order (their values moved), in one pass over the
// element's list and the range.
void setAttrs(Element *e, Attr *from, Attr *to);
// The definition, type and links of an element, the properties a walk reads on every element
// (FdkGetInt, FdkGetId): true with the word for one of those properties, else false.
inline bool elementWord(const Element *e, int prop, int32_t &word) {
    switch (prop) {
    case FDK_P_ELEM_DEF: word = static_cast<int32_t>(e->def ? e->def->id : 0); return true;
    case FDK_P_ELEM_TYPE: word = e->type(); return true;
    case FDK_P_ELEM_PARENT: word = static_cast<int32_t>(e->parent.id()); return true;
    case FDK_P_ELEM_FIRST_CHILD: word = static_cast<int32_t>(e->first.id()); return true;
    case FDK_P_ELEM_LAST_CHILD: word = static_cast<int32_t>(e->last.id()); return true;
    case FDK_P_ELEM_PREV_SIBLING: word = static_cast<int32_t>(e->prev.id()); return true;
    case FDK_P_ELEM_NEXT_SIBLING: word = static_cast<int32_t>(e->next.id()); return true;
    default: return false;
    }
}

// Creates the formatting object an element of a table part, marker or cross-reference needs.
void makeFormattingObject(Element *e);

// Locations
FdkTextLoc elementLocToTextLoc(Document *doc, const FdkElementLoc &loc, bool *ok);
FdkElementLoc textLocToElementLoc(Document *doc, const FdkTextLoc &loc, bool *ok);
FdkTextRange elementTextRange(Element *e);
bool validElementLoc(Document *doc, const FdkElementLoc &loc);

// Text edits over a document: insertion at an element location, deletion of a text range, and
// properties over a range. Each marks the document modified.
// Text to insert: its UTF-8 bytes as toU8 writes them and its length in characters. Text that
// comes as UTF-8 is kept as it is when it is ASCII (its conversion there and back was 11% of a
// validation with many findings, whose report rows are such text).
struct InsertedText {
    std::string utf8;
    int32_t chars = 0;
};
InsertedText insertedText(const std::u32string &text);
InsertedText insertedText(std::string_view utf8);
// The same for text whose ASCII-ness is known (asciiText tells it).
bool asciiText(std::string_view text);
InsertedText insertedText(std::string_view utf8, bool ascii);
bool insertTextAt(Document *doc, FdkElementLoc loc, const InsertedText &text, FdkTextLoc *after);
bool insertTextAtTextLoc(Document *doc, FdkTextLoc loc, const InsertedText &text, FdkTextLoc *after);
void deleteTextRange(Document *doc, FdkTextRange r);
// Calls fn for each chunk stretch [from, to) that the range covers, in document order.
void forEachSpan(Document *doc, FdkTextRange r, const std::function<void(Paragraph *, Chunk *, int32_t, int32_t)> &fn);
// Paragraphs the range touches, in document order.
std::vector<Paragraph *> pgfsOfRange(Document *doc, FdkTextRange r);
// The same with the one or two paragraphs of most ranges (inside a paragraph; an element selected
// up to the start of the next paragraph) held in place, without a list of their own (saves 6.8% of
// a restore, 4.8% of a hide).
struct RangePgfs {
    Paragraph *few[2] = {};
    std::vector<Paragraph *> many; // when there are more
    size_t size = 0;
    Paragraph *const *data() const { return many.empty() ? few : many.data(); }
};
RangePgfs rangePgfs(Document *doc, const FdkTextRange &r);
int32_t clampOffset(Paragraph *p, int32_t off);
// forEachSpan over the paragraphs of the range, as pgfsOfRange or rangePgfs gave them.
template <class Fn> void forEachSpan(FdkTextRange r, Paragraph *const *pgfs, size_t count, Fn &&fn) {
    for (size_t i = 0; i < count; i++) {
        Paragraph *p = pgfs[i];
        refresh(p);
        bool first = i == 0, last = i + 1 == count;
        int32_t a = first ? clampOffset(p, r.beg.offset) : 0;
        int32_t b = last ? (r.end.offset == FDK_OFFSET_END ? p->length : clampOffset(p, r.end.offset)) : p->length;
        if (count == 1 && r.end.objId != r.beg.objId)
            b = p->length; // the end lies in another flow: the paragraph to its end
        for (Chunk *c : p->chunks) {
            int32_t cb = c->beg(), ce = cb + c->size();
            int32_t from = std::max(a, cb), to = std::min(b, ce);
            if (from < to)
                fn(p, c, from - cb, to - cb);
        }
    }
}
template <class Fn> void forEachSpan(FdkTextRange r, const std::vector<Paragraph *> &pgfs, Fn &&fn) {
    forEachSpan(r, pgfs.data(), pgfs.size(), fn);
}
inline void markModified(Document *doc) { doc->modified = 1; }

// Selection: setting one sets the other.
void setTextSelection(Document *doc, const FdkTextRange &r);
void setElementSelection(Document *doc, const FdkElementRange &r);
bool clearSelection(Document *doc); // deletes what is selected; false when refused
// The whole elements the element selection holds (same parent, from a child up to another or the
// end); empty when it is a text selection or an insertion point.
std::vector<Element *> selectedElements(Document *doc);
// The whole cells the user has selected: a cell selection (selectTableCells), or table parts
// selected as whole elements (a table, its sections, rows, or cells of one row). Rows are row
// objects, columns count from 0.
struct CellSelection {
    FdkObjectId table = 0, firstRow = 0, lastRow = 0;
    int32_t firstCol = -1, lastCol = -1;
};
bool cellSelection(Document *doc, CellSelection &out);

// ---- copy and insert (used by the clipboard)
// A detached copy of elements with their subtrees, attributes and text (properties by value).
struct FragmentNode {
    std::string tag; // "" for a text node
    std::vector<Attr> attrs;
    std::u32string text;
    std::vector<CharProps> props; // one per character of a text node
    std::vector<FragmentNode> kids;
};
struct Fragment {
    std::vector<FragmentNode> nodes;  // whole elements, or
    std::u32string text;              // text (when nodes is empty)
    std::vector<CharProps> props;
    bool empty() const { return nodes.empty() && text.empty(); }
};
FragmentNode copySubtree(Element *e);
// The levels of elements below the copied element (as heightOf of an element).
int32_t heightOf(const FragmentNode &n);
Fragment copyTextRange(Document *doc, const FdkTextRange &r);
// Inserts copies of the fragment's elements under parent before `before`; definitions missing in
// the target document are created. Returns the inserted elements.
std::vector<Element *> insertFragment(Document *doc, Element *parent, Element *before, const Fragment &f);
// Interns character properties copied from another document (or this one): its colours and
// conditions are taken by name, created when missing.
uint32_t internMapped(Document *doc, CharProps p);
// Gives the chunk's characters from `from` on (as far as the chunk reaches) copies of the
// properties, one per character, interned by internMapped.
void setCharProps(Document *doc, Chunk &c, int32_t from, const CharProps *props, size_t count);
// Where an element goes at an element location: its parent and the child it goes before (null:
// the end). A location inside a text node splits the node. False when the location is not valid.
bool insertionPoint(Document *doc, const FdkElementLoc &loc, Element *&parent, Element *&before);

// Text conversions
std::u32string toU32(const std::string &utf8);
std::string toU8(const std::u32string &text);

// ---- file format (emu_docfile.cpp)
// Reads a document or book file; on failure gives null and a reason.
struct Loaded {
    Document *doc = nullptr;
    Book *book = nullptr;
};
Loaded loadFile(const std::string &windowsPath, std::string &reason);
// Writes a document in the emulation's format (type 0), as plain XML (10, 7), as text (6) or as
// PDF (9). Gives false and a reason on failure.
// An XML save (type 10, 7) records structApp in the file; the caller keeps it on the document
// once the save succeeded.
bool saveDocument(Document *doc, const std::string &windowsPath, int type, const std::string &structApp,
                  std::string &reason);
bool saveBook(Book *book, const std::string &windowsPath, std::string &reason);
// The book's documents (in book order) as one plain XML file: a "Book" element holding the
// element tree of each document's main flow.
bool plainBookXml(const std::vector<Document *> &docs, const std::string &structApp, std::string &out,
                  std::string &reason);
std::string serializeDocument(Document *doc);

// ---- books (emu_books.cpp)
Book *newBook();
Component *addComponent(Book *b, Component *parent, const std::string &path, int32_t type);
void buildBookElements(Book *b);

std::string fileNameOf(const std::string &windowsPath);

} // namespace emu

namespace emu {
// Deletions by kind of object (answer an FdkErrno code).
int deleteElementByType(Element *e);   // cells refused, last body row removes the table
int deleteTableRows(Table *t, Row *first, int count);
int deleteComponent(Book *b, Component *c);
// Property-value helpers shared by the operations.
FdkPropVal makeIntVal(int number, int32_t value, int32_t type = FDK_VAL_INT);
FdkPropVal makeStringVal(int number, const std::string &value);
FdkPropVal makeIdsVal(int number, const std::vector<FdkObjectId> &ids);
FdkPropVals makeVals(const std::vector<FdkPropVal> &vals);
int scriptInt(const FdkPropVals *script, int number, int fallback);
std::string scriptString(const FdkPropVals *script, int number);
// Records a notification-free "user" flag for the next open (see userOpen).
extern bool openByUser;
extern bool notifyOwnOpens;
void recordEvent(const std::string &event);
Element *elementOf(Document *doc, FdkObjectId id);
FdkObjectId nextInCatalog(Named *n);
FdkObjectId firstInCatalog(Document *doc, uint32_t kind);
// Moves a linked element (with its subtree) under parent before `before`.
void moveElement(Element *e, Element *parent, Element *before);
// Re-decides paragraphs after an element's definition changed.
void definitionChanged(Element *e);
// Text or a row carrying these conditions is hidden: one of them is not shown and the document
// does not show all conditional text.
bool hiddenByConditions(Document *doc, const std::vector<FdkObjectId> &conds);
// Clears the character overrides 608-611, 751 and 992 over a range, or everywhere (null range).
void clearOverrides(Document *doc, const FdkTextRange *range);
} // namespace emu

#endif
