/* System utilities: the environment, files and folders outside the host, starting programs, the
 * clock and the date and time texts, a stopwatch, small numeric helpers. Paths are Windows paths;
 * programs are started through the platform's shell "open", each argument handed over whole, never
 * through a command interpreter. */
#ifndef QF_SYSTEM_H
#define QF_SYSTEM_H

#include <stdint.h>

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* The text of the date and time operations when the local time cannot be obtained, and of a mode
 * they do not know. */
#define QF_TIME_ERROR_TEXT "_!plugin_error!_"
#define QF_MODE_ERROR_TEXT "error"
/* The time base: 2010-01-01 00:00:00 UTC in seconds since 1970-01-01 00:00:00 UTC. */
#define QF_SECONDS_1970_TO_2010 1262304000

/* ---- external programs and files */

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
/* 1 when the file can be opened for reading, else 0 (a path of any length is tested whole). */
int qf_FileExists(const char *path);
/* 1 when the file exists and can be opened for reading and writing (not read-only), else 0. */
int qf_FileIsWritable(const char *path);
/* out is initialised and gets the file's lines: pieces of up to 2047 bytes, a line end (LF, CR LF
 * or CR) ending a piece, each cut at a NUL. 1 when the file could be read, else 0 (out empty). */
int qf_ReadTextFileLines(const char *path, FdkStrings *out);

/* ---- date and time (local time; QF_TIME_ERROR_TEXT when it cannot be obtained) */

/* Seconds since 2010-01-01 00:00:00 UTC. */
uint32_t qf_SecondsSince2010(void);
/* New strings. Modes: 1 two digits with a leading zero, 2 plain; the month also 3 the long and 4
 * the short month name; any other mode QF_MODE_ERROR_TEXT. */
char *qf_YearText(int twoDigits); /* "%d"; twoDigits drops the first two characters */
char *qf_MonthText(int mode);
char *qf_DayOfMonthText(int mode);
/* On a 12-hour clock unless twentyFour: hours 13 to 23 become 1 to 11, 0 and 12 stay. */
char *qf_HourText(int mode, int twentyFour);
char *qf_MinuteText(int mode);
char *qf_SecondText(int mode);

/* ---- stopwatch */

extern uint32_t qf_stopwatchStart;  /* seconds since 2010 */
extern int32_t qf_stopwatchMeasured; /* seconds */

/* start = now, measured = 0; returns the start. */
uint32_t qf_StopwatchStart(void);
/* measured = seconds when it is not 0, else now - start; returns measured. */
int32_t qf_StopwatchStop(int32_t seconds);
/* Whole minutes of measured (0 below 60 seconds, also for a negative value). */
int32_t qf_StopwatchMinutes(void);
/* measured - 60 x minutes. */
int32_t qf_StopwatchSeconds(void);

/* ---- operations no live path calls */

/* low when low >= high; else rand () % high + 1, drawn again until it is at least low, divided by
 * divisor when divisor is not 0. */
double qf_RandomInRange(int low, int high, int divisor);

/* The shell's "open" of a file with parameters (one argument); the fixed programs below. */
void qf_ShellOpen(const char *file, const char *parameters);
void qf_OpenInPaint(const char *parameters);
void qf_OpenInPhotoshop(const char *parameters);
void qf_OpenInVisio(const char *parameters);
void qf_OpenTestFile(void);
/* The file manager with the file selected ("explorer" with "/select," and the path). */
void qf_ShowInExplorer(const char *path);
/* Starts the program of a command line with the line's other words as its arguments (double
 * quotes group a word). No command interpreter runs it, so redirections, pipes and variables are
 * plain words. 0 when the program was started, -1 when it does not exist or the line is empty. */
int qf_RunCommandLine(const char *commandLine);

/* Copies every file and sub-folder of source into target (created when missing), overwriting. */
void qf_ShellCopyFolder(const char *source, const char *target);
/* Copies a file over target whole (a temporary file beside it, renamed over it); 1 on success,
 * else 0 with target unchanged. */
int qf_CopyFile(const char *source, const char *target);
/* 1 when a file or folder exists at the path. */
int qf_PathExists(const char *path);
/* Writes each entry followed by separator (CR LF when separator is null, as the builds for hosts
 * up to 2020 do) to the file whole; 1 when every write succeeded, else 0 with the file unchanged. */
int qf_WriteLinesToFile(const char *path, const FdkStrings *list, const char *separator);
/* 0 when the file does not exist; else second + 60 x minute + 3600 x day of month + 108000 x month
 * (0 to 11) + 1296000 x (year - 1900) of its modification time in UTC (the hour is not counted). */
int32_t qf_FileModifiedStamp(const char *path);
/* New string: "AM" for the current local hours 0 to 12, else "PM"; capitals 5 gives "AM"/"PM" or
 * withPeriods "A.M."/"P.M.", any other value "am"/"pm" or "a.m."/"p.m.". */
char *qf_AmPmText(int capitals, int withPeriods);
/* New string: today's weekday name, mode 3 long, 4 short. */
char *qf_WeekdayText(int mode);
/* Whole days since 1970-01-01 UTC. */
int32_t qf_DaysSince1970(void);
void qf_Beep(int frequency, int duration);
double qf_AbsDiff(double a, double b);
double qf_Pi(void);
double qf_SinDeg(double degrees);
double qf_CosDeg(double degrees);
double qf_Pow(double base, double exponent);
double qf_Sqrt(double x);

FDK_END_DECLS

#endif
