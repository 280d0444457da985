// The property tables of the object kinds (one row per property: number, type, getter, setter) and
// the get and set operations (FdkGetInt ... FdkSetElementRange) over them.
#include <cstring>
#include <unordered_map>

#include "emu_counting.h"
#include "emu_internal.h"
#include "emu_model.h"

namespace emu {

// When true, the row path (propEnter) and the fast element path (getWord) accept an object only if
// its owner equals the docId passed in; when false, docId is never compared.
bool strictDocIds = true;
// When true, FdkSetString and FdkSetStrings refuse text that FdkIsValidUtf8 rejects with
// FDK_E_BAD_ARGUMENT, before any object is looked up; a null text is never refused.
bool strictUtf8 = true;

namespace {

// The rows of each kind by number.
using RowTable = std::unordered_map<int, PropRow>;
// One RowTable per kind, indexed by kind number. As a function-local static it is built on its
// first call, so a registration made from any initializer finds it constructed.
std::vector<RowTable> &tables() {
    static std::vector<RowTable> t(FDK_KIND_MAX);
    return t;
}

} // namespace

// Stays null until rebuildDense or findSlow first calls makeDense.
props::Dense *props::dense = nullptr;

namespace {

// Builds one Dense per kind once and points props::dense at its data. The vector is never resized,
// so the pointer stays valid.
props::Dense *makeDense() {
    static std::vector<props::Dense> d(FDK_KIND_MAX);
    props::dense = d.data();
    return props::dense;
}

// The kind's rows by number again, after a registration (rows of an unordered map stay where
// they are when it grows).
void rebuildDense(uint32_t kind) {
    // Refilled from the map on every registration. Numbers outside [0, kDenseRows) stay only in
    // the map, and findSlow looks them up there. Example: numbers 2 and 5 give six slots, with
    // slots 0, 1, 3 and 4 left null.
    props::Dense &rows = (props::dense ? props::dense : makeDense())[kind];
    rows.clear();
    for (const auto &entry : tables()[kind]) {
        if (entry.first < 0 || entry.first >= props::kDenseRows)
            continue;
        // Grows only to the largest number seen, so the size ends at the highest dense number plus
        // one.
        if (static_cast<size_t>(entry.first) >= rows.size())
            rows.resize(static_cast<size_t>(entry.first) + 1, nullptr);
        rows[static_cast<size_t>(entry.first)] = &entry.second;
    }
}

// Int asked of an Id row, or Id asked of an Int row, passes. Every other pair must match exactly,
// so Metric asked of an Int row fails.
bool compatible(PropType row, PropType asked) {
    if (row == asked)
        return true;
    // Ids and integers are both 32-bit words; the Parts read some ids as integers.
    return (row == PropType::Int && asked == PropType::Id) || (row == PropType::Id && asked == PropType::Int);
}

} // namespace

// "?" covers a value outside the listed enumerators.
const char *propTypeName(PropType t) {
    switch (t) {
    case PropType::Int: return "int";
    case PropType::Id: return "id";
    case PropType::String: return "string";
    case PropType::Strings: return "strings";
    case PropType::Ints: return "ints";
    case PropType::Metric: return "metric";
    case PropType::Metrics: return "metrics";
    case PropType::TextLoc: return "text location";
    case PropType::TextRange: return "text range";
    case PropType::ElementRange: return "element range";
    }
    return "?";
}

// A row replaces any earlier row with the same number, whether from this call or an earlier one.
// at() throws std::out_of_range for a kind at or past FDK_KIND_MAX. Dense is rebuilt once, after
// all rows are in.
void propRegister(uint32_t kind, std::vector<PropRow> rows) {
    RowTable &t = tables().at(kind);
    for (PropRow &r : rows)
        t[r.number] = std::move(r);
    rebuildDense(kind);
}

// Numbers in the dense range are answered from Dense alone, which mirrors the map. Other numbers
// are hashed. An out-of-range kind or unknown number gives nullptr.
const PropRow *props::findSlow(uint32_t kind, int number) {
    if (kind >= FDK_KIND_MAX)
        return nullptr;
    if (number >= 0 && number < kDenseRows) {
        const Dense &rows = (dense ? dense : makeDense())[kind];
        return static_cast<size_t>(number) < rows.size() ? rows[static_cast<size_t>(number)] : nullptr;
    }
    const RowTable &t = tables()[kind];
    auto it = t.find(number);
    return it == t.end() ? nullptr : &it->second;
}

// The value lives in the map of the StoredProps that `of` picks from the object, keyed by the
// property number. initial takes the row's type, so reading a property never set returns initial
// with that type. The setter stores the Value whole.
PropRow rowStored(int number, PropType type, StoredProps *(*of)(Object *), Value initial) {
    initial.type = type;
    PropRow r{number, type, nullptr, nullptr};
    r.get = [number, of, initial](Object *o, Value &v) {
        auto &values = of(o)->values;
        auto it = values.find(number);
        v = it == values.end() ? initial : it->second;
        return 0;
    };
    r.set = [number, of](Object *o, const Value &v) {
        of(o)->values[number] = v;
        return 0;
    };
    return r;
}

// Checks run in a fixed order: injected failure, object, document, then row and type. The first
// that fails sets the outcome and returns nullptr with *obj null. The kind comes from the id's
// bits through FDK_KIND_OF. On success no outcome is set yet; the caller sets it after the getter
// or setter runs.
const PropRow *propEnter(const char *op, FdkObjectId docId, FdkObjectId objId, int prop, PropType type,
                         Object **obj) {
    *obj = nullptr;
    int injected = counting::enter(op, prop);
    if (injected) {
        outcome(injected);
        return nullptr;
    }
    Object *o = objFind(objId);
    if (!o) {
        outcome(FDK_E_BAD_OBJECT);
        return nullptr;
    }
    if (strictDocIds && docId != o->owner) {
        outcome(FDK_E_BAD_DOCID);
        return nullptr;
    }
    const PropRow *row = propFind(FDK_KIND_OF(objId), prop);
    if (!row || !compatible(row->type, type)) {
        outcome(FDK_E_BAD_PROPERTY);
        return nullptr;
    }
    *obj = o;
    return row;
}

namespace {

// Reads a property into v; 0 or the FdkErrno code (already set).
int getValue(const char *op, FdkObjectId docId, FdkObjectId objId, int prop, PropType type, Value &v) {
    // v.type is set to the row's type, not the asked one, so an Int read of an Id row gives a
    // Value typed Id. The getter's code passes through outcome.
    Object *o;
    const PropRow *row = propEnter(op, docId, objId, prop, type, &o);
    if (!row)
        return FdkErrno;
    // A row without a getter is reported as a bad property, whereas a missing setter reports
    // FDK_E_READ_ONLY.
    if (!row->get)
        return outcome(FDK_E_BAD_PROPERTY);
    v.type = row->type;
    return outcome(row->get(o, v));
}

// The counts of FdkGetInt and FdkGetId, for getWord.
counting::OpCounts &getIntCounts = counting::everyPropCounts("FdkGetInt");
counting::OpCounts &getIdCounts = counting::everyPropCounts("FdkGetId");

// An integer or id property through its row. Not inlined into getWord: its Value would give
// every call of getWord a stack frame to set up (FdkGetId 42 -> 33 instructions a call; 15% of
// the instructions of //Sec/P[2] and 12% of //P on the XPath benchmark at 10,000 elements).
[[gnu::noinline]] int32_t getWordByRow(const char *op, FdkObjectId docId, FdkObjectId objId, int prop,
                                       PropType type) {
    // Any failure gives 0, so only FdkErrno tells a stored 0 from an error.
    Value v;
    return getValue(op, docId, objId, prop, type, v) ? 0 : v.i;
}

// FdkGetInt and FdkGetId: an element's definition, type or links (what a walk reads on every
// element) read straight from the element's slot, with the counts and outcome of getValue (saves
// 10 to 13% on the color, hide and validate jobs); any other property through its row.
int32_t getWord(counting::OpCounts &counts, const char *op, FdkObjectId docId, FdkObjectId objId, int prop,
                PropType type) {
    // elementSlot gives null for an id that is not an element. A wrong owner, a property
    // elementWord does not serve, or enterUnfailing declining all fall through to the row path.
    // That path repeats the checks and reports the error, such as FDK_E_BAD_DOCID.
    auto *e = static_cast<const Element *>(objectSlots::elementSlot(objId));
    int32_t word;
    if (e && (!strictDocIds || e->owner == docId) && elementWord(e, prop, word) && counting::enterUnfailing(counts, prop)) {
        outcome(0);
        return word;
    }
    return getWordByRow(op, docId, objId, prop, type);
}

// Nothing reaches a setter unless propEnter passed. The setter's code becomes the outcome.
void setValue(const char *op, FdkObjectId docId, FdkObjectId objId, int prop, PropType type, const Value &v) {
    Object *o;
    const PropRow *row = propEnter(op, docId, objId, prop, type, &o);
    if (!row)
        return;
    if (!row->set) {
        outcome(FDK_E_READ_ONLY);
        return;
    }
    outcome(row->set(o, v));
}

// Null text is not bad text; FdkSetString then stores an empty string.
bool badText(const char *text) { return strictUtf8 && text && !FdkIsValidUtf8(text); }

} // namespace

} // namespace emu

