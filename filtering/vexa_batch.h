/* The batch filter run: the schemes of a scheme data document, and the names of the report, the
 * output folders and the output files, expanded from their patterns. */
#ifndef VEXA_BATCH_H
#define VEXA_BATCH_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* ---- the batch globals: the inputs of the two batch filter dialogs, kept for the session so that
 * the dialogs open with the last inputs, and read by the batch run. */
/* The open Batch Filter (1) and (2) dialogs (dialog numbers 12 and 13), 0 when closed. */
extern FdkObjectId vexa_batchFilterDialog1;
extern FdkObjectId vexa_batchFilterDialog2;
/* Batch Filter (1) item 8: a file name, or "<local_main_settings>"; empty at start-up. */
extern char *vexa_bfSchemeDataFile;
/* The chosen output folder pattern (item 20); empty until one is chosen. */
extern char *vexa_bfOutputFolderPattern;
/* Item 22: remove coloring in the runs of schemes whose name holds vexa_bfRemoveColoringString;
 * on at start-up. */
extern int vexa_bfRemoveColoring;
/* The scheme types the batch takes from scheme tables (items 14 and 15): 1 classic, 2 XPath,
 * 3 both; 0 reads as 3. */
extern int vexa_bfSchemeTypes;
/* Set when a filter, restore or batch run was cancelled by the user; stops the batch after the
 * current scheme. */
extern int vexa_bfCancelled;

/* Read from the local settings at every reading of them (plugin/vexa_local_settings.cpp); the
 * dialogs change the ones they show. The variable templates folder is relative to the folder of
 * the file to filter, with forward slashes; "(same)" or empty is that folder itself. */
extern FdkStrings vexa_bfOutputFolderPatterns; /* BF_DEFAULT_OUTPUT_FOLDER_PATTERNS */
extern char *vexa_bfPdfPattern;            /* BF_POST_PROCESS_PDF_FILENAME_PATTERN */
extern char *vexa_bfXmlPattern;            /* BF_POST_PROCESS_XML_FILENAME_PATTERN */
extern char *vexa_bfReportPattern;         /* BF_REPORT_FILENAME_PATTERN */
extern char *vexa_bfRemoveColoringString;  /* BF_DEFAULT_REMOVE_COLORING_STRING */
extern int vexa_bfRemoveColoringCaseSensitive; /* BF_REMOVE_COLORING_STRING_IS_CASE_SENSITIVE */
extern FdkStrings vexa_bfRootAttrConfig;   /* BF_POST_PROCESS_ROOT_ATTR_CONFIG */
extern int vexa_bfCloseReport;             /* BF_DEFAULT_CLOSE_REPORT_AFTER_BATCH_FILTER */
extern int vexa_bfImportVariables;         /* BF_POST_PROCESS_DEFAULT_ENABLE_VAR_IMPORT */
extern char *vexa_bfVariablesFolder;       /* BF_POST_PROCESS_DEFAULT_VAR_IMPORT_FOLDER */
extern int vexa_bfImportMetadata;          /* BF_POST_PROCESS_DEFAULT_ENABLE_IMPORT_METADATA */
extern char *vexa_bfMetadataTableId;       /* BF_POST_PROCESS_METADATA_TABLE_IDENTIFIER */
extern int vexa_bfHideBoundaries;          /* BF_POST_PROCESS_DEFAULT_ENABLE_HIDE_BOUNDARIES */
extern int vexa_bfUpdateBook;              /* BF_POST_PROCESS_DEFAULT_ENABLE_BOOK_UPDATE */
extern int vexa_bfSavePdf;                 /* BF_POST_PROCESS_DEFAULT_ENABLE_PDF_SAVE */
extern char *vexa_bfPdfFolder;             /* BF_POST_PROCESS_DEFAULT_PDF_DESTINATION_FOLDER */
extern char *vexa_bfPdfJobOptions;         /* BF_POST_PROCESS_PDF_JOB_OPTIONS */
extern FdkMetric vexa_bfPdfPageWidth;      /* from the _IN (0..450) or _CM (0..1143) page size keys; 0 none */
extern FdkMetric vexa_bfPdfPageHeight;
extern int vexa_bfSaveXml;                 /* BF_POST_PROCESS_DEFAULT_ENABLE_XML_SAVE */
extern char *vexa_bfXmlFolder;             /* BF_POST_PROCESS_DEFAULT_XML_DESTINATION_FOLDER */
extern char *vexa_bfXmlStructApp;          /* BF_POST_PROCESS_DEFAULT_XML_STRUCT_APP */
extern FdkStrings vexa_bfVarFilterStrip;   /* BF_POST_PROCESS_VAR_IMPORT_FILTER_STRINGS_TO_REMOVE */
extern FdkStrings vexa_bfVarFileStrip;     /* BF_POST_PROCESS_VAR_IMPORT_FILE_STRINGS_TO_REMOVE */
extern int vexa_bfBuUpdateGeneratable;     /* BF_BU_UPDATE_GENERATABLE_FILES */
extern int vexa_bfBuUpdateNumbering;       /* BF_BU_UPDATE_NUMBERING */
extern int vexa_bfBuUpdateMasterPages;     /* BF_BU_UPDATE_MASTER_PAGES */
extern int vexa_bfBuUpdateOleRefs;         /* BF_BU_UPDATE_OLE_REFS */
extern int vexa_bfBuUpdateTextInsets;      /* BF_BU_UPDATE_TEXT_INSETS */
extern int vexa_bfBuUpdateXrefs;           /* BF_BU_UPDATE_XREFS */
extern int vexa_bfBuShowBookErrorLog;      /* BF_BU_SHOW_BOOK_ERROR_LOG */


