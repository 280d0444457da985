// Tables, rows and cells; markers, cross-references, text insets and graphics.
#include <algorithm>

#include "../fdk_doc.h"
#include "../fdk_props.h"
#include "../fdk_props_doc.h"
#include "../platform.h"
#include "emu_model.h"

using namespace emu;

namespace {

// Types 10 through 12 inclusive count as sections. firstRow, lastRow, nextRow, deleteRowElement
// and cellSelection only look for rows inside children of these types.
bool isSection(const Element *e) { return e->type() >= 10 && e->type() <= 12; }

// Returns the first direct child, in sibling order, whose type matches. A null parent or no match
// gives null, so callers can pass an element that may be missing.
Element *childOfType(Element *e, int type) {
    for (Element *c = e ? e->first : nullptr; c; c = c->next)
        if (c->type() == type)
            return c;
    return nullptr;
}

Element *firstRowIn(Element *section) { return childOfType(section, 13); }

// Scans the section's children from the last one backwards, so any non-row children after the
// final type-13 child are skipped.
Element *lastRowIn(Element *section) {
    for (Element *c = section ? section->last : nullptr; c; c = c->prev)
        if (c->type() == 13)
            return c;
    return nullptr;
}

// Rows of a table in order: heading rows, body rows, footing rows as the sections stand.
Element *firstRow(Element *table) {
    // Sections holding no type-13 child are passed over. A table whose first section is empty
    // still yields the first row of a later section.
    for (Element *s = table ? table->first : nullptr; s; s = s->next)
        if (isSection(s))
            if (Element *r = firstRowIn(s))
                return r;
    return nullptr;
}

// Scans the table's children from the last one backwards and returns the last type-13 child of the
// last section that has any. Children that are not sections are ignored.
Element *lastRow(Element *table) {
    for (Element *s = table ? table->last : nullptr; s; s = s->prev)
        if (isSection(s))
            if (Element *r = lastRowIn(s))
                return r;
    return nullptr;
}

// First looks for a later type-13 sibling in the row's own section. The row itself must not be
// null.
Element *nextRow(Element *row) {
    for (Element *r = row->next; r; r = r->next)
        if (r->type() == 13)
            return r;
    // When the section runs out, this takes the first row of the next sibling section that has
    // rows. It returns null after the table's last row, so walks of several rows cross sections
    // but never leave the table.
    for (Element *s = row->parent ? row->parent->next : nullptr; s; s = s->next)
        if (isSection(s))
            if (Element *r = firstRowIn(s))
                return r;
    return nullptr;
}

// Starts at e itself, so a type-8 element returns itself. Returns null when no element up the
// parent chain has type 8.
Element *tableOf(Element *e) {
    for (Element *x = e; x; x = x->parent)
        if (x->type() == 8)
            return x;
    return nullptr;
}

// Turns an element link into its formatting object's id, and gives 0 for a null element. The
// property getters below use it to report rows, cells and tables as objects rather than elements.
FdkObjectId fmtOf(const Element *e) { return e ? e->fmt() : 0; }

// Counts only type-13 children. The section must not be null.
int countRows(Element *section) {
    int n = 0;
    for (Element *c = section->first; c; c = c->next)
        n += c->type() == 13;
    return n;
}

// Deletes a row; an emptied section goes with it, and an emptied body takes the whole table.
void deleteRowElement(Element *row) {
    // The table is looked up before anything is deleted, because the row's parent links are gone
    // once it is removed.
    Element *section = row->parent;
    Element *table = tableOf(row);
    // Removing the only row of a type-11 section deletes the whole table instead, and the row is
    // not deleted separately.
    if (section && section->type() == 11 && countRows(section) == 1 && table) {
        deleteElement(table);
        return;
    }
    // Otherwise the row goes first. A section left with zero rows is then removed, so no section
    // without rows stays behind.
    deleteElement(row);
    if (section && isSection(section) && countRows(section) == 0)
        deleteElement(section);
}

// These are unchecked downcasts. Each lambda that uses one is registered for a single kind, so the
// object it receives is taken to be of that kind.
Table *T(Object *o) { return static_cast<Table *>(o); }
Row *R(Object *o) { return static_cast<Row *>(o); }
Cell *C(Object *o) { return static_cast<Cell *>(o); }
Marker *M(Object *o) { return static_cast<Marker *>(o); }

// A marker tied to an element is anchored at the start of that element's text range. Otherwise it
// is anchored at its paragraph and offset, and at {0, 0} when it has neither.
FdkTextLoc anchorOf(Marker *m) {
    if (m->elem)
        return elementTextRange(m->elem).beg;
    return m->pgf ? FdkTextLoc{m->pgf->id, m->offset} : FdkTextLoc{0, 0};
}

int cellCount(Element *row) {
    int n = 0;
    for (Element *c = row ? row->first : nullptr; c; c = c->next)
        n += c->type() == 14;
    return n;
}

// Gives a zero-based column by counting the type-14 siblings before the cell. For example, a cell
// preceded by two cells and one text element is column 2.
int columnOf(Element *cell) {
    int n = 0;
    for (Element *c = cell->prev; c; c = c->prev)
        n += c->type() == 14;
    return n;
}

// The selected cells of the table, when the document's cell selection lies in it.
bool cellsOf(Table *t, FdkObjectId &r0, FdkObjectId &r1, int &c0, int &c1) {
    // Succeeds only when the document's cell selection names this table's id. On failure the
    // output references are left untouched.
    CellSelection s;
    if (!cellSelection(t->doc, s) || s.table != t->id)
        return false;
    r0 = s.firstRow, r1 = s.lastRow, c0 = s.firstCol, c1 = s.lastCol;
    return true;
}

// A new marker (24) or cross-reference (28) of the type or format at an offset of the paragraph;
// 0 with FdkErrno set when the paragraph is locked.
FdkObjectId anchorAt(Document *d, Paragraph *p, uint32_t kind, FdkObjectId type, int32_t offset) {
    // A locked paragraph refuses the anchor before anything is allocated, so a refusal leaves the
    // document unchanged.
    if (pgfLocked(p)) {
        outcome(FDK_E_REFUSED);
        return 0;
    }
    // The raw pointer is taken before the move into addTo. After the move m is empty, while the
    // document owns the marker and the raw pointer is still needed to register it.
    auto m = std::make_unique<Marker>();
    Marker *raw = m.get();
    raw->doc = d;
    raw->pgf = p;
    raw->type = type;
    // FDK_OFFSET_END becomes the paragraph's current length. Every other offset goes through
    // clampOffset.
    raw->offset = offset == FDK_OFFSET_END ? pgfLength(p) : clampOffset(p, offset);
    // Besides the object table, the marker joins the document's xref or marker list and the
    // paragraph's anchors. Because it is appended to the end of the xref list, FDK_P_XREF_NEXT
    // follows creation order.
    FdkObjectId id = addTo(d, kind, std::move(m));
    (kind == FDK_KIND_XREF ? d->xrefs : d->markers).push_back(raw);
    p->anchors.push_back(raw);
    markModified(d);
    outcome(0);
    return id;
}

// 1341, 1342, 1343 or 1344 (which 0 to 3) of a table: its selected rows and columns, 0 or -1
// when none of its cells is selected.
PropRow selectionRow(int number, PropType type, int which) {
    // The four values are first row id, last row id, first column and last column, indexed by
    // which. Row ids are narrowed to int32_t to fit Value::i.
    return {number, type,
            [which](Object *o, Value &v) {
                FdkObjectId r0 = 0, r1 = 0;
                int c0 = -1, c1 = -1;
                bool any = cellsOf(T(o), r0, r1, c0, c1);
                const int32_t values[] = {static_cast<int32_t>(r0), static_cast<int32_t>(r1), c0, c1};
                // With no selection in this table, which 0 or 1 yields 0 (no row) and which 2 or 3
                // yields -1 (no column). For example, a selection of columns 1 to 3 gives 1 for
                // which 2 and 3 for which 3.
                v.i = any ? values[which] : which < 2 ? 0 : -1;
                return 0;
            },
            nullptr};
}

// Reuses the document's first element definition of type 9, and otherwise makes one tagged
// "TableTitle". The title setter uses it when a title is switched on.
ElementDef *titleDef(Document *d) {
    for (Named *n : catalog(d, FDK_KIND_ELEMENT_DEF).items)
        if (static_cast<ElementDef *>(n)->elemType == 9)
            return static_cast<ElementDef *>(n);
    return makeDef(d, "TableTitle", 9);
}

} // namespace

