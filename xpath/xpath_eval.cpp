// Axes, node tests, positions, FM properties and the evaluation of predicates and functions.
#include "xpath_eval.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "../doclib/qf_attributes.h"
#include "../doclib/qf_elements.h"
#include "../doclib/qf_graphics.h"
#include "../doclib/qf_ranges.h"
#include "../doclib/qf_table_parts.h"
#include "../doclib/qf_walk.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "xpath_parser.h"

int xpath_useAttrDefaults = 1;
int xpath_allowOpenDocs = 1;
int xpath_textReadLimit = 255;

void xpath_SetUseAttrDefaults(int on) {
    if (on == 0 || on == 1)
        xpath_useAttrDefaults = on;
}

void xpath_SetAllowOpenDocs(int on) {
    if (on == 0 || on == 1)
        xpath_allowOpenDocs = on;
}

void xpath_SetTextReadLimit(int n) {
    if (n >= 2 && n <= 9999)
        xpath_textReadLimit = n;
}

namespace {

constexpr FdkObjectId kNoNode = XPATH_NO_NODE;
constexpr FdkObjectId kNoRoot = XPATH_NO_ROOT;

// A real element (or flow) id, not a marker value or the virtual top.
bool isObject(FdkObjectId id) { return id > 499; }

FdkObjectId parentOf(FdkObjectId doc, FdkObjectId e) { return isObject(e) ? FdkGetId(doc, e, FDK_P_ELEM_PARENT) : 0; }
FdkObjectId nextOf(FdkObjectId doc, FdkObjectId e) { return isObject(e) ? FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING) : 0; }
FdkObjectId prevOf(FdkObjectId doc, FdkObjectId e) { return isObject(e) ? FdkGetId(doc, e, FDK_P_ELEM_PREV_SIBLING) : 0; }
FdkObjectId firstChildOf(FdkObjectId doc, FdkObjectId e) {
    return isObject(e) ? FdkGetId(doc, e, FDK_P_ELEM_FIRST_CHILD) : 0;
}

bool isWild(const char *test) { return test && std::strcmp(test, "*") == 0; }
bool isAnyNode(const char *test) { return test && std::strcmp(test, "node()") == 0; }

bool noDoc(FdkObjectId doc) {
    if (doc)
        return false;
    qf_lastError = QF_ERR_NO_DOC;
    return true;
}

// A node test read once for a walk: its kind and, for a name, the name's number among the tags
// the query has met. While the tag cache holds, each definition's tag has its number too, so a
// node's test compares two numbers (and reads no string).
struct NodeTest {
    enum Kind { kAnyNode, kText, kWild, kName, kNever } kind;
    const char *text; // the test as written
    int number;       // kName while the tag cache holds: the name's number
};
NodeTest compileTest(const char *test);
inline bool passes(FdkObjectId doc, FdkObjectId node, const NodeTest &t, bool *textNode = nullptr);

// Counts kept so that position() and last() asked node after node cost one host call per
// sibling in all, not one per sibling per node. Each counting start (a parent, or the context of
// a sibling axis) keeps its own count, so a walk that goes down and up again through the tree
// carries on every count where it stopped.
struct CountKey {
    FdkObjectId doc, start; // the counting starts after start (or at its first child)
    int axis;
    bool operator==(const CountKey &o) const { return doc == o.doc && start == o.start && axis == o.axis; }
};
struct CountKeyHash {
    size_t operator()(const CountKey &k) const {
        uint64_t h = (static_cast<uint64_t>(k.doc) << 32 | k.start) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h ^ (h >> 29) ^ static_cast<uint32_t>(k.axis));
    }
};
struct SiblingCount {
    std::string test;
    FdkObjectId node = 0; // the node counted last
    int count = 0;        // its position
};
struct LastCount {
    std::string test;
    int count = -1;
};
std::unordered_map<CountKey, SiblingCount, CountKeyHash> positionCounts;
std::unordered_map<CountKey, LastCount, CountKeyHash> lastCounts;

// Position of node among the siblings that pass the test, counted from `from` onwards (or
// backwards); 0 when the count never arrives at node. The count carries on from the node counted
// last for the same start, so asking node after node in order walks the siblings once.
int countAlong(FdkObjectId doc, FdkObjectId from, FdkObjectId node, const char *test, int axis, FdkObjectId key,
               bool backwards) {
    SiblingCount &c = positionCounts[CountKey{doc, key, axis}];
    auto step = [&](FdkObjectId e) { return backwards ? prevOf(doc, e) : nextOf(doc, e); };
    auto remember = [&](int count) {
        c.node = node;
        c.count = count;
        return count;
    };
    if (c.test != test) {
        c.test = test;
        c.node = 0;
    }
    if (isObject(c.node) && c.node == node)
        return c.count;
    NodeTest t = compileTest(test);
    if (isObject(c.node)) {
        int count = c.count;
        for (FdkObjectId e = step(c.node); isObject(e); e = step(e)) {
            if (passes(doc, e, t))
                count++;
            if (e == node)
                return remember(count);
        }
    }
    int count = 0;
    for (FdkObjectId e = from; isObject(e); e = step(e)) {
        if (passes(doc, e, t))
            count++;
        if (e == node)
            return remember(count);
    }
    return 0;
}

// The tags of element definitions, read once while a query holds them (xpath_HoldTagCache): a
// node test then reads the element's definition id and compares that definition's tag, read once
// per query, instead of reading and freeing the tag of every node.
struct TagCache {
    int holds = 0;
    std::unordered_map<std::string, int> numbers; // tag -> its number; "" is 0
    // The definitions read, each in the entry its id's low bits pick, with its tag's number
    // (number -1: a free entry). A document has few definitions; one that finds its entry taken
    // by another reads its tag again and takes the entry over. (Against a hash map of them, 6%
    // fewer instructions on //Sec/P[2], 4.6% on //P.)
    struct Definition {
        FdkObjectId doc = 0, def = 0;
        int number = -1;
    };
    static constexpr unsigned kDefinitions = 256;
    Definition definitions[kDefinitions];
    // The tests compiled last (texts shorter than kShortTest bytes) with their kind and number;
    // kind -1 a free entry. A test is looked for first in the entry its text's address picks
    // (each step asks with its own text), then in all. Without them, //Em/ancestor::Sec takes
    // 19% more instructions and //P 10% more (a step compiles its test at each call).
    static constexpr size_t kShortTest = 32;
    static constexpr unsigned kCompiled = 8;
    struct Compiled {
        char text[kShortTest] = {};
        int kind = -1;
        int number = -1;
    };
    Compiled compiled[kCompiled];
    // The attributes of the element read last (an attribute step, then its predicate's value).
    FdkObjectId attrsDoc = 0, attrsElement = 0;
    FdkAttributes attrs{0, nullptr};
};
TagCache tagCache;

