// The two ways a settings editor ends: saving the held main settings document to the master path
// and over the local copy, or dropping every change made in the editor.
#include "vexa_editors.h"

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

// The active schemes of the active category are loaded again from the saved settings, so that
// the next run uses what the editor changed. A scheme taken from a scheme table in a document
// stays as it is, and so does one the editor renamed or deleted: it keeps the rules it was
// loaded with.
void reloadActiveSchemes(FdkObjectId doc) {
    const char *category = vexa_activeCategory;
    if (qf_StrIsEmpty(category) || qf_StrIEqual(category, VEXA_NONE) || vexa_IsReservedCategoryName(category))
        return;
    auto found = [&](const char *container, const char *scheme) {
        return !qf_StrIsEmpty(scheme) && !qf_StrIEqual(scheme, VEXA_NONE) &&
               vexa_FindSchemeElement(doc, category, container, scheme) != 0;
    };
    if (found(VEXA_COLORING_SCHEMES, vexa_activeColoringScheme))
        vexa_LoadColoringScheme(category, vexa_activeColoringScheme, 1);
    if (found(VEXA_VALIDATION_SCHEMES, vexa_activeValidationScheme))
        vexa_LoadValidationScheme(category, vexa_activeValidationScheme, 1);
    if (found(VEXA_FILTER_SCHEMES, vexa_activeFilterScheme))
        vexa_LoadFilterScheme(doc, category, vexa_activeFilterScheme, 1);
    FdkErrno = 0;
}

} // namespace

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
    if (qf_debugMode != 1)
        vexa_ReleaseMainSettingsDoc();
    vexa_mainSettingsDoc = 0;
    closeDialogs(editor, closeDialog);
    FdkErrno = 0;
}