using emu::PropType;
using emu::Value;

// docId is ignored even under strictDocIds. Id 0 is never valid, and an injected failure also
// answers 0.
int FdkIsObjectValid(FdkObjectId docId, FdkObjectId objId) {
    (void)docId;
    if (int injected = emu::enter("FdkIsObjectValid")) {
        emu::outcome(injected);
        return 0;
    }
    emu::outcome(0);
    return objId != 0 && emu::objFind(objId) != nullptr;
}

// Gives 0 on any failure; FdkErrno holds the reason.
int FdkGetInt(FdkObjectId docId, FdkObjectId objId, int prop) {
    return emu::getWord(emu::getIntCounts, "FdkGetInt", docId, objId, prop, PropType::Int);
}

void FdkSetInt(FdkObjectId docId, FdkObjectId objId, int prop, int value) {
    Value v;
    v.type = PropType::Int;
    v.i = value;
    emu::setValue("FdkSetInt", docId, objId, prop, PropType::Int, v);
}

FdkObjectId FdkGetId(FdkObjectId docId, FdkObjectId objId, int prop) {
    return static_cast<FdkObjectId>(emu::getWord(emu::getIdCounts, "FdkGetId", docId, objId, prop, PropType::Id));
}

void FdkSetId(FdkObjectId docId, FdkObjectId objId, int prop, FdkObjectId value) {
    Value v;
    v.type = PropType::Id;
    v.i = static_cast<int32_t>(value);
    emu::setValue("FdkSetId", docId, objId, prop, PropType::Id, v);
}

