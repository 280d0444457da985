// The navigator over a sequence's records, the sequence reset, duplicate suppression and the
// saved walk state of nested queries.
#include "xpath_navigator.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../doclib/qf_elements.h"
#include "../doclib/qf_session_docs.h"
#include "../doclib/qf_walk.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "xpath_eval.h"
#include "xpath_match_set.h"
#include "xpath_parser.h"

namespace {

constexpr FdkObjectId kNoNode = XPATH_NO_NODE;
constexpr FdkObjectId kNoRoot = XPATH_NO_ROOT;

// ---- the matches a sequence has returned since its reset, for an O(1) duplicate test. The
// histories in the SEQUENCE record stay the record of what was returned; the index mirrors them.
struct HistoryIndex {
    XPathMatchSet seen;
    uint32_t covered = 0; // history entries mirrored in seen
};
// By sequence number (a few hundred at most are in use; the numbers are small).
std::vector<HistoryIndex> historyIndexes;

// Sequences with a navigator call in progress (a query nested inside it must not disturb it).
// By sequence index: how many calls are in progress.
std::vector<int> activeWalks;
bool walkActive(int sequence) {
    return sequence >= 0 && static_cast<size_t>(sequence) < activeWalks.size() && activeWalks[static_cast<size_t>(sequence)] > 0;
}

// The index of a sequence's histories, brought up to date with them first.
HistoryIndex &historyOf(int sequence) {
    if (static_cast<size_t>(sequence) >= historyIndexes.size())
        historyIndexes.resize(static_cast<size_t>(sequence) + 1);
    HistoryIndex &h = historyIndexes[static_cast<size_t>(sequence)];
    XPathRecord *s = xpath_Rec(sequence);
    uint32_t len = s ? s->matchNodes.len : 0;
    if (h.covered > len) {
        xpath_MatchSetClear(h.seen);
        h.covered = 0;
    }
    // Entry 0 of each history is the placeholder the reset leaves.
    for (uint32_t i = h.covered; i < len; i++) {
        if (i == 0) {
            continue;
        }
        xpath_MatchSetAdd(h.seen, XPathMatchKey{static_cast<uint32_t>(s->matchNodes.val[i]),
                                                i < s->matchAttrs.len ? s->matchAttrs.val[i] : -1,
                                                i < s->matchDocs.len ? static_cast<uint32_t>(s->matchDocs.val[i]) : 0});
    }
    h.covered = len;
    return h;
}

// A record the walk links to (always one in use), without xpath_Rec's range checks: the walk
// reaches a record at every move. The arrays are read each time, since a query run meanwhile may
// have grown the pool.
XPathRecord &R(int index) {
    return index >= XPATH_FIRST_NODE_RECORD ? xpath_nodeRecords[index - XPATH_FIRST_NODE_RECORD]
                                            : xpath_sequenceRecords[index];
}

// A NODE HANDLER keeps the root its step searched below in resultNode (a field only NODE
// HANDLERS use for their result); operand records keep the root they were entered with there.
uint32_t &rootOf(int record) { return R(record).resultNode; }

bool isFlowAxis(uint32_t axis) { return axis >= XPATH_AXIS_FLOW_ANY && axis <= XPATH_AXIS_FLOW_REF; }

struct Walk {
    FdkObjectId doc;
    FdkObjectId root;
    FdkObjectId context;
    FdkObjectId current;
    int attr;
};

enum Arrival { kEnter, kClimb, kResume };

void storeWalk(int record, const Walk &w) {
    XPathRecord &r = R(record);
    r.contextNode = w.context;
    r.currentNode = w.current;
    r.attrIndex = w.attr;
    r.docId = w.doc;
    if (r.type != XPATH_NODE_HANDLERS && r.type != XPATH_SEQUENCE)
        r.resultNode = w.root;
}

Walk loadWalk(int record, FdkObjectId root) {
    XPathRecord &r = R(record);
    Walk w{r.docId, root, r.contextNode, r.currentNode, r.attrIndex};
    if (r.type != XPATH_NODE_HANDLERS && r.type != XPATH_SEQUENCE)
        w.root = r.resultNode;
    return w;
}

bool isDescendantAxis(uint32_t axis) { return axis == XPATH_AXIS_DESCENDANT || axis == XPATH_AXIS_DESCENDANT_OR_SELF; }

// One call of a step's axis function; returns the node, with *attr its attribute index.
// skipBelow: a descendant axis goes on after the current node's subtree.
FdkObjectId stepAxis(int step, Walk &w, int *attr, bool skipBelow) {
    XPathRecord &s = R(step);
    uint32_t axis = s.axis;
    int first = s.firstStep;
    // The record's own text: nothing a step does changes it.
    const char *test = s.nodeTest;
    FdkObjectId context = s.contextNode, current = s.currentNode;
    *attr = -1;
    switch (axis) {
    case XPATH_AXIS_ROOT:
        return first ? 0 : kNoNode;
    case XPATH_AXIS_SELF:
        if (!first)
            return kNoNode;
        *attr = s.attrIndex;
        return xpath_StepSelf(w.doc, context, test, step);
    case XPATH_AXIS_CHILD:
        return xpath_StepChild(w.doc, context, current, w.root, test);
    case XPATH_AXIS_DESCENDANT:
    case XPATH_AXIS_DESCENDANT_OR_SELF:
        return xpath_StepDescendant(w.doc, context, current, w.root, test,
                                    axis == XPATH_AXIS_DESCENDANT_OR_SELF, first, skipBelow);
    case XPATH_AXIS_PARENT:
        return first ? xpath_StepAncestor(w.doc, current, test, 0, first, 1) : kNoNode;
    case XPATH_AXIS_ANCESTOR:
    case XPATH_AXIS_ANCESTOR_OR_SELF:
        return xpath_StepAncestor(w.doc, current, test, axis == XPATH_AXIS_ANCESTOR_OR_SELF, first, 0);
    case XPATH_AXIS_PRECEDING:
        return xpath_StepDocumentOrder(w.doc, context, current, test, first, XPATH_ORDER_PRECEDING, 0);
    case XPATH_AXIS_FOLLOWING:
        return xpath_StepDocumentOrder(w.doc, context, current, test, first, XPATH_ORDER_FOLLOWING, 0);
    case XPATH_AXIS_FOLLOWING_SIBLING:
        return xpath_StepDocumentOrder(w.doc, context, current, test, first, XPATH_ORDER_FOLLOWING, 1);
    case XPATH_AXIS_PRECEDING_SIBLING:
        return xpath_StepPrecedingSibling(w.doc, current, test);
    case XPATH_AXIS_ATTRIBUTE: {
        int index = first ? -1 : s.attrIndex;
        FdkObjectId node = xpath_StepAttribute(w.doc, current, test, &index);
        *attr = index;
        return node;
    }
    case XPATH_AXIS_FMPROP:
        if (!first)
            return kNoNode;
        *attr = s.attrIndex;
        return xpath_StepFmProp(w.doc, context, test, step);
    case XPATH_AXIS_FMBOOK:
        return first ? xpath_StepFmBook(&w.doc, &w.root) : kNoNode;
    case XPATH_AXIS_FMCOMP:
        return first ? xpath_StepFmComp(&w.doc, &w.root) : kNoNode;
    case XPATH_AXIS_FMCHAP:
        return first ? xpath_StepFmChap(&w.doc, current, &w.root) : kNoNode;
    case XPATH_AXIS_FMFILE:
        return first ? xpath_StepFmFile(&w.doc, test, &w.root) : kNoNode;
    case XPATH_AXIS_FLOW_ANY:
    case XPATH_AXIS_FLOW_BODY:
    case XPATH_AXIS_FLOW_MASTER:
    case XPATH_AXIS_FLOW_REF: {
        static const int kPageKinds[] = {-1, FDK_KIND_BODY_PAGE, FDK_KIND_MASTER_PAGE, FDK_KIND_REF_PAGE};
        FdkObjectId flow = xpath_StepFlow(w.doc, current, test, kPageKinds[axis - XPATH_AXIS_FLOW_ANY]);
        if (flow != kNoNode && flow) {
            FdkObjectId top = FdkGetId(w.doc, flow, FDK_P_HIGHEST_ELEMENT);
            w.root = top ? top : kNoRoot;
        }
        return flow;
    }
    default:
        return kNoNode;
    }
}

// The position of a step's current node among the nodes of its axis that pass its test. The
// child and sibling axes give their nodes in the order positions count them, so there it is the
// number of nodes the axis has given since the step left its context.
// Without the count, //Sec/P[2] takes 21% more instructions and //Sec/P[position() > 6] 30% more.
int currentPosition(const XPathRecord &s) {
    bool counted = s.axis == XPATH_AXIS_CHILD || s.axis == XPATH_AXIS_FOLLOWING_SIBLING ||
                   s.axis == XPATH_AXIS_PRECEDING_SIBLING;
    if (counted && s.ordinal > 0 && s.ordinalNode == s.currentNode && s.docId && s.currentNode > 499 &&
        s.contextNode > 499 && s.contextNode != 666)
        return s.ordinal;
    return xpath_GetNodePosition(s.docId, s.currentNode, s.contextNode, static_cast<int>(s.axis), s.nodeTest);
}

// What position() stands for in a predicate of the step.
int stepPosition(const XPathRecord &s) { return s.attrIndex >= 0 ? s.attrIndex + 1 : currentPosition(s); }

// The number position() or last() stands for in the enclosing step, or -1 without one.
int stepNumber(int record, bool last) {
    int step = xpath_GetStepRecord(record, 4);
    if (!step)
        return -1;
    XPathRecord &s = R(step);
    if (s.axis == XPATH_AXIS_ATTRIBUTE && s.attrIndex >= 0) {
        if (!last)
            return s.attrIndex + 1;
        // Among the element's attributes that pass the step's test: a name passes one.
        if (FdkStrCmp(s.nodeTest, "*") != 0 && FdkStrCmp(s.nodeTest, "node()") != 0)
            return s.attrIndex + 1;
        FdkAttributes list = FdkGetAttributes(s.docId, s.currentNode);
        int count = static_cast<int>(list.len);
        FdkFreeAttributes(&list);
        return count;
    }
    if (last)
        return xpath_GetLastPosition(s.docId, s.currentNode, s.nodeTest);
    return stepPosition(s);
}

// Whether a literal's text is an integer, and which (what a comparison of numbers reads of it).
bool literalInteger(const char *text, int *value) {
    if (!qf_StrIsInteger(text))
        return false;
    *value = std::atoi(text);
    return true;
}

// The operator that compares the same way with its operands swapped (n > position() is
// position() < n).
uint32_t swappedOperator(uint32_t op) {
    switch (op) {
    case XPATH_TOK_GT:
        return XPATH_TOK_LT;
    case XPATH_TOK_LT:
        return XPATH_TOK_GT;
    case XPATH_TOK_GE:
        return XPATH_TOK_LE;
    case XPATH_TOK_LE:
        return XPATH_TOK_GE;
    default:
        return op;
    }
}

// A predicate that compares position() with an integer literal: the operator with position() on
// the left and the integer; false for any other predicate.
bool positionComparison(int predicate, uint32_t *op, int *n) {
    const XPathRecord &pred = R(predicate);
    int a = pred.firstChild, b = a ? R(a).nextSibling : 0;
    if (pred.type != XPATH_PREDICATE || !b || R(b).nextSibling)
        return false;
    uint32_t o = pred.op ? pred.op : static_cast<uint32_t>(XPATH_TOK_EQ);
    if (o < XPATH_TOK_EQ || o > XPATH_TOK_LE)
        return false;
    const XPathRecord *literal;
    if (R(a).type == XPATH_POSITION && R(b).type == XPATH_LITERAL_INTEGER && !R(a).firstChild) {
        literal = &R(b);
    } else if (R(a).type == XPATH_LITERAL_INTEGER && R(b).type == XPATH_POSITION && !R(b).firstChild) {
        literal = &R(a);
        o = swappedOperator(o);
    } else {
        return false;
    }
    if (!literalInteger(literal->value, n))
        return false;
    *op = o;
    return true;
}

// Found when a step with predicates is entered: the highest position a node may have and still
// pass the predicates (all joined by "and"), when one of them compares position() with an
// integer (INT_MAX without one; only the child and sibling axes count positions that grow along
// the walk, so only they have one); and, when the step's one predicate is such a comparison, the
// comparison, so that the walk decides it on integers without entering the predicate's records.
void enterPositions(XPathRecord &s) {
    s.positionLimit = INT_MAX;
    s.positionOp = 0;
    s.positionOperand = 0;
    uint32_t op;
    int n;
    int only = s.firstChild && !R(s.firstChild).nextSibling ? s.firstChild : 0;
    if (only && positionComparison(only, &op, &n)) {
        s.positionOp = static_cast<int32_t>(op);
        s.positionOperand = n;
    }
    if (s.axis != XPATH_AXIS_CHILD && s.axis != XPATH_AXIS_FOLLOWING_SIBLING &&
        s.axis != XPATH_AXIS_PRECEDING_SIBLING)
        return;
    if (s.logic == XPATH_TOK_OR || s.attrIndex >= 0)
        return;
    int bound = INT_MAX;
    for (int p = s.firstChild; p; p = R(p).nextSibling) {
        if (p == only) {
            if (!s.positionOp)
                continue;
            op = static_cast<uint32_t>(s.positionOp);
            n = s.positionOperand;
        } else if (!positionComparison(p, &op, &n)) {
            continue;
        }
        if (op == XPATH_TOK_EQ || op == XPATH_TOK_LE)
            bound = std::min(bound, n);
        else if (op == XPATH_TOK_LT)
            bound = std::min(bound, n - 1);
    }
    s.positionLimit = bound;
}

// A predicate that is a text function of the node itself and a literal, as [f(., 'text')] is
// parsed (f(., 'text') = 'true'): the function's operator for xpath_CompareValueLists, with
// *literal the literal's record; 0 for any other predicate.
int textFunctionOf(int predicate, int *literal) {
    // A record with one child: that child, else 0.
    auto only = [](const XPathRecord &r) { return r.firstChild && !R(r.firstChild).nextSibling ? r.firstChild : 0; };
    const XPathRecord &pred = R(predicate);
    int function = pred.firstChild, truth = function ? R(function).nextSibling : 0;
    if (pred.type != XPATH_PREDICATE || !truth || R(truth).nextSibling || (pred.op && pred.op != XPATH_TOK_EQ))
        return 0;
    const XPathRecord &t = R(truth);
    if (t.type != XPATH_LITERAL_STRING || t.firstChild || std::strcmp(t.value, "true") != 0)
        return 0;
    const XPathRecord &f = R(function);
    int op = xpath_TextFunctionOp(static_cast<int>(f.type));
    if (!op)
        return 0;
    int self = f.firstChild, text = self ? R(self).nextSibling : 0;
    if (!text || R(text).nextSibling || R(self).type != XPATH_TERM || R(text).type != XPATH_TERM)
        return 0;
    // The node itself: a path of one self::node() step without predicates.
    int path = only(R(self));
    int step = path ? only(R(path)) : 0;
    if (!step || R(path).type != XPATH_NODE_HANDLERS || R(path).fmProp > 0)
        return 0;
    const XPathRecord &s = R(step);
    if (s.type != XPATH_NODE_HANDLER || s.axis != XPATH_AXIS_SELF || s.firstChild || std::strcmp(s.nodeTest, "node()") != 0)
        return 0;
    int value = only(R(text));
    if (!value || R(value).type != XPATH_LITERAL_STRING || R(value).firstChild)
        return 0;
    *literal = value;
    return op;
}

// Found when a step is entered: its one predicate when that is a text function of the node and
// a literal, so that the walk decides it on the node's text without entering its records.
void enterTextFunction(XPathRecord &s) {
    s.textOp = 0;
    s.textLiteral = 0;
    int only = s.firstChild && !R(s.firstChild).nextSibling ? s.firstChild : 0;
    int literal = 0;
    if (only && !s.positionOp)
        if (int op = textFunctionOf(only, &literal)) {
            s.textOp = static_cast<int16_t>(op);
            s.textLiteral = literal;
        }
}

// Found when a step is entered: its one predicate when that compares position() with last(),
// as [last()] is parsed (last() = position()), so that the walk decides it on the two numbers
// without entering its records. The operator is kept with position() on the left.
void enterLastComparison(XPathRecord &s) {
    s.lastOp = 0;
    int only = s.firstChild && !R(s.firstChild).nextSibling ? s.firstChild : 0;
    if (!only || s.positionOp || s.textOp)
        return;
    const XPathRecord &pred = R(only);
    int a = pred.firstChild, b = a ? R(a).nextSibling : 0;
    if (pred.type != XPATH_PREDICATE || !b || R(b).nextSibling || R(a).firstChild || R(b).firstChild)
        return;
    uint32_t o = pred.op ? pred.op : static_cast<uint32_t>(XPATH_TOK_EQ);
    if (o < XPATH_TOK_EQ || o > XPATH_TOK_LE)
        return;
    if (R(a).type == XPATH_POSITION && R(b).type == XPATH_LAST)
        s.lastOp = static_cast<int16_t>(o);
    else if (R(a).type == XPATH_LAST && R(b).type == XPATH_POSITION)
        s.lastOp = static_cast<int16_t>(swappedOperator(o));
}

// Whether the step's current node stands at or past its position bound (positionLimit, found
// when the step was entered): every later node of the axis has a higher position and fails, so
// the axis is spent.
bool pastPositionBound(const XPathRecord &s) {
    // Without a context element (the virtual top) positions are not counted along siblings.
    if (s.currentNode <= 499 || s.contextNode <= 499 || !s.firstChild)
        return false;
    int bound = s.positionLimit;
    if (bound == INT_MAX)
        return false;
    return currentPosition(s) >= bound;
}

// The position a child step just entered goes to at once: its one predicate compares position()
// with an integer that no earlier position passes (= n, >= n, > n - 1, with n >= 2). Positions
// along the child axis are the nodes counted from the context element, so the step's walk need
// not stop at the ones before. 0 when the step walks node by node.
int enteredPosition(const XPathRecord &s) {
    if (s.axis != XPATH_AXIS_CHILD || !s.docId || s.contextNode <= 499 || s.contextNode == 666 ||
        s.currentNode != s.contextNode || s.attrIndex >= 0)
        return 0;
    int first;
    switch (s.positionOp) {
    case XPATH_TOK_EQ:
    case XPATH_TOK_GE:
        first = s.positionOperand;
        break;
    case XPATH_TOK_GT:
        first = s.positionOperand < INT_MAX ? s.positionOperand + 1 : 0;
        break;
    default:
        return 0;
    }
    return first >= 2 ? first : 0;
}

void setNumber(int record, int n) { R(record).number = n; }

// A predicate's outcome as its value: "true" or "false".
void setTruth(XPathRecord &r, bool holds) { qf_StrAssign(&r.value, holds ? "true" : "false"); }

// A key of the whole walk state of a path: the same duplicate found again and again with every
// step standing where it stood means the walk does not move on.
uint64_t walkState(int paths) {
    uint64_t h = 1469598103934665603ull;
    for (int s = R(paths).firstChild; s; s = R(s).nextSibling) {
        h = (h ^ R(s).currentNode) * 1099511628211ull;
        h = (h ^ static_cast<uint32_t>(R(s).attrIndex)) * 1099511628211ull;
    }
    return h;
}

// Whether the path of a sequence may arrive at one node twice. It cannot when each step gives
// every node once for each node of the step before, and different nodes for different nodes of
// the step before: a first step from the one context (or one node so far) on any axis that walks
// in one direction; after that the child axis, self, or attributes at the end (different elements
// have different children and attributes). Parent and self keep one node one.
// Such a path keeps no histories and takes each match where its last step finds it: without that,
// //P takes 57% more instructions.
int pathMayRepeat(int sequence) {
    int paths = R(sequence).firstChild;
    if (!paths || R(paths).type != XPATH_NODE_HANDLERS || R(paths).nextSibling)
        return 1;
    bool one = true; // the steps so far give one node at most
    for (int step = R(paths).firstChild; step; step = R(step).nextSibling) {
        const XPathRecord &s = R(step);
        if (s.type != XPATH_NODE_HANDLER)
            return 1;
        switch (s.axis) {
        case XPATH_AXIS_ROOT:
        case XPATH_AXIS_SELF:
            break;
        case XPATH_AXIS_PARENT:
            if (!one)
                return 1;
            break;
        case XPATH_AXIS_CHILD:
            one = false;
            break;
        case XPATH_AXIS_DESCENDANT:
        case XPATH_AXIS_DESCENDANT_OR_SELF:
            if (!one)
                return 1;
            one = false;
            break;
        case XPATH_AXIS_ATTRIBUTE:
            if (s.nextSibling)
                return 1;
            one = false;
            break;
        default:
            return 1;
        }
    }
    return 0;
}

// The matches of a match run (xpath_FindNodes), given to its visitor as the walk finds them.
struct MatchRun {
    XPathVisitMatch visit;
    void *data;
    int found;
};

// Takes the match the sequence's path holds: the SEQUENCE keeps it as the match returned last
// (and in its histories while its path may repeat); the visitor gets it. False when the visitor
// wants no more.
bool takeMatch(MatchRun &run, int sequence, int paths) {
    XPathRecord &p = R(paths);
    FdkObjectId node = p.resultNode, matchDoc = p.resultDoc;
    int attr = p.resultAttr;
    XPathRecord &s = R(sequence);
    if (s.mayRepeat) {
        qf_IntListPush(&s.matchNodes, static_cast<int>(node));
        qf_IntListPush(&s.matchAttrs, attr);
        qf_IntListPush(&s.matchDocs, static_cast<int>(matchDoc));
    }
    s.resultNode = node;
    s.resultAttr = attr;
    s.resultDoc = matchDoc;
    run.found++;
    return run.visit(run.data, node, matchDoc, attr) != 0;
}

// Where the walk for the next match starts when the path has found one: its last step, which
// goes on from the node it stands on. False (with the last error set) when it stands nowhere.
bool resumeAtLastStep(int paths, int *start, Walk *w) {
    *start = R(paths).lastChild;
    if (!*start || R(*start).currentNode == 0) {
        qf_lastError = QF_ERR_NO_SAVED_POSITION;
        return false;
    }
    *w = loadWalk(*start, rootOf(*start));
    return true;
}

// The walk over the records. Each new match of the sequence's path goes to the run, and the walk
// goes on for the next one from the path's last step, until the path is spent or the run wants
// no more. Returns 1 when it arrived back at the SEQUENCE or the run stopped it, 0 after a
// critical message or when the next match has no place to start from.
int walkRecords(int sequence, Walk w, int rec, Arrival how, MatchRun &run) {
    // A path that cannot arrive at a node twice needs no test against the matches returned.
    bool mayRepeat = R(sequence).mayRepeat != 0;
    int ownPaths = R(sequence).firstChild;
    int from = 0;
    int duplicates = 0;
    uint64_t lastDuplicateState = 0;
    // After a match the walk resumes, as a walk of its own for the next match would start.
    auto resumeForNext = [&]() {
        how = kResume;
        qf_walkLastMove = QF_MOVE_DOWN;
        qf_walkEnabled = 1;
        from = 0;
        duplicates = 0;
        lastDuplicateState = 0;
    };
    // A step that gave no node starts over when next entered; the walk goes back to the step
    // before it, or climbs from it to its path.
    auto leaveSpentStep = [&](int step) {
        XPathRecord &s = R(step);
        s.currentNode = kNoNode;
        s.firstStep = 1;
        if (s.prevSibling) {
            rec = s.prevSibling;
            w = loadWalk(rec, rootOf(rec));
            how = kResume;
        } else {
            from = step;
            rec = s.parent;
            how = kClimb;
        }
    };
    // The step stands on the node its axis gave, at the ordinal: false when the axis gave none
    // (the step is then left as spent). An axis that had no document or element to work on gives
    // no node, so the walk never stands on a virtual top that cannot move on.
    auto standOnStepNode = [&](int step, FdkObjectId node, int attr, int ordinal) {
        if (node == 0 && qf_lastError != 0)
            node = kNoNode;
        XPathRecord &s = R(step);
        s.firstStep = 0;
        if (node == kNoNode) {
            leaveSpentStep(step);
            return false;
        }
        s.currentNode = node;
        s.attrIndex = attr;
        s.docId = w.doc;
        s.ordinal = ordinal;
        s.ordinalNode = node;
        rootOf(step) = w.root;
        w.current = node;
        w.attr = attr;
        return true;
    };
    for (;;) {
        XPathRecord &r = R(rec);
        switch (r.type) {
        case XPATH_SEQUENCE:
            return 1;

        case XPATH_NODE_HANDLERS:
            if (how == kEnter) {
                if (r.resultNode == kNoNode) {
                    xpath_ShowEngineMessage(XPATH_MSG_SPENT_SEQUENCE);
                    return 0;
                }
                storeWalk(rec, w);
                if (r.resultNode == XPATH_NOT_STARTED) {
                    w.current = w.context;
                    rec = r.firstChild;
                    how = kEnter;
                } else {
                    rec = r.lastChild;
                    w = loadWalk(rec, w.root);
                    how = kResume;
                }
                if (!rec)
                    return 0;
                continue;
            }
            {
                // Climbed back from a step: the path is spent, or its last step holds the result.
                int first = r.firstChild, last = r.lastChild;
                if (R(first).currentNode == kNoNode) {
                    r.resultNode = kNoNode;
                    r.resultAttr = -1;
                    r.resultDoc = 0;
                } else {
                    XPathRecord &l = R(last);
                    r.resultNode = l.currentNode;
                    r.resultAttr = l.attrIndex;
                    r.resultDoc = l.docId;
                    if (r.parent == sequence) {
                        XPathMatchKey key{r.resultNode, r.resultAttr, r.resultDoc};
                        if (r.resultNode <= 499 || (mayRepeat && xpath_MatchSetHas(historyOf(sequence).seen, key))) {
                            // Returned before (or no element): look on for the next node.
                            uint64_t state = walkState(rec);
                            duplicates = state == lastDuplicateState ? duplicates + 1 : 0;
                            lastDuplicateState = state;
                            if (duplicates > XPATH_DUPLICATE_LIMIT) {
                                xpath_ShowEngineMessage(XPATH_MSG_ENDLESS_LOOP);
                                return 0;
                            }
                            rec = last;
                            w = loadWalk(rec, rootOf(rec));
                            how = kResume;
                            continue;
                        }
                        if (rec == ownPaths) {
                            // A new match: the next is looked for as a walk of its own would.
                            if (!takeMatch(run, sequence, rec))
                                return 1;
                            qf_lastError = 0;
                            if (!resumeAtLastStep(ownPaths, &rec, &w))
                                return 0;
                            resumeForNext();
                            continue;
                        }
                    }
                }
                from = rec;
                rec = r.parent;
                how = kClimb;
                continue;
            }

        case XPATH_NODE_HANDLER: {
            int step = rec;
            bool findNext = true;
            if (how == kEnter) {
                r.firstStep = 1;
                w.current = w.context;
                storeWalk(step, w);
                r.currentNode = w.context;
                if (r.firstChild) {
                    enterPositions(r);
                    enterTextFunction(r);
                    enterLastComparison(r);
                } else {
                    r.positionLimit = INT_MAX;
                    r.positionOp = 0;
                    r.textOp = 0;
                    r.lastOp = 0;
                }
            } else {
                w = loadWalk(step, rootOf(step));
                if (how == kClimb && from && R(from).type == XPATH_PREDICATE) {
                    // A predicate of this step was evaluated: it decides about the current node.
                    bool holds = FdkStrCmp(R(from).value, "true") == 0;
                    int next = R(from).nextSibling;
                    uint32_t logic = r.logic;
                    if (holds && (!next || logic == XPATH_TOK_OR)) {
                        findNext = false;
                    } else if (next && ((holds && logic != XPATH_TOK_OR) || (!holds && logic == XPATH_TOK_OR))) {
                        w.context = w.current = r.currentNode;
                        rec = next;
                        how = kEnter;
                        continue;
                    }
                }
            }
            if (findNext) {
                int attr = -1;
                qf_lastError = 0;
                bool wasFirst = R(step).firstStep != 0;
                // Back from the next step spent: when both are descendant steps, the next step
                // has walked the whole subtree of this step's node, so whatever a node below it
                // leads to was found already; this step goes on after the subtree.
                int next = r.nextSibling;
                bool skipBelow = how == kResume && next && isDescendantAxis(r.axis) &&
                                 R(next).type == XPATH_NODE_HANDLER && isDescendantAxis(R(next).axis);
                // (Without the jump, //Sec/P[2] takes 5% more instructions.)
                int skipTo = how == kEnter ? enteredPosition(R(step)) : 0;
                FdkObjectId node;
                if (skipTo)
                    node = xpath_StepChildAt(w.doc, R(step).contextNode, R(step).nodeTest, skipTo);
                else
                    node = how != kEnter && pastPositionBound(R(step)) ? kNoNode : stepAxis(step, w, &attr, skipBelow);
                if (!standOnStepNode(step, node, attr, skipTo ? skipTo : wasFirst ? 1 : R(step).ordinal + 1))
                    continue;
                XPathRecord &s = R(step);
                if (s.positionOp) {
                    // The one predicate compares position() with an integer: decided here, as
                    // its records would decide it. They are not entered: only this step reads
                    // their outcome. Without it, //Sec/P[2] takes 16% more instructions, and
                    // //Sec/P[position() > 6] 26% more.
                    if (!xpath_CompareInts(stepPosition(s), s.positionOperand, s.positionOp)) {
                        // On to the next node, as after a predicate that failed.
                        from = 0;
                        how = kClimb;
                        continue;
                    }
                } else if (s.textOp && node > 499 && attr < 0) {
                    // The one predicate is a text function of the element and a literal: decided
                    // on the element's text, as its records would decide it. They are not entered.
                    // Without it, //P[contains(., 'Paragraph 3')] takes 2.2 times the instructions.
                    if (!xpath_CompareAttributeWithText(w.doc, node, -1, R(s.textLiteral).value, s.textOp, 1)) {
                        from = 0;
                        how = kClimb;
                        continue;
                    }
                } else if (s.lastOp && node > 499 && s.attrIndex < 0) {
                    // The one predicate compares position() with last() of the element: decided
                    // on the two numbers, as its records would decide it. They are not entered.
                    // Without it, //P[last()] takes 1.9 times the instructions.
                    int last = xpath_GetLastPosition(s.docId, s.currentNode, s.nodeTest);
                    if (!xpath_CompareInts(stepPosition(s), last, s.lastOp)) {
                        from = 0;
                        how = kClimb;
                        continue;
                    }
                } else if (s.firstChild) {
                    w.context = node;
                    rec = s.firstChild;
                    how = kEnter;
                    continue;
                }
            }
            // The current node is accepted: on to the next step, or back to the path.
            XPathRecord &s = R(step);
            if (!s.nextSibling && !mayRepeat && s.currentNode > 499 && s.parent == ownPaths &&
                R(R(ownPaths).firstChild).currentNode != kNoNode) {
                // The path's last step found a node: a new match (the path cannot arrive at a
                // node twice). The path takes it as its result, as when the walk climbs back to
                // it, and the walk goes on from this step for the next one.
                XPathRecord &p = R(ownPaths);
                p.resultNode = s.currentNode;
                p.resultAttr = s.attrIndex;
                p.resultDoc = s.docId;
                if (!takeMatch(run, sequence, ownPaths))
                    return 1;
                qf_lastError = 0;
                resumeForNext();
                // (The run may have added records: the step is looked up again.)
                if (!isDescendantAxis(R(step).axis) || R(step).firstChild)
                    continue;
                // A descendant step without predicates accepts every node its walk gives: each is
                // the next match. They are taken here one after the other, as the walk resuming at
                // the step would take them, until the walk is spent or the run wants no more.
                for (;;) {
                    XPathRecord &t = R(step);
                    w = loadWalk(step, rootOf(step));
                    FdkObjectId node = xpath_StepDescendant(w.doc, t.contextNode, t.currentNode, w.root, t.nodeTest,
                                                            t.axis == XPATH_AXIS_DESCENDANT_OR_SELF, 0, 0);
                    if (!standOnStepNode(step, node, -1, R(step).ordinal + 1))
                        break;
                    XPathRecord &u = R(step);
                    if (node <= 499 || R(R(ownPaths).firstChild).currentNode == kNoNode) {
                        // Not a match: back to the path, as from any accepted node.
                        from = step;
                        rec = u.parent;
                        how = kClimb;
                        break;
                    }
                    XPathRecord &q = R(ownPaths);
                    q.resultNode = node;
                    q.resultAttr = -1;
                    q.resultDoc = u.docId;
                    if (!takeMatch(run, sequence, ownPaths))
                        return 1;
                    qf_lastError = 0;
                    resumeForNext();
                }
                continue;
            }
            if (s.nextSibling) {
                w.context = isFlowAxis(s.axis) ? 0 : s.currentNode;
                w.current = w.context;
                w.attr = s.attrIndex;
                w.doc = s.docId;
                w.root = rootOf(step);
                rec = s.nextSibling;
                how = kEnter;
            } else {
                from = step;
                rec = s.parent;
                how = kClimb;
            }
            continue;
        }

        case XPATH_PREDICATE:
        case XPATH_CONTAINS:
        case XPATH_CONTAINS_CI:
        case XPATH_STARTS_WITH:
        case XPATH_STARTS_WITH_CI:
        case XPATH_NOT: {
            if (how == kEnter) {
                storeWalk(rec, w);
                if (!r.firstChild) {
                    setTruth(r, false);
                    from = rec;
                    rec = r.parent;
                    how = kClimb;
                } else {
                    rec = r.firstChild;
                }
                continue;
            }
            w = loadWalk(rec, w.root);
            xpath_StoreOperand(rec, from);
            int result = R(rec).type == XPATH_NOT ? xpath_EvalNot(rec) : xpath_EvalPredicate(w.doc, rec, from);
            int first = R(rec).firstChild;
            int second = R(first).nextSibling;
            switch (result) {
            case XPATH_EVAL_FALSE:
            case XPATH_EVAL_TRUE:
                xpath_ResetSubtree(rec, 1, 0);
                setTruth(R(rec), result == XPATH_EVAL_TRUE);
                from = rec;
                rec = R(rec).parent;
                how = kClimb;
                break;
            case XPATH_EVAL_ADVANCE_FIRST:
                w.current = w.context;
                rec = first;
                how = kEnter;
                break;
            case XPATH_EVAL_START_SECOND: {
                int paths = R(second).type == XPATH_TERM ? R(second).firstChild : second;
                if (paths && R(paths).type == XPATH_NODE_HANDLERS)
                    R(paths).resultNode = XPATH_NOT_STARTED;
                w.current = w.context;
                rec = second;
                how = kEnter;
                break;
            }
            case XPATH_EVAL_ADVANCE_SECOND:
                w.current = w.context;
                rec = second;
                how = kEnter;
                break;
            default:
                xpath_ShowEngineMessage(XPATH_MSG_PREDICATE_FAILED);
                return 0;
            }
            continue;
        }

        case XPATH_TERM:
            if (how == kEnter) {
                storeWalk(rec, w);
                if (r.firstChild) {
                    rec = r.firstChild;
                    continue;
                }
            } else {
                w = loadWalk(rec, w.root);
                xpath_StoreOperand(rec, from);
            }
            from = rec;
            rec = R(rec).parent;
            how = kClimb;
            continue;

        case XPATH_POSITION:
        case XPATH_LAST: {
            bool last = r.type == XPATH_LAST;
            int n = stepNumber(rec, last);
            if (n < 0) {
                xpath_ShowEngineMessage(last ? XPATH_MSG_LAST_WITHOUT_STEP : XPATH_MSG_POSITION_WITHOUT_STEP);
                return 0;
            }
            setNumber(rec, n);
            from = rec;
            rec = R(rec).parent;
            how = kClimb;
            continue;
        }

        default: // literals: the value is already there
            from = rec;
            rec = r.parent;
            how = kClimb;
            continue;
        }
    }
}

// ---- saved walk state of nested queries

void freeRecordCopy(XPathRecord &r) {
    qf_StrFree(&r.exprText);
    qf_StrFree(&r.nodeTest);
    qf_StrFree(&r.paramName);
    qf_StrFree(&r.value);
    qf_StrFree(&r.leftText);
    qf_StrFree(&r.rightText);
    FdkFreeInts(&r.matchNodes);
    FdkFreeInts(&r.matchAttrs);
    FdkFreeInts(&r.matchDocs);
}

XPathRecord copyRecord(const XPathRecord &r) {
    XPathRecord c = r;
    c.exprText = qf_StrCopy(r.exprText);
    c.nodeTest = qf_StrCopy(r.nodeTest);
    c.paramName = qf_StrCopy(r.paramName);
    c.value = qf_StrCopy(r.value);
    c.leftText = qf_StrCopy(r.leftText);
    c.rightText = qf_StrCopy(r.rightText);
    c.matchNodes = FdkCopyInts(&r.matchNodes);
    c.matchAttrs = FdkCopyInts(&r.matchAttrs);
    c.matchDocs = FdkCopyInts(&r.matchDocs);
    return c;
}

} // namespace

