// An open dialog translated through a table and back, and the label padding stripped.
#include <string>

#include "foundation/qf_dialog_translation.h"
#include "doclib/qf_host_utils.h"
#include "doclib/qf_text_cells.h"
#include "foundation/qf_dialogs.h"
#include "foundation/qf_language_upkeep.h"
#include "foundation/qf_translate.h"
#include "foundation_test.h"
#include "host/emu/emu_control.h"
#include "support/doc_builder.h"

namespace {

// Copies a string the kit handed over into a std::string and frees the original; a null answer
// becomes the text "(null)", so an unexpected null shows up in a failed expectation instead of
// building a std::string from a null pointer.
std::string take(char *s) {
    std::string out = s ? s : "(null)";
    FdkFreeString(s);
    return out;
}

// Each test starts with its own temporary client folder holding a copy of the German strings
// document, and with the self-test dialog open and filled with English texts the German table
// knows.
class DialogTranslation : public EmuTest {
protected:
    void SetUp() override {
        EmuTest::SetUp();
        std::string client = docs::tempFolder();
        emu::setClientDir(client);
        docs::writeFile(client + "\\VEXA_Strings_Dialogs_German.fm",
                        docs::readFile(docs::fixturePath("VEXA_Strings_Dialogs_German.fm")));
        // A fatal failure in SetUp skips the test body, so no test runs against a dialog id of 0.
        dlg = FdkOpenResource(FDK_RESOURCE_DIALOG, "VEXA_DIALOG_SELFTEST");
        ASSERT_NE(dlg, 0u);
        // A title, a button with an access key, a text box and a pop-up entry the table knows.
        FdkSetString(0, dlg, FDK_P_LABEL, "Filter Book");
        FdkSetString(0, FdkGetDialogItemId(dlg, 9), FDK_P_LABEL, "Filter &Document");
        qf_SetItemText(dlg, 11, "Filter Book", "");
        // The pop-up's entries are built in a local list and freed once qf_SetPopupLabels returns;
        // popup() later reads them back from the dialog itself.
        FdkStrings entries{0, nullptr};
        for (const char *e : {"Filter Document", "Other"})
            qf_StrListAppend(&entries, e);
        // An empty first entry still puts a blank " " at the front of the pop-up, which is why
        // popup() is expected to start with " ".
        qf_SetPopupLabels(dlg, 3, &entries, "", "");
        qf_StrListFree(&entries);
    }
    // The dialog is closed before the translation tables are shut down, and the emulator's own
    // teardown runs last.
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
    // "Other" is not in the table and stays English, and the blank in front is kept.
    EXPECT_EQ(popup(), (std::vector<std::string>{" ", "Dokument filtern", "Other"}));
    // Back to English the count is 3, and text box 11 is not among the changed items, so it stays
    // German.
    EXPECT_EQ(qf_TranslateDialog(dlg, "Buch filtern", "VEXA - Filtering", 0, 1, 1, 0, 1, 0), 3);
    EXPECT_EQ(title(), "Filter Book");
    EXPECT_EQ(label(9), "Filter Document");
    EXPECT_EQ(take(qf_GetItemText(dlg, 11, "")), "Buch filtern") << "text boxes left alone when not asked for";
}

TEST_F(DialogTranslation, EnglishChangesNothing) {
    qf_TranslationInit("VEXA", "", "English");
    // With English chosen nothing is looked up: the count is 0 and even the access key marker in
    // button 9's label survives.
    EXPECT_EQ(qf_TranslateDialog(dlg, "Filter Book", "VEXA - Filtering", 1, 0, 1, 1, 1, 1), 0);
    EXPECT_EQ(label(9), "Filter &Document");
}

TEST_F(DialogTranslation, TildesLeaveLabelsButNotTexts) {
    qf_SetItemText(dlg, 11, "a~b", "");
    // Label 1 of the resource loses its padding, while the tilde typed into text box 11 stays.
    qf_StripDialogTildes(dlg);
    EXPECT_EQ(label(1), "Choose a value:");
    EXPECT_EQ(take(qf_GetItemText(dlg, 11, "")), "a~b");
}

// The language-document upkeep on the shipped template: tables made from its template table,
// rows added once per label (ignoring case), unused rows counted and marked.
class LanguageUpkeep : public EmuTest {
protected:
    // The template is not copied here; tests that need it call shipTemplate, so one test can check
    // the alert given when it is missing.
    void SetUp() override {
        EmuTest::SetUp();
        client = docs::tempFolder();
        emu::setClientDir(client);
        qf_TranslationInit("VEXA", "", "English");
    }
    void TearDown() override {
        qf_TranslationShutdown();
        EmuTest::TearDown();
    }
    void shipTemplate() {
        docs::writeFile(client + "\\QF_TranslationFileTemplate.fm",
                        docs::readFile(std::string(VEXA_SOURCE_DIR) + "/resources/QF_TranslationFileTemplate.fm"));
    }
    // Walks the table's rows from the first through each row's next link and collects the text of
    // cell 1 of every row whose type is 1.
    static std::vector<std::string> keys(FdkObjectId doc, FdkObjectId table) {
        std::vector<std::string> out;
        for (FdkObjectId row = FdkGetId(doc, table, FDK_P_TABLE_FIRST_ROW); row; row = FdkGetId(doc, row, FDK_P_ROW_NEXT))
            if (FdkGetInt(doc, row, FDK_P_ROW_TYPE) == 1)
                out.push_back(take(qf_GetCellText(doc, row, 1, 0, 0, 0)));
        return out;
    }
    // The caller frees the returned list with qf_StrListFree.
    static FdkStrings list(std::initializer_list<const char *> texts) {
        FdkStrings l{0, nullptr};
        for (const char *t : texts)
            qf_StrListAppend(&l, t);
        return l;
    }
    std::string client;
};

TEST_F(LanguageUpkeep, RowsAreAddedOnceAndUnusedOnesMarked) {
    shipTemplate();
    FdkObjectId doc = qf_CheckTranslationTemplate();
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(qf_HasTranslationTemplate(doc), 1);
    // "Alpha" appears twice and an empty text once, yet only "Alpha" and "beta" become rows.
    FdkStrings first = list({"Alpha", "beta", "Alpha", ""});
    FdkObjectId table = qf_AddMissingTranslationRows(doc, 0, "VEXA - Tests", &first);
    ASSERT_NE(table, 0u);
    EXPECT_EQ(keys(doc, table), (std::vector<std::string>{"Alpha", "beta"})) << "the placeholder row went";
    EXPECT_EQ(qf_FindTable(doc, "VEXA - Tests", "", 1), table) << "found by its own title";
    // "ALPHA" and "Beta" match the existing rows ignoring case, so only "Gamma" is added and the
    // same table comes back.
    FdkStrings second = list({"ALPHA", "Beta", "Gamma"});
    EXPECT_EQ(qf_AddMissingTranslationRows(doc, 0, "VEXA - Tests", &second), table);
    EXPECT_EQ(keys(doc, table), (std::vector<std::string>{"Alpha", "beta", "Gamma"}));
    FdkStrings used = list({"alpha", "GAMMA"});
    // Saving may give the document a new id, so doc is reassigned; the saved file's text is
    // returned so character formats can be searched in it.
    auto saved = [&] {
        doc = docs::save(doc, client + "\\saved.fm");
        return docs::readFile(client + "\\saved.fm");
    };
    // With "alpha" and "GAMMA" used, "beta" is the one unused row; the last argument 0 only counts
    // it, 1 also gives its text the Red character format.
    EXPECT_EQ(qf_MarkUntranslatedRows(doc, table, &used, 0), 1);
    EXPECT_EQ(saved().find("char-format=\"Red\""), std::string::npos) << "counting marks nothing";
    EXPECT_EQ(qf_MarkUntranslatedRows(doc, table, &used, 1), 1);
    EXPECT_NE(saved().find("t=\"beta\" char-format=\"Red\""), std::string::npos);
    for (FdkStrings *l : {&first, &second, &used})
        qf_StrListFree(l);
}

TEST_F(LanguageUpkeep, WithoutTheTemplateNothingIsMade) {
    // No template in the client folder: no document is made and exactly one alert names what is
    // missing.
    EXPECT_EQ(qf_CheckTranslationTemplate(), 0u);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_NE(emu::alerts()[0].text.find("unable to locate the template for language translation files"),
              std::string::npos);
}

TEST_F(LanguageUpkeep, DialogLabelsAreCollectedOnce) {
    FdkObjectId dlg = FdkOpenResource(FDK_RESOURCE_DIALOG, "VEXA_DIALOG_SELFTEST");
    ASSERT_NE(dlg, 0u);
    FdkSetString(0, FdkGetDialogItemId(dlg, 9), FDK_P_LABEL, "&Same");
    FdkSetString(0, FdkGetDialogItemId(dlg, 10), FDK_P_LABEL, "Same");
    // "&Same" and "Same" are the same label once the access key marker is dropped, so it is
    // collected once.
    FdkStrings labels = qf_CollectDialogLabels(dlg, 0, 0, 0, 0, 1);
    int same = 0;
    for (uint32_t i = 0; i < labels.len; i++)
        same += std::string(labels.val[i]) == "Same";
    EXPECT_EQ(same, 1);
    qf_StrListFree(&labels);
    qf_CloseDialog(dlg);
}

} // namespace
