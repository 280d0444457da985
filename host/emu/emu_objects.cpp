// Object registry, the session object and its properties.
#include <cstdio>
#include <cstdlib>

#include "emu_control.h"
#include "emu_internal.h"
#include "emu_model.h"

int FdkErrno = 0;

namespace emu {

namespace {

// Holds a table of slots for each kind, plus the session, which answers to id 0.
struct Registry {
    // objects[kind][serial - 1]; a deleted object leaves a null slot, so ids are never reused.
    objectSlots::Slots objects[FDK_KIND_MAX];
    Session session;
};

// Made on first use; the pointers (constant-initialised) spare each call the guard of a local
// static.
Registry *made = nullptr;
// The first call creates the registry, stores its address in made and points objectSlots::objects
// at its tables.
Registry &makeRegistry() {
    static Registry r;
    made = &r;
    objectSlots::objects = r.objects;
    return r;
}
inline Registry &registry() { return made ? *made : makeRegistry(); }

} // namespace

objectSlots::Slots *objectSlots::objects = nullptr;
constinit objectSlots::SlotsView objectSlots::elements;

namespace {

// Points objectSlots::elements at the element table's current buffer and size; it has to run after
// each push_back or clear of that table, since either may move or empty the buffer.
void elementsChanged() {
    const objectSlots::Slots &slots = registry().objects[FDK_KIND_ELEMENT];
    objectSlots::elements = objectSlots::SlotsView{slots.data(), slots.size()};
}

} // namespace

Session &session() { return registry().session; }

namespace {

// Whether the object may go into the table of the kind: the table of a type's own kind takes that
// type only (soleKindOf).
bool fitsKind(uint32_t kind, const Object &o) {
    // fits fails only when kind is the sole kind of the given type and the object's dynamic type
    // is not exactly that type, so a class derived from Element is refused in Element's table.
    auto fits = [&](uint32_t sole, const std::type_info &type) { return kind != sole || typeid(o) == type; };
    return fits(soleKindOf<Element>, typeid(Element)) && fits(soleKindOf<Paragraph>, typeid(Paragraph)) &&
           fits(soleKindOf<Document>, typeid(Document));
}

} // namespace

FdkObjectId objAdd(uint32_t kind, std::unique_ptr<Object> obj, FdkObjectId owner) {
    // Kind 0 has no table because id 0 is the session, so kind 0 aborts just as an out-of-range
    // kind does.
    if (kind == 0 || kind >= FDK_KIND_MAX) {
        std::fprintf(stderr, "emulated host: object of invalid kind %u\n", kind);
        std::abort();
    }
    if (!fitsKind(kind, *obj)) {
        std::fprintf(stderr, "emulated host: object of kind %u of another type\n", kind);
        std::abort();
    }
    auto &slots = registry().objects[kind];
    // The serial takes the low 24 bits, so one kind holds at most 0xFFFFFF objects, deleted slots
    // included.
    if (slots.size() >= 0xFFFFFFu) {
        std::fprintf(stderr, "emulated host: ids of kind %u exhausted\n", kind);
        std::abort();
    }
    // For example, a kind-3 object added after four earlier ones gets serial 5 and id 0x03000005;
    // serials start at 1, so no object gets id 0.
    FdkObjectId id = (kind << 24) | static_cast<FdkObjectId>(slots.size() + 1);
    obj->id = id;
    obj->owner = owner;
    slots.push_back(std::move(obj));
    if (kind == FDK_KIND_ELEMENT)
        elementsChanged();
    return id;
}

Object *objectSlots::findSlow(FdkObjectId id) {
    Registry &r = registry();
    if (id == 0)
        return &r.session;
    uint32_t kind = FDK_KIND_OF(id);
    uint32_t serial = id & 0xFFFFFFu;
    // Serial 0, a kind past the table and a serial past the end all give null; a deleted slot also
    // gives null through get().
    if (kind >= FDK_KIND_MAX || serial == 0)
        return nullptr;
    auto &slots = r.objects[kind];
    if (serial > slots.size())
        return nullptr;
    return slots[serial - 1].get();
}

void objRemove(FdkObjectId id) {
    // Id 0 and ids that are unknown or already removed are ignored, so removing twice does
    // nothing.
    if (id == 0 || !objFind(id))
        return;
    // The emptied slot stays in place, so the table's size and the serials of later objects do not
    // change.
    registry().objects[FDK_KIND_OF(id)][(id & 0xFFFFFFu) - 1].reset();
}

std::vector<FdkObjectId> objList(uint32_t kind) {
    std::vector<FdkObjectId> ids;
    if (kind == 0 || kind >= FDK_KIND_MAX)
        return ids;
    // Ids come out in order of creation, with removed objects skipped.
    for (auto &o : registry().objects[kind])
        if (o)
            ids.push_back(o->id);
    return ids;
}

void resetObjects() {
    Registry &r = registry();
    for (auto &slots : r.objects)
        slots.clear();
    elementsChanged();
    // The session goes back to its default values after the tables are emptied and the element
    // view is refreshed.
    r.session = Session{};
}

// ---------------------------------------------------------------- session properties

namespace {

// Returns 0 for an empty list.
FdkObjectId firstOf(const std::vector<FdkObjectId> &list) { return list.empty() ? 0 : list.front(); }

} // namespace

EMU_REGISTER_PROPS(0) {
    using S = Session;
    std::vector<PropRow> rows = {
        rowInt<S>(43, &S::hostMajor, false),
        rowInt<S>(44, &S::hostMinor, false),
        rowInt<S>(577, &S::language, false),
        rowInt<S>(91, &S::switch91),
        rowInt<S>(92, &S::displaying),
        rowInt<S>(93, &S::switch93),
        rowString<S>(87, &S::homeDir, false),
        rowString<S>(2422, &S::view),
        {53, PropType::Id,
         [](Object *o, Value &v) {
             // The four list properties each report only the first id of their list, or 0 when it
             // is empty.
             v.i = static_cast<int32_t>(firstOf(static_cast<S *>(o)->openDocs));
             return 0;
         },
         nullptr},
        {54, PropType::Id,
         [](Object *o, Value &v) {
             v.i = static_cast<int32_t>(firstOf(static_cast<S *>(o)->openBooks));
             return 0;
         },
         nullptr},
        {97, PropType::Id,
         [](Object *o, Value &v) {
             v.i = static_cast<int32_t>(firstOf(static_cast<S *>(o)->menuObjects));
             return 0;
         },
         nullptr},
        {98, PropType::Id,
         [](Object *o, Value &v) {
             v.i = static_cast<int32_t>(firstOf(static_cast<S *>(o)->commands));
             return 0;
         },
         nullptr},
    };
    // The active document and book: any live object of the right kind, or 0 for none.
    auto activeRow = [](int number, FdkObjectId S::*field, uint32_t kind) {
        // Keeps the getter from rowId and replaces its setter with one that checks the id.
        PropRow r = rowId<S>(number, field, false);
        r.set = [field, kind](Object *o, const Value &v) {
            FdkObjectId id = static_cast<FdkObjectId>(v.i);
            // A non-zero id must be of the row's kind and still live; otherwise the result is
            // FDK_E_BAD_ARGUMENT and the field keeps its value.
            if (id != 0 && (FDK_KIND_OF(id) != kind || !objFind(id)))
                return static_cast<int>(FDK_E_BAD_ARGUMENT);
            // Making a document or book active brings its window to the front.
            if (id)
                bringToFront(id);
            else
                static_cast<S *>(o)->*field = 0;
            // For a non-zero id this setter writes nothing to the field itself and leaves that to
            // bringToFront; only 0 is stored directly.
            return 0;
        };
        return r;
    };
    rows.push_back(activeRow(51, &S::activeDoc, FDK_KIND_DOC));
    rows.push_back(activeRow(52, &S::activeBook, FDK_KIND_BOOK));
    return rows;
}

} // namespace emu
