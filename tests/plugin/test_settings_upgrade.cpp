// The upgrades of older main settings documents (numbered backups, the conversion, the short cut,
// failures that leave the file whole) and the two migrations of older settings (commands 18, 24).
#include <string>
#include <vector>

#include "coloring/vexa_validation.h"
#include "doclib/qf_session_docs.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_system.h"
#include "editors/vexa_editors.h"
#include "filtering/vexa_filter_scheme.h"
#include "host/emu/emu_docs_control.h"
#include "host/emu/emu_internal.h"
#include "plugin/vexa_install.h"
#include "plugin/vexa_settings_convert.h"
#include "plugin/vexa_settings_upgrade.h"
#include "support/main_settings_fixture.h"
#include "xpath/xpath_entry.h"

namespace {

// The fixture has the oldest layout, which needs both the 3.00 and the 3.04 conversion.
const char *kPre300 = "pre300_main_settings.fm";

class SettingsUpgrade : public MainSettingsTest {
protected:
    void SetUp() override {
        // What an earlier test left loaded is not this test's to free.
        vexa_FreeColorRules();
        vexa_FreeFilterRows();
        vexa_FreeValidationScheme();
        qf_StrFree(&vexa_activeColoringScheme);
        qf_StrFree(&vexa_mainSettingsPath);
        qf_StrFree(&vexa_localCopyPath);
        vexa_FreeMessageTexts();
        MainSettingsTest::SetUp();
        // The template the 3.00 upgrade imports lies beside the plug-in: the shipped one.
        std::string templ = shippedPath("VEXA_MainSettings_Template.fm");
        // The client folder is everything before the last backslash of the shipped template's
        // path. The old pointer is kept aside and put back by TearDown after the replacement is
        // freed, so this test never frees the original.
        savedClientFolder = vexa_clientFolder;
        vexa_clientFolder = qf_StrCopy(templ.substr(0, templ.rfind('\\')).c_str());
        keepStatusWindowState();
    }
    void TearDown() override {
        qf_StrFree(&vexa_clientFolder);
        vexa_clientFolder = savedClientFolder;
        MainSettingsTest::TearDown();
    }
    char *savedClientFolder = nullptr;
    static std::string fixture(const std::string &name) { return docs::readFile(docs::fixturePath("settings/" + name)); }
    // A copy of a fixture of the older layouts in the test's folder, as the master.
    std::string masterFrom(const std::string &name) {
        // The copy also becomes vexa_mainSettingsPath, so opening the main settings opens this
        // copy.
        std::string path = writeDoc(name, fixture(name));
        qf_StrAssign(&vexa_mainSettingsPath, path.c_str());
        return path;
    }
    static std::string backupOf(const std::string &path, const char *version) {
        // This is the unnumbered backup name of a step, for example
        // team.fm.BACKUP_before_3.00_conversion.fm.
        return path + ".BACKUP_before_" + version + "_conversion.fm";
    }
    static std::vector<std::string> texts(FdkObjectId doc, const char *query) {
        // Every value the query finds is copied in document order before the list is freed, so
        // callers compare plain vectors.
        FdkStrings found = xpath_FindAllValues(doc, 0, 0, query, 0);
        std::vector<std::string> out(found.val, found.val + found.len);
        qf_StrListFree(&found);
        return out;
    }
    // A path counts as open when the session has a document for it.
    static bool isOpen(const std::string &path) { return qf_GetDocId(path.c_str(), 0, 0) != 0; }
    static bool lastAlertHas(const std::string &text) {
        // Only the most recent alert is checked, and the result is false when no alert was shown.
        return !emu::alerts().empty() && emu::alerts().back().text.find(text) != std::string::npos;
    }
};

TEST_F(SettingsUpgrade, TheBackupIsTheFirstFreeNumberedName) {
    std::string p = folder + "\\team.fm";
    auto name = [&](int n, const char *version) {
        // Number 1 is the unnumbered name. From 2 on, "(n)" follows BACKUP_; for example, name(2,
        // "3.00") gives team.fm.BACKUP_(2)_before_3.00_conversion.fm.
        return n == 1 ? backupOf(p, version) : p + ".BACKUP_(" + std::to_string(n) + ")_before_" + version + "_conversion.fm";
    };
    struct Case {
        std::vector<int> existing; // numbers of the backups already there (1: the unnumbered one)
        const char *version;
        int chosen; // 0: none is free
    } cases[] = {
        {{}, "3.00", 1}, {{1}, "3.00", 2}, {{1, 2, 3}, "3.04", 4}, {{1, 3}, "3.00", 2}, {{2}, "3.04", 1},
    };
    // With 1 and 3 present, the chosen number is 2, the first gap, not one past the highest. With
    // only 2 present, the unnumbered name is still free and is chosen.
    for (const Case &c : cases) {
        std::vector<std::string> made;
        for (int n : c.existing)
            docs::writeFile(made.emplace_back(name(n, c.version)), "x");
        char *chosen = vexa_UpgradeBackupPath(p.c_str(), c.version);
        EXPECT_EQ(chosen, name(c.chosen, c.version)) << c.version << " with " << c.existing.size() << " there";
        qf_StrFree(&chosen);
        // Each case's files are removed, so the next case starts with only its own.
        for (const std::string &m : made)
            std::remove(emu::nativePath(m).c_str());
    }
    // With all 99 names taken, the result is an empty string, not null, and it is freed like any
    // other result.
    for (int n = 1; n <= 99; n++)
        docs::writeFile(name(n, "3.00"), "x");
    char *none = vexa_UpgradeBackupPath(p.c_str(), "3.00");
    EXPECT_STREQ(none, "");
    qf_StrFree(&none);
}

TEST_F(SettingsUpgrade, AnOldDocumentIsUpgradedAfterABackupWithNothingLost) {
    std::string path = masterFrom(kPre300);
    // The single Yes answers the question about the older layout (the alert checked below), which
    // lets the upgrade go ahead.
    emu::answerAlerts({true});
    vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(1, 1, 1);
    ASSERT_NE(vexa_mainSettingsDoc, 0u);
    EXPECT_TRUE(lastAlertHas("uses an older layout"));
    std::string log;
    // The modeless log holds the status window's messages, and both steps must appear there.
    for (const std::string &l : emu::modelessLog())
        log += l + "\n";
    EXPECT_NE(log.find("Converting File..."), std::string::npos) << log;
    EXPECT_NE(log.find("Saving converted file..."), std::string::npos) << log;

    // The first backup is the original, byte for byte; the second the file after the 3.00 step.
    EXPECT_EQ(docs::readFile(backupOf(path, "3.00")), fixture(kPre300));
    EXPECT_NE(docs::readFile(backupOf(path, "3.04")).find("VEXA_MainSettings"), std::string::npos);

    // Every scheme, rule, colour and history entry reads through the current loaders.
    EXPECT_EQ(vexa_LoadColoringScheme("Manuals", "By audience", 0), VEXA_SCHEME_LOADED);
    // The second rule's background reads "None", the value the 3.04 step gives to rules that have
    // no background, as the next test shows.
    ASSERT_EQ(vexa_colorRuleCount, 2);
    EXPECT_STREQ(vexa_colorRules[0].colorName, "Red");
    EXPECT_STREQ(vexa_colorRules[1].colorName, "Blue");
    EXPECT_STREQ(vexa_colorRules[1].bkgdColorName, "None");
    EXPECT_EQ(vexa_colorRules[1].style, 3);
    EXPECT_EQ(vexa_colorRules[1].matchAll, 1u);
    EXPECT_EQ(vexa_colorRules[1].attrs.len, 2u);
    EXPECT_EQ(vexa_LoadColoringScheme("Manuals (XPath)", "Drafts", 0), VEXA_SCHEME_LOADED);
    ASSERT_EQ(vexa_colorRuleCount, 1);
    EXPECT_EQ(vexa_colorRules[0].attrs.val[0].values.len, 2u);
    EXPECT_EQ(vexa_LoadFilterScheme(0, "Manuals", "Product A", 0), 1);
    ASSERT_EQ(vexa_filterRows.len, 1u);
    EXPECT_EQ(vexa_filterRows.val[0].values.len, 2u);
    EXPECT_EQ(vexa_LoadFilterScheme(0, "Manuals (XPath)", "Beginners", 0), 1);
    EXPECT_EQ(vexa_filterAllFlows, 1);
    EXPECT_EQ(vexa_LoadValidationScheme("Manuals", "False", 0), 1);
    EXPECT_EQ(vexa_valIncludeEddDefaults, 1);
    FdkStrings colors{0, nullptr};
    vexa_ListColors(&colors, 0, 0);
    EXPECT_EQ(colors.len, 7u);
    qf_StrListFree(&colors);
    // The expression history and the attribute library come through the conversion in the order
    // the fixture holds them.
    EXPECT_EQ(texts(vexa_mainSettingsDoc, "//XPathHistory/XPathExpression"),
              (std::vector<std::string>{"//Section[@status='draft']", "//Note"}));
    EXPECT_EQ(texts(vexa_mainSettingsDoc, "//AttributeList/Attribute/Name"),
              (std::vector<std::string>{"audience", "product", "status"}));
    // The loaders keep their results in globals. The ones loaded here are freed before the saved
    // file is opened again.
    vexa_ReleaseMainSettingsDoc();
    vexa_FreeFilterRows();
    vexa_FreeValidationScheme();

    // The saved file, read again, is the expected canonical document.
    FdkObjectId saved = docs::open(path, false);
    ASSERT_NE(saved, 0u);
    EXPECT_EQ(emu::dumpDocument(saved), fixture("pre300_converted.dump"));
    FdkClose(saved, 1);
}

TEST_F(SettingsUpgrade, ADocumentOf300GetsBackgroundsOnlyAndAConvertedOneIsLeftAlone) {
    std::string path = masterFrom("v300_main_settings.fm");
    FdkObjectId doc = docs::open(path, false);
    FdkObjectId out = 0;
    // The 3.00 step finds nothing to do. It returns an empty error, gives back the same document
    // and writes no backup.
    char *error = vexa_ConvertMainSettingsTo300(doc, "", 1, 1, &out);
    EXPECT_STREQ(error, "");
    EXPECT_EQ(out, doc);
    EXPECT_FALSE(qf_FileExists(backupOf(path, "3.00").c_str()));
    qf_StrFree(&error);

    // The 3.04 step does run. Its backup holds the file as it was, and each of the three rules
    // gains a BkgdColor of None.
    error = vexa_ConvertMainSettingsTo304(doc, "", 1, 1, &out);
    EXPECT_STREQ(error, "");
    qf_StrFree(&error);
    EXPECT_EQ(docs::readFile(backupOf(path, "3.04")), fixture("v300_main_settings.fm"));
    EXPECT_EQ(texts(out, "//RuleSettings/BkgdColor"), (std::vector<std::string>{"None", "None", "None"}));
    EXPECT_EQ(texts(out, "//RuleSettings/Name"), (std::vector<std::string>{"1  Red", "2  Green", "Blue"}));

    // Converted already: no backup, no change.
    std::string before = docs::readFile(path);
    // out is both the input and the output of this call. On a document already at 3.04, the step
    // writes neither a numbered second backup nor any change to the file.
    error = vexa_ConvertMainSettingsTo304(out, "", 1, 1, &out);
    EXPECT_STREQ(error, "");
    qf_StrFree(&error);
    EXPECT_FALSE(qf_FileExists((path + ".BACKUP_(2)_before_3.04_conversion.fm").c_str()));
    EXPECT_EQ(docs::readFile(path), before);
    FdkClose(out, 1);
}

TEST_F(SettingsUpgrade, AFailedUpgradeLeavesTheOriginalAndTheBackupWhole) {
    std::string path = masterFrom(kPre300);
    // With the injected save failure, opening returns 0 and the alert names the path. The master
    // is left closed and unchanged, and the backup holds the original.
    emu::injectFailure("FdkSave", 0, FDK_E_FILE_IO);
    emu::answerAlerts({true});
    EXPECT_EQ(vexa_OpenMainSettingsDoc(1, 1, 1), 0u);
    EXPECT_TRUE(lastAlertHas("could not be saved to:\n\n" + path)) << emu::alerts().back().text;
    EXPECT_FALSE(isOpen(path));
    EXPECT_EQ(docs::readFile(path), fixture(kPre300));
    EXPECT_EQ(docs::readFile(backupOf(path, "3.00")), fixture(kPre300));
    emu::clearFailures();

    // A document whose backup cannot be written is not converted at all.
    FdkObjectId doc = docs::open(path, false);
    // The master and its backup are removed first, so any file found at path afterwards could only
    // come from this conversion.
    std::remove(emu::nativePath(path).c_str());
    std::remove(emu::nativePath(backupOf(path, "3.00")).c_str());
    // This time the save of the backup fails. The conversion stops before touching the document:
    // it gains no Color element definition and nothing is written at path.
    emu::injectFailure("FdkSave", 1, FDK_E_FILE_IO);
    FdkObjectId out = 0;
    char *error = vexa_ConvertMainSettingsTo300(doc, "", 0, 1, &out);
    // The error comes back as an allocated string that the caller frees.
    EXPECT_NE(std::string(error).find("while attempting to save a backup"), std::string::npos) << error;
    qf_StrFree(&error);
    EXPECT_EQ(FdkGetNamedObject(doc, FDK_KIND_ELEMENT_DEF, "Color"), 0u);
    EXPECT_FALSE(qf_FileExists(path.c_str()));
    FdkClose(doc, 1);
}

} // namespace