void forgetDescents();

void forgetTags() {
    for (TagCache::Definition &d : tagCache.definitions)
        d = TagCache::Definition{};
    tagCache.numbers.clear();
    for (TagCache::Compiled &c : tagCache.compiled)
        c = TagCache::Compiled{};
    forgetDescents();
    FdkFreeAttributes(&tagCache.attrs);
    tagCache.attrs = FdkAttributes{0, nullptr};
    tagCache.attrsDoc = tagCache.attrsElement = 0;
}

// The element's attributes from the cache while a query holds it (null otherwise: the caller
// reads them itself).
const FdkAttributes *heldAttributes(FdkObjectId doc, FdkObjectId element) {
    if (!tagCache.holds || !doc)
        return nullptr;
    if (tagCache.attrsDoc != doc || tagCache.attrsElement != element) {
        FdkFreeAttributes(&tagCache.attrs);
        tagCache.attrs = FdkGetAttributes(doc, element);
        tagCache.attrsDoc = doc;
        tagCache.attrsElement = element;
    }
    return &tagCache.attrs;
}

// The number of a tag (numbers are given as tags are met; the empty tag is 0).
int tagNumber(const char *tag) {
    if (tagCache.numbers.empty())
        tagCache.numbers.emplace("", 0);
    auto known = tagCache.numbers.find(tag);
    if (known != tagCache.numbers.end())
        return known->second;
    return tagCache.numbers.emplace(tag, static_cast<int>(tagCache.numbers.size())).first->second;
}

int readDefinitionNumber(FdkObjectId doc, FdkObjectId def, TagCache::Definition &entry);

// The number of the tag of a definition of the document, from the cache; -1 when the host gave
// no tag (the caller reads it the usual way then).
inline int definitionNumber(FdkObjectId doc, FdkObjectId def) {
    TagCache::Definition &entry = tagCache.definitions[def % TagCache::kDefinitions];
    if (entry.number >= 0 && entry.def == def && entry.doc == doc)
        return entry.number;
    return readDefinitionNumber(doc, def, entry);
}

int readDefinitionNumber(FdkObjectId doc, FdkObjectId def, TagCache::Definition &entry) {
    FdkErrno = 0;
    char *name = FdkGetString(doc, def, FDK_P_NAME);
    if (!name || FdkErrno != 0) {
        FdkFreeString(name);
        return -1;
    }
    int number = tagNumber(name);
    FdkFreeString(name);
    entry = TagCache::Definition{doc, def, number};
    return number;
}

NodeTest compileTestText(const char *test) {
    if (std::strcmp(test, "node()") == 0)
        return NodeTest{NodeTest::kAnyNode, test, -1};
    if (std::strcmp(test, "text()") == 0)
        return NodeTest{NodeTest::kText, test, -1};
    if (std::strcmp(test, "*") == 0)
        return NodeTest{NodeTest::kWild, test, -1};
    if (!test[0]) // no tag is empty and passes
        return NodeTest{NodeTest::kNever, test, -1};
    return NodeTest{NodeTest::kName, test, tagCache.holds ? tagNumber(test) : -1};
}

unsigned compiledSlot(const char *test) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(test) >> 4) % TagCache::kCompiled;
}

// While the tag cache holds, the tests compiled last are kept with what they compiled to (the
// steps of a walk take turns asking for theirs).
NodeTest compileTest(const char *test) {
    if (!test)
        test = "";
    if (!tagCache.holds)
        return compileTestText(test);
    TagCache::Compiled &slot = tagCache.compiled[compiledSlot(test)];
    if (slot.kind >= 0 && std::strcmp(slot.text, test) == 0)
        return NodeTest{static_cast<NodeTest::Kind>(slot.kind), test, slot.number};
    TagCache::Compiled *free = slot.kind < 0 ? &slot : nullptr;
    for (TagCache::Compiled &c : tagCache.compiled) {
        if (c.kind >= 0 && std::strcmp(c.text, test) == 0)
            return NodeTest{static_cast<NodeTest::Kind>(c.kind), test, c.number};
        if (c.kind < 0 && !free)
            free = &c;
    }
    // Kept in its own entry when that is free, else in a free one: two tests of a walk whose
    // texts pick the same entry would otherwise drop each other there at every step.
    NodeTest t = compileTestText(test);
    size_t length = std::strlen(test);
    TagCache::Compiled &into = free ? *free : slot;
    if (length < TagCache::kShortTest) {
        std::memcpy(into.text, test, length + 1);
        into.kind = t.kind;
        into.number = t.number;
    }
    return t;
}

// The test on the node's tag as the host gives it.
bool passesByTag(FdkObjectId doc, FdkObjectId node, const NodeTest &t) {
    char *tag = qf_GetElementTag(doc, node, 0);
    bool pass;
    if (t.kind == NodeTest::kText)
        pass = tag[0] == 0;
    else
        pass = tag[0] != 0 && (t.kind == NodeTest::kWild || FdkStrCmp(tag, t.text) == 0);
    qf_StrFree(&tag);
    return pass;
}

// With textNode: set to true when the test found the node to be a text node (an element without
// definition, which has no children), false when it did not look or found an element.
inline bool passes(FdkObjectId doc, FdkObjectId node, const NodeTest &t, bool *textNode) {
    if (textNode)
        *textNode = false;
    if (t.kind == NodeTest::kAnyNode)
        return true;
    if (!isObject(node) || t.kind == NodeTest::kNever)
        return false;
    if (tagCache.holds && doc) {
        // A text node has no definition (and so no tag); the read's outcome tells it from a
        // failed read.
        FdkObjectId def = FdkGetId(doc, node, FDK_P_ELEM_DEF);
        if (textNode)
            *textNode = def == 0 && FdkErrno == 0;
        int number = def ? definitionNumber(doc, def) : 0;
        if (number >= 0) {
            if (t.kind == NodeTest::kText)
                return number == 0;
            return number != 0 && (t.kind == NodeTest::kWild || number == t.number);
        }
    }
    return passesByTag(doc, node, t);
}

