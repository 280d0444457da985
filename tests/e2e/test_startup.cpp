// The FrameMaker 2022 deliverable started in vexa-host: the per-user installation, the ini file's
// settings location, a start-up that cannot initialise, the menus, the version-warning command
// and client calls.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/vexa_host_run.h"

namespace fs = std::filesystem;

namespace {

// Each run loads this shared object; the folder comes from the build-time macro
// VEXA_DELIVERABLE_DIR.
const std::string kPlugin = std::string(VEXA_DELIVERABLE_DIR) + "/VEXA_FM2022.so";
// Copied from the resources folder into the client folder before every test. VEXA_Version.ini is
// not among them, so it can only come from a start-up that writes it.
const char *kShipped[] = {"VEXA.ini", "VEXA_Local_Settings.txt", "VEXA_MainSettings_LocalCopy.fm",
                          "VEXA_Plugin_Report_Template.fm", "VEXA_Strings_General_English.fm"};
// The files installed() looks for in the user folder. VEXA_Strings_General_English.fm is shipped
// but not listed, so installed() never reports it.
const char *kInstalled[] = {"VEXA_Version.ini", "VEXA_Local_Settings.txt", "VEXA_MainSettings_LocalCopy.fm",
                            "VEXA_Plugin_Report_Template.fm"};
// Tests expect this text when start-up stops, and expect it missing when start-up goes on.
const char *kCannotInitialize = "VEXA cannot initialize.";

// A client folder holding the shipped files and an empty APPDATA folder, per test.
class Startup : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name, so two tests, or two concurrent
    // runs, never share a folder.
    void SetUp() override {
        base = fs::temp_directory_path() / ("vexa-startup-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier interrupted run with the same process id and test name left
        // behind, so every test starts from only the shipped files.
        fs::remove_all(base);
        client = base / "client";
        appdata = base / "appdata";
        fs::create_directories(client);
        fs::create_directories(appdata);
        // copy_file with default options fails when the target exists; that cannot happen here,
        // because base was just removed and client is new.
        for (const char *f : kShipped)
            fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "resources" / f, client / f);
    }
    // Runs even after a failed ASSERT, so no test leaves its folder behind.
    void TearDown() override { fs::remove_all(base); }
    // The client path is converted by hostPath and wrapped in single quotes, the APPDATA path is
    // passed as it is, and args goes last after a space, e.g. "--host-version 16.0".
    HostRun run(const std::string &script, const std::string &args = "") {
        return runVexaHost(kPlugin, script,
                           "--client-dir '" + hostPath(client.string()) + "' --appdata " + appdata.string() + " " + args);
    }
    // The per-user folder start-up installs into under APPDATA; every caller here takes the
    // default host segment "17".
    fs::path userFolder(const char *host = "17") const { return appdata / "Adobe/FrameMaker" / host / "Quillfen/VEXA"; }
    // Only files that exist become keys, so a missing file shows up as a smaller map; comparing
    // files.size() with the length of kInstalled therefore proves each one was installed.
    std::map<std::string, std::string> installed() const {
        std::map<std::string, std::string> files;
        for (const char *f : kInstalled)
            if (fs::exists(userFolder() / f))
                files[f] = readNativeFile(userFolder() / f);
        return files;
    }
    fs::path base;
    fs::path client;
    fs::path appdata;
};

// The menu tree printed by "menus", from the first host menu on.
std::string menusOf(const std::string &out) {
    // Returns everything from the first host menu to the end of the output, or "" when no menu
    // tree was printed. Two empty results would compare equal, which is why the test also checks
    // that the result is not "".
    size_t at = out.find("MakerMainMenu [!MakerMainMenu]");
    return at == std::string::npos ? "" : out.substr(at);
}

