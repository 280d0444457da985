// Tables, rows and cells; markers, cross-references, text insets and graphics.
#include <algorithm>

#include "../fdk_doc.h"
#include "../fdk_props.h"
#include "../fdk_props_doc.h"
#include "emu_model.h"

using namespace emu;

namespace {

bool isSection(const Element *e) { return e->type() >= 10 && e->type() <= 12; }

Element *childOfType(Element *e, int type) {
    for (Element *c = e ? e->first : nullptr; c; c = c->next)
        if (c->type() == type)
            return c;
    return nullptr;
}

Element *firstRowIn(Element *section) { return childOfType(section, 13); }

Element *lastRowIn(Element *section) {
    for (Element *c = section ? section->last : nullptr; c; c = c->prev)
        if (c->type() == 13)
            return c;
    return nullptr;
}

// Rows of a table in order: heading rows, body rows, footing rows as the sections stand.
Element *firstRow(Element *table) {
    for (Element *s = table ? table->first : nullptr; s; s = s->next)
        if (isSection(s))
            if (Element *r = firstRowIn(s))
                return r;
    return nullptr;
}

Element *lastRow(Element *table) {
    for (Element *s = table ? table->last : nullptr; s; s = s->prev)
        if (isSection(s))
            if (Element *r = lastRowIn(s))
                return r;
    return nullptr;
}

Element *nextRow(Element *row) {
    for (Element *r = row->next; r; r = r->next)
        if (r->type() == 13)
            return r;
    for (Element *s = row->parent ? row->parent->next : nullptr; s; s = s->next)
        if (isSection(s))
            if (Element *r = firstRowIn(s))
                return r;
    return nullptr;
}

Element *tableOf(Element *e) {
    for (Element *x = e; x; x = x->parent)
        if (x->type() == 8)
            return x;
    return nullptr;
}

FdkObjectId fmtOf(const Element *e) { return e ? e->fmt : 0; }

int countRows(Element *section) {
    int n = 0;
    for (Element *c = section->first; c; c = c->next)
        n += c->type() == 13;
    return n;
}

// Deletes a row; an emptied section goes with it, and an emptied body takes the whole table.
void deleteRowElement(Element *row) {
    Element *section = row->parent;
    Element *table = tableOf(row);
    if (section && section->type() == 11 && countRows(section) == 1 && table) {
        deleteElement(table);
        return;
    }
    deleteElement(row);
    if (section && isSection(section) && countRows(section) == 0)
        deleteElement(section);
}

Table *T(Object *o) { return static_cast<Table *>(o); }
Row *R(Object *o) { return static_cast<Row *>(o); }
Cell *C(Object *o) { return static_cast<Cell *>(o); }
Marker *M(Object *o) { return static_cast<Marker *>(o); }

FdkTextLoc anchorOf(Marker *m) {
    if (m->elem)
        return elementTextRange(m->elem).beg;
    return m->pgf ? FdkTextLoc{m->pgf->id, m->offset} : FdkTextLoc{0, 0};
}

ElementDef *titleDef(Document *d) {
    for (Named *n : catalog(d, FDK_KIND_ELEMENT_DEF).items)
        if (static_cast<ElementDef *>(n)->elemType == 9)
            return static_cast<ElementDef *>(n);
    return makeDef(d, "TableTitle", 9);
}

} // namespace

namespace emu {

int deleteElementByType(Element *e) {
    Document *d = e->doc;
    switch (e->type()) {
    case 14: return FDK_E_REFUSED;
    case 13: deleteRowElement(e); break;
    case 11:
        if (Element *t = tableOf(e))
            deleteElement(t);
        break;
    default: deleteElement(e); break;
    }
    markModified(d);
    return 0;
}

int deleteTableRows(Table *t, Row *first, int count) {
    if (!t->elem || !first || !first->elem || tableOf(first->elem) != t->elem || count < 1)
        return FDK_E_BAD_ARGUMENT;
    std::vector<FdkObjectId> rows;
    for (Element *r = first->elem; r && static_cast<int>(rows.size()) < count; r = nextRow(r))
        rows.push_back(r->id);
    Document *d = t->doc;
    for (FdkObjectId id : rows)
        if (auto *r = objAs<Element>(id))
            deleteRowElement(r);
    markModified(d);
    return 0;
}

} // namespace emu

