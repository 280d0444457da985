// The XPath engine's record pool: records, tree links and walks, the expression cache, the reset
// to the state not started, and the parameter lists.
#include "xpath_pool.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk_base.h"

// Stays 0 until the first xpath_ResetPool; each function that takes a record calls xpath_ResetPool
// itself while it is 0, so no explicit start-up call is needed.
int xpath_poolReady = 0;
// Index of the next node record to hand out; it starts at XPATH_FIRST_NODE_RECORD, and the record
// with index i lives in slot i - XPATH_FIRST_NODE_RECORD of xpath_nodeRecords.
int xpath_recordCount = XPATH_FIRST_NODE_RECORD;
int xpath_recordCapacity = 0;
// Next sequence number to hand out; it starts at 1 because slot 0 of the sequence region is never
// used.
int xpath_sequenceCount = 1;
int xpath_sequenceCapacity = 0;
// Threshold compared by xpath_FlushPool against the sequences and node records in use.
int xpath_recordLimit = 1000;
// Parallel lists: the name at index i, stored without its leading "$", has its value at index i of
// xpath_paramValues.
FdkStrings xpath_paramNames = {0, nullptr};
FdkStrings xpath_paramValues = {0, nullptr};

// The two regions: SEQUENCE records (index = sequence number, 0 unused) and all other records
// (index - XPATH_FIRST_NODE_RECORD).
XPathRecord *xpath_sequenceRecords = nullptr;
XPathRecord *xpath_nodeRecords = nullptr;

namespace {

// Expression text -> sequence number, for the texts of successful parses.
std::unordered_map<std::string, int> &cache() {
    // A function-local static, so the map exists before its first use; xpath_FreePool empties it
    // together with the records its numbers point at.
    static std::unordered_map<std::string, int> map;
    return map;
}

constexpr int kGrowBy = 100;
// Bound on parent-link climbs, so a broken chain ends with 0 after 1000 steps instead of looping.
constexpr int kClimbLimit = 1000;
constexpr int kStepClimbLimit = 10000;
// Bound on sibling counts; a count stops at 1001.
constexpr int kCountLimit = 1001;

// Takes a record into use: everything zeroed, then empty owned strings, -1 for the "none" values
// of the attribute and number fields, and INT32_MAX as "no position limit".
void initRecord(XPathRecord *r) {
    *r = XPathRecord{};
    r->exprText = qf_StrCopy("");
    r->nodeTest = qf_StrCopy("");
    r->paramName = qf_StrCopy("");
    r->value = qf_StrCopy("");
    r->leftText = qf_StrCopy("");
    r->rightText = qf_StrCopy("");
    r->attrIndex = r->resultAttr = r->leftAttr = r->rightAttr = -1;
    r->number = r->leftNumber = r->rightNumber = -1;
    r->firstStep = 1;
    r->mayRepeat = -1;
    r->positionLimit = INT32_MAX;
}

// Frees only the owned strings and lists; callers that retire a slot zero it afterwards so no
// stale pointer survives.
void clearRecord(XPathRecord *r) {
    qf_StrFree(&r->exprText);
    qf_StrFree(&r->nodeTest);
    qf_StrFree(&r->paramName);
    qf_StrFree(&r->value);
    qf_StrFree(&r->leftText);
    qf_StrFree(&r->rightText);
    qf_IntListFree(&r->matchNodes);
    qf_IntListFree(&r->matchAttrs);
    qf_IntListFree(&r->matchDocs);
}

// Grows a region array from *capacity to *capacity + n records. New records are blank (type 0,
// no strings); a record gets its empty strings and defaults when it is taken into use.
void growRegion(XPathRecord **array, int *capacity, int n) {
    if (n <= 0)
        return;
    *array = static_cast<XPathRecord *>(
        FdkRealloc(*array, sizeof(XPathRecord) * static_cast<size_t>(*capacity + n)));
    // Zeroes only the new tail, leaving the records already in use untouched.
    std::memset(static_cast<void *>(*array + *capacity), 0, sizeof(XPathRecord) * static_cast<size_t>(n));
    *capacity += n;
}

// How much a full region grows: at least 100 records, and by half its size once it is large,
// so that filling the pool stays linear in the number of records.
int growthFor(int capacity) { return capacity / 2 > kGrowBy ? capacity / 2 : kGrowBy; }

// A new record of the node region, its index.
int takeRecord(int type) {
    // Lazy start of the pool.
    if (!xpath_poolReady)
        xpath_ResetPool();
    // The region is full when the used slots equal its capacity; growthFor gives 100 from 0 or 100
    // records, and 150 from 300.
    if (xpath_recordCount - XPATH_FIRST_NODE_RECORD >= xpath_recordCapacity)
        xpath_GrowPool(growthFor(xpath_recordCapacity));
    int index = xpath_recordCount++;
    // The pointer is taken only after any growth, because FdkRealloc may move the array.
    XPathRecord *r = xpath_Rec(index);
    initRecord(r);
    r->type = static_cast<uint32_t>(type);
    return index;
}

// Makes a record's text empty; an existing text is cut to nothing where it lies, with no new
// allocation (resets run once per node tested).
void clearText(char **text) {
    // A null text gets a fresh empty string; otherwise the first byte is set to 0.
    if (!*text)
        qf_StrAssign(text, "");
    else
        **text = 0;
}

// Gives a sequence fresh match-history lists for nodes, attributes and documents, both when it is
// created and on each reset.
void setHistories(XPathRecord *r) {
    qf_IntListInit(&r->matchNodes, 1, 1);
    qf_IntListInit(&r->matchAttrs, 1, 1);
    qf_IntListInit(&r->matchDocs, 1, 1);
}

// A parameter name without one leading "$".
const char *bareName(const char *name) {
    // A null name counts as the empty name.
    if (!name)
        return "";
    // Only one "$" is removed: "$$a" becomes "$a".
    return name[0] == '$' ? name + 1 : name;
}

} // namespace

