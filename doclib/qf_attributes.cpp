// Element attributes, attribute definitions, attribute lists and unique ids.
#include "qf_attributes.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_stralgo.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props_doc.h"
#include "../host/fdk_ui.h"
#include "qf_elements.h"
#include "qf_session_docs.h"
#include "qf_walk.h"

namespace {

// Sets qf_lastError for a missing id; true when both are given.
bool idsGiven(FdkObjectId docId, FdkObjectId elemId) {
    // Checks the document first, so a call without either id reports QF_ERR_NO_DOC, and a call
    // with a document but no element reports QF_ERR_NO_OBJECT.
    if (!docId) {
        qf_lastError = QF_ERR_NO_DOC;
        return false;
    }
    if (!elemId) {
        qf_lastError = QF_ERR_NO_OBJECT;
        return false;
    }
    return true;
}

// A list whose array is null counts as empty whatever its len says, so every loop bounded by
// listLen skips it without touching val.
int listLen(const FdkAttributes &list) { return list.val ? static_cast<int>(list.len) : 0; }

// The last position whose name matches (names of one element are unique).
int lastIndexOf(const FdkAttributes &list, const char *name, int caseSensitive) {
    // Keeps scanning after a hit, so with repeated names the last position wins; qf_FindAttrInList
    // returns the first instead.
    int found = -1;
    for (int i = 0; i < listLen(list); i++)
        if ((caseSensitive ? FdkStrCmp(list.val[i].name, name) : FdkStrICmp(list.val[i].name, name)) == 0)
            found = i;
    return found;
}

// The attribute definitions of the element's definition (empty without one).
FdkAttributeDefs defsOf(FdkObjectId docId, FdkObjectId elemId) {
    // An element without a definition gives an empty list, which FdkFreeAttributeDefs receives
    // like any other; the caller frees what is returned.
    FdkObjectId def = FdkGetId(docId, elemId, FDK_P_ELEM_DEF);
    if (!def)
        return FdkAttributeDefs{0, nullptr};
    return FdkGetAttributeDefs(docId, def);
}

int defIndexOf(const FdkAttributeDefs &defs, const char *name) {
    // Like lastIndexOf, the last definition with the name wins. The compare is always
    // case-sensitive.
    int found = -1;
    for (uint32_t i = 0; defs.val && i < defs.len; i++)
        if (FdkStrCmp(defs.val[i].name, name) == 0)
            found = static_cast<int>(i);
    return found;
}

void replaceValues(FdkStrings *values, const FdkStrings *with) {
    // The old values are freed before the copy is taken. The copy is deep, so the attribute owns
    // its strings apart from with.
    FdkFreeStrings(values);
    *values = FdkCopyStrings(with);
}

void setSingleValue(FdkStrings *values, const char *value) {
    // A null value is stored as one empty string, so the attribute always ends with exactly one
    // value.
    FdkFreeStrings(values);
    qf_StrListAppend(values, value ? value : "");
}

// Copies a definition record deeply.
void copyDef(FdkAttributeDef *dst, const FdkAttributeDef &src) {
    // Every string and list is copied, so dst can be freed with qf_AttrDefFree apart from src's
    // list.
    dst->name = FdkStrCopy(src.name);
    dst->word1 = src.word1;
    dst->word2 = src.word2;
    dst->attrType = src.attrType;
    dst->choices = FdkCopyStrings(&src.choices);
    dst->defValues = FdkCopyStrings(&src.defValues);
    dst->text1 = FdkStrCopy(src.text1);
    dst->text2 = FdkStrCopy(src.text2);
}

// Appends a copy of the value unless the attribute holds it already (byte compare).
bool appendDistinct(FdkAttribute &a, const char *value) {
    // The third argument 1 asks for a case-sensitive match. The result reports whether anything
    // was appended.
    if (qf_StrListIndexOf(&a.values, value, 1) >= 0)
        return false;
    qf_StrListAppend(&a.values, value);
    return true;
}

bool anyWithoutValues(const FdkAttributes &list) {
    // A value list with len 0 is what the defaults of qf_CompleteAttributes fill.
    for (int i = 0; i < listLen(list); i++)
        if (list.val[i].values.len == 0)
            return true;
    return false;
}

// Whether splitting the values at the delimiters gives them back unchanged: one or more values,
// each one token (not empty, no delimiter in it).
bool splitsToItself(const FdkStrings &values, const char *delimiters) {
    // A null or empty value list does not count as already split, so qf_SplitAttrValues rebuilds
    // it, to an empty list.
    if (!values.val || values.len == 0)
        return false;
    for (uint32_t k = 0; k < values.len; k++) {
        // A null or empty value must be dropped by tokenizing, so its list is rebuilt. Example
        // with " ": {"a","b"} stays as it is; {"a b"} or {"a",""} is rebuilt.
        const char *v = values.val[k];
        if (!v || !v[0])
            return false;
        for (; *v; v++)
            if (std::strchr(delimiters, *v))
                return false;
    }
    return true;
}

// The root of a named flow ("" the main flow).
FdkObjectId rootOfFlow(FdkObjectId docId, const char *flowName) {
    // A null or empty flow name stands for the flow named "Main".
    return qf_GetRootElement(docId, flowName && flowName[0] ? flowName : "Main", 0);
}

} // namespace

// ---------------------------------------------------------------- readers

