/* Start-up, the notifications, and the session-wide version globals and rule-match cache. */
#ifndef VEXA_STARTUP_H
#define VEXA_STARTUP_H

#include "../host/fdk_types.h"

/* The notifications start-up requests, in the order it requests them. */
enum {
    VEXA_NOTE_DOC_OPENED = 2,
    VEXA_NOTE_CLIENT_CALL = 13,
    VEXA_NOTE_DOC_CLOSED = 40,
    VEXA_NOTE_BEFORE_FUNCTION = 42,
    VEXA_NOTE_AFTER_FUNCTION = 43,
    VEXA_NOTE_ELEMENT_INSERTED = 53,
    VEXA_NOTE_ELEMENT_CHANGED = 55,
    VEXA_NOTE_ELEMENT_WRAPPED = 57,
    VEXA_NOTE_ELEMENT_DRAGGED = 59,
    VEXA_NOTE_ATTRIBUTE_SET = 63
};

FDK_BEGIN_DECLS

extern char *vexa_versionMajor;  /* "3" */
extern char *vexa_versionMinor;  /* "45", "44", "30" or "22 (beta 1)" */
extern int vexa_expectedHostMajor;

/* The rule-match cache of the coloring and filter runs: one list per rule. */
extern FdkInts *vexa_ruleMatches;
extern int vexa_ruleMatchCount;
extern int vexa_ruleMatchesBuilt; /* 1 while the lists must be freed */

/* Frees the rule-match lists when they are built, then the array; clears the built mark. */
void vexa_FreeRuleMatchLists(void);

FDK_END_DECLS

#endif