// On failure this returns a fresh copy of "" rather than null.
char *FdkGetString(FdkObjectId docId, FdkObjectId objId, int prop) {
    Value v;
    if (emu::getValue("FdkGetString", docId, objId, prop, PropType::String, v))
        return FdkStrCopy("");
    return emu::kitCopy(v.s);
}

void FdkSetString(FdkObjectId docId, FdkObjectId objId, int prop, const char *value) {
    // Bad text is counted and reported as a bad argument before the object is looked up, so a
    // missing object is not reported here.
    if (emu::badText(value)) {
        emu::enter("FdkSetString", prop);
        emu::outcome(FDK_E_BAD_ARGUMENT);
        return;
    }
    Value v;
    v.type = PropType::String;
    v.s = value ? value : "";
    emu::setValue("FdkSetString", docId, objId, prop, PropType::String, v);
}

FdkStrings FdkGetStrings(FdkObjectId docId, FdkObjectId objId, int prop) {
    FdkStrings list{0, nullptr};
    Value v;
    if (emu::getValue("FdkGetStrings", docId, objId, prop, PropType::Strings, v))
        return list;
    // The array is sized for every string, and len counts up as each copy is placed. An empty list
    // still calls FdkAlloc with size 0.
    list.val = static_cast<char **>(FdkAlloc(v.ss.size() * sizeof(char *)));
    for (const std::string &s : v.ss)
        list.val[list.len++] = FdkStrCopy(s.c_str());
    return list;
}

void FdkSetStrings(FdkObjectId docId, FdkObjectId objId, int prop, const FdkStrings *value) {
    Value v;
    v.type = PropType::Strings;
    // The first bad string ends the call and nothing is stored. A null list stores an empty list,
    // and a null entry becomes "".
    for (uint32_t i = 0; value && i < value->len; i++) {
        const char *s = value->val[i];
        if (emu::badText(s)) {
            emu::enter("FdkSetStrings", prop);
            emu::outcome(FDK_E_BAD_ARGUMENT);
            return;
        }
        v.ss.emplace_back(s ? s : "");
    }
    emu::setValue("FdkSetStrings", docId, objId, prop, PropType::Strings, v);
}

