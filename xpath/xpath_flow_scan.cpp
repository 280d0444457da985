// Simple expressions answered together in one walk of a flow: the shapes read from the record
// trees, and the walk that asks the navigator's own node test, attribute step and comparison.
#include "xpath_flow_scan.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../doclib/qf_session_docs.h"
#include "../doclib/qf_walk.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "xpath_eval.h"
#include "xpath_parser.h"
#include "xpath_pool.h"

namespace {

// Node values at or below this are markers (xpath_pool.h), not elements.
constexpr FdkObjectId kLastMarker = 499;

bool isElement(FdkObjectId id) { return id > kLastMarker; }

// One predicate of the step: the element has an attribute the attribute step finds, or one whose
// values compare with the literal.
struct AttributeTest {
    std::string name;        // the attribute step's node test
    size_t nameIndex = 0;    // into the walk's distinct attribute tests
    size_t outcomeIndex = 0; // among the comparisons of that attribute test
    bool presence = false;
    std::string text; // the literal
    int op = XPATH_TOK_EQ;
    int attributeFirst = 1; // the attribute is the comparison's left operand
};

// An expression the walk answers.
struct Plan {
    uint32_t axis = 0;
    std::string test; // the step's node test
    bool any = false; // predicates joined by or
    std::vector<AttributeTest> tests;
};

// A record whose text is its own, not a parameter's.
bool plain(const XPathRecord &r) { return !r.paramName || !r.paramName[0]; }

// The attribute step of an operand that is a path of that one step without predicates.
const XPathRecord *attributeStep(int operand) {
    const XPathRecord *path = xpath_Rec(operand);
    if (!path || path->type != XPATH_NODE_HANDLERS || path->fmProp > 0)
        return nullptr;
    const XPathRecord *step = xpath_Rec(path->firstChild);
    if (!step || step->type != XPATH_NODE_HANDLER || step->axis != XPATH_AXIS_ATTRIBUTE || step->firstChild ||
        step->nextSibling || !plain(*step))
        return nullptr;
    return step;
}

const XPathRecord *literal(int operand) {
    const XPathRecord *r = xpath_Rec(operand);
    bool is = r && (r->type == XPATH_LITERAL_STRING || r->type == XPATH_LITERAL_INTEGER) && !r->firstChild && plain(*r);
    return is ? r : nullptr;
}

bool readTest(int predicate, AttributeTest *out) {
    const XPathRecord *p = xpath_Rec(predicate);
    if (!p || p->type != XPATH_PREDICATE)
        return false;
    int first = p->firstChild;
    const XPathRecord *f = xpath_Rec(first);
    if (!f)
        return false;
    int second = f->nextSibling;
    const XPathRecord *s = xpath_Rec(second);
    if (s && s->nextSibling)
        return false;
    const XPathRecord *attr = nullptr, *text = nullptr;
    if (!s) {
        attr = attributeStep(first);
        out->presence = true;
    } else if ((attr = attributeStep(first)) != nullptr) {
        text = literal(second);
        out->attributeFirst = 1;
    } else if ((attr = attributeStep(second)) != nullptr) {
        text = literal(first);
        out->attributeFirst = 0;
    }
    if (!attr || (s && !text))
        return false;
    out->name = attr->nodeTest ? attr->nodeTest : "";
    out->text = text && text->value ? text->value : "";
    out->op = p->op ? static_cast<int>(p->op) : XPATH_TOK_EQ;
    return out->op >= XPATH_TOK_EQ && out->op <= XPATH_TOK_LE;
}

bool readPlan(int sequence, Plan *plan) {
    if (!xpath_IsSequence(sequence))
        return false;
    const XPathRecord *paths = xpath_Rec(xpath_Rec(sequence)->firstChild);
    if (!paths || paths->type != XPATH_NODE_HANDLERS || paths->nextSibling)
        return false;
    const XPathRecord *top = xpath_Rec(paths->firstChild);
    if (!top || top->type != XPATH_NODE_HANDLER || top->axis != XPATH_AXIS_ROOT || top->firstChild || !plain(*top))
        return false;
    const XPathRecord *step = xpath_Rec(top->nextSibling);
    if (!step || step->type != XPATH_NODE_HANDLER || step->nextSibling || !plain(*step))
        return false;
    if (step->axis != XPATH_AXIS_CHILD && step->axis != XPATH_AXIS_DESCENDANT &&
        step->axis != XPATH_AXIS_DESCENDANT_OR_SELF)
        return false;
    plan->axis = step->axis;
    plan->test = step->nodeTest ? step->nodeTest : "";
    plan->any = step->logic == XPATH_TOK_OR;
    for (int p = step->firstChild; p; p = xpath_Rec(p)->nextSibling) {
        AttributeTest t;
        if (!readTest(p, &t))
            return false;
        plan->tests.push_back(t);
    }
    return true;
}

// A comparison's outcome depends on the values it reads and nothing else, and the attributes of a
// document hold few distinct values: the outcomes of all comparisons of one attribute test are
// kept by the one value an attribute has, found once for all elements that have that value.
constexpr size_t kOutcomesKept = 4096;
using Outcomes = std::vector<char>;

// Values looked up as they are, without a copy.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// One distinct attribute test of the expressions: the comparisons made with the attributes it
// finds, and their outcomes by value.
struct NameTests {
    std::string name;
    std::vector<const AttributeTest *> comparisons;
    std::unordered_map<std::string, Outcomes, TextHash, std::equal_to<>> outcomes;
};

// What the walk knows of the element it stands on: for each distinct attribute test, the
// indexes of the attributes the attribute step finds, in its order, each with the outcomes of
// its value when they are kept (null: each comparison is made).
struct ElementState {
    FdkObjectId element = 0;
    std::vector<std::vector<int>> found;
    std::vector<std::vector<const Outcomes *>> outcomes;
    std::vector<char> asked; // for each distinct attribute test: asked of the element
};

// The outcomes kept for the value of the attribute at index, which has the values given (held
// values, null for none), made with each comparison when the value is new. Null when the value's
// outcomes are not kept (each comparison is made then).
const Outcomes *outcomesOf(FdkObjectId doc, FdkObjectId element, int index, const FdkStrings *values,
                           NameTests &tests) {
    if (tests.comparisons.empty() || !values || values->len != 1 || !values->val[0])
        return nullptr;
    std::string_view value = values->val[0];
    auto kept = tests.outcomes.find(value);
    if (kept == tests.outcomes.end()) {
        if (tests.outcomes.size() >= kOutcomesKept)
            return nullptr;
        Outcomes outcomes;
        for (const AttributeTest *t : tests.comparisons) {
            int holds =
                xpath_CompareAttributeWithText(doc, element, index, t->text.c_str(), t->op, t->attributeFirst);
            outcomes.push_back(static_cast<char>(holds));
        }
        kept = tests.outcomes.emplace(std::string(value), std::move(outcomes)).first;
    }
    return &kept->second;
}

// The attributes of the element that the attribute test finds (asked once per element).
void findAttributes(FdkObjectId doc, ElementState &state, size_t nameIndex, NameTests &tests) {
    if (state.asked[nameIndex])
        return;
    state.asked[nameIndex] = 1;
    std::vector<int> &found = state.found[nameIndex];
    std::vector<const Outcomes *> &outcomes = state.outcomes[nameIndex];
    outcomes.clear();
    const FdkAttributes *held = xpath_FindAttributes(doc, state.element, tests.name.c_str(), &found);
    for (int index : found)
        outcomes.push_back(outcomesOf(doc, state.element, index, xpath_HeldValuesAt(held, index), tests));
}

// Whether a predicate holds for the element, as the navigator decides it: the attribute step
// goes through the attributes that pass its test until the comparison holds for one.
bool testHolds(FdkObjectId doc, ElementState &state, std::vector<NameTests> &names, const AttributeTest &t) {
    findAttributes(doc, state, t.nameIndex, names[t.nameIndex]);
    const std::vector<int> &found = state.found[t.nameIndex];
    if (t.presence)
        return !found.empty();
    for (size_t i = 0; i < found.size(); i++) {
        const Outcomes *kept = state.outcomes[t.nameIndex][i];
        if (kept ? (*kept)[t.outcomeIndex] != 0
                 : xpath_CompareAttributeWithText(doc, state.element, found[i], t.text.c_str(), t.op,
                                                  t.attributeFirst) != 0)
            return true;
    }
    return false;
}

// The predicates of the step joined as the navigator joins them: with or, one that holds is
// enough; otherwise each must hold.
bool predicatesHold(FdkObjectId doc, ElementState &state, std::vector<NameTests> &names, const Plan &plan) {
    for (const AttributeTest &t : plan.tests)
        if (testHolds(doc, state, names, t) == plan.any)
            return plan.any;
    return plan.tests.empty() || !plan.any;
}

// Stands the walk on the element: nothing asked of it yet.
void standOn(ElementState &state, FdkObjectId element) {
    state.element = element;
    std::fill(state.asked.begin(), state.asked.end(), 0);
}

// The expressions of one node test, and whether the walk asks it of the highest-level element
// (a descendant step from the top starts below it).
struct TestGroup {
    std::string test;
    std::vector<size_t> plans;
    bool atRoot = false;
    std::vector<size_t> names; // the attribute tests its plans make, each once
    // The plans that hold for an element, by what decides them (see verdictKey).
    std::map<std::vector<const Outcomes *>, std::vector<size_t>> verdicts;
};

// The plans of the group that hold for an element with the key, made with each plan's predicates
// when the key is new (null when the map is full).
const std::vector<size_t> *verdictOf(FdkObjectId doc, ElementState &state, std::vector<NameTests> &names,
                                     const std::vector<Plan> &plans, TestGroup &g,
                                     const std::vector<const Outcomes *> &key) {
    auto kept = g.verdicts.find(key);
    if (kept == g.verdicts.end()) {
        if (g.verdicts.size() >= kOutcomesKept)
            return nullptr;
        std::vector<size_t> holding;
        for (size_t i : g.plans)
            if (predicatesHold(doc, state, names, plans[i]))
                holding.push_back(i);
        kept = g.verdicts.emplace(key, std::move(holding)).first;
    }
    return &kept->second;
}

// Stand in a verdict key between the attribute tests, and for an attribute found by a test that
// makes no comparison (only whether it finds one counts).
const Outcomes kNextName, kFound;

// What decides the predicates of a group's plans on the element: for each attribute test they
// make, in turn, the outcomes kept for the value of each attribute it finds. An element with the
// same key has the same plans holding. False when some value's outcomes are not kept (each
// comparison is made then).
bool verdictKey(FdkObjectId doc, ElementState &state, std::vector<NameTests> &names, const TestGroup &g,
                std::vector<const Outcomes *> *key) {
    key->clear();
    for (size_t n : g.names) {
        findAttributes(doc, state, n, names[n]);
        bool presenceOnly = names[n].comparisons.empty();
        for (const Outcomes *kept : state.outcomes[n]) {
            if (presenceOnly)
                kept = &kFound;
            if (!kept)
                return false;
            key->push_back(kept);
        }
        key->push_back(&kNextName);
    }
    return true;
}

// What the groups' node tests give for the elements of each definition met. A node test asks
// the element for its definition's tag and nothing else (a text node has no definition), so it
// is made on the first element of a definition and its answer serves the others.
struct DefinitionTests {
    std::vector<FdkObjectId> defs;                // in the order met
    std::vector<std::vector<char>> passes;        // by place in defs, then by group
    std::vector<char> anyPasses;                  // by place in defs: some group's test passes
    std::unordered_map<FdkObjectId, uint32_t> at; // definition -> place in defs
};

// The definition's place in d.defs, its node tests made on the element when it is new.
uint32_t testsOf(FdkObjectId doc, FdkObjectId e, FdkObjectId def, const std::vector<TestGroup> &groups,
                 DefinitionTests &d) {
    auto known = d.at.find(def);
    if (known == d.at.end()) {
        std::vector<char> passes;
        for (const TestGroup &g : groups)
            passes.push_back(static_cast<char>(xpath_TestNode(doc, e, g.test.c_str())));
        d.defs.push_back(def);
        d.anyPasses.push_back(std::find(passes.begin(), passes.end(), 1) != passes.end() ? 1 : 0);
        d.passes.push_back(std::move(passes));
        known = d.at.emplace(def, static_cast<uint32_t>(d.defs.size() - 1)).first;
    }
    return known->second;
}

// The links of the walk under way: no children asked of a text node, the parent of a climb taken
// from the elements the walk went down from.
struct ScanLinks {
    std::vector<FdkObjectId> chain; // the first depth entries are the elements gone down from
    size_t depth = 0;
    bool textNode = false;
    FdkObjectId operator()(FdkObjectId doc, FdkObjectId e, int prop) {
        if (prop == FDK_P_ELEM_FIRST_CHILD) {
            if (textNode)
                return 0;
            FdkObjectId child = FdkGetId(doc, e, prop);
            if (child) {
                if (depth == chain.size())
                    chain.resize(2 * depth + 32);
                chain[depth++] = e;
            }
            return child;
        }
        if (prop == FDK_P_ELEM_PARENT && depth > 0)
            return chain[--depth];
        return FdkGetId(doc, e, prop);
    }
};

} // namespace

