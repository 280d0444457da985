// The emulated host kit's inner model: objects, property tables, counters, failure injection.
// Modules of host/emu build on this; the plug-in sees only the Fdk operations.
#ifndef EMU_INTERNAL_H
#define EMU_INTERNAL_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "../fdk_base.h"

namespace emu {

// Appends one code point to a UTF-8 text.
inline void appendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}


// Whether this build runs under AddressSanitizer. The emulated host's own pools (element slabs,
// kept kit blocks) then give every object a block of its own, so that a use after free is seen.
#if defined(__SANITIZE_ADDRESS__)
#define EMU_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EMU_ASAN 1
#endif
#endif
#ifndef EMU_ASAN
#define EMU_ASAN 0
#endif

// A kit block holding a copy of the n bytes of text and a closing zero (FdkStrCopy by length).
char *kitCopy(const char *text, size_t n);
inline char *kitCopy(const std::string &s) { return kitCopy(s.data(), s.size()); }

// ---------------------------------------------------------------- objects

// Every host object. Ids are (kind << 24) | serial, serials from 1, never reused.
struct Object {
    FdkObjectId id = 0;
    FdkObjectId owner = 0; // the document or book an object lives in; 0 for top-level objects
    virtual ~Object() = default;
};

// Registers an object under a fresh id of the kind; the registry owns it.
FdkObjectId objAdd(uint32_t kind, std::unique_ptr<Object> obj, FdkObjectId owner);
// Objects by kind and serial: objects[kind][serial - 1], null once deleted (ids are never reused).
namespace objectSlots {
using Slots = std::vector<std::unique_ptr<Object>>;
// FDK_KIND_MAX tables, made on first use (null before).
extern Slots *objects;
Object *findSlow(FdkObjectId id);
// The element table's slots and their count, as objAdd and the reset leave them: the walks'
// getters read them on every call.
struct SlotsView {
    const std::unique_ptr<Object> *slots = nullptr;
    size_t count = 0;
};
extern SlotsView elements;
// The object in the element table's slot of an id, or null. One compare tells the kind and the
// serial: counted (unsigned) from the table's first id, an id of another kind or of serial 0 lies
// 2^24 - 1 or more on, more than objAdd lets the table hold.
inline Object *elementSlot(FdkObjectId id) {
    uint32_t index = id - ((uint32_t{FDK_KIND_ELEMENT} << 24) | 1u);
    return index < elements.count ? elements.slots[index].get() : nullptr;
}
} // namespace objectSlots

// The live object of an id (0 gives the session), or null.
inline Object *objFind(FdkObjectId id) {
    uint32_t kind = FDK_KIND_OF(id);
    uint32_t serial = id & 0xFFFFFFu;
    if (!objectSlots::objects || serial == 0 || kind >= FDK_KIND_MAX)
        return objectSlots::findSlow(id);
    const objectSlots::Slots &slots = objectSlots::objects[kind];
    return serial <= slots.size() ? slots[serial - 1].get() : nullptr;
}
// Deletes the object; its id is stale from then on.
void objRemove(FdkObjectId id);
// Live objects of a kind, in creation order.
std::vector<FdkObjectId> objList(uint32_t kind);

// The kind whose table holds every object of type T and nothing else, for the types that have
// one (objAdd checks it); 0 for the others.
struct Element;
struct Paragraph;
struct Document;
template <class T> constexpr uint32_t soleKindOf = 0;
template <> inline constexpr uint32_t soleKindOf<Element> = FDK_KIND_ELEMENT;
template <> inline constexpr uint32_t soleKindOf<Paragraph> = FDK_KIND_PGF;
template <> inline constexpr uint32_t soleKindOf<Document> = FDK_KIND_DOC;

// The object as a T, or null; an object of exactly that type (nearly always) is told at once, and
// one of a type with a kind of its own by its id alone.
template <class T> T *objAs(FdkObjectId id) {
    if constexpr (soleKindOf<T> != 0) {
        return FDK_KIND_OF(id) == soleKindOf<T> ? static_cast<T *>(objFind(id)) : nullptr;
    } else {
        Object *o = objFind(id);
        if (o && typeid(*o) == typeid(T))
            return static_cast<T *>(o);
        return dynamic_cast<T *>(o);
    }
}

// ---------------------------------------------------------------- property values and tables

enum class PropType { Int, Id, String, Strings, Ints, Metric, Metrics, TextLoc, TextRange, ElementRange };

const char *propTypeName(PropType t);

struct Value {
    PropType type = PropType::Int;
    int32_t i = 0; // Int, Id (as id), Metric
    std::string s;
    std::vector<std::string> ss;
    std::vector<int32_t> is; // Ints, Metrics
    FdkTextLoc tl{};
    FdkTextRange tr{};
    FdkElementRange er{};
};

// A getter fills the value and answers 0, or an FdkErrno code; a setter likewise.
using PropGetter = std::function<int(Object *obj, Value &out)>;
using PropSetter = std::function<int(Object *obj, const Value &in)>;

