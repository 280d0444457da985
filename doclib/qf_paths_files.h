/* Paths, folders and text files.
 *
 * Paths are Windows paths kept as heap strings: the backslash is the separator ("/" is accepted
 * on input and produced on request), a folder path has no trailing separator unless an
 * operation adds one, and a leading run of separators (a network path) is kept. Paths are
 * compared ignoring case. qf_ListFolder and qf_CountFolderEntries set qf_lastError (224 for a
 * folder that exists but cannot be listed). Files and folders are reached through the host kit's file operations.
 *
 * Text files are read and written as FdkStrings, one entry per line without its line end.
 * Reading accepts CR LF, lone CR and lone LF line ends; writing ends every line with CR LF.
 * Lines and built paths have no length limit (they are built on the heap). */
#ifndef QF_PATHS_FILES_H
#define QF_PATHS_FILES_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* ---- path texts */
void qf_NormalizePath(char **path, int forwardSlashes, int addTrailingSeparator);
/* obj: a document or book whose path (property 20) is used, or 0 for the given path. */
char *qf_GetFileName(FdkObjectId obj, const char *path);
/* Up to and including the last separator; the error sentinel for an empty path; null for a path
 * without any separator. */
char *qf_GetFolder(FdkObjectId obj, const char *path, int noTrailingSeparator);
/* The extension of the last path component ("" when it has no "."); "" without object and path. */
char *qf_GetFileExtension(FdkObjectId obj, const char *path, int withDot);
int qf_GetParentFolder(const char *path, char **out);
int qf_CountLevelsUp(const char *pathA, const char *folderB);
void qf_GetPathTail(const char *prefix, const char *path, char **out);
int qf_GetUpwardRelativePath(const char *fromFolder, const char *toFolder, char **out);
void qf_MakeAbsolutePath(const char *relative, FdkObjectId docId, const char *base, char **out,
                         int baseIsFile);
int qf_GetRelativePath(const char *from, FdkObjectId docId, const char *to, char **out,
                       int withFileName);

/* ---- folders and files */
int qf_FolderExists(const char *path);
int qf_CreateFolder(const char *path);
/* Copies a folder with everything in it to another path (made when missing); 1 when every file
 * and folder was copied. */
int qf_CopyFolderTree(const char *from, const char *to);
/* Deletes a folder with everything in it; 1 when it is gone (also when there was none), 0 when
 * something could not be deleted or the path is a file. */
int qf_DeleteFolderTree(const char *folder);
/* Where a file or folder is kept aside while its path is written anew: the first of
 * "PATH.previous", "PATH.previous2", "PATH.previous3", ... at which nothing exists, so that
 * nothing of the user's there is written over. */
char *qf_KeptAsidePath(const char *path);
FdkStrings qf_ListFolder(const char *folder, int files, int folders, int fullPaths,
                         const FdkStrings *include, const FdkStrings *exclude, const char *substring,
                         int maxCount, int *truncated);
FdkStrings qf_ListFolderFiles(const char *folder, int fullPaths, const FdkStrings *include,
                              const FdkStrings *exclude, int caseSensitive);
int qf_ChooseFile(int mode, const char *title, const char *startPath, const char *defaultName,
                  char **out, int addTrailingSeparator, const char *tableName);
/* 1 ok; 0 when the file does not exist or cannot be read (out is then empty). out is
 * overwritten without being freed. A UTF-8 byte-order mark at the file's start is skipped. */
int qf_ReadFileAsLines(const char *path, FdkStrings *out);
/* Writes the lines to a temporary file beside the target and renames it over the target, so a
 * failed write leaves the old file as it was. 1 ok; 0 when any step failed. */
int qf_WriteTextFileLines(const char *path, const FdkStrings *lines);
/* 1 ok; 0 when the file cannot be opened or the text cannot be written. */
int qf_AppendToTextFile(const char *path, const char *text, int newlineFirst);

/* ---- operations the plug-in does not call */
int qf_NormalizePathList(FdkStrings *list, int forwardSlashes, int addTrailingSeparator);
void qf_StrListKeepExtensions(FdkStrings *list, const FdkStrings *extensions, int caseSensitive);
void qf_StrListSortBySuffix(FdkStrings *list, const char *suffix, int suffixFirst, int caseSensitive);
void qf_StrListDropComments(FdkStrings *list);
int qf_CountFolderEntries(const char *folder, int files, int folders, const FdkStrings *include,
                          const FdkStrings *exclude);
int qf_GetFolderEntry(const char *folder, int n, char **out, int fullPath);
char *qf_ChooseFolder(const char *path, FdkObjectId docId, const char *title, int addTrailingSeparator);
void qf_StripPathRoot(char **path);
void qf_ReplaceExtension(char **path, const char *extension);
int qf_ResolvePath(char **path, const char *baseFile, int isFolder, int forwardSlashes);
void qf_RebaseRelativePath(const char *path, char **out, FdkObjectId docId, const char *base,
                           FdkObjectId newDocId, const char *newBase);
void qf_GetLastPathComponent(const char *path, char **out);

FDK_END_DECLS

#endif
