/* XPath scheme matching: the elements a rule's expressions select in a flow, the rule-match
 * cache of a coloring run (one list per rule of the active scheme) and a rule's distance from an
 * element.
 *
 * A match list is an FdkInts of element ids (text nodes included) that the caller frees. The
 * lists of the rule-match cache (vexa_ruleMatches, vexa_startup.h) are kept sorted ascending and
 * without duplicates, so a membership test is a binary search and coloring stays linear in the
 * document; vexa_FreeRuleMatchLists frees them. */
#ifndef VEXA_XPATH_MATCH_H
#define VEXA_XPATH_MATCH_H

#include "../host/fdk_types.h"
#include "../plugin/vexa_startup.h"
#include "vexa_color_scheme.h"

#ifdef __cplusplus
#include <algorithm>
#endif

FDK_BEGIN_DECLS

/* The elements that the expression selects in the flow (0: the main flow), in the order the
 * engine finds them. An expression that does not parse writes the XPath error report, shows
 * VEXA_MSG_STGS_EDIT_24 and gives an empty list; so does a document id of 0 (without message). */
FdkInts vexa_EvaluateSchemeExpression(FdkObjectId doc, FdkObjectId flow, const char *expression);
/* The elements that every expression of the list selects in the flow (0: the main flow): the
 * first expression's matches, each once, in the order found, kept where every further expression
 * selects them too. With sortByDocOrder the result is put in document order of the main flow and
 * ids outside it are dropped. No expressions give an empty list; the caller frees the list. */
FdkInts vexa_EvaluateSchemeExpressions(FdkObjectId doc, FdkObjectId flow, const FdkStrings *expressions,
                                       int sortByDocOrder);
/* Frees the cache, then fills it with one list per rule of the active coloring scheme: the
 * elements the rule's expressions select in the flow, sorted for lookup. */
void vexa_BuildRuleMatchLists(FdkObjectId doc, FdkObjectId flow);
/* Puts a match list in the cache's lookup order (ascending, each id once). */
void vexa_SortRuleMatchList(FdkInts *list);
/* 1 when the id is in the cache's list of the rule (0 for a rule without a list). */
int vexa_RuleMatchesElement(int rule, FdkObjectId element);
/* 0 when the rule selects neither the element nor (with climb) an ancestor, else the distance:
 * 1 the element itself, 2 its parent, and so on up to the highest-level element. */
int vexa_XPathRuleDistance(FdkObjectId doc, FdkObjectId element, int rule, int climb);
/* The rule of the active scheme closest to the element: of those the cache's lists hold for the
 * element itself or (with climb) its nearest ancestor that any holds, the lowest; -1 for none.
 * What weighing every rule's vexa_XPathRuleDistance gives, at one lookup per element and level. */
int vexa_ClosestXPathRule(FdkObjectId doc, FdkObjectId element, int climb);
/* Forgets what vexa_ClosestXPathRule made of the lists and the walk of their build
 * (vexa_FreeRuleMatchLists calls it). */
void vexa_ForgetClosestXPathRules(void);

/* The walk of a coloring run over the flow of the cache's lists: the steps of
 * qf_GetNextElementInOrder, taken from the walk the lists' build made of the flow when it made one
 * (no host call per step), else from the host. The run starts it on its first element with
 * qf_walkLastMove at QF_MOVE_DOWN and qf_walkEnabled 1, and changes no element's place, definition
 * or children until the lists are freed (text properties it may set). */
typedef struct VexaXPathRunWalk {
    uint32_t at; /* the build's step the run stands on */
    int replay;  /* 0: every step from the host */
} VexaXPathRunWalk;
void vexa_StartXPathRunWalk(FdkObjectId doc, FdkObjectId element, VexaXPathRunWalk *walk);
/* vexa_NextXPathRunElement, vexa_XPathRunRule and vexa_XPathRunElementType (below) answer the
 * plain cases from what the run replays; these answer every case. */
FdkObjectId vexa_StepXPathRunWalk(FdkObjectId doc, FdkObjectId element, VexaXPathRunWalk *walk);
int vexa_WeighXPathRunRule(FdkObjectId doc, FdkObjectId element, int climb, const VexaXPathRunWalk *walk);
int vexa_ReadXPathRunElementType(FdkObjectId doc, FdkObjectId element, const VexaXPathRunWalk *walk);

FDK_END_DECLS

#ifdef __cplusplus
#include "../doclib/qf_cancel.h"
#include "../doclib/qf_walk.h"
#include "../xpath/xpath_flow_scan.h"

/* What a run replays: the walk the build of the cache's lists made of the flow (no steps when it
 * made none) and the element type of each definition it met (-1 unread). Set by the build,
 * emptied with the lists. Once a run has started on the walk, a cursor in each list of the
 * rules weighed then (rulesFor; 0 when none is set) stands past the ids read last: no list holds
 * an id above met and below ahead. */
struct VexaXPathReplay {
    FdkObjectId doc;
    const XPathWalkStep *steps;
    uint32_t count;
    const int *types;
    int rulesFor;
    uint32_t met, ahead;
};
extern VexaXPathReplay vexa_xpathReplay;
/* The lowest rule whose list holds the element (vexa_ClosestXPathRule without climbing), read
 * with the cursors (set first when they are not set for the rules weighed): a walk that reads
 * ids in ascending order moves each cursor once along its list; a lower id searches each list
 * anew. */
int vexa_XPathListsRuleOf(FdkObjectId element);

