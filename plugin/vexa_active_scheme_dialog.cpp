// The active-scheme dialog: the common two-drop-down prompt with the scheme categories (and the
// documents that hold scheme tables) and the schemes of one kind.
#include "vexa_active_scheme_dialog.h"

#include <string.h>

#include <initializer_list>

#include "../coloring/vexa_coloring_engine.h"
#include "../coloring/vexa_color_scheme.h"
#include "../coloring/vexa_validation.h"
#include "../doclib/qf_session_docs.h"
#include "../editors/vexa_editors.h"
#include "../filtering/vexa_filter_scheme.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_prompts.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../foundation/qf_translate.h"
#include "../host/fdk.h"
#include "../xpath/xpath_entry.h"
#include "vexa_active_schemes.h"
#include "vexa_local_settings.h"
#include "vexa_main_settings.h"
#include "vexa_messages.h"
#include "vexa_scheme_tables.h"
#include "vexa_settings_dialogs.h"

// Read as the check box's starting state when the dialog opens, and overwritten from the box only
// when a pick reaches the loading step.
int vexa_showColoringSchemeDialog = 1;
int vexa_showValidationSchemeDialog = 1;

namespace {

// 1 while this dialog runs: the common prompt's category events belong to it only then.
int dialogUp = 0;

// The full separator is listed between the settings categories and the config-file entries; the
// refresh recognises a pick of it only by its shorter leading run of dashes, kSeparatorStart.
const char *const kSeparator = "---------------------------";
const char *const kSeparatorStart = "-----------------";
// Both entries are translated through the kind's table before they are listed, so the listed text
// can differ from these literals.
const char *const kSelectOpen = "<Select open config file...>";
const char *const kBrowse = "<Browse for config file...>";
const char *const kFilteringTable = "VEXA - Filtering";
const char *const kColoringTable = "VEXA - Coloring And Validation";

// What one scheme kind of the dialog uses.
struct Kind {
    int tableKind;        // the scheme-table kind
    // Must stay equal, ignoring case, to the labels tested in vexa_RefreshActiveSchemePopup, which
    // finds the kind again from the dialog's label.
    const char *label;    // the scheme label (English)
    const char *element;  // the settings element of the kind's schemes
    const char *table;    // the translation table
    // Written only when a load returns 1.
    char **current;       // the kind's active scheme
    // Null for the filter kind, which also has an empty check label and so no check box.
    int *showFirst;       // the kind's show-first flag, or null
    const char *checkLabel;
};

// Any table kind other than validation or filter gives the coloring record, VEXA_SCHEME_TABLE_NONE
// included.
Kind kindOf(int tableKind) {
    switch (tableKind) {
    case VEXA_SCHEME_TABLE_VALIDATION:
        return {tableKind, "Validation scheme", VEXA_VALIDATION_SCHEMES, kColoringTable, &vexa_activeValidationScheme,
                &vexa_showValidationSchemeDialog, "Show this dialog before validation actions"};
    case VEXA_SCHEME_TABLE_FILTER:
        return {tableKind, "Filter scheme", VEXA_FILTER_SCHEMES, kFilteringTable, &vexa_activeFilterScheme, nullptr,
                ""};
    default:
        return {VEXA_SCHEME_TABLE_COLORING, "Coloring scheme", VEXA_COLORING_SCHEMES, kColoringTable,
                &vexa_activeColoringScheme, &vexa_showColoringSchemeDialog, "Show this dialog before coloring actions"};
    }
}

// Maps the seven dialog kinds onto three table kinds; any other kind gives NONE, which kindOf
// turns into coloring while titleOf shows ERROR!.
int tableKindOfDialog(int kind) {
    switch (kind) {
    case VEXA_ASD_COLOR_DOC: case VEXA_ASD_COLOR_BOOK: case VEXA_ASD_COLORING: return VEXA_SCHEME_TABLE_COLORING;
    case VEXA_ASD_VALIDATE_DOC: case VEXA_ASD_VALIDATE_BOOK: case VEXA_ASD_VALIDATION: return VEXA_SCHEME_TABLE_VALIDATION;
    case VEXA_ASD_FILTER: return VEXA_SCHEME_TABLE_FILTER;
    default: return VEXA_SCHEME_TABLE_NONE;
    }
}

const char *titleOf(int kind) {
    switch (kind) {
    case VEXA_ASD_COLOR_DOC: return "Color Document";
    case VEXA_ASD_COLOR_BOOK: return "Color Book";
    case VEXA_ASD_COLORING: return "Set Active Coloring Scheme";
    case VEXA_ASD_VALIDATE_DOC: return "Validate Document";
    case VEXA_ASD_VALIDATE_BOOK: return "Validate Book";
    case VEXA_ASD_VALIDATION: return "Set Active Validation Scheme";
    case VEXA_ASD_FILTER: return "Set Active Filter Scheme";
    default: return "ERROR!";
    }
}

// Null becomes the empty string, so the string calls below always get a valid text.
const char *text(const char *s) { return s ? s : ""; }

// The scheme-table document a config-file category names, or 0 (also for a category that is no
// config-file entry).
FdkObjectId configDocOf(const char *category, const char *prefix, int *isConfig) {
    // An empty translated prefix makes no category a config entry. Otherwise the text after the
    // prefix is the document path: with a 7-character prefix, category + 7 is looked up. isConfig
    // may be 1 while the result is 0, when that document is not found.
    size_t n = strlen(prefix);
    *isConfig = n > 0 && strncmp(text(category), prefix, n) == 0;
    return *isConfig ? vexa_FindSchemeDocByName(category + n) : 0;
}

// The schemes of the kind in the category: a config file's scheme tables, or the schemes of the
// category of the held settings document; "<none>" alone for an empty list.
FdkStrings schemesOf(const Kind &k, const char *category, const char *prefix) {
    FdkStrings list{0, nullptr};
    int isConfig = 0;
    FdkObjectId doc = configDocOf(category, prefix, &isConfig);
    if (isConfig) {
        if (doc)
            list = vexa_ListSchemeTableNames(doc, k.tableKind, VEXA_SCHEME_TABLE_ANY, 0, 1);
    } else if (vexa_mainSettingsDoc) {
        // The name travels as a literal quoted with the kind it lacks, so it cannot change what
        // the query selects.
        char *literal = vexa_XPathLiteral(text(category));
        if (literal) {
            int n = FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer,
                               "//SchemeCategory[CategorySettings/Name=%s]/%s/Scheme/SchemeSettings/Name", literal,
                               k.element);
            // A negative or truncated format result skips the query, leaving the list empty.
            if (n > 0 && static_cast<size_t>(n) < sizeof qf_formatBuffer) {
                char *query = qf_StrCopy(qf_formatBuffer);
                list = xpath_FindAllValues(vexa_mainSettingsDoc, 0, 0, query, 0);
                qf_StrFree(&query);
            }
            qf_StrFree(&literal);
        }
    }
    // The list handed to the drop-down, and indexed at [0] in the refresh, therefore always has at
    // least one entry.
    if (list.len == 0)
        qf_StrListAppend(&list, VEXA_NONE);
    return list;
}

