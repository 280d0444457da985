// Text: items of a range, insertion, character properties, the selection, find.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <functional>
#include <map>

#include "../fdk_doc.h"
#include "../fdk_props.h"
#include "../fdk_props_doc.h"
#include "emu_model.h"

using namespace emu;

namespace {

// The document of a text operation, counted and checked; null with FdkErrno set.
Document *docArg(const char *op, FdkObjectId docId, int prop = -1) {
    if (int injected = enter(op, prop)) {
        outcome(injected);
        return nullptr;
    }
    Document *d = docOf(docId);
    if (!d)
        outcome(FDK_E_BAD_OBJECT);
    return d;
}

Paragraph *pgfIn(Document *d, FdkObjectId id) {
    auto *p = FDK_KIND_OF(id) == FDK_KIND_PGF ? objAs<Paragraph>(id) : nullptr;
    return p && p->doc == d ? p : nullptr;
}

// The items of one read, in order.
struct ItemList {
    std::vector<FdkTextItem> items;
    // Room for a paragraph's few items taken at once, not by doubling (saves 6.2% of the
    // instructions of //P[contains()] on the XPath benchmark at 10,000 elements).
    ItemList() { items.reserve(8); }
    void add(int32_t offset, int32_t kind, int32_t value) {
        FdkTextItem t{};
        t.offset = offset;
        t.dataType = kind;
        t.u.idata = value;
        items.push_back(t);
    }
    // The text is copied straight into the kit block it is handed out in.
    void addString(int32_t offset, const std::string &s) {
        FdkTextItem t{};
        t.offset = offset;
        t.dataType = FDK_TEXT_STRING;
        t.u.sdata = kitCopy(s);
        items.push_back(t);
    }
    FdkTextItems take() {
        FdkTextItems out{0, static_cast<FdkTextItem *>(FdkAlloc(items.size() * sizeof(FdkTextItem)))};
        for (const FdkTextItem &t : items)
            out.val[out.len++] = t;
        return out;
    }
};

// Items of a range; endOfLast: the end of the last paragraph counts as inside the range.
FdkTextItems itemsOf(Document *d, const FdkTextRange &r, int mask) {
    ItemList list;
    // A range inside one paragraph takes no list of paragraphs (saves 5.3% of the instructions of
    // //P[contains()] on the XPath benchmark at 10,000 elements), nor one of two (rangePgfs).
    RangePgfs range = rangePgfs(d, r);
    Paragraph *const *pgfs = range.data();
    size_t count = range.size;
    // Table anchors by paragraph: (offset, table), in table order; an anchor at a paragraph's end
    // counts for a range that reaches that end.
    std::multimap<FdkObjectId, std::pair<int32_t, FdkObjectId>> anchors;
    if (mask & FDK_TEXT_TABLE_ANCHOR)
        for (Table *t : d->tables)
            if (t->elem) {
                FdkTextLoc at = tableAnchor(t->elem);
                anchors.emplace(at.objId, std::make_pair(at.offset, t->id));
            }
    for (size_t i = 0; i < count; i++) {
        Paragraph *p = pgfs[i];
        refresh(p);
        bool last = i + 1 == count;
        int32_t a = i == 0 ? clampOffset(p, r.beg.offset) : 0;
        int32_t b = last && r.end.objId == p->id
                        ? (r.end.offset == FDK_OFFSET_END ? p->length : clampOffset(p, r.end.offset))
                        : p->length;
        bool endInside = !last || r.end.objId != p->id || r.end.offset == FDK_OFFSET_END;
        if (last && i > 0 && b == 0 && !endInside)
            break;
        if ((mask & FDK_TEXT_PGF_BEGIN) && a == 0)
            list.add(0, FDK_TEXT_PGF_BEGIN, static_cast<int32_t>(p->id));
        // Where the character properties change inside the range (strings are cut there too).
        std::vector<int32_t> changes;
        if (mask & FDK_TEXT_CHAR_PROPS_CHANGE) {
            uint32_t prev = 0;
            bool havePrev = false;
            for (Chunk *c : p->chunks)
                c->forEachRun(0, c->size(), [&](int32_t from, int32_t, uint32_t props) {
                    int32_t at = c->beg() + from;
                    if (havePrev && props != prev && at > a && at < b)
                        changes.push_back(at);
                    prev = props;
                    havePrev = true;
                });
        }
        size_t nextChange = 0;
        auto changesUpTo = [&](int32_t offset) {
            for (; nextChange < changes.size() && changes[nextChange] <= offset; nextChange++)
                list.add(changes[nextChange], FDK_TEXT_CHAR_PROPS_CHANGE, static_cast<int32_t>(p->id));
        };
        if (mask & FDK_TEXT_STRING) {
            for (Chunk *c : p->chunks) {
                int32_t cb = c->beg(), ce = c->beg() + c->size();
                int32_t from = std::max(a, cb), to = std::min(b, ce);
                while (from < to) {
                    changesUpTo(from);
                    int32_t cut = nextChange < changes.size() ? std::min(to, changes[nextChange]) : to;
                    if (from == cb && cut == ce) // the whole chunk: its bytes as they are
                        list.addString(from, c->utf8());
                    else
                        list.addString(from, c->utf8(from - cb, cut - cb));
                    from = cut;
                }
            }
        }
        changesUpTo(b);
        if (mask & FDK_TEXT_TABLE_ANCHOR) {
            auto range = anchors.equal_range(p->id);
            for (auto it = range.first; it != range.second; ++it)
                if (it->second.first >= a && it->second.first <= b)
                    list.add(it->second.first, FDK_TEXT_TABLE_ANCHOR, static_cast<int32_t>(it->second.second));
        }
        if (mask & FDK_TEXT_MARKER_ANCHOR) {
            std::vector<std::pair<int32_t, FdkObjectId>> marks;
            for (Marker *m : p->anchors)
                if (FDK_KIND_OF(m->id) == FDK_KIND_MARKER)
                    marks.emplace_back(m->offset, m->id);
            // marker elements inline in the paragraph
            std::function<void(Element *)> visit = [&](Element *e) {
                for (Element *c = e->first; c; c = c->next) {
                    if (c->type() == FDK_ELEM_MARKER && c->fmt() && c->pgf == p)
                        marks.emplace_back(c->beg, c->fmt());
                    visit(c);
                }
            };
            if (p->elem)
                visit(p->elem);
            std::stable_sort(marks.begin(), marks.end(),
                             [](const auto &x, const auto &y) { return x.first < y.first; });
            for (const auto &mk : marks)
                if (mk.first >= a && mk.first <= b)
                    list.add(mk.first, FDK_TEXT_MARKER_ANCHOR, static_cast<int32_t>(mk.second));
        }
        if ((mask & FDK_TEXT_LINE_END) && p->lineEnds && endInside)
            list.add(b, FDK_TEXT_LINE_END, 1);
        if ((mask & FDK_TEXT_PGF_END) && endInside)
            list.add(p->length, FDK_TEXT_PGF_END, static_cast<int32_t>(p->id));
    }
    return list.take();
}

// The character properties at a location (of the character there, or before the end).
const CharProps &propsAt(Document *d, Paragraph *p, int32_t off) {
    refresh(p);
    if (p->length > 0) {
        int32_t at = std::min(off, p->length - 1);
        for (Chunk *c : p->chunks)
            if (at >= c->beg() && at < c->beg() + c->size())
                return d->propTable[c->propsAt(at - c->beg())];
    }
    return d->propTable[0];
}

FdkObjectId black(Document *d) {
    Named *n = findNamed(d, FDK_KIND_COLOR, "Black");
    return n ? n->id : 0;
}

bool isTextProp(int prop) {
    return prop == FDK_TP_UNDERLINE || prop == FDK_TP_STRIKE || prop == FDK_TP_OVERLINE || prop == FDK_TP_CHANGE_BAR ||
           prop == FDK_TP_COLOR || prop == FDK_TP_BACKGROUND || prop == FDK_TP_CONDITIONS;
}

FdkPropVal propValue(Document *d, Paragraph *p, int32_t off, int prop) {
    const CharProps &c = propsAt(d, p, off);
    switch (prop) {
    case FDK_TP_UNDERLINE: return makeIntVal(prop, c.underline);
    case FDK_TP_STRIKE: return makeIntVal(prop, c.strike);
    case FDK_TP_OVERLINE: return makeIntVal(prop, c.overline);
    case FDK_TP_CHANGE_BAR: return makeIntVal(prop, c.changeBar);
    case FDK_TP_COLOR: return makeIntVal(prop, static_cast<int32_t>(c.color ? c.color : black(d)), FDK_VAL_ID);
    case FDK_TP_BACKGROUND: return makeIntVal(prop, static_cast<int32_t>(c.bkColor), FDK_VAL_ID);
    case FDK_TP_CONDITIONS: return makeIdsVal(prop, c.conds);
    default: {
        Flow *f = flowOfPgf(p);
        return makeIntVal(FDK_TP_FRAME, static_cast<int32_t>(f ? f->frame : 0), FDK_VAL_ID);
    }
    }
}

// The change a text property value makes to a character's properties.
struct PropsChange {
    int prop = 0;                  // FDK_TP_* or FDK_P_NAME (the character format's tag)
    int32_t value = 0;             // the integer, flag or colour id
    std::vector<FdkObjectId> ids;  // conditions
    std::string tag;               // character format
};

void applyChange(const PropsChange &ch, CharProps &c) {
    switch (ch.prop) {
    case FDK_TP_RESET:
        c.underline = c.strike = c.overline = c.changeBar = 0;
        c.color = c.bkColor = 0;
        break;
    case FDK_TP_UNDERLINE: c.underline = ch.value; break;
    case FDK_TP_STRIKE: c.strike = ch.value; break;
    case FDK_TP_OVERLINE: c.overline = ch.value; break;
    case FDK_TP_CHANGE_BAR: c.changeBar = ch.value; break;
    case FDK_TP_COLOR: c.color = static_cast<FdkObjectId>(ch.value); break;
    case FDK_TP_BACKGROUND: c.bkColor = static_cast<FdkObjectId>(ch.value); break;
    case FDK_TP_CONDITIONS: c.conds = ch.ids; break;
    case FDK_P_NAME: c.charFormat = ch.tag; break;
    }
}

// Checks a property value and gives the change it makes to a character's properties.
int applyValue(Document *d, const FdkPropVal &v, PropsChange &change) {
    int prop = v.propIdent;
    int32_t iv = v.propVal.u.ival;
    bool intType = v.propVal.valType == FDK_VAL_INT || v.propVal.valType == FDK_VAL_ID;
    change.prop = prop;
    switch (prop) {
    case FDK_TP_RESET: return 0;
    case FDK_TP_UNDERLINE:
        if (!intType || iv < 0 || iv > 3)
            return FDK_E_BAD_ARGUMENT;
        change.value = iv;
        return 0;
    case FDK_TP_STRIKE:
    case FDK_TP_OVERLINE:
    case FDK_TP_CHANGE_BAR:
        if (!intType)
            return FDK_E_BAD_ARGUMENT;
        change.value = iv ? 1 : 0;
        return 0;
    case FDK_TP_COLOR:
    case FDK_TP_BACKGROUND: {
        if (!intType)
            return FDK_E_BAD_ARGUMENT;
        FdkObjectId id = static_cast<FdkObjectId>(iv);
        auto *n = id ? objAs<Named>(id) : nullptr;
        if (id && (!n || n->doc != d || n->kind != FDK_KIND_COLOR))
            return FDK_E_BAD_ARGUMENT;
        change.value = iv;
        return 0;
    }
    case FDK_TP_CONDITIONS: {
        if (v.propVal.valType != FDK_VAL_INTS)
            return FDK_E_BAD_ARGUMENT;
        const FdkInts &list = v.propVal.u.isval;
        for (uint32_t i = 0; list.val && i < list.len; i++) {
            auto id = static_cast<FdkObjectId>(list.val[i]);
            auto *n = objAs<Named>(id);
            if (!n || n->doc != d || n->kind != FDK_KIND_COND_FORMAT)
                return FDK_E_BAD_ARGUMENT;
            if (std::find(change.ids.begin(), change.ids.end(), id) == change.ids.end())
                change.ids.push_back(id);
        }
        return 0;
    }
    case FDK_P_NAME: {
        // A character format's tag (the first entry of its property list) names it on the text.
        if (v.propVal.valType != FDK_VAL_STRING)
            return FDK_E_BAD_ARGUMENT;
        change.tag = v.propVal.u.sval ? v.propVal.u.sval : "";
        if (!change.tag.empty() && !findNamed(d, FDK_KIND_CHAR_FORMAT, change.tag))
            return FDK_E_BAD_ARGUMENT;
        return 0;
    }
    default: return FDK_E_BAD_PROPERTY;
    }
}

// Where one change of a single integer or id property, or of the conditions to one condition or
// none (the filter's mark and its restore: saves 6.4% of a restore, 3.6% of a hide), takes a
// property-table entry, as the document remembers it: (entry, property, value or condition, 0 for
// none) in one word; 0 for a change it does not keep.
uint64_t memoKey(uint32_t idx, const PropsChange &ch) {
    static const int kept[] = {FDK_TP_RESET, FDK_TP_UNDERLINE, FDK_TP_STRIKE, FDK_TP_OVERLINE,
                               FDK_TP_CHANGE_BAR, FDK_TP_COLOR, FDK_TP_BACKGROUND, FDK_TP_CONDITIONS};
    if (idx >= (1u << 24) || (ch.prop == FDK_TP_CONDITIONS && ch.ids.size() > 1))
        return 0;
    uint32_t value = ch.prop != FDK_TP_CONDITIONS ? static_cast<uint32_t>(ch.value) : ch.ids.empty() ? 0 : ch.ids[0];
    for (uint64_t k = 0; k < std::size(kept); k++)
        if (kept[k] == ch.prop)
            return (uint64_t(idx) + 1) << 40 | k << 32 | value;
    return 0;
}

// What a property-table entry becomes under the changes: through what the document remembers of
// each change in turn when every change is one it keeps (the entries met on the way are the ones
// applying the changes one after the other interns), else by applying them all and interning.
uint32_t changedEntry(Document *d, uint32_t idx, const PropsChange *changes, size_t count) {
    uint32_t at = idx;
    size_t done = 0;
    for (; done < count; done++) {
        uint64_t key = memoKey(at, changes[done]);
        if (!key)
            break;
        auto known = d->propsAfterChange.find(key);
        if (known == d->propsAfterChange.end()) {
            CharProps p = d->propTable[at];
            applyChange(changes[done], p);
            known = d->propsAfterChange.emplace(key, internProps(d, p)).first;
        }
        at = known->second;
    }
    if (done == count)
        return at;
    CharProps p = d->propTable[at];
    for (size_t i = done; i < count; i++)
        applyChange(changes[i], p);
    return internProps(d, p);
}

// The changes over a range (0, or the failure).
int applyOverRange(Document *d, const FdkTextRange &r, const PropsChange *changes, size_t count) {
    RangePgfs pgfs = rangePgfs(d, r);
    if (pgfs.size == 0)
        return FDK_E_BAD_ARGUMENT;
    for (size_t i = 0; i < pgfs.size; i++)
        if (pgfLocked(pgfs.data()[i]))
            return FDK_E_REFUSED;
    // The entry met last and what it becomes: neighbouring characters mostly share their entry.
    uint32_t from = UINT32_MAX, to = 0;
    auto changed = [&](uint32_t idx) {
        if (idx != from) {
            from = idx;
            to = changedEntry(d, idx, changes, count);
        }
        return to;
    };
    forEachSpan(r, pgfs.data(), pgfs.size, [&](Paragraph *, Chunk *c, int32_t a, int32_t b) { c->mapProps(a, b, changed); });
    markModified(d);
    return 0;
}

Paragraph *locPgf(Document *d, const FdkTextLoc *loc) { return loc ? pgfIn(d, loc->objId) : nullptr; }

} // namespace

