// Fixture of the scheme editors' tests: a copy of the shipped main settings document as master
// and local copy, the plug-in bound as the host's client (its dialog events routed), and helpers
// that read the held settings document and the messages shown.
#ifndef VEXA_TEST_EDITOR_TEST_H
#define VEXA_TEST_EDITOR_TEST_H

#include <optional>
#include <string>
#include <vector>

#include "editors/vexa_editors.h"
#include "foundation/qf_dialogs.h"
#include "foundation/qf_lists.h"
#include "host/fdk_client.h"
#include "plugin/vexa_install.h"
#include "plugin/vexa_local_settings.h"
#include "support/main_settings_fixture.h"
#include "xpath/xpath_entry.h"

using Values = std::vector<std::string>;

inline const char *const kCategories = "//SchemeCategories/SchemeCategory/CategorySettings/Name";
inline const char *const kColoring = "//SchemeCategories/SchemeCategory/ColoringSchemes/Scheme/SchemeSettings/Name";

class EditorTest : public MainSettingsTest {
protected:
    void SetUp() override {
        // Session state that outlives the editor, set up before the leak count starts.
        qf_InitDialogResults();
        qf_StrAssign(&vexa_editorKind, "Filter");
        qf_StrAssign(&vexa_editorCategory, "<none>");
        MainSettingsTest::SetUp();
        F_ApiClientInit(FDK_KIT_VERSION);
        vexa_promptDeleteSchemeItem = 1;
        vexa_hostMajorVersion = 17;
    }
    void TearDown() override {
        vexa_classicEditorDialog = 0;
        qf_StrListFree(&qf_listEditorCopy); // the list editor's second copy of its last result
        MainSettingsTest::TearDown();
        emu::unloadPlugin();
    }
    // Each answer fills one drop-down prompt (nullopt: OK on the suggested text, "\x1b": Cancel).
    static void answerPrompts(const std::vector<std::optional<std::string>> &answers) {
        using namespace emu::act;
        for (const auto &a : answers) {
            if (a && *a == "\x1b")
                emu::scriptDialog(QF_DLG_DROP_DOWN, {click(5)});
            else if (a)
                emu::scriptDialog(QF_DLG_DROP_DOWN, {setText(3, *a), click(4)});
            else
                emu::scriptDialog(QF_DLG_DROP_DOWN, {click(4)});
        }
    }
    // The texts the query finds in the held settings document.
    static Values values(const char *query) {
        FdkStrings found = xpath_FindAllValues(vexa_mainSettingsDoc, 0, 0, query, 0);
        Values out(found.val, found.val + found.len);
        qf_StrListFree(&found);
        return out;
    }
    static Values entries(FdkObjectId dlg, int item) {
        FdkStrings l = qf_GetListLabels(dlg, item, "");
        Values out(l.val, l.val + l.len);
        qf_StrListFree(&l);
        return out;
    }
    // Whether a message of that id was shown (its English text up to its first line break).
    static bool shown(const char *id) {
        std::string text = vexa_EnglishMessageText(id);
        text = text.substr(0, text.find_first_of("\n%"));
        for (const auto &a : emu::alerts())
            if (a.text.find(text) != std::string::npos)
                return true;
        return false;
    }
    static emu::DialogAction capture(const char *query, Values &into) {
        return emu::act::inspect([query, &into](FdkObjectId) { into = values(query); });
    }
};

#endif