namespace emu {

// The document is taken before deleting, because e is gone afterwards.
int deleteElementByType(Element *e) {
    Document *d = e->doc;
    switch (e->type()) {
    // Type 14 elements are refused outright, and nothing is changed or marked modified.
    case 14: return FDK_E_REFUSED;
    // Type 13 goes through deleteRowElement, so an emptied section or table goes with it.
    case 13: deleteRowElement(e); break;
    // Type 11 deletes its enclosing table. With no table ancestor nothing is deleted, but the
    // document is still marked modified.
    case 11:
        if (Element *t = tableOf(e))
            deleteElement(t);
        break;
    default: deleteElement(e); break;
    }
    markModified(d);
    return 0;
}

// The range may span sections, because nextRow crosses from one section into the next. A count
// larger than the rows left just deletes to the end; for example, count 5 starting at the
// second-to-last row deletes 2 rows.
int deleteTableRows(Table *t, Row *first, int count) {
    if (!t->elem || !first || !first->elem || tableOf(first->elem) != t->elem || count < 1)
        return FDK_E_BAD_ARGUMENT;
    // Ids are collected first and deleting happens afterwards. Deleting a row can take its section
    // or the whole table with it, which would break a nextRow walk running during deletion.
    std::vector<FdkObjectId> rows;
    for (Element *r = first->elem; r && static_cast<int>(rows.size()) < count; r = nextRow(r))
        rows.push_back(r->id);
    Document *d = t->doc;
    // Each id is looked up again before its row is deleted, rather than holding element pointers
    // across deletions.
    for (FdkObjectId id : rows)
        if (auto *r = objAs<Element>(id))
            deleteRowElement(r);
    markModified(d);
    return 0;
}

} // namespace emu

// A nonzero value from enter is an injected error, returned through outcome before any argument is
// looked at.
int FdkDeleteRows(FdkObjectId docId, FdkObjectId table, FdkObjectId firstRow, int count) {
    if (int injected = enter("FdkDeleteRows"))
        return outcome(injected);
    // The id's kind is checked before objAs, so a table or row id of the wrong kind is reported as
    // a bad object.
    auto *t = FDK_KIND_OF(table) == FDK_KIND_TABLE ? objAs<Table>(table) : nullptr;
    auto *r = FDK_KIND_OF(firstRow) == FDK_KIND_ROW ? objAs<Row>(firstRow) : nullptr;
    if (!t || !r)
        return outcome(FDK_E_BAD_OBJECT);
    // Owner checks apply only when strictDocIds is set. Otherwise docId is not compared with the
    // objects' owner.
    if (strictDocIds && (t->owner != docId || r->owner != docId))
        return outcome(FDK_E_BAD_DOCID);
    return outcome(deleteTableRows(t, r, count));
}

