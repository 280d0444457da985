// XPath scheme matching: evaluating a rule's expressions over a flow with the XPath engine, the
// per-rule match lists of a coloring run, and the distance from an element to the closest
// element (itself or an ancestor) that a rule selects.
#include "vexa_xpath_match.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "../doclib/qf_walk.h"
#include "../foundation/qf_lists.h"
#include "../host/fdk.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_startup.h"
#include "../xpath/xpath_entry.h"
#include "../xpath/xpath_flow_scan.h"
#include "vexa_color_scheme.h"

namespace {

// Results of the navigator at or below this are not nodes.
constexpr FdkObjectId kLastNonNode = 100;

using Ids = std::vector<int32_t>;

FdkInts toList(const Ids &ids) {
    FdkInts list{0, nullptr};
    qf_IntListInit(&list, static_cast<int>(ids.size()), 0);
    if (!ids.empty())
        std::memcpy(list.val, ids.data(), ids.size() * sizeof(int32_t));
    return list;
}

// The matches of a parsed sequence in the flow, in the order the navigator finds them.
Ids walk(FdkObjectId doc, FdkObjectId flow, int sequence) {
    Ids ids;
    xpath_ResetSequence(sequence, 0);
    // Nothing changes the document between the calls: what they read of it stays good for the walk.
    xpath_HoldTagCache(1);
    for (FdkObjectId found = xpath_FindNext(doc, 0, sequence, flow); found > kLastNonNode;
         found = xpath_FindNext(doc, 0, sequence, flow))
        ids.push_back(static_cast<int32_t>(found));
    xpath_HoldTagCache(0);
    return ids;
}

// The matches of each expression in the flow, in the order the engine finds them: none for a
// null expression or a document id of 0, none and VEXA_MSG_STGS_EDIT_24 for one that does not
// parse. The expressions the flow scan answers are found together in one walk of the flow; the
// navigator walks each other expression once, the walks sharing what they read of the document.
// With flowWalk (not null): the walk of the flow the scan made, when it made one.
std::vector<Ids> matchesOf(FdkObjectId doc, FdkObjectId flow, const std::vector<const char *> &expressions,
                           XPathFlowWalk *flowWalk = nullptr) {
    std::vector<Ids> found(expressions.size());
    if (!doc)
        return found;
    std::vector<int> sequenceOf(expressions.size(), 0);
    // Each sequence once (the same text gives the same sequence), those the scan answers apart.
    std::vector<int> scanned, walked;
    for (size_t i = 0; i < expressions.size(); i++) {
        if (!expressions[i])
            continue;
        int sequence = xpath_Parse(expressions[i], 1);
        if (sequence <= 0 || sequence > XPATH_LAST_SEQUENCE_RESULT) {
            vexa_ShowMessage("VEXA_MSG_STGS_EDIT_24");
            continue;
        }
        sequenceOf[i] = sequence;
        std::vector<int> &kind = xpath_ScanAnswers(sequence) ? scanned : walked;
        if (std::find(kind.begin(), kind.end(), sequence) == kind.end())
            kind.push_back(sequence);
    }
    std::vector<Ids> scanMatches, walkMatches;
    if (!scanned.empty() && !xpath_ScanFlowWalk(doc, flow, scanned, &scanMatches, flowWalk)) {
        walked.insert(walked.end(), scanned.begin(), scanned.end());
        scanned.clear();
    }
    // The expressions only read the document: what one has read of it serves the next ones.
    xpath_HoldLinkCache(1);
    for (int sequence : walked)
        walkMatches.push_back(walk(doc, flow, sequence));
    xpath_HoldLinkCache(0);
    auto matchesOfSequence = [&](int sequence) -> const Ids & {
        size_t at = static_cast<size_t>(std::find(scanned.begin(), scanned.end(), sequence) - scanned.begin());
        if (at < scanned.size())
            return scanMatches[at];
        at = static_cast<size_t>(std::find(walked.begin(), walked.end(), sequence) - walked.begin());
        return walkMatches[at];
    };
    for (size_t i = 0; i < expressions.size(); i++)
        if (sequenceOf[i])
            found[i] = matchesOfSequence(sequenceOf[i]);
    return found;
}

std::vector<const char *> textsOf(const FdkStrings *expressions) {
    std::vector<const char *> texts;
    for (uint32_t i = 0; expressions && expressions->val && i < expressions->len; i++)
        texts.push_back(expressions->val[i]);
    return texts;
}

// Ids ascending, each once: the order the lists of a walk in document order often have.
bool ascending(const int32_t *begin, const int32_t *end) {
    return std::adjacent_find(begin, end, std::greater_equal<int32_t>()) == end;
}
bool ascending(const Ids &ids) { return ascending(ids.data(), ids.data() + ids.size()); }

Ids sortedOnce(const Ids &ids) {
    Ids sorted(ids);
    if (!ascending(sorted)) {
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    }
    return sorted;
}

// What every expression of a list selects, from the matches of each (at least one): the first
// one's matches, each once, in the order found, kept where each further one has them too.
Ids selectedByEach(const Ids *matches, size_t count) {
    Ids result;
    if (ascending(matches[0])) {
        result = matches[0];
    } else {
        Ids sorted = sortedOnce(matches[0]);
        std::vector<char> taken(sorted.size(), 0);
        for (int32_t id : matches[0]) {
            size_t at = static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), id) - sorted.begin());
            if (!taken[at]) {
                taken[at] = 1;
                result.push_back(id);
            }
        }
    }
    for (size_t i = 1; i < count; i++) {
        Ids other = sortedOnce(matches[i]);
        result.erase(std::remove_if(result.begin(), result.end(),
                                    [&](int32_t id) { return !std::binary_search(other.begin(), other.end(), id); }),
                     result.end());
    }
    return result;
}