int FdkDeleteRows(FdkObjectId docId, FdkObjectId table, FdkObjectId firstRow, int count) {
    if (int injected = enter("FdkDeleteRows"))
        return outcome(injected);
    auto *t = FDK_KIND_OF(table) == FDK_KIND_TABLE ? objAs<Table>(table) : nullptr;
    auto *r = FDK_KIND_OF(firstRow) == FDK_KIND_ROW ? objAs<Row>(firstRow) : nullptr;
    if (!t || !r)
        return outcome(FDK_E_BAD_OBJECT);
    if (strictDocIds && (t->owner != docId || r->owner != docId))
        return outcome(FDK_E_BAD_DOCID);
    return outcome(deleteTableRows(t, r, count));
}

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
    for (int i = 0; i < count; i++) {
        Element *row = newElement(d, ref->def);
        makeFormattingObject(row);
        linkElement(ref->parent, row, position == FDK_ROWS_ABOVE ? ref : ref->next);
        for (Element *c = ref->first; c; c = c->next) {
            if (c->isText())
                continue;
            Element *cell = newElement(d, c->def);
            makeFormattingObject(cell);
            linkElement(row, cell, nullptr);
        }
    }
    markModified(d);
    return outcome(0);
}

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
    if (pgfLocked(p)) {
        outcome(FDK_E_REFUSED);
        return 0;
    }
    auto m = std::make_unique<Marker>();
    Marker *raw = m.get();
    raw->doc = d;
    raw->pgf = p;
    raw->offset = loc->offset == FDK_OFFSET_END ? pgfLength(p) : clampOffset(p, loc->offset);
    FdkObjectId id = addTo(d, FDK_KIND_MARKER, std::move(m));
    d->markers.push_back(raw);
    p->anchors.push_back(raw);
    markModified(d);
    outcome(0);
    return id;
}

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
    FdkObjectId &first = anchored ? anchored->firstInFrame : page->firstGraphic;
    Graphic *last = nullptr;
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
    auto at = after ? std::find(d->graphics.begin(), d->graphics.end(), after) : d->graphics.end();
    d->graphics.insert(at == d->graphics.end() ? at : at + 1, raw);
    markModified(d);
    outcome(0);
    return id;
}

EMU_REGISTER_PROPS(FDK_KIND_TABLE) {
    return {
        rowString<Table>(FDK_P_TABLE_FORMAT_NAME, &Table::format, false),
        rowIdOf(FDK_P_ELEMENT_OF, [](Object *o) { return T(o)->elem ? T(o)->elem->id : 0; }),
        {FDK_P_ANCHOR, PropType::TextLoc,
         [](Object *o, Value &v) {
             v.tl = T(o)->elem ? elementTextRange(T(o)->elem).beg : FdkTextLoc{0, 0};
             return 0;
         },
         nullptr},
        rowIdOf(FDK_P_TABLE_TITLE_PGF, [](Object *o) {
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
             Table *t = T(o);
             if (!t->elem)
                 return static_cast<int>(FDK_E_REFUSED);
             Element *title = childOfType(t->elem, 9);
             if (!v.i && title)
                 deleteElement(title);
             if (v.i && !title)
                 linkElement(t->elem, newElement(t->doc, titleDef(t->doc)), t->elem->first);
             markModified(t->doc);
             return 0;
         }},
        rowIdOf(FDK_P_TABLE_NEXT, [](Object *o) {
            auto &v = T(o)->doc->tables;
            auto it = std::find(v.begin(), v.end(), T(o));
            return it == v.end() || it + 1 == v.end() ? 0 : (*(it + 1))->id;
        }),
        rowIdOf(FDK_P_TABLE_FIRST_ROW, [](Object *o) { return fmtOf(firstRow(T(o)->elem)); }),
        rowIdOf(FDK_P_TABLE_LAST_ROW, [](Object *o) { return fmtOf(lastRow(T(o)->elem)); }),
        rowIdOf(FDK_P_TABLE_FIRST_SELECTED_ROW, [](Object *) { return FdkObjectId(0); }),
        rowIdOf(FDK_P_TABLE_LAST_SELECTED_ROW, [](Object *) { return FdkObjectId(0); }),
        {FDK_P_TABLE_FIRST_SELECTED_COL, PropType::Int, [](Object *, Value &v) { v.i = -1; return 0; }, nullptr},
        {FDK_P_TABLE_LAST_SELECTED_COL, PropType::Int, [](Object *, Value &v) { v.i = -1; return 0; }, nullptr},
        {FDK_P_TABLE_COLUMN_WIDTHS, PropType::Metrics, [](Object *o, Value &v) { v.is = T(o)->widths; return 0; },
         [](Object *o, const Value &v) {
             T(o)->widths = v.is;
             return 0;
         }},
    };
}