// Each new row copies the reference row's definition and its non-text children's definitions, so
// it gets as many cells as the reference row.
int FdkAddRows(FdkObjectId docId, FdkObjectId refRow, int position, int count) {
    if (int injected = enter("FdkAddRows"))
        return outcome(injected);
    auto *r = FDK_KIND_OF(refRow) == FDK_KIND_ROW ? objAs<Row>(refRow) : nullptr;
    if (!r || !r->elem)
        return outcome(FDK_E_BAD_OBJECT);
    if (strictDocIds && r->owner != docId)
        return outcome(FDK_E_BAD_DOCID);
    if ((position != FDK_ROWS_ABOVE && position != FDK_ROWS_BELOW) || count < 1)
        return outcome(FDK_E_BAD_ARGUMENT);
    Document *d = r->doc;
    Element *ref = r->elem;
    // Each pass inserts relative to the reference row, not to the previous new row. With count 2
    // below ref, the order becomes ref, B, A; above ref it becomes A, B, ref. All the rows are
    // blank, so the order between them does not show.
    for (int i = 0; i < count; i++) {
        Element *row = newElement(d, ref->def);
        makeFormattingObject(row);
        linkElement(ref->parent, row, position == FDK_ROWS_ABOVE ? ref : ref->next);
        // Only the first child of each reference cell decides whether the new cell gets a
        // paragraph element. A cell holding plain text paragraphs stays empty.
        for (Element *c = ref->first; c; c = c->next) {
            if (c->isText())
                continue;
            Element *cell = newElement(d, c->def);
            makeFormattingObject(cell);
            linkElement(row, cell, nullptr);
            // A cell whose paragraphs are elements gets one empty paragraph element.
            if (Element *p = c->first; p && !p->isText() && p->ownPgf())
                linkElement(cell, newElement(d, p->def), nullptr);
        }
    }
    markModified(d);
    return outcome(0);
}

// Only the marker kind is accepted here; cross-references go through
// FdkNewAnchoredFormattedObject. The location must name a paragraph of this document.
FdkObjectId FdkNewAnchoredObject(FdkObjectId docId, int kind, const FdkTextLoc *loc) {
    if (int injected = enter("FdkNewAnchoredObject")) {
        outcome(injected);
        return 0;
    }
    Document *d = docOf(docId);
    auto *p = loc && FDK_KIND_OF(loc->objId) == FDK_KIND_PGF ? objAs<Paragraph>(loc->objId) : nullptr;
    if (!d || kind != FDK_KIND_MARKER || !p || p->doc != d) {
        outcome(!d ? FDK_E_BAD_OBJECT : FDK_E_BAD_ARGUMENT);
        return 0;
    }
    // Marker type 0 is passed, so a new marker has no type until FDK_P_MARKER_TYPE is set.
    return anchorAt(d, p, FDK_KIND_MARKER, 0, loc->offset);
}

// The parent id must resolve to a Graphic whose id has the anchored-frame kind, or to a PageFrame,
// and it must belong to docId's document.
FdkObjectId FdkNewGraphicObject(FdkObjectId docId, int kind, FdkObjectId parentFrame) {
    if (int injected = enter("FdkNewGraphicObject")) {
        outcome(injected);
        return 0;
    }
    Document *d = docOf(docId);
    Object *parent = objFind(parentFrame);
    auto *anchored = dynamic_cast<Graphic *>(parent);
    auto *page = dynamic_cast<PageFrame *>(parent);
    bool frameKind = kind == FDK_KIND_ANCHORED_FRAME || kind == FDK_KIND_TEXT_FRAME || kind == FDK_KIND_PAGE_FRAME;
    // The kind must lie in the graphic range, must not be one of the three frame kinds, and must
    // have an FDK_P_GRAPHIC_FILE property row. Graphic kinds without the graphic property rows are
    // therefore rejected.
    if (!d || (anchored && FDK_KIND_OF(anchored->id) != FDK_KIND_ANCHORED_FRAME) || (!anchored && !page) ||
        (anchored && anchored->doc != d) || (page && page->doc != d) || frameKind ||
        kind < FDK_KIND_GRAPHIC_FIRST || kind > FDK_KIND_GRAPHIC_LAST || !propFind(static_cast<uint32_t>(kind), FDK_P_GRAPHIC_FILE)) {
        outcome(!d ? FDK_E_BAD_OBJECT : FDK_E_BAD_ARGUMENT);
        return 0;
    }
    auto g = std::make_unique<Graphic>();
    Graphic *raw = g.get();
    raw->doc = d;
    raw->parentFrame = parentFrame;
    FdkObjectId id = addTo(d, static_cast<uint32_t>(kind), std::move(g));
    // This is a reference to the parent's list head, so assigning first below updates the frame
    // itself when its list was empty.
    FdkObjectId &first = anchored ? anchored->firstInFrame : page->firstGraphic;
    Graphic *last = nullptr;
    // Walks the parent's nextInFrame chain to its last graphic, so the new graphic is appended and
    // earlier graphics keep their order.
    for (FdkObjectId k = first; k;) {
        last = objAs<Graphic>(k);
        k = last ? last->nextInFrame : 0;
    }
    if (last)
        last->nextInFrame = id;
    else
        first = id;
    // document order: after the frame's last graphic, else after the frame itself
    Graphic *after = last ? last : anchored;
    // With no earlier graphic and a page-frame parent, after is null and the graphic is appended
    // at the end of the document list. The same happens when after is not found in that list.
    auto at = after ? std::find(d->graphics.begin(), d->graphics.end(), after) : d->graphics.end();
    d->graphics.insert(at == d->graphics.end() ? at : at + 1, raw);
    markModified(d);
    outcome(0);
    return id;
}

