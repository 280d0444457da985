// The local settings file.
#include "vexa_local_settings.h"

#include <string>

#include "../doclib/qf_host_utils.h"
#include "../editors/vexa_editors.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_paths_files.h"
#include "../filtering/vexa_filter_options.h"
#include "../foundation/qf_debug_log.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_settings_values.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../foundation/qf_translate.h"
#include "../host/fdk_base.h"
#include "../host/fdk_ui.h"
#include "vexa_active_schemes.h"
#include "vexa_main_settings.h"
#include "vexa_messages.h"
#include "vexa_profile.h"
#include "vexa_settings_paths.h"

// Each global holds its initial value until vexa_ReadLocalSettings runs. Every read then
// overwrites it, from the file or from the default given at its read.
int vexa_xpathHistoryMaxLength = 50;
int vexa_xpathExpressionMaxLength = 1000;
int vexa_xpathMaxMatches = 10000;
int vexa_printSchemeParms = 0;
int vexa_wysiwygPromptMode = 1;
int vexa_uncolorImportElemDefs = 1;
int vexa_uncolorApplyBlack = 1;
int vexa_uncolorRemoveUnderlining = 1;
int vexa_uncolorRemoveHighlighting = 1;
int vexa_removeChangeBarsOnManualUncolor = 0;
int vexa_removeChangeBarsOnAutoUncolor = 0;
char *vexa_colorDelimiter = nullptr;
FdkStrings vexa_bfOutputFolderPatterns = {0, nullptr};
char *vexa_bfPdfPattern = nullptr;
char *vexa_bfXmlPattern = nullptr;
char *vexa_bfReportPattern = nullptr;
char *vexa_bfRemoveColoringString = nullptr;
int vexa_bfRemoveColoringCaseSensitive = 0;
FdkStrings vexa_bfRootAttrConfig = {0, nullptr};
int vexa_bfCloseReport = 1;
int vexa_bfImportVariables = 1;
char *vexa_bfVariablesFolder = nullptr;
int vexa_bfImportMetadata = 1;
char *vexa_bfMetadataTableId = nullptr;
int vexa_bfHideBoundaries = 1;
int vexa_bfUpdateBook = 1;
int vexa_bfSavePdf = 1;
char *vexa_bfPdfFolder = nullptr;
char *vexa_bfPdfJobOptions = nullptr;
FdkMetric vexa_bfPdfPageWidth = 0;
FdkMetric vexa_bfPdfPageHeight = 0;
int vexa_bfSaveXml = 1;
char *vexa_bfXmlFolder = nullptr;
char *vexa_bfXmlStructApp = nullptr;
FdkStrings vexa_bfVarFilterStrip = {0, nullptr};
FdkStrings vexa_bfVarFileStrip = {0, nullptr};
int vexa_bfBuUpdateGeneratable = 1;
int vexa_bfBuUpdateNumbering = 1;
int vexa_bfBuUpdateMasterPages = 0;
int vexa_bfBuUpdateOleRefs = 0;
int vexa_bfBuUpdateTextInsets = 0;
int vexa_bfBuUpdateXrefs = 1;
int vexa_bfBuShowBookErrorLog = 1;
int vexa_autoValidation = 0;
int vexa_valApplyStrikethrough = 1;
// Rules 1, 2 and 4 start enabled and rule 3 disabled; index i holds VAL_RULE_(i+1)_ENABLED.
int vexa_valRuleEnabled[4] = {1, 1, 0, 1};
int vexa_promptDeleteSchemeItem = 1;
int vexa_promptFilterUnsavedFile = 1;
int vexa_promptPreviouslyFiltered = 1;
int vexa_promptPostDocumentFilter = 1;
int vexa_promptPostBookFilter = 1;
int vexa_promptBadValScheme = 1;
int vexa_promptBadColor = 1;
int vexa_promptPreRestoreDocument = 1;
int vexa_promptPreRestoreBook = 1;
int vexa_promptPreUncolor = 1;
int vexa_suppressOpenAlerts = 0;
int vexa_useAlternateAlerts = 0;
char *vexa_notepadPath = nullptr;
int vexa_browseFromActiveFileFolder = 1;
char *vexa_language = nullptr;
FdkStrings vexa_filesToOpenOnStartup = {0, nullptr};