// Puts the text in front of the list unless the list holds it (exact comparison).
void ensureFirst(FdkStrings *list, const char *entry) {
    // An entry already present stays where it is: for {A, B}, entry B leaves {A, B}, while entry C
    // gives {C, A, B}. The old list is freed and replaced by the rebuilt one.
    if (qf_StrListIndexOf(list, entry, 1) >= 0)
        return;
    FdkStrings out{0, nullptr};
    qf_StrListAppend(&out, entry);
    for (uint32_t i = 0; i < list->len; i++)
        qf_StrListAppend(&out, list->val[i]);
    qf_StrListFree(list);
    *list = out;
}

// A heap string each caller frees. It must match the prefix categoriesOf put on the document
// entries, or configDocOf will not recognise them.
char *configPrefix(const char *table) { return qf_DialogTranslate(table, VEXA_CONFIG_FILE_PREFIX, 0); }

// The browse path starts at the active document (or book) when asked to, or when the remembered
// one names no file.
void setBrowsePath(void) {
    // The remembered path is kept only when browsing from the active file is off and the path is
    // non-empty and names an existing file. Otherwise it is replaced, by an empty path when no
    // document or book is active.
    if (!vexa_browseFromActiveFileFolder && !qf_StrIsEmpty(vexa_configFileBrowsePath) &&
        qf_FileExists(vexa_configFileBrowsePath))
        return;
    FdkObjectId from = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (!from)
        from = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_BOOK);
    char *path = from ? FdkGetString(0, from, FDK_P_NAME) : nullptr;
    qf_StrAssign(&vexa_configFileBrowsePath, text(path));
    FdkFreeString(path);
    // Clears any code the lookups above left, so callers do not see it as their own failure.
    FdkErrno = 0;
}

