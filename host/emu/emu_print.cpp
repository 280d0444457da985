// Printing documents: the main flow is collected into blocks (paragraphs with styled runs, tables
// of such paragraphs), laid out with pango into pages, and the pages drawn with cairo into a PDF or
// PNG images. Layout is independent of the target (no hinted metrics, 72 units per inch), so the
// page view shows exactly the pages of the PDF.
#include "emu_print.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fontconfig/fontconfig.h>
#include <functional>
#include <map>
#include <pango/pangocairo.h>
#include <set>

#include "../fdk_props_doc.h"
#include "emu_docs_control.h"
#include "emu_hypertext.h"

namespace emu {

namespace {

// ---------------------------------------------------------------- styles

struct Rgb {
    double r = 0, g = 0, b = 0;
    bool operator==(const Rgb &) const = default;
};

struct RunStyle {
    Rgb fg;
    bool hasBg = false;
    Rgb bg;
    int underline = 0; // 1 single, 2 double
    bool strike = false, overline = false, changeBar = false;
    bool bold = false, italic = false, mono = false;
    bool operator==(const RunStyle &) const = default;
};

std::string lowerAscii(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The words of a format or colour name: split at blanks, punctuation, digits and where a lower
// case letter is followed by a capital ("BoldRedIndent": bold, red, indent; "Heading2": heading, 2).
std::vector<std::string> nameWords(const std::string &name) {
    std::vector<std::string> words;
    std::string w;
    auto flush = [&] {
        if (!w.empty())
            words.push_back(lowerAscii(w));
        w.clear();
    };
    for (size_t i = 0; i < name.size(); i++) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool digit = std::isdigit(c), alpha = std::isalpha(c);
        if (!digit && !alpha) {
            flush();
            continue;
        }
        if (!w.empty()) {
            unsigned char prev = static_cast<unsigned char>(w.back());
            if ((std::islower(prev) && std::isupper(c)) || (std::isdigit(prev) != 0) != digit)
                flush();
        }
        w += static_cast<char>(c);
    }
    flush();
    return words;
}

bool hasWord(const std::vector<std::string> &words, std::initializer_list<const char *> any) {
    for (const std::string &w : words)
        for (const char *a : any)
            if (w == a)
                return true;
    return false;
}

// Colours are named objects without values: the host draws the usual colour names with their
// usual values, and gives any other name a steady colour of its own.
Rgb colorNamed(const std::string &name) {
    static const std::pair<const char *, Rgb> known[] = {
        {"black", {0, 0, 0}},        {"white", {1, 1, 1}},          {"red", {1, 0, 0}},
        {"green", {0, 1, 0}},        {"blue", {0, 0, 1}},           {"cyan", {0, 1, 1}},
        {"magenta", {1, 0, 1}},      {"yellow", {1, 1, 0}},         {"orange", {1, 0.5, 0}},
        {"purple", {0.5, 0, 0.5}},   {"violet", {0.56, 0, 1}},      {"brown", {0.6, 0.3, 0}},
        {"pink", {1, 0.75, 0.8}},    {"grey", {0.5, 0.5, 0.5}},     {"gray", {0.5, 0.5, 0.5}},
        {"dark grey", {0.25, 0.25, 0.25}}, {"dark gray", {0.25, 0.25, 0.25}},
        {"light grey", {0.8, 0.8, 0.8}},   {"light gray", {0.8, 0.8, 0.8}},
        {"dark red", {0.55, 0, 0}},  {"dark green", {0, 0.4, 0}},   {"dark blue", {0, 0, 0.55}},
        {"navy", {0, 0, 0.5}},       {"olive", {0.5, 0.5, 0}},      {"teal", {0, 0.5, 0.5}},
    };
    std::string key;
    for (const std::string &w : nameWords(name))
        key += (key.empty() ? "" : " ") + w;
    for (const auto &k : known)
        if (key == k.first)
            return k.second;
    // a hue from the name, at a strength that stays readable as text and as a background
    uint32_t h = 2166136261u;
    for (unsigned char c : key)
        h = (h ^ c) * 16777619u;
    double hue = (h % 360) / 60.0, s = 0.75, v = 0.8, f = hue - std::floor(hue);
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (static_cast<int>(hue)) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
    }
}

std::string nameOf(FdkObjectId id) {
    auto *n = objAs<Named>(id);
    return n ? n->name : "";
}

// A condition's indicator style, drawn on the text it shows.
void applyIndicator(const Named *cond, RunStyle &st) {
    std::vector<std::string> w = nameWords(cond->indicator);
    if (hasWord(w, {"double"}))
        st.underline = 2;
    else if (hasWord(w, {"underline"}))
        st.underline = std::max(st.underline, 1);
    if (hasWord(w, {"strikethrough", "strike"}))
        st.strike = true;
    if (hasWord(w, {"overline"}))
        st.overline = true;
    if (hasWord(w, {"bar", "changebar"}))
        st.changeBar = true;
    if (!cond->indicatorColor.empty())
        st.fg = colorNamed(cond->indicatorColor);
}

// ---------------------------------------------------------------- blocks

struct Span {
    size_t from = 0, to = 0; // bytes of the paragraph's text
    RunStyle style;
};

struct Para {
    std::string text;
    std::vector<Span> spans;
    std::string format;
    bool changeBar = false; // the paragraph's own change bar
    size_t shownChars = 0, hiddenChars = 0;
    // For a PDF's links (see linkKey): where the paragraph's hypertext link leads, and the
    // elements (and the document's first page) that start in it.
    std::string link;
    std::vector<std::string> anchors;
};

// A place a link can lead to: an element of a document by its unique id, or the document's
// first page (id 0). Paths name a document ignoring case, as the host's do.
std::string linkKey(const std::string &path, int32_t uniqueId) {
    return lowerAscii(path) + "\n" + std::to_string(uniqueId);
}

struct TCell {
    std::deque<Para> paras;
};
struct TRow {
    bool heading = false;
    std::deque<TCell> cells; // deques throughout: paragraphs keep their place while rows grow
};

struct Block {
    bool table = false;
    Para para;                    // a paragraph
    std::deque<TRow> rows;        // a table
    std::vector<double> widths;   // relative column widths (empty: equal)
};

void addText(Para &p, const std::string &text, const RunStyle &st) {
    if (text.empty())
        return;
    size_t from = p.text.size();
    p.text += text;
    if (!p.spans.empty() && p.spans.back().to == from && p.spans.back().style == st)
        p.spans.back().to = p.text.size();
    else
        p.spans.push_back(Span{from, p.text.size(), st});
}

// Walks a document's main flow into blocks.
struct Collector {
    Document *doc;
    std::deque<Block> &blocks;
    std::deque<Para> *cell = nullptr; // inside a table cell: paragraphs go there
    std::string pendingOpen;          // boundaries of structural elements waiting for a paragraph
    Para *last = nullptr;             // the latest paragraph (closing boundaries go there)
    std::vector<int8_t> hiddenOf;     // per property-table entry: -1 unknown, 0 shown, 1 hidden
    std::vector<RunStyle> styleOf;
    RunStyle boundaryStyle;
    bool links = false;               // gathering the links and the places they lead to
    std::vector<std::string> pendingAnchors; // places that start in the next paragraph kept