// Covers a first start, a restart over edited files, and a restart after one file was deleted.
TEST_F(Startup, AFirstStartInstallsTheUserFolderAndASecondOverwritesNothing) {
    HostRun first = run("menus\n");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.out.find(kCannotInitialize), std::string::npos) << first.out;
    std::map<std::string, std::string> files = installed();
    ASSERT_EQ(files.size(), std::size(kInstalled)) << first.out;
    // Compared byte for byte, CRLF line ends included.
    EXPECT_EQ(files["VEXA_Version.ini"], "3.45\r\n\r\nWARNING! DO NOT MODIFY THIS FILE!\r\n");
    // The first start copies the local settings verbatim from the client folder.
    EXPECT_EQ(files["VEXA_Local_Settings.txt"], readNativeFile(client / "VEXA_Local_Settings.txt"));

    // The user's own changes survive the next start; the menus are defined again.
    files["VEXA_Local_Settings.txt"] += "; my own line\r\n";
    // An older version number in the user's file checks that even a version mismatch does not make
    // the next start overwrite anything.
    files["VEXA_Version.ini"] = "3.44\r\n";
    // Binary mode keeps the CRLF endings, so installed() can compare the exact bytes.
    for (const auto &[name, text] : files)
        std::ofstream(userFolder() / name, std::ios::binary) << text;
    // This second start must leave every edited file, the 3.44 version file among them, exactly as
    // written.
    HostRun second = run("menus\n");
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(installed(), files);
    EXPECT_NE(menusOf(second.out), "");
    // The menus are defined again on every start, and the tree is identical to the one from the
    // first start.
    EXPECT_EQ(menusOf(second.out), menusOf(first.out));

    // A deleted local settings file comes back as the shipped one; the rest stays.
    fs::remove(userFolder() / "VEXA_Local_Settings.txt");
    // An empty script is enough to trigger installation; the status is not checked here.
    run("");
    // Only the deleted file is replaced, with the shipped text, so "my own line" is gone while the
    // 3.44 version file stays.
    files["VEXA_Local_Settings.txt"] = readNativeFile(client / "VEXA_Local_Settings.txt");
    EXPECT_EQ(installed(), files);
}

// Decides between the client folder and the per-user folder from the ini file. The second case
// expects the client folder, so the test requires the key to match regardless of case and
// surrounding spaces, with the value "in" choosing the install folder.
TEST_F(Startup, TheIniFileSaysWhereTheSettingsLive) {
    struct Case {
        // The null case writes no ini file at all and expects the per-user folder.
        const char *ini; // null: no ini file
        bool perUser;
    } cases[] = {
        {"SETTINGS_LOCATION=INSTALL_FOLDER\r\n", false},
        {"; keep them here\r\n  settings_location = in  \r\n", false},
        {"SETTINGS_LOCATION=USER_PROFILE\r\n", true},
        {nullptr, true},
    };
    // Each case gets a fresh APPDATA folder and removes the shipped ini, so only the case's own
    // text decides.
    for (const Case &c : cases) {
        fs::remove_all(appdata);
        fs::create_directories(appdata);
        fs::remove(client / "VEXA.ini");
        if (c.ini)
            std::ofstream(client / "VEXA.ini", std::ios::binary) << c.ini;
        // Command 15 names the local settings file it opens.
        HostRun r = run("command VEXA_Cmd_OpenLocalSettings\n");
        // A label for failure messages, since the ini text can be null.
        std::string where = c.ini ? c.ini : "(no ini)";
        EXPECT_EQ(r.status, 0) << where << r.out;
        // The Adobe folder under APPDATA exists only when a per-user installation happened.
        EXPECT_EQ(fs::exists(appdata / "Adobe"), c.perUser) << where;
        // The trailing newline anchors the end of the path, so a longer path that merely starts
        // with it cannot match.
        fs::path folder = c.perUser ? userFolder() : client;
        EXPECT_NE(r.out.find(hostPath((folder / "VEXA_Local_Settings.txt").string()) + "\n"), std::string::npos)
            << where << r.out;
    }
}