FdkStrings categoriesOf(int tableKind, const char *table, const char *prefix) {
    // The order is: settings categories, the separator, one prefix-plus-path entry per held scheme
    // document, then the two translated special entries.
    FdkStrings list = vexa_ListCategoryNames(1, tableKind != VEXA_SCHEME_TABLE_VALIDATION);
    qf_StrListAppend(&list, kSeparator);
    for (uint32_t i = 0; i < vexa_schemeDocs.len; i++) {
        char *path = FdkGetString(0, static_cast<FdkObjectId>(vexa_schemeDocs.val[i]), FDK_P_NAME);
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%s%s", prefix, text(path));
        qf_StrListAppend(&list, qf_formatBuffer);
        FdkFreeString(path);
    }
    // Clears any code the name lookups left.
    FdkErrno = 0;
    for (const char *special : {kSelectOpen, kBrowse}) {
        char *shown = qf_DialogTranslate(table, special, 0);
        qf_StrListAppend(&list, shown);
        qf_StrFree(&shown);
    }
    return list;
}

// Loads the chosen scheme with error messages on; 1 makes it the kind's active scheme.
int loadChosen(const Kind &k, const char *category, const char *scheme, FdkObjectId configDoc, int isConfig) {
    int result = 0;
    // Config entries load from the document's scheme table; others load by category name. The 1
    // arguments turn on error messages.
    if (isConfig) {
        switch (k.tableKind) {
        case VEXA_SCHEME_TABLE_VALIDATION: result = vexa_LoadValidationSchemeFromTable(configDoc, 0, scheme, 1, 0); break;
        case VEXA_SCHEME_TABLE_FILTER: result = vexa_LoadFilterSchemeFromTable(configDoc, 0, scheme, 1, 0); break;
        default: result = vexa_LoadColoringSchemeFromTable(configDoc, 0, scheme, 1, 0); break;
        }
    } else {
        switch (k.tableKind) {
        case VEXA_SCHEME_TABLE_VALIDATION: result = vexa_LoadValidationScheme(category, scheme, 1); break;
        case VEXA_SCHEME_TABLE_FILTER: result = vexa_LoadFilterScheme(0, category, scheme, 1); break;
        default: result = vexa_LoadColoringScheme(category, scheme, 1); break;
        }
    }
    // Any other result leaves the kind's active scheme name as it was.
    if (result == 1)
        qf_StrAssign(k.current, scheme);
    return result;
}

} // namespace

// The prompt, its load and the refresh share dialogUp and the category held in
// vexa_activeCategory.
int vexa_OpenActiveSchemeDialog(int kind) {
    int opened = 0;
    // The settings document is opened here only when none is held, and released at the end only in
    // that case, so a document a caller already holds stays open.
    if (!vexa_mainSettingsDoc) {
        vexa_mainSettingsDoc = vexa_OpenMainSettingsLocalCopy();
        if (!vexa_mainSettingsDoc) {
            // Without settings, the run is marked cancelled and 0 is returned before any list is
            // built.
            vexa_ShowMessage("VEXA_MSG_GEN_2");
            vexa_runCancelled = 1;
            return 0;
        }
        opened = 1;
    }
    // Pruned before categoriesOf lists vexa_schemeDocs.
    vexa_PruneSchemeDocs();
    setBrowsePath();

    const Kind k = kindOf(tableKindOfDialog(kind));
    char *prefix = configPrefix(k.table);
    if (!vexa_activeCategory)
        vexa_activeCategory = qf_StrCopy(VEXA_NONE);
    FdkStrings categories = categoriesOf(k.tableKind, k.table, prefix);
    ensureFirst(&categories, vexa_activeCategory);
    FdkStrings schemes = schemesOf(k, vexa_activeCategory, prefix);
    char *current = qf_StrCopy(text(*k.current));
    if (schemes.len == 1 && qf_StrEqual(schemes.val[0], VEXA_NONE))
        qf_StrAssign(&current, VEXA_NONE);
    else
        ensureFirst(&schemes, current);

    qf_LoadTranslationTable(0, vexa_language, 0, k.table, "", 0);
    int checkState = k.showFirst ? *k.showFirst : 0;
    // Only while this flag is 1 does a category pick inside the modal prompt refill the scheme
    // list.
    dialogUp = 1;
    int ok = qf_PromptTwoDropDowns(1, titleOf(kind), "Scheme category", vexa_activeCategory, &categories, k.label,
                                   current, &schemes, checkState, k.checkLabel, "", k.table, 0);
    dialogUp = 0;
    qf_StrListFree(&categories);
    qf_StrListFree(&schemes);
    qf_StrFree(&current);

    int result = 0;
    if (ok) {
        char *category = qf_GetPromptText(0);
        char *scheme = qf_GetPromptText2(0);
        // The category is remembered even when the load below is refused or fails.
        qf_StrAssign(&vexa_activeCategory, category);
        int isConfig = 0;
        FdkObjectId configDoc = configDocOf(category, prefix, &isConfig);
        // A config entry whose document is gone, or whose scheme table name is a duplicate, loads
        // nothing and leaves the show-first flag unchanged.
        if (isConfig && !configDoc) {
            vexa_ShowMessage("VEXA_MSG_GEN_15");
        } else if (isConfig && vexa_IsSchemeTableNameDuplicate(configDoc, 0, scheme, k.tableKind)) {
            vexa_ShowMessage("VEXA_MSG_FILTER_8");
        } else {
            if (k.showFirst)
                *k.showFirst = qf_dialogCheckBox ? 1 : 0;
            result = loadChosen(k, category, scheme, configDoc, isConfig);
        }
        qf_StrFree(&category);
        qf_StrFree(&scheme);
    }
    qf_StrFree(&prefix);
    if (opened)
        vexa_ReleaseMainSettingsDoc();
    return result;
}