/* The rules a coloring run weighs: those of the active scheme that have a list. */
inline int vexa_XPathRulesWeighed() {
    return vexa_ruleMatchesBuilt && vexa_ruleMatches ? std::min(vexa_colorRuleCount, vexa_ruleMatchCount) : 0;
}

/* 1 when the lists' cursors are set for the rules weighed now. */
inline int vexa_XPathRunRulesSet() {
    return vexa_xpathReplay.rulesFor > 0 && vexa_xpathReplay.rulesFor == vexa_XPathRulesWeighed();
}

/* vexa_XPathListsRuleOf (element), without a call for an id between the cursors' bounds. */
inline int vexa_XPathStepRule(FdkObjectId element) {
    const VexaXPathReplay &r = vexa_xpathReplay;
    return element > r.met && element < r.ahead ? -1 : vexa_XPathListsRuleOf(element);
}

/* The replayed step the walk stands on when it is the element's (null otherwise). */
inline const XPathWalkStep *vexa_XPathRunStepOf(FdkObjectId element, const VexaXPathRunWalk *walk) {
    const VexaXPathReplay &r = vexa_xpathReplay;
    return walk->replay && walk->at < r.count && r.steps[walk->at].element == element ? &r.steps[walk->at] : nullptr;
}

/* What qf_GetNextElementInOrder (doc, element) gives, with qf_walkLastMove as it leaves it. */
inline FdkObjectId vexa_NextXPathRunElement(FdkObjectId doc, FdkObjectId element, VexaXPathRunWalk *walk) {
    const XPathWalkStep *s = vexa_XPathRunStepOf(element, walk);
    // The step after this one, when the walk does not pass over the element's children.
    if (s && doc && qf_walkEnabled && walk->at + 1 < vexa_xpathReplay.count &&
        (qf_walkLastMove == QF_MOVE_UP) == (s->move == QF_MOVE_UP)) {
        walk->at++;
        qf_walkLastMove = static_cast<int32_t>(s[1].move);
        return s[1].element;
    }
    return vexa_StepXPathRunWalk(doc, element, walk);
}

/* vexa_ClosestXPathRule (doc, element, climb) for the element the walk stands on. */
inline int vexa_XPathRunRule(FdkObjectId doc, FdkObjectId element, int climb, const VexaXPathRunWalk *walk) {
    const VexaXPathReplay &r = vexa_xpathReplay;
    const XPathWalkStep *s = vexa_XPathRunStepOf(element, walk);
    if (s && s->move != QF_MOVE_UP && doc == r.doc && vexa_XPathRunRulesSet()) {
        int rule = vexa_XPathStepRule(element);
        if (rule >= 0 || !climb)
            return rule;
    }
    return vexa_WeighXPathRunRule(doc, element, climb, walk);
}

/* The element type (FDK_P_ELEM_TYPE) of the element the walk stands on. An element's type is its
 * definition's (FDK_ELEM_TEXT for a text node), read from the first element of each definition. */
inline int vexa_XPathRunElementType(FdkObjectId doc, FdkObjectId element, const VexaXPathRunWalk *walk) {
    const XPathWalkStep *s = vexa_XPathRunStepOf(element, walk);
    if (s && s->move != QF_MOVE_UP && vexa_xpathReplay.types[s->def] >= 0)
        return vexa_xpathReplay.types[s->def];
    return vexa_ReadXPathRunElementType(doc, element, walk);
}

/* For a run's loop that stands on element (the walk on it, qf_walkLastMove as the step left it):
 * steps on over the elements the loop would leave alone, each counted as its poll counts it
 * (qf_PollUserCancel (counter)), and gives the element it then stands on. Left alone are the
 * steps that climb and the elements that no rule selects whose type is known and, by
 * ownRuleOnly (type), takes no ancestor's rule; it stops at an element whose rule takes more
 * than a comparison with the cursors' bounds. It stops before stop, the walk's end, and the
 * poll that checks for a cancel; it does not move when the walk's answers would take the host. */
template <typename OwnRuleOnly>
inline FdkObjectId vexa_PassXPathRunSteps(FdkObjectId doc, FdkObjectId element, FdkObjectId stop, int *counter,
                                          VexaXPathRunWalk *walk, OwnRuleOnly ownRuleOnly) {
    const VexaXPathReplay &r = vexa_xpathReplay;
    const XPathWalkStep *s = vexa_XPathRunStepOf(element, walk);
    if (!s || !doc || !qf_walkEnabled || doc != r.doc || !vexa_XPathRunRulesSet() ||
        (qf_walkLastMove == QF_MOVE_UP) != (s->move == QF_MOVE_UP))
        return element;
    const XPathWalkStep *steps = r.steps;
    const int *types = r.types;
    uint32_t count = r.count, met = r.met, ahead = r.ahead;
    uint32_t at = walk->at;
    int polled = *counter;
    for (; polled < QF_CANCEL_POLL_EVERY && at + 1 < count; polled++, at++) {
        const XPathWalkStep step = steps[at];
        if (step.element == stop || !step.element)
            break;
        if (step.move == QF_MOVE_UP)
            continue;
        int type = types[step.def];
        if (type < 0 || !ownRuleOnly(type))
            break;
        // An id outside the cursors' bounds is left to the loop, which reads its rule.
        if (step.element <= met || step.element >= ahead)
            break;
    }
    if (at == walk->at)
        return element;
    *counter = polled;
    walk->at = at;
    qf_walkLastMove = static_cast<int32_t>(r.steps[at].move);
    return r.steps[at].element;
}
#endif

#endif