// The text location where an element's text begins: a table cell's from the first paragraph of
// its formatting object.
FdkTextLoc textStart(FdkObjectId doc, FdkObjectId element) {
    if (FdkGetInt(doc, element, FDK_P_ELEM_TYPE) == FDK_ELEM_TABLE_CELL) {
        FdkObjectId cell = FdkGetId(doc, element, FDK_P_ELEM_FORMATTING);
        return FdkTextLoc{FdkGetId(doc, cell, FDK_P_FRAME_FIRST_PGF), 0};
    }
    FdkTextRange range = FdkGetTextRange(doc, element, FDK_P_ELEM_TEXT_RANGE);
    return range.beg;
}

// The name (property 20) of the object an element's formatting object names through prop.
char *formatObjectName(FdkObjectId doc, FdkObjectId element, int prop) {
    FdkObjectId object = FdkGetId(doc, element, FDK_P_ELEM_FORMATTING);
    FdkObjectId named = object ? FdkGetId(doc, object, prop) : 0;
    return named ? FdkGetString(doc, named, 20) : qf_StrCopy("");
}

char *formatObjectString(FdkObjectId doc, FdkObjectId element, int prop) {
    FdkObjectId object = FdkGetId(doc, element, FDK_P_ELEM_FORMATTING);
    return object ? FdkGetString(doc, object, prop) : qf_StrCopy("");
}

// Whether an element of the type has the FM property.
bool propertySuits(int code, int type) {
    switch (code) {
    case XPATH_PROP_IMPORT_OB_FILE:
        return type == FDK_ELEM_GRAPHIC;
    case XPATH_PROP_TBL_TAG:
        return type >= FDK_ELEM_TABLE && type <= FDK_ELEM_TABLE_CELL;
    case XPATH_PROP_XREF_NAME:
    case XPATH_PROP_XREF_SRC_TEXT:
    case XPATH_PROP_XREF_SRC_FILE:
        return type == FDK_ELEM_XREF;
    case XPATH_PROP_MTYPE_NAME:
    case XPATH_PROP_MTEXT:
        return type == FDK_ELEM_MARKER;
    default:
        return code >= 1 && code <= 11;
    }
}

void appendOwned(FdkStrings *list, char *text) {
    qf_StrListAppend(list, text);
    qf_StrFree(&text);
}

// Whether an element is a text node (it has no tag), from the tag cache while a query holds it:
// 1 or 0, or -1 when the cache does not know (the tag is read then).
int textNodeKnown(FdkObjectId doc, FdkObjectId element) {
    if (!tagCache.holds || !doc)
        return -1;
    FdkObjectId def = FdkGetId(doc, element, FDK_P_ELEM_DEF);
    int number = def ? definitionNumber(doc, def) : 0;
    return number < 0 ? -1 : number == 0 ? 1 : 0;
}

// The values an operand stands for in a comparison. An element's text is the one value in
// `text` (values points at it). With mayBorrow, the values an attribute has come straight from
// the held attributes (what qf_GetAttrValuesFrom would copy) and `borrowed` is set: they stay good
// until held attributes are read again. freeOperand gives back what is owned.
struct Operand {
    FdkStrings values{0, nullptr};
    char *text = nullptr;
    bool borrowed = false;
};

void freeOperand(Operand *o) {
    if (o->text)
        qf_StrFree(&o->text);
    else if (!o->borrowed)
        qf_StrListFree(&o->values);
    o->values = FdkStrings{0, nullptr};
}

// A text compared as it stands: the one value, not copied.
void lendText(char **text, Operand *out) {
    out->values = FdkStrings{1, text};
    out->borrowed = true;
}

void operandValues(FdkObjectId doc, int node, int attr, int prop, const char *text, bool mayBorrow, Operand *out) {
    FdkObjectId element = static_cast<FdkObjectId>(node);
    if (node <= 200) {
        out->text = qf_StrCopy(text);
    } else if (prop > 0) {
        xpath_GetFmProperty(doc, element, attr, prop, &out->values);
        return;
    } else if (attr < 0) {
        out->text = qf_GetElementTextKnown(doc, element, textNodeKnown(doc, element), 1, xpath_textReadLimit, 0, 0);
    } else if (const FdkAttributes *held = heldAttributes(doc, element)) {
        const FdkStrings *own = mayBorrow ? xpath_HeldAttributeValues(doc, element, attr) : nullptr;
        if (own) {
            out->borrowed = true;
            out->values = *own;
        } else {
            out->values = qf_GetAttrValuesFrom(held, doc, element, nullptr, attr, 0, xpath_useAttrDefaults);
        }
        return;
    } else {
        out->values = qf_GetAttrValues(doc, element, nullptr, attr, 0, xpath_useAttrDefaults);
        return;
    }
    out->values = FdkStrings{1, &out->text};
}

// An operand record is a path: a NODE HANDLERS, or for a function a TERM that holds one.
bool operandIsPath(int operand) {
    XPathRecord *r = xpath_Rec(operand);
    if (!r)
        return false;
    if (r->type == XPATH_TERM) {
        XPathRecord *inner = xpath_Rec(r->firstChild);
        return inner && inner->type == XPATH_NODE_HANDLERS;
    }
    return r->type == XPATH_NODE_HANDLERS;
}

bool isInteger(const char *text) { return qf_StrIsInteger(text) != 0; }

bool listEmpty(const FdkStrings *list) { return !list || list->len == 0 || qf_StrIsEmpty(list->val[0]); }

// One pair of values under the operator.
bool pairHolds(const char *a, const char *b, int op, int integersAllowed, int caseSensitive) {
    if (op >= XPATH_TOK_EQ && op <= XPATH_TOK_LE && integersAllowed && isInteger(a) && isInteger(b))
        return xpath_CompareInts(std::atoi(a), std::atoi(b), op) != 0;
    switch (op) {
    case XPATH_OP_CONTAINS:
        return qf_StrFind(a, b, 0, 1) >= 0;
    case XPATH_OP_CONTAINS_CI:
        return qf_StrFind(a, b, 0, 0) >= 0;
    case XPATH_OP_STARTS_WITH:
        return qf_StrStartsWith(a, b, 1) != 0;
    case XPATH_OP_STARTS_WITH_CI:
        return qf_StrStartsWith(a, b, 0) != 0;
    default:
        break;
    }
    int order = caseSensitive ? FdkStrCmp(a, b) : FdkStrICmp(a, b);
    switch (op) {
    case XPATH_TOK_NE:
        return order != 0;
    case XPATH_TOK_GT:
        return order > 0;
    case XPATH_TOK_LT:
        return order < 0;
    case XPATH_TOK_GE:
        return order >= 0;
    case XPATH_TOK_LE:
        return order <= 0;
    default:
        return order == 0;
    }
}

} // namespace

