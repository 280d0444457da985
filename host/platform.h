/* Windows services the plug-in calls directly (environment, clock, files, the shell's "open"),
 * served for this platform. Paths are Windows paths ("\" or "/" separators, drive letters, UNC);
 * they are mapped to native paths here and nowhere else. */
#ifndef PLATFORM_H
#define PLATFORM_H

#include <stdint.h>
#include <time.h>

#include "fdk_types.h"

FDK_API char *plat_GetEnv(const char *name);          /* kit heap copy, null when unset */
FDK_API int64_t plat_Now(void);                       /* seconds since 1970-01-01 UTC */
FDK_API char *plat_NativePath(const char *windowsPath); /* kit heap copy */
FDK_API int plat_PathKind(const char *path);          /* 0 nothing, 1 file, 2 folder */
FDK_API int plat_IsWritable(const char *path);        /* 1 when a file there can be written */
/* 1 when two existing folders are one folder under two names (a link, another mount), 0 when
 * they are two folders, -1 when the platform cannot tell. */
FDK_API int plat_SameFolder(const char *first, const char *second);
FDK_API int plat_CopyFile(const char *from, const char *to, int overwrite); /* 0 on success */
FDK_API int plat_MakeDir(const char *path);           /* one level; 0 on success */
/* Renames a file, replacing an existing file of the new name; 0 on success. */
FDK_API int plat_RenameFile(const char *from, const char *to);
/* Puts a completely written temporary file in place of target, whole or not at all: a symbolic
 * link's file is replaced (the link stays), the file's mode is kept, every hard link sees the new
 * content. The temporary file is gone afterwards; 0 on success, -1 with target unchanged. */
FDK_API int plat_ReplaceFile(const char *temp, const char *target);
/* Starts a program with one argument through the shell's "open" verb. The program is recorded,
 * not run; 0 when it exists, -1 otherwise. */
FDK_API int plat_ShellOpen(const char *program, const char *argument);
/* Starts a program with its arguments, each handed over as one argument (never through a command
 * interpreter). Recorded, not run; 0 when the program exists, -1 otherwise. For both, a bare
 * program name (no folder) is found by the shell in the Windows folder (%windir%) or its system32. */
FDK_API int plat_StartProgram(const char *program, const FdkStrings *arguments);
/* The local time of a moment in seconds since 1970-01-01 UTC; 0 on success, -1 when it cannot be
 * obtained. */
FDK_API int plat_LocalTime(int64_t unixSeconds, struct tm *out);
/* A file's modification time in seconds since 1970-01-01 UTC; -1 when there is no such file. */
FDK_API int64_t plat_ModifiedTime(const char *path);
/* A system beep (recorded). */
FDK_API void plat_Beep(int frequency, int duration);

#endif
