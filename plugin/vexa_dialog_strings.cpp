// The dialog-strings (language) document of the menus and dialogs: made from the translation
// template (command 29) or brought up to date (command 30) with the English texts of the plug-in's
// menus, commands and dialogs, one translation table per part of the plug-in.
#include "vexa_dialog_strings.h"

#include <initializer_list>
#include <string>

#include "../doclib/qf_open_save.h"
#include "../doclib/qf_session_docs.h"
#include "../editors/vexa_editors.h"
#include "../filtering/vexa_batch.h"
#include "../filtering/vexa_filtering.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_language_upkeep.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../foundation/qf_translate.h"
#include "../host/fdk.h"
#include "vexa_messages.h"
#include "vexa_local_settings.h"
#include "vexa_settings_paths.h"

namespace {

// The %s is filled with the document's title by withTitle.
const char *const kNotALanguageFile =
    "The active document:\n\n%s\n\n...does not appear to be a valid language file that can be updated. If this "
    "message does not make sense to you, please consult your User Guide and/or contact Quillfen.";
const char *const kUpdateQuestion =
    "Update the active language file:\n\n%s\n\n...with the most current English strings? This will not overwrite "
    "any of your existing translations. It will only add new English strings that currently do not exist in the "
    "file.";
// newFilePath adds ".fm" to this name, or "_n.fm" when the plain name is taken.
const char *const kNewFileName = "VEXA_New_Dialog_Strings";
const char *const kNotMade =
    "The new language file could not be saved as:\n\n%s\n\nThe translation template is unchanged. Make sure that "
    "the folder can be written and try again.";
// The first %d is the string count of all five tables, and the second is the count of unmatched
// rows.
const char *const kDone = "Update complete.\n\nTotal strings: %d\nTotal unmatched existing strings: %d";

// Texts are appended in order, repeats included; tableStrings removes the repeats afterwards.
void add(FdkStrings *strings, std::initializer_list<const char *> texts) {
    for (const char *t : texts)
        qf_StrListAppend(strings, t);
}

// The texts of a dialog an opener left in its variable (prepare-only), which is then closed and
// forgotten.
void addDialog(FdkStrings *strings, FdkObjectId *dialog) {
    // A dialog the opener did not leave behind adds nothing. Otherwise its labels are copied, the
    // dialog is closed, its variable is zeroed and FdkErrno is reset.
    if (!*dialog)
        return;
    FdkStrings labels = qf_CollectDialogLabels(*dialog, 0, 1, 1, 0, 1);
    for (uint32_t i = 0; i < labels.len; i++)
        qf_StrListAppend(strings, labels.val[i]);
    qf_StrListFree(&labels);
    qf_CloseDialog(*dialog);
    *dialog = 0;
    FdkErrno = 0;
}

// The texts of a table, without repeats (the translation tables key each text once).
FdkStrings tableStrings(int table) {
    // Table numbers follow the order of the tables array in vexa_WriteDialogStringsFile: 0 menus,
    // 1 scheme editing, 2 filtering, 3 batch filtering, and any other number coloring and
    // validation.
    FdkStrings s{0, nullptr};
    switch (table) {
    case 0: {
        s = qf_CollectMenuLabels("VEXA", 1, 1, 1);
        // The top menu's own label "VEXA" is taken out of the collected labels.
        qf_StrListRemove(&s, "VEXA", 0, 1);
        break;
    }
    case 1:
        add(&s, {"VEXA Attribute Library - For Classic Scheme Editing"});
        // Each dialog's title text is added before its labels. The opener's argument 1 makes it
        // leave the dialog in its variable for addDialog.
        vexa_OpenAttributeLibrary(1);
        addDialog(&s, &vexa_attributeLibraryDialog);
        add(&s, {"VEXA Plugin - \"Classic\" Scheme Editor"});
        vexa_OpenClassicSchemeEditor(1);
        addDialog(&s, &vexa_classicEditorDialog);
        add(&s, {"VEXA Plugin - XPath Scheme Editor"});
        vexa_OpenXPathSchemeEditor(1);
        addDialog(&s, &vexa_xpathEditorDialog);
        add(&s, {"VEXA Plugin - Expression Tester"});
        vexa_OpenExpressionTester(1);
        addDialog(&s, &vexa_testerDialog);
        add(&s, {"New Category", "New Scheme", "New Rule", "New Attribute", "New Expression", "New Value",
                 "New category name?", "New scheme name?", "New rule name (color)?", "New attribute name?",
                 "Revised attribute name?", "New value?", "Revised value?", "Expression?", "Edit Item",
                 "Change Rule Color", "Color for new rule?", "Move Scheme", "Category to move to?",
                 "Master Color List", "COPY", "{new item}", "(scheme name)", "<from EDD>", "<skip>", "<any value>",
                 "<no value>", "(test all)", " vvv   PARSABLE HISTORY   vvv", " vvv   UNPARSABLE HISTORY   vvv",
                 "Converting File...", "Saving backup of original file...",
                 "Converting main settings file to new format...", "Importing the new template and EDD...",
                 "Saving converted file...", "Please wait...", "Advanced Options:"});
        vexa_OpenSchemeOptionsDialog(0, 1);
        addDialog(&s, &vexa_schemeOptionsDialog);
        add(&s, {"Custom Scheme Editor"});
        vexa_OpenCustomSchemeEditor(0, 0, 1);
        addDialog(&s, &vexa_customSchemeDialog);
        add(&s, {"Scanning attributes and values. Please wait...", "n/a (view-only scheme)", "(attribute)", "(value)",
                 "Add...", "Edit...", "Delete...", "OK", "Expressions for:"});
        break;
    case 2:
        add(&s, {"VEXA Plugin - Filter Document", "VEXA Plugin - Filter Book"});
        vexa_OpenFilterDialog(0, 1);
        addDialog(&s, &vexa_filterDialog);
        add(&s, {"CONFIG FILE: ", "<Select open config file...>", "<Browse for config file...>",
                 "(Unsaved custom scheme)", "Select the folder for the filtered book", "Select Open Configuration File",
                 "Browse for configuration file", "(Not applicable)", "Filtering Book", "Filtering Document",
                 "Please wait...", "Please wait. Currently processing:", "Press Esc to cancel",
                 "Saving and preprocessing files...", "Preprocessing files...", "Processing:", "Transporting book to...",
                 "Updating the new book...", "Set Active Filter Scheme", "Scheme category", "Filter scheme"});
        break;
    case 3:
        add(&s, {"Batch Filter (1)"});
        vexa_OpenBatchFilterDialog(1);
        addDialog(&s, &vexa_batchFilterDialog1);
        add(&s, {"Batch Filter (2)"});
        vexa_OpenBatchFilterOptions(1);
        addDialog(&s, &vexa_batchFilterDialog2);
        add(&s, {"Browse for folder", "Browse for file to filter", "Browse for configuration file", "Filtering Book",
                 "Filtering Document", "Please wait...", "Please wait. Currently processing:", "Press Esc to cancel",
                 "Processing:", "Updating the new book..."});
        break;
    default:
        add(&s, {"Scheme category", "Set Active Coloring Scheme", "Color Document", "Color Book",
                 "Set Active Validation Scheme", "Validate Document", "Validate Book", "Coloring scheme",
                 "Show this dialog before coloring actions", "Validation scheme",
                 "Show this dialog before validation actions", "CONFIG FILE: ", "<Select open config file...>",
                 "<Browse for config file...>", "Please wait...", "Please wait. Currently processing:",
                 "Press Esc to cancel", "Coloring Selection...", "Coloring Document...", "Coloring Book...",
                 "Uncoloring Document...", "Uncoloring Book...", "Validating Book...", "Validating Document..."});
        break;
    }
    // Only the first occurrence of each text is kept, in its original order: {"OK", "Add...",
    // "OK"} becomes {"OK", "Add..."}.
    FdkStrings once{0, nullptr};
    for (uint32_t i = 0; i < s.len; i++)
        if (qf_StrListIndexOf(&once, s.val[i], 1) < 0)
            qf_StrListAppend(&once, s.val[i]);
    qf_StrListFree(&s);
    return once;
}

// Shows the text formatted with the document's title.
char *withTitle(const char *format, FdkObjectId doc) {
    // A missing title is formatted as an empty text, and the host string is freed before the copy
    // is returned.
    char *title = FdkGetString(0, doc, FDK_P_DOC_TITLE);
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, format, title ? title : "");
    FdkFreeString(title);
    return qf_StrCopy(qf_formatBuffer);
}

