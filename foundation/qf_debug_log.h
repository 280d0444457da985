/* The debug mode of the local settings and the set-up of the debug log file. */
#ifndef QF_DEBUG_LOG_H
#define QF_DEBUG_LOG_H

#include "../host/fdk_types.h"

/* Debug modes: 0 off, 1 prompting (step-by-step prompts, message ids shown), 3 write log; 2 is the
 * ring-buffer log of the builds for hosts 8 to 13. */
enum { QF_DEBUG_OFF = 0, QF_DEBUG_PROMPTING = 1, QF_DEBUG_RING_LOG = 2, QF_DEBUG_WRITE_LOG = 3 };

FDK_BEGIN_DECLS

extern int qf_debugMode;     /* the debug mode of the local settings */
extern int qf_debugLogOn;    /* 1 once the log was set up with a mode other than 0 */
extern int qf_debugLogMode;  /* the log's own copy of the mode */
extern char *qf_debugLogPath;

/* Sets the log up: the path is folder (the client folder when empty) with a trailing separator,
 * then fileName or productName + "_debug_log.txt"; in mode 3 the header is written. A log never
 * set up stays off for mode 0; a log set up before takes the new mode, so mode 0 ends it. */
void qf_DebugLogInit(const char *productName, int mode, const char *folder, const char *fileName, int capacity);
/* The builds for hosts 8 to 13: sets up the ring-buffer log with the same path rule, whatever was
 * set up before; it always counts as set up afterwards. */
void qf_RingLogInit(const char *productName, const char *folder, const char *fileName, int capacity);
/* Deletes an earlier file at the log path and writes the header (when the log is set up). */
void qf_DebugLogWriteHeader(void);

FDK_END_DECLS

#endif
