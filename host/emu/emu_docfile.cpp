// The emulation's own document and book files (XML): documents written as they are walked and
// read tag by tag (emu_xml_scanner.h), books through a pugixml tree; plain XML import and export,
// text and PDF export (drawn by emu_print.cpp), and the canonical dump.
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <pugixml.hpp>
#include <span>
#include <sstream>
#include <unistd.h>

#include "../fdk_props_doc.h"
#include "emu_docs_control.h"
#include "emu_model.h"
#include "emu_print.h"
#include "emu_xml_scanner.h"

namespace fs = std::filesystem;

namespace emu {

namespace {

constexpr const char *kDocRoot = "vexa-document";
constexpr const char *kBookRoot = "vexa-book";
constexpr const char *kNotXml = "not a well-formed XML file";
constexpr const char *kTooDeep = "elements nested too deeply";
constexpr unsigned kParse = pugi::parse_default & ~pugi::parse_wconv_attribute;

struct KindTag {
    uint32_t kind;
    const char *section;
    const char *item;
};
const KindTag kCatalogs[] = {
    {FDK_KIND_COLOR, "colors", "color"},
    {FDK_KIND_PGF_FORMAT, "paragraph-formats", "format"},
    {FDK_KIND_CHAR_FORMAT, "character-formats", "format"},
    {FDK_KIND_COND_FORMAT, "condition-formats", "condition"},
    {FDK_KIND_XREF_FORMAT, "xref-formats", "xref-format"},
    {FDK_KIND_MARKER_TYPE, "marker-types", "marker-type"},
    {FDK_KIND_TABLE_FORMAT, "table-formats", "table-format"},
    {FDK_KIND_VAR_FORMAT, "variables", "variable"},
};

std::string joinLines(const std::vector<std::string> &v) {
    std::string out;
    for (size_t i = 0; i < v.size(); i++)
        out += (i ? "\n" : "") + v[i];
    return out;
}

// Whole numbers separated by blanks ("" for none).
std::string joinNumbers(const std::vector<int32_t> &v) {
    std::string out;
    for (size_t i = 0; i < v.size(); i++)
        out += (i ? " " : "") + std::to_string(v[i]);
    return out;
}

bool readNumbers(const std::string &s, std::vector<int32_t> &out) {
    std::istringstream in(s);
    std::string word;
    while (in >> word) {
        size_t used = 0;
        long long n = 0;
        try {
            n = std::stoll(word, &used);
        } catch (...) {
            return false;
        }
        if (used != word.size() || n < INT32_MIN || n > INT32_MAX)
            return false;
        out.push_back(static_cast<int32_t>(n));
    }
    return true;
}

std::vector<std::string> splitLines(const std::string &s) {
    std::vector<std::string> out;
    if (s.empty())
        return out;
    size_t a = 0;
    while (true) {
        size_t b = s.find('\n', a);
        out.push_back(s.substr(a, b == std::string::npos ? std::string::npos : b - a));
        if (b == std::string::npos)
            return out;
        a = b + 1;
    }
}

const char *propTypeTag(PropType t) {
    switch (t) {
    case PropType::String: return "string";
    case PropType::Metric: return "metric";
    case PropType::Id: return "id";
    default: return "int";
    }
}

// ---------------------------------------------------------------- writing

// The document file written as it is walked, in the indented layout pugixml gives a tree (two
// spaces a level, an element without children closed with " />"), without building one: a tree
// of the whole document took several times the file's size in fresh memory. Given a place to put
// it, the text goes there a block at a time as it is made, and bytes holds the block being made.
class XmlOut {
  public:
    static constexpr size_t kBlock = size_t{1} << 18;
    std::string bytes;

    explicit XmlOut(const PutBytes *put = nullptr) : put_(put) { bytes = "<?xml version=\"1.0\"?>\n"; }
    // The text made so far goes to the place to put it (when there is one).
    void flush() {
        if (!put_)
            return;
        (*put_)(bytes.data(), bytes.size());
        given_ += bytes.size();
        bytes.clear();
    }
    // The size of the text made so far.
    size_t size() const { return given_ + bytes.size(); }
    bool blocks() const { return put_ != nullptr; }
    void open(std::string_view name) {
        if (startOpen)
            put(">\n");
        bytes.append(2 * names.size(), ' ');
        bytes += '<';
        put(name);
        names.push_back(name);
        startOpen = true;
    }
    void attr(std::string_view name, const char *value) {
        bytes += ' ';
        put(name);
        put("=\"");
        escape(value);
        bytes += '"';
    }
    void attr(std::string_view name, const std::string &value) { attr(name, value.c_str()); }
    void attr(std::string_view name, long long value) {
        bytes += ' ';
        put(name);
        put("=\"");
        char digits[24];
        put(std::string_view(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits)));
        bytes += '"';
    }
    void attr(std::string_view name, int32_t value) { attr(name, static_cast<long long>(value)); }
    void attr(std::string_view name, uint32_t value) { attr(name, static_cast<long long>(value)); }
    void close() {
        std::string_view name = names.back();
        names.pop_back();
        if (startOpen) {
            put(" />\n");
            startOpen = false;
        } else {
            bytes.append(2 * names.size(), ' ');
            put("</");
            put(name);
            put(">\n");
        }
        if (bytes.size() >= kBlock)
            flush();
    }
    // An element with attributes only, written whole.
    void leaf(std::string_view name, std::string_view attrName, const char *value) {
        open(name);
        attr(attrName, value);
        close();
    }

  private:
    const PutBytes *put_;           // where the blocks go, or null: the whole text stays in bytes
    size_t given_ = 0;              // the bytes put there
    std::vector<std::string_view> names; // the open elements
    bool startOpen = false;         // the start tag of the last element opened is not ended yet

    // Names and the text between them are appended by their known lengths, not measured again.
    void put(std::string_view text) { bytes.append(text.data(), text.size()); }

    // In an attribute: &, < and " as entities, the characters below 32 as two-digit references.
    void escape(const char *s) {
        for (const char *run = s;; s++) {
            unsigned char c = static_cast<unsigned char>(*s);
            if (c >= 32 && c != '&' && c != '<' && c != '"')
                continue;
            bytes.append(run, static_cast<size_t>(s - run));
            if (!c)
                return;
            if (c == '&')
                put("&amp;");
            else if (c == '<')
                put("&lt;");
            else if (c == '"')
                put("&quot;");
            else {
                char ref[] = {'&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), ';'};
                bytes.append(ref, sizeof ref);
            }
            run = s + 1;
        }
    }
};

struct Writer {
    Document *doc;
    XmlOut out;

    const char *nameOf(FdkObjectId id) {
        auto *n = objAs<Named>(id);
        return n ? n->name.c_str() : "";
    }

    void writeProps(const CharProps &p) {
        if (p.underline)
            out.attr("underline", p.underline);
        if (p.strike)
            out.attr("strike", p.strike);
        if (p.overline)
            out.attr("overline", p.overline);
        if (p.changeBar)
            out.attr("change-bar", p.changeBar);
        if (p.color)
            out.attr("color", nameOf(p.color));
        if (p.bkColor)
            out.attr("background", nameOf(p.bkColor));
        if (!p.charFormat.empty())
            out.attr("char-format", p.charFormat.c_str());
        if (!p.conds.empty()) {
            std::vector<std::string> names;
            for (FdkObjectId c : p.conds)
                names.push_back(nameOf(c));
            out.attr("conditions", joinLines(names));
        }
    }

    void writeRuns(const Chunk &c) {
        c.forEachRun(0, c.size(), [&](int32_t from, int32_t to, uint32_t props) {
            out.open("run");
            out.attr("t", c.utf8(from, to));
            writeProps(doc->propTable[props]);
            out.close();
        });
    }

    template <class M> void writeStored(const M &unordered) {
        std::map<int, Value> values(unordered.begin(), unordered.end());
        for (const auto &kv : values) {
            out.open("prop");
            out.attr("number", kv.first);
            out.attr("type", propTypeTag(kv.second.type));
            if (kv.second.type == PropType::String)
                out.attr("value", kv.second.s);
            else
                out.attr("value", kv.second.i);
            out.close();
        }
    }

    void writeAnchors(Paragraph *p) {
        for (Marker *m : p->anchors) {
            bool xref = FDK_KIND_OF(m->id) == FDK_KIND_XREF;
            out.open(xref ? "xref" : "marker");
            out.attr("offset", m->offset);
            out.attr(xref ? "format" : "type", nameOf(m->type));
            out.attr("text", m->text);
            if (xref && !m->srcFile.empty())
                out.attr("file", m->srcFile);
            out.close();
        }
    }

    // The paragraph's attributes; its stored properties follow as children.
    void writePgfAttrs(Paragraph *p, const std::string &defaultFormat) {
        if (p->format.str() != defaultFormat)
            out.attr("pgf-format", p->format.c_str());
        out.attr("pgf-unique-id", p->uniqueId);
        if (!p->autonumber.empty())
            out.attr("autonumber", p->autonumber);
        if (p->changeBar)
            out.attr("pgf-change-bar", p->changeBar);
        if (p->flag722)
            out.attr("flag722", p->flag722);
        if (p->lineEnds)
            out.attr("line-ends", p->lineEnds);
        if (auto *inset = p->inset ? objAs<TextInset>(p->inset) : nullptr)
            out.attr("inset", inset->name);
    }
    void writePgfStored(Paragraph *p) {
        if (p->stored)
            writeStored(p->stored->values);
    }

