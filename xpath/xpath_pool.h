/* The XPath engine's record pool, which is also its expression cache.
 *
 * Every parsed expression is a tree of records. A parsed expression is named by its sequence
 * number, the record index of its SEQUENCE record. SEQUENCE records live in a region of their
 * own with the indexes 1 to XPATH_MAX_SEQUENCE, so that a sequence number never reaches the
 * range of the parser's error codes (above 50098) however long the session runs; every other
 * record has an index of XPATH_FIRST_NODE_RECORD or more. Index 0 is no record in every link.
 *
 * Records are reached through xpath_Rec (index). The regions grow by at least 100 records and
 * may move when they grow, so a record pointer is valid only until the next record is added;
 * links between records are always indexes. */
#ifndef XPATH_POOL_H
#define XPATH_POOL_H

#include "../host/fdk_types.h"

/* Node values used as markers in node fields; a value above 499 is a real element. */
enum { XPATH_NO_NODE = 103, XPATH_NOT_STARTED = 104, XPATH_NO_ROOT = 208 };

/* Record types (the labels are those of the debug dump). */
enum {
    XPATH_SEQUENCE = 1,
    XPATH_NODE_HANDLERS = 2,
    XPATH_NODE_HANDLER = 3,
    XPATH_PREDICATE = 4,
    XPATH_CONTAINS = 5,
    XPATH_CONTAINS_CI = 6,
    XPATH_STARTS_WITH = 7,
    XPATH_STARTS_WITH_CI = 8,
    XPATH_POSITION = 9,
    XPATH_LAST = 10,
    XPATH_NOT = 11,
    XPATH_TERM = 12,
    XPATH_LITERAL_INTEGER = 13,
    XPATH_LITERAL_STRING = 14
};

/* Axis codes of a NODE HANDLER (also the lexer's axis token codes, 2 to 22). */
enum {
    XPATH_AXIS_ROOT = 1,
    XPATH_AXIS_SELF = 2,
    XPATH_AXIS_CHILD = 3,
    XPATH_AXIS_DESCENDANT = 4,
    XPATH_AXIS_PARENT = 5,
    XPATH_AXIS_ANCESTOR = 6,
    XPATH_AXIS_ANCESTOR_OR_SELF = 7,
    XPATH_AXIS_DESCENDANT_OR_SELF = 8,
    XPATH_AXIS_PRECEDING = 9,
    XPATH_AXIS_PRECEDING_SIBLING = 10,
    XPATH_AXIS_FOLLOWING = 11,
    XPATH_AXIS_FOLLOWING_SIBLING = 12,
    XPATH_AXIS_ATTRIBUTE = 13,
    XPATH_AXIS_FMPROP = 14,
    XPATH_AXIS_FMBOOK = 15,
    XPATH_AXIS_FMCOMP = 16,
    XPATH_AXIS_FMCHAP = 17,
    XPATH_AXIS_FMFILE = 18,
    XPATH_AXIS_FLOW_ANY = 19,
    XPATH_AXIS_FLOW_BODY = 20,
    XPATH_AXIS_FLOW_MASTER = 21,
    XPATH_AXIS_FLOW_REF = 22
};

/* Where a record is added: the host's property numbers for first and last child, previous and
 * next sibling. */
enum { XPATH_ADD_FIRST_CHILD = 1623, XPATH_ADD_LAST_CHILD = 1624, XPATH_ADD_BEFORE = 1625, XPATH_ADD_AFTER = 1626 };

/* Moves of the pre-order walk over records. */
enum { XPATH_MOVE_CHILD = 1, XPATH_MOVE_SIBLING = 2, XPATH_MOVE_PARENT = 3 };

/* Sequence numbers run from 1 to XPATH_MAX_SEQUENCE; other records start above. */
#define XPATH_MAX_SEQUENCE 50098
#define XPATH_FIRST_NODE_RECORD 50099

/* The sentinel value of a parameter that is not set. */
#define XPATH_UNSET_PARAMETER "BogusParameterBogusParameterBogusParameterBogusParameter"