    Collector(Document *d, std::deque<Block> &out, bool withLinks) : doc(d), blocks(out), links(withLinks) {
        hiddenOf.assign(d->propTable.size(), -1);
        styleOf.resize(d->propTable.size());
        boundaryStyle.fg = {0.45, 0.45, 0.45};
        if (links)
            pendingAnchors.push_back(linkKey(d->path, 0));
    }

    void anchor(Element *e) {
        if (links && !e->isText() && e->uniqueId)
            pendingAnchors.push_back(linkKey(doc->path, e->uniqueId));
    }

    // The first hypertext link of the paragraph that leads somewhere the host follows.
    void linkOf(Para &para, Paragraph *p) {
        if (!links)
            return;
        for (const Marker *m : p->anchors) {
            HypertextTarget t;
            if (FDK_KIND_OF(m->id) == FDK_KIND_MARKER && isHypertextMarker(m) && parseHypertext(m->text, t)) {
                para.link = linkKey(t.path, t.uniqueId);
                return;
            }
        }
    }

    // Resolves the style of a property-table entry (styleOf[index]); true when its conditions
    // hide it.
    bool resolve(uint32_t index) {
        if (index >= hiddenOf.size()) {
            hiddenOf.resize(index + 1, -1);
            styleOf.resize(index + 1);
        }
        if (hiddenOf[index] < 0) {
            const CharProps &p = doc->propTable[index];
            RunStyle s;
            if (p.color)
                s.fg = colorNamed(nameOf(p.color));
            if (p.bkColor) {
                s.hasBg = true;
                s.bg = colorNamed(nameOf(p.bkColor));
            }
            s.underline = p.underline == 2 ? 2 : p.underline ? 1 : 0;
            s.strike = p.strike != 0;
            s.overline = p.overline != 0;
            s.changeBar = p.changeBar != 0;
            std::vector<std::string> w = nameWords(p.charFormat);
            s.bold = hasWord(w, {"bold", "strong"});
            s.italic = hasWord(w, {"italic", "emphasis", "emph", "oblique"});
            s.mono = hasWord(w, {"code", "mono", "monospace", "courier"});
            for (FdkObjectId c : p.conds)
                if (auto *n = objAs<Named>(c); n && (n->shown || doc->showAll))
                    applyIndicator(n, s);
            hiddenOf[index] = hiddenByConditions(doc, p.conds) ? 1 : 0;
            styleOf[index] = s;
        }
        return hiddenOf[index] != 0;
    }

