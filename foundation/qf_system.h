/* System utilities: the environment, files and folders outside the host, starting a program, random
 * numbers, file tests. Paths are Windows paths. */
#ifndef QF_SYSTEM_H
#define QF_SYSTEM_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* A new string: the environment variable's value; null when it is not set. */
char *qf_GetEnvVar(const char *name);
/* Copies source to target without overwriting; no result (callers test the target). */
void qf_ShellCopyFile(const char *source, const char *target);
/* Creates the folder with any missing parent folders; no result (callers test the folder). */
void qf_MakeFolder(const char *path);
/* Opens the file named by parameters in the text editor exePath or, when no file exists there,
 * the first existing one of "%windir%\NOTEPAD.EXE", "...\system32\notepad.exe" and
 * "...\system64\notepad.exe". The path goes to the program as one argument, never through a
 * command line. Only an existing program file is started; when there is none, missingMessage (if
 * not empty) is shown as a one-button alert. */
void qf_OpenInNotepad(const char *exePath, const char *parameters, const char *missingMessage);

/* low when low >= high; else rand () % high + 1, drawn again until it is at least low, divided by
 * divisor when divisor is not 0. */
double qf_RandomInRange(int low, int high, int divisor);

/* 1 when the file can be opened for reading, else 0 (a path of any length is tested whole). */
int qf_FileExists(const char *path);

/* ---- the clock and the stopwatch */
/* Seconds since 2010-01-01 00:00:00 UTC. */
uint32_t qf_SecondsSince2010(void);
/* Starts the stopwatch (measured time 0); the start time. */
uint32_t qf_StopwatchStart(void);
/* Stops it: the measured time is seconds when not 0, else the seconds since the start. */
int32_t qf_StopwatchStop(int32_t seconds);
/* Whole minutes of the measured time (0 below a minute, also for a negative time), and the
 * seconds left over. */
int32_t qf_StopwatchMinutes(void);
int32_t qf_StopwatchSeconds(void);

FDK_END_DECLS

#endif