// ---------------------------------------------------------------- the pool

int xpath_GrowPool(int n) {
    if (!xpath_poolReady)
        xpath_ResetPool();
    // Only the node region grows here; the sequence region grows in xpath_NewSequence.
    growRegion(&xpath_nodeRecords, &xpath_recordCapacity, n);
    return xpath_recordCapacity;
}

// Frees any existing pool, then sets up empty regions; slot 0 of the sequence region is allocated
// at once so that numbering starts at 1.
void xpath_ResetPool(void) {
    if (xpath_poolReady)
        xpath_FreePool();
    xpath_recordCount = XPATH_FIRST_NODE_RECORD;
    xpath_recordCapacity = 0;
    xpath_sequenceCount = 1;
    xpath_sequenceCapacity = 0;
    xpath_nodeRecords = nullptr;
    xpath_sequenceRecords = nullptr;
    xpath_poolReady = 1;
    growRegion(&xpath_sequenceRecords, &xpath_sequenceCapacity, 1); // record 0, never used
}

void xpath_FreePool(void) {
    // Only slots below the counts are cleared; slots above them are blank records that own no
    // strings.
    for (int i = 1; i < xpath_sequenceCount; i++)
        clearRecord(&xpath_sequenceRecords[i]);
    for (int i = 0; i < xpath_recordCount - XPATH_FIRST_NODE_RECORD; i++)
        clearRecord(&xpath_nodeRecords[i]);
    FdkFree(xpath_sequenceRecords);
    FdkFree(xpath_nodeRecords);
    xpath_sequenceRecords = xpath_nodeRecords = nullptr;
    xpath_sequenceCapacity = xpath_recordCapacity = 0;
    xpath_sequenceCount = 1;
    xpath_recordCount = XPATH_FIRST_NODE_RECORD;
    // Cached numbers would name freed records, so the cache goes with the pool.
    cache().clear();
    xpath_poolReady = 0;
}