int xpath_ScanAnswers(int sequence) {
    Plan plan;
    return readPlan(sequence, &plan) ? 1 : 0;
}

int xpath_ScanFlow(FdkObjectId doc, FdkObjectId flow, const std::vector<int> &sequences,
                   std::vector<std::vector<int32_t>> *matches) {
    return xpath_ScanFlowWalk(doc, flow, sequences, matches, nullptr);
}

int xpath_ScanFlowWalk(FdkObjectId doc, FdkObjectId flow, const std::vector<int> &sequences,
                       std::vector<std::vector<int32_t>> *matches, XPathFlowWalk *walk) {
    if (walk)
        *walk = XPathFlowWalk{};
    if (!doc || qf_IsBook(doc) || !matches)
        return 0;
    std::vector<Plan> plans(sequences.size());
    std::vector<size_t> children;   // the child steps from the top
    std::vector<TestGroup> groups;  // the descendant steps by node test
    std::vector<NameTests> names;
    for (size_t i = 0; i < plans.size(); i++) {
        Plan &plan = plans[i];
        if (!readPlan(sequences[i], &plan))
            continue;
        for (AttributeTest &t : plan.tests) {
            auto same = [&](const NameTests &n) { return n.name == t.name; };
            t.nameIndex = static_cast<size_t>(std::find_if(names.begin(), names.end(), same) - names.begin());
            if (t.nameIndex == names.size())
                names.push_back(NameTests{t.name, {}, {}});
            if (!t.presence) {
                t.outcomeIndex = names[t.nameIndex].comparisons.size();
                names[t.nameIndex].comparisons.push_back(&t);
            }
        }
        if (plan.axis == XPATH_AXIS_CHILD) {
            children.push_back(i);
            continue;
        }
        auto same = [&](const TestGroup &g) { return g.test == plan.test; };
        auto group = std::find_if(groups.begin(), groups.end(), same);
        if (group == groups.end()) {
            group = groups.insert(groups.end(), TestGroup{});
            group->test = plan.test;
        }
        group->plans.push_back(i);
        group->atRoot = group->atRoot || plan.axis == XPATH_AXIS_DESCENDANT_OR_SELF;
        for (const AttributeTest &t : plan.tests)
            if (std::find(group->names.begin(), group->names.end(), t.nameIndex) == group->names.end())
                group->names.push_back(t.nameIndex);
    }
    ElementState state;
    state.found.resize(names.size());
    state.outcomes.resize(names.size());
    state.asked.resize(names.size());
    std::vector<std::vector<int32_t>> &found = *matches;
    found.assign(plans.size(), {});
    FdkObjectId f = flow ? flow : FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW);
    FdkObjectId root = f ? FdkGetId(doc, f, FDK_P_HIGHEST_ELEMENT) : 0;
    if (!isElement(root))
        return 1;
    xpath_HoldTagCache(1);
    for (size_t i : children) {
        // From the top the child step takes the first of the highest-level element and its
        // siblings that passes the node test, and goes no further.
        for (FdkObjectId e = root; isElement(e); e = FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING)) {
            if (!xpath_TestNode(doc, e, plans[i].test.c_str()))
                continue;
            standOn(state, e);
            if (predicatesHold(doc, state, names, plans[i]))
                found[i].push_back(static_cast<int32_t>(e));
            break;
        }
    }
    if (!groups.empty()) {
        int32_t savedMove = qf_walkLastMove, savedEnabled = qf_walkEnabled;
        qf_walkEnabled = 1;
        qf_walkLastMove = QF_MOVE_DOWN;
        DefinitionTests definitions;
        std::vector<const Outcomes *> key;
        ScanLinks links;
        FdkObjectId e = root;
        for (; isElement(e); e = qf_StepInOrder(doc, e, links)) {
            links.textNode = false;
            if (qf_walkLastMove == QF_MOVE_UP) {
                if (walk)
                    walk->steps.push_back(XPathWalkStep{e, QF_MOVE_UP, 0});
                continue;
            }
            FdkObjectId def = FdkGetId(doc, e, FDK_P_ELEM_DEF);
            links.textNode = def == 0 && FdkErrno == 0;
            uint32_t defAt = testsOf(doc, e, def, groups, definitions);
            if (walk)
                walk->steps.push_back(XPathWalkStep{e, static_cast<uint32_t>(qf_walkLastMove), defAt});
            if (!definitions.anyPasses[defAt])
                continue;
            const std::vector<char> &passes = definitions.passes[defAt];
            standOn(state, e);
            for (size_t gi = 0; gi < groups.size(); gi++) {
                TestGroup &g = groups[gi];
                if (!passes[gi] || (e == root && !g.atRoot))
                    continue;
                if (e != root && verdictKey(doc, state, names, g, &key)) {
                    if (const std::vector<size_t> *holding = verdictOf(doc, state, names, plans, g, key)) {
                        for (size_t i : *holding)
                            found[i].push_back(static_cast<int32_t>(e));
                        continue;
                    }
                }
                for (size_t i : g.plans) {
                    if (e == root && plans[i].axis == XPATH_AXIS_DESCENDANT)
                        continue;
                    if (predicatesHold(doc, state, names, plans[i]))
                        found[i].push_back(static_cast<int32_t>(e));
                }
            }
        }
        if (walk) {
            walk->steps.push_back(XPathWalkStep{e, static_cast<uint32_t>(qf_walkLastMove), 0});
            walk->root = root;
            walk->defs = definitions.defs;
        }
        qf_walkLastMove = savedMove;
        qf_walkEnabled = savedEnabled;
    }
    xpath_HoldTagCache(0);
    return 1;
}