    std::string openMark(Element *e) const {
        if (e->isText() || !doc->boundaries)
            return "";
        return doc->boundaries == 2 ? "<" + e->def->name + ">" : "[";
    }
    std::string closeMark(Element *e) const {
        if (e->isText() || !doc->boundaries)
            return "";
        return doc->boundaries == 2 ? "</" + e->def->name + ">" : "]";
    }

    void chunk(Para &para, const Chunk &c) {
        std::string run;
        int64_t runStyle = -1; // the style entry of the run being gathered
        c.forEachRun(0, c.size(), [&](int32_t from, int32_t to, uint32_t index) {
            if (resolve(index)) {
                para.hiddenChars += static_cast<size_t>(to - from);
                return;
            }
            para.shownChars += static_cast<size_t>(to - from);
            if (runStyle >= 0 && !(styleOf[static_cast<size_t>(runStyle)] == styleOf[index])) {
                addText(para, run, styleOf[static_cast<size_t>(runStyle)]);
                run.clear();
            }
            runStyle = index;
            for (char32_t ch : c.text(from, to))
                appendUtf8(run, ch == 0x08 ? U'\t' : ch);
        });
        if (runStyle >= 0)
            addText(para, run, styleOf[static_cast<size_t>(runStyle)]);
    }

    void inlineContent(Para &para, Element *e) {
        if (e->text) {
            chunk(para, *e->text);
            return;
        }
        anchor(e);
        addText(para, openMark(e), boundaryStyle);
        addText(para, e->prefix(), RunStyle{});
        for (Element *c = e->first; c; c = c->next)
            inlineContent(para, c);
        addText(para, closeMark(e), boundaryStyle);
    }

    void paragraph(Paragraph *p, Element *e) {
        Para para;
        para.format = p->format;
        para.changeBar = p->changeBar != 0;
        if (!p->autonumber.empty())
            addText(para, p->autonumber.str() + " ", RunStyle{});
        addText(para, pendingOpen, boundaryStyle);
        if (e)
            inlineContent(para, e);
        else if (p->own)
            chunk(para, *p->own);
        if (para.hiddenChars && !para.shownChars)
            return; // wholly conditional text that is hidden: the paragraph goes too
        pendingOpen.clear();
        linkOf(para, p);
        para.anchors = std::move(pendingAnchors);
        pendingAnchors.clear();
        if (cell) {
            cell->push_back(std::move(para));
            last = &cell->back();
        } else {
            blocks.push_back(Block{});
            blocks.back().para = std::move(para);
            last = &blocks.back().para;
        }
    }

    void closeStructural(Element *e) {
        std::string mark = closeMark(e);
        if (!pendingOpen.empty() || !last)
            pendingOpen += mark;
        else
            addText(*last, mark, boundaryStyle);
    }

    std::deque<TRow> *rowsTarget = nullptr; // the rows of the table being collected

    void row(Element *r) {
        auto *rowObj = objAs<Row>(r->fmt());
        if (rowObj && hiddenByConditions(doc, rowObj->conds))
            return;
        TRow tr;
        tr.heading = r->parent && r->parent->type() == 10;
        for (Element *c = r->first; c; c = c->next) {
            tr.cells.emplace_back();
            std::deque<Para> *outer = cell;
            cell = &tr.cells.back().paras;
            structural(c);
            cell = outer;
        }
        rowsTarget->push_back(std::move(tr));
    }

    void tableRows(Element *e) {
        for (Element *c = e->first; c; c = c->next) {
            if (c->type() == 13)
                row(c);
            else if (c->type() == 9)
                structural(c); // the title, above the grid
            else
                tableRows(c);
        }
    }

