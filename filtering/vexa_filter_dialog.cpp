// The filter dialog (dialog 5): the source to filter, the scheme source and scheme (with the
// custom scheme editor behind New... and View/Edit...), the filter type, the target folder of a
// filtered book copy and the options; Filter loads the scheme and the filter run follows.
#include "vexa_filtering.h"

#include <string.h>

#include <initializer_list>
#include <string>

#include "../doclib/qf_attributes.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_paths_files.h"
#include "../doclib/qf_session_docs.h"
#include "../editors/vexa_editors.h"
#include "../foundation/qf_dialog_translation.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_list_editor.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_prompts.h"
#include "../foundation/qf_status_window.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../foundation/qf_translate.h"
#include "../host/fdk.h"
#include "../plugin/vexa_client_calls.h"
#include "../plugin/vexa_local_settings.h"
#include "../plugin/vexa_main_settings.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_scheme_tables.h"
#include "../plugin/vexa_settings_paths.h"
#include "../xpath/xpath_entry.h"
#include "vexa_filter_engine.h"
#include "vexa_filter_options.h"
#include "vexa_filter_scheme.h"

// Runs the filter dialog from opening to the filter run. vexa_OpenFilterDialog takes the active
// book or document as vexa_filterSource, holds the main settings document and opens the dialog
// into this id. It fills the dialog through vexa_InitFilterDialog, then
// vexa_FillFilterSchemePopup, before the modal run. Pop-up 6 lists the scheme sources and item 5
// shows the chosen one; pop-up 9 lists that source's schemes and item 8 shows the chosen scheme.
// The custom scheme editor works on vexa_customScheme, which takeCustomRows copies into
// vexa_filterRows.
FdkObjectId vexa_filterDialog = 0;

namespace {

const char *const kFilteringTable = "VEXA - Filtering";

// An open document picked from the list of the shown ones; 0 when cancelled.
FdkObjectId pickOpenDocument(void) {
    FdkStrings paths = qf_GetOpenDocPaths(1, 0, 0, 1, 0);
    char *title = qf_DialogTranslate(kFilteringTable, "Select Open Configuration File", 0);
    // An empty list skips the chooser, and any index outside the list yields 0.
    int index = paths.len ? FdkChooseFromList(title, &paths) : -1;
    FdkObjectId doc = index >= 0 && static_cast<uint32_t>(index) < paths.len ? qf_GetDocId(paths.val[index], 0, 0) : 0;
    qf_StrFree(&title);
    qf_StrListFree(&paths);
    return doc;
}

// A document chosen in the file chooser, opened after the user agrees when it is not open yet;
// 0 when cancelled, declined or not opened. *path receives the chosen path.
FdkObjectId browseDocument(FdkObjectId activeDoc, char **path) {
    // The chooser starts at the remembered browse path with its file name preselected, or at
    // nothing when no path is remembered.
    char *start = qf_StrIsEmpty(vexa_configFileBrowsePath) ? qf_StrCopy("") : qf_StrCopy(vexa_configFileBrowsePath);
    char *name = qf_StrIsEmpty(start) ? qf_StrCopy("") : qf_GetFileName(0, start);
    int chosen = qf_ChooseFile(0, "Browse for configuration file", start, name, path, 0, kFilteringTable);
    qf_StrFree(&start);
    qf_StrFree(&name);
    if (!chosen)
        return 0;
    FdkObjectId doc = qf_GetDocByPath(*path);
    if (doc)
        return doc;
    // The message, filled with the path, asks whether the closed file may be opened; a no ends the
    // choice with 0.
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText("VEXA_MSG_FILTER_5"), *path);
    if (!vexa_ConfirmMessage(qf_formatBuffer))
        return 0;
    doc = qf_OpenDoc(*path, 0, 0, vexa_suppressOpenAlerts, 0, 0, 0);
    // The document active before the choice is activated again after the open, whether or not the
    // open succeeded.
    if (activeDoc)
        qf_ActivateDoc(activeDoc);
    if (!doc)
        vexa_ShowMessage("VEXA_MSG_FILTER_6");
    return doc;
}

} // namespace