FdkTextItems FdkGetTextForRange(FdkObjectId docId, const FdkTextRange *range, int itemMask) {
    Document *d = docArg("FdkGetTextForRange", docId);
    if (!d)
        return FdkTextItems{0, nullptr};
    if (!range || !pgfIn(d, range->beg.objId)) {
        outcome(FDK_E_BAD_ARGUMENT);
        return FdkTextItems{0, nullptr};
    }
    outcome(0);
    return itemsOf(d, *range, itemMask);
}

FdkTextItems FdkGetText(FdkObjectId docId, FdkObjectId obj, int itemMask) {
    Document *d = docArg("FdkGetText", docId);
    if (!d)
        return FdkTextItems{0, nullptr};
    Object *o = objFind(obj);
    if (!o || !obj || (strictDocIds && o->owner != docId)) {
        outcome(!o || !obj ? FDK_E_BAD_OBJECT : FDK_E_BAD_DOCID);
        return FdkTextItems{0, nullptr};
    }
    outcome(0);
    if (auto *p = dynamic_cast<Paragraph *>(o))
        return itemsOf(d, FdkTextRange{{p->id, 0}, {p->id, FDK_OFFSET_END}}, itemMask);
    // A text line: its text and the line end that closes it.
    if (auto *g = FDK_KIND_OF(obj) == FDK_KIND_TEXT_GRAPHIC ? dynamic_cast<Graphic *>(o) : nullptr) {
        ItemList list;
        int32_t length = static_cast<int32_t>(toU32(g->text).size());
        if ((itemMask & FDK_TEXT_STRING) && length)
            list.addString(0, g->text);
        if (itemMask & FDK_TEXT_LINE_END)
            list.add(length, FDK_TEXT_LINE_END, 0);
        return list.take();
    }
    return FdkTextItems{0, static_cast<FdkTextItem *>(FdkAlloc(0))};
}

