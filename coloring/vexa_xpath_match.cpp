// XPath scheme matching: evaluating a rule's expressions over a flow with the XPath engine, the
// per-rule match lists of a coloring run, and the distance from an element to the closest
// element (itself or an ancestor) that a rule selects.
#include "vexa_xpath_match.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "../doclib/qf_walk.h"
#include "../foundation/qf_lists.h"
#include "../host/fdk.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_startup.h"
#include "../xpath/xpath_entry.h"
#include "vexa_color_scheme.h"

namespace {

// Results of the navigator at or below this are not nodes.
constexpr FdkObjectId kLastNonNode = 100;

FdkInts toList(const std::vector<int32_t> &ids) {
    FdkInts list{0, nullptr};
    qf_IntListInit(&list, static_cast<int>(ids.size()), 0);
    if (!ids.empty())
        std::memcpy(list.val, ids.data(), ids.size() * sizeof(int32_t));
    return list;
}

std::vector<int32_t> evaluate(FdkObjectId doc, FdkObjectId flow, const char *expression) {
    std::vector<int32_t> ids;
    if (!doc || !expression)
        return ids;
    int sequence = xpath_Parse(expression, 1);
    if (sequence <= 0 || sequence > XPATH_LAST_SEQUENCE_RESULT) {
        vexa_ShowMessage("VEXA_MSG_STGS_EDIT_24");
        return ids;
    }
    xpath_ResetSequence(sequence, 0);
    // Nothing changes the document between the calls: what they read of it stays good for the walk.
    xpath_HoldTagCache(1);
    for (FdkObjectId found = xpath_FindNext(doc, 0, sequence, flow); found > kLastNonNode;
         found = xpath_FindNext(doc, 0, sequence, flow))
        ids.push_back(static_cast<int32_t>(found));
    xpath_HoldTagCache(0);
    return ids;
}

bool sortedHas(const int32_t *begin, const int32_t *end, int32_t id) { return std::binary_search(begin, end, id); }

} // namespace

FdkInts vexa_EvaluateSchemeExpression(FdkObjectId doc, FdkObjectId flow, const char *expression) {
    return toList(evaluate(doc, flow, expression));
}

FdkInts vexa_EvaluateSchemeExpressions(FdkObjectId doc, FdkObjectId flow, const FdkStrings *expressions,
                                       int sortByDocOrder) {
    std::vector<int32_t> result;
    uint32_t count = expressions && expressions->val ? expressions->len : 0;
    // The expressions only read the document: what one has read of it serves the next ones.
    xpath_HoldLinkCache(1);
    for (uint32_t i = 0; i < count; i++) {
        std::vector<int32_t> found = evaluate(doc, flow, expressions->val[i]);
        if (i == 0) {
            // Each id once, at its first place in the order found.
            std::vector<int32_t> sorted = found;
            std::sort(sorted.begin(), sorted.end());
            sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
            std::vector<char> taken(sorted.size(), 0);
            for (int32_t id : found) {
                size_t at = static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), id) - sorted.begin());
                if (!taken[at]) {
                    taken[at] = 1;
                    result.push_back(id);
                }
            }
        } else {
            std::sort(found.begin(), found.end());
            const int32_t *b = found.data(), *e = found.data() + found.size();
            result.erase(std::remove_if(result.begin(), result.end(),
                                        [&](int32_t id) { return !sortedHas(b, e, id); }),
                         result.end());
        }
    }
    xpath_HoldLinkCache(0);
    FdkInts list = toList(result);
    if (sortByDocOrder && list.len > 0)
        qf_SortElementsByDocOrder(doc, 0, 0, &list);
    return list;
}

void vexa_SortRuleMatchList(FdkInts *list) {
    if (!list || !list->val || list->len < 2)
        return;
    int32_t *b = list->val, *e = list->val + list->len;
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
    // Building the lists only reads the document: each rule's walks use what the others read.
    xpath_HoldLinkCache(1);
    for (int i = 0; i < vexa_colorRuleCount; i++) {
        const FdkAttributes &attrs = vexa_colorRules[i].attrs;
        FdkStrings none{0, nullptr};
        const FdkStrings *expressions = attrs.len > 0 && attrs.val ? &attrs.val[0].values : &none;
        vexa_ruleMatches[i] = vexa_EvaluateSchemeExpressions(doc, flow, expressions, 0);
        vexa_SortRuleMatchList(&vexa_ruleMatches[i]);
    }
    xpath_HoldLinkCache(0);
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
