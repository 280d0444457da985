// Older main settings in vexa-host on the FrameMaker 2022 deliverable: a shared master of the
// layout before 3.00 upgraded at start-up (its schemes then color a document), an upgrade that
// fails leaving the master as it was, and the two migration commands (24 and 18).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"

namespace fs = std::filesystem;

namespace {

class SettingsUpgradeE2e : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-upgrade", {"client", "appdata", "shared", "docs"});
        copyResources({"VEXA.ini", "VEXA_MainSettings_LocalCopy.fm", "VEXA_MainSettings_Template.fm",
                       "VEXA_Plugin_Report_Template.fm", "VEXA_Strings_General_English.fm"},
                      "client");
        writeLocalSettings({{"MAIN_SETTINGS_PATH=DEFAULT", "MAIN_SETTINGS_PATH=" + hostPath(master())},
                            {"DEFAULT_SCHEME_CATEGORY=<none>", "DEFAULT_SCHEME_CATEGORY=Manuals"},
                            {"COLOR_DEFAULT_COLORING_SCHEME=<none>", "COLOR_DEFAULT_COLORING_SCHEME=By audience"}});
        copyResources({"Install.fm"}, "docs", "samples");
    }
    static std::string fixture(const char *name) {
        return readNativeFile(fs::path(VEXA_SOURCE_DIR) / "tests" / "fixtures" / "settings" / name);
    }
    void writeMaster(const std::string &text) { std::ofstream(master(), std::ios::binary) << text; }
    fs::path backup(const char *version) const {
        return master().string() + ".BACKUP_before_" + version + "_conversion.fm";
    }
};

TEST_F(SettingsUpgradeE2e, AnOldSharedMasterIsUpgradedAtStartUpAndItsSchemesColorADocument) {
    writeMaster(fixture("pre300_main_settings.fm"));
    HostRun r = run("alert yes\nopen " + doc("Install.fm") + "\ndialog 1226\n  click 9\nend\ncommand VEXA_Cmd_ColorDoc\n" +
                    "save Install.fm " + doc("colored.fm") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("...uses an older layout and must be converted"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("status \"Converting File...\": Saving converted file..."), std::string::npos) << r.out;

    // The backup is the original byte for byte; the master holds every scheme, rule and colour.
    EXPECT_EQ(readNativeFile(backup("3.00")), fixture("pre300_main_settings.fm"));
    std::string saved = readNativeFile(master());
    EXPECT_NE(saved.find("<element tag=\"VEXA_MainSettings\""), std::string::npos);
    EXPECT_EQ(countOf(saved, "<definition tag=\"BkgdColor\""), 1u);
    EXPECT_EQ(countOf(saved, "<element tag=\"Scheme\""), 5u);
    EXPECT_EQ(countOf(saved, "<element tag=\"Rule\""), 3u);
    EXPECT_EQ(countOf(saved, "<element tag=\"BkgdColor\""), 3u);
    EXPECT_EQ(countOf(saved, "<element tag=\"Color\""), 7u);
    EXPECT_EQ(countOf(saved, "<element tag=\"XPathExpression\""), 5u);
    for (const char *name : {"\"Product A\"", "\"By audience\"", "\"Beginners\"", "\"Drafts\"",
                             "\"Manuals (XPath)\"", "\"&lt;no value"})
        EXPECT_NE(saved.find(std::string("t=") + name), std::string::npos) << name;
    EXPECT_EQ(saved.find("<attr "), std::string::npos) << "no data left in attributes";
    EXPECT_EQ(readNativeFile(localCopy()), saved);

    // The upgraded scheme colored the document: beginner text red, expert text blue.
    std::string colored = readNativeFile(base / "docs" / "colored.fm");
    EXPECT_GT(countOf(colored, "color=\"Red\""), 0u) << colored;
    EXPECT_GT(countOf(colored, "color=\"Blue\""), 0u) << colored;

    // The next start finds the current layout: nothing is asked.
    HostRun next = run("menus\n");
    EXPECT_EQ(next.status, 0) << next.out;
    EXPECT_EQ(next.out.find("older layout"), std::string::npos) << next.out;
}

TEST_F(SettingsUpgradeE2e, AnUpgradeThatFailsLeavesTheMasterAsItWas) {
    // A damaged master: its colour list is gone.
    std::string text = fixture("pre300_main_settings.fm");
    size_t from = text.find("<element tag=\"ColorList\">");
    ASSERT_NE(from, std::string::npos);
    text.erase(from, text.find("</element>", from) + 10 - from);
    writeMaster(text);
    HostRun r = run("alert yes\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Couldn't find the <ColorList> element!"), std::string::npos) << r.out;
    EXPECT_EQ(readNativeFile(master()), text);
    EXPECT_EQ(readNativeFile(backup("3.00")), text);
}