// A plain file named Adobe stands where the first folder of the user path must be created.
TEST_F(Startup, AUserFolderThatCannotBeMadeStopsStartUp) {
    std::ofstream(appdata / "Adobe") << "a file where the folder should go";
    HostRun r = run("menus\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // The expected folder fragment uses backslashes, matching how the host prints the path it
    // failed to create.
    const char *expected[] = {"unable to create the following directory", "\\Adobe\\FrameMaker\\17\\Quillfen\\VEXA",
                              kCannotInitialize};
    for (const char *e : expected)
        EXPECT_NE(r.out.find(e), std::string::npos) << e << "\n--- in ---\n" << r.out;
    // Checks that no menus are defined without a completed start-up.
    EXPECT_EQ(r.out.find("VEXA_Menu_DocumentMain"), std::string::npos) << "no menus without a start-up";
}

// Each fragment must appear contiguously. Children are indented two more spaces per level, ">"
// marks a submenu, "----" is a separator, the bracket holds the command or menu name, and the last
// parentheses hold the shortcut.
TEST_F(Startup, TheMenusHangUnderTheHostsMenusWithTheirLabelsAndShortcuts) {
    HostRun r = run("menus\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string menus = menusOf(r.out);
    const char *expected[] = {
        "MakerMainMenu [!MakerMainMenu]\n  VEXA [VEXA_Menu_DocumentMain] >\n    TEST [VEXA_int_Cmd_Test]\n"
        "    Coloring [VEXA_Menu_DocColoring] >\n"
        "      Color Selection... (Esc 1 1) [VEXA_Cmd_ColorSelection] (\\!11)\n"
        "      Color Document... (Esc 1 2) [VEXA_Cmd_ColorDoc] (\\!12)\n"
        "      Uncolor Document... (Esc 1 3) [VEXA_Cmd_UncolorDoc] (\\!13)\n      ----\n",
        "    ----\n    Read Local Settings From Settings File... [VEXA_Cmd_ReadLocalSettings]\n"
        "    Open Local Settings File... [VEXA_Cmd_OpenLocalSettings]\n    Language [VEXA_Menu_Language] >\n",
        "    Check Tabular Scheme Data... [VEXA_Cmd_CheckTabularScheme]\n    ----\n"
        "    About VEXA... [VEXA_Cmd_HelpAbout]\nBookMainMenu [!BookMainMenu]\n  VEXA [VEXA_Menu_BookMain] >\n",
        "    ----\n    Open Local Settings File... [VEXA_Cmd_OpenLocalSettings]\n"
        "    Read Local Settings From Settings File... [VEXA_Cmd_ReadLocalSettings]\n",
        "      \"Classic\" Schemes... [VEXA_Cmd_ClassicSchemeEdit]\n",
        "StructureContextMenu [!StructureContextMenu]\n  ----\n"
        "  Color Selection... (Esc 1 1) [VEXA_Cmd_ColorSelection] (\\!11)\n"
        "  Validate Selection... [VEXA_Cmd_ValidateSelection]\n  TEST [VEXA_int_Cmd_Test]\n  ----\n"
        "TableTextContextMenu [!TableTextContextMenu]\n"
        "  Color Selection... (Esc 1 1) [VEXA_Cmd_ColorSelection] (\\!11)\n"
        "  Validate Selection... [VEXA_Cmd_ValidateSelection]\n  ----\n"
        "StructuredTextContextMenu [!StructuredTextContextMenu]\n  ----\n"
        "  Color Selection... (Esc 1 1) [VEXA_Cmd_ColorSelection] (\\!11)\n"
        "  Validate Selection... [VEXA_Cmd_ValidateSelection]\n",
    };
    // Each fragment is searched for on its own, so the order between fragments is not checked.
    for (const char *e : expected)
        EXPECT_NE(menus.find(e), std::string::npos) << e << "\n--- in ---\n" << menus;
    // The book menu has no scheme-table check.
    size_t book = menus.find("BookMainMenu"), context = menus.find("StructureContextMenu");
    // The slice runs from the book menu header to the first context menu header, so the search
    // covers only the book menu.
    EXPECT_EQ(menus.substr(book, context - book).find("VEXA_Cmd_CheckTabularScheme"), std::string::npos);
}

// 17.0 and 17.2 expect no warning item; 16.0 and 18 expect it.
TEST_F(Startup, TheVersionWarningExistsOnlyUnderAnotherHostVersion) {
    struct Case {
        const char *hostVersion;
        bool warning;
    } cases[] = {{"17.0", false}, {"17.2", false}, {"16.0", true}, {"18", true}};
    for (const Case &c : cases) {
        HostRun r = run("menus\n", std::string("--host-version ") + c.hostVersion);
        ASSERT_EQ(r.status, 0) << c.hostVersion << r.out;
        size_t count = 0;
        // Moving one character past each match counts every occurrence; the expected count of 2
        // means one item in the document menu and one in the book menu.
        for (size_t at = 0; (at = r.out.find("FRAMEMAKER VERSION WARNING!... [VEXA_Cmd_VersionWarning]", at)) !=
                            std::string::npos;
             ++at)
            ++count;
        EXPECT_EQ(count, c.warning ? 2u : 0u) << c.hostVersion << "\n" << r.out; // the document and book menus
        if (c.warning) {
            // A separate run with the same host version executes the warning command and checks
            // its text.
            r = run("command VEXA_Cmd_VersionWarning\n", std::string("--host-version ") + c.hostVersion);
            EXPECT_NE(r.out.find("made for FrameMaker 17."), std::string::npos) << r.out;
        }
    }
}

// The shipped local settings with lines replaced, written to the plug-in's folder (a first start
// copies them to the user folder).
void setLocalSettings(const fs::path &client, const std::vector<std::pair<std::string, std::string>> &changes) {
    // Always starts from the shipped file in resources, not from the client copy, so changes from
    // an earlier call never accumulate.
    std::string text = readNativeFile(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_Local_Settings.txt");
    for (const auto &[from, to] : changes) {
        // Only the first occurrence of each from-text is replaced, and the pairs apply in order,
        // so a later pair sees the earlier pair's result.
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    // Binary mode keeps the shipped line ends intact.
    std::ofstream(client / "VEXA_Local_Settings.txt", std::ios::binary) << text;
}

// Counts matches that do not overlap, since the search resumes after each match: countOf("aaaa",
// "aa") is 2, not 3.
size_t countOf(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++n;
    return n;
}

// A first start whose copy of the local settings file fails says so with the path it could not
// fill; the reading that follows finds no settings there and says that too; start-up goes on with
// the default settings. The copy fails when the plug-in's folder lacks the shipped file, or when a
// folder stands where the copy should go.
TEST_F(Startup, AFailedCopyOfTheLocalSettingsIsReportedAndStartUpGoesOn) {
    // First pass: the shipped file is missing from the client folder. Second pass: a directory
    // occupies the copy target in the user folder.
    for (bool folderInTheWay : {false, true}) {
        fs::remove_all(appdata);
        fs::create_directories(appdata);
        // Overwrite is needed on the first pass, where SetUp's copy already exists; on the second
        // pass it restores the file the first pass removed.
        fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_Local_Settings.txt",
                      client / "VEXA_Local_Settings.txt", fs::copy_options::overwrite_existing);
        if (folderInTheWay)
            fs::create_directories(userFolder() / "VEXA_Local_Settings.txt");
        else
            fs::remove(client / "VEXA_Local_Settings.txt");
        HostRun r = run("menus\n");
        EXPECT_EQ(r.status, 0) << folderInTheWay << r.out;
        // In neither case may a regular file end up at the target.
        EXPECT_FALSE(fs::is_regular_file(userFolder() / "VEXA_Local_Settings.txt"));
        const std::string target = hostPath((userFolder() / "VEXA_Local_Settings.txt").string());
        // The later search starts at this position, so the invalid-settings message must come
        // after the copy error.
        size_t copy = r.out.find("A critical error occurred while creating and/or retrieving a copy of your local "
                                 "settings at:\n\n" + target + "\n\nThis could be a serious problem. Please contact "
                                 "an administrator or Quillfen.");
        ASSERT_NE(copy, std::string::npos) << folderInTheWay << r.out;
        EXPECT_NE(r.out.find("--> VEXA message <--\n\nThe settings file at:\n\n" + target +
                                 "\n\n...appears to be invalid, or perhaps the file is empty.",
                             copy),
                  std::string::npos)
            << folderInTheWay << r.out;
        // Start-up goes on with defaults: no initialisation failure, and the menus are defined.
        EXPECT_EQ(r.out.find(kCannotInitialize), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("VEXA_Menu_DocumentMain"), std::string::npos) << r.out;
    }
}

// A local settings file that is not there, or cannot be read, is told by its message
// VEXA_MSG_GEN_4 (here the English strings document's text) at Read Local Settings and at the
// client call that reads them with SHOWERRORS; the call answers 115, and shows nothing without it.
TEST_F(Startup, ALocalSettingsFileThatCannotBeReadIsToldByItsMessageAtEveryReading) {
    // Keeps the local settings in the client folder, so the test can remove the file or put a
    // directory there directly.
    std::ofstream(client / "VEXA.ini", std::ios::binary) << "SETTINGS_LOCATION=INSTALL_FOLDER\r\n";
    const fs::path settings = client / "VEXA_Local_Settings.txt";
    // Only the part of the message up to "Restore the file" is matched.
    const std::string told = "The settings file at:\n\n" + hostPath(settings.string()) +
                             "\n\n...appears to be invalid, or perhaps the file is empty. Without this file, the "
                             "settings cannot be read and VEXA uses its default settings.\n\nRestore the file";
    for (bool folderInTheWay : {false, true}) {
        // remove_all deletes the shipped file on the first pass and the directory left by a
        // previous pass, whichever is present.
        fs::remove_all(settings);
        if (folderInTheWay)
            fs::create_directories(settings);
        // The same reading three ways: the menu command, the client call with ---True (the form
        // expected to show errors), and the call without it.
        HostRun r = run("command VEXA_Cmd_ReadLocalSettings\ncall \"ReadLocalSettings---True\"\n"
                        "call \"ReadLocalSettings\"\n");
        ASSERT_EQ(r.status, 0) << folderInTheWay << r.out;
        size_t command = r.out.find("> command VEXA_Cmd_ReadLocalSettings\n");
        // Both call forms answer 115.
        size_t call = r.out.find("> call \"ReadLocalSettings---True\" = 115\n");
        size_t quiet = r.out.find("> call \"ReadLocalSettings\" = 115\n");
        ASSERT_TRUE(command != std::string::npos && call != std::string::npos && quiet != std::string::npos) << r.out;
        // The answer line of the ---True call is printed after that call's messages, so this slice
        // holds two copies: one from the command and one from the call.
        EXPECT_EQ(countOf(r.out.substr(command, call - command), told), 2u)
            << "once for the command, once for the call\n" << r.out;
        // After the ---True answer, the quiet call prints no message.
        EXPECT_EQ(r.out.find(told, call), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("There is no local settings file"), std::string::npos) << r.out;
    }
}

// Command 35 prints this when no coloring scheme is active.
const char *kNoActiveScheme = "There is no active scheme of this kind, so there is nothing to print.";

TEST_F(Startup, AnUnreadableLocalCopyIsKeptAsideAndTheShippedOneTakesItsPlace) {
    // Picks a category and a scheme that exist in the shipped main settings, so command 35 has a
    // scheme to print.
    setLocalSettings(client, {{"DEFAULT_SCHEME_CATEGORY=<none>", "DEFAULT_SCHEME_CATEGORY=Sample book"},
                              {"COLOR_DEFAULT_COLORING_SCHEME=<none>", "COLOR_DEFAULT_COLORING_SCHEME=Drafts"}});
    // A first start installs the local copy, which is then overwritten with bytes that are not a
    // document.
    ASSERT_EQ(run("").status, 0);
    const fs::path local = userFolder() / "VEXA_MainSettings_LocalCopy.fm";
    const fs::path kept = userFolder() / "VEXA_MainSettings_LocalCopy_unreadable.fm";
    std::ofstream(local, std::ios::binary) << "a disk error left this";

    // Command 35 prints the active coloring scheme.
    HostRun r = run("command 35\n");
    ASSERT_EQ(r.status, 0) << r.out;
    // The unreadable copy is renamed aside with the _unreadable suffix, the shipped copy takes its
    // place, and the scheme from it prints.
    EXPECT_NE(r.out.find("cannot be read as a main settings document"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(hostPath(kept.string())), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("does not appear to be a valid path"), std::string::npos) << r.out;
    EXPECT_EQ(readNativeFile(kept), "a disk error left this");
    EXPECT_NE(readNativeFile(local).find("SchemeCategories_XPath"), std::string::npos);
    EXPECT_NE(r.out.find("Name: Drafts"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Rule #1"), std::string::npos) << r.out;

    // With the shipped copy unreadable too nothing can be restored: no scheme is active, and the
    // file kept before stays as it was.
    std::ofstream(local, std::ios::binary) << "broken again";
    // With the shipped copy broken as well, nothing can replace the local copy.
    std::ofstream(client / "VEXA_MainSettings_LocalCopy.fm", std::ios::binary) << "broken as shipped";
    r = run("command 35\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("could not be put in its place"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(kNoActiveScheme), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Name: Drafts"), std::string::npos) << r.out;
    // The file set aside in the first round is not overwritten by the second unreadable copy, and
    // the broken local copy stays in place.
    EXPECT_EQ(readNativeFile(kept), "a disk error left this");
    EXPECT_EQ(readNativeFile(local), "broken again");
}

TEST_F(Startup, ANewMainSettingsLocationThatCannotBeKeptInTheLocalSettingsSaysSoAndLosesNoSetting) {
    // Installs the user folder first, so the local settings file already exists and its bytes can
    // be captured.
    ASSERT_EQ(run("").status, 0);
    const fs::path master = base / "Master.fm";
    fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_MainSettings_LocalCopy.fm", master);
    const fs::path settings = userFolder() / "VEXA_Local_Settings.txt";
    const std::string before = readNativeFile(settings);
    // Command 27 asks whether to choose another file than the one in use, then for the file; the
    // local settings file cannot be read back for its rewrite.
    HostRun r = run("alert yes\nfile " + hostPath(master.string()) +
                    "\nfail FdkReadChannel\ncommand VEXA_Cmd_SetMainSettingsFileLoc\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("your local settings file could not be written at:\n\n" + hostPath(settings.string())),
              std::string::npos)
        << r.out;
    // No success message may claim the new location.
    EXPECT_EQ(r.out.find("The main settings file is now:\n\n" + hostPath(master.string())), std::string::npos) << r.out;
    // The local settings file is byte for byte as it was before the command.
    EXPECT_EQ(readNativeFile(settings), before) << "no setting of the file is lost";
}

// Only the line with "=" and an existing category makes the Drafts scheme active.
TEST_F(Startup, ASchemeIsActiveOnlyWithItsCategory) {
    struct Case {
        const char *categoryLine;
        bool active;
    } cases[] = {{"DEFAULT_SCHEME_CATEGORY=Sample book", true},
                 {"DEFAULT_SCHEME_CATEGORY Sample book", false},
                 {"DEFAULT_SCHEME_CATEGORY=No such category", false}};
    // A fresh APPDATA folder per case makes the first start copy this case's settings; a later
    // start would keep the earlier copy.
    for (const Case &c : cases) {
        fs::remove_all(appdata);
        fs::create_directories(appdata);
        setLocalSettings(client, {{"DEFAULT_SCHEME_CATEGORY=<none>", c.categoryLine},
                                  {"COLOR_DEFAULT_COLORING_SCHEME=<none>", "COLOR_DEFAULT_COLORING_SCHEME=Drafts"}});
        HostRun r = run("command 35\n");
        ASSERT_EQ(r.status, 0) << r.out;
        // Exactly one of the two outcomes is printed.
        EXPECT_EQ(r.out.find("Name: Drafts") != std::string::npos, c.active) << c.categoryLine << r.out;
        EXPECT_EQ(r.out.find(kNoActiveScheme) != std::string::npos, !c.active) << c.categoryLine << r.out;
    }
}

TEST_F(Startup, ALanguageThatCannotGiveItsMessagesGivesTheEnglishOnesWithOneWarning) {
    // Dutch has a general-strings document without its table; Danish one cut off half-way, as a
    // failed copy leaves it; Klingon has none at all.
    fs::copy_file(client / "VEXA_Plugin_Report_Template.fm", client / "VEXA_Strings_General_Dutch.fm");
    const std::string english = readNativeFile(client / "VEXA_Strings_General_English.fm");
    // The first half of the English document's bytes.
    std::ofstream(client / "VEXA_Strings_General_Danish.fm", std::ios::binary) << english.substr(0, english.size() / 2);
    const std::string danish = "for the language:\n\nDanish\n\n...could not be read:\n\n" +
                               hostPath((client / "VEXA_Strings_General_Danish.fm").string());
    struct Case {
        const char *language;
        std::string warning;
    } cases[] = {{"Klingon", "could not be found for the language:\n\nKlingon"},
                 {"Dutch", "\"General Strings\" table"},
                 {"Danish", danish}};
    for (const Case &c : cases) {
        fs::remove_all(appdata);
        fs::create_directories(appdata);
        setLocalSettings(client, {{"STARTUP_LANGUAGE=English", std::string("STARTUP_LANGUAGE=") + c.language}});
        // Runs the command twice: its messages come in English both times, while the language
        // warning is counted only once.
        HostRun r = run("command 35\ncommand 35\n");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("MESSAGING ERROR"), std::string::npos) << c.language << r.out;
        EXPECT_EQ(countOf(r.out, kNoActiveScheme), 2u) << c.language << r.out;
        EXPECT_EQ(countOf(r.out, c.warning), 1u) << c.language << r.out;
    }
}

// Both a file that holds no main settings and a missing file must give the same not-a-valid-path
// message.
TEST_F(Startup, AMainSettingsPathThatGivesNoSettingsDocumentIsReportedAsAPathThatIsNotValid) {
    // A file that is there but holds no main settings, and a file that is not there.
    for (const char *name : {"VEXA_Plugin_Report_Template.fm", "No_Such_Settings.fm"}) {
        fs::remove_all(appdata);
        fs::create_directories(appdata);
        // The same host-form path is written into the settings and expected back in the message.
        const std::string path = hostPath((client / name).string());
        setLocalSettings(client, {{"MAIN_SETTINGS_PATH=DEFAULT", "MAIN_SETTINGS_PATH=" + path}});
        HostRun r = run("command 35\n");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("specified in your local settings file:\n\n" + path +
                             "\n\n...does not appear to be a valid path. If you are sure that the file exists, it "
                             "may be corrupt"),
                  std::string::npos)
            << name << r.out;
    }
}

TEST_F(Startup, AStartUpInALanguageLabelsTheCommandsAsSetLanguageDoes) {
    // German dialog and general strings from the test fixtures sit beside the shipped English
    // ones.
    for (const char *f : {"VEXA_Strings_Dialogs_German.fm", "VEXA_Strings_General_German.fm"})
        fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "tests" / "fixtures" / f, client / f);
    const std::string menus = "menus VEXA_Menu_DocColoring\nmenus VEXA_Menu_DocFiltering\nmenus !StructureContextMenu\n";
    // The dialog script sets item 3 to German and clicks item 4 before the set-language command
    // runs; the menu trees are printed afterwards.
    HostRun chosen = run("dialog 1222\n  set 3 German\n  click 4\nend\ncommand VEXA_Cmd_SetLanguage\n" + menus);
    ASSERT_EQ(chosen.status, 0) << chosen.out;
    // A fresh APPDATA folder lets the next start copy local settings that start up in German.
    fs::remove_all(appdata);
    fs::create_directories(appdata);
    setLocalSettings(client, {{"STARTUP_LANGUAGE=English", "STARTUP_LANGUAGE=German"}});
    HostRun started = run(menus);
    ASSERT_EQ(started.status, 0) << started.out;
    // Takes everything from the first menus echo to the end of the output, so the comparison
    // covers all three trees.
    auto trees = [](const std::string &out) {
        size_t at = out.find("> menus VEXA_Menu_DocColoring");
        return at == std::string::npos ? std::string() : out.substr(at);
    };
    EXPECT_EQ(trees(started.out), trees(chosen.out));
    // These German labels must appear, with the same command names and shortcuts as in English.
    for (const char *label : {"Auswahl einfärben... (Esc 1 1) [VEXA_Cmd_ColorSelection] (\\!11)",
                              "Dokument einfärben... (Esc 1 2) [VEXA_Cmd_ColorDoc] (\\!12)",
                              "Färbung entfernen... (Esc 1 3) [VEXA_Cmd_UncolorDoc] (\\!13)",
                              "Dokument filtern... [VEXA_Cmd_FilterDoc]"})
        EXPECT_NE(started.out.find(label), std::string::npos) << label << "\n" << started.out;
}

TEST_F(Startup, EveryClientCallGetsAnAnswer) {
    // A name no handler knows and an empty name both get an answer.
    HostRun r = run("call \"NoSuchCall\"\ncall \"\"\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // Both calls answer 101.
    EXPECT_NE(r.out.find("> call \"NoSuchCall\" = 101\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("> call \"\" = 101\n"), std::string::npos) << r.out;
}

} // namespace