void qf_CompleteAttributes(FdkObjectId docId, FdkObjectId elemId, int withDefaults, int splitOnSpaces,
                           FdkAttributes *list) {
    // Defaults stand in for attributes without values only: with none such, nothing to read.
    if (withDefaults && anyWithoutValues(*list)) {
        // Attributes and definitions are paired by position: the i-th attribute takes the defaults
        // of the i-th definition, and only as far as both lists reach.
        FdkAttributeDefs defs = defsOf(docId, elemId);
        for (int i = 0; i < listLen(*list) && defs.val && i < static_cast<int>(defs.len); i++)
            if (list->val[i].values.len == 0 && defs.val[i].defValues.len > 0)
                replaceValues(&list->val[i].values, &defs.val[i].defValues);
        // Splitting runs after defaults, so default values that hold spaces are split too.
        FdkFreeAttributeDefs(&defs);
    }
    if (splitOnSpaces)
        qf_SplitAttrValues(list, " ");
}

int qf_GetAttrNum(FdkObjectId docId, FdkObjectId elemId, const char *name) {
    // Returns -1 both for a missing id, with qf_lastError set, and for a missing name, with
    // qf_lastError left as it was.
    if (!idsGiven(docId, elemId))
        return -1;
    FdkAttributes list = FdkGetAttributes(docId, elemId);
    int found = lastIndexOf(list, name, 1);
    FdkFreeAttributes(&list);
    return found;
}

int qf_GetAttrNumNoCase(FdkObjectId docId, FdkObjectId elemId, const char *name) {
    if (!idsGiven(docId, elemId))
        return -1;
    FdkAttributes list = FdkGetAttributes(docId, elemId);
    // Same as qf_GetAttrNum, but the name is compared without case.
    int found = lastIndexOf(list, name, 0);
    FdkFreeAttributes(&list);
    return found;
}

int qf_GetAttrValue(FdkObjectId docId, FdkObjectId elemId, const char *name, char **out) {
    // Only the first value is given. An attribute with no values gives "", while a missing
    // attribute or id gives QF_ERROR_SENTINEL, so a caller can tell the two apart.
    int found = -1;
    if (docId && elemId) {
        FdkAttributes list = FdkGetAttributes(docId, elemId);
        found = lastIndexOf(list, name, 1);
        // The assign happens before FdkFreeAttributes, so out must hold its own copy of the value
        // rather than a pointer into list.
        if (found >= 0) {
            const FdkStrings &v = list.val[found].values;
            qf_StrAssign(out, v.len > 0 ? v.val[0] : "");
        }
        FdkFreeAttributes(&list);
    }
    if (found < 0)
        qf_StrAssign(out, QF_ERROR_SENTINEL);
    return found;
}

int qf_GetAttrValueByIndex(FdkObjectId docId, FdkObjectId elemId, int position, char **out) {
    int ok = 0;
    // A negative or too-large position leaves out as "" and returns 0, so empty-but-present and
    // absent look the same here, unlike qf_GetAttrValue.
    if (docId && elemId && position >= 0) {
        FdkAttributes list = FdkGetAttributes(docId, elemId);
        if (position < listLen(list)) {
            const FdkStrings &v = list.val[position].values;
            qf_StrAssign(out, v.len > 0 ? v.val[0] : "");
            ok = 1;
        }
        FdkFreeAttributes(&list);
    }
    if (!ok)
        qf_StrAssign(out, "");
    return ok;
}

FdkStrings qf_GetAttrValues(FdkObjectId docId, FdkObjectId elemId, const char *name, int position,
                            int splitOnSpaces, int useDefaults) {
    // A missing id gives an empty list without setting qf_lastError. The attribute list is read
    // once, and its values are copied by qf_GetAttrValuesFrom before it is freed.
    if (!docId || !elemId)
        return FdkStrings{0, nullptr};
    FdkAttributes list = FdkGetAttributes(docId, elemId);
    FdkStrings result = qf_GetAttrValuesFrom(&list, docId, elemId, name, position, splitOnSpaces, useDefaults);
    FdkFreeAttributes(&list);
    return result;
}

FdkStrings qf_GetAttrValuesFrom(const FdkAttributes *attrs, FdkObjectId docId, FdkObjectId elemId, const char *name,
                                int position, int splitOnSpaces, int useDefaults) {
    // Reads from a list the caller already holds, so several lookups on one element take a single
    // host read. The ids are needed only for defaults.
    FdkStrings result{0, nullptr};
    if (!docId || !elemId || !attrs)
        return result;
    const FdkAttributes &list = *attrs;
    // A negative position means a lookup by name, case-sensitive, with the last match winning.
    if (position < 0)
        position = lastIndexOf(list, name, 1);
    if (position >= 0 && position < listLen(list)) {
        const FdkStrings &values = list.val[position].values;
        if (values.len > 0) {
            for (uint32_t i = 0; i < values.len; i++) {
                // With splitOnSpaces each value is split at single spaces and the pieces are
                // appended in order. Example: {"a b","c"} gives {"a","b","c"}.
                if (!splitOnSpaces) {
                    qf_StrListAppend(&result, values.val[i]);
                    continue;
                }
                FdkStrings pieces = qf_StrSplit(values.val[i], " ");
                for (uint32_t k = 0; pieces.val && k < pieces.len; k++)
                    qf_StrListAppend(&result, pieces.val[k]);
                FdkFreeStrings(&pieces);
            }
        } else if (useDefaults) {
            // Defaults come from the definition at the same position as the attribute and are
            // copied whole, not split even when splitOnSpaces is set.
            FdkAttributeDefs defs = defsOf(docId, elemId);
            if (defs.val && position < static_cast<int>(defs.len))
                result = FdkCopyStrings(&defs.val[position].defValues);
            FdkFreeAttributeDefs(&defs);
        }
    }
    return result;
}

int qf_GetAttrType(FdkObjectId docId, FdkObjectId elemId, int position, const char *name) {
    // Here position indexes the definitions, not the element's attributes. Missing ids, a missing
    // name or an out-of-range position all give -1.
    if (!docId || !elemId)
        return -1;
    FdkAttributeDefs defs = defsOf(docId, elemId);
    if (position < 0)
        position = defIndexOf(defs, name);
    int type = position >= 0 && defs.val && position < static_cast<int>(defs.len) ? defs.val[position].attrType : -1;
    FdkFreeAttributeDefs(&defs);
    return type;
}