struct XPathSavedWalk {
    int sequence;
    std::vector<std::pair<int, XPathRecord>> records;
    HistoryIndex history;
};

XPathSavedWalk *xpath_SaveWalkIfBusy(int sequence) {
    if (!xpath_IsSequence(sequence))
        return nullptr;
    XPathRecord *paths = xpath_Rec(R(sequence).firstChild);
    bool midWalk = paths && paths->resultNode != XPATH_NOT_STARTED && paths->resultNode != kNoNode;
    if (!midWalk && !walkActive(sequence))
        return nullptr;
    XPathSavedWalk *saved = new XPathSavedWalk{sequence, {}, historyOf(sequence)};
    saved->records.emplace_back(sequence, copyRecord(R(sequence)));
    xpath_VisitBelow(sequence, [&](int rec) { saved->records.emplace_back(rec, copyRecord(R(rec))); });
    return saved;
}

void xpath_RestoreWalk(XPathSavedWalk *saved) {
    if (!saved)
        return;
    for (auto &entry : saved->records) {
        XPathRecord &r = R(entry.first);
        freeRecordCopy(r);
        r = entry.second;
    }
    historyOf(saved->sequence) = std::move(saved->history);
    delete saved;
}

int xpath_ResetSequence(int sequence, int restoreParameters) {
    if (!xpath_IsSequence(sequence))
        return 0;
    xpath_ResetSubtree(sequence, 1, restoreParameters);
    if (static_cast<size_t>(sequence) < historyIndexes.size()) {
        HistoryIndex &h = historyIndexes[static_cast<size_t>(sequence)];
        xpath_MatchSetClear(h.seen);
        h.covered = 0;
    }
    xpath_ForgetPositions();
    return 1;
}

