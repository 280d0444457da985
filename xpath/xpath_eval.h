/* What the XPath navigator calls while it walks a parsed sequence over the host's element tree:
 * the node test, one function per axis that finds the next node of a step, the steps that leave
 * the document or the flow, positions for position() and last(), the FM properties of the fmprop
 * axis, and the evaluation of a PREDICATE or function record from its operands.
 *
 * A node is an element id; an attribute node is an element with an attribute index >= 0. The
 * value 0 is the virtual top above the highest-level element of the flow searched. An axis
 * function returns the next node or XPATH_NO_NODE; with no document it returns 0 and sets
 * qf_lastError to 200 (the attribute axis also for no element, 201). */
#ifndef XPATH_EVAL_H
#define XPATH_EVAL_H

#include "../host/fdk_types.h"
#include "xpath_pool.h"

/* FM property codes of the fmprop axis (xpath_GetFmPropCode gives them for the names). */
enum {
    XPATH_PROP_IMPORT_OB_FILE = 1,
    XPATH_PROP_PGF_TAG = 2,
    XPATH_PROP_TBL_TAG = 3,
    XPATH_PROP_FCHANGE_BAR = 4,
    XPATH_PROP_XREF_NAME = 5,
    XPATH_PROP_XREF_SRC_TEXT = 6,
    XPATH_PROP_XREF_SRC_FILE = 7,
    XPATH_PROP_MTYPE_NAME = 8,
    XPATH_PROP_MTEXT = 9,
    XPATH_PROP_PAGE_NUM_INT = 10,
    XPATH_PROP_PAGE_NUM_STR = 11
};

/* Results of xpath_EvalPredicate and xpath_EvalNot. */
enum {
    XPATH_EVAL_FALSE = 1,
    XPATH_EVAL_TRUE = 2,
    XPATH_EVAL_ADVANCE_FIRST = 3,
    XPATH_EVAL_START_SECOND = 4,
    XPATH_EVAL_ADVANCE_SECOND = 5
};

/* Operators of xpath_CompareValueLists beyond the comparisons 70 to 75 (xpath_parser.h). */
enum { XPATH_OP_CONTAINS = 92, XPATH_OP_CONTAINS_CI = 93, XPATH_OP_STARTS_WITH = 94, XPATH_OP_STARTS_WITH_CI = 95 };

/* The operator of a text-function record (contains, starts-with and their -ci forms), 0 for any
   other record type. */
static inline int xpath_TextFunctionOp(int recordType) {
    switch (recordType) {
    case XPATH_CONTAINS: return XPATH_OP_CONTAINS;
    case XPATH_CONTAINS_CI: return XPATH_OP_CONTAINS_CI;
    case XPATH_STARTS_WITH: return XPATH_OP_STARTS_WITH;
    case XPATH_STARTS_WITH_CI: return XPATH_OP_STARTS_WITH_CI;
    default: return 0;
    }
}

/* Kinds of xpath_StepDocumentOrder. */
enum { XPATH_ORDER_PRECEDING = 1, XPATH_ORDER_FOLLOWING = 2 };

FDK_BEGIN_DECLS

/* ---- settings */
extern int xpath_useAttrDefaults; /* attribute values fall back to the definition's defaults */
extern int xpath_allowOpenDocs;   /* fmchap and fmfile may open documents */
extern int xpath_textReadLimit;   /* characters of an element's text a comparison reads */
void xpath_SetUseAttrDefaults(int on);
void xpath_SetAllowOpenDocs(int on);
void xpath_SetTextReadLimit(int n);

/* ---- node test and axes */
int xpath_TestNode(FdkObjectId doc, FdkObjectId node, const char *test);
/* While held (calls nest: 1 holds, 0 lets go), node tests keep the tags of element definitions
 * they have read, so each definition's tag is read once, and descendant steps keep the elements
 * their walk went down from, so climbing back asks the host nothing. Hold it only over work that
 * changes no document's structure, renames no definition and closes no document; the last
 * let-go forgets what was kept. */
void xpath_HoldTagCache(int hold);
/* The same hold (xpath_HoldTagCache), for a caller that runs several queries over a document
 * that nothing changes meanwhile: what one query has kept serves the next ones. */
void xpath_HoldLinkCache(int hold);
FdkObjectId xpath_StepSelf(FdkObjectId doc, FdkObjectId context, const char *test, int record);
FdkObjectId xpath_StepChild(FdkObjectId doc, FdkObjectId context, FdkObjectId current, FdkObjectId root,
                            const char *test);
/* The position-th child of the context that passes the test (position >= 1), XPATH_NO_NODE when
 * fewer pass: where xpath_StepChild arrives, called from the context on, after position calls. */