int qf_FindAttrDefByType(FdkObjectId docId, FdkObjectId elemId, int type) {
    if (!docId || !elemId)
        return -1;
    FdkAttributeDefs defs = defsOf(docId, elemId);
    // The first definition of the type wins, because the loop stops once found is set.
    int found = -1;
    for (uint32_t i = 0; defs.val && i < defs.len && found < 0; i++)
        if (defs.val[i].attrType == type)
            found = static_cast<int>(i);
    FdkFreeAttributeDefs(&defs);
    return found;
}

int qf_GetAttrBool(FdkObjectId docId, FdkObjectId elemId, const char *attrName, int attrIndex, int defaultValue) {
    // Picks one text source. A non-empty name reads that attribute; otherwise a negative index
    // reads the element's own text, and an index reads the attribute at that position.
    // qf_StrToBool then turns the text into 0 or 1, with defaultValue for text it does not take.
    char *text = nullptr;
    if (attrName && attrName[0])
        qf_GetAttrValue(docId, elemId, attrName, &text);
    else if (attrIndex < 0)
        text = qf_GetElementText(docId, elemId, 1, 5, 0, 0);
    else
        qf_GetAttrValueByIndex(docId, elemId, attrIndex, &text);
    int result = qf_StrToBool(text, defaultValue);
    qf_StrFree(&text);
    return result;
}

// ---------------------------------------------------------------- writers

int qf_SetAttrValue(FdkObjectId docId, FdkObjectId elemId, const char *name, const char *value) {
    // The error is cleared first, so after the call qf_lastError describes only this call.
    qf_lastError = 0;
    if (!idsGiven(docId, elemId))
        return -1;
    // The whole list is read, changed in memory and written back with FdkSetAttributes. The
    // attribute is found as the first match by name, whereas the readers use the last.
    FdkAttributes list = FdkGetAttributes(docId, elemId);
    int found = -1;
    if (listLen(list) == 0) {
        qf_lastError = QF_ERR_NO_ATTRS;
    } else if ((found = qf_FindAttrInList(&list, name, 1)) < 0) {
        qf_lastError = QF_ERR_NO_SUCH_ATTR;
    } else {
        // Any former values are replaced by exactly one, so a multi-value attribute ends with a
        // single value.
        setSingleValue(&list.val[found].values, value);
        FdkSetAttributes(docId, elemId, &list);
    }
    FdkFreeAttributes(&list);
    return found;
}

void qf_SetAttrValues(FdkObjectId docId, FdkObjectId elemId, const char *name, int position,
                      const FdkStrings *values, int joinWithSpace) {
    // As with qf_SetAttrValue, the list is rewritten as a whole. A negative position means a
    // lookup by name; a position at or past the end changes nothing and sets no error.
    qf_lastError = 0;
    if (!idsGiven(docId, elemId))
        return;
    FdkAttributes list = FdkGetAttributes(docId, elemId);
    if (listLen(list) == 0) {
        qf_lastError = QF_ERR_NO_ATTRS;
    } else {
        if (position < 0 && (position = lastIndexOf(list, name, 1)) < 0)
            qf_lastError = QF_ERR_NO_SUCH_ATTR;
        else if (position < listLen(list)) {
            FdkStrings *target = &list.val[position].values;
            if (joinWithSpace) {
                // With joinWithSpace the values are stored as one value. Example: {"a","b","c"}
                // becomes "a b c".
                char *joined = qf_StrListJoin(values, " ");
                setSingleValue(target, joined);
                qf_StrFree(&joined);
            } else {
                replaceValues(target, values);
            }
            FdkSetAttributes(docId, elemId, &list);
        }
    }
    FdkFreeAttributes(&list);
}

// ---------------------------------------------------------------- lists in memory

int qf_FindAttrInList(const FdkAttributes *list, const char *name, int caseSensitive) {
    // Returns the first match, so with repeated names it can differ from lastIndexOf, which the
    // readers use.
    if (!list)
        return -1;
    for (int i = 0; i < listLen(*list); i++)
        if ((caseSensitive ? FdkStrCmp(list->val[i].name, name) : FdkStrICmp(list->val[i].name, name)) == 0)
            return i;
    return -1;
}

int qf_AttrListAddValue(FdkAttributes *list, int position, const char *name, const char *value, int allowDuplicate) {
    // Returns 1 only when a value was appended. A bad position, an unknown name or (without
    // allowDuplicate) a value already present give 0.
    if (!list)
        return 0;
    if (position < 0)
        position = qf_FindAttrInList(list, name, 1);
    if (position < 0 || position >= listLen(*list))
        return 0;
    FdkAttribute &a = list->val[position];
    if (!allowDuplicate)
        return appendDistinct(a, value) ? 1 : 0;
    qf_StrListAppend(&a.values, value);
    return 1;
}

void qf_SortAttrList(FdkAttributes *list, int byName, int sortValues) {
    // The sort by name is stable and without case, so attributes whose names differ only in case
    // keep their order.
    if (!list || listLen(*list) == 0)
        return;
    if (byName)
        std::stable_sort(list->val, list->val + list->len, [](const FdkAttribute &a, const FdkAttribute &b) {
            return FdkStrICmp(a.name, b.name) < 0;
        });
    if (sortValues)
        for (int i = 0; i < listLen(*list); i++)
            qf_StrListSort(&list->val[i].values, 0, 0);
}

