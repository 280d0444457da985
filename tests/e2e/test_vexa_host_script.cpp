// vexa-host runs a script against a client: a menu tree, a command that opens a dialog answered by
// the script, an alert, a client call, documents and books opened and saved; malformed scripts,
// unscripted dialogs and failed opens and saves fail.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/vexa_host_run.h"

namespace {

const std::string kClient = std::string(VEXA_DELIVERABLE_DIR) + "/../lib/vexa_testclient.so";

using Result = HostRun;

// Runs vexa-host on the client with the script; stdout and stderr together.
Result host(const std::string &script, const std::string &args = "") { return runVexaHost(kClient, script, args); }

TEST(VexaHostScript, RunsACommandAnswersItsDialogAndPrintsWhatHappened) {
    Result r = host("# the Ask command's dialog, then its question\n"
                    "dialog 5\n  pick 3 \"Book\"\n  set 11 \"some text\"\n  click 9\nend\n"
                    "alert yes\n"
                    "command TEST_Cmd_Ask\n"
                    "call \"GetVersion\"\n"
                    "menus !MakerMainMenu\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const char *expected[] = {
        "> command TEST_Cmd_Ask\ndialog 5 VEXA_DIALOG_SELFTEST \"Ask\"\n",
        "    -> pick 3 \"Book\"; set 11 \"some text\"; click 9\n"
        "alert \"You chose Book and typed some text.\"\n    -> Yes\nconfirmed\n",
        "> call \"GetVersion\" = 10\n",
        "MakerMainMenu [!MakerMainMenu]\n  Test [TEST_Menu_Main] >\n    Ask... [TEST_Cmd_Ask]\n    ----\n"
        "    Hello [TEST_Cmd_Hello]\n",
    };
    for (const char *e : expected)
        EXPECT_NE(r.out.find(e), std::string::npos) << e << "\n--- in ---\n" << r.out;
}

TEST(VexaHostScript, UnscriptedOrMissingDialogsFailTheRun) {
    Result r = host("command TEST_Cmd_Ask\n");
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("unexpected dialog 5 VEXA_DIALOG_SELFTEST \"Ask\""), std::string::npos) << r.out;
    r = host("dialog 7\n  close\nend\ncommand 2\n");
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("alert \"Hello.\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("scripted dialog 7 never came"), std::string::npos) << r.out;
}

TEST(VexaHostScript, WrongArgumentsAndMalformedScriptsGiveUsage) {
    const char *scripts[] = {"fly away\n", "dialog 5\n  click 9\n", "dialog x\nend\n", "alert maybe\n",
                             "command\n", "prompt \"open quote\n", "dialog 5\n  wiggle 3\nend\n"};
    for (const char *s : scripts) {
        Result r = host(s);
        EXPECT_EQ(r.status, 2) << s;
        EXPECT_NE(r.out.find("usage: vexa-host"), std::string::npos) << s;
    }
    EXPECT_EQ(host("", "--host-version x").status, 2);
    EXPECT_EQ(host("", "--bogus").status, 2);
    Result r = host("command TEST_Cmd_Nothing\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("no command TEST_Cmd_Nothing is defined"), std::string::npos) << r.out;
}

std::string fixture(const std::string &name) { return std::string(VEXA_SOURCE_DIR) + "/tests/fixtures/" + name; }

std::string slurp(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(VexaHostScript, OpensAndSavesDocumentsAndBooksAsTheUserDoes) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / ("vexa_host_saves_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Result r = host("open " + fixture("sample.fm") + "\n" + "open-book " + fixture("sample.book") + "\n" +
                    "save sample.fm " + (dir / "Copy.FM").string() + "\n" + // Save As: the document moves there
                    "save copy.fm " + (dir / "copy.xml").string() + "\n" +  // by its new name, as XML
                    "save sample.book " + (dir / "b.book").string() + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const char *expected[] = {
        "> open ", "opened: sample.fm\ndocument sample.fm opened: 34 elements\n",
        "book sample.book opened\n  ch1.fm\n  ch2.fm\n  (folder)\n    ch3.fm\n",
        "document sample.fm saved as \\", "document Copy.FM saved as \\", "book sample.book saved as \\",
    };
    for (const char *e : expected)
        EXPECT_NE(r.out.find(e), std::string::npos) << e << "\n--- in ---\n" << r.out;
    EXPECT_EQ(r.out.find("opened: sample.book"), std::string::npos) << "a book is not a document opened";
    EXPECT_NE(slurp(dir / "Copy.FM").find("<run t=\"server\" strike=\"1\" color=\"Red\" />"), std::string::npos);
    // the saved document opens again and saves byte for byte
    r = host("open " + (dir / "Copy.FM").string() + "\nsave Copy.FM " + (dir / "again.fm").string() + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(slurp(dir / "again.fm"), slurp(dir / "Copy.FM"));
    EXPECT_EQ(slurp(dir / "copy.xml").find("<Chapter audience=\"admin\" status=\"review\"><Title>Getting started</Title>"),
              39u)
        << slurp(dir / "copy.xml");
    EXPECT_NE(slurp(dir / "b.book").find("tests\\fixtures\\ch1.fm"), std::string::npos) << slurp(dir / "b.book");
    fs::remove_all(dir);
}

TEST(VexaHostScript, FailedOpensAndSavesSayWhy) {
    struct Case {
        std::string script, message;
    };
    const Case cases[] = {
        {"open \"C:\\\\docs\\\\a.fm\"\n", "open: cannot open C:\\docs\\a.fm: no such file"},
        {"open " + fixture("sample.book") + "\n", "is a book: open it with open-book"},
        {"open-book " + fixture("sample.fm") + "\n", "is not a book: open it with open"},
        {"save\n", "save: no document or book is open"},
        {"open " + fixture("sample.fm") + "\nsave other.fm\n", "no open document or book other.fm"},
        {"open " + fixture("sample.fm") + "\nsave sample.fm /no/such/folder/a.fm\n", "does not exist"},
        {"open " + fixture("sample.fm") + "\nsave sample.fm /tmp/a.rtf\n", "cannot write files of type 8"},
        {"open-book " + fixture("sample.book") + "\nsave sample.book /tmp/b.pdf\n", "a book is saved as a book file"},
    };
    for (const Case &c : cases) {
        Result r = host(c.script);
        EXPECT_EQ(r.status, 1) << c.script << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.message << "\n--- in ---\n" << r.out;
    }
}


TEST(VexaHostScript, SavesKeepLinksAndModesAndAnExportThatIsNoXmlIsRefused) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("vexa-e2e-saves-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto write = [](const fs::path &p, const std::string &text) { std::ofstream(p, std::ios::binary) << text; };
    auto read = [](const fs::path &p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // A save through a link writes the linked file, which keeps its mode.
    write(dir / "real.fm", "old");
    fs::permissions(dir / "real.fm", fs::perms(0640));
    fs::create_symlink("real.fm", dir / "link.fm");
    Result r = host("open " + fixture("sample.fm") + "\nsave sample.fm " + (dir / "link.fm").string() + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::is_symlink(dir / "link.fm"));
    EXPECT_NE(read(dir / "real.fm").find("<vexa-document"), std::string::npos);
    EXPECT_EQ(fs::status(dir / "real.fm").permissions() & fs::perms::mask, fs::perms(0640));

    // A tag that is no XML name: the export fails with the reason, the old file stays.
    write(dir / "bad.fm", "<vexa-document version=\"1\"><element-definitions><definition tag=\"two words\"/>"
                          "</element-definitions><flow name=\"A\" main=\"1\"><element tag=\"two words\"/></flow>"
                          "</vexa-document>");
    write(dir / "bad.xml", "<old/>");
    r = host("open " + (dir / "bad.fm").string() + "\nsave bad.fm " + (dir / "bad.xml").string() + "\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("the tag \"two words\" is not an XML name"), std::string::npos) << r.out;
    EXPECT_EQ(read(dir / "bad.xml"), "<old/>");
    fs::remove_all(dir);
}

TEST(VexaHostScript, TheDemoOpensTheSampleBookAndItsChaptersInTheDeliverable) {
    // As scripts/demo runs it: the shipped settings files in resources/ are the plug-in's folder.
    std::string cmd = "cd " + std::string(VEXA_SOURCE_DIR) + " && " + VEXA_HOST_EXE + " --client-dir '" +
                      hostPath(std::string(VEXA_SOURCE_DIR) + "/resources") + "' resources/samples/demo.vxs 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    int rc = pclose(p);
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << out;
    EXPECT_EQ(out.find("VEXA cannot initialize."), std::string::npos) << out;
    const char *expected[] = {
        "VEXA_FM2022", "book Sample.book opened\n  Install.fm\n  Configure.fm\n  Reference.fm\n",
        "document Install.fm opened: ", "document Configure.fm opened: ", "document Reference.fm opened: ",
    };
    for (const char *e : expected)
        EXPECT_NE(out.find(e), std::string::npos) << e << "\n--- in ---\n" << out;
}

TEST(VexaHostScript, AppdataFolderIsGivenToThePlugin) {
    std::string dir = ::testing::TempDir() + "/vexa_appdata_given_" + std::to_string(::getpid());
    Result r = host("", "--appdata " + dir);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("APPDATA is \\"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("vexa_appdata_given"), std::string::npos) << r.out;
}

} // namespace