namespace {

// Matched as a line prefix in the rewrite. The ";"-prefixed copies of the line do not start with
// it, so a remembered previous path is never taken as the key line.
const char *const kMainSettingsKey = "MAIN_SETTINGS_PATH";

// A null line is never a comment. A line counts only when it starts with ";" or with ten dashes,
// so a line of nine dashes is kept.
bool isComment(const char *line) { return line && (line[0] == ';' || qf_StrStartsWith(line, "----------", 1)); }

// Lets a null path be formatted or compared as an empty string.
const char *path(const char *p) { return p ? p : ""; }

// Drops the lines the test picks in one pass, keeping the others in order.
template <typename Drop> void dropLines(FdkStrings *lines, Drop drop) {
    // Compacts in place: kept pointers slide down and dropped ones are freed, without reallocating
    // the array. For [";a", "k=1", "---------- x", "k2=2"] with isComment, the list becomes
    // ["k=1", "k2=2"] and len drops from 4 to 2; an empty list stays empty.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < lines->len; ++i) {
        if (drop(lines->val[i]))
            qf_StrFree(&lines->val[i]);
        else
            lines->val[kept++] = lines->val[i];
    }
    lines->len = kept;
}

// The largest page size an FdkMetric holds is about 455 inches (1156 cm): a page size key is
// read within 0 to 450 inches, or 0 to 1143 cm.
const double kMaxPageInches = 450;
const double kMaxPageCm = 1143;

// Shows a message of the local settings: the id's text filled with one path once translation is
// set up, before that the fixed English text through the host's alert.
void report(const char *id, const char *value, const char *fallback, const char *fallbackValue) {
    // Before translation is enabled the message table is not used. The English fallback is shown
    // instead, with only its first %s replaced, by fallbackValue rather than value.
    if (qf_TranslationEnabled()) {
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText(id), path(value));
        vexa_ShowMessage(qf_formatBuffer);
    } else {
        std::string text = fallback;
        size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, path(fallbackValue));
        FdkAlert(text.c_str(), FDK_ALERT_OK);
    }
}

// Binds one set of lines to the qf_Settings readers, with "=" as separator unless another is
// passed, so each key is read in one call.
struct Reader {
    const FdkStrings *lines;
    int boolean(const char *key, int def) const { return qf_SettingsGetBool(lines, key, def, 0, "="); }
    int integer(const char *key, int def, int min, int max) const {
        return qf_SettingsGetInt(lines, key, def, 0, "=", min, max);
    }
    // A real value is read with 0 as both its default and its lower bound, and max as its upper
    // bound.
    double real(const char *key, double max) const { return qf_SettingsGetReal(lines, key, 0, 0, "=", 0, max); }
    char *text(const char *key, const char *def, const char *separator = "=") const {
        return qf_SettingsGetString(lines, key, 0, separator, 1, def);
    }
    // The new value is fetched first and the old string freed, so the global never points at freed
    // memory.
    void string(char **target, const char *key, const char *def, const char *separator = "=") const {
        char *value = text(key, def, separator);
        qf_StrFree(target);
        *target = value;
    }
    // The old list is freed first, so rereading the file does not leak it.
    void list(FdkStrings *target, const char *key) const {
        qf_StrListFree(target);
        *target = qf_SettingsGetList(lines, key, 0, "=", "", 1, "");
    }
};

// Resolves MAIN_SETTINGS_PATH: a value starting with DEFA, VEXA_NONE or the local copy's file name
// all stand for the local copy's path. A value equal to the current main settings path does
// nothing, so rereading the local settings does not reopen the main file.
void readMainSettingsPath(const Reader &r, int showErrors) {
    char *value = r.text(kMainSettingsKey, "DEFAULT");
    qf_NormalizePath(&value, 0, 0);
    if (qf_StrStartsWith(value, "DEFA", 0) || qf_StrIEqual(value, VEXA_NONE) || qf_StrIEqual(value, VEXA_LOCAL_COPY_FILE))
        qf_StrAssign(&value, path(vexa_localCopyPath));
    if (!qf_StrIEqual(value, path(vexa_mainSettingsPath))) {
        // The local copy that cannot be read is reported (and repaired) below, once.
        int isLocalCopy = qf_StrIEqual(value, path(vexa_localCopyPath));
        // On success the value becomes the main settings path. Otherwise an existing local copy is
        // repaired and used instead; with neither, the missing local copy is reported when
        // showErrors is set.
        if (vexa_OpenAndValidateMainSettings(value, 1, showErrors && !isLocalCopy)) {
            qf_StrAssign(&vexa_mainSettingsPath, value);
        } else if (qf_FileExists(vexa_localCopyPath)) {
            vexa_RepairMainSettingsLocalCopy(showErrors);
            qf_StrAssign(&vexa_mainSettingsPath, path(vexa_localCopyPath));
        } else if (showErrors) {
            report("VEXA_MSG_GEN_8", vexa_mainSettingsPath,
                   "--> VEXA message <--\n\nA local copy of the main settings file at the following path could not "
                   "be located:\n\n%s\n\n...VEXA will certainly malfunction. Please contact Quillfen for help.",
                   vexa_localCopyPath);
        }
    }
    qf_StrFree(&value);
}

