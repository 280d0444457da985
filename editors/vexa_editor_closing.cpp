// The two ways a settings editor ends: saving the held main settings document to the master path
// and over the local copy, or dropping every change made in the editor.
#include "vexa_editors.h"

#include <string>

#include "../coloring/vexa_color_scheme.h"
#include "../coloring/vexa_validation.h"
#include "../doclib/qf_ranges.h"
#include "../doclib/qf_session_docs.h"
#include "../filtering/vexa_filter_scheme.h"
#include "../foundation/qf_debug_log.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "../plugin/vexa_active_schemes.h"
#include "../plugin/vexa_main_settings.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_settings_paths.h"
#include "../xpath/xpath_entry.h"

namespace {

FdkObjectId *dialogOf(int editor) {
    switch (editor) {
    case 1: return &vexa_classicEditorDialog;
    case 2: return &vexa_attributeLibraryDialog;
    case 8: return &vexa_xpathEditorDialog;
    default: return nullptr;
    }
}

// The session's XPath history replaces the document's; nothing is cleared when the document has
// no history element.
void writeXPathHistory(FdkObjectId doc) {
    FdkObjectId history = xpath_FindFirst(doc, 0, "//XPathHistory", nullptr, nullptr, 0);
    // The history stays as it is: a save that fails keeps the editor up, and its next OK writes
    // the same history again.
    if (history)
        vexa_WriteListElements(doc, history, "XPathExpression", &vexa_parsableHistory);
    FdkErrno = 0;
}

void closeDialogs(int editor, int closeDialog) {
    FdkObjectId *dialog = dialogOf(editor);
    if (closeDialog && dialog && *dialog)
        qf_CloseDialog(*dialog);
    if (editor == 8 && vexa_testerDialog)
        qf_CloseDialog(vexa_testerDialog);
    vexa_classicEditorDialog = 0;
    vexa_attributeLibraryDialog = 0;
    vexa_xpathEditorDialog = 0;
    vexa_testerDialog = 0;
}

int loadColoring(FdkObjectId, const char *category, const char *scheme) {
    return vexa_LoadColoringScheme(category, scheme, 1);
}
int loadValidation(FdkObjectId, const char *category, const char *scheme) {
    return vexa_LoadValidationScheme(category, scheme, 1);
}
int loadFilter(FdkObjectId doc, const char *category, const char *scheme) {
    return vexa_LoadFilterScheme(doc, category, scheme, 1);
}

// The three kinds of active scheme: where the settings document keeps them, the session's
// name, how a kind is loaded and how its rules go.
struct ActiveKind {
    const char *container;
    char **scheme;
    const char *label;
    int (*load)(FdkObjectId, const char *, const char *);
    void (*drop)(void);
};
const ActiveKind kActiveKinds[] = {
    {VEXA_COLORING_SCHEMES, &vexa_activeColoringScheme, "Coloring", loadColoring, vexa_FreeColorRules},
    {VEXA_VALIDATION_SCHEMES, &vexa_activeValidationScheme, "Validation", loadValidation, vexa_FreeValidationScheme},
    {VEXA_FILTER_SCHEMES, &vexa_activeFilterScheme, "Filter", loadFilter, vexa_FreeFilterRows},
};
const int kActiveKindCount = 3;

// The active category while an editor holds the settings document, and which of the active
// schemes it held when the editor took it: only those can the editor rename or delete.
std::string heldCategory;
bool heldActive[kActiveKindCount];

// The category whose active schemes an editor can change: "" for none, or for a scheme-table
// document, which no editor changes.
std::string editableCategory(void) {
    const char *category = vexa_activeCategory;
    if (qf_StrIsEmpty(category) || qf_StrIEqual(category, VEXA_NONE) || vexa_IsReservedCategoryName(category))
        return "";
    return category;
}

bool isActive(const char *scheme) { return !qf_StrIsEmpty(scheme) && !qf_StrIEqual(scheme, VEXA_NONE); }

// The active schemes of the active category are loaded again from the saved settings, so that
// the next run uses what the editor changed. One that the category held when the editor began
// and holds no more (the editor renamed or deleted it) is no longer active, as at start-up: its
// name becomes "<none>", its rules go, and the user is told. The others stay as they are (a
// scheme of a scheme-table document, the filter dialog's unsaved custom scheme).
void reloadActiveSchemes(FdkObjectId doc) {
    std::string category = editableCategory();
    if (category.empty())
        return;
    std::string gone;
    for (int i = 0; i < kActiveKindCount; i++) {
        const ActiveKind &k = kActiveKinds[i];
        if (!isActive(*k.scheme))
            continue;
        if (vexa_FindSchemeElement(doc, category.c_str(), k.container, *k.scheme)) {
            k.load(doc, category.c_str(), *k.scheme);
        } else if (heldActive[i] && category == heldCategory) {
            gone += std::string(k.label) + ": " + *k.scheme + "\n";
            qf_StrAssign(k.scheme, VEXA_NONE);
            k.drop();
        }
    }
    FdkErrno = 0;
    if (!gone.empty()) {
        char *text = vexa_FillMessageText("VEXA_MSG_STGS_EDIT_50", -1, category.c_str(), gone.c_str(), nullptr);
        vexa_ShowMessage(text);
        qf_StrFree(&text);
    }
}

} // namespace

void vexa_NoteActiveSchemes(FdkObjectId doc) {
    heldCategory = editableCategory();
    for (int i = 0; i < kActiveKindCount; i++)
        heldActive[i] = !heldCategory.empty() && isActive(*kActiveKinds[i].scheme) &&
                        vexa_FindSchemeElement(doc, heldCategory.c_str(), kActiveKinds[i].container,
                                               *kActiveKinds[i].scheme) != 0;
    FdkErrno = 0;
}

void vexa_SaveAndCloseEditor(int editor) {
    FdkObjectId doc = vexa_mainSettingsDoc;
    if (!doc) {
        vexa_ShowMessage("VEXA_MSG_GEN_2");
        closeDialogs(editor, 1);
        return;
    }
    if (editor == 8)
        writeXPathHistory(doc);
    int saved = vexa_SaveMainSettingsAndLocalCopy(doc);
    if (saved == VEXA_SAVED_NOTHING) {
        // Nothing was written: the editor stays up with its changes, so the user can try again
        // once the file can be written, or cancel.
        vexa_ShowMessageWith("VEXA_MSG_STGS_EDIT_38", vexa_mainSettingsPath);
        FdkSetReturnValue(FDK_KEEP_DIALOG_OPEN);
        return;
    }
    if (saved == VEXA_SAVED_MASTER)
        vexa_ShowMessageWith("VEXA_MSG_STGS_EDIT_39", vexa_localCopyPath);
    reloadActiveSchemes(vexa_mainSettingsDoc);
    if (qf_debugMode != 1)
        vexa_ReleaseMainSettingsDoc();
    vexa_mainSettingsDoc = 0;
    closeDialogs(editor, 1);
    FdkErrno = 0;
}

void vexa_CloseEditorWithoutSaving(int editor, int closeDialog) {
    // A master the user has open gets back what it held, in the prompting debug mode too.
    vexa_PutBackMainSettingsWindow();
    if (qf_debugMode != 1)
        vexa_ReleaseMainSettingsDoc();
    vexa_mainSettingsDoc = 0;
    closeDialogs(editor, closeDialog);
    FdkErrno = 0;
}