int xpath_AddChild(int parent, int type, int where) {
    // Returns 0 when the parent index gives no record, before any record is taken.
    if (!xpath_Rec(parent))
        return 0;
    int index = takeRecord(type);
    // Parent and child are looked up only after takeRecord, since taking a record may reallocate
    // the region and move both.
    XPathRecord *p = xpath_Rec(parent);
    XPathRecord *r = xpath_Rec(index);
    r->parent = parent;
    // XPATH_ADD_FIRST_CHILD links the record in at the head; any other value appends it at the
    // tail. In either case a parent with no children gets the record as both first and last child.
    if (where == XPATH_ADD_FIRST_CHILD) {
        r->nextSibling = p->firstChild;
        if (p->firstChild)
            xpath_Rec(p->firstChild)->prevSibling = index;
        else
            p->lastChild = index;
        p->firstChild = index;
    } else {
        r->prevSibling = p->lastChild;
        if (p->lastChild)
            xpath_Rec(p->lastChild)->nextSibling = index;
        else
            p->firstChild = index;
        p->lastChild = index;
    }
    return index;
}

int xpath_AddSibling(int record, int type, int where) {
    if (!xpath_Rec(record))
        return 0;
    int index = takeRecord(type);
    XPathRecord *s = xpath_Rec(record);
    XPathRecord *r = xpath_Rec(index);
    // The parent may give no record; then only the sibling links change.
    XPathRecord *p = xpath_Rec(s->parent);
    r->parent = s->parent;
    // XPATH_ADD_BEFORE inserts the record ahead of the given sibling; any other value inserts it
    // after. The parent's first or last link moves only when the sibling was at that end.
    if (where == XPATH_ADD_BEFORE) {
        r->nextSibling = record;
        r->prevSibling = s->prevSibling;
        if (s->prevSibling)
            xpath_Rec(s->prevSibling)->nextSibling = index;
        else if (p)
            p->firstChild = index;
        s->prevSibling = index;
    } else {
        r->prevSibling = record;
        r->nextSibling = s->nextSibling;
        if (s->nextSibling)
            xpath_Rec(s->nextSibling)->prevSibling = index;
        else if (p)
            p->lastChild = index;
        s->nextSibling = index;
    }
    return index;
}

int xpath_NewSequence(void) {
    if (!xpath_poolReady)
        xpath_ResetPool();
    // Once XPATH_MAX_SEQUENCE numbers are in use, 0 is returned and nothing is allocated.
    if (xpath_sequenceCount > XPATH_MAX_SEQUENCE)
        return 0;
    if (xpath_sequenceCount >= xpath_sequenceCapacity) {
        // Growth is capped by room so the region never exceeds XPATH_MAX_SEQUENCE + 1 slots (slot
        // 0 plus one per number).
        int room = XPATH_MAX_SEQUENCE + 1 - xpath_sequenceCapacity;
        int grow = growthFor(xpath_sequenceCapacity);
        growRegion(&xpath_sequenceRecords, &xpath_sequenceCapacity, room < grow ? room : grow);
    }
    int index = xpath_sequenceCount++;
    XPathRecord *r = xpath_Rec(index);
    initRecord(r);
    r->type = XPATH_SEQUENCE;
    setHistories(r);
    return index;
}

void xpath_DropSequence(int sequence) {
    // Only the latest sequence can be dropped, which keeps the numbers in use dense from 1; any
    // other number is ignored.
    if (sequence < 1 || sequence != xpath_sequenceCount - 1)
        return;
    XPathRecord *r = &xpath_sequenceRecords[sequence];
    clearRecord(r);
    // The slot is zeroed so its type is no longer SEQUENCE, and xpath_IsSequence then rejects the
    // number.
    std::memset(static_cast<void *>(r), 0, sizeof *r);
    xpath_sequenceCount--;
}

