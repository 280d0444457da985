// Documents in the session: open, save, close, named objects, and the properties of documents,
// flows, frames, pages, paragraphs and formats.
#include <algorithm>
#include <filesystem>
#include <functional>

#include "../fdk_doc.h"
#include "../fdk_props.h"
#include "../fdk_props_doc.h"
#include "../fdk_ui.h"
#include "emu_docs_control.h"
#include "emu_model.h"
#include "emu_print.h"

namespace fs = std::filesystem;

namespace emu {

// Set only by userOpen around its own FdkOpen call. FdkOpen reads and clears it at entry, so it
// marks just that one open. Any open started from inside that call, such as from a notification
// handler, sees false.
bool openByUser = false;
// When true, each successful document open sends notification 2, including opens the plug-in makes
// itself. When false, only opens made through userOpen send it. A reset sets it back to true.
bool notifyOwnOpens = true;

namespace {

// Per-session record read back by the control functions. lastFailure is set by failed opens and
// saves. events grows with each open and close. The three script maps hold the parameters of the
// latest call of each kind. The counters count FdkScrollToText and FdkRedisplay calls.
struct DocState {
    std::string lastFailure;
    std::vector<std::string> events;
    std::map<int, int> openScript, saveScript, updateBookScript;
    uint64_t scrolls = 0, redisplays = 0;
};

// A function-local static, so the record is built on first use, whatever order the file-level
// registration objects are constructed in.
DocState &state() {
    static DocState s;
    return s;
}

// Replaces the whole record with a default one and puts both switches back to their starting
// values; hooked in through EMU_ON_RESET.
void resetDocs() {
    state() = DocState{};
    openByUser = false;
    notifyOwnOpens = true;
}
EMU_ON_RESET(resetDocs);

// Keeps only integer, id and metric values, keyed by property number. Strings and lists are
// dropped, and a repeated number keeps the later value. A null script or null array gives an empty
// map. Example: {5: int 0, 16: string ""} becomes {5: 0}.
std::map<int, int> recordScript(const FdkPropVals *script) {
    std::map<int, int> out;
    for (uint32_t i = 0; script && script->val && i < script->len; i++) {
        const FdkPropVal &v = script->val[i];
        if (v.propVal.valType == FDK_VAL_INT || v.propVal.valType == FDK_VAL_ID || v.propVal.valType == FDK_VAL_METRIC)
            out[v.propIdent] = v.propVal.u.ival;
    }
    return out;
}

// Both paths are resolved to Windows form and compared without regard to letter case. An empty
// first path never matches, so untitled documents are never found by path.
bool samePath(const std::string &a, const std::string &b) {
    return !a.empty() && FdkStrICmp(resolvedWindowsPath(a).c_str(), resolvedWindowsPath(b).c_str()) == 0;
}

} // namespace

// Appends to the log that documentEvents returns; the callers in this file build the "open <id>
// visible|invisible" and "close <id>" entries.
void recordEvent(const std::string &event) { state().events.push_back(event); }

const std::string &lastOpenFailure() { return state().lastFailure; }
const std::vector<std::string> &documentEvents() { return state().events; }
const std::map<int, int> &lastOpenScript() { return state().openScript; }
const std::map<int, int> &lastSaveScript() { return state().saveScript; }
const std::map<int, int> &lastUpdateBookScript() { return state().updateBookScript; }
uint64_t scrollCount() { return state().scrolls; }
uint64_t redisplayCount() { return state().redisplays; }
void setNotifyOwnOpens(bool on) { notifyOwnOpens = on; }

// ---------------------------------------------------------------- property-value helpers

FdkPropVal makeIntVal(int number, int32_t value, int32_t type) {
    // Value-initialised so every field not set below is zero. The name is a fresh copy of an empty
    // string and the value type defaults as declared for the type parameter.
    FdkPropVal v{};
    v.propIdent = number;
    v.propName = FdkStrCopy("");
    v.propVal.valType = type;
    v.propVal.u.ival = value;
    return v;
}

// The text is copied into a new allocation that travels with the returned value.
FdkPropVal makeStringVal(int number, const std::string &value) {
    FdkPropVal v{};
    v.propIdent = number;
    v.propName = FdkStrCopy("");
    v.propVal.valType = FDK_VAL_STRING;
    v.propVal.u.sval = FdkStrCopy(value.c_str());
    return v;
}

// Allocates exactly ids.size() slots and counts len up while filling, so len ends equal to the
// number of ids. Each id is narrowed to int32_t.
FdkPropVal makeIdsVal(int number, const std::vector<FdkObjectId> &ids) {
    FdkPropVal v{};
    v.propIdent = number;
    v.propName = FdkStrCopy("");
    v.propVal.valType = FDK_VAL_INTS;
    v.propVal.u.isval.val = static_cast<int32_t *>(FdkAlloc(ids.size() * sizeof(int32_t)));
    for (FdkObjectId id : ids)
        v.propVal.u.isval.val[v.propVal.u.isval.len++] = static_cast<int32_t>(id);
    return v;
}

// Each value is copied field by field, so the allocations made by the make*Val helpers pass into
// the returned list. len is counted while filling.
FdkPropVals makeVals(const std::vector<FdkPropVal> &vals) {
    FdkPropVals list{0, static_cast<FdkPropVal *>(FdkAlloc(vals.size() * sizeof(FdkPropVal)))};
    for (const FdkPropVal &v : vals)
        list.val[list.len++] = v;
    return list;
}

// Gives the fallback when the number is absent or its value is a string, string list or integer
// list. Otherwise ival is read for any integer-like type. Example: a script without
// FDK_OPEN_VISIBLE makes FdkOpen read 1, so the open is visible.
int scriptInt(const FdkPropVals *script, int number, int fallback) {
    int i = FdkGetPropIndex(script, number);
    if (i < 0)
        return fallback;
    const FdkTypedVal &v = script->val[i].propVal;
    return v.valType == FDK_VAL_STRING || v.valType == FDK_VAL_STRINGS || v.valType == FDK_VAL_INTS ? fallback : v.u.ival;
}

// Empty when the number is absent, its value is not a single string, or the string pointer is
// null.
std::string scriptString(const FdkPropVals *script, int number) {
    int i = FdkGetPropIndex(script, number);
    if (i < 0 || script->val[i].propVal.valType != FDK_VAL_STRING || !script->val[i].propVal.u.sval)
        return "";
    return script->val[i].propVal.u.sval;
}

// 0 when the document has no catalog of that kind or the catalog is empty.
FdkObjectId firstInCatalog(Document *doc, uint32_t kind) {
    auto it = doc->catalogs.find(kind);
    return it == doc->catalogs.end() || it->second.items.empty() ? 0 : it->second.items.front()->id;
}

// Relies on n->index being the object's position in its catalog. Gives 0 for the last item and for
// an object with no document.
FdkObjectId nextInCatalog(Named *n) {
    if (!n->doc)
        return 0;
    Catalog &c = catalog(n->doc, n->kind);
    return n->index + 1 < c.items.size() ? c.items[n->index + 1]->id : 0;
}

// Null when the id has no element slot or the element belongs to another document, so ids from one
// document cannot reach another's elements.
Element *elementOf(Document *doc, FdkObjectId id) {
    auto *e = static_cast<Element *>(objectSlots::elementSlot(id));
    return e && e->doc == doc ? e : nullptr;
}

} // namespace emu