    void writeElement(Element *e) {
        if (e->text) {
            out.open("text");
            out.attr("unique-id", e->uniqueId);
            writeRuns(*e->text);
            out.close();
            return;
        }
        out.open("element");
        out.attr("tag", e->def->name);
        out.attr("unique-id", e->uniqueId);
        if (!e->contextLabel().empty())
            out.attr("context-label", e->contextLabel());
        if (!e->prefix().empty())
            out.attr("prefix", e->prefix());
        if (e->boundary())
            out.attr("boundary", e->boundary());
        if (e->ownPgf())
            writePgfAttrs(e->ownPgf(), e->def->pgfFormat.empty() ? "Body" : e->def->pgfFormat);
        Object *fmt = e->fmt() ? objFind(e->fmt()) : nullptr;
        if (auto *t = dynamic_cast<Table *>(fmt)) {
            if (!t->format.empty())
                out.attr("table-format", t->format);
            if (!t->widths.empty())
                out.attr("column-widths", joinNumbers(t->widths));
        } else if (auto *r = dynamic_cast<Row *>(fmt)) {
            std::vector<std::string> names;
            for (FdkObjectId c : r->conds)
                names.push_back(nameOf(c));
            if (!names.empty())
                out.attr("conditions", joinLines(names));
            if (r->flag1254)
                out.attr("flag1254", r->flag1254);
        } else if (auto *m = dynamic_cast<Marker *>(fmt)) {
            if (m->type)
                out.attr(e->type() == 4 ? "marker-type" : "xref-format", nameOf(m->type));
            out.attr(e->type() == 4 ? "marker-text" : "xref-text", m->text);
            if (e->type() == 3 && !m->srcFile.empty())
                out.attr("xref-file", m->srcFile);
        }
        if (e->ownPgf())
            writePgfStored(e->ownPgf());
        for (const Attr &a : e->attrs) {
            out.open("attr");
            out.attr("name", a.name);
            for (const std::string &v : a.values)
                out.leaf("value", "v", v.c_str());
            out.close();
        }
        for (Element *c = e->first; c; c = c->next)
            writeElement(c);
        if (e->ownPgf())
            writeAnchors(e->ownPgf());
        if (auto *g = dynamic_cast<Graphic *>(fmt))
            writeGraphic("frame", g);
        out.close();
    }

    // Graphics lie on a page frame, or in an anchored frame; anchored frames stand in the text.
    static bool onPage(Graphic *g) {
        return objAs<PageFrame>(g->parentFrame) && !g->elem && !g->anchorPgf;
    }
    static Page *pageOfFrame(FdkObjectId pageFrame) {
        auto *pf = objAs<PageFrame>(pageFrame);
        return pf ? objAs<Page>(pf->page) : nullptr;
    }

    // A graphic as the element named (an anchored "frame", or a "graphic" with its kind); an
    // anchored frame of a paragraph also gives its offset.
    void writeGraphic(const char *name, Graphic *g, const int32_t *anchorOffset = nullptr) {
        out.open(name);
        if (std::strcmp(name, "graphic") == 0)
            out.attr("kind", FDK_KIND_OF(g->id));
        if (Page *pg = onPage(g) ? pageOfFrame(g->parentFrame) : nullptr) {
            if (FDK_KIND_OF(pg->id) == FDK_KIND_MASTER_PAGE)
                out.attr("master-page", pg->name);
            else if (pg != doc->pages[0].front())
                for (size_t k = 0; k < doc->pages[0].size(); k++)
                    if (doc->pages[0][k] == pg)
                        out.attr("page", static_cast<int32_t>(k + 1));
        }
        if (!g->file.empty())
            out.attr("file", g->file);
        if (!g->text.empty())
            out.attr("text", g->text);
        if (g->selected)
            out.attr("selected", g->selected);
        for (auto f : {std::make_pair("x", g->x), std::make_pair("y", g->y), std::make_pair("width", g->w),
                       std::make_pair("height", g->h), std::make_pair("rotation", g->rotation),
                       std::make_pair("border", g->borderWidth), std::make_pair("pen", g->pen),
                       std::make_pair("fill", g->fill)})
            if (f.second)
                out.attr(f.first, f.second);
        if (!g->points.empty()) {
            std::vector<int32_t> xy;
            for (const FdkPoint &pt : g->points) {
                xy.push_back(pt.x);
                xy.push_back(pt.y);
            }
            out.attr("points", joinNumbers(xy));
        }
        if (anchorOffset)
            out.attr("offset", *anchorOffset);
        for (FdkObjectId k = g->firstInFrame; k;) {
            auto *kid = objAs<Graphic>(k);
            if (!kid)
                break;
            writeGraphic("graphic", kid);
            k = kid->nextInFrame;
        }
        out.close();
    }

    // Body pages with their master pages, and the master pages; only when not the default set.
    void writePages() {
        bool standard = doc->pages[0].size() == 1 && doc->pages[0][0]->master == "Right" &&
                        doc->pages[1].size() == 2 && doc->pages[1][0]->name == "Left" &&
                        doc->pages[1][1]->name == "Right";
        if (standard)
            return;
        out.open("pages");
        for (Page *pg : doc->pages[0])
            out.leaf("body-page", "master", pg->master.c_str());
        for (Page *pg : doc->pages[1])
            out.leaf("master-page", "name", pg->name.c_str());
        out.close();
    }

    void write() {
        // Room for a block, or for about the whole text it was last read from or made as, taken
        // at once: growing the text by doubling took half of the save of a 1,000,000-element book.
        out.bytes.reserve(out.blocks() ? XmlOut::kBlock + XmlOut::kBlock / 2 : doc->fileBytes + doc->fileBytes / 8);
        out.open(kDocRoot);
        out.attr("version", 1);
        out.attr("next-unique-id", doc->nextUniqueId);
        if (doc->showAll)
            out.attr("show-all-conditions", doc->showAll);
        if (doc->boundaries)
            out.attr("element-boundaries", doc->boundaries);
        if (!doc->xmp.empty())
            out.attr("xmp", doc->xmp);
        if (!doc->structApp.empty())
            out.attr("structure-application", doc->structApp);
        if (!doc->stored.values.empty()) {
            out.open("properties");
            writeStored(doc->stored.values);
            out.close();
        }
        for (const KindTag &k : kCatalogs) {
            auto it = doc->catalogs.find(k.kind);
            if (it == doc->catalogs.end() || it->second.items.empty())
                continue;
            out.open(k.section);
            for (Named *n : it->second.items) {
                out.open(k.item);
                out.attr("name", n->name);
                if (k.kind == FDK_KIND_COND_FORMAT) {
                    out.attr("shown", n->shown);
                    if (!n->indicator.empty())
                        out.attr("indicator", n->indicator);
                    if (!n->indicatorColor.empty())
                        out.attr("indicator-color", n->indicatorColor);
                }
                if (!n->definition.empty())
                    out.attr("definition", n->definition);
                if (n->keep)
                    out.attr("keep", n->keep);
                writeStored(n->props);
                out.close();
            }
            out.close();
        }
        auto defs = doc->catalogs.find(FDK_KIND_ELEMENT_DEF);
        if (defs != doc->catalogs.end() && !defs->second.items.empty()) {
            out.open("element-definitions");
            for (Named *n : defs->second.items) {
                auto *d = static_cast<ElementDef *>(n);
                out.open("definition");
                out.attr("tag", d->name);
                out.attr("type", d->elemType);
                if (!d->pgfFormat.empty())
                    out.attr("paragraph-format", d->pgfFormat);
                if (!d->generalRule.empty())
                    out.attr("general-rule", d->generalRule);
                if (d->flag1573)
                    out.attr("flag1573", d->flag1573);
                if (!d->contentVariable.empty())
                    out.attr("content-variable", d->contentVariable);
                if (d->format != CharProps{}) {
                    out.open("text-format");
                    writeProps(d->format);
                    out.close();
                }
                for (const AttrDef &a : d->attrs) {
                    out.open("attribute");
                    out.attr("name", a.name);
                    out.attr("type", a.type);
                    if (a.required)
                        out.attr("required", 1);
                    if (a.readOnly)
                        out.attr("read-only", 1);
                    for (const std::string &c : a.choices)
                        out.leaf("choice", "v", c.c_str());
                    for (const std::string &v : a.defaults)
                        out.leaf("default", "v", v.c_str());
                    out.close();
                }
                out.close();
            }
            out.close();
        }
        if (!doc->insets.empty()) {
            out.open("text-insets");
            for (TextInset *t : doc->insets) {
                out.open("inset");
                out.attr("name", t->name);
                out.attr("locked", t->locked);
                out.close();
            }
            out.close();
        }
        bool pageGraphics = false;
        for (Graphic *g : doc->graphics)
            pageGraphics = pageGraphics || onPage(g);
        if (pageGraphics) {
            out.open("graphics");
            for (Graphic *g : doc->graphics)
                if (onPage(g))
                    writeGraphic("graphic", g);
            out.close();
        }
        writePages();
        for (Flow *f : doc->flows) {
            out.open("flow");
            out.attr("name", f->name);
            if (f == doc->mainFlow)
                out.attr("main", 1);
            out.attr("structured", f->structured ? 1 : 0);
            if (auto *tf = objAs<TextFrame>(f->frame))
                if (Page *pg = pageOfFrame(tf->pageFrame); pg && FDK_KIND_OF(pg->id) == FDK_KIND_MASTER_PAGE)
                    out.attr("master-page", pg->name);
            if (f->structured && f->root)
                writeElement(f->root);
            for (Paragraph *p = f->structured ? nullptr : f->ufirst; p; p = p->unext) {
                out.open("paragraph");
                writePgfAttrs(p, "Body");
                writePgfStored(p);
                writeRuns(*p->own);
                writeAnchors(p);
                for (Graphic *g : doc->graphics)
                    if (g->anchorPgf == p && !g->elem)
                        writeGraphic("frame", g, &g->anchorOffset);
                out.close();
            }
            out.close();
        }
        out.close();
        out.flush();
        doc->fileBytes = out.size();
    }
};

// ---------------------------------------------------------------- reading

// The attributes of a run's start tag, and of every tag with character properties (the text
// "t" a run's alone), read in one pass (xmlAttributes).
enum RunAttribute { kText, kUnderline, kStrike, kOverline, kChangeBar, kColor, kBackground, kCharFormat, kConditions };
constexpr std::array<std::string_view, 9> kRunAttributes = {"t",          "underline",   "strike",    "overline",
                                                            "change-bar", "color",       "background", "char-format",
                                                            "conditions"};
using RunValues = std::array<const char *, kRunAttributes.size()>;

// The attributes of an element's start tag, the most frequent first: from kPgfUniqueId to kInset
// the paragraph's own, which an unstructured paragraph's start tag carries too.
enum ElementAttribute {
    kTag, kUniqueId, kPgfUniqueId, kPgfFormat, kAutonumber, kPgfChangeBar, kFlag722, kLineEnds, kInset,
    kContextLabel, kPrefix, kBoundary, kTableFormat, kColumnWidths, kRowConditions, kFlag1254, kMarkerType,
    kXrefFormat, kMarkerText, kXrefText, kXrefFile
};
constexpr std::array<std::string_view, 21> kElementAttributes = {
    "tag",           "unique-id", "pgf-unique-id", "pgf-format", "autonumber",   "pgf-change-bar", "flag722",
    "line-ends",     "inset",     "context-label", "prefix",     "boundary",     "table-format",   "column-widths",
    "conditions",    "flag1254",  "marker-type",   "xref-format", "marker-text", "xref-text",      "xref-file"};
using ElementValues = std::array<const char *, kElementAttributes.size()>;
// A paragraph's own attributes, kPgfUniqueId to kInset of an element's.
constexpr size_t kPgfAttributes = kInset - kPgfUniqueId + 1;
using PgfValues = std::array<const char *, kPgfAttributes>;
PgfValues pgfValues(const ElementValues &v) {
    PgfValues out;
    std::copy_n(v.begin() + kPgfUniqueId, kPgfAttributes, out.begin());
    return out;
}

// The document file is read tag by tag (emu_xml_scanner.h), in one pass, into the model: the
// small parts (catalogs, definitions; a paragraph's pieces) are held as nodes, a flow's elements
// go straight into the model. A tree of the whole file took several times its size in fresh
// memory and most of the open's time. The parts before the first flow are read in the order the
// model needs them (the catalogs before the definitions that name them); a file that has such a
// part only after a flow is read again with every flow put off to the end, so that it gives the
// document it always gave. An error in the document gives way to one in the XML, found further on.
struct Reader {
    Document *doc = nullptr;
    std::string reason;
    char *text = nullptr; // the file's bytes, decoded in place as they are read
    size_t size = 0;
    std::map<std::string_view, XmlNode> heads;            // the first part of each name but "flow"
    bool headsRead = false;
    bool lateHead = false;                                 // a new part after a flow
    // What belongs to the paragraph an element forms, applied once paragraphs exist: its
    // attributes and its properties, markers and cross-references. A node of its own for each
    // took a list of attributes in a block of its own per paragraph.
    struct PgfPart {
        Element *element;
        PgfValues attributes;
        std::vector<XmlNode> pieces;
    };
    std::vector<PgfPart> pgfParts;
    std::vector<Attr> attrsRead;      // of the elements being read, not yet set on them
    std::vector<const char *> values; // of the attribute being read
    std::vector<std::pair<Element *, XmlNode>> frameNodes; // anchored frames of graphic elements
    std::unordered_map<FdkObjectId, Graphic *> lastInFrame;
    std::unordered_map<std::string, TextInset *> insets;
    int32_t maxUnique = 0;
    // The elements and paragraphs whose unique ids the file gave, by the serials of their ids.
    std::vector<bool> givenElements, givenPgfs;

