/* The XPath engine's entry points: one-shot queries that parse (through the cache), reset and
 * walk, the match run that collects every match, and the resumable pair xpath_ResetSequence
 * (xpath_navigator.h) and xpath_FindNext.
 *
 * Results above 100 are nodes. A query that runs while the same cached expression is in the
 * middle of another walk leaves that walk as it was. */
#ifndef XPATH_ENTRY_H
#define XPATH_ENTRY_H

#include "../host/fdk_types.h"
#include "xpath_eval.h"
#include "xpath_navigator.h"
#include "xpath_parser.h"

/* The support address named in the engine's messages. */
#define XPATH_SUPPORT_ADDRESS "support@quillfen.com"

FDK_BEGIN_DECLS

/* The first match of the plug-in's own query on the main flow (or below the context element),
 * or 0; docOut and attrOut (either may be null) are filled only when a node is found. */
FdkObjectId xpath_FindFirst(FdkObjectId doc, FdkObjectId context, const char *expression, FdkObjectId *docOut,
                            int *attrOut, int reportErrors);
/* Every match (maxCount <= 0: no limit) as a new list; docsOut (or null) receives their
 * documents. A parse error gives an empty list. */
FdkInts xpath_FindAll(FdkObjectId doc, FdkObjectId context, const char *expression, int maxCount,
                      FdkInts *docsOut, int reportErrors);
/* One text per match: an element's text (first paragraph, at most 1000 characters) or an
 * attribute's first value. Without a context element the search runs below the highest-level
 * element of the flow (0 the main flow). */
FdkStrings xpath_FindAllValues(FdkObjectId doc, FdkObjectId context, FdkObjectId flow, const char *expression,
                               int reportErrors);
/* Collects the matches of a parsed sequence without duplicates. flowMode 0 searches the main
 * flow, 2 every flow in turn, any other value is a flow id; maxCount (<= 0: no limit) caps the
 * matches of each flow's pass. The out lists (attrs and docs may be null) are replaced by new
 * lists; returns 1. */
int xpath_MatchAll(FdkObjectId doc, FdkObjectId context, int initialAttr, int sequence, FdkObjectId flowMode,
                   int maxCount, FdkInts *nodes, FdkInts *attrs, FdkInts *docs);
/* The next match of a sequence parsed and reset by the caller, or 0 when there is no more. */
FdkObjectId xpath_FindNext(FdkObjectId doc, FdkObjectId context, int sequence, FdkObjectId flow);

FDK_END_DECLS

#endif