using namespace emu;

// ---------------------------------------------------------------- scripts

FdkPropVals FdkGetOpenDefaultParams(void) {
    // Pairs of (property number, integer value), added in table order. The caller owns the list
    // and frees it with FdkFreePropVals, as userOpen does.
    std::vector<FdkPropVal> v;
    const int ints[][2] = {{2, 1},  {3, 1},  {5, 1},  {7, 0},  {14, 3}, {15, 3}, {17, 0}, {18, 0},
                           {19, 0}, {20, 1}, {22, 0}, {23, 0}, {24, 11}, {25, 0}, {28, 0}, {29, 0},
                           {30, 0}, {35, 3}, {36, 3}, {40, 0}, {41, 0}, {42, 0}, {43, 0}};
    for (auto &p : ints)
        v.push_back(makeIntVal(p[0], p[1]));
    return makeVals(v);
}

// Ten integer parameters: numbers 2, 3, 5 and 6 are 1 and the rest 0, followed by empty strings
// for 16 and 18.
FdkPropVals FdkGetSaveDefaultParams(void) {
    std::vector<FdkPropVal> v;
    for (int n : {1, 2, 3, 4, 5, 6, 12, 17, 19, 21})
        v.push_back(makeIntVal(n, n == 2 || n == 3 || n == 6 || n == 5 ? 1 : 0));
    v.push_back(makeStringVal(16, ""));
    v.push_back(makeStringVal(18, ""));
    return makeVals(v);
}

// Parameters 1 through 12, all 0.
FdkPropVals FdkGetUpdateBookDefaultParams(void) {
    std::vector<FdkPropVal> v;
    for (int n = 1; n <= 12; n++)
        v.push_back(makeIntVal(n, 0));
    return makeVals(v);
}

// Nine integer parameters, all 0.
FdkPropVals FdkGetImportDefaultParams(void) {
    std::vector<FdkPropVal> v;
    for (int n : {2, 4, 7, 8, 12, 14, 15, 33, 43})
        v.push_back(makeIntVal(n, 0));
    return makeVals(v);
}

// ---------------------------------------------------------------- open, save, close

FdkObjectId FdkOpen(const char *path, const FdkPropVals *script, FdkPropVals *returned) {
    // Cleared first so the caller can free it on every path, including an injected failure.
    if (returned)
        *returned = FdkPropVals{0, nullptr};
    // Taken and cleared before anything else, so neither an injected failure nor a later,
    // unrelated open inherits the user flag.
    bool byUser = openByUser;
    openByUser = false;
    // A nonzero code from enter is reported through outcome, and the call returns 0 before
    // recording the script or changing any state.
    if (int injected = enter("FdkOpen")) {
        outcome(injected);
        return 0;
    }
    DocState &st = state();
    // Recorded before any check, so lastOpenScript shows the parameters even of an open that
    // fails.
    st.openScript = recordScript(script);
    std::string p = path ? path : "";
    // Alerts appear only when FDK_OPEN_ALERTS is exactly 1 (default 1). The open is visible unless
    // FDK_OPEN_VISIBLE is 0. A new copy is made only when FDK_OPEN_NEW_COPY is exactly 1.
    bool alerts = scriptInt(script, FDK_OPEN_ALERTS, 1) == 1;
    bool visible = scriptInt(script, FDK_OPEN_VISIBLE, 1) != 0;
    bool newCopy = scriptInt(script, FDK_OPEN_NEW_COPY, 0) == 1;
    Session &s = session();
    // Unless a new copy is asked for, an already open file with the same path is returned as is.
    // Documents are searched before books. No reload, event or notification follows. An invisible
    // request leaves the window's visibility unchanged.
    if (!newCopy && !p.empty()) {
        for (FdkObjectId id : s.openDocs) {
            Document *d = docOf(id);
            if (d && samePath(d->path, p)) {
                // Opening a file that is already open brings its window to the front.
                if (visible) {
                    d->visible = 1;
                    bringToFront(id);
                }
                st.lastFailure.clear();
                outcome(0);
                return id;
            }
        }
        for (FdkObjectId id : s.openBooks) {
            Book *b = bookOf(id);
            if (b && samePath(b->path, p)) {
                // A book window in front leaves no active document.
                if (visible) {
                    b->visible = 1;
                    bringToFront(id);
                }
                outcome(0);
                return id;
            }
        }
    }
    // Shared failure path: stores the reason, shows "Cannot open PATH." only when alerts are on,
    // reports the code and gives 0.
    auto fail = [&](int code, const std::string &why) -> FdkObjectId {
        st.lastFailure = why;
        if (alerts) {
            std::string msg = "Cannot open " + p + ".";
            FdkAlert(msg.c_str(), FDK_ALERT_OK);
        }
        outcome(code);
        return 0;
    };
    std::error_code ec;
    // A non-empty path with no native form lies outside the emulated root. That check comes first,
    // then a missing file, then content that does not load.
    std::string native = nativePath(p);
    if (!p.empty() && native.empty())
        return fail(FDK_E_BAD_ARGUMENT, outsideRootReason(p));
    // is_regular_file with an error code does not throw. A folder or an unreachable path counts as
    // "no such file".
    if (p.empty() || !fs::is_regular_file(native, ec))
        return fail(FDK_E_FILE_NOT_FOUND, p.empty() ? "no path given" : "no such file: " + p);
    std::string reason;
    // The text may load as either a document or a book; the branches below treat each.
    Loaded l = loadFile(p, reason);
    if (!l.doc && !l.book)
        return fail(FDK_E_NOT_A_DOCUMENT, reason);
    st.lastFailure.clear();
    // Books get their path, title and visibility and an open event, but no notification, and their
    // modified mark is not touched.
    if (l.book) {
        Book *b = l.book;
        b->path = p;
        b->title = fileNameOf(p);
        b->visible = visible;
        openInSession(b);
        recordEvent("open " + std::to_string(b->id) + (visible ? " visible" : " invisible"));
        outcome(0);
        return b->id;
    }
    Document *d = l.doc;
    d->path = p;
    d->title = fileNameOf(p);
    d->visible = visible;
    // A freshly opened document starts unchanged.
    d->modified = 0;
    openInSession(d);
    FdkObjectId id = d->id;
    recordEvent("open " + std::to_string(id) + (visible ? " visible" : " invisible"));
    // Notification 2 goes out for user opens always, and for the plug-in's own opens only while
    // notifyOwnOpens is on.
    if (byUser || notifyOwnOpens)
        notify(2, id, "", 0);
    // The notification handler may close the document. It is looked up again, so a document closed
    // there gives 0 and FDK_E_BAD_OBJECT, while its open event stays in the log.
    outcome(docOf(id) ? 0 : FDK_E_BAD_OBJECT);
    return docOf(id) ? id : 0;
}