// The debug mode of a value: the 3.44 and 3.45 builds know "DoPrompts" (1) and "WriteFilterLog"
// (3); the older builds "DoPrompts" (1) and "WriteRingLog" (their ring log, 2).
int debugModeOf(const char *value) {
    if (qf_StrIEqual(value, "DoPrompts"))
        return QF_DEBUG_PROMPTING;
    if (vexa_Profile()->generation >= 344)
        return qf_StrIEqual(value, "WriteFilterLog") ? QF_DEBUG_WRITE_LOG : QF_DEBUG_OFF;
    return qf_StrIEqual(value, "WriteRingLog") ? 2 : QF_DEBUG_OFF;
}

} // namespace

// Comment lines are dropped before the count, so a file holding only comments reads as nearly
// empty and is reported like a missing one. The lines read are returned even on failure.
FdkStrings vexa_LoadLocalSettingsLines(int showErrors) {
    FdkStrings lines{0, nullptr};
    int ok = qf_ReadFileAsLines(vexa_localSettingsPath, &lines);
    dropLines(&lines, isComment);
    if ((!ok || lines.len < 2) && showErrors)
        report("VEXA_MSG_GEN_4", vexa_localSettingsPath,
               "--> VEXA message <--\n\nThe settings file at:\n\n%s\n\n...appears to be invalid, or perhaps the file "
               "is empty. Without this file, the settings cannot be read and the software may not work as expected.",
               vexa_localSettingsPath);
    return lines;
}