FdkTextLoc FdkAddText(FdkObjectId docId, const FdkTextLoc *loc, const char *text) {
    Document *d = docArg("FdkAddText", docId);
    FdkTextLoc none{0, 0};
    if (!d)
        return none;
    // ASCII text, told in one pass, is valid UTF-8 and goes in as it stands.
    std::string_view view = text ? text : "";
    bool ascii = asciiText(view);
    if (!loc || !text || (strictUtf8 && !ascii && !FdkIsValidUtf8(text))) {
        outcome(FDK_E_BAD_ARGUMENT);
        return none;
    }
    Paragraph *p = locPgf(d, loc);
    if (!p) {
        outcome(FDK_E_BAD_ARGUMENT);
        return none;
    }
    if (pgfLocked(p)) {
        outcome(FDK_E_REFUSED);
        return none;
    }
    InsertedText t = insertedText(view, ascii);
    FdkTextLoc after{};
    bool ok;
    // At the selection's end the element selection tells where in the tree the text goes.
    const FdkElementRange &es = d->esel;
    Element *selParent = elementOf(d, es.end.parentId);
    if (loc->objId == d->sel.end.objId && loc->offset == d->sel.end.offset && selParent && selParent->pgf &&
        validElementLoc(d, es.end))
        ok = insertTextAt(d, es.end, t, &after);
    else
        ok = insertTextAtTextLoc(d, *loc, t, &after);
    if (!ok) {
        outcome(FDK_E_REFUSED);
        return none;
    }
    setTextSelection(d, FdkTextRange{after, after});
    outcome(0);
    return after;
}