namespace emu {

// Lists the documents a PDF, XML or page-view output covers. A document gives itself. A book is
// walked depth first: each document component, then its children before its next sibling. Example:
// components A (child B) then C give A, B, C. An open document with the same path is used, else
// the file is loaded into `loaded` for the caller to drop. On failure everything loaded is dropped
// and both lists are cleared.
bool printedDocuments(FdkObjectId docOrBook, std::vector<Document *> &docs, std::vector<Document *> &loaded,
                      std::string &reason) {
    docs.clear();
    loaded.clear();
    if (Document *d = docOf(docOrBook)) {
        docs.push_back(d);
        return true;
    }
    Book *b = bookOf(docOrBook);
    if (!b) {
        reason = "no document or book " + std::to_string(docOrBook);
        return false;
    }
    // Held in std::function so the lambda can call itself for the children.
    std::function<bool(Component *)> walk = [&](Component *c) {
        for (; c; c = c->next) {
            if (c->type == FDK_COMP_DOCUMENT) {
                Document *d = nullptr;
                for (FdkObjectId id : session().openDocs)
                    if (Document *open = docOf(id); open && samePath(open->path, c->path)) {
                        d = open;
                        break;
                    }
                if (!d) {
                    std::string why;
                    Loaded l = loadFile(c->path, why);
                    // A component file that loads as a book is dropped at once and treated as
                    // unreadable. When loadFile left no reason, the message says it is a book.
                    if (l.book)
                        dropBook(l.book);
                    if (!l.doc) {
                        reason = "the component " + c->path + " cannot be read: " + (why.empty() ? "it is a book" : why);
                        return false;
                    }
                    d = l.doc;
                    // The temporary copy takes the component's path and title but is not opened in
                    // the session, so it raises no events or notifications.
                    d->path = c->path;
                    d->title = fileNameOf(c->path);
                    loaded.push_back(d);
                }
                docs.push_back(d);
            }
            if (!walk(c->first))
                return false;
        }
        return true;
    };
    if (walk(b->first))
        return true;
    for (Document *d : loaded)
        dropDocument(d);
    loaded.clear();
    docs.clear();
    return false;
}

namespace {

// The PDF is built from the components in walk order with the book's title and XMP. Temporary
// loads are dropped whether or not printing succeeded, and the file is written only after a
// successful print.
bool saveBookPdf(Book *b, const std::string &target, std::string &reason) {
    std::vector<Document *> docs, loaded;
    if (!printedDocuments(b->id, docs, loaded, reason))
        return false;
    std::string bytes;
    bool ok = printPdf(docs, b->title, b->xmp, bytes, reason);
    for (Document *d : loaded)
        dropDocument(d);
    return ok && writeHostFile(target, bytes, reason);
}

// Same sequence as the PDF save, with the components written as one XML file under the given
// structure application.
bool saveBookXml(Book *b, const std::string &target, const std::string &structApp, std::string &reason) {
    std::vector<Document *> docs, loaded;
    if (!printedDocuments(b->id, docs, loaded, reason))
        return false;
    std::string bytes;
    bool ok = plainBookXml(docs, structApp, bytes, reason);
    for (Document *d : loaded)
        dropDocument(d);
    return ok && writeHostFile(target, bytes, reason);
}

} // namespace

} // namespace emu

// Saves or exports a book or document and reports the result through outcome. Every failure except
// an unknown object leaves its reason in lastFailure.
FdkObjectId FdkSave(FdkObjectId obj, const char *path, const FdkPropVals *script, FdkPropVals *returned) {
    if (returned)
        *returned = FdkPropVals{0, nullptr};
    if (int injected = enter("FdkSave")) {
        outcome(injected);
        return 0;
    }
    // Recorded before any check, like the open script.
    state().saveScript = recordScript(script);
    std::string target = path ? path : "";
    std::string reason;
    // Without FDK_SAVE_FILE_TYPE, or with a non-integer value, it is a plain document save.
    int type = scriptInt(script, FDK_SAVE_FILE_TYPE, FDK_FILE_DOCUMENT);
    // An export goes to a path of its own: in place it would overwrite the document's own file.
    if (target.empty() && (type == FDK_FILE_PDF || type == FDK_FILE_TEXT)) {
        state().lastFailure = "an export needs a path to save to";
        outcome(FDK_E_FILE_IO);
        return 0;
    }
    // For a book, PDF and XML/SGML go to the target file, and the book keeps its path, title and
    // modified mark. Other export types are refused. A plain save with no path falls back to the
    // book's own path.
    if (Book *b = bookOf(obj)) {
        bool xml = type == FDK_FILE_XML || type == FDK_FILE_SGML;
        if (xml && target.empty()) {
            state().lastFailure = "an export needs a path to save to";
            outcome(FDK_E_FILE_IO);
            return 0;
        }
        if (type == FDK_FILE_PDF || xml) {
            // one PDF or XML file of the components in book order; the book stays where it is
            if (xml ? !saveBookXml(b, target, scriptString(script, FDK_SAVE_STRUCT_APP), reason)
                    : !saveBookPdf(b, target, reason)) {
                state().lastFailure = reason;
                outcome(FDK_E_FILE_IO);
                return 0;
            }
            outcome(0);
            return obj;
        }
        if (type != FDK_FILE_DOCUMENT) {
            state().lastFailure = "this host cannot write a book as files of type " + std::to_string(type);
            outcome(FDK_E_UNSUPPORTED);
            return 0;
        }
        if (target.empty())
            target = b->path;
        // An untitled book saved without a path fails here with FDK_E_FILE_IO.
        if (target.empty() || !saveBook(b, target, reason)) {
            state().lastFailure = reason;
            outcome(FDK_E_FILE_IO);
            return 0;
        }
        // A successful plain save rebinds the book to the target: new path, title from the file
        // name, changed mark cleared.
        b->path = target;
        b->title = fileNameOf(target);
        b->modified = 0;
        outcome(0);
        return obj;
    }
    Document *d = docOf(obj);
    if (!d) {
        outcome(FDK_E_BAD_OBJECT);
        return 0;
    }
    // Without a path a document saves to its own file. An untitled document then has nowhere to
    // go.
    if (target.empty())
        target = d->path;
    if (target.empty()) {
        state().lastFailure = "the document has no path to save to";
        outcome(FDK_E_FILE_IO);
        return 0;
    }
    // MIF and RTF are refused before anything is written.
    if (type == FDK_FILE_MIF || type == FDK_FILE_RTF) {
        state().lastFailure = "this host cannot write files of type " + std::to_string(type);
        outcome(FDK_E_UNSUPPORTED);
        return 0;
    }
    bool xml = type == FDK_FILE_XML || type == FDK_FILE_SGML;
    // XML/SGML saves take the structure application from the script, empty when absent; other
    // types keep the document's own. It is stored back after success, so an XML save without
    // FDK_SAVE_STRUCT_APP leaves the document's application empty.
    std::string structApp = xml ? scriptString(script, FDK_SAVE_STRUCT_APP) : d->structApp;
    if (!saveDocument(d, target, type, structApp, reason)) {
        state().lastFailure = reason;
        outcome(FDK_E_FILE_IO);
        return 0;
    }
    d->structApp = structApp;
    // PDF and text are exports: the document keeps its path, title and changed mark. Every other
    // type, XML included, rebinds the document to the target and clears the mark.
    if (type != FDK_FILE_PDF && type != FDK_FILE_TEXT) {
        d->path = target;
        d->title = fileNameOf(target);
        d->modified = 0;
    }
    outcome(0);
    return obj;
}