// Indices below the node region are ignored. Every record from first up to the end is cleared and
// zeroed, and the count is cut back so those indices are handed out again.
void xpath_DropRecordsFrom(int first) {
    if (first < XPATH_FIRST_NODE_RECORD)
        return;
    for (int index = first; index < xpath_recordCount; index++) {
        XPathRecord *r = xpath_Rec(index);
        clearRecord(r);
        std::memset(static_cast<void *>(r), 0, sizeof *r);
    }
    if (first < xpath_recordCount)
        xpath_recordCount = first;
}

int xpath_IsSequence(int sequence) {
    // Only numbers up to XPATH_MAX_SEQUENCE are looked up, and the record found must also have
    // SEQUENCE type.
    XPathRecord *r = sequence <= XPATH_MAX_SEQUENCE ? xpath_Rec(sequence) : nullptr;
    return r && r->type == XPATH_SEQUENCE;
}

// ---------------------------------------------------------------- tree operations

int xpath_NextRecord(int record, int *lastMove) {
    // One step of a preorder walk: the child first, else the next sibling, else the parent.
    // lastMove records how the walk arrived, and XPATH_MOVE_PARENT means the children of this
    // record are already done. For a parent with children A and B, where A has no child, the walk
    // goes to A, then B, then back to the parent.
    XPathRecord *r = xpath_Rec(record);
    if (!r)
        return 0;
    if (r->firstChild && *lastMove != XPATH_MOVE_PARENT) {
        *lastMove = XPATH_MOVE_CHILD;
        return r->firstChild;
    }
    if (r->nextSibling) {
        *lastMove = XPATH_MOVE_SIBLING;
        return r->nextSibling;
    }
    *lastMove = XPATH_MOVE_PARENT;
    return r->parent;
}

int xpath_FindAncestorOfType(int record, int type, int includeSelf) {
    XPathRecord *r = xpath_Rec(record);
    if (!r)
        return 0;
    // includeSelf decides whether the record itself can match or the climb starts at its parent.
    int rec = includeSelf ? record : r->parent;
    for (int steps = 0; steps < kClimbLimit && rec; steps++) {
        r = xpath_Rec(rec);
        if (!r)
            return 0;
        if (r->type == static_cast<uint32_t>(type))
            return rec;
        rec = r->parent;
    }
    return 0;
}

int xpath_FindPredicateOrTerm(int record, int includeSelf) {
    XPathRecord *r = xpath_Rec(record);
    if (!r)
        return 0;
    // Same climb as xpath_FindAncestorOfType, but a PREDICATE or a TERM record ends it.
    int rec = includeSelf ? record : r->parent;
    for (int steps = 0; steps < kClimbLimit && rec; steps++) {
        r = xpath_Rec(rec);
        if (!r)
            return 0;
        if (r->type == XPATH_PREDICATE || r->type == XPATH_TERM)
            return rec;
        rec = r->parent;
    }
    return 0;
}

int xpath_CountChildren(int record) {
    XPathRecord *r = xpath_Rec(record);
    int n = 0;
    // Counts the children, stopping at kCountLimit.
    for (int c = r ? r->firstChild : 0; c && n < kCountLimit; c = xpath_Rec(c)->nextSibling)
        n++;
    return n;
}

int xpath_GetSiblingPosition(int record) {
    XPathRecord *r = xpath_Rec(record);
    int n = 0;
    // Position is 1-based: a record with no previous sibling gives 1. Counting stops at
    // kCountLimit earlier siblings.
    for (int c = r ? r->prevSibling : 0; c && n < kCountLimit; c = xpath_Rec(c)->prevSibling)
        n++;
    return n + 1;
}

// what 4 climbs from the record itself to the nearest NODE_HANDLER; what 3 gives the first child;
// what 1 and what 2 give the first and last child of that first child. Any other value, or a
// missing record, gives 0.
int xpath_GetStepRecord(int record, int what) {
    XPathRecord *r = xpath_Rec(record);
    if (!r)
        return 0;
    if (what == 4) {
        int rec = record;
        for (int steps = 0; steps < kStepClimbLimit && rec; steps++) {
            XPathRecord *c = xpath_Rec(rec);
            if (!c)
                return 0;
            if (c->type == XPATH_NODE_HANDLER)
                return rec;
            rec = c->parent;
        }
        return 0;
    }
    // what 3 returns the first child even when it is 0; the other codes need that child to exist.
    XPathRecord *handlers = xpath_Rec(r->firstChild);
    if (what == 3)
        return r->firstChild;
    if (!handlers)
        return 0;
    if (what == 1)
        return handlers->firstChild;
    if (what == 2)
        return handlers->lastChild;
    return 0;
}