// Serves the two special entries of a scheme-source pop-up, either in the filter dialog (text 5,
// pop-up 6) or in the two-drop-downs dialog (text 2, pop-up 3); any other dialog is ignored. The
// chosen document shows as the translated config-file prefix plus its file name. When it is new to
// vexa_schemeDocs, it is added there and to the pop-up, just before the two special entries.
void vexa_ChooseFilterConfigFile(FdkObjectId dialog, int selectOpen) {
    int textItem = 0, popup = 0;
    if (dialog && dialog == vexa_filterDialog) {
        textItem = 5;
        popup = 6;
    } else if (dialog && dialog == qf_twoDropDownsDialog) {
        textItem = 2;
        popup = 3;
    } else {
        return;
    }
    FdkObjectId activeDoc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    FdkErrno = 0;
    char *path = qf_StrCopy("");
    FdkObjectId doc = selectOpen ? pickOpenDocument() : browseDocument(activeDoc, &path);
    // With nothing chosen, the text item goes back to the active category, and vexa_schemeDocs and
    // the pop-up stay as they were.
    if (!doc) {
        qf_SetItemText(dialog, textItem, vexa_activeCategory ? vexa_activeCategory : "", "");
        qf_StrFree(&path);
        return;
    }
    // Only a browsed path is remembered: after picking an open document, path is still empty and
    // would clear the remembered one.
    if (!selectOpen)
        qf_StrAssign(&vexa_configFileBrowsePath, path);
    qf_StrFree(&path);

    char *entry = qf_DialogTranslate(kFilteringTable, VEXA_CONFIG_FILE_PREFIX, 0);
    char *file = qf_GetFileName(doc, "");
    qf_StrAppend(&entry, file);
    qf_StrFree(&file);
    qf_SetItemText(dialog, textItem, entry, "");
    int known = 0;
    for (uint32_t i = 0; i < vexa_schemeDocs.len; i++)
        known = known || static_cast<FdkObjectId>(vexa_schemeDocs.val[i]) == doc;
    if (!known) {
        qf_IntListPush(&vexa_schemeDocs, static_cast<int>(doc));
        // The present entries less the two special ones, the new entry, the special ones again.
        FdkStrings labels = qf_GetPopupLabels(dialog, popup, "");
        FdkStrings rebuilt{0, nullptr};
        // Writing the test as i + 2 < len means fewer than two labels copies nothing instead of
        // wrapping len - 2 round. Example: [A, ---, Select, Browse] becomes [A, ---, new, Select,
        // Browse], and a single label L gives [new, L].
        for (uint32_t i = 0; i + 2 < labels.len; i++)
            qf_StrListAppend(&rebuilt, labels.val[i]);
        qf_StrListAppend(&rebuilt, entry);
        for (uint32_t i = labels.len >= 2 ? labels.len - 2 : 0; i < labels.len; i++)
            qf_StrListAppend(&rebuilt, labels.val[i]);
        qf_SetPopupLabels(dialog, popup, &rebuilt, " ", "");
        qf_StrListFree(&rebuilt);
        qf_StrListFree(&labels);
    }
    qf_StrFree(&entry);
}