// ---- node test

int xpath_TestNode(FdkObjectId doc, FdkObjectId node, const char *test) {
    return passes(doc, node, compileTest(test)) ? 1 : 0;
}

void xpath_HoldTagCache(int hold) {
    if (hold) {
        tagCache.holds++;
        return;
    }
    if (tagCache.holds > 0 && --tagCache.holds == 0)
        forgetTags();
}

void xpath_HoldLinkCache(int hold) { xpath_HoldTagCache(hold); }

// ---- axes

namespace {

// The elements a descendant walk went down from, from the element it started at to the parent
// of the node it stands on, kept between the calls of a walk while the tag cache holds (nothing
// changes the tree meanwhile): climbing back reads the parent from here, and climbing back to
// the context element ends the walk, without asking the host.
// A walk that began at its start also counts, on each level it stands on, the nodes that passed
// its test so far: the position of the node it stands on among its parent's children that pass
// the test (what position() asks of a descendant step) is the count of its level, read without
// the host.
struct Descent {
    // A level below the start: the element the walk went down from and the nodes that passed
    // the test among its children so far. Level 0 is the start's own (it has no element).
    struct Level {
        FdkObjectId parent;
        int count;
    };
    FdkObjectId doc = 0, start = 0, at = 0; // at 0: a free slot
    std::vector<Level> levels;              // levels 0 to depth in use; the rest is room
    size_t depth = 0;                       // the levels the walk went down (the chain's length)
    uint64_t used = 0;
    bool counted = false;     // the counts hold: the walk went from its start all along
    NodeTest::Kind kind = NodeTest::kNever;
    int number = -1;          // the walk's test
};
constexpr int kDescents = 8;
Descent descents[kDescents];
uint64_t descentClock = 0;

// The descent of a walk with test t that stands on `at`; a fresh one (empty chain) when none is
// kept, counting when it starts at its start.
Descent &descentAt(FdkObjectId doc, FdkObjectId start, FdkObjectId at, const NodeTest &t) {
    Descent *oldest = &descents[0];
    for (Descent &d : descents) {
        if (d.at == at && d.doc == doc && d.start == start && d.kind == t.kind && d.number == t.number) {
            d.used = ++descentClock;
            return d;
        }
        if (d.used < oldest->used)
            oldest = &d;
    }
    oldest->doc = doc;
    oldest->start = start;
    oldest->at = at;
    oldest->depth = 0;
    if (oldest->levels.empty())
        oldest->levels.resize(16);
    oldest->levels[0] = Descent::Level{0, 0};
    oldest->used = ++descentClock;
    oldest->kind = t.kind;
    oldest->number = t.number;
    oldest->counted = at == start;
    return *oldest;
}

// The position a counting descendant walk with test t that stands on e gives e among its
// parent's children that pass t; 0 without one.
int positionInWalk(FdkObjectId doc, FdkObjectId e, const NodeTest &t) {
    if (tagCache.holds)
        for (const Descent &d : descents)
            if (d.at == e && d.doc == doc && d.counted && d.depth > 0 && d.kind == t.kind && d.number == t.number)
                return d.levels[d.depth].count;
    return 0;
}

// The parent of an element, from a descendant walk that stands on it when there is one (position()
// and last() ask for the parent of the node their step stands on).
FdkObjectId parentInWalk(FdkObjectId doc, FdkObjectId e) {
    if (tagCache.holds)
        for (const Descent &d : descents)
            if (d.at == e && d.doc == doc && d.depth > 0)
                return d.levels[d.depth].parent;
    return parentOf(doc, e);
}

// The rest of a descendant walk (xpath_StepDescendant) that stands on e: the next node in document
// order below the walk's start that passes the test, or XPATH_NO_NODE when the walk is over. It
// climbs back through the elements it went down from (d.levels); below a context element, any
// move from the context but down leaves its subtree (to its next sibling or its parent), so the
// walk ends there. A text node the test saw has no children: the walk does not ask for them.
// Reads and updates qf_walkLastMove.
FdkObjectId descend(FdkObjectId doc, FdkObjectId context, FdkObjectId e, const NodeTest &t, Descent &d) {
    bool anchored = isObject(context);
    bool textNode = false;
    for (;;) {
        FdkObjectId child =
            qf_walkLastMove != QF_MOVE_UP && !textNode ? FdkGetId(doc, e, FDK_P_ELEM_FIRST_CHILD) : 0;
        if (child) {
            if (++d.depth == d.levels.size())
                d.levels.resize(2 * d.levels.size());
            d.levels[d.depth] = Descent::Level{e, 0};
            qf_walkLastMove = QF_MOVE_DOWN;
            e = child;
        } else if (anchored && e == context) {
            return kNoNode;
        } else if (FdkObjectId next = FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING)) {
            qf_walkLastMove = QF_MOVE_NEXT;
            e = next;
        } else {
            qf_walkLastMove = QF_MOVE_UP;
            if (d.depth == 0) {
                e = parentOf(doc, e);
                d.counted = false;
            } else {
                e = d.levels[d.depth--].parent;
            }
        }
        if (!isObject(e))
            return kNoNode;
        if (qf_walkLastMove != QF_MOVE_UP && passes(doc, e, t, &textNode)) {
            d.levels[d.depth].count++;
            return e;
        }
    }
}

void forgetDescents() {
    for (Descent &d : descents) {
        d.doc = d.start = d.at = 0;
        d.levels.clear();
        d.depth = 0;
        d.used = 0;
        d.counted = false;
    }
}

} // namespace

FdkObjectId xpath_StepSelf(FdkObjectId doc, FdkObjectId context, const char *test, int record) {
    if (XPathRecord *r = xpath_Rec(record))
        r->firstStep = 0;
    if (noDoc(doc))
        return 0;
    return xpath_TestNode(doc, context, test) ? context : kNoNode;
}