bool sortedHas(const int32_t *begin, const int32_t *end, int32_t id) { return std::binary_search(begin, end, id); }

// The lowest rule whose list holds an element, for every element of the cache's lists, that
// vexa_ClosestXPathRule reads once per element and level instead of searching every rule's list.
// Made from the lists when first asked, forgotten with them. The rules are kept by id in pages of
// consecutive ids, a page only where some list has an id: the host numbers the objects of a kind
// in the order it makes them, so a walk in document order mostly reads the pages in order, and
// the table stays about as large as the stretch of ids the lists span.
constexpr int kPageBits = 10;
constexpr uint32_t kPageSize = 1u << kPageBits;

struct ClosestRules {
    uint32_t firstPage = 0;       // the page of the lowest id
    std::vector<uint32_t> pageOf; // by page - firstPage: 0 none, else 1 + the page's place in ruleOf
    std::vector<int32_t> ruleOf;  // kPageSize per page: the rule of each id, -1 none
    bool made = false;
    int madeFor = 0; // the rules it was made for
};
ClosestRules closestRules;

// The place of the id's rule in the table, when its page is there.
int32_t *ruleSlot(uint32_t id) {
    uint32_t page = (id >> kPageBits) - closestRules.firstPage;
    if (page >= closestRules.pageOf.size() || closestRules.pageOf[page] == 0)
        return nullptr;
    return &closestRules.ruleOf[static_cast<size_t>(closestRules.pageOf[page] - 1) * kPageSize + (id & (kPageSize - 1))];
}

void makeClosestRules() {
    ClosestRules &c = closestRules;
    c.pageOf.clear();
    c.ruleOf.clear();
    c.madeFor = vexa_XPathRulesWeighed();
    c.made = true;
    uint32_t low = UINT32_MAX, high = 0;
    for (int r = 0; r < c.madeFor; r++) {
        const FdkInts &list = vexa_ruleMatches[r];
        for (uint32_t i = 0; list.val && i < list.len; i++) {
            uint32_t id = static_cast<uint32_t>(list.val[i]);
            if (id != 0) {
                low = std::min(low, id);
                high = std::max(high, id);
            }
        }
    }
    if (low > high)
        return;
    c.firstPage = low >> kPageBits;
    c.pageOf.assign((high >> kPageBits) - c.firstPage + 1, 0);
    // Rule by rule from the lowest, so that an element keeps the lowest rule that selects it.
    for (int r = 0; r < c.madeFor; r++) {
        const FdkInts &list = vexa_ruleMatches[r];
        for (uint32_t i = 0; list.val && i < list.len; i++) {
            uint32_t id = static_cast<uint32_t>(list.val[i]);
            if (id == 0)
                continue;
            uint32_t &page = c.pageOf[(id >> kPageBits) - c.firstPage];
            if (page == 0) {
                c.ruleOf.resize(c.ruleOf.size() + kPageSize, -1);
                page = static_cast<uint32_t>(c.ruleOf.size() / kPageSize);
            }
            int32_t *slot = ruleSlot(id);
            if (*slot < 0)
                *slot = r;
        }
    }
}