namespace {

const char *const kSeparator = "---------------------------";
const char *const kSeparatorStart = "-----------------";
// New custom schemes are saved into this category, and it is the only category whose schemes the
// editor opens for change.
const char *const kCustomCategory = "Custom";
const char *const kNamePlaceholder = "(scheme name)"; // the name prompt's default text
const int kShownPathMax = 50;

FdkObjectId dlgOf(void) { return vexa_filterDialog; }

// Gives 1 when a book is filtered into a duplicate (radio item 19). That is the case that requires
// a target folder and reads item 24.
int bookDuplicate(void) {
    return vexa_filterOptions.fileKind == VEXA_FILTER_FILE_BOOK && qf_IsItemChecked(dlgOf(), 19);
}

char *translated(const char *table, const char *text) { return qf_DialogTranslate(table, text, 0); }

// The text shortened to the dialog's 50 characters.
void setShortLabel(int item, const char *text) {
    char *shown = qf_StrCopy(text ? text : "");
    qf_StrEllipsize(&shown, kShownPathMax, 1);
    qf_SetItemLabel(dlgOf(), item, shown, "");
    qf_StrFree(&shown);
}

// The document of a config-file source, or 0; *isConfig tells a config-file source.
FdkObjectId configDocOf(const char *source, int *isConfig) {
    char *prefix = translated(kFilteringTable, VEXA_CONFIG_FILE_PREFIX);
    size_t n = strlen(prefix);
    *isConfig = n > 0 && qf_StrStartsWith(source, prefix, 0);
    // The text after the prefix is the file name looked up among the scheme documents. A source
    // without the prefix is a category and gives 0.
    FdkObjectId doc = *isConfig ? vexa_FindSchemeDocByName(source + n) : 0;
    qf_StrFree(&prefix);
    return doc;
}

// The filter scheme names of a category of the held settings document (the name written into the
// query as a literal it cannot break out of).
FdkStrings categorySchemes(const char *category) {
    FdkStrings names{0, nullptr};
    char *literal = vexa_XPathLiteral(category ? category : "");
    // No held settings document, or a name that cannot be quoted, gives an empty list.
    if (literal && vexa_mainSettingsDoc) {
        std::string query = "//SchemeCategory[CategorySettings/Name=" + std::string(literal) +
                            "]/FilterSchemes/Scheme/SchemeSettings/Name";
        names = xpath_FindAllValues(vexa_mainSettingsDoc, 0, 0, query.c_str(), 0);
    }
    qf_StrFree(&literal);
    return names;
}

// The folder of the document or book to filter, normalised with a trailing separator.
char *sourceFolder(void) {
    char *path = FdkGetString(0, vexa_filterSource, FDK_P_NAME);
    // The error a failed read leaves is cleared. A source without a name goes on as an empty
    // folder.
    FdkErrno = 0;
    char *folder = qf_GetFolder(0, path ? path : "", 0);
    FdkFreeString(path);
    if (qf_StrIsEmpty(folder))
        qf_StrAssign(&folder, "");
    qf_NormalizePath(&folder, 0, 1);
    return folder;
}

int targetFolderExists(void) {
    // A target counts only when it is set, is not VEXA_NONE (compared ignoring case) and exists on
    // disk.
    return !qf_StrIsEmpty(vexa_filterTargetFolder) && !qf_StrIEqual(vexa_filterTargetFolder, VEXA_NONE) &&
           qf_FolderExists(vexa_filterTargetFolder);
}

void setBrowsePathFromSource(void) {
    // A remembered browse path naming an existing file is kept unless
    // vexa_browseFromActiveFileFolder is set. Otherwise the chooser starts from the source's path.
    if (!vexa_browseFromActiveFileFolder && !qf_StrIsEmpty(vexa_configFileBrowsePath) &&
        qf_FileExists(vexa_configFileBrowsePath))
        return;
    char *path = FdkGetString(0, vexa_filterSource, FDK_P_NAME);
    FdkErrno = 0;
    qf_StrAssign(&vexa_configFileBrowsePath, path ? path : "");
    FdkFreeString(path);
}

// Saves the held settings document to the master path and refreshes the local copy: 1 when the
// master was written (a local copy that could not be written is reported), 0 when nothing was.
int saveSettings(void) {
    int saved = vexa_SaveMainSettingsAndLocalCopy(vexa_mainSettingsDoc);
    if (saved == VEXA_SAVED_MASTER)
        vexa_ShowMessageWith("VEXA_MSG_STGS_EDIT_39", vexa_localCopyPath);
    return saved != VEXA_SAVED_NOTHING;
}

// An empty classic scheme as the active filter scheme's rows.
void startEmptyScheme(void) {
    // The scheme options are reset as well, so the editor begins on a classic scheme with all
    // these options off.
    vexa_FreeFilterRows();
    vexa_filterIsXPath = 0;
    vexa_filterIgnoreCase = 0;
    vexa_filterAllFlows = 0;
    vexa_filterNegativeLogic = 0;
    vexa_filterSpaceDelimited = 0;
    vexa_filterIncludeEddDefaults = 0;
}

// The active filter scheme's rows become a copy of the custom scheme.
void takeCustomRows(void) {
    // Only the rows and the XPath flag change: the custom scheme is classic, and the other scheme
    // options stay as they were.
    vexa_FreeFilterRows();
    vexa_filterIsXPath = 0;
    for (uint32_t i = 0; i < vexa_customScheme.len; i++) {
        FdkAttribute *a = qf_AttrListAddNamed(&vexa_filterRows, vexa_customScheme.val[i].name);
        for (uint32_t v = 0; v < vexa_customScheme.val[i].values.len; v++)
            qf_StrListAppend(&a->values, vexa_customScheme.val[i].values.val[v]);
    }
}

void copyRowsToCustom(void) {
    qf_AttrListFree(&vexa_customScheme);
    for (uint32_t i = 0; i < vexa_filterRows.len; i++) {
        FdkAttribute *a = qf_AttrListAddNamed(&vexa_customScheme, vexa_filterRows.val[i].name);
        for (uint32_t v = 0; v < vexa_filterRows.val[i].values.len; v++)
            qf_StrListAppend(&a->values, vexa_filterRows.val[i].values.val[v]);
    }
    qf_SortAttrList(&vexa_customScheme, 1, 1);
}

// Asks for the name of a new custom scheme until one is given that is not empty, not taken and
// can be quoted in a query, or the prompt is cancelled: a new string, or null when a cancel left
// no name that can be stored.
char *askNewSchemeName(void) {
    // Names already in the Custom category are passed to the drop-down and refused as new names.
    FdkStrings taken = categorySchemes(kCustomCategory);
    char *name = nullptr;
    // The round count only bounds the loop; reaching it returns null, like a cancel with no usable
    // name.
    for (int round = 0; round < 10000; round++) {
        int ok = qf_PromptDropDown(QF_DLG_DROP_DOWN, "New Scheme", "New scheme name?", kNamePlaceholder, &taken, 0,
                                   VEXA_SCHEME_EDITING_TABLE, 0);
        char *answer = qf_GetPromptText(0);
        qf_StrTrim(&answer);
        if (!ok) {
            // A cancel ends the loop with the name the prompt holds. The untouched placeholder is
            // no name, and one that could not be stored (empty, taken, or holding both quotation
            // marks) leaves the scheme unsaved.
            if (*answer && !qf_StrEqual(answer, kNamePlaceholder) && qf_StrListIndexOf(&taken, answer, 1) < 0 &&
                !vexa_RefuseUnquotableName(answer))
                name = answer;
            else
                qf_StrFree(&answer);
            break;
        }
        // On OK, an empty or taken name is reported and the prompt runs again. A name
        // vexa_RefuseUnquotableName refuses is asked for again too.
        if (!*answer) {
            vexa_ShowMessage("VEXA_MSG_STGS_EDIT_28");
        } else if (qf_StrListIndexOf(&taken, answer, 1) >= 0) {
            vexa_ShowMessage("VEXA_MSG_STGS_EDIT_22");
        } else if (!vexa_RefuseUnquotableName(answer)) {
            name = answer;
            break;
        }
        qf_StrFree(&answer);
    }
    qf_StrListFree(&taken);
    return name;
}

// The unsaved custom scheme shown as the dialog's scheme.
void showUnsaved(void) {
    // These two texts are markers compared elsewhere. Item 5 showing the not-applicable text keeps
    // the scheme in vexa_FillFilterSchemePopup, and item 8 showing the unsaved name makes edit and
    // accept use vexa_customScheme.
    char *na = translated(kFilteringTable, "(Not applicable)");
    char *unsaved = translated(kFilteringTable, "(Unsaved custom scheme)");
    qf_SetItemText(dlgOf(), 5, na, "");
    qf_SetItemText(dlgOf(), 8, unsaved, "");
    qf_StrFree(&na);
    qf_StrFree(&unsaved);
}

} // namespace