int vexa_ReadLocalSettings(int showErrors) {
    FdkStrings lines = vexa_LoadLocalSettingsLines(showErrors);
    Reader r{&lines};
    // Generation 344 and later read the four uncolor keys and may set up the debug log; older
    // builds leave those globals as they are.
    bool newBuild = vexa_Profile()->generation >= 344;

    readMainSettingsPath(r, showErrors);
    // The file's defaults fill only a category or scheme that is empty or VEXA_NONE, so a choice
    // made during the session survives a reread. The same key feeds both the active and the editor
    // category.
    if (qf_StrIsEmpty(vexa_activeCategory) || qf_StrIEqual(vexa_activeCategory, VEXA_NONE))
        r.string(&vexa_activeCategory, "DEFAULT_SCHEME_CATEGORY", VEXA_NONE);
    if (qf_StrIsEmpty(vexa_editorCategory) || qf_StrIEqual(vexa_editorCategory, VEXA_NONE))
        r.string(&vexa_editorCategory, "DEFAULT_SCHEME_CATEGORY", VEXA_NONE);
    vexa_xpathHistoryMaxLength = r.integer("XPATH_HISTORY_MAX_LENGTH", 50, 0, 200);
    vexa_xpathExpressionMaxLength = r.integer("XPATH_EXPRESSION_MAX_LENGTH", 1000, 100, 10000);
    vexa_xpathMaxMatches = r.integer("XPATH_MAX_MATCHES", 10000, 100, 1000000);
    r.string(&vexa_filterConditionTag, "SOURCE_FILE_FILTER_CONDITION_TAG", "Hidden");
    vexa_printSchemeParms = r.boolean("PRINT_SCHEME_PARMS_AFTER_ANY_DATA_READ", 0);
    // Read as a frequency rather than a boolean, giving the 1, 2 or 3 mode, and passed on at once
    // to the message header setup.
    vexa_wysiwygPromptMode = qf_SettingsGetFrequency(&lines, "PROMPT_SET_WYSIWYG_TO_COMPLETE_OPERATION", 1, 0, "=");
    qf_SetMessageHeader("", vexa_wysiwygPromptMode);
    if (qf_StrIsEmpty(vexa_activeColoringScheme) || qf_StrIEqual(vexa_activeColoringScheme, VEXA_NONE))
        r.string(&vexa_activeColoringScheme, "COLOR_DEFAULT_COLORING_SCHEME", VEXA_NONE);
    if (newBuild) {
        vexa_uncolorImportElemDefs = r.boolean("COLOR_IMPORT_ELEM_DEFS_TO_UNCOLOR", 1);
        vexa_uncolorApplyBlack = r.boolean("COLOR_CHAR_PROP_UNCOLOR_APPLY_BLACK", 1);
        vexa_uncolorRemoveUnderlining = r.boolean("COLOR_CHAR_PROP_UNCOLOR_REMOVE_UNDERLINING", 1);
        vexa_uncolorRemoveHighlighting = r.boolean("COLOR_CHAR_PROP_UNCOLOR_REMOVE_HIGHLIGHTING", 1);
    }
    char *filterType = r.text("FILT_DEFAULT_FILTER_TYPE", "DUPLICATE");
    // Any value starting with "D" selects the duplicate filter; every other value selects source
    // restore. The default "DUPLICATE" therefore gives the duplicate filter.
    vexa_filterOptions.filterType = qf_StrStartsWith(filterType, "D", 0) ? VEXA_FILTER_DUPLICATE : VEXA_FILTER_SOURCE_RESTORE;
    qf_StrFree(&filterType);
    vexa_filterOptions.removeColoring = r.boolean("FILT_DEFAULT_REMOVE_COLORING", 0);
    vexa_filterOptions.saveFiles = r.boolean("FILT_DEFAULT_SAVE_FILES", 0);
    vexa_filterOptions.disableScreenUpdates = r.boolean("FILT_DISABLE_SCREEN_UPDATES", 0);
    vexa_filterOptions.considerTextNodes = r.boolean("FILT_XPATH_CONSIDER_TEXT_NODES", 0);
    vexa_filterTextInsets = r.boolean("FILT_FILTER_TEXT_INSETS", 1);
    vexa_filterOptions.deleteBookEmpties = r.boolean("FILT_DELETE_BOOK_EMPTIES_DEFAULT", 1);
    // Read through the prompt-mode reader, not as a boolean.
    vexa_filterOptions.hideAfterNoRestore =
        qf_SettingsGetPromptMode(&lines, "FILT_HIDE_CONTENT_AFTER_NO_RESTORE_FILTER", 1, 0, "=");
    vexa_filterOptions.showAllBeforeRestore = r.boolean("FILT_SHOW_ALL_BEFORE_RESTORE_FILTER", 1);
    vexa_filterOptions.redirectXrefs = r.boolean("FILT_REDIRECT_ALL_XREFS_DURING_BOOK_FILTER", 0);

    r.list(&vexa_bfOutputFolderPatterns, "BF_DEFAULT_OUTPUT_FOLDER_PATTERNS");
    // The shipped name patterns end in the output's own file name (the run adds ".pdf" or ".xml").
    r.string(&vexa_bfPdfPattern, "BF_POST_PROCESS_PDF_FILENAME_PATTERN", "<src_file_name>");
    r.string(&vexa_bfXmlPattern, "BF_POST_PROCESS_XML_FILENAME_PATTERN", "<src_file_name>");
    r.string(&vexa_bfReportPattern, "BF_REPORT_FILENAME_PATTERN",
             "Batch_filter_report_<year>_<month>_<day>__<hour>_<min>_<sec>.fm");
    r.string(&vexa_bfRemoveColoringString, "BF_DEFAULT_REMOVE_COLORING_STRING", "External");
    vexa_bfRemoveColoringCaseSensitive = r.boolean("BF_REMOVE_COLORING_STRING_IS_CASE_SENSITIVE", 0);
    r.list(&vexa_bfRootAttrConfig, "BF_POST_PROCESS_ROOT_ATTR_CONFIG");
    vexa_bfCloseReport = r.boolean("BF_DEFAULT_CLOSE_REPORT_AFTER_BATCH_FILTER", 1);
    vexa_bfImportVariables = r.boolean("BF_POST_PROCESS_DEFAULT_ENABLE_VAR_IMPORT", 1);
    r.string(&vexa_bfVariablesFolder, "BF_POST_PROCESS_DEFAULT_VAR_IMPORT_FOLDER", "../variables");
    vexa_bfImportMetadata = r.boolean("BF_POST_PROCESS_DEFAULT_ENABLE_IMPORT_METADATA", 1);
    // This key alone is split at "~", so its value may contain "=".
    r.string(&vexa_bfMetadataTableId, "BF_POST_PROCESS_METADATA_TABLE_IDENTIFIER", "", "~");
    vexa_bfHideBoundaries = r.boolean("BF_POST_PROCESS_DEFAULT_ENABLE_HIDE_BOUNDARIES", 1);
    vexa_bfUpdateBook = r.boolean("BF_POST_PROCESS_DEFAULT_ENABLE_BOOK_UPDATE", 1);
    vexa_bfSavePdf = r.boolean("BF_POST_PROCESS_DEFAULT_ENABLE_PDF_SAVE", 1);
    r.string(&vexa_bfPdfFolder, "BF_POST_PROCESS_DEFAULT_PDF_DESTINATION_FOLDER", "pdf");
    r.string(&vexa_bfPdfJobOptions, "BF_POST_PROCESS_PDF_JOB_OPTIONS", "");
    // Both sizes start at 0, so a file that names neither unit leaves no size from an earlier
    // read.
    vexa_bfPdfPageWidth = vexa_bfPdfPageHeight = 0;
    double widthIn = r.real("BF_POST_PROCESS_PDF_PAGE_WIDTH_IN", kMaxPageInches);
    double heightIn = r.real("BF_POST_PROCESS_PDF_PAGE_HEIGHT_IN", kMaxPageInches);
    double widthCm = r.real("BF_POST_PROCESS_PDF_PAGE_WIDTH_CM", kMaxPageCm);
    double heightCm = r.real("BF_POST_PROCESS_PDF_PAGE_HEIGHT_CM", kMaxPageCm);
    // The width decides the unit. A positive inch width wins and takes the inch height with it,
    // even when that height is 0; cm is used only when no inch width is given. For WIDTH_IN=8.5
    // and HEIGHT_IN=11, the sizes are 8.5 and 11 times FDK_METRIC_INCH, truncated to FdkMetric.
    if (widthIn > 0) {
        vexa_bfPdfPageWidth = static_cast<FdkMetric>(widthIn * FDK_METRIC_INCH);
        vexa_bfPdfPageHeight = static_cast<FdkMetric>(heightIn * FDK_METRIC_INCH);
    } else if (widthCm > 0) {
        vexa_bfPdfPageWidth = static_cast<FdkMetric>(widthCm * FDK_METRIC_CM);
        vexa_bfPdfPageHeight = static_cast<FdkMetric>(heightCm * FDK_METRIC_CM);
    }
    vexa_bfSaveXml = r.boolean("BF_POST_PROCESS_DEFAULT_ENABLE_XML_SAVE", 1);
    r.string(&vexa_bfXmlFolder, "BF_POST_PROCESS_DEFAULT_XML_DESTINATION_FOLDER", "xml");
    r.string(&vexa_bfXmlStructApp, "BF_POST_PROCESS_DEFAULT_XML_STRUCT_APP", "xml");
    r.list(&vexa_bfVarFilterStrip, "BF_POST_PROCESS_VAR_IMPORT_FILTER_STRINGS_TO_REMOVE");
    r.list(&vexa_bfVarFileStrip, "BF_POST_PROCESS_VAR_IMPORT_FILE_STRINGS_TO_REMOVE");
    vexa_bfBuUpdateGeneratable = r.boolean("BF_BU_UPDATE_GENERATABLE_FILES", 1);
    vexa_bfBuUpdateNumbering = r.boolean("BF_BU_UPDATE_NUMBERING", 1);
    vexa_bfBuUpdateMasterPages = r.boolean("BF_BU_UPDATE_MASTER_PAGES", 0);
    vexa_bfBuUpdateOleRefs = r.boolean("BF_BU_UPDATE_OLE_REFS", 0);
    vexa_bfBuUpdateTextInsets = r.boolean("BF_BU_UPDATE_TEXT_INSETS", 0);
    vexa_bfBuUpdateXrefs = r.boolean("BF_BU_UPDATE_XREFS", 1);
    vexa_bfBuShowBookErrorLog = r.boolean("BF_BU_SHOW_BOOK_ERROR_LOG", 1);

    vexa_removeChangeBarsOnManualUncolor = r.boolean("COL_REMOVE_CHG_BARS_ON_MANUAL_UNCOLOR", 0);
    vexa_removeChangeBarsOnAutoUncolor = r.boolean("COL_REMOVE_CHG_BARS_ON_AUTO_UNCOLOR", 0);
    if (qf_StrIsEmpty(vexa_activeValidationScheme) || qf_StrIEqual(vexa_activeValidationScheme, VEXA_NONE))
        r.string(&vexa_activeValidationScheme, "VAL_DEFAULT_VALIDATION_SCHEME", VEXA_NONE);
    // A scheme is known by its category: without one (a category line without "=" reads as none)
    // no scheme is taken from the file.
    if (qf_StrIEqual(vexa_activeCategory, VEXA_NONE)) {
        qf_StrAssign(&vexa_activeColoringScheme, VEXA_NONE);
        qf_StrAssign(&vexa_activeValidationScheme, VEXA_NONE);
    }
    vexa_autoValidation = r.boolean("VAL_AUTO_VALIDATION_ENABLED", 0);
    vexa_valApplyStrikethrough = r.boolean("VAL_APPLY_STRIKETHROUGH_TEXT", 1);
    vexa_valRuleEnabled[0] = r.boolean("VAL_RULE_1_ENABLED", 1);
    vexa_valRuleEnabled[1] = r.boolean("VAL_RULE_2_ENABLED", 1);
    vexa_valRuleEnabled[2] = r.boolean("VAL_RULE_3_ENABLED", 0);
    vexa_valRuleEnabled[3] = r.boolean("VAL_RULE_4_ENABLED", 1);

    vexa_promptDeleteSchemeItem = r.boolean("PROMPT_DELETE_SCHEME_ITEM_WARNING", 1);
    vexa_promptFilterUnsavedFile = r.boolean("PROMPT_FILTER_UNSAVED_FILE_WARNING", 1);
    vexa_promptPreviouslyFiltered = r.boolean("PROMPT_OPENED_PREVIOUSLY_FILTERED_DOC_WARNING", 1);
    vexa_promptPostDocumentFilter = r.boolean("PROMPT_POST_DOCUMENT_FILTER_MESSAGING", 1);
    vexa_promptPostBookFilter = r.boolean("PROMPT_POST_BOOK_FILTER_MESSAGING", 1);
    vexa_promptBadValScheme = r.boolean("PROMPT_BAD_VAL_SCHEME_ON_STARTUP_WARNING", 1);
    vexa_promptBadColor = r.boolean("PROMPT_BAD_COLOR_IN_SCHEME", 1);
    vexa_promptPreRestoreDocument = vexa_promptPreRestoreBook = r.boolean("PROMPT_PRE_RESTORE_FILE", 1);
    vexa_promptPreUncolor = r.boolean("PROMPT_PRE_UNCOLOR_FILE", 1);
    vexa_suppressOpenAlerts = r.boolean("SUPPRESS_FILE_OPENING_ALERTS", 0);
    vexa_useAlternateAlerts = r.boolean("USE_ALTERNATE_ALERTS", 0);
    r.string(&vexa_notepadPath, "NOTEPAD_EXE_PATH", "C:\\Windows\\NOTEPAD.EXE");
    vexa_browseFromActiveFileFolder = r.boolean("CFG_FILE_BROWSE_USE_ACTIVE_FILE_FOLDER", 1);

    // Unrecognised values, like "OFF", give QF_DEBUG_OFF through debugModeOf.
    char *mode = r.text("VEXA_DEBUG_MODE", "OFF");
    qf_debugMode = debugModeOf(mode);
    qf_StrFree(&mode);
    // A log set up before is told about mode 0 too, so turning the debug mode off ends it.
    if (newBuild && (qf_debugMode != QF_DEBUG_OFF || qf_debugLogOn)) {
        // With the mode off, empty folder and file names are passed as fresh copies, so the two
        // frees below apply in both cases.
        char *folder = qf_debugMode ? r.text("VEXA_DEBUG_LOG_FOLDER", "") : qf_StrCopy("");
        char *file = qf_debugMode ? r.text("VEXA_DEBUG_LOG_FILENAME", "") : qf_StrCopy("");
        qf_DebugLogInit("VEXA", qf_debugMode, folder, file, 10);
        qf_StrFree(&folder);
        qf_StrFree(&file);
    }

    r.string(&vexa_language, "STARTUP_LANGUAGE", "English");
    // "DEFAULT", ignoring case, is replaced by the host's language name, a new string then owned
    // by vexa_language.
    if (qf_StrIEqual(vexa_language, "DEFAULT")) {
        qf_StrFree(&vexa_language);
        vexa_language = qf_GetLanguageName();
    }
    // The default here is ",", while vexa_InitGlobals starts it empty.
    r.string(&vexa_colorDelimiter, "CONFIG_FILE_COLOR_DELIMITER", ",");
    r.list(&vexa_filesToOpenOnStartup, "FILES_TO_OPEN_ON_STARTUP");
    // Items starting with ";" are dropped from the startup list; the test assumes every item is
    // non-null.
    dropLines(&vexa_filesToOpenOnStartup, [](const char *item) { return item[0] == ';'; });

    // The count is taken before the lines are freed; the globals were set, from the file or the
    // defaults, either way.
    int result = lines.len >= 2 ? 1 : 0;
    qf_StrListFree(&lines);
    return result;
}