FdkPropVal FdkGetTextPropVal(FdkObjectId docId, const FdkTextLoc *loc, int prop) {
    Document *d = docArg("FdkGetTextPropVal", docId, prop);
    Paragraph *p = d ? locPgf(d, loc) : nullptr;
    if (!p || (!isTextProp(prop) && prop != FDK_TP_FRAME)) {
        if (d)
            outcome(p ? FDK_E_BAD_PROPERTY : FDK_E_BAD_ARGUMENT);
        return FdkPropVal{prop, FdkStrCopy(""), {FDK_VAL_INT, {0}}}; // a failed read's value
    }
    outcome(0);
    return propValue(d, p, loc->offset == FDK_OFFSET_END ? pgfLength(p) : clampOffset(p, loc->offset), prop);
}

void FdkSetTextPropVal(FdkObjectId docId, const FdkTextRange *range, const FdkPropVal *val) {
    Document *d = docArg("FdkSetTextPropVal", docId, val ? val->propIdent : -1);
    if (!d)
        return;
    if (!range || !val) {
        outcome(FDK_E_BAD_ARGUMENT);
        return;
    }
    PropsChange change;
    if (int code = applyValue(d, *val, change)) {
        outcome(code);
        return;
    }
    outcome(applyOverRange(d, *range, &change, 1));
}