int xpath_GetFirstAxis(int sequence) {
    // The axis of the first step: the first child of the sequence's first child, or 0 when either
    // is missing.
    XPathRecord *step = xpath_Rec(xpath_GetStepRecord(sequence, 1));
    return step ? static_cast<int>(step->axis) : 0;
}

int xpath_GetLastStep(int sequence) { return xpath_GetStepRecord(sequence, 2); }

// ---------------------------------------------------------------- the cache

int xpath_FindCached(const char *expression) {
    // Null or empty texts never match, since they are never cached.
    if (!expression || !*expression)
        return 0;
    auto hit = cache().find(expression);
    // A stale entry whose number no longer holds a sequence counts as a miss.
    if (hit == cache().end() || !xpath_IsSequence(hit->second))
        return 0;
    return hit->second;
}

void xpath_CacheSequence(int sequence, const char *expression) {
    XPathRecord *r = xpath_Rec(sequence);
    if (!r || !expression)
        return;
    // exprText is set even for an empty text, but only non-empty texts enter the cache. emplace
    // keeps an existing entry, so a repeated text stays with its first number.
    qf_StrAssign(&r->exprText, expression);
    if (*expression)
        cache().emplace(expression, sequence);
}

// ---------------------------------------------------------------- reset

void xpath_ResetRecord(int record, int restoreParameters) {
    XPathRecord *r = xpath_Rec(record);
    if (!r)
        return;
    // The run state shared by every record type; each type then resets its own fields.
    r->contextNode = r->currentNode = r->docId = XPATH_NOT_STARTED;
    r->attrIndex = -1;
    switch (r->type) {
    case XPATH_SEQUENCE:
        setHistories(r);
        r->mayRepeat = -1;
        break;
    case XPATH_NODE_HANDLERS:
        r->resultNode = XPATH_NOT_STARTED;
        r->resultAttr = -1;
        break;
    case XPATH_NODE_HANDLER:
        r->firstStep = 1;
        r->ordinal = 0;
        r->ordinalNode = 0;
        r->positionLimit = INT32_MAX;
        r->positionOp = 0;
        r->positionOperand = 0;
        r->textOp = 0;
        r->textLiteral = 0;
        r->lastOp = 0;
        // With restoreParameters, the parameter reference in paramName is copied back over
        // nodeTest, undoing an earlier xpath_SubstituteParameters.
        if (restoreParameters && *r->paramName)
            qf_StrAssign(&r->nodeTest, r->paramName);
        break;
    case XPATH_PREDICATE:
    case XPATH_CONTAINS:
    case XPATH_CONTAINS_CI:
    case XPATH_STARTS_WITH:
    case XPATH_STARTS_WITH_CI:
    case XPATH_NOT:
        r->rightNode = 0;
        r->rightAttr = -1;
        r->rightNumber = -1;
        // Predicates and functions clear their right side and then fall through to the left-side
        // reset they share with TERM.
        clearText(&r->rightText);
        [[fallthrough]];
    case XPATH_TERM:
        r->leftNode = 0;
        r->leftAttr = -1;
        r->leftNumber = -1;
        clearText(&r->leftText);
        break;
    case XPATH_POSITION:
    case XPATH_LAST:
        r->number = -1;
        break;
    case XPATH_LITERAL_INTEGER:
    case XPATH_LITERAL_STRING:
        // With restoreParameters, a literal's value is set back to its parameter reference.
        if (restoreParameters && *r->paramName)
            qf_StrAssign(&r->value, r->paramName);
        break;
    default:
        break;
    }
}