    bool fail(const std::string &why) {
        if (reason.empty())
            reason = why;
        return false;
    }

    Named *named(uint32_t kind, const char *name, const char *what) {
        Named *n = findNamed(doc, kind, name);
        if (!n)
            fail(std::string(what) + " \"" + name + "\" is not defined");
        return n;
    }

    // The first part of that name, or null.
    const XmlNode *part(std::string_view name) {
        auto it = heads.find(name);
        return it == heads.end() ? nullptr : &it->second;
    }

    bool readProps(const RunValues &v, CharProps &p) {
        p.underline = xmlInt(v[kUnderline]);
        p.strike = xmlInt(v[kStrike]);
        p.overline = xmlInt(v[kOverline]);
        p.changeBar = xmlInt(v[kChangeBar]);
        if (const char *a = v[kColor]) {
            Named *n = named(FDK_KIND_COLOR, a, "colour");
            if (!n)
                return false;
            p.color = n->id;
        }
        if (const char *a = v[kBackground]) {
            Named *n = named(FDK_KIND_COLOR, a, "colour");
            if (!n)
                return false;
            p.bkColor = n->id;
        }
        if (v[kCharFormat])
            p.charFormat = v[kCharFormat];
        if (const char *conds = v[kConditions])
            for (const std::string &c : splitLines(conds)) {
                Named *n = named(FDK_KIND_COND_FORMAT, c.c_str(), "condition");
                if (!n)
                    return false;
                p.conds.push_back(n->id);
            }
        return true;
    }

    bool readRun(std::span<const XmlAttribute> attrs, Chunk &c) {
        RunValues v = xmlAttributes(attrs, kRunAttributes);
        CharProps p;
        if (!readProps(v, p))
            return false;
        const char *t = v[kText] ? v[kText] : "";
        // Invalid sequences would read as other characters (an overlong form as U+0000).
        if (!FdkIsValidUtf8(t))
            return fail("text that is not valid UTF-8");
        c.appendUtf8(t, internProps(doc, p));
        return true;
    }

    bool readRuns(const XmlNode &node, Chunk &c) {
        for (const XmlNode &run : node.children)
            if (run.name == "run" && !readRun(run.attributes, c))
                return false;
        return true;
    }

    template <class M> void readStored(const std::vector<XmlNode> &items, M &values) {
        for (const XmlNode &p : items) {
            if (p.name != "prop")
                continue;
            Value v;
            std::string type = p.value("type");
            v.type = type == "string" ? PropType::String : type == "metric" ? PropType::Metric : type == "id" ? PropType::Id : PropType::Int;
            if (v.type == PropType::String)
                v.s = p.value("value");
            else
                v.i = xmlInt(p.attribute("value"));
            values[xmlInt(p.attribute("number"))] = v;
        }
    }

    // A stored number of decimal digits from 1 up to max; a reason when it is not one.
    bool readNumber(const char *name, const char *value, int64_t max, int32_t &out) {
        int64_t v = 0;
        const char *s = value;
        for (unsigned d; (d = static_cast<unsigned char>(*s) - '0') < 10 && v <= max; s++)
            v = v * 10 + d;
        if (s == value || *s || v < 1 || v > max)
            return fail(std::string("the ") + name + " \"" + value + "\" is not a number from 1 to " +
                        std::to_string(max));
        out = static_cast<int32_t>(v);
        return true;
    }

    std::vector<bool> &givenOfKind(FdkObjectId id) {
        return FDK_KIND_OF(id) == FDK_KIND_ELEMENT ? givenElements : givenPgfs;
    }
    bool given(FdkObjectId id) {
        std::vector<bool> &of = givenOfKind(id);
        size_t serial = id & 0xFFFFFFu;
        return serial < of.size() && of[serial];
    }

    // The unique id of an element or paragraph.
    bool readUnique(const char *name, const char *value, const Object *o, int32_t &out) {
        if (!readNumber(name, value, kMaxUniqueId, out))
            return false;
        maxUnique = std::max(maxUnique, out);
        std::vector<bool> &of = givenOfKind(o->id);
        size_t serial = o->id & 0xFFFFFFu;
        if (serial >= of.size())
            of.resize(serial + serial / 2 + 1); // with room for the ids to come
        of[serial] = true;
        return true;
    }

    bool readAnchors(const std::vector<XmlNode> &pieces, Paragraph *p) {
        for (const XmlNode &a : pieces) {
            bool xref = a.name == "xref";
            if (!xref && a.name != "marker")
                continue;
            auto m = std::make_unique<Marker>();
            Marker *raw = m.get();
            raw->doc = doc;
            raw->pgf = p;
            raw->offset = xmlInt(a.attribute("offset"));
            raw->text = a.value("text");
            raw->srcFile = a.value("file");
            const char *type = a.value(xref ? "format" : "type");
            if (*type) {
                Named *n = xref ? named(FDK_KIND_XREF_FORMAT, type, "cross-reference format")
                                : named(FDK_KIND_MARKER_TYPE, type, "marker type");
                if (!n)
                    return false;
                raw->type = n->id;
            }
            addTo(doc, xref ? FDK_KIND_XREF : FDK_KIND_MARKER, std::move(m));
            (xref ? doc->xrefs : doc->markers).push_back(raw);
            p->anchors.push_back(raw);
        }
        return true;
    }