// Table properties read through the table's element. A table without an element reports 0 ids and
// a {0, 0} anchor.
EMU_REGISTER_PROPS(FDK_KIND_TABLE) {
    return {
        rowString<Table>(FDK_P_TABLE_FORMAT_NAME, &Table::format, false),
        rowIdOf(FDK_P_ELEMENT_OF, [](Object *o) { return T(o)->elem ? T(o)->elem->id : 0; }),
        {FDK_P_ANCHOR, PropType::TextLoc,
         [](Object *o, Value &v) {
             // Whether the anchor is a paragraph location or {0, 0} is decided by tableAnchor.
             v.tl = T(o)->elem ? tableAnchor(T(o)->elem) : FdkTextLoc{0, 0};
             return 0;
         },
         nullptr},
        rowIdOf(FDK_P_TABLE_TITLE_PGF, [](Object *o) {
            // The title's paragraph is the first paragraph inside the table's type-9 child, or 0
            // when the table shows no title.
            Element *title = childOfType(T(o)->elem, 9);
            Paragraph *p = title ? firstPgfIn(title) : nullptr;
            return p ? p->id : 0;
        }),
        {FDK_P_TABLE_TITLE_SHOWN, PropType::Int,
         [](Object *o, Value &v) {
             v.i = childOfType(T(o)->elem, 9) ? 1 : 0;
             return 0;
         },
         [](Object *o, const Value &v) {
             // A table without an element refuses the change. In every other case the document is
             // marked modified, even when the title was already as requested.
             Table *t = T(o);
             if (!t->elem)
                 return static_cast<int>(FDK_E_REFUSED);
             Element *title = childOfType(t->elem, 9);
             // A zero value removes an existing title. A nonzero value adds one as the table's
             // first child when it has none.
             if (!v.i && title)
                 deleteElement(title);
             if (v.i && !title)
                 linkElement(t->elem, newElement(t->doc, titleDef(t->doc)), t->elem->first);
             markModified(t->doc);
             return 0;
         }},
        rowIdOf(FDK_P_TABLE_NEXT, [](Object *o) {
            // The next table follows the order of the document's tables list. It is 0 for the last
            // table and for a table not found in the list.
            auto &v = T(o)->doc->tables;
            auto it = std::find(v.begin(), v.end(), T(o));
            return it == v.end() || it + 1 == v.end() ? 0 : (*(it + 1))->id;
        }),
        rowIdOf(FDK_P_TABLE_FIRST_ROW, [](Object *o) { return fmtOf(firstRow(T(o)->elem)); }),
        rowIdOf(FDK_P_TABLE_LAST_ROW, [](Object *o) { return fmtOf(lastRow(T(o)->elem)); }),
        selectionRow(FDK_P_TABLE_FIRST_SELECTED_ROW, PropType::Id, 0),
        selectionRow(FDK_P_TABLE_LAST_SELECTED_ROW, PropType::Id, 1),
        selectionRow(FDK_P_TABLE_FIRST_SELECTED_COL, PropType::Int, 2),
        selectionRow(FDK_P_TABLE_LAST_SELECTED_COL, PropType::Int, 3),
        {FDK_P_TABLE_COLUMN_WIDTHS, PropType::Metrics, [](Object *o, Value &v) { v.is = T(o)->widths; return 0; },
         [](Object *o, const Value &v) {
             // This setter stores the widths as given, without checking their count against the
             // columns and without marking the document modified.
             T(o)->widths = v.is;
             return 0;
         }},
    };
}

// Row properties. Navigation returns formatting-object ids through fmtOf, so rows and cells are
// handed out as objects, not elements.
EMU_REGISTER_PROPS(FDK_KIND_ROW) {
    return {
        rowInt<Row>(FDK_P_ROW_FLAG_1254, &Row::flag1254),
        {FDK_P_ROW_CONDITIONS, PropType::Ints,
         [](Object *o, Value &v) {
             // Appends every stored condition id to v.is, narrowing each to int32_t.
             for (FdkObjectId c : R(o)->conds)
                 v.is.push_back(static_cast<int32_t>(c));
             return 0;
         },
         [](Object *o, const Value &v) {
             // Every id is checked before anything changes, so one bad id leaves the old list
             // intact. Each id must be a conditional-format object of the row's document.
             // Duplicates are kept as given.
             std::vector<FdkObjectId> ids;
             for (int32_t x : v.is) {
                 auto *n = objAs<Named>(static_cast<FdkObjectId>(x));
                 if (!n || n->doc != R(o)->doc || n->kind != FDK_KIND_COND_FORMAT)
                     return static_cast<int>(FDK_E_BAD_ARGUMENT);
                 ids.push_back(n->id);
             }
             R(o)->conds = ids;
             markModified(R(o)->doc);
             return 0;
         }},
        rowIdOf(FDK_P_ROW_NEXT, [](Object *o) { return R(o)->elem ? fmtOf(nextRow(R(o)->elem)) : 0; }),
        rowIdOf(FDK_P_ROW_TABLE, [](Object *o) { return fmtOf(tableOf(R(o)->elem)); }),
        rowIdOf(FDK_P_ROW_FIRST_CELL, [](Object *o) { return fmtOf(childOfType(R(o)->elem, 14)); }),
        {FDK_P_ROW_TYPE, PropType::Int,
         [](Object *o, Value &v) {
             // Reads the type of the row's parent. A row without an element is treated as type 11.
             Element *s = R(o)->elem ? R(o)->elem->parent : nullptr;
             int t = s ? s->type() : 11;
             // Parent type 10 gives 0 and type 12 gives 2. Type 11, or any other parent type,
             // gives 1.
             v.i = t == 10 ? 0 : t == 12 ? 2 : 1;
             return 0;
         },
         nullptr},
        rowIdOf(FDK_P_ELEMENT_OF, [](Object *o) { return R(o)->elem ? R(o)->elem->id : 0; }),
    };
}

// Cell properties. Most getters here dereference the cell's element directly, so they assume the
// cell has one.
EMU_REGISTER_PROPS(FDK_KIND_CELL) {
    return {
        rowIdOf(FDK_P_FRAME_FIRST_PGF, [](Object *o) {
            Paragraph *p = firstPgfIn(C(o)->elem);
            return p ? p->id : 0;
        }),
        rowIdOf(FDK_P_FRAME_LAST_PGF, [](Object *o) {
            Paragraph *p = lastPgfIn(C(o)->elem);
            return p ? p->id : 0;
        }),
        rowIdOf(FDK_P_CELL_ROW, [](Object *o) { return fmtOf(C(o)->elem->parent); }),
        rowIdOf(FDK_P_CELL_NEXT, [](Object *o) {
            // Skips text and other non-cell siblings, and returns 0 after the last cell of the
            // row.
            for (Element *c = C(o)->elem->next; c; c = c->next)
                if (c->type() == 14)
                    return c->fmt();
            return FdkObjectId(0);
        }),
        {FDK_P_CELL_COLUMN, PropType::Int,
         [](Object *o, Value &v) {
             // Adds one to v.i for each type-14 sibling before the cell, the same count columnOf
             // makes.
             for (Element *c = C(o)->elem->prev; c; c = c->prev)
                 v.i += c->type() == 14;
             return 0;
         },
         nullptr},
        rowIdOf(FDK_P_PGF_HOLDER, [](Object *o) { return fmtOf(C(o)->elem->parent); }),
        rowIdOf(FDK_P_ELEMENT_OF, [](Object *o) { return C(o)->elem ? C(o)->elem->id : 0; }),
        rowIdOf(FDK_P_PGF_FRAME, [](Object *o) {
            // The frame of the flow that holds the cell's element, or 0 when flowOfElement finds
            // none.
            Flow *f = flowOfElement(C(o)->elem);
            return f ? f->frame : 0;
        }),
    };
}