FdkObjectId xpath_StepChild(FdkObjectId doc, FdkObjectId context, FdkObjectId current, FdkObjectId root,
                            const char *test) {
    qf_lastError = 0;
    if (noDoc(doc))
        return 0;
    FdkObjectId e;
    if (context == 0 && current == 0)
        e = root == kNoRoot ? 0 : root;
    else if (context == 0)
        return kNoNode;
    else if (current == context)
        e = firstChildOf(doc, context);
    else
        e = nextOf(doc, current);
    NodeTest t = compileTest(test);
    for (; isObject(e); e = nextOf(doc, e))
        if (passes(doc, e, t))
            return e;
    return kNoNode;
}

FdkObjectId xpath_StepChildAt(FdkObjectId doc, FdkObjectId context, const char *test, int position) {
    qf_lastError = 0;
    if (noDoc(doc))
        return 0;
    NodeTest t = compileTest(test);
    for (FdkObjectId e = firstChildOf(doc, context); isObject(e); e = nextOf(doc, e))
        if (passes(doc, e, t) && --position <= 0)
            return e;
    return kNoNode;
}

FdkObjectId xpath_StepDescendant(FdkObjectId doc, FdkObjectId context, FdkObjectId current, FdkObjectId root,
                                 const char *test, int orSelf, int firstStep, int skipBelowCurrent) {
    qf_lastError = 0;
    if (noDoc(doc))
        return 0;
    qf_walkLastMove = skipBelowCurrent && !firstStep && isObject(current) ? QF_MOVE_UP : QF_MOVE_DOWN;
    FdkObjectId e = current;
    if (current == 0) {
        if (root == kNoRoot || !isObject(root))
            return kNoNode;
        e = root;
    }
    if (!isObject(e))
        return kNoNode;
    NodeTest t = compileTest(test);
    // The walk starts at the context element (below the root without one); it stands inside the
    // start's subtree all along.
    FdkObjectId start = isObject(context) ? context : root;
    Descent &d = descentAt(doc, start, e, t);
    FdkObjectId found = orSelf && firstStep && passes(doc, e, t) ? e : descend(doc, context, e, t, d);
    // The descent is kept for the walk's next call while the tag cache holds (nothing changes the
    // tree meanwhile).
    if (found == kNoNode || !tagCache.holds) {
        d.at = 0;
        d.used = 0;
        d.depth = 0;
    } else {
        d.at = found;
    }
    return found;
}

FdkObjectId xpath_StepAncestor(FdkObjectId doc, FdkObjectId current, const char *test, int orSelf, int firstStep,
                               int parentOnly) {
    qf_lastError = 0;
    if (noDoc(doc))
        return 0;
    FdkObjectId e = (orSelf && firstStep) ? current : parentOf(doc, current);
    NodeTest t = compileTest(test);
    for (; isObject(e); e = parentOf(doc, e)) {
        if (passes(doc, e, t))
            return e;
        if (parentOnly)
            break;
    }
    return kNoNode;
}

FdkObjectId xpath_StepPrecedingSibling(FdkObjectId doc, FdkObjectId current, const char *test) {
    qf_lastError = 0;
    if (noDoc(doc))
        return 0;
    NodeTest t = compileTest(test);
    for (FdkObjectId e = prevOf(doc, current); isObject(e); e = prevOf(doc, e))
        if (passes(doc, e, t))
            return e;
    return kNoNode;
}

namespace {

// The following-sibling step: the next sibling after the current node (after the context on the
// first call) that passes the test. Siblings never lead back to the context or its parent, so
// the walk needs no stop element.
FdkObjectId stepFollowingSibling(FdkObjectId doc, FdkObjectId context, FdkObjectId current, const char *test,
                                 int firstStep) {
    NodeTest t = compileTest(test);
    for (FdkObjectId e = nextOf(doc, firstStep ? context : current); isObject(e); e = nextOf(doc, e))
        if (passes(doc, e, t))
            return e;
    return kNoNode;
}

} // namespace

FdkObjectId xpath_StepDocumentOrder(FdkObjectId doc, FdkObjectId context, FdkObjectId current, const char *test,
                                    int firstStep, int kind, int siblingsOnly) {
    qf_lastError = 0;
    if (noDoc(doc))
        return 0;
    if (!isObject(context))
        return kNoNode;
    if (siblingsOnly && kind == XPATH_ORDER_FOLLOWING && qf_walkEnabled)
        return stepFollowingSibling(doc, context, current, test, firstStep);
    FdkObjectId parent = parentOf(doc, context);
    FdkObjectId e;
    if (firstStep) {
        if (kind == XPATH_ORDER_PRECEDING) {
            if (!prevOf(doc, context))
                return kNoNode;
            e = firstChildOf(doc, parentOf(doc, current));
        } else {
            e = nextOf(doc, context);
        }
        qf_walkLastMove = QF_MOVE_DOWN;
    } else {
        qf_walkLastMove = siblingsOnly ? QF_MOVE_UP : QF_MOVE_DOWN;
        e = qf_GetNextElementInOrder(doc, current);
    }
    NodeTest t = compileTest(test);
    while (isObject(e) && e != context && e != parent) {
        if (qf_walkLastMove != QF_MOVE_UP && passes(doc, e, t))
            return e;
        if (siblingsOnly)
            qf_walkLastMove = QF_MOVE_UP;
        e = qf_GetNextElementInOrder(doc, e);
    }
    return kNoNode;
}

namespace {

// The attribute step's pass over the element's attributes: calls found (index) for each attribute
// its test passes from index from on, in order, until found answers false. False when there is
// no document or element (qf_lastError set as the step sets it). With heldList: the held
// attributes it went through (null when it read and freed its own).
template <typename Found>
bool passAttributes(FdkObjectId doc, FdkObjectId element, const char *test, int from, Found found,
                    const FdkAttributes **heldList = nullptr) {
    if (noDoc(doc))
        return false;
    if (!element) {
        qf_lastError = QF_ERR_NO_OBJECT;
        return false;
    }
    const FdkAttributes *held = isObject(element) ? heldAttributes(doc, element) : nullptr;
    FdkAttributes own = held || !isObject(element) ? FdkAttributes{0, nullptr} : FdkGetAttributes(doc, element);
    const FdkAttributes &list = held ? *held : own;
    bool any = isWild(test) || isAnyNode(test);
    for (int i = from; list.val && i < static_cast<int>(list.len); i++)
        if ((any || qf_StrEqual(list.val[i].name, test)) && !found(i))
            break;
    if (own.val)
        FdkFreeAttributes(&own);
    if (heldList)
        *heldList = held;
    return true;
}

} // namespace