    // The paragraph's attributes, and the pieces inside what forms it (of them: its properties,
    // markers and cross-references).
    bool applyPgf(const PgfValues &v, const std::vector<XmlNode> &pieces, Paragraph *p) {
        auto value = [&v](ElementAttribute a) { return v[a - kPgfUniqueId]; };
        if (const char *f = value(kPgfFormat))
            p->format = f;
        if (const char *u = value(kPgfUniqueId))
            if (!readUnique("pgf-unique-id", u, p, p->uniqueId))
                return false;
        const char *autonumber = value(kAutonumber);
        p->autonumber = autonumber ? autonumber : "";
        p->changeBar = xmlInt(value(kPgfChangeBar));
        p->flag722 = xmlInt(value(kFlag722));
        p->lineEnds = xmlInt(value(kLineEnds));
        if (const char *i = value(kInset)) {
            auto it = insets.find(i);
            if (it == insets.end())
                return fail(std::string("text inset \"") + i + "\" is not defined");
            p->inset = it->second->id;
        }
        if (std::any_of(pieces.begin(), pieces.end(), [](const XmlNode &n) { return n.name == "prop"; })) {
            p->stored = std::make_unique<StoredProps>();
            readStored(pieces, p->stored->values);
        }
        return readAnchors(pieces, p);
    }

    // A text node whose start tag the scanner just read, its runs up to its end tag.
    Element *readText(XmlScanner &in) {
        const char *unique = in.attribute("unique-id");
        Element *t = newTextNode(doc, U"");
        while (in.next() == XmlScanner::kStart) {
            if (isName(in.name(), "run") && !readRun(in.attributes(), *t->text))
                return nullptr;
            in.skip();
        }
        if (unique && !readUnique("unique-id", unique, t, t->uniqueId))
            return nullptr;
        return t;
    }

    // The attribute whose start tag the scanner just read, with its values, kept for its element
    // (see setAttrs).
    void readAttr(XmlScanner &in) {
        const char *name = in.attribute("name");
        values.clear();
        while (in.next() == XmlScanner::kStart) {
            if (isName(in.name(), "value"))
                values.push_back(in.attribute("v"));
            in.skip();
        }
        attrsRead.push_back(Attr{name ? name : "", AttrValues::of(values.data(), values.size())});
    }

    // Sets the attributes read since the mark on the element, all at once: a list grown an
    // attribute at a time took a block for each size it passed.
    void setAttrs(Element *e, size_t mark) {
        if (attrsRead.size() == mark)
            return;
        emu::setAttrs(e, attrsRead.data() + mark, attrsRead.data() + attrsRead.size());
        attrsRead.resize(mark);
    }

    // The element whose start tag the scanner just read, and everything inside it up to its end
    // tag; what belongs to its paragraph and an anchored frame are kept for later.
    // depth: the levels below the highest element (no edit nests elements deeper than the limit,
    // and a text node lies one level below its element).
    Element *readElement(XmlScanner &in, int depth) {
        if (isName(in.name(), "text"))
            return readText(in);
        if (depth > kMostElementDepth) {
            fail(kTooDeep);
            return nullptr;
        }
        ElementValues v = xmlAttributes(in.attributes(), kElementAttributes);
        auto value = [&v](ElementAttribute a) { return v[a] ? v[a] : ""; };
        const char *tag = value(kTag);
        auto *def = static_cast<ElementDef *>(findNamed(doc, FDK_KIND_ELEMENT_DEF, tag));
        if (!def) {
            fail(std::string("element definition \"") + tag + "\" is not defined");
            return nullptr;
        }
        Element *e = newElement(doc, def);
        if (const char *u = v[kUniqueId])
            if (!readUnique("unique-id", u, e, e->uniqueId))
                return nullptr;
        const char *label = value(kContextLabel);
        const char *prefix = value(kPrefix);
        int boundary = xmlInt(v[kBoundary]);
        if (*label || *prefix || boundary) {
            e->extra().contextLabel = label;
            e->extra().prefix = prefix;
            e->extra().boundary = boundary;
        }
        makeFormattingObject(e);
        Object *fmt = e->fmt() ? objFind(e->fmt()) : nullptr;
        if (auto *t = dynamic_cast<Table *>(fmt)) {
            t->format = value(kTableFormat);
            if (!readNumbers(value(kColumnWidths), t->widths)) {
                fail("column widths that are not numbers");
                return nullptr;
            }
        } else if (auto *r = dynamic_cast<Row *>(fmt)) {
            for (const std::string &c : splitLines(value(kRowConditions))) {
                Named *cn = named(FDK_KIND_COND_FORMAT, c.c_str(), "condition");
                if (!cn)
                    return nullptr;
                r->conds.push_back(cn->id);
            }
            r->flag1254 = xmlInt(v[kFlag1254]);
        } else if (auto *m = dynamic_cast<Marker *>(fmt)) {
            bool marker = e->type() == 4;
            const char *type = value(marker ? kMarkerType : kXrefFormat);
            if (*type) {
                Named *tn = named(marker ? FDK_KIND_MARKER_TYPE : FDK_KIND_XREF_FORMAT, type,
                                  marker ? "marker type" : "cross-reference format");
                if (!tn)
                    return nullptr;
                m->type = tn->id;
            }
            m->text = value(marker ? kMarkerText : kXrefText);
            m->srcFile = value(kXrefFile);
        }
        PgfPart pgf{e, pgfValues(v), {}};
        std::unique_ptr<XmlNode> frame;
        size_t attrsMark = attrsRead.size();
        while (in.next() == XmlScanner::kStart) {
            std::string_view name = in.name();
            if (isName(name, "attr")) {
                readAttr(in);
            } else if (isName(name, "element") || isName(name, "text")) {
                setAttrs(e, attrsMark);
                Element *k = readElement(in, depth + 1);
                if (!k)
                    return nullptr;
                rawLink(e, k);
            } else if (isName(name, "prop") || isName(name, "marker") || isName(name, "xref")) {
                pgf.pieces.push_back(in.capture());
            } else if (isName(name, "frame") && !frame) {
                frame = std::make_unique<XmlNode>(in.capture());
            } else {
                in.skip();
            }
        }
        setAttrs(e, attrsMark);
        if (frame) {
            if (e->type() != FDK_ELEM_GRAPHIC || e->fmt()) {
                fail("an anchored frame in an element that is not a graphic");
                return nullptr;
            }
            frameNodes.emplace_back(e, std::move(*frame));
        }
        bool pgfAttributes = std::any_of(pgf.attributes.begin(), pgf.attributes.end(), [](const char *a) { return a; });
        if (pgfAttributes || !pgf.pieces.empty())
            pgfParts.push_back(std::move(pgf));
        return e;
    }

    // A graphic (or anchored frame) and, for a frame, the graphics inside it, in document order.
    Graphic *readGraphic(const XmlNode &item, unsigned kind, FdkObjectId parentFrame, int depth) {
        if (kind < FDK_KIND_GRAPHIC_FIRST || (kind > FDK_KIND_GRAPHIC_LAST && kind != FDK_KIND_ANCHORED_FRAME) ||
            kind == FDK_KIND_TEXT_FRAME || kind == FDK_KIND_PAGE_FRAME || !propFind(kind, FDK_P_GRAPHIC_FILE)) {
            fail("a graphic of an unknown kind");
            return nullptr;
        }
        if (depth > 100) {
            fail("graphics nested too deeply");
            return nullptr;
        }
        if (kind != FDK_KIND_ANCHORED_FRAME && item.child("graphic")) {
            fail("graphics inside a graphic that is not a frame");
            return nullptr;
        }
        auto g = std::make_unique<Graphic>();
        Graphic *raw = g.get();
        raw->doc = doc;
        raw->file = item.value("file");
        raw->text = item.value("text");
        if (!raw->text.empty() && kind != FDK_KIND_TEXT_GRAPHIC) {
            fail("text on a graphic that is not a text line");
            return nullptr;
        }
        raw->selected = xmlInt(item.attribute("selected"));
        raw->x = xmlInt(item.attribute("x"));
        raw->y = xmlInt(item.attribute("y"));
        raw->w = xmlInt(item.attribute("width"));
        raw->h = xmlInt(item.attribute("height"));
        raw->rotation = xmlInt(item.attribute("rotation"));
        raw->borderWidth = xmlInt(item.attribute("border"));
        raw->pen = xmlInt(item.attribute("pen"));
        raw->fill = xmlInt(item.attribute("fill"));
        std::vector<int32_t> xy;
        if (!readNumbers(item.value("points"), xy) || xy.size() % 2 || (!xy.empty() && kind != FDK_KIND_POLYLINE)) {
            fail("points that are not pairs of numbers of a polyline");
            return nullptr;
        }
        for (size_t k = 0; k + 1 < xy.size(); k += 2)
            raw->points.push_back(FdkPoint{xy[k], xy[k + 1]});
        raw->parentFrame = parentFrame;
        addTo(doc, kind, std::move(g));
        // the last graphic already in the same frame links to the new one
        Graphic *&before = lastInFrame[parentFrame];
        if (before)
            before->nextInFrame = raw->id;
        else if (auto *pf = objAs<PageFrame>(parentFrame))
            pf->firstGraphic = raw->id;
        else if (auto *fr = objAs<Graphic>(parentFrame))
            fr->firstInFrame = raw->id;
        before = raw;
        doc->graphics.push_back(raw);
        for (const XmlNode &k : item.children)
            if (k.name == "graphic" && !readGraphic(k, xmlUint(k.attribute("kind"), FDK_KIND_INSET), raw->id, depth + 1))
                return nullptr;
        return raw;
    }

