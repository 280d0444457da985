/* Start-up and the session-wide version globals. */
#ifndef VEXA_STARTUP_H
#define VEXA_STARTUP_H

extern char *vexa_versionMajor;  /* "3" */
extern char *vexa_versionMinor;  /* "45", "44", "30" or "22 (beta 1)" */
extern int vexa_expectedHostMajor;

#endif