    void table(Element *e) {
        if (cell) { // a table inside a cell: its cells' paragraphs in order
            for (Element *c = e->first; c; c = c->next)
                structural(c);
            return;
        }
        Block b;
        b.table = true;
        std::deque<TRow> *outer = rowsTarget;
        rowsTarget = &b.rows;
        tableRows(e);
        rowsTarget = outer;
        if (auto *t = objAs<Table>(e->fmt())) {
            bool usable = !t->widths.empty();
            for (int32_t w : t->widths)
                usable = usable && w > 0;
            if (usable)
                for (int32_t w : t->widths)
                    b.widths.push_back(w);
        }
        if (!b.rows.empty())
            blocks.push_back(std::move(b));
    }

    void structural(Element *e) {
        anchor(e);
        if (e->ownPgf()) {
            paragraph(e->ownPgf(), e);
            return;
        }
        if (e->type() == 8) {
            table(e);
            return;
        }
        if (e->isText())
            return;
        pendingOpen += openMark(e);
        for (Element *c = e->first; c; c = c->next)
            structural(c);
        closeStructural(e);
    }

    void flow(Flow *f) {
        if (f->structured) {
            if (f->root)
                structural(f->root);
        } else {
            for (Paragraph *p = f->ufirst; p; p = p->unext)
                paragraph(p, nullptr);
        }
        if (!pendingOpen.empty()) { // boundaries of elements without any paragraph
            Para para;
            addText(para, pendingOpen, boundaryStyle);
            blocks.push_back(Block{});
            blocks.back().para = std::move(para);
        }
    }
};

// ---------------------------------------------------------------- paragraph formats

struct PgfLook {
    double size = 10.5;
    bool bold = false, italic = false, mono = false;
    double spaceBefore = 0, spaceAfter = 5, indent = 0;
};

// Formats are named objects without values: the host draws a format by the words of its name.
// Headings ("Heading1" 18 pt, "Heading2" 15 pt, others 13 pt, "Title" 20 pt) are larger and
// bold; "Bold", "Italic"/"Emphasis", "Code", "Small" and "Indent" do what they say.
PgfLook lookOf(const std::string &format) {
    PgfLook l;
    std::vector<std::string> w = nameWords(format);
    if (hasWord(w, {"heading", "head", "title", "chapter"})) {
        int level = 0;
        for (const std::string &s : w)
            if (std::isdigit(static_cast<unsigned char>(s[0])))
                level = std::atoi(s.c_str());
        l.size = hasWord(w, {"title", "chapter"}) ? 20 : level == 1 ? 18 : level == 2 ? 15 : 13;
        l.bold = true;
        l.spaceBefore = l.size * 0.6;
        l.spaceAfter = l.size * 0.35;
    }
    if (hasWord(w, {"bold", "strong"}))
        l.bold = true;
    if (hasWord(w, {"italic", "emphasis", "note"}))
        l.italic = true;
    if (hasWord(w, {"code", "mono", "monospace"}))
        l.mono = true;
    if (hasWord(w, {"small"}))
        l.size = 8.5;
    if (hasWord(w, {"indent", "bullet", "indented"}))
        l.indent = 18;
    return l;
}

// ---------------------------------------------------------------- pages

struct Item {
    PangoLayout *layout = nullptr; // a line of it, or null for a rectangle
    int line = 0;
    double x = 0, y = 0; // the baseline's start, or the rectangle's corner
    double w = 0, h = 0;
    Rgb color;
    bool fill = true; // a filled rectangle, else its outline
    int link = -1;    // a line of a link: its index in the page's links
};

struct PageOut {
    double w = 0, h = 0;
    std::vector<Item> items;
    std::vector<std::string> links; // cairo's link attributes ("dest='place-2'")
    std::vector<std::string> dests; // the places on the page, as cairo's destinations
};

// The places links lead to that the pages hold, by key (linkKey), each with its number.
using Places = std::map<std::string, int>;

using PageSink = std::function<bool(const PageOut &)>;

constexpr double kMargin = 54;       // three quarters of an inch
constexpr double kCellPad = 4;
constexpr double kBarOffset = 10;    // change bars stand that far left of the text

// Fonts are looked up through a font map of each print's own; at exit the caches that cairo and
// fontconfig keep for the whole process are given back, so that leak checks see only real leaks.
struct FontCaches {
    bool used = false;
    ~FontCaches() {
        if (!used)
            return;
        cairo_debug_reset_static_data();
        FcFini();
    }
} fontCaches;

struct Pager {
    PangoFontMap *fonts = nullptr;
    PangoContext *ctx = nullptr;
    PageSink sink;
    PageOut page;
    double y = 0, top = 0, bottom = 0, left = 0, width = 0;
    bool used = false; // something is on the current page
    bool ok = true;
    Places *record = nullptr; // the places the pages hold (first of two passes)
    std::set<std::string> linked; // and where their links lead
    const Places *resolve = nullptr; // the places, for the links of the pages drawn
    std::set<int> placed;            // the places drawn so far (each once: a name is one place)