FdkPropVals FdkGetTextProps(FdkObjectId docId, const FdkTextRange *range) {
    Document *d = docArg("FdkGetTextProps", docId);
    if (!d)
        return FdkPropVals{0, nullptr};
    Paragraph *p = range ? pgfIn(d, range->beg.objId) : nullptr;
    if (!p) {
        outcome(FDK_E_BAD_ARGUMENT);
        return FdkPropVals{0, nullptr};
    }
    int32_t off = range->beg.offset == FDK_OFFSET_END ? pgfLength(p) : clampOffset(p, range->beg.offset);
    std::vector<FdkPropVal> vals;
    for (int prop : {FDK_TP_UNDERLINE, FDK_TP_STRIKE, FDK_TP_OVERLINE, FDK_TP_CHANGE_BAR, FDK_TP_COLOR, FDK_TP_BACKGROUND,
                     FDK_TP_CONDITIONS})
        vals.push_back(propValue(d, p, off, prop));
    outcome(0);
    return makeVals(vals);
}

void FdkSetTextProps(FdkObjectId docId, const FdkTextRange *range, const FdkPropVals *props) {
    Document *d = docArg("FdkSetTextProps", docId);
    if (!d)
        return;
    if (!range || !props) {
        outcome(FDK_E_BAD_ARGUMENT);
        return;
    }
    std::vector<PropsChange> changes;
    changes.reserve(props->len);
    for (uint32_t i = 0; props->val && i < props->len; i++) {
        if (props->val[i].propIdent == FDK_TP_FRAME)
            continue; // read only: ignored in a whole list read back
        if (int code = applyValue(d, props->val[i], changes.emplace_back())) {
            outcome(code);
            return;
        }
    }
    outcome(applyOverRange(d, *range, changes.data(), changes.size()));
}