const char *orEmpty(const char *s) { return s ? s : ""; }

// The value is passed to the format unchanged, so callers hand it through orEmpty or a non-null
// c_str().
char *withValue(const char *format, const char *value) {
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, format, value);
    return qf_StrCopy(qf_formatBuffer);
}

// A free name for a new language file in the user's settings folder: "VEXA_New_Dialog_Strings.fm",
// then "VEXA_New_Dialog_Strings_2.fm" and on; "" when the folder is not known.
std::string newFilePath() {
    // A missing or empty settings folder yields "". A backslash is added when the folder lacks
    // one, so the names are joined onto the folder path. The plain name is tried first, then
    // suffixes counting from 2 until a path does not exist.
    std::string folder = orEmpty(vexa_settingsFolder);
    if (folder.empty())
        return "";
    if (folder.back() != '\\')
        folder += '\\';
    std::string path = folder + kNewFileName + ".fm";
    for (int n = 2; qf_PathExists(path.c_str()); ++n)
        path = folder + kNewFileName + "_" + std::to_string(n) + ".fm";
    return path;
}

} // namespace

FdkObjectId vexa_CreateDialogStringsFile(void) {
    // The user is asked first. Whether the template was already open is recorded, so that only a
    // template opened by this call is closed on failure.
    if (!vexa_ConfirmMessage("VEXA_MSG_GEN_27"))
        return 0;
    char *templatePath = qf_TranslationTemplatePath();
    int openBefore = qf_GetDocByPath(templatePath) != 0;
    qf_StrFree(&templatePath);
    FdkObjectId doc = qf_CheckTranslationTemplate();
    if (!doc)
        return 0;
    // The new file gets a name of its own before anything is written into it: left under the
    // template's path, the user's Save would write the language file over the template, and the
    // next file made would start from that one.
    std::string path = newFilePath();
    // On failure the message names the attempted path, or the settings folder when no path could
    // be made.
    if (path.empty() || !qf_SaveDocAs(doc, path.c_str(), -1, 1, 0, 0)) {
        // The template opened for the new file is closed again: left open under its own name, a
        // translation typed into it would be saved over the template.
        if (!openBefore)
            qf_CloseDoc(doc, 0);
        FdkErrno = 0;
        char *text = withValue(kNotMade, path.empty() ? orEmpty(vexa_settingsFolder) : path.c_str());
        vexa_ShowMessage(text);
        qf_StrFree(&text);
        return 0;
    }
    // The update flag 0 skips the update question that command 30 asks.
    return vexa_WriteDialogStringsFile(doc, 0);
}

