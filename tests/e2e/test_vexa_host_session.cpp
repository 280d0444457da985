// vexa-host as a person and a build script meet it: a session typed at a terminal, where what the
// host asks is asked too, a call's expected answer as the verdict, fault steps that cannot pass by
// a typo, a root that no symbolic link leads out of, a relative path at a chooser taken as the
// host's chooser gives it, and a step that names several open documents.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"
#include "support/print_check.h"
#include "support/vexa_host_run.h"

namespace fs = std::filesystem;

namespace {

const std::string kPlugin = std::string(VEXA_DELIVERABLE_DIR) + "/VEXA_FM2022.so";
const std::string kSample = std::string(VEXA_SOURCE_DIR) + "/resources/samples/Install.fm";
const std::string kClient = std::string(VEXA_DELIVERABLE_DIR) + "/../lib/vexa_testclient.so";

// vexa-host on a terminal of its own (a pseudo-terminal), from the repository's folder: each
// line is typed once the prompt shows; then Ctrl-D, unless the lines end the session themselves.
struct Typed {
    int status = -1;
    std::string out; // what the terminal showed, the typed lines echoed, without CRs
};

Typed atTerminal(const std::string &args, const std::vector<std::string> &lines) {
    Typed t;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (chdir(VEXA_SOURCE_DIR) != 0)
            _exit(127);
        std::string cmd = std::string(VEXA_HOST_EXE) + " " + args + " 2>&1";
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    if (pid < 0)
        return t;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    // Reads until the output ends in a prompt (true) or the program is done (false).
    auto readToPrompt = [&]() {
        char buf[4096];
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0)
                continue;
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0)
                return false;
            for (ssize_t i = 0; i < n; i++)
                if (buf[i] != '\r')
                    t.out += buf[i];
            // A prompt: a step's, or a question's ("  yes or no> ", "  dialog 5> ", ...).
            std::string last = t.out.substr(t.out.rfind('\n') + 1);
            if (last.size() <= 24 && last.size() >= 2 && last.compare(last.size() - 2, 2, "> ") == 0)
                return true;
        }
        return false;
    };
    bool open = true;
    for (const std::string &line : lines) {
        if (!(open = readToPrompt()))
            break;
        std::string typed = line + "\n";
        if (write(master, typed.data(), typed.size()) < 0)
            break;
    }
    if (open && readToPrompt())
        (void)!write(master, "\x04", 1);
    while (readToPrompt()) {
    }
    int rc = 0;
    waitpid(pid, &rc, 0);
    close(master);
    t.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return t;
}