void xpath_ShowEngineMessage(const char *text) {
    std::string body = text ? text : "";
    FdkSprintf(qf_formatBuffer, QF_FORMAT_BUFFER_SIZE, "--> XPath Engine Message <--\n\n%s", body.c_str());
    int end = qf_StrCharBoundary(qf_formatBuffer, static_cast<int>(std::strlen(qf_formatBuffer)));
    qf_formatBuffer[end] = 0;
    FdkAlert(qf_formatBuffer, 3);
}

int xpath_FindNodes(FdkObjectId doc, int sequence, FdkObjectId context, FdkObjectId flow, XPathVisitMatch visit,
                    void *data) {
    qf_lastError = 0;
    if (!xpath_IsSequence(sequence) || !R(sequence).firstChild) {
        xpath_ShowEngineMessage(XPATH_MSG_NO_SEQUENCE);
        return 0;
    }
    int firstAxis = xpath_GetFirstAxis(sequence);
    if (!doc && firstAxis != XPATH_AXIS_FMFILE) {
        qf_lastError = QF_ERR_NO_DOC;
        return 0;
    }
    if (R(sequence).contextNode != context) {
        int initialAttr = R(sequence).attrIndex;
        xpath_ResetSequence(sequence, 0);
        R(sequence).contextNode = context;
        R(sequence).attrIndex = initialAttr;
    }
    int paths = R(sequence).firstChild;
    if (R(paths).resultNode == kNoNode)
        return 0;
    if (R(sequence).mayRepeat < 0)
        R(sequence).mayRepeat = pathMayRepeat(sequence);

    // The root the walk starts below; a walk that resumes has it in its records.
    FdkObjectId root = kNoRoot;
    if (R(paths).resultNode == XPATH_NOT_STARTED && (firstAxis == XPATH_AXIS_ROOT || context)) {
        root = 0;
        if (context)
            root = qf_GetTopElement(doc, context);
        else if (doc && qf_IsBook(doc))
            root = FdkGetId(0, doc, FDK_P_HIGHEST_ELEMENT);
        else if (doc) {
            FdkObjectId f = flow ? flow : FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW);
            root = f ? FdkGetId(doc, f, FDK_P_HIGHEST_ELEMENT) : 0;
        }
        if (!root)
            root = kNoRoot;
    }

    int32_t savedMove = qf_walkLastMove, savedEnabled = qf_walkEnabled;
    if (static_cast<size_t>(sequence) >= activeWalks.size())
        activeWalks.resize(static_cast<size_t>(sequence) + 1, 0);
    activeWalks[static_cast<size_t>(sequence)]++;
    xpath_HoldTagCache(1);
    MatchRun run{visit, data, 0};
    Walk w{doc, root, context, context, R(sequence).attrIndex};
    int start = paths;
    Arrival how = kEnter;
    bool startable = true;
    if (R(paths).resultNode != XPATH_NOT_STARTED) {
        startable = resumeAtLastStep(paths, &start, &w);
        how = kResume;
    }
    if (startable) {
        qf_walkLastMove = QF_MOVE_DOWN;
        qf_walkEnabled = 1;
        walkRecords(sequence, w, start, how, run);
    }
    xpath_HoldTagCache(0);
    activeWalks[static_cast<size_t>(sequence)]--;
    qf_walkLastMove = savedMove;
    qf_walkEnabled = savedEnabled;
    return run.found;
}

namespace {

struct OneMatch {
    FdkObjectId node, doc;
    int attr;
};

int takeOne(void *data, FdkObjectId node, FdkObjectId doc, int attr) {
    *static_cast<OneMatch *>(data) = OneMatch{node, doc, attr};
    return 0;
}

} // namespace

FdkObjectId qf_FindNextNodeWithXpath(FdkObjectId doc, int sequence, FdkObjectId context, FdkObjectId flow,
                                     FdkObjectId *docOut, int *attrOut) {
    if (docOut)
        *docOut = 0;
    if (attrOut)
        *attrOut = -1;
    OneMatch match{0, 0, -1};
    if (!xpath_FindNodes(doc, sequence, context, flow, takeOne, &match))
        return 0;
    if (docOut)
        *docOut = match.doc;
    if (attrOut)
        *attrOut = match.attr;
    return match.node;
}