namespace {

// Closing drops changes, invalidates the object and what it holds, and sends 40 for a document.
int closeDocOrBook(FdkObjectId obj, int flags) {
    (void)flags;
    // The document is dropped first, then logged, and notification 40 carries its now invalid id.
    // flags has no effect. Books are dropped and logged without a notification.
    if (Document *d = docOf(obj)) {
        dropDocument(d);
        recordEvent("close " + std::to_string(obj));
        notify(40, obj, "", 0);
        return 0;
    }
    if (Book *b = bookOf(obj)) {
        dropBook(b);
        recordEvent("close " + std::to_string(obj));
        return 0;
    }
    return FDK_E_BAD_OBJECT;
}

// A file-level object whose constructor runs during static initialisation, registering one closer
// for both documents and books.
struct CloserRegistration {
    CloserRegistration() {
        registerCloser(FDK_KIND_DOC, closeDocOrBook);
        registerCloser(FDK_KIND_BOOK, closeDocOrBook);
    }
} closerRegistration;

} // namespace

// Records the parameters for lastUpdateBookScript and reports success only for a book id. Nothing
// in the book is changed.
int FdkUpdateBook(FdkObjectId book, const FdkPropVals *params, FdkPropVals *returned) {
    if (returned)
        *returned = FdkPropVals{0, nullptr};
    if (int injected = enter("FdkUpdateBook"))
        return outcome(injected);
    state().updateBookScript = recordScript(params);
    return outcome(bookOf(book) ? 0 : FDK_E_BAD_OBJECT);
}

// Accepts a document or a book id and changes nothing; flags has no effect.
int FdkUpdateReferences(FdkObjectId docId, int flags) {
    (void)flags;
    if (int injected = enter("FdkUpdateReferences"))
        return outcome(injected);
    return outcome(docOf(docId) || bookOf(docId) ? 0 : FDK_E_BAD_OBJECT);
}

namespace {

// The eight format kinds that FdkImportFormats copies. The named-object registration below
// registers the same kinds, plus element definitions.
const uint32_t kFormatKinds[] = {FDK_KIND_PGF_FORMAT, FDK_KIND_CHAR_FORMAT, FDK_KIND_COND_FORMAT, FDK_KIND_COLOR,
                                 FDK_KIND_XREF_FORMAT, FDK_KIND_MARKER_TYPE, FDK_KIND_TABLE_FORMAT,
                                 FDK_KIND_VAR_FORMAT};

// For each kind in order, each source item is passed by name to makeNamed. The result takes over
// the source's shown flag, indicator, indicator colour, definition, keep flag and property map.
// With flags equal to 64 only variable formats are copied. The target is marked changed even when
// nothing was copied.
void importFormatsInto(Document *to, Document *from, int flags) {
    for (uint32_t kind : kFormatKinds) {
        if (flags == 64 && kind != FDK_KIND_VAR_FORMAT)
            continue;
        auto it = from->catalogs.find(kind);
        if (it == from->catalogs.end())
            continue;
        for (Named *n : it->second.items) {
            Named *m = makeNamed(to, kind, n->name);
            m->shown = n->shown;
            m->indicator = n->indicator;
            m->indicatorColor = n->indicatorColor;
            m->definition = n->definition;
            m->keep = n->keep;
            m->props = n->props;
        }
    }
    markModified(to);
}

} // namespace

// The source must be an open document. A document target is imported into directly. A book target
// reaches only open documents whose path matches one of its components, and never the source
// itself.
int FdkImportFormats(FdkObjectId docOrBook, FdkObjectId source, int flags) {
    if (int injected = enter("FdkImportFormats"))
        return outcome(injected);
    Document *from = docOf(source);
    if (!from)
        return outcome(FDK_E_BAD_OBJECT);
    if (Document *to = docOf(docOrBook)) {
        importFormatsInto(to, from, flags);
        return outcome(0);
    }
    Book *b = bookOf(docOrBook);
    if (!b)
        return outcome(FDK_E_BAD_OBJECT);
    // Into the book and each of its open component documents.
    for (FdkObjectId id : session().openDocs) {
        Document *d = docOf(id);
        if (!d || d == from)
            continue;
        // objList returns components of every book in the session, so each is checked for
        // belonging to this book.
        for (FdkObjectId cid : objList(FDK_KIND_BOOK_COMPONENT)) {
            auto *c = objAs<Component>(cid);
            if (c && c->book == b && samePath(c->path, d->path))
                importFormatsInto(d, from, flags);
        }
    }
    return outcome(0);
}

// ---------------------------------------------------------------- named objects

namespace {

// Named objects of documents (formats, colours, definitions, ...); element definitions of a book.
int findNamedIn(uint32_t kind, FdkObjectId docId, const std::string &name, FdkObjectId &out) {
    // A book answers only for element definitions, looked up by name in its definition table.
    // Other kinds, and unknown names, give FDK_E_BAD_ARGUMENT. For a document an unknown id gives
    // FDK_E_BAD_OBJECT and an unknown name FDK_E_BAD_ARGUMENT.
    if (Book *b = bookOf(docId)) {
        auto it = b->defs.byName.find(name);
        if (kind != FDK_KIND_ELEMENT_DEF || it == b->defs.byName.end())
            return FDK_E_BAD_ARGUMENT;
        out = it->second->id;
        return 0;
    }
    Document *d = docOf(docId);
    if (!d)
        return FDK_E_BAD_OBJECT;
    Named *found = findNamed(d, kind, name);
    if (!found)
        return FDK_E_BAD_ARGUMENT;
    out = found->id;
    return 0;
}

// Creates only in documents, so a book id gives FDK_E_BAD_OBJECT. Element definitions go through
// makeDef, other kinds through makeNamed, and the document is marked changed.
int createNamedIn(uint32_t kind, FdkObjectId docId, const std::string &name, FdkObjectId &out) {
    Document *d = docOf(docId);
    if (!d)
        return FDK_E_BAD_OBJECT;
    Named *n = kind == FDK_KIND_ELEMENT_DEF ? makeDef(d, name) : makeNamed(d, kind, name);
    markModified(d);
    out = n->id;
    return 0;
}

// Each lambda captures its kind by value, so every registered find/create pair serves its own
// kind: the eight format kinds and element definitions.
struct NamedRegistration {
    NamedRegistration() {
        auto add = [](uint32_t kind) {
            registerNamedKind(
                kind,
                [kind](FdkObjectId docId, const std::string &name, FdkObjectId &out) {
                    return findNamedIn(kind, docId, name, out);
                },
                [kind](FdkObjectId docId, const std::string &name, FdkObjectId &out) {
                    return createNamedIn(kind, docId, name, out);
                });
        };
        for (uint32_t k : kFormatKinds)
            add(k);
        add(FDK_KIND_ELEMENT_DEF);
    }
} namedRegistration;

} // namespace