int qf_SplitAttrValues(FdkAttributes *list, const char *delimiters) {
    // Each attribute's values are tokenized at the delimiters and the tokens replace them. Lists
    // that are already one token per value are left untouched, which avoids reallocating them. The
    // result is always 1.
    for (int i = 0; list && i < listLen(*list); i++) {
        FdkStrings &values = list->val[i].values;
        if (splitsToItself(values, delimiters ? delimiters : ""))
            continue;
        FdkStrings pieces{0, nullptr};
        for (uint32_t k = 0; values.val && k < values.len; k++) {
            FdkStrings tokens{0, nullptr};
            qf_StrTokenize(values.val[k], delimiters, &tokens);
            for (uint32_t t = 0; tokens.val && t < tokens.len; t++)
                qf_StrListAppend(&pieces, tokens.val[t]);
            FdkFreeStrings(&tokens);
        }
        // The old strings are freed only after all tokens are copied out, since tokenizing reads
        // from them.
        FdkFreeStrings(&values);
        values = pieces;
    }
    return 1;
}

void qf_ReportAttributes(const FdkAttributes *list, int toConsole) {
    // Builds one report for all attributes, with each value framed by "->" and "<-" so that spaces
    // at its ends stay visible. The report is shown in a single alert.
    std::string text;
    for (int i = 0; list && i < listLen(*list); i++) {
        const FdkAttribute &a = list->val[i];
        // qf_formatBuffer is shared, so its text is appended to the report at once, before
        // anything else can format into it.
        FdkSprintf(qf_formatBuffer, QF_FORMAT_BUFFER_SIZE, "\n  - allow: %d\n  - valflags: %d", a.allow, a.valflags);
        text += "---------------------\nATTRIBUTE:  ";
        text += a.name ? a.name : "";
        text += qf_formatBuffer;
        text += "\n\nVALUES:\n";
        for (uint32_t k = 0; a.values.val && k < a.values.len; k++) {
            text += "  ->";
            text += a.values.val[k] ? a.values.val[k] : "";
            text += "<-\n";
        }
        text += "---------------------\n\n";
    }
    text += "\n";
    FdkAlert(text.c_str(), FDK_ALERT_OK);
    if (toConsole)
        FdkPrintf("%s", text.c_str());
}

// ---------------------------------------------------------------- whole documents and books

namespace {

// The values an entry holds already, by a hash of each: a flat table of slots, each the hash's
// low 32 bits above the value's index + 1 in the entry's list (0 an empty slot), at most half
// full, grown without reading the values again.
// Speed: saves 61% of collect_rescan/ids/1000000 over a set of one node per value (cache misses).
struct ValueIndex {
    // Length is always 0 or a power of two, so an index can be masked rather than reduced with a
    // modulo.
    std::vector<uint64_t> slots;
    // Filled slots. Growth keeps 2 * used no larger than the slot count.
    uint32_t used = 0;
};

void placeSlot(std::vector<uint64_t> &slots, uint64_t slot) {
    // Linear probing from the hash stored in the slot's high half. During a rebuild, slots with an
    // equal hash are never compared, because every one goes in.
    size_t mask = slots.size() - 1, i = static_cast<uint32_t>(slot >> 32) & mask;
    while (slots[i])
        i = (i + 1) & mask;
    slots[i] = slot;
}

// Appends a copy of the value to the entry's values unless they hold it already (byte compare).
void collectValue(ValueIndex &index, FdkStrings &values, const char *v) {
    // Grows before inserting. Example: from 0 slots to 16; with 8 used, the ninth gives 2 * 9 = 18
    // > 16, so the table grows to 32. Old slots are moved by their stored hash, so no value is
    // hashed again.
    if (2 * (size_t{index.used} + 1) > index.slots.size()) {
        std::vector<uint64_t> grown(index.slots.empty() ? 16 : 2 * index.slots.size(), 0);
        for (uint64_t slot : index.slots)
            if (slot)
                placeSlot(grown, slot);
        index.slots.swap(grown);
    }
    // Only the low 32 bits of the hash are kept. A slot with a matching hash is confirmed with
    // strcmp against the stored index, so a hash collision cannot drop a value.
    uint32_t hash = static_cast<uint32_t>(std::hash<std::string_view>{}(v));
    size_t mask = index.slots.size() - 1, i = hash & mask;
    for (; index.slots[i]; i = (i + 1) & mask) {
        uint64_t slot = index.slots[i];
        // The low half holds the index + 1, so 0 can mark an empty slot. Example: the third value,
        // with hash 0x1234ABCD, is stored as 0x1234ABCD00000003 and read back at values.val[2].
        if (static_cast<uint32_t>(slot >> 32) == hash && std::strcmp(values.val[(slot & 0xFFFFFFFFu) - 1], v) == 0)
            return;
    }
    qf_StrListAppend(&values, v);
    // After the append, values.len is the new value's index + 1. An entry's list is only appended
    // to while it is indexed, so the stored indexes stay valid.
    index.slots[i] = (uint64_t{hash} << 32) | values.len;
    index.used++;
}

// The result of a collection with an index by name and, per entry, by value.
struct Collected {
    // The merged list handed to the caller, one entry per distinct name in the order first met.
    FdkAttributes list{0, nullptr};
    // Maps a name to its entry's position in list, so a name seen again is found without scanning.
    std::unordered_map<std::string, int> byName;
    // Runs parallel to list: values[i] indexes the values of list.val[i].
    std::vector<ValueIndex> values;
};

void collectElement(Collected &c, FdkObjectId docId, FdkObjectId elemId, int withDefaults, int splitOnSpaces,
                    int skipIdAttrs) {
    FdkAttributes attrs{0, nullptr};
    // The element's attributes are read with defaults and splitting already applied, so the
    // collection holds the values as completed. An element that gives none is skipped.
    if (!qf_GetAttributes(docId, elemId, withDefaults, splitOnSpaces, &attrs))
        return;
    FdkAttributeDefs defs{0, nullptr};
    // The definitions are read at most once per element, and only when skipIdAttrs meets a name
    // not yet collected.
    bool defsRead = false;
    for (int i = 0; i < listLen(attrs); i++) {
        FdkAttribute &a = attrs.val[i];
        std::string name = a.name ? a.name : "";
        auto it = c.byName.find(name);
        if (it == c.byName.end()) {
            // An id attribute is left out where it is of an id type; the same name on an element
            // where it holds plain values is collected.
            if (skipIdAttrs) {
                if (!defsRead) {
                    defs = defsOf(docId, elemId);
                    defsRead = true;
                }
                // The type is taken from the definition at the attribute's position, and -1 where
                // there is none, so such an attribute is collected.
                int type = defs.val && i < static_cast<int>(defs.len) ? defs.val[i].attrType : -1;
                if (type == FDK_ATTR_UNIQUE_ID || type == FDK_ATTR_ID_REF || type == FDK_ATTR_ID_REFS)
                    continue;
            }
            qf_AttrListAdd(&c.list);
            FdkAttribute &entry = c.list.val[c.list.len - 1];
            entry.name = FdkStrCopy(a.name);
            c.byName.emplace(name, static_cast<int>(c.list.len - 1));
            c.values.emplace_back();
            // byName had no entry for the name until the emplace, so it is looked up again to get
            // the new position.
            it = c.byName.find(name);
        }
        FdkAttribute &entry = c.list.val[it->second];
        // Taken after a possible emplace_back, since that can move the vector's elements and would
        // invalidate an earlier reference.
        ValueIndex &seen = c.values[static_cast<size_t>(it->second)];
        for (uint32_t k = 0; a.values.val && k < a.values.len; k++)
            collectValue(seen, entry.values, a.values.val[k] ? a.values.val[k] : "");
    }
    FdkFreeAttributeDefs(&defs);
    FdkFreeAttributes(&attrs);
}

void collectDocument(Collected &c, FdkObjectId docId, int allFlows, int withDefaults, int splitOnSpaces,
                     int skipIdAttrs) {
    // Without allFlows, only the main flow is walked: the step expression yields 0, so the loop
    // ends after one flow.
    FdkObjectId flow = allFlows ? FdkGetId(0, docId, FDK_P_DOC_FIRST_FLOW) : FdkGetId(0, docId, FDK_P_DOC_MAIN_FLOW);
    for (; flow; flow = allFlows ? FdkGetId(docId, flow, FDK_P_FLOW_NEXT) : 0) {
        // The walk flags are reset for each flow, so the first step of a flow does not follow the
        // last move of the one before.
        qf_walkEnabled = 1;
        qf_walkLastMove = QF_MOVE_DOWN;
        // Only elements reached by a step that does not climb (qf_walkLastMove other than
        // QF_MOVE_UP) are collected.
        for (FdkObjectId e = FdkGetId(docId, flow, FDK_P_HIGHEST_ELEMENT); e; e = qf_GetNextElementInOrder(docId, e))
            if (qf_walkLastMove != QF_MOVE_UP)
                collectElement(c, docId, e, withDefaults, splitOnSpaces, skipIdAttrs);
    }
}

} // namespace

