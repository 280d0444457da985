/* Path texts and folders: Windows paths as heap strings, compared ignoring case. The backslash
 * is the separator; "/" is accepted on input. A folder path has no trailing separator unless an
 * operation says so; a leading run of separators (a network path) is kept. */
#ifndef QF_PATHS_H
#define QF_PATHS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* In place: "/" becomes "\", runs of separators become one (the leading run is kept as it was),
 * trailing separators go; then, on request, "\" becomes "/" and one separator is appended. */
void qf_NormalizePath(char **path, int forwardSlashes, int addTrailingSeparator);
/* The last component of the object's path (property 20) or, with object 0, of the path; the
 * whole text when it holds no backslash; "" for an empty or blank text. */
char *qf_GetFileName(FdkObjectId docOrBook, const char *path);
/* The folder part up to and including the last backslash (or, without any, the last "/");
 * noTrailingSeparator drops that separator. An empty path gives a copy of the error sentinel;
 * a path without any separator gives null. */
char *qf_GetFolder(FdkObjectId docOrBook, const char *path, int noTrailingSeparator);
/* 1 and *out = the path without its last component and the separator before it, when the path
 * holds a backslash that is not its last character; else 0 and *out = "" (no backslash) or the
 * path itself (it ends with a backslash). */
int qf_GetParentFolder(const char *path, char **out);
/* *out = the relative path made absolute against the folder of the document, or the base text
 * (its folder with baseIsFile); leading "..\" steps climb the base. "" when there is no base. */
void qf_MakeAbsolutePath(const char *relative, FdkObjectId doc, const char *base, char **out,
                         int baseIsFile);
/* 1 when the folder can be opened for listing. */
int qf_FolderExists(const char *path);

FDK_END_DECLS

#endif