    explicit Pager(PageSink s) : sink(std::move(s)) {
        fontCaches.used = true;
        fonts = pango_cairo_font_map_new();
        ctx = pango_font_map_create_context(fonts);
        cairo_font_options_t *fo = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(ctx, fo);
        cairo_font_options_destroy(fo);
        pango_cairo_context_set_resolution(ctx, 72);
    }
    ~Pager() {
        release();
        g_object_unref(ctx);
        g_object_unref(fonts);
    }
    Pager(const Pager &) = delete;
    Pager &operator=(const Pager &) = delete;

    void release() {
        for (Item &it : page.items)
            if (it.layout)
                g_object_unref(it.layout);
        page.items.clear();
    }

    void flush() {
        if (ok)
            ok = sink(page);
        page.links.clear();
        page.dests.clear();
        release();
        used = false;
        y = top;
    }

    // A new document starts on a new page of its own size.
    void startDocument(Document *d) {
        if (used)
            flush();
        double w = 595.276, h = 841.89; // A4
        auto metric = [&](int number) {
            auto it = d->stored.values.find(number);
            return it == d->stored.values.end() ? 0.0 : it->second.i / 65536.0;
        };
        double pw = metric(FDK_P_DOC_PDF_PAGE_WIDTH), ph = metric(FDK_P_DOC_PDF_PAGE_HEIGHT);
        if (pw >= 144 && ph >= 144 && pw <= 14400 && ph <= 14400)
            w = pw, h = ph;
        page.w = w;
        page.h = h;
        top = y = kMargin;
        bottom = h - kMargin;
        left = kMargin;
        width = w - 2 * kMargin;
    }