// Unlike the load, it reads the raw lines, comments included, so all of them are written back.
int vexa_RewriteMainSettingsPathLine(const char *newPath) {
    FdkStrings lines{0, nullptr};
    // A file that is there but cannot be read is not rewritten: its other settings would be lost.
    if (!qf_ReadFileAsLines(vexa_localSettingsPath, &lines) && qf_FileExists(vexa_localSettingsPath))
        return 0;
    // There are three forms of the line. With previous path A and new path B they are
    // "MAIN_SETTINGS_PATH=B", ";MAIN_SETTINGS_PATH=A" and ";MAIN_SETTINGS_PATH=B".
    std::string keyLine = std::string(kMainSettingsKey) + "=" + path(newPath);
    std::string oldLine = std::string(";") + kMainSettingsKey + "=" + path(vexa_mainSettingsPath);
    std::string staleLine = std::string(";") + kMainSettingsKey + "=" + path(newPath);
    // The first line starting with the key is overwritten; without one, the key line is put first.
    int at = qf_StrListFindPrefix(&lines, kMainSettingsKey, 0);
    if (at >= 0) {
        qf_StrAssign(&lines.val[at], keyLine.c_str());
    } else {
        qf_StrListPrepend(&lines, keyLine.c_str());
        at = 0;
    }
    // Other copies of the new line and of the remembered previous path go; then the previous path
    // is remembered just before the key line.
    for (uint32_t i = lines.len; i-- > 0;)
        if (static_cast<int>(i) != at && (qf_StrIEqual(lines.val[i], keyLine.c_str()) || qf_StrIEqual(lines.val[i], oldLine.c_str()))) {
            qf_StrListRemoveAt(&lines, static_cast<int>(i));
            if (static_cast<int>(i) < at)
                at--;
        }
    // Inserted at at, the comment takes the key line's place and the key line moves down one, so
    // the comment sits right before it.
    qf_StrListInsertAt(&lines, oldLine.c_str(), at, 1, 0);
    // A comment naming the new path, left from an earlier switch away from it, is removed, so
    // switching between A and B does not pile up comment lines. When both paths are equal, the
    // comment just inserted goes too.
    for (uint32_t i = lines.len; i-- > 0;)
        if (qf_StrIEqual(lines.val[i], staleLine.c_str()))
            qf_StrListRemoveAt(&lines, static_cast<int>(i));
    int ok = qf_WriteTextFileLines(vexa_localSettingsPath, &lines);
    qf_StrListFree(&lines);
    return ok;
}

// Only the strings and lists are freed; the integer settings keep their values, and the active
// scheme names are not touched.
void vexa_FreeLocalSettings(void) {
    char **strings[] = {&vexa_colorDelimiter, &vexa_bfPdfPattern, &vexa_bfXmlPattern, &vexa_bfReportPattern,
                        &vexa_bfRemoveColoringString, &vexa_bfVariablesFolder, &vexa_bfMetadataTableId,
                        &vexa_bfPdfFolder, &vexa_bfPdfJobOptions, &vexa_bfXmlFolder, &vexa_bfXmlStructApp,
                        &vexa_notepadPath, &vexa_language, &vexa_filterConditionTag};
    for (char **s : strings)
        qf_StrFree(s);
    FdkStrings *lists[] = {&vexa_bfOutputFolderPatterns, &vexa_bfRootAttrConfig, &vexa_bfVarFilterStrip,
                           &vexa_bfVarFileStrip, &vexa_filesToOpenOnStartup};
    for (FdkStrings *l : lists)
        qf_StrListFree(l);
}