// The lowest rule that selects the element, or -1.
int lowestRuleOf(FdkObjectId element) {
    const int32_t *slot = element ? ruleSlot(static_cast<uint32_t>(element)) : nullptr;
    return slot ? *slot : -1;
}

// A cursor in the list of a rule (vexa_xpathReplay tells which ids it stands past).
struct ListCursor {
    const int32_t *begin, *at, *end;
    int rule;
};

// The walk the build of the cache's lists made of the flow, the element type of each
// definition it met (-1 unread) and, for a coloring run that replays the walk, a cursor in each
// list of the rules weighed that has ids, in rule order, and the rule of the id read last (met).
struct RunWalk {
    FdkObjectId doc = 0;
    XPathFlowWalk walk;
    std::vector<int> types;
    std::vector<ListCursor> cursors;
    int metRule = -1;
};
RunWalk runWalk;

// The table made for the rules the run weighs (null when there are none).
const ClosestRules *closestRulesMade() {
    if (vexa_XPathRulesWeighed() <= 0)
        return nullptr;
    if (!closestRules.made || closestRules.madeFor != vexa_XPathRulesWeighed())
        makeClosestRules();
    return &closestRules;
}

// The lowest id at a cursor (UINT32_MAX when every list is passed).
uint32_t lowestAhead() {
    uint32_t low = UINT32_MAX;
    for (const ListCursor &c : runWalk.cursors)
        if (c.at != c.end)
            low = std::min(low, static_cast<uint32_t>(*c.at));
    return low;
}

// Sets the lists' cursors at their starts for the rules weighed, unless they are set for them.
void setRuleCursors() {
    int weighed = vexa_XPathRulesWeighed();
    if (vexa_XPathRunRulesSet() || weighed <= 0)
        return;
    RunWalk &w = runWalk;
    w.cursors.clear();
    for (int r = 0; r < weighed; r++) {
        const FdkInts &list = vexa_ruleMatches[r];
        if (list.val && list.len)
            w.cursors.push_back(ListCursor{list.val, list.val, list.val + list.len, r});
    }
    w.metRule = -1;
    vexa_xpathReplay.rulesFor = weighed;
    vexa_xpathReplay.met = 0;
    vexa_xpathReplay.ahead = lowestAhead();
}

// Past the subtree of the element at step at (whose children the run does not visit): the step
// after the walk climbed back to it, or 0 when the walk does not show that climb.
uint32_t pastSubtree(uint32_t at) {
    const std::vector<XPathWalkStep> &steps = runWalk.walk.steps;
    uint32_t next = at + 1;
    if (next >= steps.size() || steps[next].move != QF_MOVE_DOWN)
        return next;
    int depth = 0;
    for (uint32_t j = next; j < steps.size(); j++) {
        depth += steps[j].move == QF_MOVE_DOWN ? 1 : steps[j].move == QF_MOVE_UP ? -1 : 0;
        if (depth == 0)
            return steps[j].element == steps[at].element ? j + 1 : 0;
    }
    return 0;
}

} // namespace

VexaXPathReplay vexa_xpathReplay = {0, nullptr, 0, nullptr, 0, 0, 0};

void vexa_ForgetClosestXPathRules(void) {
    closestRules = ClosestRules{};
    runWalk = RunWalk{};
    vexa_xpathReplay = VexaXPathReplay{0, nullptr, 0, nullptr, 0, 0, 0};
}

