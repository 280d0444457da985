// The host's menu-command callback: each command number to its handler.
#include "../coloring/vexa_coloring.h"
#include "../coloring/vexa_validation.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_session_docs.h"
#include "../editors/vexa_editors.h"
#include "../filtering/vexa_filtering.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../foundation/qf_translate.h"
#include "../host/fdk.h"
#include "vexa_active_scheme_dialog.h"
#include "vexa_developer_test.h"
#include "vexa_dialog_strings.h"
#include "vexa_install.h"
#include "vexa_local_settings.h"
#include "vexa_main_settings.h"
#include "vexa_menus.h"
#include "vexa_messages.h"
#include "vexa_scheme_tables.h"
#include "vexa_settings_paths.h"
#include "vexa_settings_upgrade.h"
#include "vexa_startup.h"

namespace {

// The active-scheme dialog's kinds.
enum { kColoringKind = 18, kValidationKind = 24, kFilterKind = 25 };

// A message text (fetched by id, its conversions those of the English text) filled with one
// value in the shared buffer.
const char *formatMessage(const char *id, const char *value) {
    // The text is built in the shared qf_formatBuffer, which versionWarning also fills, so a
    // caller must use the returned pointer before the next fill; a null value is printed as an
    // empty string.
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText(id), value ? value : "");
    return qf_formatBuffer;
}

void openLocalSettingsFile(void) {
    vexa_ShowMessage(formatMessage("VEXA_MSG_GEN_23", vexa_localSettingsPath));
    // A copy of message 24's text goes to qf_OpenInNotepad along with the settings path, and it is
    // freed once that call returns.
    char *missing = qf_StrCopy(vexa_GetMessageText("VEXA_MSG_GEN_24"));
    qf_OpenInNotepad(vexa_notepadPath, vexa_localSettingsPath, missing);
    qf_StrFree(&missing);
}

// The one question per session before the first uncolor.
void uncolor(int code) {
    // When the user declines, the flag stays set and the question comes again at the next uncolor.
    // Once confirmed, or when the flag is already 0, it is cleared and uncolor codes 16 and 17 run
    // without asking.
    if (vexa_promptPreUncolor && !vexa_ConfirmMessage("VEXA_MSG_GEN_22"))
        return;
    vexa_promptPreUncolor = 0;
    vexa_RunColoringCommand(0, code, 0, 1, 0);
}

// Commands 33 to 35: print the active scheme of a kind, when there is one.
void printScheme(const char *activeScheme, void (*print)(void)) {
    if (!activeScheme || qf_StrIEqual(activeScheme, "<none>"))
        vexa_ShowMessage("VEXA_MSG_GEN_29");
    else
        print();
}

void setLanguage(void) {
    // An empty or null answer leaves vexa_language unchanged; the returned string is freed in
    // either case.
    char *language = qf_SetLanguage(1, "", 1, 1);
    if (!qf_StrIsEmpty(language))
        qf_StrAssign(&vexa_language, language);
    qf_StrFree(&language);
}

void versionWarning(void) {
    // Message 31's text is filled with the host major version the plug-in expects and is shown
    // from the shared buffer.
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText("VEXA_MSG_GEN_31"), vexa_expectedHostMajor);
    vexa_ShowMessage(qf_formatBuffer);
}

} // namespace

void F_ApiCommand(int command) {
    // Only command 25 reads this value: it checks the scheme table when a document came back, and
    // shows message 10 when the value is 0.
    FdkObjectId activeDoc = qf_ActivateDoc(0);
    switch (command) {
    case 1: vexa_RunDeveloperTest(); break;
    case 2: vexa_OpenClassicSchemeEditor(0); break;
    case 3: vexa_OpenAttributeLibrary(0); break;
    case 4: vexa_EditMasterColorList(0); break;
    // Commands 5 to 7 run coloring codes 10, 14 and 15 with the last three arguments all 1. The
    // uncolor commands instead pass 0, 1, 0 through uncolor.
    case 5: vexa_RunColoringCommand(0, 10, 1, 1, 1); break;
    case 6: vexa_RunColoringCommand(0, 14, 1, 1, 1); break;
    case 7: vexa_RunColoringCommand(0, 15, 1, 1, 1); break;
    case 8: vexa_OpenActiveSchemeDialog(kColoringKind); break;
    case 9: vexa_OpenFilterDialog(4, 0); break;
    case 10: vexa_OpenFilterDialog(5, 0); break;
    case 11: vexa_RunValidationCommand(VEXA_VALIDATE_SELECTION, 0, 0); break;
    case 12: vexa_RunValidationCommand(VEXA_VALIDATE_DOC, 1, 0); break;
    case 13: vexa_RunValidationCommand(VEXA_VALIDATE_BOOK, 1, 0); break;
    case 14: vexa_OpenActiveSchemeDialog(kValidationKind); break;
    case 15: openLocalSettingsFile(); break;
    // Each restore command passes its own per-session prompt setting as the second argument, and
    // document restore also passes 1.
    case 16: vexa_RestoreDocument(0, vexa_promptPreRestoreDocument, 1); break;
    case 17: vexa_RestoreBook(0, vexa_promptPreRestoreBook); break;
    case 18: vexa_MigratePredecessorSettings(); break;
    case 19: vexa_ShowAbout(); break;
    case 20: uncolor(16); break;
    case 21: uncolor(17); break;
    case 22: vexa_OpenXPathSchemeEditor(0); break;
    case 24: vexa_MigrateLegacyMainSettings(); break;
    case 25:
        if (activeDoc)
            vexa_CheckSchemeTable(0, 0, 0, 1);
        else
            vexa_ShowMessage("VEXA_MSG_GEN_10");
        break;
    case 26:
        // Message 25 is shown whatever the read returns.
        vexa_ReadLocalSettings(1);
        vexa_ShowMessage("VEXA_MSG_GEN_25");
        break;
    case 27: vexa_SetMainSettingsFileLocation(nullptr, 1, 1); break;
    case 28: setLanguage(); break;
    case 29: vexa_CreateDialogStringsFile(); break;
    case 30: vexa_WriteDialogStringsFile(0, 1); break;
    case 31: qf_OpenLanguageFile(1, "", 3, 1, 0, 1); break;
    case 32: vexa_OpenActiveSchemeDialog(kFilterKind); break;
    case 33: printScheme(vexa_activeFilterScheme, vexa_PrintFilterSchemeParms); break;
    case 34: printScheme(vexa_activeValidationScheme, vexa_PrintValSchemeParms); break;
    case 35: printScheme(vexa_activeColoringScheme, vexa_PrintColoringSchemeParms); break;
    case 36: vexa_OpenMainSettingsFileCommand(); break;
    case 37: vexa_OpenMainSettingsLocalCopyCommand(); break;
    case VEXA_CMD_VERSION_WARNING: versionWarning(); break;
    case 39: vexa_OpenBatchFilterDialog(0); break;
    default: break; // 23 and unknown numbers do nothing
    }
}