void vexa_InitFilterDialog(void) {
    FdkObjectId dlg = dlgOf();
    char *title = translated(kFilteringTable, vexa_filterOptions.fileKind == VEXA_FILTER_FILE_BOOK
                                                  ? "VEXA Plugin - Filter Book"
                                                  : "VEXA Plugin - Filter Document");
    FdkSetString(0, dlg, FDK_P_LABEL, title);
    qf_StrFree(&title);
    char *path = FdkGetString(0, vexa_filterSource, FDK_P_NAME);
    FdkErrno = 0;
    setShortLabel(3, path);
    FdkFreeString(path);
    qf_SetItemText(dlg, 8, vexa_activeFilterScheme ? vexa_activeFilterScheme : VEXA_NONE, "");

    // The entries come in the order vexa_ChooseFilterConfigFile relies on: categories, the
    // separator, config files, and the two special entries last.
    FdkStrings entries = vexa_ListCategoryNames(1, 1);
    qf_StrListAppend(&entries, kSeparator);
    char *prefix = translated(kFilteringTable, VEXA_CONFIG_FILE_PREFIX);
    for (uint32_t i = 0; i < vexa_schemeDocs.len; i++) {
        char *file = qf_GetFileName(static_cast<FdkObjectId>(vexa_schemeDocs.val[i]), "");
        std::string entry = std::string(prefix) + file;
        qf_StrFree(&file);
        qf_StrListAppend(&entries, entry.c_str());
    }
    qf_StrFree(&prefix);
    for (const char *special : {"<Select open config file...>", "<Browse for config file...>"}) {
        char *shown = translated(kFilteringTable, special);
        qf_StrListAppend(&entries, shown);
        qf_StrFree(&shown);
    }
    if (!vexa_activeCategory)
        vexa_activeCategory = qf_StrCopy(VEXA_NONE);
    // Example: after an unsaved custom scheme, the active category is the not-applicable text,
    // which no entry holds. It is put in front so pop-up 6 can show it.
    if (qf_StrListIndexOf(&entries, vexa_activeCategory, 1) < 0) {
        FdkStrings front{0, nullptr};
        qf_StrListAppend(&front, vexa_activeCategory);
        for (uint32_t i = 0; i < entries.len; i++)
            qf_StrListAppend(&front, entries.val[i]);
        qf_StrListFree(&entries);
        entries = front;
    }
    qf_SetPopupLabels(dlg, 6, &entries, " ", "");
    qf_StrListFree(&entries);
    qf_SetItemText(dlg, 5, vexa_activeCategory, "");

    int type = vexa_filterOptions.filterType;
    // Item 19 is checked for any type other than the two source types, that is, the duplicate
    // filter.
    qf_SetItemChecked(dlg, 19, type != VEXA_FILTER_SOURCE_RESTORE && type != VEXA_FILTER_SOURCE);
    qf_SetItemChecked(dlg, 20, type == VEXA_FILTER_SOURCE_RESTORE);
    qf_SetItemChecked(dlg, 21, type == VEXA_FILTER_SOURCE);
    qf_SetItemChecked(dlg, 22, vexa_filterOptions.removeColoring);
    qf_SetItemChecked(dlg, 23, vexa_filterOptions.saveFiles);
    qf_SetItemChecked(dlg, 24, vexa_filterOptions.deleteBookEmpties);
}

