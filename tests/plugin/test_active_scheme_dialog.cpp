// The active-scheme dialog inside the plug-in: the settings document it holds and releases, a
// scheme-table document closed before OK, the separator's pick, an unknown kind; and the filter
// dialog's read-only view of an XPath scheme.
#include <gtest/gtest.h>

#include "coloring/vexa_coloring_engine.h"
#include "coloring/vexa_validation.h"
#include "filtering/vexa_filter_options.h"
#include "filtering/vexa_filter_scheme.h"
#include "filtering/vexa_filtering.h"
#include "foundation/qf_dialogs.h"
#include "foundation/qf_lists.h"
#include "host/fdk_client.h"
#include "plugin/vexa_active_scheme_dialog.h"
#include "plugin/vexa_scheme_tables.h"
#include "support/main_settings_fixture.h"
#include "support/scheme_table_doc.h"

// Each test starts with the local settings copy holding the shipped text, Sample book as the
// active category, Drafts as the active coloring scheme and the run not cancelled. TearDown
// releases the globals the dialog code can fill, because globals outlive a single test.
class ActiveSchemeDialogUnit : public MainSettingsTest {
protected:
    void SetUp() override {
        MainSettingsTest::SetUp();
        F_ApiClientInit(FDK_KIT_VERSION); // the dialog's events reach the plug-in
        docs::writeFile(local, shippedText());
        qf_StrAssign(&vexa_activeCategory, "Sample book");
        qf_StrAssign(&vexa_activeColoringScheme, "Drafts");
        vexa_runCancelled = 0;
    }
    void TearDown() override {
        // The scheme documents, the validation scheme and the filter rows are freed first, before
        // the strings and lists the prompts left behind.
        vexa_FreeSchemeDocs();
        vexa_FreeValidationScheme();
        vexa_FreeFilterRows();
        qf_StrFree(&vexa_activeCategory);
        qf_StrFree(&qf_promptText);
        qf_StrFree(&qf_promptText2);
        qf_StrFree(&qf_dialogTable);
        // The dialog results the first prompt of the session sets up.
        qf_StrListFree(&qf_defaultDropDownList);
        qf_StrListFree(&qf_listEditorCopy);
        // Each status line is taken by reference, so its own slot is handed to qf_StrFree rather
        // than a copy of the pointer.
        for (char *&line : qf_statusLines)
            qf_StrFree(&line);
        MainSettingsTest::TearDown();
    }
    // Copies the text of item n of the dialog into a std::string, then frees the buffer
    // qf_GetItemText returned.
    static std::string item(FdkObjectId dlg, int n) {
        char *t = qf_GetItemText(dlg, n, "");
        std::string out = t;
        qf_StrFree(&t);
        return out;
    }
    // Returns the text of the newest alert, or an empty string when no alert has been shown.
    static std::string lastAlert() { return emu::alerts().empty() ? "" : emu::alerts().back().text; }
};

TEST_F(ActiveSchemeDialogUnit, OkLoadsFromTheLocalCopyAndReleasesIt) {
    // Picks By audience in item 6 and clicks item 9. The call then returns 1, the coloring scheme
    // becomes By audience, and two color rules are read from the local copy.
    emu::scriptDialog(1226, {emu::act::pick(6, "By audience"), emu::act::click(9)});
    EXPECT_EQ(vexa_OpenActiveSchemeDialog(VEXA_ASD_COLORING), 1);
    EXPECT_STREQ(vexa_activeColoringScheme, "By audience");
    EXPECT_EQ(vexa_mainSettingsDoc, 0u) << "the document this call opened is released";
    EXPECT_EQ(vexa_colorRuleCount, 2);
}

TEST_F(ActiveSchemeDialogUnit, ADocumentTheCallerHoldsStaysHeld) {
    // The test opens the settings document itself, so the dialog must leave it open. After item 10
    // is clicked the call returns 0, the handle is unchanged, and the test releases it.
    vexa_mainSettingsDoc = vexa_OpenMainSettingsLocalCopy();
    FdkObjectId held = vexa_mainSettingsDoc;
    ASSERT_NE(held, 0u);
    emu::scriptDialog(1226, {emu::act::click(10)});
    EXPECT_EQ(vexa_OpenActiveSchemeDialog(VEXA_ASD_VALIDATION), 0);
    EXPECT_EQ(vexa_mainSettingsDoc, held);
    vexa_ReleaseMainSettingsDoc();
}

