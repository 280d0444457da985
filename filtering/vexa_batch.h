/* The batch filter run: the schemes of a scheme data document, and the names of the report, the
 * output folders and the output files, expanded from their patterns. */
#ifndef VEXA_BATCH_H
#define VEXA_BATCH_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* ---- the schemes of a scheme data document */
/* The filter scheme names of the document: kind 1 its scheme tables of the table kind and
 * subtype, kind 2 (a main settings document) every filter scheme of the category, other kinds
 * none; kind 0 finds the kind (vexa_GetConfigDocKind). */
FdkStrings vexa_ListConfigSchemeNames(FdkObjectId doc, const char *category, int kind, int tableKind, int subtype,
                                      int keepDuplicates, int reportDuplicates);
/* 2 when the document holds filter schemes as a main settings document does, else 1 when it has
 * scheme tables of the table kind, else 0 (also for document 0). */
int vexa_GetConfigDocKind(FdkObjectId doc, int tableKind);

/* ---- name patterns; placeholders are found ignoring case, the rest is kept as it stands.
 * Scheme names are written so that they always stay one file name: separators, characters that
 * file names cannot hold and names of dots only become "_". */
/* New string: BF_REPORT_FILENAME_PATTERN with <year>, <month>, <day>, <hour>, <min>/<minute> and
 * <sec>/<second> replaced by the local date and time. */
char *vexa_ExpandDatePattern(void);
/* New string: the output folder name of the scheme: <scheme_name>, and <scheme_num>, its place
 * (from 1, "01" to "09", then "10") among the document's schemes, "00" when it is not there. */
char *vexa_MakeBatchOutputFolderName(FdkObjectId doc, const char *category, const char *scheme,
                                     const char *pattern);
/* New string: a PDF or XML file name without extension: <scheme_name>, <scheme_num>,
 * <folder_name> and <src_file_name> (the output file's name up to its last ".", "" without one). */
char *vexa_MakeBatchFileName(const char *outputFileName, const char *scheme, int schemeNumber,
                             const char *folderName, const char *pattern);
/* 1 when the pattern holds <scheme_name> or <scheme_num>. */
int vexa_PatternHasSchemePlaceholder(const char *pattern);

/* ---- the batch run and its post-processing */
/* The scheme data file entry that names the local copy of the main settings document. */
#define VEXA_LOCAL_MAIN_SETTINGS "<local_main_settings>"
/* A folder setting that means the folder itself. */
#define VEXA_SAME_FOLDER "(same)"
/* The shown documents (not books) with a path that hold filter schemes (vexa_GetConfigDocKind 1
 * or 2), by file name or by path, then VEXA_LOCAL_MAIN_SETTINGS when addLocal. */
FdkStrings vexa_ListOpenConfigDocs(int fileNames, int addLocal);
/* New string: the path of the scheme's variable template file, "" when there is none. The
 * folder (given, else vexa_bfVariablesFolder) is taken relative to the folder of the document
 * (doc given), the source path (given), or vexa_filterSource (neither). The scheme name and the
 * file names lose the strip lists' entries (ignoring case); the first file by name whose rest
 * holds the scheme's rest, or is held in it, is the template; an empty rest matches nothing. */
char *vexa_ImportBatchVariables(FdkObjectId doc, const char *sourcePath, const char *folder, const char *scheme);

FDK_END_DECLS

#endif