// Refreshes the dialog from the source in item 5. Pop-up 9 gets that source's schemes, item 8
// keeps its scheme only if listed there, and items 11 to 15 and 24 are enabled or disabled to fit.
void vexa_FillFilterSchemePopup(void) {
    FdkObjectId dlg = dlgOf();
    if (!dlg)
        return;
    char *source = qf_GetItemText(dlg, 5, "");
    if (qf_StrStartsWith(source, kSeparatorStart, 1)) {
        // The separator is no source: the previous one comes back, the entry above it is shown.
        qf_SetItemText(dlg, 5, vexa_activeCategory ? vexa_activeCategory : "", "");
        FdkStrings labels = qf_GetPopupLabels(dlg, 6, "");
        int at = qf_StrListIndexOf(&labels, kSeparator, 1);
        if (at > 0)
            qf_SetItemState(dlg, 6, at); // the pop-up's own first entry is the blank heading
        qf_StrListFree(&labels);
        qf_StrFree(&source);
        return;
    }
    int isConfig = 0;
    FdkObjectId doc = configDocOf(source, &isConfig);
    FdkStrings names{0, nullptr};
    if (isConfig) {
        // A config source lists its filter scheme tables with keepDuplicates 0 and
        // reportDuplicates 1. A missing document, or one with no tables, gives the single entry
        // VEXA_NONE.
        if (doc)
            names = vexa_ListSchemeTableNames(doc, VEXA_SCHEME_TABLE_FILTER, VEXA_SCHEME_TABLE_ANY, 0, 1);
        if (names.len == 0)
            qf_StrListAppend(&names, VEXA_NONE);
    } else {
        names = categorySchemes(source);
    }
    qf_StrAssign(&vexa_activeCategory, source);
    qf_SetPopupLabels(dlg, 9, &names, " ", "");
    char *scheme = qf_GetItemText(dlg, 8, "");
    // The unsaved custom scheme has no source to list it: it stays chosen until another is.
    char *na = translated(kFilteringTable, "(Not applicable)");
    int keepUnsaved = qf_StrEqual(source, na);
    qf_StrFree(&na);
    // Example: when a category's list lacks the shown scheme, item 8 moves to that category's
    // first scheme, or to VEXA_NONE for an empty category.
    if (!keepUnsaved && qf_StrListIndexOf(&names, scheme, 1) < 0)
        qf_SetItemText(dlg, 8, names.len ? names.val[0] : VEXA_NONE, "");
    qf_StrFree(&scheme);
    qf_StrListFree(&names);

    setShortLabel(14, vexa_filterTargetFolder ? vexa_filterTargetFolder : VEXA_NONE);
    // The box's state is stored only while it is usable, so the unchecked state forced on a
    // disabled box below does not overwrite the user's choice.
    if (FdkGetInt(0, FdkGetDialogItemId(dlg, 24), FDK_P_ITEM_SENSITIVE))
        vexa_filterOptions.deleteBookEmpties = qf_IsItemChecked(dlg, 24);
    FdkErrno = 0;
    // Restore or no-restore source filtering, and any single document, use no target folder: items
    // 12 to 15 and the delete-empties box are disabled.
    if (qf_IsItemChecked(dlg, 20) || qf_IsItemChecked(dlg, 21) ||
        vexa_filterOptions.fileKind == VEXA_FILTER_FILE_DOC) {
        for (int item = 12; item <= 15; item++)
            qf_DisableItem(dlg, item);
        qf_SetItemChecked(dlg, 24, 0);
        qf_DisableItem(dlg, 24);
    } else {
        for (int item = 12; item <= 15; item++)
            qf_EnableItem(dlg, item);
        qf_EnableItem(dlg, 24);
        qf_SetItemChecked(dlg, 24, vexa_filterOptions.deleteBookEmpties);
    }
    // Item 11 is usable only for a category source.
    if (isConfig)
        qf_DisableItem(dlg, 11);
    else
        qf_EnableItem(dlg, 11);
    qf_StrFree(&source);
}