TEST_F(ActiveSchemeDialogUnit, WithoutASettingsDocumentTheRunStops) {
    // Points the local copy at a file that does not exist, so the settings document cannot be
    // opened. No dialog is scripted, yet the call returns 0, marks the run cancelled and shows an
    // alert.
    qf_StrAssign(&vexa_localCopyPath, (folder + "\\missing.fm").c_str());
    EXPECT_EQ(vexa_OpenActiveSchemeDialog(VEXA_ASD_COLOR_DOC), 0);
    EXPECT_EQ(vexa_runCancelled, 1);
    EXPECT_NE(lastAlert().find("The main settings document could not be opened"), std::string::npos) << lastAlert();
}

TEST_F(ActiveSchemeDialogUnit, AConfigFileClosedBeforeOk) {
    std::string path = folder + "\\cfg.fm";
    // Writes a document whose table holds a coloring scheme named T, then registers its id in
    // vexa_schemeDocs. It makes that document the active category and closes it, so the dialog
    // meets an id that no longer names an open document.
    docs::writeFile(path, tables::document({{"Coloring Scheme", "", {}, {{{"Name"}, {"T"}}, {{"Rule"}, {"Red"}, {}, {"//Para"}}}}}));
    FdkObjectId doc = docs::open(path);
    qf_IntListPush(&vexa_schemeDocs, static_cast<int>(doc));
    qf_StrAssign(&vexa_activeCategory, "CONFIG FILE: cfg.fm");
    FdkClose(doc, 1);
    std::string category, scheme;
    // Records what items 2 and 5 show when the dialog appears, before item 9 is clicked.
    emu::scriptDialog(1226, {emu::act::inspect([&](FdkObjectId dlg) {
                                 category = item(dlg, 2);
                                 scheme = item(dlg, 5);
                             }),
                             emu::act::click(9)});
    EXPECT_EQ(vexa_OpenActiveSchemeDialog(VEXA_ASD_COLORING), 0);
    EXPECT_EQ(category, "CONFIG FILE: cfg.fm") << "the active category is offered first";
    EXPECT_EQ(scheme, "<none>") << "its document is gone";
    EXPECT_EQ(vexa_schemeDocs.len, 0u) << "pruned";
    EXPECT_NE(lastAlert().find("is no longer open"), std::string::npos) << lastAlert();
    // The active coloring scheme stays Drafts, because the category offered had no scheme left to
    // choose.
    EXPECT_STREQ(vexa_activeColoringScheme, "Drafts");
}

TEST_F(ActiveSchemeDialogUnit, TheSeparatorMovesTheSelectionUpAndAnUnknownKind) {
    int after = -1;
    std::string category, title;
    // Picking the separator in item 3 must leave the selection one entry above, at index 2, with
    // the Sample book category shown. Kind 99 matches no dialog kind, so the label reads ERROR!,
    // and clicking item 10 returns 0.
    emu::scriptDialog(1226, {emu::act::pick(3, "---------------------------"), emu::act::inspect([&](FdkObjectId dlg) {
                                 after = qf_GetItemState(dlg, 3);
                                 category = item(dlg, 2);
                                 char *t = FdkGetString(0, dlg, FDK_P_LABEL);
                                 title = t;
                                 FdkFreeString(t);
                             }),
                             emu::act::click(10)});
    EXPECT_EQ(vexa_OpenActiveSchemeDialog(99), 0);
    EXPECT_EQ(after, 2) << "the blank heading, the two categories, then the separator at 3";
    EXPECT_EQ(category, "Sample book");
    EXPECT_EQ(title, "ERROR!");
}

// The filter dialog shows an XPath scheme's expressions read-only in the list editor of width
// kind 3, which the editor's own prompts would take too.
TEST_F(ActiveSchemeDialogUnit, TheFilterDialogShowsAnXPathSchemeInTheWideReadOnlyEditor) {
    // The sample document is opened from its text so that it is open while the filter dialog runs,
    // and it is closed at the end.
    FdkObjectId doc = docs::fromText(docs::readFile(docs::fixturePath("sample.fm")));
    ASSERT_NE(doc, 0u);
    int width = 0;
    // The script for dialog 5 picks the XPath scheme and Beginner content, then clicks items 11
    // and 26. A separate script for dialog 11 records qf_dialogWidth when that dialog appears and
    // then clicks item 9.
    emu::scriptDialog(5, {emu::act::pick(6, "Sample book (XPath)"), emu::act::pick(9, "Beginner content"),
                          emu::act::click(11), emu::act::click(26)});
    emu::scriptDialog(11, {emu::act::inspect([&](FdkObjectId) { width = qf_dialogWidth; }), emu::act::click(9)});
    vexa_OpenFilterDialog(VEXA_FILTER_FILE_DOC, 0);
    EXPECT_EQ(width, 3);
    FdkClose(doc, 1);
}