TEST_F(SettingsUpgradeE2e, AFailedUpgradeOfAMasterTheUserHasOpenLeavesTheOpenDocumentAsItWas) {
    // The user declined at start-up, opened the damaged master and then chose an editor: the
    // upgrade fails, and what the user's Save then writes is the master as it was.
    std::string text = fixture("pre300_main_settings.fm");
    size_t from = text.find("<element tag=\"ColorList\">");
    ASSERT_NE(from, std::string::npos);
    text.erase(from, text.find("</element>", from) + 10 - from);
    writeMaster(text);
    HostRun r = run("alert no\nopen " + hostPath(master()) + "\nalert yes\ncommand VEXA_Cmd_ColorListEdit\n" +
                    "save VEXA_MainSettings.fm\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Couldn't find the <ColorList> element!"), std::string::npos) << r.out;
    std::string saved = readNativeFile(master());
    EXPECT_EQ(saved.find("<definition tag=\"Color\""), std::string::npos) << saved;
    EXPECT_EQ(countOf(saved, "<attr name=\"Values\">"), countOf(text, "<attr name=\"Values\">"));
    EXPECT_EQ(countOf(saved, "<element tag="), countOf(text, "<element tag="));
    EXPECT_FALSE(fs::exists(backup("3.00"))) << "nothing was written";
}