void vexa_BrowseFilterTargetFolder(void) {
    // The chooser starts in the target folder when it exists, else in the source's folder.
    char *start = targetFolderExists() ? qf_StrCopy(vexa_filterTargetFolder) : sourceFolder();
    char *chosen = nullptr;
    int ok = qf_ChooseFile(4, "Select the folder for the filtered book", start, "", &chosen, 0, kFilteringTable);
    qf_StrFree(&start);
    if (ok) {
        char *a = qf_StrCopy(chosen);
        qf_NormalizePath(&a, 0, 1);
        char *b = sourceFolder();
        if (qf_StrIEqual(a, b)) {
            vexa_ShowMessage("VEXA_MSG_FILTER_4");
        } else {
            qf_StrAssign(&vexa_filterTargetFolder, chosen);
            vexa_FillFilterSchemePopup();
        }
        qf_StrFree(&a);
        qf_StrFree(&b);
    }
    qf_StrFree(&chosen);
}

// Opens the custom scheme editor for item 8's scheme, or for a new scheme when isNew is set. A
// changed Custom scheme is then stored in the held settings document and saved.
void vexa_EditCustomFilterScheme(int isNew) {
    FdkObjectId dlg = dlgOf();
    char *category = qf_GetItemText(dlg, 5, "");
    char *scheme = qf_GetItemText(dlg, 8, "");
    char *unsavedName = translated(kFilteringTable, "(Unsaved custom scheme)");
    int unsaved = qf_StrEqual(scheme, unsavedName);
    qf_StrFree(&unsavedName);
    // A new scheme starts empty. The unsaved custom scheme also clears the active rows but keeps
    // its own rows in vexa_customScheme, which the editor opens on.
    if (isNew || unsaved) {
        startEmptyScheme();
    } else if (vexa_LoadFilterScheme(0, category, scheme, 0) != 1) {
        vexa_ShowMessage("VEXA_MSG_FILTER_11");
        qf_StrFree(&category);
        qf_StrFree(&scheme);
        return;
    }
    // An XPath scheme is only shown: its first row's expressions go to a read-only list editor and
    // nothing is stored.
    if (vexa_filterIsXPath) {
        char *title = translated(VEXA_SCHEME_EDITING_TABLE, "Expressions for:");
        std::string shown = std::string(title) + " " + scheme;
        qf_StrFree(&title);
        FdkStrings expressions = vexa_filterRows.len ? vexa_filterRows.val[0].values : FdkStrings{0, nullptr};
        qf_EditStringList(11, shown.c_str(), &expressions, 0, 3, 1, ""); // read-only: OK greyed
        qf_StrFree(&category);
        qf_StrFree(&scheme);
        return;
    }
    if (!isNew && !unsaved)
        copyRowsToCustom();
    int editable = isNew || unsaved || qf_StrEqual(category, kCustomCategory);
    vexa_OpenCustomSchemeEditor(isNew ? 1 : 0, editable ? 0 : 1, 0);
    int changed = qf_dialogAccepted && vexa_customSchemeChanged;

    if (isNew && changed) {
        // A new scheme is stored only when the user agrees and gives a name, and the name puts it
        // in the Custom category.
        char *name = vexa_ConfirmMessage("VEXA_MSG_FILTER_12") ? askNewSchemeName() : nullptr;
        if (name) {
            qf_StrAssign(&category, kCustomCategory);
            qf_StrAssign(&scheme, name);
            qf_StrFree(&name);
        } else {
            // Not stored: the scheme stays the dialog's unsaved custom scheme.
            changed = 0;
            qf_dialogAccepted = 0;
            showUnsaved();
        }
    } else if (unsaved && changed) {
        changed = 0; // the unsaved scheme stays unsaved, its rows in the custom scheme
    }
    // An existing Custom scheme is overwritten only after the user confirms; a new one needs no
    // second question.
    if (changed && qf_StrEqual(category, kCustomCategory) &&
        (isNew || vexa_ConfirmMessage("VEXA_MSG_STGS_EDIT_29"))) {
        takeCustomRows();
        // The edited rows go into the active rows first, so the active rows match the scheme being
        // stored.
        int stored = vexa_SaveCustomFilterScheme(category, scheme, 1, isNew ? 0 : 1, 1);
        // Once the files are written, items 5 and 8 name the stored scheme, and refilling pop-up 9
        // lists a new name.
        if (stored && saveSettings()) {
            qf_SetItemText(dlg, 5, category, "");
            qf_SetItemText(dlg, 8, scheme, "");
            if (isNew)
                vexa_FillFilterSchemePopup();
        } else if (stored) {
            vexa_ShowMessage("VEXA_MSG_STGS_EDIT_30");
            // Not written: a new scheme stays the dialog's unsaved custom scheme, so the user can
            // still filter with what was built.
            if (isNew)
                showUnsaved();
        }
    }
    qf_StrFree(&category);
    qf_StrFree(&scheme);
}

