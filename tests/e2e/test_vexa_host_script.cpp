// vexa-host runs a script against a client: a menu tree, a command that opens a dialog answered by
// the script, an alert, a client call; malformed scripts and unscripted dialogs fail.
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kClient = std::string(VEXA_DELIVERABLE_DIR) + "/../lib/vexa_testclient.so";

struct Result {
    int status;
    std::string out;
};

// Runs vexa-host on the client with the script; stdout and stderr together.
Result host(const std::string &script, const std::string &args = "") {
    static int calls = 0; // ctest runs the tests of this file in parallel: one file per call
    std::string path = ::testing::TempDir() + "/vexa_host_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                       std::to_string(++calls) + ".script";
    std::ofstream(path) << script;
    std::string cmd = std::string(VEXA_HOST_EXE) + " --plugin " + kClient + " " + args + " " + path + " 2>&1";
    Result r{0, ""};
    FILE *p = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int rc = pclose(p);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::remove(path.c_str());
    return r;
}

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
    Result r = host("open \"C:\\\\docs\\\\a.fm\"\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("not available"), std::string::npos) << r.out;
    r = host("command TEST_Cmd_Nothing\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("no command TEST_Cmd_Nothing is defined"), std::string::npos) << r.out;
}

TEST(VexaHostScript, AppdataFolderIsGivenToThePlugin) {
    std::string dir = ::testing::TempDir() + "/vexa_appdata_given";
    Result r = host("", "--appdata " + dir);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("APPDATA is \\"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("vexa_appdata_given"), std::string::npos) << r.out;
}

} // namespace
