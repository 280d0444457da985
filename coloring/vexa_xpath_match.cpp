// XPath scheme matching. The expressions are not evaluated in this build yet: no rule selects
// anything.
#include "vexa_xpath_match.h"

#include "../host/fdk.h"

FdkInts vexa_EvaluateSchemeExpressions(FdkObjectId doc, FdkObjectId flow, const FdkStrings *expressions,
                                       int sortByDocOrder) {
    (void)doc;
    (void)flow;
    (void)expressions;
    (void)sortByDocOrder;
    return FdkInts{0, nullptr};
}

int vexa_XPathRuleDistance(FdkObjectId doc, FdkObjectId element, int rule, int climb) {
    (void)doc;
    (void)element;
    (void)rule;
    (void)climb;
    return 0;
}