int vexa_AcceptFilterDialog(void) {
    FdkObjectId dlg = dlgOf();
    // Radio item 19 is the duplicate filter and 20 the restore-first source filter; anything else
    // is the no-restore source filter.
    int type = qf_IsItemChecked(dlg, 19)   ? VEXA_FILTER_DUPLICATE
               : qf_IsItemChecked(dlg, 20) ? VEXA_FILTER_SOURCE_RESTORE
                                           : VEXA_FILTER_SOURCE;
    vexa_filterOptions.filterType = type;
    int duplicateBook = bookDuplicate();
    // A book filtered into a duplicate needs an existing target folder before any scheme is
    // loaded.
    if (duplicateBook && !targetFolderExists()) {
        vexa_ShowMessage("VEXA_MSG_FILTER_7");
        return 0;
    }
    char *category = qf_GetItemText(dlg, 5, "");
    char *scheme = qf_GetItemText(dlg, 8, "");
    if (qf_StrIsEmpty(scheme) || qf_StrIEqual(scheme, VEXA_NONE)) {
        vexa_ShowMessage("VEXA_MSG_GEN_12");
        qf_StrFree(&category);
        qf_StrFree(&scheme);
        return 0;
    }
    char *unsavedName = translated(kFilteringTable, "(Unsaved custom scheme)");
    int loaded = 0;
    int isConfig = 0;
    FdkObjectId doc = configDocOf(category, &isConfig);
    if (qf_StrEqual(scheme, unsavedName)) {
        takeCustomRows();
        loaded = 1;
    } else if (isConfig) {
        // A name used by more than one filter table of the config document is refused, as is a
        // config source whose document is gone. The general failure message follows either way.
        if (doc && vexa_IsSchemeTableNameDuplicate(doc, 0, scheme, VEXA_SCHEME_TABLE_FILTER))
            vexa_ShowMessage("VEXA_MSG_FILTER_8");
        else if (doc)
            loaded = vexa_LoadFilterSchemeFromTable(doc, 0, scheme, 1, 0) == 1;
    } else {
        loaded = vexa_LoadFilterScheme(0, category, scheme, 1) == 1;
    }
    qf_StrFree(&unsavedName);
    if (!loaded) {
        vexa_ShowMessage("VEXA_MSG_FILTER_9");
        qf_StrFree(&category);
        qf_StrFree(&scheme);
        return 0;
    }
    // The active names and check-box options change only after a successful load. Each earlier
    // return leaves them as they were, though the filter type is already stored.
    qf_StrAssign(&vexa_activeFilterScheme, scheme);
    qf_StrAssign(&vexa_activeCategory, category);
    vexa_filterOptions.removeColoring = qf_IsItemChecked(dlg, 22);
    vexa_filterOptions.saveFiles = qf_IsItemChecked(dlg, 23);
    // The delete-empties choice counts only for a duplicated book; other runs store 0.
    vexa_filterOptions.deleteBookEmpties = duplicateBook ? qf_IsItemChecked(dlg, 24) : 0;
    vexa_ReleaseMainSettingsDoc();
    qf_StrFree(&category);
    qf_StrFree(&scheme);
    return 1;
}

