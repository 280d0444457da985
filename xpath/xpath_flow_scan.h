/* Several parsed expressions answered together in one walk of a flow, for those of a shape simple
 * enough: a path from the root ("/" or "//") with one step along the child, descendant or
 * descendant-or-self axis, whose predicates (joined by and, or or) each ask for an attribute or
 * compare an attribute's values with a literal, for example //Para[@audience='expert'].
 *
 * The walk visits each element of the flow once for all the expressions and asks the navigator's
 * own node test, attribute step and comparison, so an expression's matches are the navigator's,
 * in its order; the document is read once instead of once per expression. Per element it reads
 * the walk's links and the definition (the node test, which depends on the definition alone, is
 * made once per definition met), and the attributes of each element that passes a node test
 * whose expressions ask for them. */
#ifndef XPATH_FLOW_SCAN_H
#define XPATH_FLOW_SCAN_H

#include <vector>

#include "../host/fdk_types.h"

/* A walk of a flow as xpath_ScanFlow made it: each step qf_GetNextElementInOrder takes from the
 * highest-level element (qf_walkLastMove at QF_MOVE_DOWN, qf_walkEnabled 1), in order, up to the
 * first step that gives no element, which is kept too. A step holds the id it gave, the move it
 * made (qf_walkLastMove after it) and, unless it climbed (QF_MOVE_UP) or is the last, the
 * element's definition as an index into defs. The walk asks no children of an element without a
 * definition (a text node has none) and takes each parent from the elements it went down from. */
struct XPathWalkStep {
    FdkObjectId element;
    uint32_t move : 2;
    uint32_t def : 30;
};
struct XPathFlowWalk {
    FdkObjectId root = 0; /* the highest-level element; 0: no walk was made */
    std::vector<XPathWalkStep> steps;
    std::vector<FdkObjectId> defs; /* the definitions met, in the order met (0 for text nodes) */
};

/* 1 when the sequence (a parse result) has a shape the walk answers. */
int xpath_ScanAnswers(int sequence);
/* The matches of each sequence in the flow of the document (flow 0: the main flow), in the order
 * the navigator finds them: (*matches)[i] for sequences[i], empty for one that xpath_ScanAnswers
 * does not accept. Returns 1; 0 with nothing filled for a book (the navigator searches a book's
 * own structure) or a document id of 0. The walk's globals (qf_walkLastMove, qf_walkEnabled) are
 * left as they were. */
int xpath_ScanFlow(FdkObjectId doc, FdkObjectId flow, const std::vector<int> &sequences,
                   std::vector<std::vector<int32_t>> *matches);
/* The same, and with walk (not null) the walk it made, for a caller that walks the flow again
 * while nothing changes its structure (walk->root 0 when it made none: no descendant step). */
int xpath_ScanFlowWalk(FdkObjectId doc, FdkObjectId flow, const std::vector<int> &sequences,
                       std::vector<std::vector<int32_t>> *matches, XPathFlowWalk *walk);

#endif