// Markers and cross-references share the Marker struct. For markers, Marker::type holds a
// marker-type id.
EMU_REGISTER_PROPS(FDK_KIND_MARKER) {
    return {
        rowString<Marker>(FDK_P_MARKER_TEXT, &Marker::text),
        {FDK_P_ANCHOR, PropType::TextLoc, [](Object *o, Value &v) { v.tl = anchorOf(M(o)); return 0; }, nullptr},
        {FDK_P_MARKER_TYPE, PropType::Id, [](Object *o, Value &v) { v.i = static_cast<int32_t>(M(o)->type); return 0; },
         [](Object *o, const Value &v) {
             // Only a marker-type object of the marker's own document is accepted. The id passes
             // through Value::i as int32_t.
             auto *n = objAs<Named>(static_cast<FdkObjectId>(v.i));
             if (!n || n->doc != M(o)->doc || n->kind != FDK_KIND_MARKER_TYPE)
                 return static_cast<int>(FDK_E_BAD_ARGUMENT);
             M(o)->type = n->id;
             return 0;
         }},
        rowIdOf(FDK_P_ELEMENT_OF, [](Object *o) { return M(o)->elem ? M(o)->elem->id : 0; }),
    };
}

// For cross-references, Marker::type holds the cross-reference format id given to
// FdkNewAnchoredFormattedObject, and Marker::text holds the source text.
EMU_REGISTER_PROPS(FDK_KIND_XREF) {
    return {
        rowString<Marker>(FDK_P_XREF_FILE, &Marker::srcFile),
        rowString<Marker>(FDK_P_XREF_SOURCE_TEXT, &Marker::text, false),
        rowId<Marker>(FDK_P_XREF_FORMAT, &Marker::type),
        {FDK_P_ANCHOR, PropType::TextLoc, [](Object *o, Value &v) { v.tl = anchorOf(M(o)); return 0; }, nullptr},
        rowIdOf(FDK_P_XREF_NEXT, [](Object *o) {
            // The next cross-reference follows the document's xrefs list, which anchorAt fills in
            // creation order.
            auto &v = M(o)->doc->xrefs;
            auto it = std::find(v.begin(), v.end(), M(o));
            return it == v.end() || it + 1 == v.end() ? 0 : (*(it + 1))->id;
        }),
    };
}

EMU_REGISTER_PROPS(FDK_KIND_TEXT_INSET) {
    return {
        rowString<TextInset>(FDK_P_NAME, &TextInset::name, false),
        rowInt<TextInset>(FDK_P_INSET_LOCKED, &TextInset::locked),
        rowIdOf(FDK_P_INSET_NEXT, [](Object *o) {
            // The next inset follows the order of the document's insets list, and is 0 at its end
            // or when the inset is not in it.
            auto *t = static_cast<TextInset *>(o);
            auto &v = t->doc->insets;
            auto it = std::find(v.begin(), v.end(), t);
            return it == v.end() || it + 1 == v.end() ? 0 : (*(it + 1))->id;
        }),
    };
}

namespace {

Graphic *G(Object *o) { return static_cast<Graphic *>(o); }

// One row set shared by rectangles, polylines, text graphics, insets and anchored frames.
std::vector<PropRow> graphicRows() {
    auto metric = [](int number, int32_t Graphic::*field, bool settable) {
        // Each metric row reads an int32_t member through a pointer-to-member. When settable, it
        // writes that member directly, without checks or a modified mark. All six metrics below
        // are settable.
        PropRow r{number, PropType::Metric, [field](Object *o, Value &v) { v.i = G(o)->*field; return 0; }, nullptr};
        if (settable)
            r.set = [field](Object *o, const Value &v) { G(o)->*field = v.i; return 0; };
        return r;
    };
    return {
        metric(FDK_P_GRAPHIC_BORDER, &Graphic::borderWidth, true),
        metric(FDK_P_GRAPHIC_ROTATION, &Graphic::rotation, true),
        metric(FDK_P_GRAPHIC_X, &Graphic::x, true),
        metric(FDK_P_GRAPHIC_Y, &Graphic::y, true),
        metric(FDK_P_GRAPHIC_WIDTH, &Graphic::w, true),
        metric(FDK_P_GRAPHIC_HEIGHT, &Graphic::h, true),
        rowInt<Graphic>(FDK_P_GRAPHIC_FILL, &Graphic::fill),
        rowInt<Graphic>(FDK_P_GRAPHIC_PEN, &Graphic::pen, false),
        rowInt<Graphic>(FDK_P_GRAPHIC_SELECTED, &Graphic::selected),
        rowString<Graphic>(FDK_P_GRAPHIC_FILE, &Graphic::file),
        rowId<Graphic>(FDK_P_PARENT_FRAME, &Graphic::parentFrame),
        rowId<Graphic>(FDK_P_GRAPHIC_NEXT_IN_FRAME, &Graphic::nextInFrame),
        rowId<Graphic>(FDK_P_FRAME_FIRST_GRAPHIC, &Graphic::firstInFrame),
        rowIdOf(FDK_P_ELEMENT_OF, [](Object *o) { return G(o)->elem ? G(o)->elem->id : 0; }),
        rowIdOf(FDK_P_GRAPHIC_NEXT_IN_DOC, [](Object *o) {
            auto &v = G(o)->doc->graphics;
            auto it = std::find(v.begin(), v.end(), G(o));
            return it == v.end() || it + 1 == v.end() ? 0 : (*(it + 1))->id;
        }),
        rowIdOf(FDK_P_GRAPHIC_NEXT_SELECTED, [](Object *o) {
            auto &v = G(o)->doc->graphics;
            // The iterator advances before each test, so the search starts at the graphic after
            // this one. A graphic missing from the list yields end at once and returns 0.
            for (auto it = std::find(v.begin(), v.end(), G(o)); it != v.end() && ++it != v.end();)
                if ((*it)->selected)
                    return (*it)->id;
            return FdkObjectId(0);
        }),
        {FDK_P_ANCHOR, PropType::TextLoc,
         [](Object *o, Value &v) {
             Graphic *g = G(o);
             // A graphic held by an element is anchored where that element sits in its parent.
             // That element location is converted to a text location, and a failed conversion
             // gives {0, 0}.
             if (g->elem && g->elem->parent) {
                 bool ok = false;
                 v.tl = elementLocToTextLoc(g->doc, FdkElementLoc{g->elem->parent->id, g->elem->id, 0}, &ok);
                 if (!ok)
                     v.tl = FdkTextLoc{0, 0};
                 return 0;
             }
             // Otherwise the stored anchor paragraph and offset are used, as set by FdkImport, and
             // {0, 0} is used when there is no anchor paragraph.
             v.tl = g->anchorPgf ? FdkTextLoc{g->anchorPgf->id, g->anchorOffset} : FdkTextLoc{0, 0};
             return 0;
         },
         nullptr},
    };
}

} // namespace

