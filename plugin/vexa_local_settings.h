/* The local settings file: each user's options as key=value lines (vexa_localSettingsPath).
 *
 * Lines beginning with ";" or with ten dashes are comments. A scalar key is the first line that
 * begins with the key (ignoring case), split at its first "=" ("~" for the metadata table
 * identifier) into two trimmed parts (the value may hold more of them); no separator, or an empty
 * value, gives the default. A list key is a line equal to the key followed by one item a line up
 * to the first empty line. A UTF-8 byte-order mark at the file's start is skipped. Every reading
 * sets the globals below from the file or the defaults; the default scheme category and the
 * default coloring and validation schemes are taken only while the active one is "<none>". */
#ifndef VEXA_LOCAL_SETTINGS_H
#define VEXA_LOCAL_SETTINGS_H

#include "../host/fdk_types.h"
#include "../filtering/vexa_batch.h"

FDK_BEGIN_DECLS

/* ---- XPath limits */
extern int vexa_xpathHistoryMaxLength;    /* XPATH_HISTORY_MAX_LENGTH, 0..200, 50 */
extern int vexa_xpathExpressionMaxLength; /* XPATH_EXPRESSION_MAX_LENGTH, 100..10000, 1000 */
extern int vexa_xpathMaxMatches;          /* XPATH_MAX_MATCHES, 100..1000000, 10000 */

/* ---- coloring, schemes */
extern int vexa_printSchemeParms;          /* PRINT_SCHEME_PARMS_AFTER_ANY_DATA_READ */
extern int vexa_wysiwygPromptMode;         /* PROMPT_SET_WYSIWYG_TO_COMPLETE_OPERATION (1, 2, 3) */
extern int vexa_uncolorImportElemDefs;     /* COLOR_IMPORT_ELEM_DEFS_TO_UNCOLOR */
extern int vexa_uncolorApplyBlack;         /* COLOR_CHAR_PROP_UNCOLOR_APPLY_BLACK */
extern int vexa_uncolorRemoveUnderlining;  /* COLOR_CHAR_PROP_UNCOLOR_REMOVE_UNDERLINING */
extern int vexa_uncolorRemoveHighlighting; /* COLOR_CHAR_PROP_UNCOLOR_REMOVE_HIGHLIGHTING */
extern int vexa_removeChangeBarsOnManualUncolor; /* COL_REMOVE_CHG_BARS_ON_MANUAL_UNCOLOR */
extern int vexa_removeChangeBarsOnAutoUncolor;   /* COL_REMOVE_CHG_BARS_ON_AUTO_UNCOLOR */
extern char *vexa_colorDelimiter;          /* CONFIG_FILE_COLOR_DELIMITER */

/* ---- filtering: the filter options and condition, filtering/vexa_filter_options.h */

/* ---- batch filter: the batch globals read from the file, filtering/vexa_batch.h */

/* ---- validation */
extern int vexa_autoValidation;            /* VAL_AUTO_VALIDATION_ENABLED */
extern int vexa_valApplyStrikethrough;     /* VAL_APPLY_STRIKETHROUGH_TEXT */
extern int vexa_valRuleEnabled[4];         /* VAL_RULE_1_ENABLED .. VAL_RULE_4_ENABLED */

/* ---- prompts and alerts (several are changed for the session by the user's answers) */
extern int vexa_promptDeleteSchemeItem;    /* PROMPT_DELETE_SCHEME_ITEM_WARNING */
extern int vexa_promptFilterUnsavedFile;   /* PROMPT_FILTER_UNSAVED_FILE_WARNING */
extern int vexa_promptPreviouslyFiltered;  /* PROMPT_OPENED_PREVIOUSLY_FILTERED_DOC_WARNING */
extern int vexa_promptPostDocumentFilter;  /* PROMPT_POST_DOCUMENT_FILTER_MESSAGING */
extern int vexa_promptPostBookFilter;      /* PROMPT_POST_BOOK_FILTER_MESSAGING */
extern int vexa_promptBadValScheme;        /* PROMPT_BAD_VAL_SCHEME_ON_STARTUP_WARNING */
extern int vexa_promptBadColor;            /* PROMPT_BAD_COLOR_IN_SCHEME */
extern int vexa_promptPreRestoreDocument;  /* PROMPT_PRE_RESTORE_FILE (both restore flags) */
extern int vexa_promptPreRestoreBook;
extern int vexa_promptPreUncolor;          /* PROMPT_PRE_UNCOLOR_FILE */
extern int vexa_suppressOpenAlerts;        /* SUPPRESS_FILE_OPENING_ALERTS */
extern int vexa_useAlternateAlerts;        /* USE_ALTERNATE_ALERTS */

/* ---- the rest */
extern char *vexa_notepadPath;             /* NOTEPAD_EXE_PATH */
extern int vexa_browseFromActiveFileFolder; /* CFG_FILE_BROWSE_USE_ACTIVE_FILE_FOLDER */
extern char *vexa_language;                /* STARTUP_LANGUAGE ("DEFAULT": the host's language) */
extern FdkStrings vexa_filesToOpenOnStartup; /* FILES_TO_OPEN_ON_STARTUP */

/* Reads the file into the globals. 1, or 0 when fewer than two lines remain after the comments
 * are dropped (the defaults are applied in both cases). With showErrors 0 nothing is shown. */
int vexa_ReadLocalSettings(int showErrors);
/* The file's lines without its comment lines (caller frees). A missing, unreadable or nearly
 * empty file is reported when showErrors is set. */
FdkStrings vexa_LoadLocalSettingsLines(int showErrors);
/* Rewrites the MAIN_SETTINGS_PATH line for a new path, keeping the previous path
 * (vexa_mainSettingsPath) as a comment line just before it; every other line keeps its text and
 * order. The file is replaced only when the new one was written whole. 1 ok, 0 failure. */
int vexa_RewriteMainSettingsPathLine(const char *newPath);
/* Frees the strings and lists held by the settings globals (end of a session). */
void vexa_FreeLocalSettings(void);

FDK_END_DECLS

#endif