    // The page frame that a flow's text lies on.
    FdkObjectId flowPageFrame(Flow *f) {
        auto *tf = objAs<TextFrame>(f->frame);
        return tf ? tf->pageFrame : 0;
    }

    // The children of that name of the first part of the given name.
    std::vector<const XmlNode *> items(std::string_view section, std::string_view item) {
        std::vector<const XmlNode *> out;
        if (const XmlNode *s = part(section))
            for (const XmlNode &c : s->children)
                if (c.name == item)
                    out.push_back(&c);
        return out;
    }

    bool readCatalogs() {
        for (const KindTag &k : kCatalogs) {
            for (const XmlNode *node : items(k.section, k.item)) {
                const XmlNode &item = *node;
                const char *name = item.value("name");
                if (!*name)
                    return fail(std::string("a nameless entry in ") + k.section);
                if (findNamed(doc, k.kind, name))
                    return fail(std::string("\"") + name + "\" appears twice in " + k.section);
                Named *n = makeNamed(doc, k.kind, name);
                n->shown = xmlInt(item.attribute("shown"), 1);
                n->indicator = item.value("indicator");
                n->indicatorColor = item.value("indicator-color");
                n->definition = item.value("definition");
                n->keep = xmlInt(item.attribute("keep"));
                readStored(item.children, n->props);
            }
        }
        if (catalog(doc, FDK_KIND_COLOR).items.empty())
            for (const char *c : {"Black", "White", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow"})
                makeNamed(doc, FDK_KIND_COLOR, c);
        if (catalog(doc, FDK_KIND_PGF_FORMAT).items.empty())
            makeNamed(doc, FDK_KIND_PGF_FORMAT, "Body");
        for (const XmlNode *node : items("element-definitions", "definition")) {
            const XmlNode &item = *node;
            const char *tag = item.value("tag");
            if (!*tag)
                return fail("an element definition without a tag");
            if (findNamed(doc, FDK_KIND_ELEMENT_DEF, tag))
                return fail(std::string("element definition \"") + tag + "\" appears twice");
            int type = xmlInt(item.attribute("type"), 1);
            if (type < 1 || type > 14)
                return fail(std::string("element definition \"") + tag + "\" has an unknown type");
            ElementDef *d = makeDef(doc, tag, type);
            d->pgfFormat = item.value("paragraph-format");
            d->generalRule = item.value("general-rule");
            d->flag1573 = xmlInt(item.attribute("flag1573"));
            d->contentVariable = item.value("content-variable");
            if (!d->contentVariable.empty() && !findNamed(doc, FDK_KIND_VAR_FORMAT, d->contentVariable))
                return fail(std::string("element definition \"") + tag + "\" names the undefined variable \"" +
                            d->contentVariable + "\"");
            if (const XmlNode *f = item.child("text-format"))
                if (!readProps(xmlAttributes(f->attributes, kRunAttributes), d->format))
                    return false;
            d->attrs.reserve(item.children.size()); // speed: see importElement
            for (const XmlNode &a : item.children) {
                if (a.name != "attribute")
                    continue;
                AttrDef ad;
                ad.name = a.value("name");
                ad.type = xmlInt(a.attribute("type"));
                ad.required = xmlInt(a.attribute("required")) != 0;
                ad.readOnly = xmlInt(a.attribute("read-only")) != 0;
                for (const XmlNode &c : a.children)
                    if (c.name == "choice")
                        ad.choices.emplace_back(c.value("v"));
                for (const XmlNode &c : a.children)
                    if (c.name == "default")
                        ad.defaults.emplace_back(c.value("v"));
                d->attrs.push_back(std::move(ad));
            }
        }
        for (const XmlNode *node : items("text-insets", "inset")) {
            const XmlNode &item = *node;
            auto t = std::make_unique<TextInset>();
            TextInset *raw = t.get();
            raw->doc = doc;
            raw->name = item.value("name");
            raw->locked = xmlInt(item.attribute("locked"));
            addTo(doc, FDK_KIND_TEXT_INSET, std::move(t));
            doc->insets.push_back(raw);
            insets[raw->name] = raw;
        }
        for (const XmlNode *node : items("graphics", "graphic")) {
            const XmlNode &item = *node;
            FdkObjectId pageFrame = doc->pages[0].empty() ? 0 : doc->pages[0].front()->frame;
            if (const char *m = item.value("master-page"); *m) {
                pageFrame = 0;
                for (Page *pg : doc->pages[1])
                    if (pg->name == m)
                        pageFrame = pg->frame;
                if (!pageFrame)
                    return fail(std::string("master page \"") + m + "\" is not defined");
            } else if (const char *n = item.attribute("page")) {
                size_t k = xmlUint(n);
                if (k < 1 || k > doc->pages[0].size())
                    return fail("a graphic on a body page that is not there");
                pageFrame = doc->pages[0][k - 1]->frame;
            }
            if (!readGraphic(item, xmlUint(item.attribute("kind"), FDK_KIND_INSET), pageFrame, 0))
                return false;
        }
        return true;
    }

    // The pages section replaces the default pages: the first body page stays (flows lie on it).
    bool readPages() {
        const XmlNode *sec = part("pages");
        if (!sec)
            return true;
        std::vector<std::string> bodies, masters;
        for (const XmlNode &n : sec->children)
            if (n.name == "body-page")
                bodies.emplace_back(n.value("master"));
        for (const XmlNode &n : sec->children) {
            if (n.name != "master-page")
                continue;
            std::string name = n.value("name");
            if (name.empty())
                return fail("a master page without a name");
            if (std::find(masters.begin(), masters.end(), name) != masters.end())
                return fail("master page \"" + name + "\" appears twice");
            masters.push_back(name);
        }
        if (bodies.empty())
            return fail("a document without a body page");
        while (!doc->pages[1].empty())
            removePage(doc->pages[1].back());
        while (doc->pages[0].size() > 1)
            removePage(doc->pages[0].back());
        doc->pages[0][0]->master = bodies[0];
        for (size_t i = 1; i < bodies.size(); i++)
            addPage(doc, 0, "", bodies[i]);
        for (const std::string &m : masters)
            addPage(doc, 1, m, "");
        return true;
    }

    // A structured flow: its first element and what lies in it.
    bool readStructuredFlow(XmlScanner &in, Flow *f) {
        pgfParts.clear();
        frameNodes.clear();
        Element *root = nullptr;
        while (in.next() == XmlScanner::kStart) {
            if (in.name() != "element" || root) {
                in.skip();
                continue;
            }
            root = readElement(in, 0);
            if (!root)
                return false;
        }
        if (!root)
            return true;
        setRoot(f, root);
        for (const PgfPart &part : pgfParts) {
            if (part.element->ownPgf() && !applyPgf(part.attributes, part.pieces, part.element->ownPgf()))
                return false;
        }
        for (auto &fn : frameNodes) {
            Graphic *g = readGraphic(fn.second, FDK_KIND_ANCHORED_FRAME, flowPageFrame(f), 0);
            if (!g)
                return false;
            g->elem = fn.first;
            fn.first->extra().fmt = g->id;
        }
        return true;
    }

    // An unstructured flow, paragraph by paragraph.
    bool readParagraphs(XmlScanner &in, Flow *f) {
        Paragraph *last = nullptr;
        while (in.next() == XmlScanner::kStart) {
            if (in.name() != "paragraph") {
                in.skip();
                continue;
            }
            XmlNode pn = in.capture();
            Paragraph *p = makeUnstructuredPgf(f, last);
            if (!readRuns(pn, *p->own) ||
                !applyPgf(pgfValues(xmlAttributes(pn.attributes, kElementAttributes)), pn.children, p))
                return false;
            for (const XmlNode &fr : pn.children) {
                if (fr.name != "frame")
                    continue;
                Graphic *g = readGraphic(fr, FDK_KIND_ANCHORED_FRAME, flowPageFrame(f), 0);
                if (!g)
                    return false;
                g->anchorPgf = p;
                g->anchorOffset = std::clamp(xmlInt(fr.attribute("offset")), 0, p->own->size());
            }
            last = p;
        }
        return true;
    }

    // The flow whose start tag the scanner just read.
    bool readFlow(XmlScanner &in) {
        const char *name = in.attribute("name");
        Flow *f = makeFlow(doc, name ? name : "", xmlInt(in.attribute("structured"), 1) != 0);
        if (xmlInt(in.attribute("main")))
            doc->mainFlow = f;
        if (const char *m = in.attribute("master-page"); m && *m) {
            auto *tf = objAs<TextFrame>(f->frame);
            tf->pageFrame = 0;
            for (Page *pg : doc->pages[1])
                if (pg->name == m)
                    tf->pageFrame = pg->frame;
            if (!tf->pageFrame)
                return fail(std::string("master page \"") + m + "\" is not defined");
        }
        return f->structured ? readStructuredFlow(in, f) : readParagraphs(in, f);
    }

    // The parts read before the flows: the document's properties, catalogs, definitions, insets,
    // graphics and pages.
    static bool readBeforeFlows(std::string_view name) {
        for (const KindTag &k : kCatalogs)
            if (name == k.section)
                return true;
        return name == "properties" || name == "element-definitions" || name == "text-insets" ||
               name == "graphics" || name == "pages";
    }

    // What lies before the flows, in the order the model needs it.
    bool readHeads() {
        headsRead = true;
        if (const XmlNode *properties = part("properties"))
            readStored(properties->children, doc->stored.values);
        return readCatalogs() && readPages();
    }

    // The root's parts up to its end tag (the scanner has read its start tag). With laterFlows
    // the text is only checked on the way (what is read later is read from the text as it was),
    // each part but the flows read from its place, and the flows read at the end.
    bool readParts(XmlScanner &in, bool laterFlows) {
        auto at = [this](size_t offset) {
            XmlScanner part(text + offset, size - offset, true);
            part.next();
            return part;
        };
        in.decode(!laterFlows);
        std::vector<size_t> flows;
        while (in.next() == XmlScanner::kStart) {
            size_t offset = in.offset();
            if (in.name() == "flow" && laterFlows) {
                flows.push_back(offset);
                in.skip();
            } else if (in.name() == "flow") {
                if ((!headsRead && !readHeads()) || !readFlow(in))
                    return false;
            } else if (!readBeforeFlows(in.name()) || heads.count(in.name())) {
                in.skip();
            } else if (laterFlows) {
                in.skip();
                XmlScanner part = at(offset);
                heads.emplace(part.name(), part.capture());
            } else {
                lateHead = lateHead || headsRead;
                heads.emplace(in.name(), in.capture());
            }
        }
        if (!headsRead && !readHeads())
            return false;
        for (size_t offset : flows) {
            XmlScanner flow = at(offset);
            if (!readFlow(flow))
                return false;
        }
        return true;
    }

    // The document (its root the first element of the text; laterFlows, see readParts); the text
    // is checked to its end.
    bool readDocument(bool laterFlows) {
        if (const void *zero = std::memchr(text, 0, size))
            return fail(std::string(kNotXml) + " (a zero byte at byte " +
                        std::to_string(static_cast<const char *>(zero) - text) + ")");
        XmlScanner in(text, size, true);
        in.next();
        const char *version = in.attribute("version");
        const char *next = in.attribute("next-unique-id");
        bool ok = xmlInt(version) == 1 ||
                  fail(std::string("unsupported format version \"") + (version ? version : "") + "\"");
        if (ok) {
            doc->showAll = xmlInt(in.attribute("show-all-conditions"));
            doc->boundaries = xmlInt(in.attribute("element-boundaries"));
            const char *xmp = in.attribute("xmp");
            doc->xmp = xmp ? xmp : "";
            const char *app = in.attribute("structure-application");
            doc->structApp = app ? app : "";
            ok = readParts(in, laterFlows) && (!doc->flows.empty() || fail("the document has no flow")) &&
                 numberTheRest(next);
        }
        // The rest of the text is XML too (after the root, or after the part that was wrong).
        in.decode(false);
        while (in.next() != XmlScanner::kDone && in.error().empty())
            ;
        if (!in.error().empty()) {
            reason = std::string(kNotXml) + " (" + in.error() + " at byte " + std::to_string(in.errorOffset()) + ")";
            return false;
        }
        return ok;
    }

    // The counter starts above every id the file gave; elements and paragraphs that came without
    // one get the next numbers, in the order they were made.
    bool numberTheRest(const char *next) {
        int32_t counter = 1;
        if (next && !readNumber("next-unique-id", next, int64_t{kMaxUniqueId} + 1, counter))
            return false;
        std::vector<int32_t *> rest;
        for (FdkObjectId id : doc->owned) {
            uint32_t kind = FDK_KIND_OF(id);
            if ((kind != FDK_KIND_ELEMENT && kind != FDK_KIND_PGF) || given(id))
                continue;
            if (auto *e = objAs<Element>(id))
                rest.push_back(&e->uniqueId);
            else if (auto *p = objAs<Paragraph>(id))
                rest.push_back(&p->uniqueId);
        }
        doc->nextUniqueId = std::max(counter, maxUnique + 1);
        assignUniqueIds(doc, rest);
        return true;
    }

    // ---- plain XML: tags become container definitions, attributes string attributes
    bool blank(const char *s) {
        for (; *s; s++)
            if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r')
                return false;
        return true;
    }

    Element *importElement(pugi::xml_node n, int depth) {
        if (depth > kMostElementDepth) {
            fail(kTooDeep);
            return nullptr;
        }
        ElementDef *def = makeDef(doc, n.name());
        Element *e = newElement(doc, def);
        // The attributes the definition does not declare yet are declared in their order, then
        // all are set (each list indexed once: a search of the lists for each name made an
        // element of 100,000 attributes take seconds). Speed: the lists' room is taken at once
        // (grown an entry at a time, they took 45% of "wide open plain xml/100000").
        size_t mark = attrsRead.size();
        attrsRead.reserve(mark + static_cast<size_t>(std::distance(n.attributes_begin(), n.attributes_end())));
        for (pugi::xml_attribute a : n.attributes()) {
            const char *value = a.value();
            attrsRead.push_back(Attr{a.name(), AttrValues::of(&value, 1)});
        }
        if (attrsRead.size() > mark) {
            NameIndex declared;
            for (const AttrDef &d : def->attrs)
                declared.add(d.name, 0);
            if (def->attrs.empty()) // the tag's first element (later ones grow the list as usual)
                def->attrs.reserve(attrsRead.size() - mark);
            for (size_t i = mark; i < attrsRead.size(); i++)
                if (declared.find(attrsRead[i].name) < 0) {
                    declared.add(attrsRead[i].name, 0);
                    AttrDef ad;
                    ad.name = attrsRead[i].name;
                    def->attrs.push_back(ad);
                }
        }
        emu::setAttrs(e, attrsRead.data() + mark, attrsRead.data() + attrsRead.size());
        attrsRead.resize(mark);
        bool hasText = false;
        for (pugi::xml_node c : n.children())
            if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) && !blank(c.value()))
                hasText = true;
        for (pugi::xml_node c : n.children()) {
            if (c.type() == pugi::node_element) {
                Element *k = importElement(c, depth + 1);
                if (!k)
                    return nullptr;
                rawLink(e, k);
            } else if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) && hasText) {
                std::string t = c.value();
                std::replace(t.begin(), t.end(), '\t', '\x08');
                if (!FdkIsValidUtf8(t.c_str())) {
                    fail("text that is not valid UTF-8");
                    return nullptr;
                }
                Element *k = newTextNode(doc, U"");
                k->text->appendUtf8(t, 0);
                rawLink(e, k);
            }
        }
        return e;
    }