EMU_REGISTER_PROPS(FDK_KIND_ROW) {
    return {
        rowInt<Row>(FDK_P_ROW_FLAG_1254, &Row::flag1254),
        {FDK_P_ROW_CONDITIONS, PropType::Ints,
         [](Object *o, Value &v) {
             for (FdkObjectId c : R(o)->conds)
                 v.is.push_back(static_cast<int32_t>(c));
             return 0;
         },
         [](Object *o, const Value &v) {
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
             Element *s = R(o)->elem ? R(o)->elem->parent : nullptr;
             int t = s ? s->type() : 11;
             v.i = t == 10 ? 0 : t == 12 ? 2 : 1;
             return 0;
         },
         nullptr},
        rowIdOf(FDK_P_ELEMENT_OF, [](Object *o) { return R(o)->elem ? R(o)->elem->id : 0; }),
    };
}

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
            for (Element *c = C(o)->elem->next; c; c = c->next)
                if (c->type() == 14)
                    return c->fmt;
            return FdkObjectId(0);
        }),
        {FDK_P_CELL_COLUMN, PropType::Int,
         [](Object *o, Value &v) {
             for (Element *c = C(o)->elem->prev; c; c = c->prev)
                 v.i += c->type() == 14;
             return 0;
         },
         nullptr},
        rowIdOf(FDK_P_PGF_HOLDER, [](Object *o) { return fmtOf(C(o)->elem->parent); }),
        rowIdOf(FDK_P_PGF_FRAME, [](Object *o) {
            Flow *f = flowOfElement(C(o)->elem);
            return f ? f->frame : 0;
        }),
    };
}

EMU_REGISTER_PROPS(FDK_KIND_MARKER) {
    return {
        rowString<Marker>(FDK_P_MARKER_TEXT, &Marker::text),
        {FDK_P_ANCHOR, PropType::TextLoc, [](Object *o, Value &v) { v.tl = anchorOf(M(o)); return 0; }, nullptr},
        {FDK_P_MARKER_TYPE, PropType::Id, [](Object *o, Value &v) { v.i = static_cast<int32_t>(M(o)->type); return 0; },
         [](Object *o, const Value &v) {
             auto *n = objAs<Named>(static_cast<FdkObjectId>(v.i));
             if (!n || n->doc != M(o)->doc || n->kind != FDK_KIND_MARKER_TYPE)
                 return static_cast<int>(FDK_E_BAD_ARGUMENT);
             M(o)->type = n->id;
             return 0;
         }},
        rowIdOf(FDK_P_ELEMENT_OF, [](Object *o) { return M(o)->elem ? M(o)->elem->id : 0; }),
    };
}

EMU_REGISTER_PROPS(FDK_KIND_XREF) {
    return {
        rowString<Marker>(FDK_P_XREF_FILE, &Marker::srcFile),
        rowString<Marker>(FDK_P_XREF_SOURCE_TEXT, &Marker::text, false),
        rowId<Marker>(FDK_P_XREF_FORMAT, &Marker::type),
        {FDK_P_ANCHOR, PropType::TextLoc, [](Object *o, Value &v) { v.tl = anchorOf(M(o)); return 0; }, nullptr},
        rowIdOf(FDK_P_XREF_NEXT, [](Object *o) {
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
            auto *t = static_cast<TextInset *>(o);
            auto &v = t->doc->insets;
            auto it = std::find(v.begin(), v.end(), t);
            return it == v.end() || it + 1 == v.end() ? 0 : (*(it + 1))->id;
        }),
    };
}

namespace {

Graphic *G(Object *o) { return static_cast<Graphic *>(o); }

std::vector<PropRow> graphicRows() {
    auto metric = [](int number, int32_t Graphic::*field, bool settable) {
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
            for (auto it = std::find(v.begin(), v.end(), G(o)); it != v.end() && ++it != v.end();)
                if ((*it)->selected)
                    return (*it)->id;
            return FdkObjectId(0);
        }),
        {FDK_P_ANCHOR, PropType::TextLoc,
         [](Object *o, Value &v) {
             Graphic *g = G(o);
             if (g->elem && g->elem->parent) {
                 bool ok = false;
                 v.tl = elementLocToTextLoc(g->doc, FdkElementLoc{g->elem->parent->id, g->elem->id, 0}, &ok);
                 if (!ok)
                     v.tl = FdkTextLoc{0, 0};
                 return 0;
             }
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
EMU_REGISTER_PROPS(FDK_KIND_ANCHORED_FRAME) { return graphicRows(); }
