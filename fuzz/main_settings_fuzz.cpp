// Fuzz target of the main settings document loader: any settings file, in the current layout or
// an older one, is read into the schemes, rules, attribute library, colour list and expression
// history, or refused with a message; never a crash, hang, leak or undefined behaviour.
// The first byte chooses how the file reaches the plug-in: 0 as the master the local settings name
// (read at start-up, then every scheme of it loaded, the editors opened over it), 1 as an older
// main settings file migrated into the master, 2 as a predecessor's settings document migrated
// into the master.
#include <cstddef>
#include <cstdint>
#include <string>

#include "coloring/vexa_color_scheme.h"
#include "coloring/vexa_validation.h"
#include "editors/vexa_editors.h"
#include "filtering/vexa_filter_scheme.h"
#include "filtering/vexa_filtering.h"
#include "foundation/qf_dialogs.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "fuzz_session.h"
#include "host/emu/emu_docs_control.h"
#include "host/emu/emu_user.h"
#include "host/fdk.h"
#include "plugin/vexa_install.h"
#include "plugin/vexa_local_settings.h"
#include "plugin/vexa_main_settings.h"
#include "plugin/vexa_settings_upgrade.h"
#include "xpath/xpath_entry.h"

namespace {

const char *const kMaster = "C:\\VEXA\\Master.fm";
const char *const kInput = "C:\\VEXA\\Input.fm";
constexpr uint32_t kMostPerList = 6; // the loads of one input stay few: each one reads the whole document

std::string localSettingsNamingTheMaster() {
    std::string text = fuzz::shippedFiles().at("VEXA_Local_Settings.txt");
    size_t at = text.find("MAIN_SETTINGS_PATH=DEFAULT");
    if (at == std::string::npos)
        fuzz::fault("main settings", "the shipped local settings name no main settings path");
    return text.replace(at, 26, std::string("MAIN_SETTINGS_PATH=") + kMaster);
}

// Every scheme of every category loaded from the held document, printed, and freed again.
void loadEverySchemeOf(FdkObjectId doc) {
    FdkInts categories = xpath_FindAll(doc, 0, "//SchemeCategory", 0, nullptr, 0);
    for (uint32_t c = 0; c < categories.len && c < kMostPerList; c++) {
        FdkObjectId category = static_cast<FdkObjectId>(categories.val[c]);
        char *name = vexa_SettingsText(doc, category, "CategorySettings/Name", 255);
        const char *const containers[] = {VEXA_COLORING_SCHEMES, VEXA_FILTER_SCHEMES, VEXA_VALIDATION_SCHEMES};
        for (int kind = 0; kind < 3; kind++) {
            std::string query = std::string(containers[kind]) + "/Scheme/SchemeSettings/Name";
            FdkStrings schemes = xpath_FindAllValues(doc, category, 0, query.c_str(), 0);
            for (uint32_t s = 0; s < schemes.len && s < kMostPerList; s++) {
                const char *scheme = schemes.val[s];
                if (kind == 0) {
                    if (vexa_LoadColoringScheme(name, scheme, 1) == VEXA_SCHEME_LOADED) {
                        char *missing = nullptr;
                        vexa_ResolveRuleColors(doc, &missing);
                        qf_StrFree(&missing);
                        vexa_PrintColoringSchemeParms();
                    }
                    vexa_FreeColorRules();
                } else if (kind == 1) {
                    if (vexa_LoadFilterScheme(doc, name, scheme, 1) == 1) {
                        vexa_CheckFilterSchemeExpressions(1);
                        vexa_PrintFilterSchemeParms();
                    }
                    vexa_FreeFilterRows();
                } else {
                    if (vexa_LoadValidationScheme(name, scheme, 1) == 1)
                        vexa_PrintValSchemeParms();
                    vexa_FreeValidationScheme();
                }
            }
            qf_StrListFree(&schemes);
        }
        qf_StrFree(&name);
    }
    FdkFreeInts(&categories);

    FdkStrings names = vexa_ListCategoryNames(1, 1);
    qf_StrListFree(&names);
    FdkStrings attributes = xpath_FindAllValues(doc, 0, 0, "//AttributeList/Attribute/Name", 0);
    for (uint32_t i = 0; i < attributes.len && i < kMostPerList; i++) {
        FdkStrings values = vexa_LibraryValues(attributes.val[i]);
        qf_StrListFree(&values);
    }
    qf_StrListFree(&attributes);
    FdkStrings colors{0, nullptr};
    vexa_ListColors(&colors, 1, 1);
    qf_StrListFree(&colors);
}

// The editors that read the document themselves: each reads it, shows its dialog (closed again
// at once, nobody being there to use it) and lets it go.
void openTheEditors() {
    vexa_EditMasterColorList(0);
    vexa_OpenAttributeLibrary(1);
    qf_CloseDialog(vexa_attributeLibraryDialog);
    vexa_attributeLibraryDialog = 0;
    vexa_OpenXPathSchemeEditor(1);
    qf_CloseDialog(vexa_xpathEditorDialog);
    vexa_xpathEditorDialog = 0;
    qf_StrListFree(&vexa_parsableHistory);
    vexa_ReleaseMainSettingsDoc();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    auto [mode, file] = fuzz::splitInput(data, size, 3);
    if (mode < 0)
        return 0;
    // Each input starts as a new session would: nothing open, the local copy as shipped, the
    // globals and the local settings (naming the master in mode 0) read anew.
    fuzz::closeEverything();
    vexa_mainSettingsDoc = 0;
    const auto &shipped = fuzz::shippedFiles();
    fuzz::writeFile(fuzz::clientFolder() / "VEXA_MainSettings_LocalCopy.fm", shipped.at("VEXA_MainSettings_LocalCopy.fm"));
    fuzz::writeFile(fuzz::clientFolder() / "VEXA_Local_Settings.txt",
                    mode == 0 ? localSettingsNamingTheMaster() : shipped.at("VEXA_Local_Settings.txt"));
    fuzz::writeFile(fuzz::clientFolder() / (mode == 0 ? "Master.fm" : "Input.fm"), file);
    vexa_InitGlobals();
    vexa_ReadLocalSettings(1);
    if (mode == 0) {
        // A master that did not validate leaves the shipped local copy in use: the master is read
        // all the same, through the upgrade where its layout is older.
        qf_StrAssign(&vexa_mainSettingsPath, kMaster);
        vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(0, 0, 0);
        if (vexa_mainSettingsDoc)
            loadEverySchemeOf(vexa_mainSettingsDoc);
        vexa_ReleaseMainSettingsDoc();
        openTheEditors();
        return 0;
    }
    if (mode == 1) {
        emu::answerAlerts({true, true, true, true});
        emu::answerFileChooser(std::string(kInput));
        vexa_MigrateLegacyMainSettings();
    } else {
        if (!emu::userOpen(kInput))
            return 0;
        emu::answerAlerts({true, true, true, true});
        vexa_MigratePredecessorSettings();
    }
    vexa_ReleaseMainSettingsDoc();
    // What was migrated reads back as a main settings document.
    vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(0, 0, 0);
    if (!vexa_mainSettingsDoc)
        fuzz::fault("main settings", "the master no longer opens after a migration");
    loadEverySchemeOf(vexa_mainSettingsDoc);
    vexa_ReleaseMainSettingsDoc();
    return 0;
}