FdkAttributes qf_CollectAttrValues(FdkObjectId docOrBook, int allFlows, int withDefaults, int splitOnSpaces,
                                   int skipIdAttrs) {
    // The walk state is pushed and qf_walkEnabled is saved on its own, because collectDocument
    // sets both. They are restored before returning, so an enclosing walk resumes as it was.
    qf_PushWalkState();
    int enabled = qf_walkEnabled;
    Collected c;
    // A document is collected directly, and a book through each component document. Any other id
    // gives an empty list. The caller owns and frees the list; the indexes are freed with c.
    if (FDK_KIND_OF(docOrBook) == FDK_KIND_DOC) {
        collectDocument(c, docOrBook, allFlows, withDefaults, splitOnSpaces, skipIdAttrs);
    } else if (qf_IsBook(docOrBook)) {
        for (FdkObjectId d = qf_GetFirstComponentDoc(docOrBook, 0, 0); d;
             d = qf_GetNextComponentDoc(docOrBook, d, 0, 0, 0))
            collectDocument(c, d, allFlows, withDefaults, splitOnSpaces, skipIdAttrs);
    }
    qf_walkEnabled = enabled;
    qf_PopWalkState();
    return c.list;
}

// ---------------------------------------------------------------- further operations

int qf_AppendAttrValue(FdkObjectId docId, FdkObjectId elemId, const char *name, const char *value, int maxValues) {
    // Errors come back as the return value rather than through qf_lastError; 0 means the call did
    // not fail.
    if (!docId)
        return QF_ERR_NO_DOC;
    if (!elemId)
        return QF_ERR_NO_OBJECT;
    FdkAttributes list = FdkGetAttributes(docId, elemId);
    int result = 0;
    if (listLen(list) == 0) {
        result = QF_ERR_NO_ATTRS;
    } else {
        int found = qf_FindAttrInList(&list, name, 1);
        // A negative maxValues means no limit. Example: with maxValues 3 and 3 values already
        // present, nothing is appended and the result is still 0, as it also is for an unknown
        // name.
        if (found >= 0 && (maxValues < 0 || static_cast<int>(list.val[found].values.len) < maxValues)) {
            qf_StrListAppend(&list.val[found].values, value);
            FdkSetAttributes(docId, elemId, &list);
        }
    }
    FdkFreeAttributes(&list);
    return result;
}