struct PropRow {
    int number = 0;
    PropType type = PropType::Int;
    PropGetter get; // empty: write-only
    PropSetter set; // empty: read-only
};

// Adds rows to the table of an object kind (a later row of the same number replaces the earlier).
void propRegister(uint32_t kind, std::vector<PropRow> rows);

// The rows of each kind by number, for the numbers below kDenseRows (kept by propRegister).
namespace props {
constexpr int kDenseRows = 4096;
using Dense = std::vector<const PropRow *>;
extern Dense *dense; // FDK_KIND_MAX tables, null before the first registration
const PropRow *findSlow(uint32_t kind, int number);
} // namespace props

inline const PropRow *propFind(uint32_t kind, int number) {
    if (!props::dense || kind >= FDK_KIND_MAX || number < 0 || number >= props::kDenseRows)
        return props::findSlow(kind, number);
    const props::Dense &rows = props::dense[kind];
    return static_cast<size_t>(number) < rows.size() ? rows[static_cast<size_t>(number)] : nullptr;
}

// Runs at library load: EMU_REGISTER_PROPS(kind) { return { rows... }; }
struct PropRegistrar {
    PropRegistrar(uint32_t kind, std::vector<PropRow> (*make)()) { propRegister(kind, make()); }
};
#define EMU_CONCAT2(a, b) a##b
#define EMU_CONCAT(a, b) EMU_CONCAT2(a, b)
#define EMU_REGISTER_PROPS(kind)                                                                  \
    static std::vector<emu::PropRow> EMU_CONCAT(emuRows_, __LINE__)();                            \
    static emu::PropRegistrar EMU_CONCAT(emuReg_, __LINE__)(kind, &EMU_CONCAT(emuRows_, __LINE__)); \
    static std::vector<emu::PropRow> EMU_CONCAT(emuRows_, __LINE__)()

// Row helpers for fields of a concrete object type.
template <class T> PropRow rowInt(int number, int32_t T::*field, bool settable = true) {
    PropRow r{number, PropType::Int, nullptr, nullptr};
    r.get = [field](Object *o, Value &v) { v.i = static_cast<T *>(o)->*field; return 0; };
    if (settable)
        r.set = [field](Object *o, const Value &v) { static_cast<T *>(o)->*field = v.i; return 0; };
    return r;
}
template <class T> PropRow rowId(int number, FdkObjectId T::*field, bool settable = false) {
    PropRow r{number, PropType::Id, nullptr, nullptr};
    r.get = [field](Object *o, Value &v) {
        v.i = static_cast<int32_t>(static_cast<T *>(o)->*field);
        return 0;
    };
    if (settable)
        r.set = [field](Object *o, const Value &v) {
            static_cast<T *>(o)->*field = static_cast<FdkObjectId>(v.i);
            return 0;
        };
    return r;
}
template <class T> PropRow rowString(int number, std::string T::*field, bool settable = true) {
    PropRow r{number, PropType::String, nullptr, nullptr};
    r.get = [field](Object *o, Value &v) { v.s = static_cast<T *>(o)->*field; return 0; };
    if (settable)
        r.set = [field](Object *o, const Value &v) { static_cast<T *>(o)->*field = v.s; return 0; };
    return r;
}

// A read-only id computed from the object (links, chains, owners).
inline PropRow rowIdOf(int number, FdkObjectId (*get)(Object *)) {
    return PropRow{number, PropType::Id,
                   [get](Object *o, Value &v) {
                       v.i = static_cast<int32_t>(get(o));
                       return 0;
                   },
                   nullptr};
}

// Values kept on any object for properties that are stored without effect.
struct StoredProps {
    std::unordered_map<int, Value> values;
};
PropRow rowStored(int number, PropType type, StoredProps *(*of)(Object *), Value initial = Value{});

// The property operations' common path: counts, checks the object, the docId and the row.
// Gives the row and object, or null with FdkErrno set.
const PropRow *propEnter(const char *op, FdkObjectId docId, FdkObjectId objId, int prop,
                         PropType type, Object **obj);

// ---------------------------------------------------------------- session

struct Session : Object {
    int32_t hostMajor = 17;
    int32_t hostMinor = 0;
    int32_t language = 1;
    int32_t switch91 = 0;
    int32_t displaying = 1;
    int32_t switch93 = 1;
    FdkObjectId activeDoc = 0;
    FdkObjectId activeBook = 0;
    std::vector<FdkObjectId> openDocs;  // host order: order of opening
    std::vector<FdkObjectId> openBooks;
    // The open documents and books in the order they were opened or last came to the front, the
    // latest at the back.
    std::vector<FdkObjectId> frontOrder;
    std::vector<FdkObjectId> menuObjects; // menus and commands, in definition order
    std::vector<FdkObjectId> commands;
    std::string view = "WYSIWYG View";
    std::string homeDir = "C:\\Program Files\\Host";
    StoredProps stored;
};
Session &session();

// Modules with state of their own register what resetSession must do for them.
void onReset(void (*hook)());
struct ResetRegistrar {
    explicit ResetRegistrar(void (*hook)()) { onReset(hook); }
};
#define EMU_ON_RESET(fn) static emu::ResetRegistrar EMU_CONCAT(emuReset_, __LINE__)(fn)