EMU_REGISTER_PROPS(FDK_KIND_RECTANGLE) { return graphicRows(); }
EMU_REGISTER_PROPS(FDK_KIND_POLYLINE) { return graphicRows(); }
EMU_REGISTER_PROPS(FDK_KIND_TEXT_GRAPHIC) { return graphicRows(); }
EMU_REGISTER_PROPS(FDK_KIND_INSET) { return graphicRows(); }
// Anchored frames get the shared graphic rows plus one for the text frame of the flow their anchor
// lies in.
EMU_REGISTER_PROPS(FDK_KIND_ANCHORED_FRAME) {
    std::vector<PropRow> rows = graphicRows();
    // The text frame of the flow its anchor lies in.
    rows.push_back(rowIdOf(FDK_P_PGF_FRAME, [](Object *o) {
        // A frame without an anchor paragraph reports 0.
        Flow *f = G(o)->anchorPgf ? flowOfPgf(G(o)->anchorPgf) : nullptr;
        return f ? f->frame : 0;
    }));
    return rows;
}

namespace emu {

// An explicit cell selection stored on a table takes precedence over selected elements.
bool cellSelection(Document *d, CellSelection &out) {
    // If selTable does not resolve to a table, the code falls through to the element selection.
    if (auto *t = d->selTable ? objAs<Table>(d->selTable) : nullptr) {
        // Both stored rows must still resolve. If either one has gone, there is no selection at
        // all, and the element selection is not tried.
        if (!objAs<Row>(t->selFirstRow) || !objAs<Row>(t->selLastRow))
            return false;
        out = CellSelection{t->id, t->selFirstRow, t->selLastRow, t->selFirstCol, t->selLastCol};
        return true;
    }
    // Whole table parts selected as elements: a table, sections, rows, or cells of one row.
    std::vector<Element *> parts = selectedElements(d);
    // All selected elements must share one type. For example, a row and a cell selected together
    // yield no cell selection.
    if (parts.empty())
        return false;
    int type = parts.front()->type();
    for (Element *e : parts)
        if (e->type() != type)
            return false;
    Element *first = parts.front(), *last = parts.back();
    Element *r0 = nullptr, *r1 = nullptr;
    switch (type) {
    // A table must be selected alone, and it selects every row from its first to its last.
    case 8:
        if (parts.size() != 1)
            return false;
        r0 = firstRow(first), r1 = lastRow(first);
        break;
    // Sections run from the first row of the first section to the last row of the last section. An
    // empty first section leaves r0 null, so the check below fails.
    case 10:
    case 11:
    case 12: r0 = firstRowIn(first), r1 = lastRowIn(last); break;
    case 13: r0 = first, r1 = last; break;
    // Cells give the row of the first cell as both first and last row, with columns taken from the
    // first and last cells' positions.
    case 14: r0 = r1 = first->parent; break;
    default: return false;
    }
    // The table must have a formatting object, because the selection is reported by object id.
    Element *table = r0 ? tableOf(r0) : nullptr;
    if (!table || !r1 || !table->fmt())
        return false;
    int c0 = type == 14 ? columnOf(first) : 0;
    // Whole rows cover columns 0 to cellCount(r0) - 1; for example, 3 cells give 0 to 2. A row
    // with no cells gives -1, so the function returns false even though out has been written.
    int c1 = type == 14 ? columnOf(last) : cellCount(r0) - 1;
    out = CellSelection{table->fmt(), r0->fmt(), r1->fmt(), c0, c1};
    return c1 >= c0;
}

bool selectTableCells(FdkObjectId docId, FdkObjectId table, FdkObjectId firstRow, FdkObjectId lastRow, int firstCol,
                      int lastCol) {
    // Returns false on bad arguments without changing any selection. lastCol is not checked
    // against the table's column count.
    Document *d = docOf(docId);
    auto *t = FDK_KIND_OF(table) == FDK_KIND_TABLE ? objAs<Table>(table) : nullptr;
    auto *a = FDK_KIND_OF(firstRow) == FDK_KIND_ROW ? objAs<Row>(firstRow) : nullptr;
    auto *b = FDK_KIND_OF(lastRow) == FDK_KIND_ROW ? objAs<Row>(lastRow) : nullptr;
    if (!d || !t || t->doc != d || !a || !b || !a->elem || !b->elem || tableOf(a->elem) != t->elem ||
        tableOf(b->elem) != t->elem || firstCol < 0 || lastCol < firstCol)
        return false;
    // The text selection is cleared first, so the text selection and the table's cell selection
    // are not both held at once.
    setTextSelection(d, FdkTextRange{});
    d->selTable = t->id;
    t->selFirstRow = a->id;
    t->selLastRow = b->id;
    t->selFirstCol = firstCol;
    t->selLastCol = lastCol;
    return true;
}

} // namespace emu