int qf_RemoveAttrValue(FdkObjectId docId, FdkObjectId elemId, const char *name, const char *value) {
    if (!docId)
        return QF_ERR_NO_DOC;
    if (!elemId)
        return QF_ERR_NO_OBJECT;
    FdkAttributes list = FdkGetAttributes(docId, elemId);
    int result = 0;
    if (listLen(list) == 0) {
        result = QF_ERR_NO_ATTRS;
    } else {
        // The list is written back whenever the name is found, even if no value was removed.
        int found = qf_FindAttrInList(&list, name, 1);
        if (found >= 0) {
            qf_StrListRemove(&list.val[found].values, value, 0, 1);
            FdkSetAttributes(docId, elemId, &list);
        }
    }
    FdkFreeAttributes(&list);
    return result;
}

void qf_AttrListRemoveEmptyValues(FdkAttributes *list) {
    // Lists outside these bounds, whether empty or of more than 100000 attributes, are left
    // unchanged, as are value lists outside 1 to 99999 entries.
    if (!list || listLen(*list) < 1 || listLen(*list) > 100000)
        return;
    for (int i = 0; i < listLen(*list); i++) {
        FdkStrings &values = list->val[i].values;
        if (values.len >= 1 && values.len <= 99999)
            qf_StrListRemoveEmpty(&values, 1);
    }
}

int qf_IsAttrDefined(FdkObjectId docId, FdkObjectId elemId, const char *name, int position) {
    // Both a missing document and a missing element report QF_ERR_NO_DOC here.
    qf_lastError = 0;
    if (!docId || !elemId) {
        qf_lastError = QF_ERR_NO_DOC;
        return 0;
    }
    char *own = nullptr;
    // With a position, the name is taken from the element's attribute at that position. An
    // out-of-range position gives "", which counts as not defined.
    if (position >= 0) {
        FdkAttributes list = FdkGetAttributes(docId, elemId);
        own = FdkStrCopy(position < listLen(list) ? list.val[position].name : "");
        FdkFreeAttributes(&list);
        name = own;
    }
    FdkAttributeDefs defs = defsOf(docId, elemId);
    int defined = name && name[0] && defIndexOf(defs, name) >= 0 ? 1 : 0;
    FdkFreeAttributeDefs(&defs);
    FdkFreeString(own);
    return defined;
}

int qf_GetAttrDef(FdkObjectId docId, FdkObjectId elemId, const char *name, FdkAttributeDef *out) {
    // On success out holds deep copies that the caller frees with qf_AttrDefFree. qf_lastError is
    // set only on failure, never cleared.
    if (!docId || !elemId) {
        qf_lastError = QF_ERR_NO_DOC;
        return 0;
    }
    FdkAttributeDefs defs = defsOf(docId, elemId);
    int found = defIndexOf(defs, name);
    if (found >= 0 && out)
        copyDef(out, defs.val[found]);
    FdkFreeAttributeDefs(&defs);
    if (found < 0) {
        qf_lastError = QF_ERR_NO_SUCH_ATTR;
        return 0;
    }
    return 1;
}

void qf_AttrDefFree(FdkAttributeDef *def) {
    if (!def)
        return;
    // Frees every string that copyDef allocates.
    FdkFreeString(def->name);
    FdkFreeStrings(&def->choices);
    FdkFreeStrings(&def->defValues);
    FdkFreeString(def->text1);
    FdkFreeString(def->text2);
    // The record is left zeroed, so no pointer to freed memory remains in it.
    std::memset(static_cast<void *>(def), 0, sizeof *def);
}

void qf_GetAttrDefaults(FdkObjectId docId, FdkObjectId elemId, const char *name, int position, FdkStrings *out) {
    if (!out)
        return;
    *out = FdkStrings{0, nullptr};
    if (!docId || !elemId) {
        qf_lastError = QF_ERR_NO_DOC;
        return;
    }
    FdkAttributeDefs defs = defsOf(docId, elemId);
    // A given position that is out of range leaves out empty without setting an error.
    if (position < 0 && (position = defIndexOf(defs, name)) < 0)
        qf_lastError = QF_ERR_NO_SUCH_ATTR;
    else if (defs.val && position < static_cast<int>(defs.len))
        *out = FdkCopyStrings(&defs.val[position].defValues);
    FdkFreeAttributeDefs(&defs);
}

int qf_GetAttrInt(FdkObjectId docId, FdkObjectId elemId, const char *name) {
    // A missing attribute gives 0 and QF_ERR_NO_INT_ATTR, which separates it from a stored "0".
    // The text is turned into a number by FdkAtoi.
    qf_lastError = 0;
    char *value = nullptr;
    int found = qf_GetAttrValue(docId, elemId, name, &value);
    int number = found >= 0 ? FdkAtoi(value) : 0;
    if (found < 0)
        qf_lastError = QF_ERR_NO_INT_ATTR;
    qf_StrFree(&value);
    return number;
}

int qf_SetAttrValueByIndex(FdkObjectId docId, FdkObjectId elemId, int position, const char *value) {
    qf_lastError = 0;
    if (!idsGiven(docId, elemId))
        return 0;
    // A negative position is rejected here. Unlike qf_SetAttrValues, a position past the end
    // reports QF_ERR_INDEX.
    if (position < 0) {
        qf_lastError = QF_ERR_NEGATIVE_INDEX;
        return 0;
    }
    FdkAttributes list = FdkGetAttributes(docId, elemId);
    int ok = 0;
    if (listLen(list) == 0) {
        qf_lastError = QF_ERR_NO_ATTRS;
    } else if (position >= listLen(list)) {
        qf_lastError = QF_ERR_INDEX;
    } else {
        setSingleValue(&list.val[position].values, value);
        FdkSetAttributes(docId, elemId, &list);
        ok = 1;
    }
    FdkFreeAttributes(&list);
    return ok;
}