/* One record. Every string is a heap string, never null (the empty string when unset). */
typedef struct XPathRecord {
    uint32_t type;        /* 1 to 14; 0 in a record not yet used */
    uint32_t contextNode; /* node the step is taken from; SEQUENCE: context element of the walk */
    uint32_t currentNode; /* node the record stands on now, 0 virtual top, 103, 104 */
    int32_t attrIndex;    /* attribute index of the current node, -1 the element;
                             SEQUENCE: the attribute index the first step starts from */
    uint32_t docId;       /* document or book of the current node */
    char *exprText;       /* SEQUENCE: the expression as the caller gave it (the cache key) */
    uint32_t logic;       /* NODE HANDLER: 0 one predicate, 50 and, 51 or */
    char *nodeTest;       /* NODE HANDLER: the node test */
    uint32_t axis;        /* NODE HANDLER: axis code 1 to 22 */
    char *paramName;      /* NODE HANDLER, literals: the "$" reference written, or empty */
    char *value;          /* literal text; position()/last() number; "true"/"false" once evaluated */
    uint32_t resultNode;  /* NODE HANDLERS: node its path found, 103, 104; SEQUENCE: last match */
    int32_t resultAttr;   /* attribute index of resultNode (-1 element) */
    int32_t fmProp;       /* NODE HANDLERS: FM property code of its fmprop step, -1 otherwise */
    uint32_t resultDoc;   /* document of resultNode */
    char *leftText;       /* PREDICATE, function, TERM: text value of the first operand */
    char *rightText;      /* ... of the second operand */
    uint32_t op;          /* PREDICATE: comparison token 70 to 75, 0 none ("=") */
    int32_t leftNode, rightNode; /* operand nodes: id, 103 nothing found, 0 no path */
    int32_t leftAttr, rightAttr; /* attribute index of the operand's node (-1 element) */
    int32_t leftProp, rightProp; /* FM property code of the operand's path, -1 none */
    int32_t number;       /* POSITION, LAST: the number found, -1 none */
    int32_t leftNumber, rightNumber; /* an operand that is such a number, -1 none: its text is
                                        written into leftText or rightText only when a comparison
                                        needs it */
    int32_t firstStep;    /* NODE HANDLER: 1 while the step has not moved from its context */
    int32_t ordinal;      /* NODE HANDLER: how many nodes its axis has given since it left its
                             context, ordinalNode the one given last (0 none) */
    uint32_t ordinalNode;
    int32_t positionLimit; /* NODE HANDLER: the highest position a node may have and pass the
                              predicates, found when the step was entered (INT32_MAX none) */
    int32_t positionOp;   /* NODE HANDLER whose one predicate compares position() with an integer
                             literal: the operator (70 to 75) with position() on the left, 0 when
                             it has no such predicate; positionOperand the integer. Found when the
                             step is entered, so that the predicate is decided without its records */
    int32_t positionOperand;
    int16_t textOp;       /* NODE HANDLER whose one predicate is a text function (contains,
                             starts-with and their -ci forms) of the node itself and a literal:
                             the function's operator (92 to 95), 0 otherwise; textLiteral the
                             literal's record. Found when the step is entered, so that the
                             predicate is decided on the node's text without its records */
    int16_t lastOp;       /* NODE HANDLER whose one predicate compares position() with last() (as
                             [last()] is parsed): the operator (70 to 75) with position() on the
                             left, 0 otherwise. Found when the step is entered, so that the
                             predicate is decided on the two numbers without its records. (The
                             two share a word so that the record stays 256 bytes) */
    int32_t textLiteral;
    int32_t mayRepeat;    /* SEQUENCE: 1 when its path may arrive at one node twice (the walk then
                             keeps the histories and tests each match against them), 0 when it
                             cannot, -1 not known yet */
    int32_t firstChild, lastChild, prevSibling, nextSibling, parent; /* tree links, 0 none */
    FdkInts matchNodes, matchAttrs, matchDocs; /* SEQUENCE: matches returned since the reset
                                                  (only while mayRepeat is 1) */
    int32_t open;         /* while parsing: 1 on the NODE HANDLER whose predicate bracket is open */
} XPathRecord;

FDK_BEGIN_DECLS

