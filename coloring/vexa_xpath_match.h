/* XPath scheme matching: the elements a rule's expressions select in a flow, and a rule's
 * distance from an element. */
#ifndef VEXA_XPATH_MATCH_H
#define VEXA_XPATH_MATCH_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* The elements that every expression of the list selects in the flow (0: the main flow); the
 * caller frees the list. */
FdkInts vexa_EvaluateSchemeExpressions(FdkObjectId doc, FdkObjectId flow, const FdkStrings *expressions,
                                       int sortByDocOrder);
/* 0 when the rule selects neither the element nor (with climb) an ancestor, else the distance:
 * 1 the element itself, 2 its parent, and so on. */
int vexa_XPathRuleDistance(FdkObjectId doc, FdkObjectId element, int rule, int climb);

FDK_END_DECLS

#endif