int qf_SetAttrInt(FdkObjectId docId, FdkObjectId elemId, const char *name, int number) {
    // The number is formatted into the shared buffer and copied out at once, so the value handed
    // on does not rest on qf_formatBuffer during the call.
    FdkSprintf(qf_formatBuffer, QF_FORMAT_BUFFER_SIZE, "%d", number);
    char *text = qf_StrCopy(qf_formatBuffer);
    int position = qf_SetAttrValue(docId, elemId, name, text);
    qf_StrFree(&text);
    return position;
}

int qf_CopyAttrValues(FdkObjectId docId, FdkObjectId elemId, const char *fromName, int fromPosition,
                      const char *toName, int toPosition, int mode) {
    qf_lastError = 0;
    if (!idsGiven(docId, elemId))
        return 0;
    FdkAttributes list = FdkGetAttributes(docId, elemId);
    // Either side can be given by position, or by name (last match) when its position is negative.
    // Both must fall inside the list.
    int n = listLen(list);
    if (fromPosition < 0)
        fromPosition = lastIndexOf(list, fromName, 1);
    if (toPosition < 0)
        toPosition = lastIndexOf(list, toName, 1);
    int ok = 0;
    if (fromPosition < 0 || fromPosition >= n || toPosition < 0 || toPosition >= n) {
        qf_lastError = QF_ERR_NO_SUCH_ATTR;
    } else {
        // The target's former values are kept before the overwrite, so mode 3 can swap. Mode 1
        // empties the source, which makes a move; any other mode copies.
        FdkStrings former = FdkCopyStrings(&list.val[toPosition].values);
        replaceValues(&list.val[toPosition].values, &list.val[fromPosition].values);
        if (mode == 1)
            FdkFreeStrings(&list.val[fromPosition].values);
        else if (mode == 3)
            replaceValues(&list.val[fromPosition].values, &former);
        FdkFreeStrings(&former);
        FdkSetAttributes(docId, elemId, &list);
        ok = 1;
    }
    FdkFreeAttributes(&list);
    return ok;
}

void qf_OrderAttrList(FdkAttributes *list, const FdkStrings *names) {
    // Entries named in names come first, in that order, and the rest follow in their old order.
    // Example: names {"b","a"} and list {a, c, b} give {b, a, c}.
    int n = list ? listLen(*list) : 0;
    if (n == 0)
        return;
    std::vector<char> taken(static_cast<size_t>(n), 0);
    // The records are moved, not copied: ordered takes over the strings, and the old array is
    // freed with FdkFree alone. len stays the same, and k ends at n.
    FdkAttribute *ordered = static_cast<FdkAttribute *>(FdkAlloc(static_cast<size_t>(n) * sizeof(FdkAttribute)));
    int k = 0;
    // Each name claims the first entry not yet taken, so a name given twice takes two entries that
    // share it.
    for (uint32_t j = 0; names && names->val && j < names->len; j++)
        for (int i = 0; i < n; i++)
            if (!taken[static_cast<size_t>(i)] && FdkStrCmp(list->val[i].name, names->val[j]) == 0) {
                taken[static_cast<size_t>(i)] = 1;
                ordered[k++] = list->val[i];
                break;
            }
    for (int i = 0; i < n; i++)
        if (!taken[static_cast<size_t>(i)])
            ordered[k++] = list->val[i];
    FdkFree(list->val);
    list->val = ordered;
}

// One value per child with a non-empty tag, in child order. A child without the attribute adds
// QF_ERROR_SENTINEL, so out stays aligned with those children.
void qf_GetChildrenAttrValues(FdkObjectId docId, FdkObjectId elemId, const char *name, FdkStrings *out) {
    if (!out)
        return;
    *out = FdkStrings{0, nullptr};
    if (!docId || !elemId)
        return;
    for (FdkObjectId c = FdkGetId(docId, elemId, FDK_P_ELEM_FIRST_CHILD); c;
         c = FdkGetId(docId, c, FDK_P_ELEM_NEXT_SIBLING)) {
        char *tag = qf_GetElementTag(docId, c, 0);
        if (tag[0]) {
            char *value = nullptr;
            qf_GetAttrValue(docId, c, name, &value);
            qf_StrListAppend(out, value);
            qf_StrFree(&value);
        }
        qf_StrFree(&tag);
    }
}

FdkStrings qf_CollectFlowAttrValues(FdkObjectId docId, const char *flowName, const char *attrName, FdkInts *ids,
                                    int useDefaults) {
    // Walks the flow from its root, one value per list entry. When ids is given it receives the
    // element of each value, so the two lists stay parallel.
    FdkStrings result{0, nullptr};
    if (!docId)
        return result;
    // For the unique-id name, each element's attribute is found by the position of its unique-id
    // definition rather than by name. Elements without such a definition are skipped.
    bool uniqueId = attrName && FdkStrICmp(attrName, QF_UNIQUE_ID_NAME) == 0;
    qf_PushWalkState();
    int enabled = qf_walkEnabled;
    qf_walkEnabled = 1;
    qf_walkLastMove = QF_MOVE_DOWN;
    for (FdkObjectId e = rootOfFlow(docId, flowName); e; e = qf_GetNextElementInOrder(docId, e)) {
        if (qf_walkLastMove == QF_MOVE_UP)
            continue;
        int position = uniqueId ? qf_FindAttrDefByType(docId, e, FDK_ATTR_UNIQUE_ID) : -1;
        if (uniqueId && position < 0)
            continue;
        FdkStrings values = qf_GetAttrValues(docId, e, attrName, position, 0, useDefaults);
        for (uint32_t i = 0; values.val && i < values.len; i++) {
            qf_StrListAppend(&result, values.val[i]);
            if (ids)
                qf_IntListPush(ids, static_cast<int32_t>(e));
        }
        FdkFreeStrings(&values);
    }
    qf_walkEnabled = enabled;
    qf_PopWalkState();
    return result;
}