// Creates a cross-reference at a paragraph offset, using a cross-reference format of the same
// document.
FdkObjectId FdkNewAnchoredFormattedObject(FdkObjectId docId, int kind, FdkObjectId format, const FdkTextLoc *loc) {
    if (int injected = enter("FdkNewAnchoredFormattedObject")) {
        outcome(injected);
        return 0;
    }
    Document *d = docOf(docId);
    auto *p = loc && FDK_KIND_OF(loc->objId) == FDK_KIND_PGF ? objAs<Paragraph>(loc->objId) : nullptr;
    auto *f = FDK_KIND_OF(format) == FDK_KIND_XREF_FORMAT ? objAs<Named>(format) : nullptr;
    // A null docId document gives a bad-object error. Any other failed check gives a bad-argument
    // error.
    if (!d || kind != FDK_KIND_XREF || !p || p->doc != d || !f || f->doc != d) {
        outcome(!d ? FDK_E_BAD_OBJECT : FDK_E_BAD_ARGUMENT);
        return 0;
    }
    // The format id becomes the cross-reference's Marker::type.
    return anchorAt(d, p, FDK_KIND_XREF, f->id, loc->offset);
}

// ---------------------------------------------------------------- new tables

namespace {

// The document's first definition of a table part's type, made under the tag when it has none.
ElementDef *partDef(Document *d, int type, const char *tag) {
    // Reuses the document's first definition with this element type, and otherwise makes one under
    // the tag, so repeated tables share their part definitions.
    for (Named *n : catalog(d, FDK_KIND_ELEMENT_DEF).items)
        if (static_cast<ElementDef *>(n)->elemType == type)
            return static_cast<ElementDef *>(n);
    return makeDef(d, tag, type);
}

// Every table part gets a formatting object. The table, row and cell objects that the property
// getters reach through fmt() come from this step.
Element *addPart(Document *d, Element *parent, Element *before, int type, const char *tag) {
    Element *e = newElement(d, partDef(d, type, tag));
    makeFormattingObject(e);
    linkElement(parent, e, before);
    return e;
}

// Each cell holds one empty paragraph element of the definition.
void addRows(Document *d, Element *table, int type, const char *tag, int rows, int columns, ElementDef *pgfDef) {
    // A count below one adds no section at all, so headingRows 0 leaves the table without a
    // heading section.
    if (rows < 1)
        return;
    // One section holds all the rows. For example, 2 rows and 3 columns make 1 section, 2 rows, 6
    // cells and 6 paragraph elements.
    Element *section = addPart(d, table, nullptr, type, tag);
    for (int r = 0; r < rows; r++) {
        Element *row = addPart(d, section, nullptr, FDK_ELEM_TABLE_ROW, "Row");
        for (int c = 0; c < columns; c++)
            linkElement(addPart(d, row, nullptr, FDK_ELEM_TABLE_CELL, "Cell"), newElement(d, pgfDef), nullptr);
    }
}

} // namespace

// Builds a table element with heading, body and footing sections after the given paragraph's
// element, and returns the new table's object id.
FdkObjectId FdkNewTable(FdkObjectId docId, const char *format, int columns, int bodyRows, int headingRows,
                        int footingRows, const FdkTextLoc *loc) {
    if (int injected = enter("FdkNewTable")) {
        outcome(injected);
        return 0;
    }
    Document *d = docOf(docId);
    auto *p = loc && FDK_KIND_OF(loc->objId) == FDK_KIND_PGF ? objAs<Paragraph>(loc->objId) : nullptr;
    // At least one column and one body row are required. Heading and footing counts may be zero.
    if (!d || !p || p->doc != d || columns < 1 || bodyRows < 1 || headingRows < 0 || footingRows < 0) {
        outcome(!d ? FDK_E_BAD_OBJECT : FDK_E_BAD_ARGUMENT);
        return 0;
    }
    // Tables belong to table elements: a paragraph of a structured flow, outside tables, takes
    // one; the cells' paragraphs are elements of the paragraph's definition.
    Element *ref = p->elem;
    // The paragraph must be the own paragraph of an element that has a parent, must not be locked,
    // and must not sit in a table cell. Tables are never created inside cells.
    if (!ref || ref->ownPgf() != p || !ref->parent || pgfLocked(p) ||
        FDK_KIND_OF(holderOf(p)) == FDK_KIND_CELL) {
        outcome(FDK_E_REFUSED);
        return 0;
    }
    // The table, its sections, rows, cells and their paragraphs: four levels below it.
    if (!fitsUnder(ref->parent, 4)) {
        // Refused when the paragraph's parent cannot hold four more levels, and this happens
        // before anything is created.
        outcome(FDK_E_REFUSED);
        return 0;
    }
    // Anchored in the paragraph: after it and after the tables already anchored there.
    Element *before = ref->next;
    // Tables already anchored after this paragraph are skipped, so a new table lands after them
    // and tables keep their creation order.
    while (before && before->type() == FDK_ELEM_TABLE)
        before = before->next;
    // The sections are appended in the order heading, body, footing, which is the row order
    // firstRow and nextRow follow.
    Element *table = addPart(d, ref->parent, before, FDK_ELEM_TABLE, "Table");
    addRows(d, table, FDK_ELEM_TABLE_HEADING, "TableHeading", headingRows, columns, ref->def);
    addRows(d, table, FDK_ELEM_TABLE_BODY, "TableBody", bodyRows, columns, ref->def);
    addRows(d, table, FDK_ELEM_TABLE_FOOTING, "TableFooting", footingRows, columns, ref->def);
    // The table object is the formatting object that addPart made for the table element.
    auto *t = objAs<Table>(table->fmt());
    // A null format name is stored as an empty string.
    t->format = format ? format : "";
    markModified(d);
    outcome(0);
    return t->id;
}

