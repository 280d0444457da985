// An open dialog translated through a table and back, and the label padding stripped.
#include <string>

#include "foundation/qf_dialog_translation.h"
#include "foundation/qf_dialogs.h"
#include "foundation/qf_translate.h"
#include "foundation_test.h"
#include "host/emu/emu_control.h"
#include "support/doc_builder.h"

namespace {

std::string take(char *s) {
    std::string out = s ? s : "(null)";
    FdkFreeString(s);
    return out;
}

class DialogTranslation : public EmuTest {
protected:
    void SetUp() override {
        EmuTest::SetUp();
        std::string client = docs::tempFolder();
        emu::setClientDir(client);
        docs::writeFile(client + "\\VEXA_Strings_Dialogs_German.fm",
                        docs::readFile(docs::fixturePath("VEXA_Strings_Dialogs_German.fm")));
        dlg = FdkOpenResource(FDK_RESOURCE_DIALOG, "VEXA_DIALOG_SELFTEST");
        ASSERT_NE(dlg, 0u);
        // A title, a button with an access key, a text box and a pop-up entry the table knows.
        FdkSetString(0, dlg, FDK_P_LABEL, "Filter Book");
        FdkSetString(0, FdkGetDialogItemId(dlg, 9), FDK_P_LABEL, "Filter &Document");
        qf_SetItemText(dlg, 11, "Filter Book", "");
        FdkStrings entries{0, nullptr};
        for (const char *e : {"Filter Document", "Other"})
            qf_StrListAppend(&entries, e);
        qf_SetPopupLabels(dlg, 3, &entries, "", "");
        qf_StrListFree(&entries);
    }
    void TearDown() override {
        qf_CloseDialog(dlg);
        qf_TranslationShutdown();
        EmuTest::TearDown();
    }
    std::string label(int item) const { return take(FdkGetString(0, FdkGetDialogItemId(dlg, item), FDK_P_LABEL)); }
    std::string title() const { return take(FdkGetString(0, dlg, FDK_P_LABEL)); }
    std::vector<std::string> popup() const {
        FdkStrings l = FdkGetStrings(0, FdkGetDialogItemId(dlg, 3), FDK_P_ITEM_ENTRIES);
        std::vector<std::string> out(l.val, l.val + l.len);
        FdkFreeStrings(&l);
        return out;
    }
    FdkObjectId dlg = 0;
};

TEST_F(DialogTranslation, GermanAndBackToEnglish) {
    qf_TranslationInit("VEXA", "", "German");
    // toEnglish before any translation through the table changes nothing.
    EXPECT_EQ(qf_TranslateDialog(dlg, "Filter Book", "VEXA - Filtering", 1, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(qf_TranslateDialog(dlg, "Filter Book", "VEXA - Filtering", 1, 0, 1, 1, 1, 1), 4);
    EXPECT_EQ(title(), "Buch filtern");
    EXPECT_EQ(label(9), "Dokument filtern") << "found without its access key";
    EXPECT_EQ(take(qf_GetItemText(dlg, 11, "")), "Buch filtern");
    EXPECT_EQ(popup(), (std::vector<std::string>{" ", "Dokument filtern", "Other"}));
    EXPECT_EQ(qf_TranslateDialog(dlg, "Buch filtern", "VEXA - Filtering", 0, 1, 1, 0, 1, 0), 3);
    EXPECT_EQ(title(), "Filter Book");
    EXPECT_EQ(label(9), "Filter Document");
    EXPECT_EQ(take(qf_GetItemText(dlg, 11, "")), "Buch filtern") << "text boxes left alone when not asked for";
}

TEST_F(DialogTranslation, EnglishChangesNothing) {
    qf_TranslationInit("VEXA", "", "English");
    EXPECT_EQ(qf_TranslateDialog(dlg, "Filter Book", "VEXA - Filtering", 1, 0, 1, 1, 1, 1), 0);
    EXPECT_EQ(label(9), "Filter &Document");
}

TEST_F(DialogTranslation, TildesLeaveLabelsButNotTexts) {
    qf_SetItemText(dlg, 11, "a~b", "");
    qf_StripDialogTildes(dlg);
    EXPECT_EQ(label(1), "Choose a value:");
    EXPECT_EQ(take(qf_GetItemText(dlg, 11, "")), "a~b");
}

} // namespace