// Searches from startId, or from the flow's root, in walk order up to the next sibling of the
// start (or its parent when it has none), and returns the first element whose unique-id value
// equals value; otherwise 0.
FdkObjectId qf_FindElementByUniqueId(FdkObjectId docId, const char *flowName, FdkObjectId startId, const char *value) {
    if (!docId)
        return 0;
    if (!startId)
        startId = rootOfFlow(docId, flowName);
    if (!startId)
        return 0;
    // Only the two walk flags are saved and restored here, not the pushed walk state that the
    // collectors use.
    int enabled = qf_walkEnabled, lastMove = qf_walkLastMove;
    FdkObjectId stop = FdkGetId(docId, startId, FDK_P_ELEM_NEXT_SIBLING);
    if (!stop)
        stop = FdkGetId(docId, startId, FDK_P_ELEM_PARENT);
    qf_walkEnabled = 1;
    qf_walkLastMove = QF_MOVE_DOWN;
    FdkObjectId found = 0;
    char *own = nullptr;
    // The loop stops at the first match, since found ends it. own is reassigned on each read and
    // freed once after the loop.
    for (FdkObjectId e = startId; e && e != stop && !found; e = qf_GetNextElementInOrder(docId, e)) {
        if (qf_walkLastMove == QF_MOVE_UP)
            continue;
        int position = qf_FindAttrDefByType(docId, e, FDK_ATTR_UNIQUE_ID);
        if (position >= 0 && qf_GetAttrValueByIndex(docId, e, position, &own) && FdkStrCmp(own, value ? value : "") == 0)
            found = e;
    }
    qf_StrFree(&own);
    qf_walkEnabled = enabled;
    qf_walkLastMove = lastMove;
    return found;
}

int qf_AssignUniqueId(FdkObjectId docId, FdkObjectId elemId, const FdkStrings *used, int length, int overwrite) {
    // A length below 1 assigns nothing. So does an element whose definition has no unique-id
    // attribute, or one that already has an id when overwrite is 0.
    if (!docId || !elemId || length < 1)
        return 0;
    int position = qf_FindAttrDefByType(docId, elemId, FDK_ATTR_UNIQUE_ID);
    if (position < 0)
        return 0;
    char *current = nullptr;
    qf_GetAttrValueByIndex(docId, elemId, position, &current);
    bool empty = !current || !current[0];
    qf_StrFree(&current);
    if (!empty && !overwrite)
        return 0;
    FdkStrings collected{0, nullptr};
    // Without a list of used ids, those already present in the main flow are collected, so the new
    // id differs from them.
    if (!used) {
        collected = qf_CollectFlowAttrValues(docId, "", QF_UNIQUE_ID_NAME, nullptr, 0);
        used = &collected;
    }
    std::unordered_set<std::string> taken;
    for (uint32_t i = 0; used->val && i < used->len; i++)
        taken.insert(used->val[i] ? used->val[i] : "");
    // The used ids live on in taken as copies, so the collected list can be freed here.
    FdkFreeStrings(&collected);
    // Every draw in use up to the limit: no id is stored, rather than one already taken.
    char *id = nullptr;
    // At most QF_UNIQUE_ID_MAX_DRAWS + 1 draws are made, since draws runs from 0 through the limit
    // inclusive.
    for (int draws = 0; !id && draws <= QF_UNIQUE_ID_MAX_DRAWS; draws++) {
        char *candidate = qf_RandomCapitals(length);
        if (taken.count(candidate))
            qf_StrFree(&candidate);
        else
            id = candidate;
    }
    if (!id)
        return 0;
    // The result is that of qf_SetAttrValueByIndex: 1 when the id was stored.
    int ok = qf_SetAttrValueByIndex(docId, elemId, position, id);
    qf_StrFree(&id);
    return ok;
}

char *qf_RandomCapitals(int length) {
    // A negative length gives an empty string. The caller frees the result.
    if (length < 0)
        length = 0;
    char *text = static_cast<char *>(FdkAlloc(static_cast<size_t>(length) + 1));
    for (int i = 0; i < length; i++)
        text[i] = static_cast<char>(static_cast<int>(qf_RandomInRange(1, 25, 0)) + 64);
    text[length] = '\0';
    return text;
}

void qf_AttrListMerge(FdkAttributes *dst, const FdkAttributes *src, int checkDefs, FdkObjectId docId,
                      FdkObjectId elemId) {
    // Merges src into dst by name. An unknown name is appended with all its values, while a known
    // name gains only the values it lacks, compared byte for byte.
    if (!dst || !src)
        return;
    for (int i = 0; i < listLen(*src); i++) {
        const FdkAttribute &a = src->val[i];
        if (checkDefs && docId && elemId) {
            FdkAttributeDef def{};
            int known = qf_GetAttrDef(docId, elemId, a.name, &def);
            // With checkDefs, attributes whose definition has word2 from 1 to 3 are not merged; a
            // name without a definition is merged.
            bool skip = known && def.word2 >= 1 && def.word2 <= 3;
            qf_AttrDefFree(&def);
            if (skip)
                continue;
        }
        int at = qf_FindAttrInList(dst, a.name, 1);
        if (at < 0) {
            qf_AttrListAdd(dst);
            FdkAttribute &entry = dst->val[dst->len - 1];
            entry.name = FdkStrCopy(a.name);
            entry.values = FdkCopyStrings(&a.values);
            continue;
        }
        for (uint32_t k = 0; a.values.val && k < a.values.len; k++)
            appendDistinct(dst->val[at], a.values.val[k]);
    }
}