TEST(VexaHostSession, APersonTypesStepsThatRunOneByOne) {
    // The README's sentence: the sample scheme active, steps typed one by one; a wrong line and a
    // failed step are reported and the session goes on; the folders kept at quit.
    Typed t = atTerminal("--schemes 'Sample book/Drafts' --keep",
                         {"open resources/samples/Install.fm", "fly away", "select element Para[99]", "dialog 1226",
                          "click 9", "end", "command VEXA_Cmd_ValidateDoc", "command VEXA_Cmd_PrintColoringSchemeParms", "quit",
                          "command VEXA_Cmd_PrintColoringSchemeParms"});
    EXPECT_EQ(t.status, 1) << "a step failed\n" << t.out;
    const char *expected[] = {
        "vexa-host: by hand: type a step",
        "vexa-host> open resources/samples/Install.fm\n> open resources/samples/Install.fm\ndocument Install.fm opened: 24 elements and text nodes\nvexa-host> ",
        "vexa-host> fly away\nvexa-host: line 2: unknown step \"fly\"\nvexa-host> ",
        "> select element Para[99]\nvexa-host: line 3: select: Install.fm has no element Para[99]\nvexa-host> ",
        "vexa-host> dialog 1226\n  ...> click 9\n  ...> end\nvexa-host> command VEXA_Cmd_ValidateDoc\n",
        "dialog 1226 QF_DIALOG_2DDOWN_WCHKBOX \"Validate Document\"\n",
        "Name: Drafts\n",
        "vexa-host> quit\n",
        "vexa-host: kept the plug-in's folder ",
    };
    size_t at = 0;
    for (const char *e : expected) {
        size_t found = t.out.find(e, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << e << "\n--- in ---\n" << t.out;
        if (found != std::string::npos)
            at = found;
    }
    EXPECT_EQ(t.out.find("usage:"), std::string::npos) << t.out;
    EXPECT_EQ(t.out.find("Name: Drafts"), t.out.rfind("Name: Drafts")) << "nothing runs after quit\n" << t.out;
    // The kept folders are where the last line says, with the settings the editors write.
    size_t kept = t.out.find("--client-dir '");
    ASSERT_NE(kept, std::string::npos) << t.out;
    std::string folder = t.out.substr(kept + 14, t.out.find('\'', kept + 14) - kept - 14);
    for (char &c : folder)
        if (c == '\\')
            c = '/';
    EXPECT_TRUE(fs::exists(fs::path(folder) / "VEXA_Local_Settings.txt")) << folder;
    fs::remove_all(fs::path(folder).parent_path());

    // The end of the input ends the session too; without --keep the folders go.
    t = atTerminal("--schemes 'Sample book/Drafts'", {"menus !MakerMainMenu"});
    EXPECT_EQ(t.status, 0) << t.out;
    EXPECT_NE(t.out.find("> menus !MakerMainMenu\nMakerMainMenu [!MakerMainMenu]\n"), std::string::npos) << t.out;
    size_t temp = t.out.find("the plug-in's folder is ");
    ASSERT_NE(temp, std::string::npos) << t.out;
    std::string fresh = t.out.substr(temp + 24, t.out.find(' ', temp + 24) - temp - 24);
    EXPECT_FALSE(fs::exists(fresh)) << fresh;
}

// Each expected piece is in the output, in order.
void expectInOrder(const std::string &out, const std::vector<std::string> &expected) {
    size_t at = 0;
    for (const std::string &e : expected) {
        size_t found = out.find(e, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << e << "\n--- in ---\n" << out;
        if (found != std::string::npos)
            at = found + e.size();
    }
}

TEST(VexaHostSession, WhatThePlugInAsksIsAskedAtTheTerminal) {
    // The sample chapter uncolored (the plug-in's question first) and colored (its scheme dialog),
    // each answered as it comes up.
    Typed t = atTerminal("--schemes 'Sample book/Drafts'",
                         {"open resources/samples/Install.fm", "command VEXA_Cmd_UncolorDoc", "perhaps", "yes",
                          "command VEXA_Cmd_ColorDoc", "click 9"});
    EXPECT_EQ(t.status, 0) << t.out;
    expectInOrder(t.out, {"> command VEXA_Cmd_UncolorDoc\nalert \"", "\"\n    | [Yes] [No]\n  yes or no> perhaps\n",
                          "vexa-host: type yes or no (cancel answers No)\n  yes or no> yes\n    -> Yes\n",
                          "> command VEXA_Cmd_ColorDoc\ndialog 1226 QF_DIALOG_2DDOWN_WCHKBOX \"Color Document\"\n",
                          "    |     2 Drafts\n", "  dialog 1226> click 9\n    -> click 9\n",
                          "status \"Coloring Document...\": Install.fm\n", "vexa-host> \n"});
    EXPECT_EQ(t.out.find("unexpected"), std::string::npos) << t.out;

    // The test client's dialog acted on by hand: a line that is no action and a refused action
    // leave it up; then its question, a prompt, a file chooser and a list chooser, twice.
    t = atTerminal("--plugin " + kClient,
                   {"command TEST_Cmd_Ask", "wiggle 3", "click 2", "pick 3 Book", "set 11 \"by hand\"", "click 9", "yes",
                    "command TEST_Cmd_Choose", "my name", "C:\\books\\a.fm", "Book", "command TEST_Cmd_Choose",
                    "cancel", "\"\"", "5", "0", "quit"});
    EXPECT_EQ(t.status, 0) << t.out;
    expectInOrder(t.out, {"dialog 5 VEXA_DIALOG_SELFTEST \"Ask\"\n", "    | 11: text box: \"\"\n  dialog 5> wiggle 3\n",
                          "unknown dialog action \"wiggle\"", "  dialog 5> click 2\n    -> click 2 (refused: dialog 5: item 2 is greyed",
                          "  dialog 5> pick 3 Book\n    -> pick 3 \"Book\"\n    | 2: text box: \"Book\" (greyed)\n",
                          "  dialog 5> click 9\n    -> click 9\nalert \"You chose Book and typed by hand.\"\n    | [Yes] [No]\n",
                          "  yes or no> yes\n    -> Yes\nconfirmed\n",
                          "prompt \"Name?\"\n    | default: draft\n  text> my name\n    -> \"my name\"\nname: my name\n",
                          "file chooser \"Pick a file\"\n    | file, start: C:\\books\n  path> C:\\books\\a.fm\n",
                          "file: C:\\books\\a.fm\n", "list chooser \"Pick one\"\n    | 0 Document\n    | 1 Book\n",
                          "  entry> Book\n    -> \"Book\"\nentry: 1\n", "  text> cancel\n    -> cancel\nname: (cancelled)\n",
                          "  path> \"\"\n    -> \"\"\nfile: \n", "  entry> 5\nvexa-host: type an entry's number (0 to 1)",
                          "  entry> 0\n    -> \"Document\"\nentry: 0\n", "vexa-host> quit\n"});
    EXPECT_EQ(t.out.find("unexpected"), std::string::npos) << t.out;

    // A dialog typed ahead comes to the terminal when its actions run out while it is up; the end
    // of the input there is the close box, and the question after it gets the safe No.
    t = atTerminal("--plugin " + kClient, {"dialog 5", "pick 3 Book", "end", "command TEST_Cmd_Ask"});
    EXPECT_EQ(t.status, 0) << t.out;
    expectInOrder(t.out, {"    -> pick 3 \"Book\"\n", "  dialog 5> \n    -> close box\n",
                          "alert \"You chose Book and typed .\"\n", "  yes or no> \n    -> No\n"});
    EXPECT_EQ(t.out.find("confirmed"), std::string::npos) << t.out;
}

TEST(VexaHostSession, AScriptOnStandardInputIsStillCheckedWhole) {
    std::string cmd = "printf 'open " + kSample + "\\nfly away\\n' | " + VEXA_HOST_EXE + " --plugin " + kPlugin + " - 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    int rc = pclose(p);
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 2) << out;
    EXPECT_NE(out.find("script line 2: unknown step \"fly\""), std::string::npos) << out;
    EXPECT_EQ(out.find("document Install.fm opened"), std::string::npos) << "nothing runs\n" << out;

    // Piped in, a dialog and a question no step answers get the safe answers, reported (exit 3).
    cmd = "printf 'command TEST_Cmd_Ask\\n' | " + std::string(VEXA_HOST_EXE) + " --plugin " + kClient + " - 2>&1";
    p = popen(cmd.c_str(), "r");
    out.clear();
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    rc = pclose(p);
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 3) << out;
    EXPECT_NE(out.find("    -> close box  (unexpected)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("    -> No  (unexpected)\n"), std::string::npos) << out;
}

TEST(VexaHostSession, ACallsExpectedAnswerIsTheRunsVerdict) {
    // Validating the paragraph the sample scheme allows answers 0; the one with "novice" 1.
    const std::string open = "open " + kSample + "\n";
    const std::string scheme = "call \"SetScheme---V---Sample book---Allowed values\" expect 1\n";
    HostRun r = runVexaHost(kPlugin, open + scheme + "call \"ValidateElement---Install.fm---{/Chapter/Para}\" expect 0\n");
    EXPECT_EQ(r.status, 0) << r.out;
    r = runVexaHost(kPlugin, open + scheme + "call \"ValidateElement---Install.fm---{/Chapter/Section/Para}\" expect 0\n" +
                                 "call \"Hello\"\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("> call \"ValidateElement---Install.fm---{/Chapter/Section/Para}\" = 1\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("line 3: call: \"ValidateElement---Install.fm---{/Chapter/Section/Para}\" answered 1, expected 0"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("> call \"Hello\""), std::string::npos) << "the run stops there\n" << r.out;
    for (const char *bad : {"call \"Hello\" expect\n", "call \"Hello\" want 1\n", "call \"Hello\" expect one\n"}) {
        r = runVexaHost(kPlugin, bad);
        EXPECT_EQ(r.status, 2) << bad << r.out;
    }
}

TEST(VexaHostSession, FaultStepsWithATypoOrThatNeverFireFailTheRun) {
    fs::path dir = fs::path(::testing::TempDir()) / ("vexa_host_faults_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string open = "open " + kSample + "\n";
    struct Case {
        std::string script;
        int status;
        std::string message, args = "";
    } cases[] = {
        {open + "fail FdkSaev\n", 2, "line 2: fail: the host has no operation \"FdkSaev\""},
        {open, 2, "bad --startup-fail FdkSaev:1: the host has no operation \"FdkSaev\"", "--startup-fail FdkSaev:1"},
        // a call count is read alike in both: below 0 or beyond the counts it is refused
        {open + "fail FdkSave -1\n", 2, "line 2: fail OP [NTH]: NTH counts calls from 1, 0 for every call"},
        {open, 2, "bad --startup-fail FdkSave:-1: NTH counts calls from 1, 0 for every call", "--startup-fail FdkSave:-1"},
        {open, 2, "bad --startup-fail FdkSave:18446744073709551615: the call 18446744073709551615 is out of range",
         "--startup-fail FdkSave:18446744073709551615"},
        {open, 2, "bad --startup-fail FdkSave:x: the call must be a number", "--startup-fail FdkSave:x"},
        {open + "fail Save\n", 2, "the host has no operation \"Save\""},
        {open + "fail FdkSave 2\nsave Install.fm " + (dir / "a.fm").string() + "\n", 3,
         "line 2: fail FdkSave 2 never fired (FdkSave was called once after it)"},
        {open + "fail FdkSave\n", 3, "line 2: fail FdkSave never fired (FdkSave was not called after it)"},
        // the start-up's own saves count too
        {open + "save Install.fm " + (dir / "c.fm").string() + "\n", 3, "--startup-fail FdkSave:20 never fired (FdkSave was called ",
         "--startup-fail FdkSave:20"},
        // a failure that fired: the save fails as scripted
        {open + "fail FdkSave\nsave Install.fm " + (dir / "b.fm").string() + "\n", 1, "cannot save Install.fm"},
        // NTH 0 fails every call from the start-up on, as it does after a fail step
        {open + "save Install.fm " + (dir / "d.fm").string() + "\n", 1, "cannot save Install.fm", "--startup-fail FdkSave:0"},
    };
    for (const Case &c : cases) {
        HostRun r = runVexaHost(kPlugin, c.script, c.args);
        EXPECT_EQ(r.status, c.status) << c.script << c.args << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.message << "\n--- in ---\n" << r.out;
    }
    fs::remove_all(dir);
}

TEST(VexaHostSession, NoSymbolicLinkLeadsOutOfTheRoot) {
    fs::path base = fs::path(::testing::TempDir()) / ("vexa_host_links_" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::path root = base / "root";
    fs::create_directories(root / "C" / "docs");
    fs::create_directories(base / "outside");
    fs::copy_file(kSample, root / "C" / "docs" / "a.fm");
    fs::copy_file(kSample, base / "outside" / "b.fm");
    fs::create_directory_symlink(base / "outside", root / "C" / "out");    // a folder outside
    fs::create_symlink("../../../outside/b.fm", root / "C" / "docs" / "b.fm"); // a file outside
    fs::create_symlink(base / "outside" / "new.fm", root / "C" / "docs" / "new.fm"); // leads to no file yet
    fs::create_directory_symlink("docs", root / "C" / "here");             // inside: allowed
    const std::string args = "--root " + root.string();
    struct Case {
        std::string script;
        int status;
    } cases[] = {
        {"open \"C:\\\\out\\\\b.fm\"\n", 1},
        {"open \"C:\\\\docs\\\\b.fm\"\n", 1},
        {"open \"C:\\\\docs\\\\a.fm\"\nsave a.fm \"C:\\\\out\\\\c.fm\"\n", 1},
        {"open \"C:\\\\docs\\\\a.fm\"\nsave a.fm \"C:\\\\docs\\\\new.fm\"\n", 1},
        {"open \"C:\\\\here\\\\a.fm\"\nsave a.fm \"C:\\\\here\\\\d.fm\"\n", 0},
    };
    for (const Case &c : cases) {
        HostRun r = runVexaHost(kPlugin, c.script, args);
        EXPECT_EQ(r.status, c.status) << c.script << r.out;
        if (c.status) {
            EXPECT_NE(r.out.find("lies outside the root"), std::string::npos) << c.script << r.out;
        }
    }
    EXPECT_TRUE(fs::exists(root / "C" / "docs" / "d.fm"));
    std::vector<std::string> outside;
    for (const auto &e : fs::directory_iterator(base / "outside"))
        outside.push_back(e.path().filename().string());
    EXPECT_EQ(outside, std::vector<std::string>{"b.fm"}) << "nothing is written outside the root";
    fs::remove_all(base);
}

// A writer's folders: the sample book in docs, the shipped plug-in folder, an output folder.
class VexaHostWriter : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-host-writer", {"client", "appdata", "docs", "out"});
        copyResources(kShippedClientFiles, "client");
        copyResources(kSampleBookFiles, "docs", "samples");
    }
    // The sample book with its chapters open, its window in front again.
    std::string openBook() const {
        return "open-book " + doc("Sample.book") + "\nopen " + doc("Install.fm") + "\nopen " + doc("Configure.fm") +
               "\nopen " + doc("Reference.fm") + "\nopen-book " + doc("Sample.book") + "\n";
    }
};

// The test, and so the vexa-host it runs, in a folder of its own until the end of the scope.
struct RunIn {
    explicit RunIn(const fs::path &folder) : was(fs::current_path()) { fs::current_path(folder); }
    ~RunIn() { fs::current_path(was); }
    fs::path was;
};

TEST_F(VexaHostWriter, ARelativeAnswerAtAChooserIsTheFullPathFromTheFolderVexaHostRunsIn) {
    // Filter Book into a copy, the folder given relative to the folder vexa-host runs in: the copy
    // names its chapters from its own folder, and so opens whole from there (its PDF reads every
    // chapter).
    RunIn here(base);
    const fs::path copy = fs::canonical(base) / "out" / "copyA"; // as the folder it runs in reads
    fs::create_directories(copy);
    HostRun r = run(openBook() + "file out/copyA\n" +
                    dialog(5, {"pick 6 \"Sample book\"", "pick 9 \"Product A\"", "click 19", "click 15", "click 25"}) +
                    "command VEXA_Cmd_FilterBook\nsave-book Sample.book\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "    -> \"" + hostPath(copy) + "\"\n")) << "the plug-in is handed the full path\n" << r.out;
    EXPECT_TRUE(has(readNativeFile(copy / "Sample.book"), "<component path=\"Install.fm\"")) << readNativeFile(copy / "Sample.book");
    r = run("open-book " + hostPath(copy / "Sample.book") + "\nsave Sample.book " + out("copyA.pdf") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "book Sample.book opened\n  Install.fm\n  Configure.fm\n  Reference.fm\n")) << r.out;
    const std::string pdf = print::pdfText((base / "out" / "copyA.pdf").string());
    for (const char *chapter : {"Installing the product", "Configuring the product", "Command reference"})
        EXPECT_TRUE(has(pdf, chapter)) << chapter << "\n" << pdf;

    // Set Main Settings File Location, the file given relative: the local settings keep its full
    // path, one that does not depend on where the host starts.
    fs::create_directories(master().parent_path());
    fs::copy_file(base / "client" / "VEXA_MainSettings_LocalCopy.fm", master());
    r = run("alert yes\nfile shared/VEXA_MainSettings.fm\ncommand VEXA_Cmd_SetMainSettingsFileLoc\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string full = hostPath(fs::canonical(master()));
    EXPECT_TRUE(has(r.out, "The main settings file is now:\n\n" + full + "\"")) << r.out;
    EXPECT_TRUE(has(readNativeFile(localCopy().parent_path() / "VEXA_Local_Settings.txt"), "\nMAIN_SETTINGS_PATH=" + full + "\r\n"))
        << readNativeFile(localCopy().parent_path() / "VEXA_Local_Settings.txt");

    // Typed at the chooser by hand the same (vexa-host runs in the repository's folder there).
    Typed t = atTerminal("--plugin " + kClient, {"command TEST_Cmd_Choose", "x", "docs/../docs/vexa-host.md", "0", "quit"});
    EXPECT_EQ(t.status, 0) << t.out;
    const std::string guide = hostPath(fs::canonical(VEXA_SOURCE_DIR) / "docs" / "vexa-host.md");
    EXPECT_TRUE(has(t.out, "  path> docs/../docs/vexa-host.md\n    -> \"" + guide + "\"\nfile: " + guide + "\n")) << t.out;
}

TEST_F(VexaHostWriter, AStepThatNamesSeveralOpenDocumentsTakesTheOneLastInFrontAndSaysWhichPath) {
    // A second validation saves its report over the first one's file while the first stays open:
    // the report a step names is the newest, by its name and by its path.
    const std::string chapter = "open " + doc("Install.fm") + "\n";
    const std::string validate =
        dialog(1226, {"pick 3 \"Sample book\"", "pick 6 \"Allowed values\"", "click 9"}) + "command VEXA_Cmd_ValidateDoc\n";
    ASSERT_EQ(run("").status, 0); // the settings folder, where the report is kept
    const std::string report = (localCopy().parent_path() / "VEXA_Plugin_Report.fm").string();
    HostRun r = run(chapter + validate + chapter + "attribute /Chapter/Para audience wrong\n" + validate +
                    "save VEXA_Plugin_Report.fm " + out("report.txt") + "\n" + chapter + "open " + hostPath(report) +
                    "\nsave active " + out("front.txt") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(countOf(r.out, "document VEXA_Plugin_Report.fm opened by the plug-in"), 2u) << r.out;
    const std::string several = "VEXA_Plugin_Report.fm names 2 open documents; the step takes the one last in front: " + report + "\n";
    EXPECT_TRUE(has(r.out, "> save VEXA_Plugin_Report.fm " + out("report.txt") + "\n" + several)) << r.out;
    EXPECT_TRUE(has(r.out, "> open " + hostPath(report) + "\n" + hostPath(report) + several.substr(several.find(' ')) +
                               "document VEXA_Plugin_Report.fm opened: "))
        << r.out;
    for (const char *saved : {"report.txt", "front.txt"}) {
        const std::string text = readNativeFile(base / "out" / saved);
        EXPECT_TRUE(has(text, "The value \"wrong\"")) << saved << " is the newest report\n" << text;
        EXPECT_TRUE(has(text, "The value \"novice\"")) << saved << "\n" << text;
    }

    // A chapter and its filtered copy saved under the chapter's file name: each step takes the one
    // opened or brought up last.
    r = run(chapter + dialog(5, {"pick 6 \"Sample book\"", "pick 9 \"Product A\"", "click 19", "click 25"}) +
            "command VEXA_Cmd_FilterDoc\nsave \"Install.fm (filtered copy)\" " + out("Install.fm") + "\nsave Install.fm " +
            out("a.txt") + "\n" + chapter + "save Install.fm " + out("b.txt") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string takes = "Install.fm names 2 open documents; the step takes the one last in front: ";
    expectInOrder(r.out, {"> save Install.fm " + out("a.txt") + "\n" + takes + (base / "out" / "Install.fm").string() + "\n",
                          "> save Install.fm " + out("b.txt") + "\n" + takes + (base / "docs" / "Install.fm").string() + "\n"});
    EXPECT_FALSE(has(readNativeFile(base / "out" / "a.txt"), "Product B asks")) << "the filtered copy";
    EXPECT_TRUE(has(readNativeFile(base / "out" / "b.txt"), "Product B asks")) << "the chapter";

    // Two chapters of one file name in a book are told apart by their paths from its folder.
    for (const char *sub : {"a", "b"}) {
        fs::create_directories(base / "docs" / sub);
        fs::copy_file(base / "docs" / "Install.fm", base / "docs" / sub / "Install.fm");
    }
    std::ofstream(base / "docs" / "Twins.book") << "<?xml version=\"1.0\"?>\n<vexa-book version=\"1\">\n"
                                                   "  <component path=\"a\\Install.fm\" type=\"512\"/>\n"
                                                   "  <component path=\"b\\Install.fm\" type=\"512\"/>\n</vexa-book>\n";
    r = run("open-book " + doc("Twins.book") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "book Twins.book opened\n  a/Install.fm\n  b/Install.fm\n")) << r.out;
}

TEST_F(VexaHostWriter, AnOpenOfTheWrongKindLeavesADocumentOpenBeforeAsItWas) {
    HostRun r = run("open " + doc("Install.fm") + "\nattribute /Chapter/Para audience admin\nopen-book " + doc("Install.fm") + "\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(has(r.out, "is not a book: open it with open")) << r.out;
    EXPECT_TRUE(has(r.out, "the session ends with changes not saved in:\n  document Install.fm (" +
                               (base / "docs" / "Install.fm").string() + ")\n"))
        << "the changed chapter is still open\n" << r.out;
}

} // namespace