// Dispatches on the object's dynamic type in a fixed order. Id 0 and unknown ids give
// FDK_E_BAD_OBJECT. With strictDocIds the object must belong to docId. Types not handled below are
// refused.
int FdkDeleteObject(FdkObjectId docId, FdkObjectId obj) {
    if (int injected = enter("FdkDeleteObject"))
        return outcome(injected);
    Object *o = objFind(obj);
    if (!o || obj == 0)
        return outcome(FDK_E_BAD_OBJECT);
    if (strictDocIds && o->owner != docId)
        return outcome(FDK_E_BAD_DOCID);
    // Elements of a book are never deleted here.
    if (auto *e = dynamic_cast<Element *>(o)) {
        if (e->book())
            return outcome(FDK_E_REFUSED);
        return outcome(deleteElementByType(e));
    }
    if (auto *c = dynamic_cast<Component *>(o))
        return outcome(deleteComponent(c->book, c));
    // A table is deleted through the element that holds it. A table with no element is refused.
    if (auto *t = dynamic_cast<Table *>(o))
        return outcome(t->elem ? deleteElementByType(t->elem) : FDK_E_REFUSED);
    // A marker anchored in an element goes with that element. Otherwise it is taken out of both
    // the marker and cross-reference lists, detached from its paragraph's anchors, removed from
    // the object table, and the document is marked changed.
    if (auto *m = dynamic_cast<Marker *>(o)) {
        if (m->elem)
            return outcome(deleteElementByType(m->elem));
        Document *d = m->doc;
        for (auto *list : {&d->markers, &d->xrefs})
            list->erase(std::remove(list->begin(), list->end(), m), list->end());
        if (m->pgf)
            m->pgf->anchors.remove(m);
        objRemove(obj);
        markModified(d);
        return outcome(0);
    }
    // Element definitions and named objects with no document are refused.
    if (auto *n = dynamic_cast<Named *>(o)) {
        if (n->kind == FDK_KIND_ELEMENT_DEF || !n->doc)
            return outcome(FDK_E_REFUSED);
        Document *d = n->doc;
        removeNamed(n);
        markModified(d);
        return outcome(0);
    }
    // Only master pages may be deleted, and only when removePage agrees.
    if (auto *pg = dynamic_cast<Page *>(o)) {
        Document *d = pg->doc;
        if (FDK_KIND_OF(obj) != FDK_KIND_MASTER_PAGE || !removePage(pg))
            return outcome(FDK_E_REFUSED);
        markModified(d);
        return outcome(0);
    }
    if (auto *p = dynamic_cast<Paragraph *>(o)) {
        if (p->elem) {
            // An empty paragraph of a structured flow goes with the element that forms it.
            Element *e = p->elem;
            // Deletable only as the element's own paragraph, under a parent, with no child
            // elements, no anchors, and not locked.
            if (e->ownPgf() != p || !e->parent || e->first || !p->anchors.empty() || pgfLocked(p))
                return outcome(FDK_E_REFUSED);
            Document *d = p->doc;
            deleteElement(e);
            markModified(d);
            return outcome(0);
        }
        // A paragraph outside a flow, or the only one in it, is refused. Otherwise it is unlinked
        // from the flow's list, with ufirst or ulast updated at the ends. Example: deleting the
        // first of three makes the second ufirst, with no predecessor.
        if (!p->flow || (p->flow->ufirst == p && p->flow->ulast == p))
            return outcome(FDK_E_REFUSED);
        (p->uprev ? p->uprev->unext : p->flow->ufirst) = p->unext;
        (p->unext ? p->unext->uprev : p->flow->ulast) = p->uprev;
        Document *d = p->doc;
        objRemove(obj);
        markModified(d);
        return outcome(0);
    }
    return outcome(FDK_E_REFUSED);
}

// Only named objects and paragraphs have properties here. Each list starts with FDK_P_NAME (the
// name, or the paragraph's format), then its stored values. Other objects give FDK_E_BAD_PROPERTY
// and an empty list.
FdkPropVals FdkGetProps(FdkObjectId docId, FdkObjectId obj) {
    FdkPropVals out{0, nullptr};
    if (int injected = enter("FdkGetProps")) {
        outcome(injected);
        return out;
    }
    Object *o = objFind(obj);
    if (!o || !obj || (strictDocIds && o->owner != docId)) {
        outcome(!o || !obj ? FDK_E_BAD_OBJECT : FDK_E_BAD_DOCID);
        return out;
    }
    std::vector<FdkPropVal> vals;
    // Strings, metrics and ids keep their types; every other type is returned as a plain integer
    // from v.i.
    auto addValue = [&](int number, const Value &v) {
        switch (v.type) {
        case PropType::String: vals.push_back(makeStringVal(number, v.s)); break;
        case PropType::Metric: vals.push_back(makeIntVal(number, v.i, FDK_VAL_METRIC)); break;
        case PropType::Id: vals.push_back(makeIntVal(number, v.i, FDK_VAL_ID)); break;
        default: vals.push_back(makeIntVal(number, v.i)); break;
        }
    };
    if (auto *n = dynamic_cast<Named *>(o)) {
        vals.push_back(makeStringVal(FDK_P_NAME, n->name));
        for (auto &kv : n->props)
            addValue(kv.first, kv.second);
    } else if (auto *p = dynamic_cast<Paragraph *>(o)) {
        vals.push_back(makeStringVal(FDK_P_NAME, p->format));
        if (p->stored)
            for (auto &kv : p->stored->values)
                addValue(kv.first, kv.second);
    } else {
        outcome(FDK_E_BAD_PROPERTY);
        return out;
    }
    outcome(0);
    return makeVals(vals);
}

