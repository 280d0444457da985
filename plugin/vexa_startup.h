/* Start-up and the session-wide version globals. */
#ifndef VEXA_STARTUP_H
#define VEXA_STARTUP_H

#include "../host/fdk_types.h"

extern char *vexa_versionMajor;  /* "3" */
extern char *vexa_versionMinor;  /* "45", "44", "30" or "22 (beta 1)" */
extern int vexa_expectedHostMajor;

/* The rule-match cache of the coloring and filter runs: one list per rule. */
extern FdkInts *vexa_ruleMatches;
extern int vexa_ruleMatchCount;
extern int vexa_ruleMatchesBuilt; /* 1 while the lists must be freed */

/* Frees the rule-match lists when they are built, then the array; clears the built mark. */
void vexa_FreeRuleMatchLists(void);

#endif