/* ---- the pool */
extern int xpath_poolReady;      /* 1 once the pool exists */
extern int xpath_recordCount;    /* index the next record (not a SEQUENCE) receives */
extern int xpath_recordCapacity; /* records allocated, counted from XPATH_FIRST_NODE_RECORD */
extern int xpath_sequenceCount;  /* index the next SEQUENCE receives; starts at 1 */
extern int xpath_sequenceCapacity;
extern int xpath_recordLimit;    /* stored only: nothing compares the pool against it */
extern FdkStrings xpath_paramNames;  /* parameter names without the leading "$" */
extern FdkStrings xpath_paramValues; /* their values, in parallel */

extern XPathRecord *xpath_sequenceRecords; /* SEQUENCE records by sequence number (0 unused) */
extern XPathRecord *xpath_nodeRecords;     /* the others, from XPATH_FIRST_NODE_RECORD on */

/* The record at an index, or null for 0 and any index not in use. Inline: the walk reaches its
 * records through it at every move. */
inline XPathRecord *xpath_Rec(int index) {
    if (index >= 1 && index < xpath_sequenceCount && xpath_sequenceRecords)
        return &xpath_sequenceRecords[index];
    if (index >= XPATH_FIRST_NODE_RECORD && index < xpath_recordCount && xpath_nodeRecords)
        return &xpath_nodeRecords[index - XPATH_FIRST_NODE_RECORD];
    return nullptr;
}

int xpath_GrowPool(int n);
void xpath_ResetPool(void);
void xpath_FreePool(void);
int xpath_AddChild(int parent, int type, int where);
int xpath_AddSibling(int record, int type, int where);
/* Takes the next SEQUENCE record with its three histories of one entry 0, or 0 when every
 * sequence number is in use. */
int xpath_NewSequence(void);
/* Gives the last SEQUENCE taken back (a failed parse), so that its number is used again. */
void xpath_DropSequence(int sequence);
/* Gives back the node records taken from first on, the latest ones (those of a failed parse),
 * with their texts and lists, so that their indexes are used again. */
void xpath_DropRecordsFrom(int first);
/* 1 when the number names a SEQUENCE record. */
int xpath_IsSequence(int sequence);

/* ---- tree operations */
/* One move of a depth-first pre-order walk; *lastMove is the walk's last move (1 entered a
 * first child, 2 moved to a next sibling, 3 climbed to the parent), read and updated. The walk
 * keeps its own last move, so a record walk never disturbs a caller's element walk. */
int xpath_NextRecord(int record, int *lastMove);
int xpath_FindAncestorOfType(int record, int type, int includeSelf);
int xpath_FindPredicateOrTerm(int record, int includeSelf);
int xpath_CountChildren(int record);
int xpath_GetSiblingPosition(int record);
int xpath_GetStepRecord(int record, int what);
int xpath_GetFirstAxis(int sequence);
int xpath_GetLastStep(int sequence);

/* ---- the cache: the sequence of an expression text parsed before (byte for byte), or 0. */
int xpath_FindCached(const char *expression);
/* Records a successful parse: the SEQUENCE takes the text and the cache finds it from now on. */
void xpath_CacheSequence(int sequence, const char *expression);

/* ---- reset to the state not started */
void xpath_ResetRecord(int record, int restoreParameters);
void xpath_ResetSubtree(int record, int includeSelf, int restoreParameters);

/* ---- limits and pool upkeep that the plug-in does not call */
int xpath_FlushPool(void);
int xpath_GetRecordLimit(void);
int xpath_SetRecordLimit(int n);

/* ---- parameters */
void xpath_SetParameter(const char *name, const char *value);
char *xpath_GetParameter(const char *name);
void xpath_ClearParameters(void);
FdkStrings xpath_SubstituteParameters(int sequence);
int xpath_ListParameterRefs(int sequence, FdkInts *records);

FDK_END_DECLS

#ifdef __cplusplus
/* Visits every record below root in pre-order; records reached by climbing back are not visited
 * again. The visitor may add records. */
template <typename Visit> void xpath_VisitBelow(int root, Visit visit) {
    XPathRecord *r = xpath_Rec(root);
    if (!r)
        return;
    int lastMove = XPATH_MOVE_CHILD;
    int rec = r->firstChild;
    while (rec != 0 && rec != root) {
        if (lastMove != XPATH_MOVE_PARENT)
            visit(rec);
        rec = xpath_NextRecord(rec, &lastMove);
    }
}
#endif

#endif