int vexa_XPathListsRuleOf(FdkObjectId element) {
    RunWalk &w = runWalk;
    VexaXPathReplay &r = vexa_xpathReplay;
    uint32_t id = element;
    setRuleCursors();
    if (!vexa_XPathRunRulesSet() || id == 0)
        return -1;
    if (id == r.met)
        return w.metRule;
    if (id < r.met)
        for (ListCursor &c : w.cursors)
            c.at = std::lower_bound(c.begin, c.end, static_cast<int32_t>(id));
    int rule = -1;
    for (ListCursor &c : w.cursors) {
        while (c.at != c.end && static_cast<uint32_t>(*c.at) < id)
            c.at++;
        if (c.at != c.end && static_cast<uint32_t>(*c.at) == id) {
            if (rule < 0)
                rule = c.rule;
            c.at++;
        }
    }
    r.met = id;
    r.ahead = lowestAhead();
    w.metRule = rule;
    return rule;
}

void vexa_StartXPathRunWalk(FdkObjectId doc, FdkObjectId element, VexaXPathRunWalk *walk) {
    walk->at = 0;
    walk->replay = 0;
    const std::vector<XPathWalkStep> &steps = runWalk.walk.steps;
    if (!doc || doc != runWalk.doc || !runWalk.walk.root || !element)
        return;
    for (uint32_t i = 0; i < steps.size(); i++)
        if (steps[i].element == element && steps[i].move != QF_MOVE_UP) {
            walk->at = i;
            walk->replay = 1;
            setRuleCursors();
            return;
        }
}

FdkObjectId vexa_StepXPathRunWalk(FdkObjectId doc, FdkObjectId element, VexaXPathRunWalk *walk) {
    const std::vector<XPathWalkStep> &steps = runWalk.walk.steps;
    const XPathWalkStep *s = doc && qf_walkEnabled ? vexa_XPathRunStepOf(element, walk) : nullptr;
    if (s) {
        bool climbed = s->move == QF_MOVE_UP;
        // Down into the children unless the walk climbed to the element or the run passes them over.
        uint32_t next = 0;
        if (qf_walkLastMove == QF_MOVE_UP)
            next = climbed ? walk->at + 1 : pastSubtree(walk->at);
        else if (!climbed)
            next = walk->at + 1;
        if (next > 0 && next < steps.size()) {
            walk->at = next;
            qf_walkLastMove = static_cast<int32_t>(steps[next].move);
            return steps[next].element;
        }
    }
    walk->replay = 0;
    return qf_GetNextElementInOrder(doc, element);
}

int vexa_ReadXPathRunElementType(FdkObjectId doc, FdkObjectId element, const VexaXPathRunWalk *walk) {
    const XPathWalkStep *s = vexa_XPathRunStepOf(element, walk);
    if (!s || s->move == QF_MOVE_UP)
        return FdkGetInt(doc, element, FDK_P_ELEM_TYPE);
    int &type = runWalk.types[s->def];
    if (type < 0) {
        int read = FdkGetInt(doc, element, FDK_P_ELEM_TYPE);
        if (FdkErrno != 0)
            return read;
        type = read;
    }
    return type;
}

int vexa_WeighXPathRunRule(FdkObjectId doc, FdkObjectId element, int climb, const VexaXPathRunWalk *walk) {
    if (vexa_XPathRulesWeighed() <= 0)
        return -1;
    const XPathWalkStep *s = doc == runWalk.doc ? vexa_XPathRunStepOf(element, walk) : nullptr;
    if (s && s->move != QF_MOVE_UP) {
        setRuleCursors();
        int rule = vexa_XPathStepRule(element);
        if (rule >= 0 || !climb || !element)
            return rule;
        return vexa_ClosestXPathRule(doc, FdkGetId(doc, element, FDK_P_ELEM_PARENT), climb);
    }
    return vexa_ClosestXPathRule(doc, element, climb);
}

int vexa_ClosestXPathRule(FdkObjectId doc, FdkObjectId element, int climb) {
    if (!closestRulesMade())
        return -1;
    for (FdkObjectId e = element; e; e = FdkGetId(doc, e, FDK_P_ELEM_PARENT)) {
        int rule = lowestRuleOf(e);
        if (rule >= 0 || !climb)
            return rule;
    }
    return -1;
}