    PangoLayout *layoutOf(const Para &p, double wide) {
        PgfLook look = lookOf(p.format);
        PangoLayout *layout = pango_layout_new(ctx);
        PangoFontDescription *fd = pango_font_description_new();
        pango_font_description_set_family(fd, look.mono ? "DejaVu Sans Mono" : "DejaVu Sans");
        pango_font_description_set_size(fd, static_cast<int>(look.size * PANGO_SCALE));
        pango_font_description_set_weight(fd, look.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(fd, look.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_layout_set_font_description(layout, fd);
        pango_font_description_free(fd);
        pango_layout_set_width(layout, static_cast<int>(std::max(10.0, wide - look.indent) * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(layout, p.text.data(), static_cast<int>(p.text.size()));
        PangoAttrList *attrs = pango_attr_list_new();
        auto add = [&](PangoAttribute *a, const Span &s) {
            a->start_index = static_cast<guint>(s.from);
            a->end_index = static_cast<guint>(s.to);
            pango_attr_list_insert(attrs, a);
        };
        auto c16 = [](double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); };
        for (const Span &s : p.spans) {
            const RunStyle &st = s.style;
            if (!(st.fg == Rgb{}))
                add(pango_attr_foreground_new(c16(st.fg.r), c16(st.fg.g), c16(st.fg.b)), s);
            if (st.hasBg)
                add(pango_attr_background_new(c16(st.bg.r), c16(st.bg.g), c16(st.bg.b)), s);
            if (st.underline)
                add(pango_attr_underline_new(st.underline == 2 ? PANGO_UNDERLINE_DOUBLE : PANGO_UNDERLINE_SINGLE), s);
            if (st.strike)
                add(pango_attr_strikethrough_new(TRUE), s);
            if (st.overline)
                add(pango_attr_overline_new(PANGO_OVERLINE_SINGLE), s);
            if (st.bold)
                add(pango_attr_weight_new(PANGO_WEIGHT_BOLD), s);
            if (st.italic)
                add(pango_attr_style_new(PANGO_STYLE_ITALIC), s);
            if (st.mono)
                add(pango_attr_family_new("DejaVu Sans Mono"), s);
        }
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
        return layout;
    }

    static bool barOn(const Para &p, int from, int to) {
        if (p.changeBar)
            return true;
        for (const Span &s : p.spans)
            if (s.style.changeBar && static_cast<int>(s.from) < to && static_cast<int>(s.to) > from)
                return true;
        return false;
    }

    // Places the lines of a layout from y on, with their change bars; with breaking, a line that
    // does not fit goes to a new page. y ends below the last line.
    void placeLines(PangoLayout *layout, const Para &p, double x, bool breaking) {
        PangoLayoutIter *it = pango_layout_get_iter(layout);
        int index = 0;
        double shift = y; // page position of the layout's top, for the lines now being placed
        if (record && !p.link.empty())
            linked.insert(p.link);
        int to = 0; // the place the paragraph's link leads to
        if (resolve && !p.link.empty())
            if (auto found = resolve->find(p.link); found != resolve->end())
                to = found->second;
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            double lineTop = logical.y / double(PANGO_SCALE), lineH = logical.height / double(PANGO_SCALE);
            double baseline = pango_layout_iter_get_baseline(it) / double(PANGO_SCALE);
            if (breaking && used && shift + lineTop + lineH > bottom) {
                flush();
                shift = y - lineTop;
            }
            PangoLayoutLine *line = pango_layout_iter_get_line_readonly(it);
            Item item;
            item.layout = layout;
            g_object_ref(layout);
            item.line = index;
            item.x = x;
            item.y = shift + baseline;
            if (to) {
                item.link = static_cast<int>(page.links.size());
                page.links.push_back("dest='place-" + std::to_string(to) + "'");
            }
            page.items.push_back(item);
            if (index == 0)
                for (const std::string &key : p.anchors) {
                    if (record)
                        record->emplace(key, static_cast<int>(record->size()) + 1);
                    auto found = resolve ? resolve->find(key) : Places::const_iterator{};
                    if (resolve && found != resolve->end() && placed.insert(found->second).second) {
                        char attrs[96];
                        std::snprintf(attrs, sizeof attrs, "name='place-%d' x=%.2f y=%.2f", found->second, x,
                                      shift + lineTop);
                        page.dests.push_back(attrs);
                    }
                }
            if (barOn(p, line->start_index, line->start_index + line->length)) {
                Item bar;
                bar.x = left - kBarOffset;
                bar.y = shift + lineTop;
                bar.w = 1.5;
                bar.h = lineH;
                page.items.push_back(bar);
            }
            used = true;
            y = shift + lineTop + lineH;
            index++;
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
    }

    void paragraph(const Para &p) {
        PgfLook look = lookOf(p.format);
        if (used)
            y += look.spaceBefore;
        PangoLayout *layout = layoutOf(p, width);
        placeLines(layout, p, left + look.indent, true);
        g_object_unref(layout);
        y += look.spaceAfter;
    }

    static double layoutHeight(PangoLayout *l) {
        PangoRectangle logical;
        pango_layout_get_extents(l, nullptr, &logical);
        return logical.height / double(PANGO_SCALE);
    }

    void table(const Block &b) {
        size_t cols = 0;
        for (const TRow &r : b.rows)
            cols = std::max(cols, r.cells.size());
        if (!cols)
            return;
        std::vector<double> widths(cols, width / cols);
        if (b.widths.size() == cols) {
            double sum = 0;
            for (double w : b.widths)
                sum += w;
            for (size_t i = 0; i < cols; i++)
                widths[i] = width * b.widths[i] / sum;
        }
        y += 3;
        for (const TRow &r : b.rows) {
            // lay out every cell, then place the row whole
            std::vector<std::vector<PangoLayout *>> cells(r.cells.size());
            double rowH = 0;
            for (size_t c = 0; c < r.cells.size(); c++) {
                double h = 0;
                for (const Para &p : r.cells[c].paras) {
                    PangoLayout *l = layoutOf(p, widths[c] - 2 * kCellPad);
                    h += layoutHeight(l) + (h > 0 ? 2 : 0);
                    cells[c].push_back(l);
                }
                rowH = std::max(rowH, h + 2 * kCellPad);
            }
            if (used && y + rowH > bottom)
                flush();
            double x = left;
            for (size_t c = 0; c < cols; c++) {
                if (r.heading) {
                    Item shade;
                    shade.x = x, shade.y = y, shade.w = widths[c], shade.h = rowH;
                    shade.color = {0.9, 0.9, 0.9};
                    page.items.push_back(shade);
                }
                Item grid;
                grid.x = x, grid.y = y, grid.w = widths[c], grid.h = rowH;
                grid.fill = false;
                page.items.push_back(grid);
                if (c < cells.size()) {
                    double rowTop = y;
                    y += kCellPad;
                    for (size_t i = 0; i < cells[c].size(); i++) {
                        const Para &p = r.cells[c].paras[i];
                        placeLines(cells[c][i], p, x + kCellPad + lookOf(p.format).indent, false);
                        y += 2;
                        g_object_unref(cells[c][i]);
                    }
                    y = rowTop;
                }
                x += widths[c];
            }
            used = true;
            y += rowH;
        }
        y += 8;
    }

    void document(Document *d) {
        startDocument(d);
        std::deque<Block> blocks;
        Collector col(d, blocks, record || resolve);
        if (d->mainFlow)
            col.flow(d->mainFlow);
        for (const Block &b : blocks) {
            if (b.table)
                table(b);
            else
                paragraph(b.para);
            if (!ok)
                return;
        }
        used = true; // an empty document still prints a page
    }

    bool finish() {
        if (used)
            flush();
        return ok;
    }
};

// Draws one page's items on a cairo context in page units.
void drawPage(cairo_t *cr, const PageOut &page) {
    for (const std::string &dest : page.dests) {
        cairo_tag_begin(cr, CAIRO_TAG_DEST, dest.c_str());
        cairo_tag_end(cr, CAIRO_TAG_DEST);
    }
    for (const Item &it : page.items) {
        if (it.layout) {
            if (it.link >= 0)
                cairo_tag_begin(cr, CAIRO_TAG_LINK, page.links[static_cast<size_t>(it.link)].c_str());
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, it.x, it.y);
            pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(it.layout, it.line));
            if (it.link >= 0)
                cairo_tag_end(cr, CAIRO_TAG_LINK);
            continue;
        }
        cairo_set_source_rgb(cr, it.color.r, it.color.g, it.color.b);
        cairo_rectangle(cr, it.x, it.y, it.w, it.h);
        if (it.fill) {
            cairo_fill(cr);
        } else {
            cairo_set_line_width(cr, 0.6);
            cairo_stroke(cr);
        }
    }
}

cairo_status_t appendBytes(void *closure, const unsigned char *data, unsigned int length) {
    static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool drawn(cairo_status_t status, const char *what, std::string &reason) {
    if (status == CAIRO_STATUS_SUCCESS)
        return true;
    reason = std::string(what) + " could not be drawn: " + cairo_status_to_string(status);
    return false;
}

// ---------------------------------------------------------------- the XMP packet

// Finds "N G obj" for an object number in a PDF: the offset of its dictionary, or npos.
size_t objectStart(const std::string &pdf, int number) {
    std::string head = std::to_string(number) + " 0 obj";
    for (size_t at = pdf.find(head); at != std::string::npos; at = pdf.find(head, at + 1))
        if (at == 0 || pdf[at - 1] == '\n' || pdf[at - 1] == '\r')
            return at + head.size();
    return std::string::npos;
}

int trailerNumber(const std::string &trailer, const std::string &key) {
    size_t at = trailer.find(key);
    return at == std::string::npos ? -1 : std::atoi(trailer.c_str() + at + key.size());
}

// Adds the packet as the catalog's metadata stream, in an update section appended to the file.
bool addXmp(std::string &pdf, const std::string &xmp, std::string &reason) {
    reason = "the XMP packet could not be added to the PDF";
    size_t sx = pdf.rfind("startxref");
    size_t tr = pdf.rfind("trailer");
    if (sx == std::string::npos || tr == std::string::npos || tr > sx)
        return false;
    std::string trailer = pdf.substr(tr, sx - tr);
    long prev = std::atol(pdf.c_str() + sx + 9);
    int size = trailerNumber(trailer, "/Size"), root = trailerNumber(trailer, "/Root"),
        info = trailerNumber(trailer, "/Info");
    if (size <= 0 || root <= 0 || prev <= 0)
        return false;
    size_t at = objectStart(pdf, root);
    size_t end = at == std::string::npos ? at : pdf.find("endobj", at);
    if (end == std::string::npos)
        return false;
    std::string catalog = pdf.substr(at, end - at);
    size_t close = catalog.rfind(">>");
    if (catalog.find("<<") == std::string::npos || close == std::string::npos || catalog.find("/Metadata") != std::string::npos)
        return false;
    catalog = catalog.substr(0, close) + "/Metadata " + std::to_string(size) + " 0 R\n>>";
    if (pdf.back() != '\n')
        pdf += '\n';
    size_t metaAt = pdf.size();
    pdf += std::to_string(size) + " 0 obj\n<< /Type /Metadata /Subtype /XML /Length " + std::to_string(xmp.size()) +
           " >>\nstream\n" + xmp + "\nendstream\nendobj\n";
    size_t catalogAt = pdf.size();
    pdf += std::to_string(root) + " 0 obj\n" + catalog + "\nendobj\n";
    size_t xref = pdf.size();
    char entry[32];
    pdf += "xref\n" + std::to_string(root) + " 1\n";
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", catalogAt);
    pdf += entry;
    pdf += std::to_string(size) + " 1\n";
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", metaAt);
    pdf += entry;
    pdf += "trailer\n<< /Size " + std::to_string(size + 1) + " /Root " + std::to_string(root) + " 0 R" +
           (info > 0 ? " /Info " + std::to_string(info) + " 0 R" : "") + " /Prev " + std::to_string(prev) +
           " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    reason.clear();
    return true;
}

// A hypertext link of one of the documents leads to another one (or to itself): the PDF then
// carries links, for which the pages are laid out twice (the first time to find where the places
// they lead to lie).
bool linksWithin(const std::vector<Document *> &docs) {
    std::vector<std::string> paths;
    for (Document *d : docs)
        paths.push_back(lowerAscii(d->path));
    for (Document *d : docs) {
        if (d->markers.empty())
            continue;
        for (const Marker *m : hypertextMarkers(d)) {
            HypertextTarget t;
            if (parseHypertext(m->text, t) && std::find(paths.begin(), paths.end(), lowerAscii(t.path)) != paths.end())
                return true;
        }
    }
    return false;
}

} // namespace

bool printPdf(const std::vector<Document *> &docs, const std::string &title, const std::string &xmp,
              std::string &bytes, std::string &reason) {
    bytes.clear();
    Places places;
    if (linksWithin(docs)) {
        Pager layout([](const PageOut &) { return true; });
        layout.record = &places;
        for (Document *d : docs)
            layout.document(d);
        layout.finish();
        for (auto it = places.begin(); it != places.end();)
            it = layout.linked.count(it->first) ? std::next(it) : places.erase(it);
    }
    cairo_surface_t *surface = cairo_pdf_surface_create_for_stream(appendBytes, &bytes, 595.276, 841.89);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "vexa-host");
    cairo_t *cr = cairo_create(surface);
    bool ok;
    {
        Pager pager([&](const PageOut &page) {
            cairo_pdf_surface_set_size(surface, page.w, page.h);
            drawPage(cr, page);
            cairo_show_page(cr);
            return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        });
        pager.resolve = places.empty() ? nullptr : &places;
        for (Document *d : docs)
            pager.document(d);
        ok = pager.finish();
    }
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (!drawn(status, "the PDF", reason) || !ok) {
        if (reason.empty())
            reason = "the PDF could not be drawn";
        bytes.clear();
        return false;
    }
    return xmp.empty() || addXmp(bytes, xmp, reason);
}

bool printPng(const std::vector<Document *> &docs, std::vector<std::string> &pages, std::string &reason) {
    pages.clear();
    constexpr double kScale = 2; // 144 pixels per inch
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    Pager pager([&](const PageOut &page) {
        cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::ceil(page.w * kScale)),
                                                              static_cast<int>(std::ceil(page.h * kScale)));
        cairo_t *cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, kScale, kScale);
        drawPage(cr, page);
        status = cairo_status(cr);
        cairo_destroy(cr);
        std::string png;
        if (status == CAIRO_STATUS_SUCCESS)
            status = cairo_surface_write_to_png_stream(surface, appendBytes, &png);
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS)
            return false;
        pages.push_back(std::move(png));
        return true;
    });
    for (Document *d : docs)
        pager.document(d);
    if (!pager.finish()) {
        drawn(status == CAIRO_STATUS_SUCCESS ? CAIRO_STATUS_NO_MEMORY : status, "the page view", reason);
        pages.clear();
        return false;
    }
    return true;
}

std::vector<std::string> writePageView(FdkObjectId docOrBook, const std::string &folder, std::string &reason) {
    std::vector<Document *> docs, loaded;
    if (!printedDocuments(docOrBook, docs, loaded, reason))
        return {};
    std::vector<std::string> pages;
    bool ok = printPng(docs, pages, reason);
    for (Document *d : loaded)
        dropDocument(d);
    if (!ok)
        return {};
    Document *doc = docOf(docOrBook);
    std::string name = fileNameOf(doc ? doc->path : bookOf(docOrBook)->path);
    if (name.empty())
        name = "Untitled";
    std::string base = folder;
    while (!base.empty() && (base.back() == '\\' || base.back() == '/'))
        base.pop_back();
    std::vector<std::string> written;
    for (size_t i = 0; i < pages.size(); i++) {
        std::string path = base + "\\" + name + "-" + std::to_string(i + 1) + ".png";
        if (!writeHostFile(path, pages[i], reason))
            return {};
        written.push_back(path);
    }
    return written;
}

} // namespace emu
