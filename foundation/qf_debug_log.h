/* The debug mode of the local settings and the debug log: its set-up, the write log's event records
 * (one appended per event, nothing kept in memory) and the older builds' ring-buffer log. */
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
 * then fileName as given (a subfolder or ".." included) or, without one, productName +
 * "_debug_log.txt"; in mode 3 the header is written. A path that names an existing file which
 * does not begin as a log of the plug-in begins gives no log: that file is never deleted,
 * replaced or appended to. A log never set up stays off for mode 0; a log set up before takes
 * the new mode, so mode 0 ends it. */
void qf_DebugLogInit(const char *productName, int mode, const char *folder, const char *fileName, int capacity);
/* The builds for hosts 8 to 13: sets up the ring-buffer log with the same path rule, whatever was
 * set up before; it always counts as set up afterwards. */
void qf_RingLogInit(const char *productName, const char *folder, const char *fileName, int capacity);
/* Deletes an earlier log at the log path and writes the header (when the log is set up and its
 * path names no other file). */
void qf_DebugLogWriteHeader(void);
/* In write-log mode appends one event record: the text, the time stamp, the document's id and path
 * (or "No doc ID sent"), and for an element its tag with context, unique id and text. flag is not
 * used. A log that cannot be written is skipped; FdkErrno is kept. */
void qf_DebugLogEvent(FdkObjectId docId, FdkObjectId objId, const char *text, int flag);
/* One alert with the log's mode: "Debug mode is off.", "Prompting debug mode is ON." or "Write log
 * debug mode is ON.". */
void qf_DebugLogShowMode(void);
/* The ring-buffer log: remembers the event (capacity + 1 are kept, the oldest dropped first) and
 * rewrites the whole file, newest first. Nothing happens while the log is not set up; FdkErrno is
 * kept. */
void qf_RingLogEvent(FdkObjectId docId, FdkObjectId objId, const char *text);
/* Hands a step to the log this build keeps: the ring-buffer log once it was set up, else the
 * write log (which writes only in its mode 3). */
void qf_DebugLogStep(FdkObjectId docId, FdkObjectId objId, const char *text);

FDK_END_DECLS

#endif
