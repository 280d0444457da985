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
/* What qf_GetNextElementInOrder (doc, element) gives, with qf_walkLastMove as it leaves it. */
FdkObjectId vexa_NextXPathRunElement(FdkObjectId doc, FdkObjectId element, VexaXPathRunWalk *walk);
/* The element type (FDK_P_ELEM_TYPE) of the element the walk stands on. An element's type is its
 * definition's (FDK_ELEM_TEXT for a text node), read from the first element of each definition. */
int vexa_XPathRunElementType(FdkObjectId doc, FdkObjectId element, const VexaXPathRunWalk *walk);

FDK_END_DECLS

#endif