// ---------------------------------------------------------------- counters and failures

// Counts one call of an operation (and of the property it names, when prop >= 0) and answers
// the injected failure code for this call, or 0. op is a string literal: its address stands for
// the name.
int enter(const char *op, int prop = -1);

// Sets FdkErrno from an outcome and passes it on.
inline int outcome(int code) {
    FdkErrno = code;
    return code;
}

// Strict docId checking (default on).
extern bool strictDocIds;
// Strict UTF-8 checking of texts given to setters (default on).
extern bool strictUtf8;

// Number of host-kit blocks allocated and not yet freed.
long liveBlocks();

// ---------------------------------------------------------------- platform services

// Windows path <-> native path under the configured root.
// A path that leaves the root has no native path: "" (every file operation on it fails); nor has
// one that Windows cannot hold, with a ':' anywhere but after a drive letter at its start
// ("C:\a\C:\b.fm", "a\b:c.fm").
bool colonOutOfPlace(const std::string &path);
std::string nativePath(const std::string &windowsPath);
std::string windowsPath(const std::string &nativePath);
bool insideRoot(const std::string &windowsPath);
// A Windows path as the host keeps it: "/" made "\", doubled separators made one, "." parts
// dropped and each ".." taking the part before it away ("C:\a\..\b.fm" is "C:\b.fm"; a relative
// path keeps the ".." it starts with), no trailing separator but a root's.
std::string resolvedWindowsPath(const std::string &path);
// The path relative to the folder as a book file names it ("ch\a.fm", "..\common\b.fm"); the
// path itself, resolved, when it lies on another drive or share or is not absolute. One whose
// first part holds a ':' ("C:\x.fm" below the folder's part "C:") starts ".\", so that a reader
// takes it as relative.
std::string pathFromFolder(const std::string &folder, const std::string &path);
// "PATH lies outside the root ROOT", or "PATH is no Windows path (a ':' after its start)"
std::string outsideRootReason(const std::string &windowsPath);
// A relative path made full against the folder this process runs in, in Windows form under the
// root ("work/e" run in /srv is "\srv\work\e" with the root "/"), as the host's choosers give a
// full path; a path with a root, "" and a path from a folder outside the root stay as they are.
std::string fullPath(const std::string &path);

// Files written whole or not at all (temporary file beside the real target, renamed over it; links
// followed, mode kept, hard-linked files rewritten in place). False with a reason when the old
// file was left as it was.
bool writeWholeFile(const std::string &nativePath, const std::string &bytes, std::string &reason);
// The same with content written as it is made: make calls put with each piece in order (put
// answers false once the write has failed, and takes nothing more).
using PutBytes = std::function<bool(const char *data, size_t size)>;
bool writeWholeFile(const std::string &nativePath, const std::function<void(const PutBytes &put)> &make,
                    std::string &reason);
bool readWholeFile(const std::string &nativePath, std::string &out);
// The same with the content of a complete temporary file, which is removed afterwards.
bool replaceWithFile(const std::string &nativeTemp, const std::string &nativeTarget, std::string &reason);

// ---------------------------------------------------------------- notifications

// Delivers a notification to the client when it asked for it (FdkRequestNotification).
void notify(int notification, FdkObjectId docId, const std::string &text, int value);
bool notificationRequested(int n);
void requestNotification(int n);

// ---------------------------------------------------------------- operations shared by object areas

// FdkGetNamedObject and FdkNewNamedObject dispatch on the named kind: each area registers the
// kinds it owns. A finder answers 0 and sets out, or answers an FdkErrno code; a creator likewise
// (null: the kind cannot be created). docId is checked by the area.
using NamedObjectFn = std::function<int(FdkObjectId docId, const std::string &name, FdkObjectId &out)>;
void registerNamedKind(uint32_t kind, NamedObjectFn find, NamedObjectFn create);

// FdkClose dispatches on the kind of the id: each area registers the kinds it can close. The
// closer answers 0 or an FdkErrno code.
using CloseFn = std::function<int(FdkObjectId id, int flags)>;
void registerCloser(uint32_t kind, CloseFn close);

// The clipboard holds one content of the area that copied it (text or elements of a document).
struct ClipContent {
    virtual ~ClipContent() = default;
    virtual std::unique_ptr<ClipContent> clone() const = 0;
};
// How copy, cut and paste reach a document's selection: the documents area registers them.
// copy/cut answer 0 and the content, or an FdkErrno code (-1004 for an empty selection);
// paste answers 0 or a code.
struct ClipboardSource {
    std::function<int(FdkObjectId doc, int flags, bool cut, std::unique_ptr<ClipContent> &out)> take;
    std::function<int(FdkObjectId doc, int flags, const ClipContent &content)> paste;
};
void registerClipboardSource(ClipboardSource source);
// The clipboard's content now, or null when it is empty.
const ClipContent *clipboard();
void setClipboard(std::unique_ptr<ClipContent> content);

} // namespace emu

#endif