FdkObjectId xpath_StepAttribute(FdkObjectId doc, FdkObjectId element, const char *test, int *attrIndex) {
    int from = attrIndex ? *attrIndex + 1 : 0;
    int found = -1;
    if (!passAttributes(doc, element, test, from < 0 ? 0 : from, [&](int i) {
            found = i;
            return false;
        }))
        return 0;
    if (attrIndex)
        *attrIndex = found;
    return found >= 0 ? element : kNoNode;
}

const FdkAttributes *xpath_FindAttributes(FdkObjectId doc, FdkObjectId element, const char *test,
                                          std::vector<int> *indexes) {
    indexes->clear();
    const FdkAttributes *held = nullptr;
    passAttributes(
        doc, element, test, 0,
        [&](int i) {
            indexes->push_back(i);
            return true;
        },
        &held);
    return held;
}

FdkObjectId xpath_StepFmProp(FdkObjectId doc, FdkObjectId context, const char *propName, int record) {
    if (XPathRecord *r = xpath_Rec(record))
        r->firstStep = 0;
    if (noDoc(doc))
        return 0;
    if (!isObject(context))
        return kNoNode;
    int code = xpath_GetFmPropCode(propName);
    return propertySuits(code, FdkGetInt(doc, context, FDK_P_ELEM_TYPE)) ? context : kNoNode;
}

FdkObjectId xpath_StepFlow(FdkObjectId doc, FdkObjectId current, const char *flowName, int pageKind) {
    qf_lastError = 0;
    if (noDoc(doc))
        return 0;
    FdkObjectId flow = FDK_KIND_OF(current) == FDK_KIND_FLOW ? FdkGetId(doc, current, FDK_P_FLOW_NEXT)
                                                           : FdkGetId(0, doc, FDK_P_DOC_FIRST_FLOW);
    for (; flow; flow = FdkGetId(doc, flow, FDK_P_FLOW_NEXT)) {
        if (pageKind != -1) {
            FdkObjectId frame = FdkGetId(doc, flow, FDK_P_FLOW_FIRST_FRAME);
            FdkObjectId page = frame ? qf_GetGraphicPage(doc, frame) : 0;
            if (!page || static_cast<int>(FDK_KIND_OF(page)) != pageKind)
                continue;
        }
        char *name = FdkGetString(doc, flow, 20);
        bool same = FdkStrCmp(name, flowName) == 0;
        FdkFreeString(name);
        if (same)
            return flow;
    }
    return kNoNode;
}

// ---- positions

int xpath_GetNodePosition(FdkObjectId doc, FdkObjectId node, FdkObjectId context, int axis, const char *test) {
    if (!doc || !isObject(node))
        return 0;
    bool hasContext = context != 666 && isObject(context);
    if ((axis == XPATH_AXIS_ANCESTOR || axis == XPATH_AXIS_ANCESTOR_OR_SELF) && hasContext) {
        int count = 0;
        NodeTest t = compileTest(test);
        for (FdkObjectId e = parentOf(doc, context); isObject(e); e = parentOf(doc, e)) {
            if (passes(doc, e, t))
                count++;
            if (e == node)
                return count;
        }
        return 0;
    }
    if (axis == XPATH_AXIS_PRECEDING_SIBLING && hasContext)
        return countAlong(doc, prevOf(doc, context), node, test, axis, context, true);
    if (axis == XPATH_AXIS_FOLLOWING_SIBLING && hasContext)
        return countAlong(doc, nextOf(doc, context), node, test, axis, context, false);
    if (int inWalk = positionInWalk(doc, node, compileTest(test)))
        return inWalk;
    FdkObjectId parent = parentInWalk(doc, node);
    if (!parent)
        return 1;
    return countAlong(doc, firstChildOf(doc, parent), node, test, XPATH_AXIS_CHILD, parent, false);
}

int xpath_GetLastPosition(FdkObjectId doc, FdkObjectId node, const char *test) {
    if (!doc || !isObject(node))
        return 1;
    FdkObjectId parent = parentInWalk(doc, node);
    if (!parent)
        return 1;
    LastCount &c = lastCounts[CountKey{doc, parent, XPATH_AXIS_CHILD}];
    if (c.count < 0 || c.test != test) {
        int count = 0;
        NodeTest t = compileTest(test);
        for (FdkObjectId e = firstChildOf(doc, parent); isObject(e); e = nextOf(doc, e))
            if (passes(doc, e, t))
                count++;
        c.test = test;
        c.count = count;
    }
    return c.count;
}

void xpath_ForgetPositions(void) {
    positionCounts.clear();
    lastCounts.clear();
}

// ---- values

void xpath_GetFmProperty(FdkObjectId doc, FdkObjectId element, int attrIndex, int code, FdkStrings *out) {
    (void)attrIndex;
    if (!out)
        return;
    qf_StrListFree(out);
    if (!doc || !isObject(element)) {
        qf_StrListAppend(out, "");
        return;
    }
    switch (code) {
    case XPATH_PROP_PGF_TAG: {
        FdkTextLoc at = textStart(doc, element);
        appendOwned(out, at.objId ? FdkGetString(doc, at.objId, 20) : qf_StrCopy(""));
        break;
    }
    case XPATH_PROP_TBL_TAG: {
        FdkObjectId table = qf_GetTablePartOf(doc, element, "$");
        appendOwned(out, table ? FdkGetString(doc, table, FDK_P_TABLE_FORMAT_NAME) : qf_StrCopy(""));
        break;
    }
    case XPATH_PROP_FCHANGE_BAR: {
        FdkTextLoc at = textStart(doc, element);
        int bar = 0;
        if (at.objId) {
            FdkPropVal v = FdkGetTextPropVal(doc, &at, FDK_TP_CHANGE_BAR);
            bar = v.propVal.u.ival;
            FdkFreePropVal(&v);
        }
        qf_StrListAppend(out, bar ? "true" : "false");
        break;
    }
    case XPATH_PROP_XREF_NAME:
        appendOwned(out, formatObjectName(doc, element, FDK_P_XREF_FORMAT));
        break;
    case XPATH_PROP_XREF_SRC_TEXT: {
        char *text = formatObjectString(doc, element, FDK_P_XREF_SOURCE_TEXT);
        if (char *colon = std::strchr(text, ':'))
            *colon = 0;
        appendOwned(out, text);
        break;
    }
    case XPATH_PROP_XREF_SRC_FILE:
        appendOwned(out, formatObjectString(doc, element, FDK_P_XREF_FILE));
        break;
    case XPATH_PROP_MTYPE_NAME:
        appendOwned(out, formatObjectName(doc, element, FDK_P_MARKER_TYPE));
        break;
    case XPATH_PROP_MTEXT:
        appendOwned(out, formatObjectString(doc, element, FDK_P_MARKER_TEXT));
        break;
    case XPATH_PROP_PAGE_NUM_INT: {
        FdkInts pages = qf_GetElementPageNums(doc, element);
        for (uint32_t i = 0; pages.val && i < pages.len; i++) {
            char number[16];
            std::snprintf(number, sizeof number, "%d", static_cast<int>(pages.val[i]));
            qf_StrListAppend(out, number);
        }
        FdkFreeInts(&pages);
        break;
    }
    case XPATH_PROP_PAGE_NUM_STR:
        *out = qf_GetElementPageNumStrings(doc, element);
        break;
    case XPATH_PROP_IMPORT_OB_FILE:
        *out = qf_GetImportedGraphicPaths(doc, 0, element, 0, 1, 2);
        break;
    default:
        qf_StrListAppend(out, "");
        break;
    }
}