namespace {

using Migration = SettingsUpgrade;

TEST_F(Migration, TheLegacyClassicTreeReplacesTheCurrentOneInTheCurrentLayout) {
    std::string legacy = writeDoc("legacy.fm", fixture("legacy_1x_main_settings.fm"));
    // The two Yes answers and the file chooser's answer drive the migration's prompts; the chosen
    // file is the legacy copy.
    emu::answerAlerts({true, true});
    emu::answerFileChooser(legacy);
    vexa_MigrateLegacyMainSettings();
    EXPECT_TRUE(lastAlertHas("completed successfully")) << emu::alerts().back().text;
    // The legacy file is only read. It stays byte for byte as it was, and it and the master are
    // both closed afterwards.
    EXPECT_EQ(docs::readFile(legacy), fixture("legacy_1x_main_settings.fm"));
    EXPECT_FALSE(isOpen(legacy));
    EXPECT_FALSE(isOpen(master));
    // After the migration, the local copy matches the master.
    EXPECT_EQ(docs::readFile(local), docs::readFile(master));

    vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(1, 0, 1);
    ASSERT_NE(vexa_mainSettingsDoc, 0u);
    FdkStrings names = vexa_ListCategoryNames(1, 1);
    std::vector<std::string> categories(names.val, names.val + names.len);
    qf_StrListFree(&names);
    // The legacy classic category now stands where the current classic ones were, while the XPath
    // category is kept.
    EXPECT_EQ(categories, (std::vector<std::string>{"Legacy manuals", "Sample book (XPath)"}));
    EXPECT_EQ(vexa_LoadColoringScheme("Legacy manuals", "Status", 0), VEXA_SCHEME_LOADED);
    ASSERT_EQ(vexa_colorRuleCount, 2);
    EXPECT_STREQ(vexa_colorRules[0].colorName, "Green");
    EXPECT_STREQ(vexa_colorRules[1].bkgdColorName, "None");
    EXPECT_EQ(vexa_LoadFilterScheme(0, "Legacy manuals", "Internal", 0), 1);
    vexa_ReleaseMainSettingsDoc();
    vexa_FreeFilterRows();
}

TEST_F(Migration, AFailedStepOrSaveOfTheLegacyMigrationChangesNothing) {
    std::string legacy = writeDoc("legacy.fm", fixture("legacy_1x_main_settings.fm"));
    std::string before = docs::readFile(master);
    struct Case {
        const char *op;
        const char *message;
    } cases[] = {
        {"FdkCopySelection", "An unknown error occurred."},
        {"FdkPasteClipboard", "An unknown error occurred."},
        {"FdkSave", "could not be saved to:"},
    };
    // Each case fails one host call (the copy, the paste or the save), and the migration reports
    // that failure. The master stays byte for byte as it was and is not left open. Clearing the
    // failures after each case keeps them from reaching the next one.
    for (const Case &c : cases) {
        emu::injectFailure(c.op, 1, FDK_E_FILE_IO);
        emu::answerAlerts({true, true});
        emu::answerFileChooser(legacy);
        vexa_MigrateLegacyMainSettings();
        EXPECT_TRUE(lastAlertHas(c.message)) << c.op << ": " << emu::alerts().back().text;
        EXPECT_EQ(docs::readFile(master), before) << c.op;
        EXPECT_FALSE(isOpen(master)) << c.op;
        emu::clearFailures();
    }
}

TEST_F(Migration, PredecessorSchemesBecomeANewCategoryAndASecondRunTakesTheNextName) {
    // The predecessor document is opened and so becomes the active document the migration reads
    // from; with nothing open, the migration refuses, as at 841.
    FdkObjectId source = docs::open(writeDoc("master_settings.fm", fixture("predecessor_master_settings.fm")));
    ASSERT_NE(source, 0u);
    // The three Yes answers go to the migration's prompts, and its summary counts the migrated
    // schemes by kind and the master attributes.
    emu::answerAlerts({true, true, true});
    vexa_MigratePredecessorSettings();
    EXPECT_TRUE(lastAlertHas("Filter:  2\nColoring:  1\nValidation:  1\n\nMaster attributes migrated:  2"))
        << emu::alerts().back().text;
    // The migration leaves the main settings document unopened and copies the saved master to the
    // local copy.
    EXPECT_EQ(vexa_mainSettingsDoc, 0u);
    EXPECT_EQ(docs::readFile(local), docs::readFile(master));

    // The second run answers No to its second prompt. Its category gets the same name with "2"
    // appended, and it reports no master attributes migrated.
    emu::answerAlerts({true, false, true});
    vexa_MigratePredecessorSettings();
    EXPECT_TRUE(lastAlertHas("Master attributes migrated:  0")) << emu::alerts().back().text;

    vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(1, 0, 1);
    ASSERT_NE(vexa_mainSettingsDoc, 0u);
    FdkStrings names = vexa_ListCategoryNames(1, 0);
    std::vector<std::string> categories(names.val, names.val + names.len);
    qf_StrListFree(&names);
    EXPECT_EQ(categories, (std::vector<std::string>{"Sample book", "Brackenloom", "Brackenloom2"}));
    EXPECT_EQ(vexa_LoadColoringScheme("Brackenloom", "Review", 0), VEXA_SCHEME_LOADED);
    ASSERT_EQ(vexa_colorRuleCount, 3);
    // A rule whose colour comes from the EDD keeps "<from EDD>" as its colour name. The stored
    // rule names carry a number and two spaces before the colour.
    EXPECT_STREQ(vexa_colorRules[1].colorName, "<from EDD>");
    EXPECT_EQ(vexa_colorRules[1].matchAll, 1u);
    EXPECT_EQ(vexa_colorRules[1].attrs.len, 2u);
    EXPECT_EQ(vexa_colorRules[2].style, 2);
    EXPECT_EQ(vexa_colorRules[2].override, 1u);
    EXPECT_EQ(texts(vexa_mainSettingsDoc, "//SchemeCategory[CategorySettings/Name='Brackenloom']//Rule/RuleSettings/Name"),
              (std::vector<std::string>{"1  Red", "2  <from EDD>", "3  Blue"}));
    EXPECT_EQ(vexa_LoadFilterScheme(0, "Brackenloom2", "Web", 0), 1);
    EXPECT_EQ(vexa_LoadValidationScheme("Brackenloom", "Allowed", 0), 1);
    // The migrated schemes (two filter, one coloring, one validation) each carry a comment that
    // names their source.
    EXPECT_EQ(texts(vexa_mainSettingsDoc, "//SchemeCategory[CategorySettings/Name='Brackenloom']//SchemeSettings/Comment"),
              std::vector<std::string>(4, "Scheme migrated from Brackenloom."));
    // The library: new values appended to an attribute it has, a new attribute at its end.
    EXPECT_EQ(texts(vexa_mainSettingsDoc, "//AttributeList/Attribute[Name='status']/Value"),
              (std::vector<std::string>{"draft", "final", "review"}));
    EXPECT_EQ(texts(vexa_mainSettingsDoc, "//AttributeList/Attribute[Name='output']/Value"),
              (std::vector<std::string>{"print", "web"}));
    vexa_ReleaseMainSettingsDoc();
    vexa_FreeFilterRows();
    vexa_FreeValidationScheme();
    FdkClose(source, 1);
}

TEST_F(Migration, PredecessorMigrationRefusesAndAFailedSaveIsReported) {
    std::string before = docs::readFile(master);
    emu::answerAlerts({true, true, true});
    // No document is open, so the migration refuses with an alert.
    vexa_MigratePredecessorSettings();
    EXPECT_TRUE(lastAlertHas("There is currently no document active."));

    // The active document is the master itself, which is not a predecessor document.
    FdkObjectId other = docs::open(master);
    emu::answerAlerts({true, true, true});
    vexa_MigratePredecessorSettings();
    EXPECT_TRUE(lastAlertHas("does not appear to be a Brackenloom master settings document"));
    FdkClose(other, 1);

    FdkObjectId source = docs::open(writeDoc("master_settings.fm", fixture("predecessor_master_settings.fm")));
    // With the save failing, the master stays unchanged and closed, and no main settings document
    // is left loaded.
    emu::injectFailure("FdkSave", 1, FDK_E_FILE_IO);
    emu::answerAlerts({true, true, true});
    vexa_MigratePredecessorSettings();
    EXPECT_TRUE(lastAlertHas("could not be saved to:\n\n" + master)) << emu::alerts().back().text;
    EXPECT_EQ(docs::readFile(master), before);
    EXPECT_FALSE(isOpen(master));
    EXPECT_EQ(vexa_mainSettingsDoc, 0u);
    FdkClose(source, 1);
}

TEST_F(Migration, APredecessorMigrationThatFailsLeavesTheUsersOpenMasterAsItWas) {
    // The user has the master open; a step or the save fails: nothing of the migration stays in
    // the user's window, so a second run (or the user's Save) starts from the master as it was.
    FdkObjectId open = docs::open(master);
    ASSERT_NE(open, 0u);
    // The categories and library values of the user's window are recorded first, to compare after
    // each failed run.
    std::vector<std::string> categories = texts(open, "//SchemeCategory/CategorySettings/Name");
    std::vector<std::string> library = texts(open, "//AttributeList//Value");
    FdkObjectId source = docs::open(writeDoc("master_settings.fm", fixture("predecessor_master_settings.fm")));
    struct Case {
        const char *op;
        uint64_t nth;
        const char *message;
    } cases[] = {{"FdkNewElement", 30, "An unknown error occurred."}, {"FdkSave", 1, "could not be saved to:"}};
    for (const Case &c : cases) {
        emu::injectFailure(c.op, c.nth, FDK_E_FILE_IO);
        emu::answerAlerts({true, true, true});
        vexa_MigratePredecessorSettings();
        // Failures are cleared right after the run, so the host calls made by the checks below
        // succeed.
        emu::clearFailures();
        EXPECT_TRUE(lastAlertHas(c.message)) << c.op << ": " << emu::alerts().back().text;
        // The user's window stays open after each failure, with the same categories and library
        // values as before.
        EXPECT_TRUE(isOpen(master)) << c.op;
        EXPECT_EQ(texts(open, "//SchemeCategory/CategorySettings/Name"), categories) << c.op;
        EXPECT_EQ(texts(open, "//AttributeList//Value"), library) << c.op;
    }
    FdkClose(source, 1);
    FdkClose(open, 1);
}

} // namespace