FdkObjectId FdkNewSeriesObject(FdkObjectId docId, int kind, FdkObjectId previous) {
    Document *d = docArg("FdkNewSeriesObject", docId);
    if (!d)
        return 0;
    if (kind != FDK_KIND_PGF) {
        outcome(FDK_E_BAD_ARGUMENT);
        return 0;
    }
    Object *o = objFind(previous);
    Flow *flow = nullptr;
    Paragraph *after = nullptr;
    if (auto *p = dynamic_cast<Paragraph *>(o)) {
        after = p;
        flow = flowOfPgf(p);
    } else if (auto *f = dynamic_cast<Flow *>(o)) {
        flow = f;
    } else if (auto *fr = dynamic_cast<TextFrame *>(o)) {
        flow = fr->flow;
    }
    if (!o || o->owner != d->id || !flow) {
        outcome(FDK_E_BAD_ARGUMENT);
        return 0;
    }
    Paragraph *made = nullptr;
    if (!flow->structured) {
        made = makeUnstructuredPgf(flow, after);
        if (after)
            made->format = after->format;
    } else {
        // Without a paragraph: a new first paragraph, made like the flow's first one.
        Paragraph *first = after ? nullptr : firstPgfOf(flow);
        Element *ref = after ? after->elem : first ? first->elem : nullptr;
        // A cell or title that is a paragraph itself has no place for a second one.
        if (!ref || !ref->parent || ref->type() == FDK_ELEM_TABLE_CELL || ref->type() == FDK_ELEM_TABLE_TITLE) {
            outcome(FDK_E_REFUSED);
            return 0;
        }
        Element *before = ref;
        if (after) {
            // Tables anchored in the paragraph stay with it: the new one follows them.
            before = ref->next;
            while (before && before->type() == FDK_ELEM_TABLE)
                before = before->next;
        }
        Element *e = newElement(d, ref->def);
        linkElement(ref->parent, e, before);
        made = e->ownPgf();
    }
    markModified(d);
    outcome(made ? 0 : FDK_E_REFUSED);
    return made ? made->id : 0;
}

int FdkClearSelection(FdkObjectId docId, int flags) {
    (void)flags;
    Document *d = docArg("FdkClearSelection", docId);
    if (!d)
        return FdkErrno;
    return outcome(clearSelection(d) ? 0 : FDK_E_REFUSED);
}