// Accepts single strings and integer-like values and skips lists. FDK_P_NAME only renames a
// paragraph's format; a named object's name is never changed here. Paragraph values go into a
// StoredProps created on first need. A repeated number keeps the later value. The owner is marked
// changed even when nothing applied.
void FdkSetProps(FdkObjectId docId, FdkObjectId obj, const FdkPropVals *props) {
    if (int injected = enter("FdkSetProps")) {
        outcome(injected);
        return;
    }
    Object *o = objFind(obj);
    if (!o || !obj || (strictDocIds && o->owner != docId)) {
        outcome(!o || !obj ? FDK_E_BAD_OBJECT : FDK_E_BAD_DOCID);
        return;
    }
    auto *n = dynamic_cast<Named *>(o);
    auto *p = dynamic_cast<Paragraph *>(o);
    if (!n && !p) {
        outcome(FDK_E_BAD_PROPERTY);
        return;
    }
    for (uint32_t i = 0; props && props->val && i < props->len; i++) {
        const FdkPropVal &v = props->val[i];
        Value val;
        if (v.propVal.valType == FDK_VAL_STRING) {
            val.type = PropType::String;
            val.s = v.propVal.u.sval ? v.propVal.u.sval : "";
        } else if (v.propVal.valType == FDK_VAL_INT || v.propVal.valType == FDK_VAL_METRIC || v.propVal.valType == FDK_VAL_ID) {
            val.type = v.propVal.valType == FDK_VAL_METRIC ? PropType::Metric
                       : v.propVal.valType == FDK_VAL_ID   ? PropType::Id
                                                           : PropType::Int;
            val.i = v.propVal.u.ival;
        } else {
            continue;
        }
        if (v.propIdent == FDK_P_NAME) {
            if (p && val.type == PropType::String)
                p->format = val.s;
            continue;
        }
        if (p) {
            if (!p->stored)
                p->stored = std::make_unique<StoredProps>();
            p->stored->values[v.propIdent] = val;
        }
        else
            n->props[v.propIdent] = val;
    }
    Document *d = p ? p->doc : n->doc;
    if (d)
        markModified(d);
    outcome(0);
}

// The range has no effect. The call is counted even when the document id is bad.
void FdkScrollToText(FdkObjectId docId, const FdkTextRange *range) {
    (void)range;
    if (int injected = enter("FdkScrollToText")) {
        outcome(injected);
        return;
    }
    state().scrolls++;
    outcome(docOf(docId) ? 0 : FDK_E_BAD_OBJECT);
}

// Counted like scrolls. Books are accepted as well as documents.
void FdkRedisplay(FdkObjectId docId) {
    if (int injected = enter("FdkRedisplay")) {
        outcome(injected);
        return;
    }
    state().redisplays++;
    outcome(docOf(docId) || bookOf(docId) ? 0 : FDK_E_BAD_OBJECT);
}

// ---------------------------------------------------------------- property rows

namespace {

// An unchecked cast, used only by the rows registered for documents below.
Document *D(Object *o) { return static_cast<Document *>(o); }

StoredProps *docStored(Object *o) { return &D(o)->stored; }

// The document's successor in the session's open order. 0 for the last one, or for a document not
// in the list.
FdkObjectId nextOpen(Object *o) {
    auto &v = session().openDocs;
    auto it = std::find(v.begin(), v.end(), o->id);
    return it == v.end() || it + 1 == v.end() ? 0 : *(it + 1);
}

// The first paragraph of the first flow, in flow order, that has one.
Paragraph *firstPgfOfDoc(Document *d) {
    for (Flow *f : d->flows)
        if (Paragraph *p = firstPgfOf(f))
            return p;
    return nullptr;
}

// A cell selection wins. Otherwise it climbs from the element of the paragraph where the text
// selection starts, and the first ancestor of element type 8 gives its fmt() id.
FdkObjectId selectedTable(Document *d) {
    CellSelection cells;
    if (cellSelection(d, cells))
        return cells.table;
    auto *p = FDK_KIND_OF(d->sel.beg.objId) == FDK_KIND_PGF ? objAs<Paragraph>(d->sel.beg.objId) : nullptr;
    for (Element *x = p ? p->elem : nullptr; x; x = x->parent)
        if (x->type() == 8)
            return x->fmt();
    return 0;
}

} // namespace

