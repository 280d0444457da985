// Fixture for the common dialogs: the plug-in bound as the host's client (its dialog events are
// routed by F_ApiDialogEvent), the shared result state ready, and helpers to read items.
#ifndef VEXA_TEST_DIALOG_TEST_H
#define VEXA_TEST_DIALOG_TEST_H

#include <string>
#include <vector>

#include "foundation/qf_dialogs.h"
#include "foundation_test.h"
#include "host/fdk_client.h"

namespace ft {

class DialogTest : public EmuTest {
protected:
    void SetUp() override {
        // The result state lives for the session; allocate it before the leak count starts.
        qf_InitDialogResults();
        qf_StrAssign(&qf_dialogTable, "");
        qf_SetDefaultDropDownList(nullptr);
        EmuTest::SetUp();
        F_ApiClientInit(FDK_KIT_VERSION);
        qf_dialogOk = 0;
        qf_dialogCheckBox = 0;
        qf_promptDialog = qf_twoDropDownsDialog = qf_oneDropDownDialog = qf_listEditorDialog = qf_statusDialog = 0;
    }
    void TearDown() override {
        qf_SetDefaultDropDownList(nullptr);
        EmuTest::TearDown();
        emu::unloadPlugin();
    }
    static std::string label(FdkObjectId dlg, int item) { return Str::adopt(qf_GetItemLabel(dlg, item, "")).str(); }
    static std::string text(FdkObjectId dlg, int item) { return Str::adopt(qf_GetItemText(dlg, item, "")).str(); }
    static int prop(FdkObjectId dlg, int item, int property) {
        return FdkGetInt(0, FdkGetDialogItemId(dlg, item), property);
    }
    static Strings entries(FdkObjectId dlg, int item) {
        return List::adopt(FdkGetStrings(0, FdkGetDialogItemId(dlg, item), 1703)).items();
    }
    // The last dialog shown to the user (its number, title and visible lines).
    static const emu::Shown &lastDialog() {
        static emu::Shown none;
        for (auto it = emu::shown().rbegin(); it != emu::shown().rend(); ++it)
            if (it->kind == emu::ShownKind::Dialog)
                return *it;
        return none;
    }
};

} // namespace ft

#endif