void xpath_ResetSubtree(int record, int includeSelf, int restoreParameters) {
    // The record itself is reset only with includeSelf; then each record that xpath_VisitBelow
    // yields is reset.
    if (includeSelf)
        xpath_ResetRecord(record, restoreParameters);
    xpath_VisitBelow(record, [&](int rec) { xpath_ResetRecord(rec, restoreParameters); });
}

// ---------------------------------------------------------------- limits and upkeep

int xpath_FlushPool(void) {
    // Sequences in use plus node records in use. With the default limit of 1000, 10 sequences and
    // 995 node records give 1005, so the whole pool is reset, which voids every sequence number
    // and the cache; the returned capacity is then 0.
    int inUse = (xpath_sequenceCount - 1) + (xpath_recordCount - XPATH_FIRST_NODE_RECORD);
    if (inUse > xpath_recordLimit)
        xpath_ResetPool();
    return xpath_recordCapacity;
}

int xpath_GetRecordLimit(void) { return xpath_recordLimit; }

int xpath_SetRecordLimit(int n) { return xpath_recordLimit = n; }

// ---------------------------------------------------------------- parameters

void xpath_SetParameter(const char *name, const char *value) {
    const char *bare = bareName(name);
    // A name given with or without "$" finds the same entry.
    int i = qf_StrListIndexOf(&xpath_paramNames, bare, 1);
    if (i >= 0 && i < static_cast<int>(xpath_paramValues.len)) {
        qf_StrAssign(&xpath_paramValues.val[i], value ? value : "");
        return;
    }
    // A new name is appended to both lists together so their indices stay paired.
    qf_StrListAppend(&xpath_paramNames, bare);
    qf_StrListAppend(&xpath_paramValues, value ? value : "");
}

char *xpath_GetParameter(const char *name) {
    int i = qf_StrListIndexOf(&xpath_paramNames, bareName(name), 1);
    if (i >= 0 && i < static_cast<int>(xpath_paramValues.len))
        return qf_StrCopy(xpath_paramValues.val[i]);
    // Either way the caller gets a new string and must free it; an unknown name gives a copy of
    // XPATH_UNSET_PARAMETER.
    return qf_StrCopy(XPATH_UNSET_PARAMETER);
}

void xpath_ClearParameters(void) {
    qf_StrListFree(&xpath_paramNames);
    qf_StrListFree(&xpath_paramValues);
}

// Fills every parameter reference below the sequence: literals get the value, node handlers get it
// as their node test. The returned list names the references that had no value; the caller owns
// it, and it is empty when the number is not a sequence.
FdkStrings xpath_SubstituteParameters(int sequence) {
    FdkStrings unset = {0, nullptr};
    qf_StrListInit(&unset, 0, 0);
    if (!xpath_IsSequence(sequence))
        return unset;
    xpath_VisitBelow(sequence, [&](int rec) {
        XPathRecord *r = xpath_Rec(rec);
        if (!*r->paramName)
            return;
        char *value = xpath_GetParameter(r->paramName);
        // The comparison ignores case, so a value equal to the marker in any case is treated as
        // unset and the record is left unchanged.
        if (qf_StrIEqual(value, XPATH_UNSET_PARAMETER))
            qf_StrListAppend(&unset, r->paramName);
        else if (r->type == XPATH_LITERAL_INTEGER || r->type == XPATH_LITERAL_STRING)
            qf_StrAssign(&r->value, value);
        else if (r->type == XPATH_NODE_HANDLER)
            qf_StrAssign(&r->nodeTest, value);
        qf_StrFree(&value);
    });
    return unset;
}

// Returns 1 when any record below the sequence carries a parameter reference; with out non-null,
// each such record index is also pushed onto it.
int xpath_ListParameterRefs(int sequence, FdkInts *out) {
    int found = 0;
    xpath_VisitBelow(sequence, [&](int rec) {
        if (*xpath_Rec(rec)->paramName) {
            found = 1;
            if (out)
                qf_IntListPush(out, rec);
        }
    });
    return found;
}