    bool readPlain(pugi::xml_node root) {
        Flow *f = makeFlow(doc, "A", true);
        Element *r = importElement(root, 0);
        if (!r)
            return false;
        setRoot(f, r);
        return true;
    }
};

void discard(Document *d) {
    if (!d)
        return;
    std::vector<FdkObjectId> owned;
    owned.swap(d->owned);
    for (FdkObjectId o : owned)
        objRemove(o);
    objRemove(d->id);
}

std::string folderOf(const std::string &windowsPath) {
    size_t cut = windowsPath.find_last_of("\\/");
    return cut == std::string::npos ? "" : windowsPath.substr(0, cut);
}

bool absolutePath(const std::string &p) {
    return (!p.empty() && (p[0] == '\\' || p[0] == '/')) || (p.size() >= 2 && p[1] == ':');
}

bool readBookComponents(Book *b, Component *parent, pugi::xml_node node, const std::string &folder,
                        std::string &reason, int depth) {
    if (depth > 100) {
        reason = "book components nested too deeply";
        return false;
    }
    for (pugi::xml_node c : node.children("component")) {
        std::string path = c.attribute("path").value();
        int type = c.attribute("type").as_int(FDK_COMP_DOCUMENT);
        if (type != FDK_COMP_DOCUMENT && type != FDK_COMP_FOLDER && type != FDK_COMP_GROUP) {
            reason = "a book component of an unknown type";
            return false;
        }
        if (type == FDK_COMP_DOCUMENT && path.empty()) {
            reason = "a book component without a path";
            return false;
        }
        // A relative path is the book's folder's: "..\common\a.fm" names the folder beside it.
        if (!path.empty() && !absolutePath(path) && !folder.empty())
            path = folder + "\\" + path;
        if (!path.empty())
            path = resolvedWindowsPath(path);
        Component *comp = addComponent(b, parent, path, type);
        comp->mark = c.attribute("mark").value();
        comp->tag = c.attribute("tag").value();
        comp->flag529 = c.attribute("flag529").as_int();
        comp->selected = c.attribute("selected").as_int();
        if (!readBookComponents(b, comp, c, folder, reason, depth + 1))
            return false;
    }
    return true;
}

// Each component's path relative to the book's folder (one on another drive or share as it is),
// so that a book moved with its documents still names them.
void writeBookComponents(pugi::xml_node node, Component *first, const std::string &folder) {
    for (Component *c = first; c; c = c->next) {
        pugi::xml_node n = node.append_child("component");
        n.append_attribute("path") = c->path.empty() ? "" : pathFromFolder(folder, c->path).c_str();
        n.append_attribute("type") = c->type;
        if (!c->mark.empty())
            n.append_attribute("mark") = c->mark.c_str();
        if (!c->tag.empty())
            n.append_attribute("tag") = c->tag.c_str();
        if (c->flag529)
            n.append_attribute("flag529") = c->flag529;
        if (c->selected)
            n.append_attribute("selected") = c->selected;
        writeBookComponents(n, c->first, folder);
    }
}