/* 3 when both scheme-type boxes of Batch Filter (1) are checked, 1 when only the classic box is,
 * otherwise 2. */
int vexa_GetBatchSchemeTypes(void);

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
/* 1 when a relative path ("/" or "\\" separated) stays inside the folder it is put under: not
 * absolute, no drive, no "." or ".." part and no part that is a device name. */
int vexa_BatchPathStaysInside(const char *relative);
/* 1 when the name is a device of the file system rather than a file: CON, PRN, AUX, NUL, COM1 to
 * COM9 or LPT1 to LPT9 (also with a superscript 1 to 3), in any case, alone or before an
 * extension ("nul.fm", "Com1.txt", "aux .x.fm": the part before the first dot counts, without
 * its trailing blanks). No file of that name can be made: what is written to it goes nowhere. */
int vexa_BatchNameIsDevice(const char *name);
/* 1 when the name holds a character no file or folder name can hold (a control character or one
 * of < > : " | ? *; a placeholder left unexpanded keeps its "<" and ">"). */
int vexa_BatchNameHasBadCharacter(const char *name);
/* New string: the path of the batch report in the folder (the folder of the file to filter):
 * the expanded BF_REPORT_FILENAME_PATTERN, which must be one file name there and no device, or,
 * when a file or folder of that name exists, the first free name with "_(2)" to "_(99)" before
 * its extension. Otherwise the message that says so is shown and "" returned; "" without a
 * message for an empty folder. */
char *vexa_BatchReportPath(const char *folder);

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
/* Sets the target's metadata packet from the template's metadata table (named by
 * vexa_bfMetadataTableId): the seven properties, each from column 2 of the row whose column 1
 * names it; with report the outcome goes to the report. 1 when metadata was set (and reported). */
int vexa_ImportBatchMetadata(FdkObjectId target, FdkObjectId templateDoc, int report);
/* The post-processing of a filtered copy (a document, or a book with its documents): root
 * attributes, the variable template's variable formats, metadata, element boundaries, the book
 * update and the PDF and XML saves into their subfolders of the output folder; every step is
 * written to the report. 0 when a step failed (a template that did not open, the book update, a
 * PDF or XML not saved), else 1; a scheme without a template is no failure. */
int vexa_PostProcessBatchBook(FdkObjectId obj, const char *sourcePath, const char *outputPath, const char *scheme,
                              int number, const char *folderName);
/* Filters the source once per filter scheme of the scheme data document into one output folder
 * per scheme beside the source and post-processes each copy, writing every step to a report
 * beside the source (closed at the end with closeReport, else brought to the front). 0 when the
 * document holds no filter schemes (or no report could be made), else 1. */
int vexa_BatchFilterScheme(FdkObjectId source, FdkObjectId schemeDoc, const char *category, int closeReport,
                           int showMessages);

FDK_END_DECLS

#endif
