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

FDK_END_DECLS

#endif
