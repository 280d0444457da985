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

/* 1 when the sequence (a parse result) has a shape the walk answers. */
int xpath_ScanAnswers(int sequence);
/* The matches of each sequence in the flow of the document (flow 0: the main flow), in the order
 * the navigator finds them: (*matches)[i] for sequences[i], empty for one that xpath_ScanAnswers
 * does not accept. Returns 1; 0 with nothing filled for a book (the navigator searches a book's
 * own structure) or a document id of 0. The walk's globals (qf_walkLastMove, qf_walkEnabled) are
 * left as they were. */
int xpath_ScanFlow(FdkObjectId doc, FdkObjectId flow, const std::vector<int> &sequences,
                   std::vector<std::vector<int32_t>> *matches);

#endif
