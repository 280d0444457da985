/* The XPath navigator: walks the record tree of a parsed sequence over a document's (or a book's)
 * element tree and returns the next matching node. The walk state lives in the records, so the
 * next call resumes where the last one stopped; a node is never returned twice between resets.
 *
 * The navigator saves and restores the element walk's globals (qf_walkLastMove, qf_walkEnabled),
 * so queries may run inside a caller's own element walk. */
#ifndef XPATH_NAVIGATOR_H
#define XPATH_NAVIGATOR_H

#include "../host/fdk_types.h"
#include "xpath_pool.h"

/* The engine's critical messages. */
#define XPATH_MSG_NO_SEQUENCE                                                                    \
    "A critical error occurred during XPath navigation. The specified sequence number was not " \
    "found in the handler memory. Please contact Quillfen."
#define XPATH_MSG_SPENT_SEQUENCE                                                                 \
    "A critical error occurred during the XPath query. This is a bug. Please report this event " \
    "to Quillfen.\n\nError details: qf_FindNextNodeWithXpath() stepped to a spent sequence."
#define XPATH_MSG_ENDLESS_LOOP                                                                   \
    "A critical error has occurred during the node query,  resulting in an endless internal "   \
    "loop. This is likely a bug - check your XPath  setup and please contact Quillfen if no "   \
    "error can be found."
#define XPATH_MSG_PREDICATE_FAILED                                                               \
    "A critical error occurred during the XPath query. This is a bug. Please report this event " \
    "to Quillfen.\n\nError details: A predicate evaluation failed in qf_FindNextNodeWithXpath()."
#define XPATH_MSG_POSITION_WITHOUT_STEP                                                          \
    "A critical error has occurred in the XPath navigator while processing a position() "       \
    "function. Please contact Quillfen with this error message."
#define XPATH_MSG_LAST_WITHOUT_STEP                                                              \
    "A critical error has occurred in the XPath navigator whileprocessing a last() function. "  \
    "Please contact Quillfen with this error message."

/* More duplicates than this, each found with the walk in the same state, mean an endless loop. */
#define XPATH_DUPLICATE_LIMIT 1000

FDK_BEGIN_DECLS

/* Resets the SEQUENCE and every record below it to the state not started; 1, or 0 for a number
 * that names no sequence. */
int xpath_ResetSequence(int sequence, int restoreParameters);

/* The next matching node of the sequence, or 0 when there is no more. context 0 searches the
 * given flow (0 the main flow) of the document, or a book's own structure; a relative expression
 * finds nothing without a context element. docOut and attrOut (either may be null) receive the
 * match's document and attribute index (-1 an element). */
FdkObjectId qf_FindNextNodeWithXpath(FdkObjectId doc, int sequence, FdkObjectId context, FdkObjectId flow,
                                     FdkObjectId *docOut, int *attrOut);

/* The matches of the sequence from where its walk stands, one after another, as many calls of
 * qf_FindNextNodeWithXpath would find them, without leaving the walk between them: each is given
 * to visit (with its document and attribute index), which answers 1 to go on, 0 to stop. Returns
 * the number of matches given. visit must not run queries. */
typedef int (*XPathVisitMatch)(void *data, FdkObjectId node, FdkObjectId doc, int attr);
int xpath_FindNodes(FdkObjectId doc, int sequence, FdkObjectId context, FdkObjectId flow, XPathVisitMatch visit,
                    void *data);

/* Shows "--> XPath Engine Message <--" with the text in a one-button alert. */
void xpath_ShowEngineMessage(const char *text);

/* The walk state of a sequence, saved by a query that runs while the same sequence is in the
 * middle of another walk (a nested query on the same cached expression) and put back when the
 * query ends, so that the outer walk goes on where it was. */
typedef struct XPathSavedWalk XPathSavedWalk;
/* Saves the walk state when the sequence is in the middle of a walk; null otherwise. */
XPathSavedWalk *xpath_SaveWalkIfBusy(int sequence);
/* Puts the saved state back and frees it; null does nothing. */
void xpath_RestoreWalk(XPathSavedWalk *saved);

FDK_END_DECLS

#endif