FdkObjectId vexa_WriteDialogStringsFile(FdkObjectId doc, int update) {
    // The strings are written only while the plug-in's language is English, compared
    // case-insensitively; any other language shows a message and returns 0.
    if (!qf_StrIEqual(vexa_language, "English")) {
        vexa_ShowMessage("VEXA_MSG_GEN_28");
        return 0;
    }
    // With doc 0, the active document is used. FdkErrno is reset whether or not one is found.
    if (!doc)
        doc = qf_ActivateDoc(0);
    FdkErrno = 0;
    if (!doc) {
        vexa_ShowMessage("VEXA_MSG_GEN_10");
        return 0;
    }
    if (!qf_HasTranslationTemplate(doc)) {
        char *text = withTitle(kNotALanguageFile, doc);
        vexa_ShowMessage(text);
        qf_StrFree(&text);
        return 0;
    }
    if (update) {
        char *question = withTitle(kUpdateQuestion, doc);
        int yes = vexa_ConfirmMessage(question);
        qf_StrFree(&question);
        if (!yes)
            return 0;
    }
    // The names are index-aligned with the table numbers of tableStrings; tableStrings(4) fills
    // "VEXA - Coloring And Validation".
    const char *const tables[] = {QF_MENUS_TABLE, VEXA_SCHEME_EDITING_TABLE, "VEXA - Filtering",
                                  "VEXA - Batch Filtering", "VEXA - Coloring And Validation"};
    int total = 0, unmatched = 0;
    // For each table, the missing rows are added and then the rows still untranslated are counted
    // as unmatched. The total adds the repeat-free string counts: tables of 10 and 20 strings give
    // 30.
    for (int t = 0; t < 5; t++) {
        FdkStrings strings = tableStrings(t);
        FdkObjectId table = qf_AddMissingTranslationRows(doc, 0, tables[t], &strings);
        unmatched += qf_MarkUntranslatedRows(doc, table, &strings, 1);
        total += static_cast<int>(strings.len);
        qf_StrListFree(&strings);
    }
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, kDone, total, unmatched);
    char *done = qf_StrCopy(qf_formatBuffer);
    vexa_ShowMessage(done);
    qf_StrFree(&done);
    FdkErrno = 0;
    return doc;
}