int xpath_GetNodeValues(FdkObjectId doc, FdkObjectId element, FdkStrings *out, int attrIndex, int textLimit) {
    if (!out)
        return 0;
    qf_StrListFree(out);
    if (!doc || !element) {
        qf_lastError = doc ? QF_ERR_NO_OBJECT : QF_ERR_NO_DOC;
        return 0;
    }
    if (attrIndex < 0) {
        appendOwned(out, qf_GetElementText(doc, element, 0, textLimit, 1, 0));
        return 0;
    }
    *out = qf_GetAttrValues(doc, element, nullptr, attrIndex, 0, 0);
    if (out->len == 0)
        qf_StrListAppend(out, "");
    return 0;
}

// ---- predicates and functions

namespace {

// The record whose own value is an operand record's text, or 0 when its text is stored with it:
// a literal, or the outcome of a function or predicate, itself, or what a function's argument
// holds alone. Such a value stays as it is while the records above it are evaluated, so it is
// read where it is and not copied at every node (without it and the borrowed attribute values
// below, //P[@audience = 'novice'] takes 5% more instructions).
int ownSource(int operand) {
    const XPathRecord *c = xpath_Rec(operand);
    if (!c)
        return 0;
    switch (c->type) {
    case XPATH_LITERAL_INTEGER:
    case XPATH_LITERAL_STRING:
    case XPATH_PREDICATE:
    case XPATH_CONTAINS:
    case XPATH_CONTAINS_CI:
    case XPATH_STARTS_WITH:
    case XPATH_STARTS_WITH_CI:
    case XPATH_NOT:
        return operand;
    case XPATH_TERM: {
        const XPathRecord *inner = xpath_Rec(c->firstChild);
        return inner && !inner->nextSibling ? ownSource(c->firstChild) : 0;
    }
    default:
        return 0;
    }
}

// The record in one operand place of a record; 0 when the place may be stored into by more than
// one record (the text is stored then).
int operandAt(const XPathRecord &p, bool second) {
    const XPathRecord *first = xpath_Rec(p.firstChild);
    if (!first)
        return 0;
    if (p.type == XPATH_TERM)
        return first->nextSibling ? 0 : p.firstChild;
    if (!second)
        return p.firstChild;
    const XPathRecord *next = xpath_Rec(first->nextSibling);
    return next && !next->nextSibling ? first->nextSibling : 0;
}

int valueSource(const XPathRecord &p, bool second) { return ownSource(operandAt(p, second)); }

// The text of one operand of a record: its source's value, or the text stored.
char *operandText(const XPathRecord &p, bool second) {
    XPathRecord *source = xpath_Rec(valueSource(p, second));
    return source ? source->value : second ? p.rightText : p.leftText;
}

} // namespace

void xpath_StoreOperand(int parent, int child) {
    XPathRecord *c = xpath_Rec(child);
    XPathRecord *p = xpath_Rec(parent);
    if (!c || !p)
        return;
    bool second = p->type != XPATH_TERM && c->prevSibling != 0;
    int node = 0, attr = -1, prop = -1, number = -1;
    const char *text = nullptr; // null: the text is read from its source (valueSource)
    if (operandAt(*p, second) != child || !ownSource(child)) {
        if (c->type == XPATH_TERM) {
            node = c->leftNode;
            attr = c->leftAttr;
            prop = c->leftProp;
            number = c->leftNumber;
            text = operandText(*c, false);
        } else if (c->type == XPATH_NODE_HANDLERS) {
            node = static_cast<int>(c->resultNode);
            attr = c->resultAttr;
            prop = c->fmProp;
            text = "";
        } else if ((c->type == XPATH_POSITION || c->type == XPATH_LAST) && c->number >= 0) {
            // A number stays a number until a comparison needs its text.
            number = c->number;
            text = "";
        } else {
            text = c->value;
        }
    }
    char **target = second ? &p->rightText : &p->leftText;
    if (text && !text[0])
        **target = 0; // the text is never null; cleared where it lies
    else if (text && std::strcmp(*target, text) != 0)
        qf_StrAssign(target, text);
    if (second) {
        p->rightNode = node;
        p->rightAttr = attr;
        p->rightProp = prop;
        p->rightNumber = number;
    } else {
        p->leftNode = node;
        p->leftAttr = attr;
        p->leftProp = prop;
        p->leftNumber = number;
    }
}

namespace {

// Writes an operand's number into its text, for a comparison that reads the text.
void writeNumber(int32_t *number, char **text) {
    if (*number < 0)
        return;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(*number));
    qf_StrAssign(text, digits);
    *number = -1;
}