// Each row pairs a getter with an optional setter; both return 0 or an error code, and the stored
// rows added at the end keep whatever value was last set.
EMU_REGISTER_PROPS(FDK_KIND_DOC) {
    using Doc = Document;
    std::vector<PropRow> rows = {
        rowString<Doc>(FDK_P_DOC_PATH, &Doc::path, false),
        rowString<Doc>(FDK_P_DOC_TITLE, &Doc::title),
        // The changed mark: the host sets it at each change and clears it at a save; a client
        // may set it, as a real host lets one tell whether the document counts as changed.
        {FDK_P_DOC_MODIFIED, PropType::Int, [](Object *o, Value &v) { v.i = D(o)->modified; return 0; },
         [](Object *o, const Value &v) { D(o)->modified = v.i ? 1 : 0; return 0; }},
        rowInt<Doc>(FDK_P_DOC_SHOW_ALL_CONDITIONS, &Doc::showAll),
        rowInt<Doc>(FDK_P_ELEMENT_BOUNDARIES, &Doc::boundaries),
        rowString<Doc>(FDK_P_DOC_XMP, &Doc::xmp),
        {FDK_P_DOC_SHOWN, PropType::Int, [](Object *o, Value &v) { v.i = D(o)->visible; return 0; },
         [](Object *o, const Value &v) { D(o)->visible = v.i ? 1 : 0; return 0; }},
        {FDK_P_DOC_FRONT, PropType::Int, [](Object *o, Value &v) { v.i = D(o)->visible; return 0; },
         [](Object *o, const Value &v) {
             // Setting 0 does nothing. Any other value shows the document and brings it to the
             // front, and reading gives the shown flag.
             if (v.i) {
                 D(o)->visible = 1;
                 bringToFront(o->id);
             }
             return 0;
         }},
        {FDK_P_DOC_TEXT_SELECTION, PropType::TextRange, [](Object *o, Value &v) { v.tr = D(o)->sel; return 0; },
         [](Object *o, const Value &v) {
             Document *d = D(o);
             // A selection that names a start object must cover at least one paragraph. One whose
             // start object is 0 passes straight through.
             if (v.tr.beg.objId && !pgfsOfRange(d, v.tr).size())
                 return static_cast<int>(FDK_E_BAD_ARGUMENT);
             setTextSelection(d, v.tr);
             return 0;
         }},
        {FDK_P_DOC_ELEMENT_SELECTION, PropType::ElementRange, [](Object *o, Value &v) { v.er = D(o)->esel; return 0; },
         [](Object *o, const Value &v) {
             Document *d = D(o);
             // An all-zero start skips the checks, so the selection can be cleared. Otherwise both
             // ends must be valid element locations in this document.
             if (v.er.beg.parentId || v.er.beg.childId) {
                 if (!validElementLoc(d, v.er.beg) || !validElementLoc(d, v.er.end))
                     return static_cast<int>(FDK_E_BAD_ARGUMENT);
             }
             setElementSelection(d, v.er);
             return 0;
         }},
        {FDK_P_DOC_CURRENT_PAGE, PropType::Id, [](Object *o, Value &v) { v.i = static_cast<int32_t>(D(o)->currentPage); return 0; },
         [](Object *o, const Value &v) {
             // Only a page of this document can become the current page.
             auto *pg = objAs<Page>(static_cast<FdkObjectId>(v.i));
             if (!pg || pg->doc != D(o))
                 return static_cast<int>(FDK_E_BAD_ARGUMENT);
             D(o)->currentPage = pg->id;
             return 0;
         }},
        rowIdOf(FDK_P_DOC_NEXT_OPEN, nextOpen),
        rowIdOf(FDK_P_DOC_FIRST_GRAPHIC, [](Object *o) { return D(o)->graphics.empty() ? 0 : D(o)->graphics.front()->id; }),
        rowIdOf(FDK_P_DOC_FIRST_PGF, [](Object *o) { Paragraph *p = firstPgfOfDoc(D(o)); return p ? p->id : 0; }),
        rowIdOf(FDK_P_DOC_FIRST_VAR_FORMAT, [](Object *o) { return firstInCatalog(D(o), FDK_KIND_VAR_FORMAT); }),
        rowIdOf(FDK_P_DOC_FIRST_XREF, [](Object *o) { return D(o)->xrefs.empty() ? 0 : D(o)->xrefs.front()->id; }),
        rowIdOf(118, [](Object *) { return FdkObjectId(0); }),
        rowIdOf(FDK_P_DOC_FIRST_TABLE, [](Object *o) { return D(o)->tables.empty() ? 0 : D(o)->tables.front()->id; }),
        rowIdOf(FDK_P_DOC_FIRST_FLOW, [](Object *o) { return D(o)->flows.empty() ? 0 : D(o)->flows.front()->id; }),
        rowIdOf(FDK_P_DOC_FIRST_PGF_FORMAT, [](Object *o) { return firstInCatalog(D(o), FDK_KIND_PGF_FORMAT); }),
        rowIdOf(FDK_P_DOC_FIRST_CHAR_FORMAT, [](Object *o) { return firstInCatalog(D(o), FDK_KIND_CHAR_FORMAT); }),
        rowIdOf(FDK_P_DOC_FIRST_COND_FORMAT, [](Object *o) { return firstInCatalog(D(o), FDK_KIND_COND_FORMAT); }),
        rowIdOf(FDK_P_DOC_FIRST_TABLE_FORMAT, [](Object *o) { return firstInCatalog(D(o), FDK_KIND_TABLE_FORMAT); }),
        rowIdOf(FDK_P_DOC_FIRST_COLOR, [](Object *o) { return firstInCatalog(D(o), FDK_KIND_COLOR); }),
        rowIdOf(FDK_P_DOC_FIRST_SELECTED_GRAPHIC, [](Object *o) {
            for (Graphic *g : D(o)->graphics)
                if (g->selected)
                    return g->id;
            return FdkObjectId(0);
        }),
        rowIdOf(FDK_P_DOC_SELECTED_TABLE, [](Object *o) { return selectedTable(D(o)); }),
        rowIdOf(FDK_P_DOC_FIRST_TEXT_INSET, [](Object *o) { return D(o)->insets.empty() ? 0 : D(o)->insets.front()->id; }),
        rowIdOf(FDK_P_DOC_FIRST_BODY_PAGE, [](Object *o) { return D(o)->pages[0].empty() ? 0 : D(o)->pages[0].front()->id; }),
        rowIdOf(FDK_P_DOC_FIRST_MASTER_PAGE, [](Object *o) { return D(o)->pages[1].empty() ? 0 : D(o)->pages[1].front()->id; }),
        rowIdOf(FDK_P_DOC_FIRST_REF_PAGE, [](Object *o) { return D(o)->pages[2].empty() ? 0 : D(o)->pages[2].front()->id; }),
        rowIdOf(FDK_P_DOC_MAIN_FLOW, [](Object *o) { return D(o)->mainFlow ? D(o)->mainFlow->id : 0; }),
        rowIdOf(FDK_P_DOC_FIRST_ELEMENT_DEF, [](Object *o) { return firstInCatalog(D(o), FDK_KIND_ELEMENT_DEF); }),
        rowIdOf(FDK_P_HIGHEST_ELEMENT, [](Object *o) {
            Flow *f = D(o)->mainFlow;
            return f && f->root ? f->root->id : 0;
        }),
    };
    // Integer properties kept in the document's StoredProps by number, read back as they were set.
    for (int n : {33, 34, 35, 36, 133, 382, 383, 388})
        rows.push_back(rowStored(n, PropType::Int, docStored));
    rows.push_back(rowStored(FDK_P_DOC_PDF_JOB_OPTIONS, PropType::String, docStored));
    rows.push_back(rowStored(FDK_P_DOC_PDF_PAGE_WIDTH, PropType::Metric, docStored));
    rows.push_back(rowStored(FDK_P_DOC_PDF_PAGE_HEIGHT, PropType::Metric, docStored));
    return rows;
}

// Flow rows. The next flow is the following entry of the document's flow list, and 0 after the
// last.
EMU_REGISTER_PROPS(FDK_KIND_FLOW) {
    auto F = [](Object *o) { return static_cast<Flow *>(o); };
    return {
        rowString<Flow>(FDK_P_NAME, &Flow::name, false),
        rowIdOf(FDK_P_FLOW_NEXT, [](Object *o) {
            Flow *f = static_cast<Flow *>(o);
            auto &v = f->doc->flows;
            auto it = std::find(v.begin(), v.end(), f);
            return it == v.end() || it + 1 == v.end() ? 0 : (*(it + 1))->id;
        }),
        rowIdOf(FDK_P_FLOW_FIRST_FRAME, [](Object *o) { return static_cast<Flow *>(o)->frame; }),
        rowIdOf(FDK_P_HIGHEST_ELEMENT, [](Object *o) {
            Flow *f = static_cast<Flow *>(o);
            return f->root ? f->root->id : 0;
        }),
    };
    (void)F;
}

// Text frame rows, all derived from the frame's flow. The next frame in the flow is always 0.
EMU_REGISTER_PROPS(FDK_KIND_TEXT_FRAME) {
    auto flowOf = [](Object *o) { return static_cast<TextFrame *>(o)->flow; };
    (void)flowOf;
    return {
        rowIdOf(FDK_P_FRAME_FIRST_PGF, [](Object *o) {
            Paragraph *p = firstPgfOf(static_cast<TextFrame *>(o)->flow);
            return p ? p->id : 0;
        }),
        rowIdOf(FDK_P_FRAME_LAST_PGF, [](Object *o) {
            Paragraph *p = lastPgfOf(static_cast<TextFrame *>(o)->flow);
            return p ? p->id : 0;
        }),
        rowIdOf(FDK_P_FRAME_NEXT_IN_FLOW, [](Object *) { return FdkObjectId(0); }),
        rowIdOf(FDK_P_FRAME_FLOW, [](Object *o) { return static_cast<TextFrame *>(o)->flow->id; }),
        rowIdOf(FDK_P_PARENT_FRAME, [](Object *o) { return static_cast<TextFrame *>(o)->pageFrame; }),
    };
}