FdkObjectId xpath_StepChildAt(FdkObjectId doc, FdkObjectId context, const char *test, int position);
/* skipBelowCurrent: the walk goes on after the current node's subtree instead of into it. */
FdkObjectId xpath_StepDescendant(FdkObjectId doc, FdkObjectId context, FdkObjectId current, FdkObjectId root,
                                 const char *test, int orSelf, int firstStep, int skipBelowCurrent);
FdkObjectId xpath_StepAncestor(FdkObjectId doc, FdkObjectId current, const char *test, int orSelf, int firstStep,
                               int parentOnly);
FdkObjectId xpath_StepPrecedingSibling(FdkObjectId doc, FdkObjectId current, const char *test);
FdkObjectId xpath_StepDocumentOrder(FdkObjectId doc, FdkObjectId context, FdkObjectId current, const char *test,
                                    int firstStep, int kind, int siblingsOnly);
FdkObjectId xpath_StepAttribute(FdkObjectId doc, FdkObjectId element, const char *test, int *attrIndex);
FdkObjectId xpath_StepFmProp(FdkObjectId doc, FdkObjectId context, const char *propName, int record);
FdkObjectId xpath_StepFlow(FdkObjectId doc, FdkObjectId current, const char *flowName, int pageKind);

/* Steps that leave the document or the flow (first call of a step only). Each updates the
 * current document and the root in place and returns the step's node or XPATH_NO_NODE. */
FdkObjectId xpath_StepFmBook(FdkObjectId *doc, FdkObjectId *root);
FdkObjectId xpath_StepFmComp(FdkObjectId *doc, FdkObjectId *root);
FdkObjectId xpath_StepFmChap(FdkObjectId *doc, FdkObjectId current, FdkObjectId *root);
FdkObjectId xpath_StepFmFile(FdkObjectId *doc, const char *path, FdkObjectId *root);

/* ---- positions; context 666 stands for no context */
int xpath_GetNodePosition(FdkObjectId doc, FdkObjectId node, FdkObjectId context, int axis, const char *test);
/* last(): the children of the node's parent that pass the test (1 without a parent). */
int xpath_GetLastPosition(FdkObjectId doc, FdkObjectId node, const char *test);
/* Forgets the counts kept to make in-order position() and last() cheap (the tree may change). */
void xpath_ForgetPositions(void);

/* ---- values */
void xpath_GetFmProperty(FdkObjectId doc, FdkObjectId element, int attrIndex, int code, FdkStrings *out);
int xpath_GetNodeValues(FdkObjectId doc, FdkObjectId element, FdkStrings *out, int attrIndex, int textLimit);

/* ---- predicates and functions */
void xpath_StoreOperand(int parent, int child);
int xpath_EvalPredicate(FdkObjectId doc, int record, int child);
int xpath_EvalNot(int record);
/* The values the element's attribute at attrIndex has, from the attributes a query holds (while
 * the tag cache holds): what a comparison reads of it. Null when it has none (its definition's
 * defaults may stand for them) or nothing is held. Good until held attributes are read again. */
const FdkStrings *xpath_HeldAttributeValues(FdkObjectId doc, FdkObjectId element, int attrIndex);
/* What a PREDICATE that compares the element's attribute at attrIndex (the one its attribute path
 * found) with a literal text decides: the attribute's values (its definition's defaults when it
 * has none, with xpath_useAttrDefaults) compared with the text under the operator (70 to 75, or
 * a text function's 92 to 95), the values on the left when attributeFirst. With attrIndex -1 the
 * element's text (as far as a comparison reads it) stands for the values. */
int xpath_CompareAttributeWithText(FdkObjectId doc, FdkObjectId element, int attrIndex, const char *text, int op,
                                   int attributeFirst);
int xpath_CompareValueLists(const FdkStrings *a, const FdkStrings *b, int op, int integersAllowed, int caseSensitive);
int xpath_CompareInts(int a, int b, int op);

FDK_END_DECLS

#include <vector>

/* The indexes of the element's attributes that the attribute step with the test finds, in order:
 * what xpath_StepAttribute gives call after call, in one pass (none without a document or
 * element, qf_lastError set as the step sets it). Returns the attributes the query holds for the
 * element, which the indexes are into (null when none are held), good as xpath_HeldAttributeValues's. */
const FdkAttributes *xpath_FindAttributes(FdkObjectId doc, FdkObjectId element, const char *test,
                                          std::vector<int> *indexes);

/* The values of the held attribute at attrIndex, as xpath_HeldAttributeValues gives them: null when
 * it has none or nothing is held (held null). */
inline const FdkStrings *xpath_HeldValuesAt(const FdkAttributes *held, int attrIndex) {
    if (!held || !held->val || attrIndex < 0 || attrIndex >= static_cast<int>(held->len))
        return nullptr;
    const FdkStrings &values = held->val[attrIndex].values;
    return values.len > 0 ? &values : nullptr;
}

#endif