FdkInts vexa_EvaluateSchemeExpression(FdkObjectId doc, FdkObjectId flow, const char *expression) {
    return toList(matchesOf(doc, flow, {expression})[0]);
}

FdkInts vexa_EvaluateSchemeExpressions(FdkObjectId doc, FdkObjectId flow, const FdkStrings *expressions,
                                       int sortByDocOrder) {
    std::vector<Ids> matches = matchesOf(doc, flow, textsOf(expressions));
    FdkInts list = toList(matches.empty() ? Ids{} : selectedByEach(matches.data(), matches.size()));
    if (sortByDocOrder && list.len > 0)
        qf_SortElementsByDocOrder(doc, 0, 0, &list);
    return list;
}

void vexa_SortRuleMatchList(FdkInts *list) {
    if (!list || !list->val || list->len < 2)
        return;
    int32_t *b = list->val, *e = list->val + list->len;
    if (ascending(b, e))
        return;
    std::sort(b, e);
    list->len = static_cast<uint32_t>(std::unique(b, e) - b);
}

void vexa_BuildRuleMatchLists(FdkObjectId doc, FdkObjectId flow) {
    vexa_FreeRuleMatchLists();
    if (vexa_colorRuleCount <= 0 || !vexa_colorRules)
        return;
    size_t bytes = sizeof(FdkInts) * static_cast<size_t>(vexa_colorRuleCount);
    vexa_ruleMatches = static_cast<FdkInts *>(FdkAlloc(bytes));
    std::memset(vexa_ruleMatches, 0, bytes);
    vexa_ruleMatchCount = vexa_colorRuleCount;
    vexa_ruleMatchesBuilt = 1;
    // Every rule's expressions at once, so that those the flow scan answers share its one walk.
    std::vector<const char *> texts;
    std::vector<size_t> firstOf;
    for (int i = 0; i < vexa_colorRuleCount; i++) {
        const FdkAttributes &attrs = vexa_colorRules[i].attrs;
        firstOf.push_back(texts.size());
        if (attrs.len > 0 && attrs.val) {
            std::vector<const char *> own = textsOf(&attrs.val[0].values);
            texts.insert(texts.end(), own.begin(), own.end());
        }
    }
    firstOf.push_back(texts.size());
    std::vector<Ids> matches = matchesOf(doc, flow, texts, &runWalk.walk);
    runWalk.doc = doc;
    runWalk.types.assign(runWalk.walk.defs.size(), -1);
    vexa_xpathReplay = VexaXPathReplay{doc, runWalk.walk.steps.data(), static_cast<uint32_t>(runWalk.walk.steps.size()),
                                       runWalk.types.data(), 0, 0, 0};
    for (int i = 0; i < vexa_colorRuleCount; i++) {
        size_t first = firstOf[static_cast<size_t>(i)], end = firstOf[static_cast<size_t>(i) + 1];
        if (first < end)
            vexa_ruleMatches[i] = toList(selectedByEach(&matches[first], end - first));
        vexa_SortRuleMatchList(&vexa_ruleMatches[i]);
    }
}

int vexa_RuleMatchesElement(int rule, FdkObjectId element) {
    if (!vexa_ruleMatchesBuilt || !vexa_ruleMatches || rule < 0 || rule >= vexa_ruleMatchCount)
        return 0;
    const FdkInts &list = vexa_ruleMatches[rule];
    if (!list.val || list.len == 0)
        return 0;
    return sortedHas(list.val, list.val + list.len, static_cast<int32_t>(element)) ? 1 : 0;
}

int vexa_XPathRuleDistance(FdkObjectId doc, FdkObjectId element, int rule, int climb) {
    int distance = 1;
    for (FdkObjectId e = element; e; e = FdkGetId(doc, e, FDK_P_ELEM_PARENT), distance++) {
        if (vexa_RuleMatchesElement(rule, e))
            return distance;
        if (!climb)
            break;
    }
    return 0;
}
