/* The filter options and the filter's other settings: their values for the session, taken from
 * the local settings at every reading of them and then changed by the filter dialog, the client
 * call SetParm and the batch filter. */
#ifndef VEXA_FILTER_OPTIONS_H
#define VEXA_FILTER_OPTIONS_H

#include "../host/fdk_types.h"

/* Filter types: source file after a restore, source file without one, a duplicate file. */
enum { VEXA_FILTER_SOURCE_RESTORE = 1, VEXA_FILTER_SOURCE = 2, VEXA_FILTER_DUPLICATE = 3 };
/* File kinds of a run. */
enum { VEXA_FILTER_FILE_DOC = 4, VEXA_FILTER_FILE_BOOK = 5 };

typedef struct VexaFilterOptions {
    int filterType;           /* FILT_DEFAULT_FILTER_TYPE: "D..." 3, anything else 1 */
    int fileKind;             /* 4 document, 5 book: set when a run starts */
    int removeColoring;       /* FILT_DEFAULT_REMOVE_COLORING, 0 */
    int saveFiles;            /* FILT_DEFAULT_SAVE_FILES, 0 */
    int considerTextNodes;    /* FILT_XPATH_CONSIDER_TEXT_NODES, 0 */
    int disableScreenUpdates; /* FILT_DISABLE_SCREEN_UPDATES, 0 */
    int deleteBookEmpties;    /* FILT_DELETE_BOOK_EMPTIES_DEFAULT, 1 */
    int showAllBeforeRestore; /* FILT_SHOW_ALL_BEFORE_RESTORE_FILTER, 1 */
    int hideAfterNoRestore;   /* FILT_HIDE_CONTENT_AFTER_NO_RESTORE_FILTER: 1 yes, 2 ask, 3 no */
    int redirectXrefs;        /* FILT_REDIRECT_ALL_XREFS_DURING_BOOK_FILTER, 0 */
    char *sourceBookPath;     /* the book's path before it was copied; "<none>" at start-up */
    FdkObjectId batchSchemeDoc; /* the batch filter's scheme-table document, 0 */
} VexaFilterOptions;

FDK_BEGIN_DECLS

extern VexaFilterOptions vexa_filterOptions;
/* The document or book a run filters. */
extern FdkObjectId vexa_filterSource;
/* The folder of the filtered copies (heap string; "<none>" at start-up). */
extern char *vexa_filterTargetFolder;
/* The condition format that source filtering hides content with (heap string;
 * SOURCE_FILE_FILTER_CONDITION_TAG, "Hidden"). */
extern char *vexa_filterConditionTag;
extern int vexa_filterTextInsets; /* FILT_FILTER_TEXT_INSETS, 1 */

/* The start-up state of the options and of the filter's globals, before the local settings are
 * read. */
void vexa_InitFilterOptions(void);
/* Frees the strings of the options and the target folder (end of a session; the condition tag
 * goes with the local settings). */
void vexa_FreeFilterOptions(void);

FDK_END_DECLS

#endif