// A comparison of a number with a number or an integer text, decided on integers: the outcome
// the texts would give (both are integers, so the texts compare as integers). False when the
// texts are needed.
bool compareNumbers(const XPathRecord &r, int op, bool *holds) {
    if (r.leftNumber < 0 && r.rightNumber < 0)
        return false;
    if (op < XPATH_TOK_EQ || op > XPATH_TOK_LE)
        return false;
    int a, b;
    auto side = [](int32_t number, int node, const char *text, int *out) {
        if (number >= 0) {
            *out = number;
            return true;
        }
        if (node > 200 || !isInteger(text))
            return false;
        *out = std::atoi(text);
        return true;
    };
    if (!side(r.leftNumber, r.leftNode, operandText(r, false), &a) ||
        !side(r.rightNumber, r.rightNode, operandText(r, true), &b))
        return false;
    *holds = xpath_CompareInts(a, b, op) != 0;
    return true;
}

} // namespace

int xpath_EvalPredicate(FdkObjectId doc, int record, int child) {
    XPathRecord *r = xpath_Rec(record);
    if (!r)
        return 0;
    int first = r->firstChild;
    XPathRecord *f = xpath_Rec(first);
    int second = f ? f->nextSibling : 0;
    bool firstPath = operandIsPath(first), secondPath = operandIsPath(second);
    r = xpath_Rec(record);
    if (!second)
        return firstPath && r->leftNode == kNoNode ? XPATH_EVAL_FALSE : XPATH_EVAL_TRUE;
    if (child == first)
        return firstPath && r->leftNode == kNoNode ? XPATH_EVAL_FALSE : XPATH_EVAL_START_SECOND;
    if (secondPath && r->rightNode == kNoNode)
        return r->leftNode <= 200 ? XPATH_EVAL_FALSE : XPATH_EVAL_ADVANCE_FIRST;
    int op = xpath_TextFunctionOp(static_cast<int>(r->type));
    if (!op)
        op = r->op ? static_cast<int>(r->op) : XPATH_TOK_EQ;
    bool holds = false;
    if (!compareNumbers(*r, op, &holds)) {
        writeNumber(&r->leftNumber, &r->leftText);
        writeNumber(&r->rightNumber, &r->rightText);
        // A text operand (a literal, a function's value) is compared as it stands, not copied.
        char *leftText = operandText(*r, false), *rightText = operandText(*r, true);
        bool leftOwn = r->leftNode > 200, rightOwn = r->rightNode > 200;
        // The left values may be borrowed unless reading the right ones reads held attributes.
        bool rightReadsAttributes = rightOwn && r->rightProp <= 0 && r->rightAttr >= 0;
        Operand a, b;
        if (leftOwn)
            operandValues(doc, r->leftNode, r->leftAttr, r->leftProp, r->leftText, !rightReadsAttributes, &a);
        else
            lendText(&leftText, &a);
        r = xpath_Rec(record);
        if (rightOwn)
            operandValues(doc, r->rightNode, r->rightAttr, r->rightProp, r->rightText, true, &b);
        else
            lendText(&rightText, &b);
        holds = xpath_CompareValueLists(&a.values, &b.values, op, 1, 1) != 0;
        freeOperand(&a);
        freeOperand(&b);
    }
    if (holds)
        return XPATH_EVAL_TRUE;
    if (secondPath)
        return XPATH_EVAL_ADVANCE_SECOND;
    return firstPath ? XPATH_EVAL_ADVANCE_FIRST : XPATH_EVAL_FALSE;
}

const FdkStrings *xpath_HeldAttributeValues(FdkObjectId doc, FdkObjectId element, int attrIndex) {
    return xpath_HeldValuesAt(heldAttributes(doc, element), attrIndex);
}

int xpath_CompareAttributeWithText(FdkObjectId doc, FdkObjectId element, int attrIndex, const char *text, int op,
                                   int attributeFirst) {
    Operand values;
    operandValues(doc, static_cast<int>(element), attrIndex, -1, "", true, &values);
    char *literal = const_cast<char *>(text ? text : "");
    FdkStrings other{1, &literal};
    int holds = attributeFirst ? xpath_CompareValueLists(&values.values, &other, op, 1, 1)
                               : xpath_CompareValueLists(&other, &values.values, op, 1, 1);
    freeOperand(&values);
    return holds;
}

int xpath_EvalNot(int record) {
    XPathRecord *r = xpath_Rec(record);
    if (!r)
        return XPATH_EVAL_FALSE;
    bool path = operandIsPath(r->firstChild);
    r = xpath_Rec(record);
    if (path && r->leftNode == kNoNode)
        return XPATH_EVAL_TRUE;
    if (r->leftNumber >= 0) // a number's text is never empty nor "false"
        return XPATH_EVAL_FALSE;
    const char *text = operandText(*r, false);
    if (r->leftNode <= 200 && (qf_StrIsEmpty(text) || FdkStrCmp(text, "false") == 0))
        return XPATH_EVAL_TRUE;
    return XPATH_EVAL_FALSE;
}

int xpath_CompareValueLists(const FdkStrings *a, const FdkStrings *b, int op, int integersAllowed, int caseSensitive) {
    bool aEmpty = listEmpty(a), bEmpty = listEmpty(b);
    if (aEmpty || bEmpty) {
        switch (op) {
        case XPATH_TOK_NE:
            return aEmpty != bEmpty;
        case XPATH_TOK_GE:
            return bEmpty;
        case XPATH_TOK_LE:
            return aEmpty;
        case XPATH_TOK_GT:
            return !aEmpty && bEmpty;
        case XPATH_TOK_LT:
            return aEmpty && !bEmpty;
        case XPATH_OP_CONTAINS:
        case XPATH_OP_CONTAINS_CI:
        case XPATH_OP_STARTS_WITH:
        case XPATH_OP_STARTS_WITH_CI:
            return 0;
        default:
            return aEmpty && bEmpty;
        }
    }
    for (uint32_t i = 0; i < a->len; i++) {
        for (uint32_t k = 0; k < b->len; k++) {
            if (op == XPATH_TOK_NE) {
                if (pairHolds(a->val[i], b->val[k], XPATH_TOK_EQ, integersAllowed, caseSensitive))
                    return 0;
            } else if (pairHolds(a->val[i], b->val[k], op, integersAllowed, caseSensitive)) {
                return 1;
            }
        }
    }
    return op == XPATH_TOK_NE ? 1 : 0;
}

int xpath_CompareInts(int a, int b, int op) {
    switch (op) {
    case XPATH_TOK_NE:
        return a != b;
    case XPATH_TOK_GT:
        return a > b;
    case XPATH_TOK_LT:
        return a < b;
    case XPATH_TOK_GE:
        return a >= b;
    case XPATH_TOK_LE:
        return a <= b;
    default:
        return a == b;
    }
}