FdkInts FdkGetInts(FdkObjectId docId, FdkObjectId objId, int prop) {
    FdkInts list{0, nullptr};
    Value v;
    if (emu::getValue("FdkGetInts", docId, objId, prop, PropType::Ints, v))
        return list;
    // Copied element by element into a fresh array of exactly v.is.size() entries.
    list.val = static_cast<int32_t *>(FdkAlloc(v.is.size() * sizeof(int32_t)));
    for (int32_t x : v.is)
        list.val[list.len++] = x;
    return list;
}

void FdkSetInts(FdkObjectId docId, FdkObjectId objId, int prop, const FdkInts *value) {
    Value v;
    v.type = PropType::Ints;
    // A null list or null array stores an empty list, whatever len says.
    if (value && value->val)
        v.is.assign(value->val, value->val + value->len);
    emu::setValue("FdkSetInts", docId, objId, prop, PropType::Ints, v);
}

FdkMetric FdkGetMetric(FdkObjectId docId, FdkObjectId objId, int prop) {
    Value v;
    // Metrics share the integer field; 0 on any failure.
    return emu::getValue("FdkGetMetric", docId, objId, prop, PropType::Metric, v) ? 0 : v.i;
}

void FdkSetMetric(FdkObjectId docId, FdkObjectId objId, int prop, FdkMetric value) {
    Value v;
    v.type = PropType::Metric;
    v.i = value;
    emu::setValue("FdkSetMetric", docId, objId, prop, PropType::Metric, v);
}

FdkMetrics FdkGetMetrics(FdkObjectId docId, FdkObjectId objId, int prop) {
    FdkMetrics list{0, nullptr};
    Value v;
    if (emu::getValue("FdkGetMetrics", docId, objId, prop, PropType::Metrics, v))
        return list;
    // Each stored integer is copied into an FdkMetric array sized to the list.
    list.val = static_cast<FdkMetric *>(FdkAlloc(v.is.size() * sizeof(FdkMetric)));
    for (int32_t x : v.is)
        list.val[list.len++] = x;
    return list;
}

void FdkSetMetrics(FdkObjectId docId, FdkObjectId objId, int prop, const FdkMetrics *value) {
    Value v;
    v.type = PropType::Metrics;
    if (value && value->val)
        v.is.assign(value->val, value->val + value->len);
    emu::setValue("FdkSetMetrics", docId, objId, prop, PropType::Metrics, v);
}

FdkTextLoc FdkGetTextLoc(FdkObjectId docId, FdkObjectId objId, int prop) {
    Value v;
    // A zero location comes back on any failure.
    return emu::getValue("FdkGetTextLoc", docId, objId, prop, PropType::TextLoc, v) ? FdkTextLoc{0, 0} : v.tl;
}

void FdkSetTextLoc(FdkObjectId docId, FdkObjectId objId, int prop, const FdkTextLoc *value) {
    Value v;
    v.type = PropType::TextLoc;
    // Without a pointer, the Value's default location is what gets set.
    if (value)
        v.tl = *value;
    emu::setValue("FdkSetTextLoc", docId, objId, prop, PropType::TextLoc, v);
}

FdkTextRange FdkGetTextRange(FdkObjectId docId, FdkObjectId objId, int prop) {
    Value v;
    // Both ends are zero on failure.
    if (emu::getValue("FdkGetTextRange", docId, objId, prop, PropType::TextRange, v))
        return FdkTextRange{{0, 0}, {0, 0}};
    return v.tr;
}

void FdkSetTextRange(FdkObjectId docId, FdkObjectId objId, int prop, const FdkTextRange *value) {
    Value v;
    v.type = PropType::TextRange;
    if (value)
        v.tr = *value;
    emu::setValue("FdkSetTextRange", docId, objId, prop, PropType::TextRange, v);
}

FdkElementRange FdkGetElementRange(FdkObjectId docId, FdkObjectId objId, int prop) {
    Value v;
    // All six fields are zero on failure.
    if (emu::getValue("FdkGetElementRange", docId, objId, prop, PropType::ElementRange, v))
        return FdkElementRange{{0, 0, 0}, {0, 0, 0}};
    return v.er;
}

void FdkSetElementRange(FdkObjectId docId, FdkObjectId objId, int prop, const FdkElementRange *value) {
    Value v;
    v.type = PropType::ElementRange;
    // Without a pointer, the Value's default element range is set.
    if (value)
        v.er = *value;
    emu::setValue("FdkSetElementRange", docId, objId, prop, PropType::ElementRange, v);
}