TEST_F(SettingsUpgradeE2e, AnUpgradeStoppedBeforeTheBackgroundsIsFinishedAtTheNextStart) {
    // The 3.00 step was saved, the 3.04 step was not (its backup or save failed): the background
    // colour is defined, but no rule has one, so no background chosen in the editor could be kept.
    std::string text = fixture("v300_main_settings.fm");
    replace(text, "    <definition tag=\"Style\"",
            "    <definition tag=\"BkgdColor\" type=\"1\" general-rule=\"&lt;TEXT&gt;\" />\n    <definition tag=\"Style\"");
    writeMaster(text);
    HostRun r = run("alert yes\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("...uses an older layout and must be converted"), std::string::npos) << r.out;
    std::string saved = readNativeFile(master());
    EXPECT_EQ(countOf(saved, "<element tag=\"BkgdColor\""), countOf(saved, "<element tag=\"RuleSettings\""));
    EXPECT_EQ(countOf(saved, "<element tag=\"BkgdColor\""), 3u);
    EXPECT_EQ(readNativeFile(backup("3.04")), text);
    HostRun next = run("menus\n");
    EXPECT_EQ(next.out.find("older layout"), std::string::npos) << next.out;
}

TEST_F(SettingsUpgradeE2e, Command24BringsTheLegacyClassicSchemesIn) {
    writeMaster(readNativeFile(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_MainSettings_LocalCopy.fm"));
    std::ofstream(base / "docs" / "legacy.fm", std::ios::binary) << fixture("legacy_1x_main_settings.fm");
    HostRun r = run("alert yes\nfile " + doc("legacy.fm") + "\nalert yes\ncommand 24\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("The action appears to have completed successfully."), std::string::npos) << r.out;
    std::string saved = readNativeFile(master());
    EXPECT_NE(saved.find("t=\"Legacy manuals\""), std::string::npos);
    EXPECT_EQ(saved.find("t=\"Sample book\""), std::string::npos) << "the classic tree is replaced";
    EXPECT_NE(saved.find("t=\"Sample book (XPath)\""), std::string::npos) << "the XPath tree stays";
    EXPECT_EQ(countOf(saved, "<element tag=\"BkgdColor\""), 2u + 3u); // the legacy rules and the XPath ones
    EXPECT_EQ(readNativeFile(localCopy()), saved);
    EXPECT_EQ(readNativeFile(base / "docs" / "legacy.fm"), fixture("legacy_1x_main_settings.fm"));
}

TEST_F(SettingsUpgradeE2e, AMasterTheUserHasOpenStaysTheMasterAfterCommand24) {
    // The migration saves the user's open master and refreshes the local copy; the user's window
    // is still the master, so the user's next Save goes there.
    writeMaster(readNativeFile(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_MainSettings_LocalCopy.fm"));
    std::ofstream(base / "docs" / "legacy.fm", std::ios::binary) << fixture("legacy_1x_main_settings.fm");
    HostRun r = run("open " + hostPath(master()) + "\nalert yes\nfile " + doc("legacy.fm") +
                    "\nalert yes\ncommand 24\nsave VEXA_MainSettings.fm\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("document VEXA_MainSettings.fm saved as " + master().string()), std::string::npos) << r.out;
    std::string saved = readNativeFile(master());
    EXPECT_NE(saved.find("t=\"Legacy manuals\""), std::string::npos);
    EXPECT_EQ(readNativeFile(localCopy()), saved);
}

TEST_F(SettingsUpgradeE2e, Command18TwiceMakesTwoPredecessorCategories) {
    writeMaster(readNativeFile(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_MainSettings_LocalCopy.fm"));
    std::ofstream(base / "docs" / "master_settings.fm", std::ios::binary) << fixture("predecessor_master_settings.fm");
    HostRun r = run("open " + doc("master_settings.fm") + "\nalert yes\nalert yes\nalert yes\ncommand 18\n" +
                    "alert yes\nalert no\nalert yes\ncommand 18\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Filter:  2\nColoring:  1\nValidation:  1\n\nMaster attributes migrated:  2"), std::string::npos)
        << r.out;
    std::string saved = readNativeFile(master());
    EXPECT_NE(saved.find("t=\"Brackenloom\""), std::string::npos);
    EXPECT_NE(saved.find("t=\"Brackenloom2\""), std::string::npos);
    EXPECT_EQ(countOf(saved, "t=\"2  &lt;from EDD"), 2u);
    EXPECT_EQ(saved.find("<attr "), std::string::npos) << "written in the current layout";
    EXPECT_EQ(readNativeFile(localCopy()), saved);
}

TEST_F(SettingsUpgradeE2e, Command18WithoutAUsableTargetSaysWhatToCheck) {
    std::ofstream(base / "docs" / "master_settings.fm", std::ios::binary) << fixture("predecessor_master_settings.fm");
    std::string noClassicTree = readNativeFile(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_MainSettings_LocalCopy.fm");
    replace(noClassicTree, "tag=\"SchemeCategories\"", "tag=\"OtherCategories\"");
    replace(noClassicTree, "tag=\"SchemeCategories\"", "tag=\"OtherCategories\"");
    struct Case {
        std::string master, answers, message;
    } cases[] = {
        // the old layout, not upgraded at start-up nor for the command
        {fixture("pre300_main_settings.fm"), "alert no\n",
         "VEXA was unable to open a valid main settings file. Check the file specification in your preferences."},
        {noClassicTree, "",
         "It may be corrupt. Please check the file specification and contact Quillfen for assistance."},
    };
    for (const Case &c : cases) {
        writeMaster(c.master);
        HostRun r = run(c.answers + "open " + doc("master_settings.fm") + "\nalert yes\nalert yes\nalert yes\n" +
                        c.answers + "command 18\n");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_EQ(readNativeFile(master()), c.master) << "nothing is migrated";
    }
}

TEST_F(SettingsUpgradeE2e, PredecessorSchemesWithOddNamesStayReachable) {
    // Two filter schemes of one name holding both quote kinds and a validation scheme without a
    // name: each gets a name it can be found by.
    writeMaster(readNativeFile(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_MainSettings_LocalCopy.fm"));
    std::string source = fixture("predecessor_master_settings.fm");
    for (const char *from : {"v=\"Print\"", "v=\"Web\""})
        replace(source, from, "v=\"O&apos;Brien &quot;\xC3\x9C&quot;\"");
    replace(source, "v=\"Allowed\"", "v=\"\"");
    std::ofstream(base / "docs" / "master_settings.fm", std::ios::binary) << source;
    HostRun r = run("open " + doc("master_settings.fm") + "\nalert yes\nalert yes\nalert yes\ncommand 18\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string saved = readNativeFile(master());
    EXPECT_NE(saved.find("t=\"O'Brien '\xC3\x9C'\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("t=\"O'Brien '\xC3\x9C' (2)\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("t=\"Migrated scheme\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("&quot;"), std::string::npos) << saved;
}

// The master took the migrated settings, its local copy did not: the message says where they
// are, and does not send the user to run the command again.
TEST_F(SettingsUpgradeE2e, AMigrationWhoseLocalCopyFailsSaysTheMasterHoldsIt) {
    writeMaster(readNativeFile(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_MainSettings_LocalCopy.fm"));
    std::ofstream(base / "docs" / "master_settings.fm", std::ios::binary) << fixture("predecessor_master_settings.fm");
    std::ofstream(base / "docs" / "legacy.fm", std::ios::binary) << fixture("legacy_1x_main_settings.fm");
    struct Case {
        const char *command, *migrated;
        std::string answers;
    } cases[] = {
        {"18", "t=\"Brackenloom\"", "open " + doc("master_settings.fm") + "\nalert yes\nalert yes\nalert yes\n"},
        {"24", "t=\"Legacy manuals\"", "alert yes\nfile " + doc("legacy.fm") + "\nalert yes\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // The second whole-file write of the command is the local copy's (the first, the master's).
        HostRun r = run(c.answers + "fail FileWrite 2\ncommand " + c.command + "\n");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("The migrated settings were saved to the main settings file:\n\n" + hostPath(master())),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("do not run the command again"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("and run the command again"), std::string::npos) << r.out;
        EXPECT_EQ(countOf(readNativeFile(master()), c.migrated), 1u);
    }
}

// A start-up upgrade of a pre-3.00 master whose writes fail one at a time (a full disk): every
// message tells what the files hold and where the backup is.
TEST_F(SettingsUpgradeE2e, AnUpgradeThatStopsPartWaySaysWhatTheFilesHold) {
    writeMaster(readNativeFile(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_MainSettings_LocalCopy.fm"));
    ASSERT_EQ(run("").status, 0) << "installed";
    const std::string kept = "The file as it was before the conversion is kept at:\n\n" + hostPath(backup("3.00"));
    struct Case {
        const char *fail; // the whole-file write that fails: 1 refreshes the local copy, 2 and 3
                          // back up and save the 3.00 step, 4 and 5 the 3.04 step, 6 the local copy
        std::string shows;
        bool converted;
    } cases[] = {
        {"FileWrite:4", kept, false},
        {"FileWrite:5", kept, false},
        {"FileWrite:6", "...was converted to the current layout, but its local copy could not be refreshed", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fail);
        fs::remove(backup("3.00"));
        fs::remove(backup("3.04"));
        writeMaster(fixture("pre300_main_settings.fm"));
        HostRun r = runVexaHost(std::string(VEXA_DELIVERABLE_DIR) + "/VEXA_FM2022.so", "alert yes\n",
                                "--client-dir '" + hostPath(base / "client") + "' --appdata " +
                                    (base / "appdata").string() + " --startup-fail " + c.fail);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("The document was not changed"), std::string::npos) << r.out;
        std::string saved = readNativeFile(master());
        EXPECT_NE(saved.find("<definition tag=\"Color\""), std::string::npos) << "the 3.00 step holds";
        EXPECT_EQ(countOf(saved, "<element tag=\"BkgdColor\""), c.converted ? 3u : 0u);
        EXPECT_EQ(readNativeFile(backup("3.00")), fixture("pre300_main_settings.fm"));
    }
}

// Every backup name is taken: the question says the conversion goes on without a backup, and no
// step claims one.
TEST_F(SettingsUpgradeE2e, WithEveryBackupNameTakenNoBackupIsClaimed) {
    writeMaster(fixture("pre300_main_settings.fm"));
    std::ofstream(backup("3.00")) << "old";
    for (int n = 2; n <= 99; n++)
        std::ofstream(master().string() + ".BACKUP_(" + std::to_string(n) + ")_before_3.00_conversion.fm") << "old";
    HostRun r = run("alert yes\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("No backup copy can be saved: all 99 backup names beside the file are taken."),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("A backup copy is saved first."), std::string::npos) << r.out;
    size_t converting = r.out.find("Converting main settings file to new format...");
    ASSERT_NE(converting, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(0, converting).find("Saving backup of original file..."), std::string::npos)
        << "the 3.00 step writes no backup and says none\n"
        << r.out;
    EXPECT_EQ(countOf(readNativeFile(master()), "<element tag=\"BkgdColor\""), 3u) << "the conversion went on";
    EXPECT_EQ(readNativeFile(backup("3.00")), "old");
}

} // namespace