// Page frames report no parent frame.
EMU_REGISTER_PROPS(FDK_KIND_PAGE_FRAME) {
    return {
        rowIdOf(FDK_P_PARENT_FRAME, [](Object *) { return FdkObjectId(0); }),
        rowIdOf(FDK_P_FRAME_PAGE, [](Object *o) { return static_cast<PageFrame *>(o)->page; }),
        rowIdOf(FDK_P_FRAME_FIRST_GRAPHIC, [](Object *o) { return static_cast<PageFrame *>(o)->firstGraphic; }),
    };
}

namespace {

// Shared by body, master and reference pages.
std::vector<PropRow> pageRows() {
    return {
        rowString<Page>(FDK_P_NAME, &Page::name, false),
        rowInt<Page>(FDK_P_PAGE_NUMBER, &Page::number, false),
        rowString<Page>(FDK_P_PAGE_MASTER, &Page::master, false),
        rowString<Page>(FDK_P_PAGE_NUMBER_TEXT, &Page::numberText, false),
        rowId<Page>(FDK_P_PAGE_NEXT, &Page::nextPage),
    };
}

} // namespace

EMU_REGISTER_PROPS(FDK_KIND_BODY_PAGE) { return pageRows(); }
EMU_REGISTER_PROPS(FDK_KIND_MASTER_PAGE) { return pageRows(); }
EMU_REGISTER_PROPS(FDK_KIND_REF_PAGE) { return pageRows(); }

// Paragraph rows. The name is the format name, set as given without a catalog check, and the
// autonumber has no setter.
EMU_REGISTER_PROPS(FDK_KIND_PGF) {
    using P = Paragraph;
    auto P_ = [](Object *o) { return static_cast<Paragraph *>(o); };
    (void)P_;
    return {
        {FDK_P_NAME, PropType::String,
         [](Object *o, Value &v) {
             v.s = static_cast<P *>(o)->format;
             return 0;
         },
         [](Object *o, const Value &v) {
             static_cast<P *>(o)->format = v.s;
             return 0;
         }},
        rowInt<P>(FDK_P_UNIQUE_ID, &P::uniqueId, false),
        rowInt<P>(FDK_P_PGF_CHANGE_BAR, &P::changeBar),
        rowInt<P>(FDK_P_PGF_FLAG_722, &P::flag722),
        {FDK_P_PGF_AUTONUMBER, PropType::String,
         [](Object *o, Value &v) {
             v.s = static_cast<P *>(o)->autonumber;
             return 0;
         },
         nullptr},
        rowIdOf(FDK_P_PGF_NEXT, [](Object *o) {
            Paragraph *n = nextPgf(static_cast<Paragraph *>(o));
            return n ? n->id : 0;
        }),
        rowIdOf(FDK_P_PGF_PREV, [](Object *o) {
            Paragraph *n = prevPgf(static_cast<Paragraph *>(o));
            return n ? n->id : 0;
        }),
        rowIdOf(FDK_P_PGF_NEXT_IN_DOC, [](Object *o) {
            // Next in the same flow first. Past the last paragraph of a flow, the first paragraph
            // of the following flows that has one. Example: flows F1, F2 (empty), F3 — the last of
            // F1 leads to the first of F3.
            Paragraph *p = static_cast<Paragraph *>(o);
            if (Paragraph *n = nextPgf(p))
                return n->id;
            if (holderOf(p) != (flowOfPgf(p) ? flowOfPgf(p)->frame : 0))
                return FdkObjectId(0); // the last paragraph of a cell
            Flow *f = flowOfPgf(p);
            auto &v = p->doc->flows;
            // The increment in the condition steps past the current flow before each test and
            // stops at the end of the list.
            for (auto it = std::find(v.begin(), v.end(), f); it != v.end() && ++it != v.end();)
                if (Paragraph *q = firstPgfOf(*it))
                    return q->id;
            return FdkObjectId(0);
        }),
        rowIdOf(FDK_P_PGF_HOLDER, [](Object *o) { return holderOf(static_cast<Paragraph *>(o)); }),
        rowIdOf(FDK_P_PGF_FRAME, [](Object *o) {
            Flow *f = flowOfPgf(static_cast<Paragraph *>(o));
            return f ? f->frame : 0;
        }),
    };
}

namespace {

// Every named kind gets its name. A next row is added only for a nonzero property number, so kinds
// built with 0 have none.
std::vector<PropRow> namedRows(int nextNumber) {
    std::vector<PropRow> rows = {rowString<Named>(FDK_P_NAME, &Named::name, false)};
    if (nextNumber)
        rows.push_back(rowIdOf(nextNumber, [](Object *o) { return nextInCatalog(static_cast<Named *>(o)); }));
    return rows;
}

} // namespace

EMU_REGISTER_PROPS(FDK_KIND_PGF_FORMAT) { return namedRows(0); }
EMU_REGISTER_PROPS(FDK_KIND_CHAR_FORMAT) { return namedRows(0); }
EMU_REGISTER_PROPS(FDK_KIND_MARKER_TYPE) { return namedRows(0); }
EMU_REGISTER_PROPS(FDK_KIND_COLOR) { return namedRows(FDK_P_COLOR_NEXT); }
EMU_REGISTER_PROPS(FDK_KIND_COND_FORMAT) {
    auto rows = namedRows(FDK_P_COND_NEXT);
    rows.push_back(rowInt<Named>(FDK_P_COND_SHOWN, &Named::shown));
    return rows;
}
EMU_REGISTER_PROPS(FDK_KIND_XREF_FORMAT) {
    auto rows = namedRows(0);
    rows.push_back(rowString<Named>(FDK_P_XREF_FORMAT_DEF, &Named::definition));
    return rows;
}
EMU_REGISTER_PROPS(FDK_KIND_VAR_FORMAT) {
    auto rows = namedRows(FDK_P_VAR_NEXT);
    rows.push_back(rowInt<Named>(FDK_P_VAR_KEEP, &Named::keep, false));
    return rows;
}
EMU_REGISTER_PROPS(FDK_KIND_TABLE_FORMAT) {
    auto rows = namedRows(FDK_P_TABLE_FORMAT_NEXT);
    // Table formats report their name twice, under FDK_P_NAME and FDK_P_TABLE_FORMAT_NAME.
    rows.push_back(rowString<Named>(FDK_P_TABLE_FORMAT_NAME, &Named::name, false));
    return rows;
}

// ---------------------------------------------------------------- control

namespace emu {

// Sets openByUser so FdkOpen sends notification 2 whatever the switch. The default script and the
// returned list are freed before the id is returned.
FdkObjectId userOpen(const std::string &windowsPath) {
    FdkPropVals script = FdkGetOpenDefaultParams();
    FdkPropVals ret{0, nullptr};
    openByUser = true;
    FdkObjectId id = FdkOpen(windowsPath.c_str(), &script, &ret);
    openByUser = false;
    FdkFreePropVals(&script);
    FdkFreePropVals(&ret);
    return id;
}

} // namespace emu