// Registers table column widths with a setter that also marks the document modified.
EMU_REGISTER_PROPS(FDK_KIND_TABLE) {
    return {
        {FDK_P_TABLE_COLUMN_WIDTHS, PropType::Metrics,
         [](Object *o, Value &v) {
             v.is = T(o)->widths;
             return 0;
         },
         [](Object *o, const Value &v) {
             // The widths are stored as given; their count is not checked against the table's
             // columns.
             T(o)->widths = v.is;
             markModified(T(o)->doc);
             return 0;
         }},
    };
}

// ---------------------------------------------------------------- polyline points, imports

namespace {

// The checks run in this order: injected error, polyline kind, document owner, then the property
// number. Each failure sets its outcome and returns null, so callers only need to return.
Graphic *polylineArg(const char *op, FdkObjectId docId, FdkObjectId obj, int prop) {
    if (int injected = enter(op, prop)) {
        outcome(injected);
        return nullptr;
    }
    auto *g = FDK_KIND_OF(obj) == FDK_KIND_POLYLINE ? objAs<Graphic>(obj) : nullptr;
    if (!g) {
        outcome(FDK_E_BAD_OBJECT);
        return nullptr;
    }
    if (strictDocIds && g->owner != docId) {
        outcome(FDK_E_BAD_DOCID);
        return nullptr;
    }
    // FDK_P_POLYLINE_POINTS is the only property accepted.
    if (prop != FDK_P_POLYLINE_POINTS) {
        outcome(FDK_E_BAD_PROPERTY);
        return nullptr;
    }
    return g;
}

} // namespace

FdkPoints FdkGetPoints(FdkObjectId docId, FdkObjectId obj, int prop) {
    FdkPoints out{0, nullptr};
    Graphic *g = polylineArg("FdkGetPoints", docId, obj, prop);
    if (!g)
        return out;
    // The buffer is sized for every point, and len counts up as they are copied, so len ends equal
    // to the number of points.
    out.val = static_cast<FdkPoint *>(FdkAlloc(g->points.size() * sizeof(FdkPoint)));
    for (const FdkPoint &pt : g->points)
        out.val[out.len++] = pt;
    outcome(0);
    return out;
}

void FdkSetPoints(FdkObjectId docId, FdkObjectId obj, int prop, const FdkPoints *points) {
    Graphic *g = polylineArg("FdkSetPoints", docId, obj, prop);
    if (!g)
        return;
    // A null argument, or a nonzero length with no array, is rejected. A length of 0 with a null
    // array clears the points.
    if (!points || (points->len && !points->val)) {
        outcome(FDK_E_BAD_ARGUMENT);
        return;
    }
    // The points replace the old list completely.
    g->points.assign(points->val, points->val + points->len);
    markModified(g->doc);
    outcome(0);
}

// Places the file at path as an inset in a new anchored frame at the start of the range, and
// returns the inset's id, not the frame's.
FdkObjectId FdkImport(FdkObjectId docId, const FdkTextRange *at, const char *path, const FdkPropVals *script,
                      int *status) {
    (void)script;
    // The status is set to failed before any check, so every early return reports failure. Only
    // the success path sets it to 0. The script argument is ignored.
    const int failed = 1 << FDK_IMPORT_FAILED_BIT;
    if (status)
        *status = failed;
    if (int injected = enter("FdkImport")) {
        outcome(injected);
        return 0;
    }
    Document *d = docOf(docId);
    auto *p = at && FDK_KIND_OF(at->beg.objId) == FDK_KIND_PGF ? objAs<Paragraph>(at->beg.objId) : nullptr;
    if (!d || !p || p->doc != d || !path || !path[0]) {
        outcome(!d ? FDK_E_BAD_OBJECT : FDK_E_BAD_ARGUMENT);
        return 0;
    }
    // plat_PathKind must return 1 for the path. Any other result gives a file-not-found error.
    if (plat_PathKind(path) != 1) {
        outcome(FDK_E_FILE_NOT_FOUND);
        return 0;
    }
    // The file goes into a new anchored frame at the selection; the emulation anchors frames at
    // offsets of unstructured paragraphs only (graphic elements hold those of structured flows).
    Flow *flow = flowOfPgf(p);
    // Only unstructured, unlocked paragraphs in a flow can take the frame, so this refusal happens
    // before anything is created.
    if (p->elem || !flow || pgfLocked(p)) {
        outcome(FDK_E_REFUSED);
        return 0;
    }
    auto frame = std::make_unique<Graphic>();
    Graphic *fr = frame.get();
    fr->doc = d;
    fr->anchorPgf = p;
    // FDK_OFFSET_END anchors the frame at the paragraph's end. Other offsets are clamped, as in
    // anchorAt.
    fr->anchorOffset = at->beg.offset == FDK_OFFSET_END ? pgfLength(p) : clampOffset(p, at->beg.offset);
    auto *tf = objAs<TextFrame>(flow->frame);
    // The frame's parent is the page frame of the flow's text frame, or 0 when that text frame is
    // not found.
    fr->parentFrame = tf ? tf->pageFrame : 0;
    addTo(d, FDK_KIND_ANCHORED_FRAME, std::move(frame));
    auto inset = std::make_unique<Graphic>();
    Graphic *g = inset.get();
    g->doc = d;
    g->file = path;
    // The inset's parent is the new frame, and the frame's graphic list starts with the inset.
    g->parentFrame = fr->id;
    FdkObjectId id = addTo(d, FDK_KIND_INSET, std::move(inset));
    fr->firstInFrame = id;
    // The frame goes into the document order before its inset, matching the order
    // FdkNewGraphicObject gives a frame and its contents.
    d->graphics.push_back(fr);
    d->graphics.push_back(g);
    markModified(d);
    if (status)
        *status = 0;
    outcome(0);
    return id;
}