// Whether the text is UTF-8 as far as its start tells: no mark or zero bytes of UTF-16 or UTF-32,
// and no declaration of Latin-1 (which pugixml reads converted).
bool utf8Text(const std::string &bytes) {
    if (bytes.size() >= 2 && ((bytes[0] == '\xFE' && bytes[1] == '\xFF') || (bytes[0] == '\xFF' && bytes[1] == '\xFE')))
        return false;
    for (size_t i = 0; i < 4 && i < bytes.size(); i++)
        if (!bytes[i])
            return false;
    if (bytes.compare(0, 5, "<?xml") != 0)
        return true;
    size_t end = bytes.find("?>");
    if (end == std::string::npos)
        return true;
    size_t at = std::string_view(bytes).substr(0, end).find("encoding", 5); // in the declaration alone
    if (at == std::string::npos)
        return true;
    size_t quote = bytes.find_first_of("\"'", at);
    size_t close = quote < end ? bytes.find(bytes[quote], quote + 1) : std::string::npos;
    if (close == std::string::npos || close > end)
        return true;
    std::string name = bytes.substr(quote + 1, close - quote - 1);
    for (char &c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name != "iso-8859-1" && name != "latin1";
}

// Fills the text with the file's text as it was, for a second reading (the first decodes it in
// place); false when it cannot be had again.
using TextAgain = std::function<bool(std::string &text)>;

// A document in the host's own format (its first element is its root), read tag by tag. A file
// that is not read whole in one pass (see Reader) is read again from its text as it was, which
// only such a file asks for again: a copy of the text kept for it took a fifth of every open.
Loaded readOwnDocument(std::string &bytes, const TextAgain &again, std::string &reason) {
    Loaded out;
    for (bool laterFlows : {false, true}) {
        if (laterFlows && !again(bytes)) {
            reason = "the document could not be read";
            return out;
        }
        Reader rd;
        rd.doc = newDocument(false);
        rd.text = bytes.data();
        rd.size = bytes.size();
        bool ok = rd.readDocument(laterFlows);
        if (ok && !rd.lateHead) {
            rd.doc->fileBytes = bytes.size();
            out.doc = rd.doc;
            return out;
        }
        discard(rd.doc);
        // A file that is no XML is refused at once; what the second reading says holds.
        if (laterFlows || (!ok && rd.reason.compare(0, std::strlen(kNotXml), kNotXml) == 0)) {
            reason = rd.reason.empty() ? "the document could not be read" : rd.reason;
            return out;
        }
    }
    return out;
}

// The host's documents are read tag by tag; books and plain XML are parsed whole (in place: an
// open makes no copy of the file's bytes), and so is a document in another encoding, which is then
// read as UTF-8. again gives the bytes once more (see readOwnDocument).
Loaded parseText(std::string bytes, const TextAgain &again, const std::string &windowsPath, std::string &reason) {
    Loaded out;
    if (bytes.empty()) {
        reason = "the file is empty";
        return out;
    }
    if (utf8Text(bytes)) {
        XmlScanner checking(bytes.data(), bytes.size(), false);
        if (checking.next() == XmlScanner::kStart && checking.name() == kDocRoot)
            return readOwnDocument(bytes, again, reason);
    }
    pugi::xml_document x;
    pugi::xml_parse_result r = x.load_buffer_inplace(bytes.data(), bytes.size(), kParse | pugi::parse_ws_pcdata);
    if (!r) {
        reason = std::string(kNotXml) + " (" + r.description() + " at byte " + std::to_string(r.offset) + ")";
        return out;
    }
    pugi::xml_node root = x.document_element();
    if (!root) {
        reason = "the file holds no element";
        return out;
    }
    std::string rootName = root.name();
    if (rootName == kDocRoot) {
        auto asUtf8 = [&x](std::string &text) {
            std::ostringstream utf8;
            x.save(utf8, "", pugi::format_raw, pugi::encoding_utf8);
            text = utf8.str();
            return true;
        };
        std::string text;
        asUtf8(text);
        XmlScanner checking(text.data(), text.size(), false);
        if (checking.next() != XmlScanner::kStart || checking.name() != kDocRoot) {
            reason = "the document could not be read";
            return out;
        }
        return readOwnDocument(text, asUtf8, reason);
    }
    if (rootName == kBookRoot) {
        if (root.attribute("version").as_int() != 1) {
            reason = "unsupported book format version";
            return out;
        }
        Book *b = newBook();
        if (!readBookComponents(b, nullptr, root, folderOf(windowsPath), reason, 0)) {
            dropBook(b);
            return out;
        }
        buildBookElements(b);
        b->xmp = root.attribute("xmp").value();
        out.book = b;
        return out;
    }
    Reader rd;
    rd.doc = newDocument(true);
    if (!rd.readPlain(root)) {
        reason = rd.reason;
        discard(rd.doc);
        return out;
    }
    out.doc = rd.doc;
    return out;
}

bool writeFile(const std::string &windowsPath, const std::function<void(const PutBytes &)> &make,
               std::string &reason) {
    std::string native = nativePath(windowsPath);
    if (native.empty()) {
        reason = outsideRootReason(windowsPath);
        return false;
    }
    fs::path parent = fs::path(native).parent_path();
    std::error_code ec;
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        reason = "the folder of " + windowsPath + " does not exist";
        return false;
    }
    if (fs::exists(native, ec) && access(native.c_str(), W_OK) != 0) {
        reason = windowsPath + " cannot be written";
        return false;
    }
    std::string why;
    if (!writeWholeFile(native, make, why)) {
        reason = "writing " + windowsPath + " failed: " + why;
        return false;
    }
    return true;
}

bool writeFile(const std::string &windowsPath, const std::string &bytes, std::string &reason) {
    return writeFile(windowsPath, [&bytes](const PutBytes &put) { put(bytes.data(), bytes.size()); }, reason);
}

// ---- exports