void vexa_CloseFilterDialog(void) { vexa_ReleaseMainSettingsDoc(); }

void vexa_OpenFilterDialog(int kind, int prepareOnly) {
    // The flag starts set. After the modal run, its value decides between running the filter and
    // sending the cancelled notification.
    qf_dialogAccepted = 1;
    // A dialog still open from an earlier call, including a prepare-only one, is closed first.
    if (vexa_filterDialog)
        vexa_filterDialog = qf_CloseDialog(vexa_filterDialog);
    if (prepareOnly) {
        // The dialog stays open for the dialog-strings builder to read; it closes it.
        vexa_filterDialog = FdkOpenResource(FDK_RESOURCE_DIALOG, "kdr_Dialog_Filter");
        if (vexa_filterDialog)
            qf_StripDialogTildes(vexa_filterDialog);
        FdkErrno = 0;
        return;
    }
    vexa_filterOptions.fileKind = kind;
    // A book must be active with all its components open, and a document must be active. Each
    // failure is reported and returns before anything is held.
    if (kind == VEXA_FILTER_FILE_BOOK) {
        vexa_filterSource = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_BOOK);
        if (!vexa_filterSource) {
            vexa_ShowMessage("VEXA_MSG_GEN_11");
            return;
        }
        if (!qf_AreAllComponentsOpen(vexa_filterSource)) {
            vexa_ShowMessage("VEXA_MSG_FILTER_1");
            return;
        }
    } else {
        vexa_filterSource = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
        if (!vexa_filterSource) {
            vexa_ShowMessage("VEXA_MSG_GEN_10");
            return;
        }
    }
    FdkErrno = 0;
    // The held settings document is reused when present, else opened from the local copy; without
    // it the dialog does not open.
    if (!vexa_mainSettingsDoc)
        vexa_mainSettingsDoc = vexa_OpenMainSettingsLocalCopy();
    if (!vexa_mainSettingsDoc) {
        vexa_ShowMessage("VEXA_MSG_FILTER_3");
        return;
    }
    FdkObjectId dlg = FdkOpenResource(FDK_RESOURCE_DIALOG, "kdr_Dialog_Filter");
    if (!dlg) {
        FdkErrno = 0;
        vexa_ShowMessage("Dialog box error.  Action will abort... please contact Quillfen.");
        vexa_ReleaseMainSettingsDoc();
        return;
    }
    vexa_filterDialog = dlg;
    qf_LoadTranslationTable(0, vexa_language, 0, VEXA_SCHEME_EDITING_TABLE, "", 0);
    vexa_NotifyClient(VEXA_NOTE_FILTER_DIALOG);
    vexa_PruneSchemeDocs();
    setBrowsePathFromSource();
    qf_StripDialogTildes(dlg);
    qf_TranslateDialog(dlg, "Filter", kFilteringTable, 0, 0, 1, 1, 1, 1);
    vexa_InitFilterDialog();
    vexa_FillFilterSchemePopup();
    int writable = qf_FileIsWritable(vexa_mainSettingsPath ? vexa_mainSettingsPath : "");
    // An unwritable master settings file disables items 10 and 11. A writable one enables 10 but
    // leaves 11 as vexa_FillFilterSchemePopup set it for the source.
    for (int item : {10, 11})
        if (!writable)
            qf_DisableItem(dlg, item);
        else if (item == 10)
            qf_EnableItem(dlg, item);
    FdkRunModalDialog(5, dlg);
    vexa_filterDialog = qf_CloseDialog(dlg);
    // Whatever closed the dialog, the settings document it held goes back.
    vexa_ReleaseMainSettingsDoc();
    if (qf_dialogAccepted) {
        vexa_NotifyClient(VEXA_NOTE_FILTER_START);
        vexa_RunFilter(1, 1);
        vexa_NotifyClient(VEXA_NOTE_FILTER_COMPLETE);
    } else {
        vexa_NotifyClient(VEXA_NOTE_FILTER_CANCELLED);
    }
    qf_CloseStatusDialog();
}
