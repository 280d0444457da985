/* Host utilities: flows by name, tables by title or format, the host's interface language and
 * version, the user's settings folder. */
#ifndef QF_HOST_UTILS_H
#define QF_HOST_UTILS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* The main flow for "" or "Main" (any case); else the first flow whose non-empty name equals the
 * name (bytes with caseSensitive, else ignoring case); 0 when none. */
FdkObjectId qf_GetFlowByName(FdkObjectId docId, const char *flowName, int caseSensitive);

/* The first table (document order of 120 / 1337) whose title text (first paragraph of its title,
 * at most 100 bytes; "" without a title) and format tag (1275) match; an empty argument matches
 * anything; 0 when both are empty, the document is 0 or nothing matches. */
FdkObjectId qf_FindTable(FdkObjectId docId, const char *title, const char *formatTag, int caseSensitive);
/* New string: the name of the host's interface language (session property 577). */
char *qf_GetLanguageName(void);

/* The text "error" that qf_GetUserSettingsFolder puts in place of an unset environment variable. */
#define QF_UNSET_ENV_TEXT "error"

/* A new string: "%d.%d" of the host's major and minor version with withMinor, else "%d" of the
 * major version. */
char *qf_GetHostVersion(int withMinor);
/* A new string: the per-user folder of this host version under the folder the environment variable
 * names (APPDATA by default), followed by the sub-folder when one is given and by a separator with
 * trailingSeparator. An unset or empty variable stands as QF_UNSET_ENV_TEXT. The version has its
 * minor part only when it is not 0. */
char *qf_GetUserSettingsFolder(const char *variable, const char *subFolder, int trailingSeparator);

/* Sets the integer property 2056 (a text inset's lock flag) to 1 on every object of the list;
 * nothing for document 0. */
void qf_SetFlagOnObjects(FdkObjectId docId, const FdkInts *objects);
/* Moves the document's window by the offset (x, y and width grow by it); with shrinkHeight 1 the
 * height shrinks by it. */
void qf_OffsetWindow(FdkObjectId docId, int offset, int shrinkHeight);
/* A new string: "January" to "December" for 1 to 12, with shortName "Jan" to "Dec"; any other
 * number "error, out of range". */
char *qf_MonthName(int month, int shortName);
/* A new string: "Sunday" to "Saturday" for 1 to 7 (1 = Sunday), with shortName "Sun" to "Sat";
 * any other number "error, out of range". The plug-in does not call it. */
char *qf_DayName(int day, int shortName);

FDK_END_DECLS

#endif