bool nameStartChar(char32_t c) {
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool nameChar(char32_t c) {
    return nameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// A name as XML 1.0 allows it for tags and attributes.
bool xmlName(const std::string &name) {
    if (name.empty() || !FdkIsValidUtf8(name.c_str()))
        return false;
    std::u32string u = toU32(name);
    if (!nameStartChar(u[0]))
        return false;
    return std::all_of(u.begin() + 1, u.end(), nameChar);
}

// Text XML 1.0 can carry (tabs, line ends and every character from the space on, but surrogates
// and U+FFFE/U+FFFF).
bool xmlText(const std::string &text) {
    if (!FdkIsValidUtf8(text.c_str()))
        return false;
    for (char32_t c : toU32(text))
        if (!(c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
              c >= 0x10000))
            return false;
    return true;
}

// The element tree as plain XML. A tag or attribute name that is no XML name, or text XML cannot
// carry, refuses the export with a reason: a file that pretends to be XML is never written.
bool plainElement(pugi::xml_node parent, Element *e, std::string &reason) {
    if (e->text) {
        std::string t = e->text->utf8();
        std::replace(t.begin(), t.end(), '\x08', '\t');
        if (!xmlText(t)) {
            reason = "text in element \"" + (e->parent ? e->parent->def->name : std::string()) +
                     "\" holds a character XML cannot carry";
            return false;
        }
        parent.append_child(pugi::node_pcdata).set_value(t.c_str());
        return true;
    }
    if (!xmlName(e->def->name)) {
        reason = "the tag \"" + e->def->name + "\" is not an XML name";
        return false;
    }
    pugi::xml_node n = parent.append_child(e->def->name.c_str());
    NameIndex written; // the names written (pugixml's look-up of a name searches the element's)
    uint32_t count = 0;
    for (const Attr &a : e->attrs) {
        // The values in one pass: a value found by its index is found by stepping over those before.
        std::string v;
        bool first = true;
        for (const std::string &value : a.values) {
            v.append(first ? "" : " ").append(value);
            first = false;
        }
        if (!xmlName(a.name) || written.find(a.name) >= 0) {
            reason = "the attribute name \"" + a.name.str() + "\" of element \"" + e->def->name + "\" is not an XML name";
            return false;
        }
        if (!xmlText(v)) {
            reason = "attribute \"" + a.name.str() + "\" of element \"" + e->def->name + "\" holds a character XML cannot carry";
            return false;
        }
        n.append_attribute(a.name.c_str()) = v.c_str();
        written.add(a.name, count++);
    }
    for (Element *c = e->first; c; c = c->next)
        if (!plainElement(n, c, reason))
            return false;
    return true;
}

bool xmlHead(const std::string &structApp, std::string &out, std::string &reason) {
    out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (!structApp.empty()) {
        if (structApp.find("?>") != std::string::npos || !xmlText(structApp)) {
            reason = "the structure application \"" + structApp + "\" cannot be written into XML";
            return false;
        }
        out += "<?structure-application " + structApp + "?>\n";
    }
    return true;
}

bool plainXml(Document *d, const std::string &structApp, std::string &out, std::string &reason) {
    // Without a highest element there is nothing to write: a file of the declaration alone is no
    // XML document, and it would open as none.
    if (!d->mainFlow || !d->mainFlow->root) {
        reason = "the document has no structure to export as XML: its main flow has no highest element";
        return false;
    }
    if (!xmlHead(structApp, out, reason))
        return false;
    pugi::xml_document x;
    if (!plainElement(x, d->mainFlow->root, reason))
        return false;
    std::ostringstream body;
    x.save(body, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    out += body.str() + "\n";
    return true;
}

// A paragraph inside a table row whose conditions hide it.
bool inHiddenRow(Paragraph *p) {
    for (Element *e = p->elem; e; e = e->parent)
        if (e->type() == 13)
            if (auto *row = objAs<Row>(e->fmt()))
                if (hiddenByConditions(p->doc, row->conds))
                    return true;
    return false;
}

// The main flow's paragraphs as lines of text, each ended by "\r\n", appended to out as the host
// prints them: without conditional text that is hidden, and without the paragraphs of hidden table
// rows and the paragraphs whose whole text is hidden.
void appendTextLines(Document *d, std::string &out) {
    for (Flow *f : d->flows) {
        if (f != d->mainFlow)
            continue;
        Paragraph *p = firstPgfOf(f);
        if (f->structured && f->root)
            p = firstPgfIn(f->root);
        for (; p; p = nextPgfInOrder(p)) {
            refresh(p);
            if (inHiddenRow(p))
                continue;
            size_t start = out.size();
            bool anyText = false;
            for (Chunk *c : p->chunks)
                c->forEachRun(0, c->size(), [&](int32_t from, int32_t to, uint32_t props) {
                    anyText = true;
                    if (hiddenByConditions(d, d->propTable[props].conds))
                        return;
                    if (from == 0 && to == c->size())
                        out += c->utf8();
                    else
                        out += c->utf8(from, to);
                });
            if (anyText && out.size() == start)
                continue;
            std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '\x08', '\t');
            out += "\r\n";
        }
    }
}

} // namespace

// ---------------------------------------------------------------- entry points

Loaded loadFile(const std::string &windowsPath, std::string &reason) {
    std::string native = nativePath(windowsPath);
    std::string bytes;
    if (!readWholeFile(native, bytes)) {
        reason = windowsPath + " cannot be read";
        return Loaded{};
    }
    return parseText(
        std::move(bytes), [&native](std::string &text) { return readWholeFile(native, text); }, windowsPath,
        reason);
}

std::string serializeDocument(Document *doc) {
    Writer w{doc, XmlOut()};
    w.write();
    return std::move(w.out.bytes);
}

bool saveDocument(Document *doc, const std::string &windowsPath, int type, const std::string &structApp,
                  std::string &reason) {
    std::string bytes;
    switch (type) {
    case FDK_FILE_DOCUMENT: // a block at a time as it is made: the whole text first took the file's size in fresh memory
        return writeFile(
            windowsPath, [doc](const PutBytes &put) { Writer{doc, XmlOut(&put)}.write(); }, reason);
    case FDK_FILE_XML:
    case FDK_FILE_SGML:
        if (!plainXml(doc, structApp, bytes, reason))
            return false;
        break;
    case FDK_FILE_TEXT: {
        appendTextLines(doc, bytes);
        break;
    }
    case FDK_FILE_PDF:
        if (!printPdf({doc}, doc->title, doc->xmp, bytes, reason))
            return false;
        break;
    default: reason = "this host cannot write files of type " + std::to_string(type); return false;
    }
    return writeFile(windowsPath, bytes, reason);
}

bool writeHostFile(const std::string &windowsPath, const std::string &bytes, std::string &reason) {
    return writeFile(windowsPath, bytes, reason);
}

bool plainBookXml(const std::vector<Document *> &docs, const std::string &structApp, std::string &out,
                  std::string &reason) {
    if (!xmlHead(structApp, out, reason))
        return false;
    pugi::xml_document x;
    pugi::xml_node book = x.append_child("Book");
    for (Document *d : docs) {
        if (!d->mainFlow || !d->mainFlow->root)
            continue;
        // Under the book's element each tree lies a level deeper than in its document.
        if (1 + heightOf(d->mainFlow->root) > kMostElementDepth) {
            reason = std::string(kTooDeep) + " for one XML file of the book";
            return false;
        }
        if (!plainElement(book, d->mainFlow->root, reason))
            return false;
    }
    std::ostringstream body;
    x.save(body, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    out += body.str() + "\n";
    return true;
}

bool saveBook(Book *book, const std::string &windowsPath, std::string &reason) {
    pugi::xml_document x;
    pugi::xml_node root = x.append_child(kBookRoot);
    root.append_attribute("version") = 1;
    if (!book->xmp.empty())
        root.append_attribute("xmp") = book->xmp.c_str();
    writeBookComponents(root, book->first, folderOf(windowsPath));
    std::ostringstream out;
    x.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return writeFile(windowsPath, out.str(), reason);
}

FdkObjectId openFromText(const std::string &text, const std::string &windowsPath, std::string *reason, bool visible) {
    std::string why;
    Loaded l = parseText(
        text,
        [&text](std::string &again) {
            again = text;
            return true;
        },
        windowsPath, why);
    if (reason)
        *reason = why;
    if (l.book) {
        l.book->path = windowsPath;
        l.book->title = fileNameOf(windowsPath);
        l.book->visible = visible;
        openInSession(l.book);
        return l.book->id;
    }
    if (!l.doc)
        return 0;
    l.doc->path = windowsPath;
    l.doc->title = windowsPath.empty() ? "(Unsaved document)" : fileNameOf(windowsPath);
    l.doc->visible = visible;
    openInSession(l.doc);
    return l.doc->id;
}

std::string documentFileText(FdkObjectId doc) {
    Document *d = docOf(doc);
    return d ? serializeDocument(d) : "";
}

// ---------------------------------------------------------------- dump

namespace {

std::string qtext(const std::string &s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\x08')
            out += "\\t";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out + "\"";
}

std::string propsText(Document *d, const CharProps &p) {
    std::string out;
    auto add = [&](const std::string &s) { out += (out.empty() ? "" : ",") + s; };
    auto name = [](FdkObjectId id) {
        auto *n = objAs<Named>(id);
        return n ? n->name : std::string("?");
    };
    if (p.underline)
        add("underline=" + std::to_string(p.underline));
    if (p.strike)
        add("strike");
    if (p.overline)
        add("overline");
    if (p.changeBar)
        add("changebar");
    if (p.color)
        add("color=" + name(p.color));
    if (p.bkColor)
        add("background=" + name(p.bkColor));
    if (!p.charFormat.empty())
        add("format=" + p.charFormat);
    for (FdkObjectId c : p.conds)
        add("cond=" + name(c));
    (void)d;
    return out;
}

std::string runsText(Document *d, const Chunk &c) {
    std::string out;
    c.forEachRun(0, c.size(), [&](int32_t from, int32_t to, uint32_t index) {
        std::string props = propsText(d, d->propTable[index]);
        if (!out.empty())
            out += ' ';
        out += qtext(c.utf8(from, to));
        if (!props.empty())
            out += "{" + props + "}";
    });
    return out.empty() ? "\"\"" : out;
}

void dumpElement(std::ostringstream &o, Document *d, Element *e, int depth) {
    std::string pad(static_cast<size_t>(depth * 2), ' ');
    if (e->text) {
        o << pad << runsText(d, *e->text) << "\n";
        return;
    }
    o << pad << e->def->name;
    if (e->type() != 1)
        o << " type=" << e->type();
    for (const Attr &a : e->attrs) {
        o << " @" << a.name.str() << "=[";
        for (size_t i = 0; i < a.values.size(); i++)
            o << (i ? "|" : "") << a.values[i];
        o << "]";
    }
    if (e->ownPgf())
        o << " pgf=" << e->ownPgf()->format.str();
    Object *fmt = e->fmt() ? objFind(e->fmt()) : nullptr;
    if (auto *t = dynamic_cast<Table *>(fmt))
        o << " table-format=" << qtext(t->format);
    if (auto *r = dynamic_cast<Row *>(fmt))
        for (FdkObjectId c : r->conds)
            o << " cond=" << (objAs<Named>(c) ? objAs<Named>(c)->name : "?");
    if (auto *m = dynamic_cast<Marker *>(fmt))
        o << " text=" << qtext(m->text);
    o << "\n";
    for (Element *c = e->first; c; c = c->next)
        dumpElement(o, d, c, depth + 1);
    if (e->ownPgf())
        for (Marker *m : e->ownPgf()->anchors)
            o << pad << "  marker@" << m->offset << " " << qtext(m->text) << "\n";
}

} // namespace

std::string dumpDocument(FdkObjectId id) {
    Document *d = docOf(id);
    if (!d)
        return "";
    std::ostringstream o;
    o << "document " << qtext(d->title) << " modified=" << d->modified << " visible=" << d->visible
      << " show-all=" << d->showAll << " boundaries=" << d->boundaries << "\n";
    for (Named *n : catalog(d, FDK_KIND_COND_FORMAT).items)
        o << "condition " << n->name << " shown=" << n->shown << "\n";
    for (Flow *f : d->flows) {
        o << "flow " << qtext(f->name) << (f == d->mainFlow ? " main" : "") << (f->structured ? "" : " unstructured")
          << "\n";
        if (f->root)
            dumpElement(o, d, f->root, 1);
        for (Paragraph *p = f->structured ? nullptr : f->ufirst; p; p = p->unext) {
            o << "  pgf=" << p->format.str() << " " << runsText(d, *p->own) << "\n";
            for (Marker *m : p->anchors)
                o << "    marker@" << m->offset << " " << qtext(m->text) << "\n";
        }
    }
    return o.str();
}

std::string dumpBook(FdkObjectId id) {
    Book *b = bookOf(id);
    if (!b)
        return "";
    std::ostringstream o;
    o << "book " << qtext(b->title) << "\n";
    std::function<void(Component *, int)> walk = [&](Component *c, int depth) {
        for (; c; c = c->next) {
            o << std::string(static_cast<size_t>(depth * 2), ' ') << (c->type == FDK_COMP_DOCUMENT ? "document" : c->type == FDK_COMP_FOLDER ? "folder" : "group")
              << " " << qtext(fileNameOf(c->path)) << (c->mark.empty() ? "" : " mark=" + qtext(c->mark)) << "\n";
            walk(c->first, depth + 1);
        }
    };
    walk(b->first, 1);
    return o.str();
}

} // namespace emu