void FdkClearAllChangeBars(FdkObjectId docId) {
    Document *d = docArg("FdkClearAllChangeBars", docId);
    if (!d)
        return;
    std::vector<uint32_t> mapped(d->propTable.size());
    for (size_t i = 0; i < mapped.size(); i++) {
        CharProps p = d->propTable[i];
        p.changeBar = 0;
        mapped[i] = internProps(d, p);
    }
    for (FdkObjectId id : d->owned) {
        Chunk *c = nullptr;
        if (auto *e = FDK_KIND_OF(id) == FDK_KIND_ELEMENT ? objAs<Element>(id) : nullptr)
            c = e->text.get();
        if (auto *p = FDK_KIND_OF(id) == FDK_KIND_PGF ? objAs<Paragraph>(id) : nullptr) {
            p->changeBar = 0;
            c = p->own.get();
        }
        if (c)
            c->mapProps(0, c->size(), [&](uint32_t idx) { return idx < mapped.size() ? mapped[idx] : idx; });
    }
    markModified(d);
    outcome(0);
}

// ---------------------------------------------------------------- find

namespace {

char32_t fold(char32_t c) { return c < 0x10000 ? static_cast<char32_t>(std::towlower(static_cast<wint_t>(c))) : c; }

std::u32string pgfText(Paragraph *p) {
    refresh(p);
    std::u32string t;
    for (Chunk *c : p->chunks)
        t += c->text();
    return t;
}

} // namespace

FdkTextRange FdkFind(FdkObjectId docId, const FdkTextLoc *start, const FdkPropVals *script) {
    FdkTextRange none{};
    Document *d = docArg("FdkFind", docId);
    if (!d)
        return none;
    Paragraph *p = locPgf(d, start);
    if (!p || !script) {
        outcome(FDK_E_BAD_ARGUMENT);
        return none;
    }
    int condIdx = FdkGetPropIndex(script, 13);
    FdkObjectId cond = 0;
    std::u32string needle;
    bool considerCase = scriptInt(script, 16, 0) != 0;
    if (condIdx >= 0) {
        const FdkTypedVal &v = script->val[condIdx].propVal;
        if (v.valType != FDK_VAL_STRINGS || v.u.ssval.len == 0 || !v.u.ssval.val[0]) {
            outcome(FDK_E_BAD_ARGUMENT);
            return none;
        }
        Named *n = findNamed(d, FDK_KIND_COND_FORMAT, v.u.ssval.val[0]);
        if (!n) {
            outcome(FDK_E_NOT_FOUND);
            return none;
        }
        cond = n->id;
    } else {
        needle = toU32(scriptString(script, 1));
        if (needle.empty()) {
            outcome(FDK_E_BAD_ARGUMENT);
            return none;
        }
        if (!considerCase)
            for (char32_t &c : needle)
                c = fold(c);
    }
    int32_t from = start->offset == FDK_OFFSET_END ? pgfLength(p) : clampOffset(p, start->offset);
    if (cond) {
        // Conditional text is found by the runs of character properties alone, each property
        // list asked once whether it holds the condition: the text itself is not needed.
        std::vector<signed char> holds(d->propTable.size(), -1);
        auto has = [&](uint32_t idx) {
            if (holds[idx] < 0) {
                const auto &c = d->propTable[idx].conds;
                holds[idx] = std::find(c.begin(), c.end(), cond) != c.end();
            }
            return holds[idx] == 1;
        };
        for (; p; p = nextPgfInOrder(p), from = 0) {
            refresh(p);
            int32_t at = 0, beg = -1, end = -1;
            for (Chunk *c : p->chunks) {
                if (end >= 0)
                    break;
                c->forEachRun(0, c->size(), [&](int32_t a, int32_t b, uint32_t idx) {
                    if (end >= 0 || at + b <= from)
                        return; // after the range found, or before the start
                    if (has(idx)) {
                        if (beg < 0)
                            beg = std::max(at + a, from);
                    } else if (beg >= 0) {
                        end = at + a;
                    }
                });
                at += c->size();
            }
            if (beg >= 0) {
                outcome(0);
                return FdkTextRange{{p->id, beg}, {p->id, end >= 0 ? end : at}};
            }
        }
        outcome(FDK_E_NOT_FOUND);
        return none;
    }
    for (; p; p = nextPgfInOrder(p), from = 0) {
        std::u32string text = pgfText(p);
        if (!considerCase)
            for (char32_t &c : text)
                c = fold(c);
        size_t at = text.find(needle, static_cast<size_t>(from));
        if (at != std::u32string::npos) {
            outcome(0);
            return FdkTextRange{{p->id, static_cast<int32_t>(at)}, {p->id, static_cast<int32_t>(at + needle.size())}};
        }
    }
    outcome(FDK_E_NOT_FOUND);
    return none;
}