void vexa_RefreshActiveSchemePopup(void) {
    // Acts only on the two-drop-down dialog while vexa_OpenActiveSchemeDialog runs it. Item 2 is
    // the category, 3 its selection, 4 the scheme label and 5 the scheme.
    FdkObjectId dlg = qf_twoDropDownsDialog;
    if (!dlg || !dialogUp)
        return;
    char *category = qf_GetItemText(dlg, 2, "");
    if (qf_StrStartsWith(category, kSeparatorStart, 1)) {
        // The separator is no category: the previous one comes back, the selection moves up.
        qf_SetItemText(dlg, 2, text(vexa_activeCategory), "");
        int state = qf_GetItemState(dlg, 3);
        // Selection 5 becomes 4; at 0 it stays.
        if (state > 0)
            qf_SetItemState(dlg, 3, state - 1);
        qf_StrFree(&category);
        return;
    }
    char *label = qf_GetItemLabel(dlg, 4, "*");
    // The refresh is given no kind, so it reads the kind back from the scheme label that kindOf
    // supplied.
    int tableKind = qf_StrIEqual(label, "Filter scheme")       ? VEXA_SCHEME_TABLE_FILTER
                    : qf_StrIEqual(label, "Validation scheme") ? VEXA_SCHEME_TABLE_VALIDATION
                                                               : VEXA_SCHEME_TABLE_COLORING;
    qf_StrFree(&label);
    const Kind k = kindOf(tableKind);
    // An element name containing Filter picks the filtering table, any other name the coloring
    // table, matching kindOf's table.
    const char *table = strstr(k.element, "Filter") ? kFilteringTable : kColoringTable;
    char *prefix = configPrefix(table);
    FdkStrings schemes = schemesOf(k, category, prefix);
    char *scheme = qf_GetItemText(dlg, 5, "");
    // A scheme missing from the new category's list is replaced by the first entry, which exists
    // because schemesOf never returns an empty list.
    if (qf_StrListIndexOf(&schemes, scheme, 1) < 0)
        qf_StrAssign(&scheme, schemes.val[0]);
    // The filter kind has no check box: empty lines keep it hidden.
    const char *checkLine = k.showFirst ? "*" : "";
    // Called with 0 from inside the running prompt, with the refilled list and the chosen scheme;
    // the check box keeps its state.
    qf_PromptTwoDropDowns(0, "*", "*", "*", nullptr, "*", scheme, &schemes, QF_KEEP_CHECK_STATE, checkLine, checkLine,
                          table, 0);
    // Stored after the refill, so a later separator pick restores this category.
    qf_StrAssign(&vexa_activeCategory, category);
    qf_StrListFree(&schemes);
    qf_StrFree(&scheme);
    qf_StrFree(&prefix);
    qf_StrFree(&category);
}
