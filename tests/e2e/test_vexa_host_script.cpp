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

#include "support/print_check.h"
#include "support/vexa_host_run.h"

namespace {

// The test client library is loaded from lib beside the deliverable folder; every host() call in
// this file loads it, while the demo and selection tests run the shipped plug-in instead.
const std::string kClient = std::string(VEXA_DELIVERABLE_DIR) + "/../lib/vexa_testclient.so";

using Result = HostRun;

// Runs vexa-host on the client with the script; stdout and stderr together.
Result host(const std::string &script, const std::string &args = "") { return runVexaHost(kClient, script, args); }

// The exit status tells outcomes apart across these tests: 0 for a run that went as scripted, 1
// for a step that failed, 2 for bad arguments or a malformed script, and 3 for a dialog or
// question the script did not match.
TEST(VexaHostScript, RunsACommandAnswersItsDialogAndPrintsWhatHappened) {
    // Answers are queued before the command that needs them: the dialog 5 block and "alert yes"
    // wait until TEST_Cmd_Ask opens its dialog and then asks its question, which takes them in
    // that order.
    Result r = host("# the Ask command's dialog, then its question\n"
                    "dialog 5\n  pick 3 \"Book\"\n  set 11 \"some text\"\n  click 9\nend\n"
                    "alert yes\n"
                    "command TEST_Cmd_Ask\n"
                    "call \"GetVersion\"\n"
                    "menus !MakerMainMenu\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // Each fragment is searched on its own, so the order inside a fragment is checked but not the
    // order between fragments.
    const char *expected[] = {
        "> command TEST_Cmd_Ask\ndialog 5 VEXA_DIALOG_SELFTEST \"Ask\"\n",
        "    -> pick 3 \"Book\"\n    | 2: text box: \"Book\" (greyed)\n    -> set 11 \"some text\"\n    -> click 9\n"
        "alert \"You chose Book and typed some text.\"\n    -> Yes\nconfirmed\n",
        "> call \"GetVersion\" = 10\n",
        "MakerMainMenu [!MakerMainMenu]\n  Test [TEST_Menu_Main] >\n    Ask... [TEST_Cmd_Ask]\n    ----\n"
        "    Hello [TEST_Cmd_Hello]\n",
    };
    for (const char *e : expected)
        EXPECT_NE(r.out.find(e), std::string::npos) << e << "\n--- in ---\n" << r.out;
}

// Each call's value is the length of the text the client received, after the host has replaced
// what the braces name.
TEST(VexaHostScript, CallTextsNameTheLastResultAndElementsOfTheActiveDocument) {
    // The client answers a call with the length of the text it received.
    Result r = host("call \"{{x}\"\ncall \"{result}{result}{result}\"\n");
    // The four-character "{{x}" arrives as three characters. Each {result} stands for the previous
    // call's value 3, so the client gets "333" and again answers 3.
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("> call \"{{x}\" = 3\n> call \"{result}{result}{result}\" = 3\n"), std::string::npos) << r.out;
    // {Para} names an element of the active document, so with no document open the step fails with
    // status 1 rather than being refused as malformed.
    r = host("call \"{Para}\"\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("no document is active for {Para}"), std::string::npos) << r.out;
}

// A dialog the script never answered and a scripted dialog that never opened both end the run with
// status 3.
TEST(VexaHostScript, UnscriptedOrMissingDialogsFailTheRun) {
    Result r = host("command TEST_Cmd_Ask\n");
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("unexpected dialog 5 VEXA_DIALOG_SELFTEST \"Ask\""), std::string::npos) << r.out;
    // Command 2 is named by number. It shows the "Hello." alert but never dialog 7, so the dialog
    // 7 block is left over when the run ends.
    r = host("dialog 7\n  close\nend\ncommand 2\n");
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("alert \"Hello.\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("scripted dialog 7 never came"), std::string::npos) << r.out;
}

// Every malformed script is refused with status 2 and the usage text.
TEST(VexaHostScript, WrongArgumentsAndMalformedScriptsGiveUsage) {
    // The cases are an unknown step, a dialog block with no end, a dialog number that is not a
    // number, an alert answer other than yes or no, a command with no name, an unclosed quote, an
    // unknown dialog action, an unclosed brace in a call text, a position of 0, and steps missing
    // or with bad arguments.
    const char *scripts[] = {"fly away\n", "dialog 5\n  click 9\n", "dialog x\nend\n", "alert maybe\n",
                             "command\n", "prompt \"open quote\n", "dialog 5\n  wiggle 3\nend\n",
                             "call \"ColorElement---a.fm---{Para\"\n", "call \"x{Para[0]}\"\n", "load-client\n", "fail\n",
                             "fail FileWrite -1\n"};
    for (const char *s : scripts) {
        Result r = host(s);
        EXPECT_EQ(r.status, 2) << s;
        EXPECT_NE(r.out.find("usage: vexa-host"), std::string::npos) << s;
    }
    // Bad command-line options give status 2 as well, even with an empty script.
    EXPECT_EQ(host("", "--host-version x").status, 2);
    EXPECT_EQ(host("", "--bogus").status, 2);
    // A well-formed step that names an undefined command fails the run (status 1) instead of
    // giving usage.
    Result r = host("command TEST_Cmd_Nothing\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("no command TEST_Cmd_Nothing is defined"), std::string::npos) << r.out;
}

// Fixtures are read from the source tree, not copied, so tests below only ever save to other
// paths.
std::string fixture(const std::string &name) { return std::string(VEXA_SOURCE_DIR) + "/tests/fixtures/" + name; }

// Reads a whole file as text; a file that cannot be opened reads as an empty string, so a later
// find fails instead of the test crashing.
std::string slurp(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(VexaHostScript, OpensAndSavesDocumentsAndBooksAsTheUserDoes) {
    namespace fs = std::filesystem;
    // A per-process folder under the gtest temp folder keeps parallel runs apart; it is removed
    // first in case an earlier run left it.
    fs::path dir = fs::path(::testing::TempDir()) / ("vexa_host_saves_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // After Save As the document carries the new file's name. The second save finds it as
    // "copy.fm" although the file is Copy.FM, so the lookup by title ignores case.
    Result r = host("open " + fixture("sample.fm") + "\n" + "open-book " + fixture("sample.book") + "\n" +
                    "save sample.fm " + (dir / "Copy.FM").string() + "\n" + // Save As: the document moves there
                    "save copy.fm " + (dir / "copy.xml").string() + "\n" +  // by its new name, as XML
                    "save sample.book " + (dir / "b.book").string() + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const char *expected[] = {
        "> open ", "opened: sample.fm\ndocument sample.fm opened: 34 elements and text nodes\n",
        "book sample.book opened\n  ch1.fm\n  ch2.fm\n  (folder)\n    ch3.fm\n",
    };
    for (const char *e : expected)
        EXPECT_NE(r.out.find(e), std::string::npos) << e << "\n--- in ---\n" << r.out;
    // Saves print the native paths a user opens.
    for (const std::string &e : std::vector<std::string>{"document sample.fm saved as " + (dir / "Copy.FM").string() + "\n",
                                "document Copy.FM saved as " + (dir / "copy.xml").string() + "\n",
                                "book sample.book saved as " + (dir / "b.book").string() + "\n"})
        EXPECT_NE(r.out.find(e), std::string::npos) << e << "\n--- in ---\n" << r.out;
    // Opening a book lists its components but does not announce the book as an opened document.
    EXPECT_EQ(r.out.find("opened: sample.book"), std::string::npos) << "a book is not a document opened";
    EXPECT_NE(slurp(dir / "Copy.FM").find("<run t=\"server\" strike=\"1\" color=\"Red\" />"), std::string::npos);
    // the saved document opens again and saves byte for byte
    r = host("open " + (dir / "Copy.FM").string() + "\nsave Copy.FM " + (dir / "again.fm").string() + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(slurp(dir / "again.fm"), slurp(dir / "Copy.FM"));
    // The XML export must put the Chapter element at exactly offset 39, so only a fixed
    // 39-character prelude may come before it.
    EXPECT_EQ(slurp(dir / "copy.xml").find("<Chapter audience=\"admin\" status=\"review\"><Title>Getting started</Title>"),
              39u)
        << slurp(dir / "copy.xml");
    // The saved book refers to its components with backslash paths.
    EXPECT_NE(slurp(dir / "b.book").find("tests\\fixtures\\ch1.fm"), std::string::npos) << slurp(dir / "b.book");
    fs::remove_all(dir);
}

// Each failed open, save or view ends the run with status 1 and a message giving the reason.
TEST(VexaHostScript, FailedOpensAndSavesSayWhy) {
    // This is the target of the simulated full-disk save; the check at the end requires that
    // nothing exists under it afterwards.
    const std::string full = (std::filesystem::temp_directory_path() /
                              ("vexa-host-full-" + std::to_string(::getpid()) + ".fm")).string();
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
        {"open-book " + fixture("sample.book") + "\nsave sample.book /tmp/b.xml\n", "a book is saved as a book file or as PDF"},
        {"open " + fixture("sample.fm") + "\nview sample.fm\n", "view: no folder for the pages"},
        {"open " + fixture("sample.fm") + "\nview sample.fm /dev/null/pages\n", "view: cannot make the folder /dev/null/pages: "},
        // a full disk: nothing is left under the name
        {"open " + fixture("sample.fm") + "\nfail FileWrite\nsave sample.fm " + full + "\n", "(No space left on device)"},
    };
    for (const Case &c : cases) {
        Result r = host(c.script);
        EXPECT_EQ(r.status, 1) << c.script << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.message << "\n--- in ---\n" << r.out;
    }
    // After the injected write failure no partial file is left under the name.
    EXPECT_FALSE(std::filesystem::exists(full));
}

TEST(VexaHostScript, SavesPdfsAndWritesThePageViewOfDocumentsAndBooks) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / ("vexa_host_view_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir); // view makes the missing folder for its pages
    // The --view option writes the pages of every document and book the script opened once the
    // script ends, in addition to the explicit view step.
    Result r = host("open-book " + fixture("sample.book") + "\nopen " + fixture("sample.fm") + "\n" +
                        "save sample.book " + (dir / "book.pdf").string() + "\n" +
                        "save sample.fm " + (dir / "sample.pdf").string() + "\n" +
                        "view sample.fm " + (dir / "pages").string() + "\n",
                    "--view " + (dir / "all").string());
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string pages = (dir / "pages").string(), all = (dir / "all").string();
    const std::string expected[] = {
        "book sample.book saved as " + (dir / "book.pdf").string() + "\n",
        "> view sample.fm " + pages + "\nview of sample.fm: 1 page\n  " + pages + "/sample.fm-1.png\n",
        // at the end, --view: every document and book the script opened
        "view of sample.book: 3 pages\n  " + all + "/sample.book-1.png\n  " + all + "/sample.book-2.png\n  " + all +
            "/sample.book-3.png\nview of sample.fm: 1 page\n  " + all + "/sample.fm-1.png\n",
    };
    for (const std::string &e : expected)
        EXPECT_NE(r.out.find(e), std::string::npos) << e << "\n--- in ---\n" << r.out;
    // Chapters read only to build the book's PDF must not be announced as opened documents.
    EXPECT_EQ(r.out.find("opened: ch1.fm"), std::string::npos) << "components read for the book's PDF are not opened";
    // Each page file must start with the PNG signature bytes.
    for (const char *png : {"pages/sample.fm-1.png", "all/sample.book-3.png", "all/sample.fm-1.png"})
        EXPECT_EQ(slurp(dir / png).substr(0, 4), "\x89PNG") << png;
    std::string book = print::pdfText((dir / "book.pdf").string());
    size_t one = book.find("Chapter 1 text."), two = book.find("Chapter 2 text."), three = book.find("Chapter 3 text.");
    // Checking three != npos last is enough: if either earlier text is missing its npos exceeds
    // every found offset, so the ordering comparisons fail.
    EXPECT_TRUE(one < two && two < three && three != std::string::npos) << book;
    EXPECT_NE(print::pdfText((dir / "sample.pdf").string()).find("Getting started"), std::string::npos);
    fs::remove_all(dir);
}

TEST(VexaHostScript, SavesKeepLinksAndModesAndAnExportThatIsNoXmlIsRefused) {
    namespace fs = std::filesystem;
    // This folder lives directly under the system temp folder rather than gtest's, and it is
    // cleared first so a leftover link from an earlier run cannot make create_symlink fail.
    fs::path dir = fs::temp_directory_path() / ("vexa-e2e-saves-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Both helpers work in binary mode, so the bytes compared are exactly the bytes on disk.
    auto write = [](const fs::path &p, const std::string &text) { std::ofstream(p, std::ios::binary) << text; };
    auto read = [](const fs::path &p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // A save through a link writes the linked file, which keeps its mode.
    write(dir / "real.fm", "old");
    // 0640 is a mode a fresh file would not normally get, so finding it after the save shows the
    // save kept the existing file's mode.
    fs::permissions(dir / "real.fm", fs::perms(0640));
    // The link target is relative and resolved from the link's own folder; the save must go
    // through it to real.fm and leave the link a link.
    fs::create_symlink("real.fm", dir / "link.fm");
    Result r = host("open " + fixture("sample.fm") + "\nsave sample.fm " + (dir / "link.fm").string() + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::is_symlink(dir / "link.fm"));
    EXPECT_NE(read(dir / "real.fm").find("<vexa-document"), std::string::npos);
    // Masking keeps only the permission bits before comparing them with 0640.
    EXPECT_EQ(fs::status(dir / "real.fm").permissions() & fs::perms::mask, fs::perms(0640));

    // A tag that is no XML name: the export fails with the reason, the old file stays.
    write(dir / "bad.fm", "<vexa-document version=\"1\"><element-definitions><definition tag=\"two words\"/>"
                          "</element-definitions><flow name=\"A\" main=\"1\"><element tag=\"two words\"/></flow>"
                          "</vexa-document>");
    // This earlier content must survive the failed export, so the export must not replace the file
    // before it knows it can write the XML.
    write(dir / "bad.xml", "<old/>");
    r = host("open " + (dir / "bad.fm").string() + "\nsave bad.fm " + (dir / "bad.xml").string() + "\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("the tag \"two words\" is not an XML name"), std::string::npos) << r.out;
    EXPECT_EQ(read(dir / "bad.xml"), "<old/>");
    fs::remove_all(dir);
}

TEST(VexaHostScript, TheDemoOpensTheSampleBookAndItsChaptersInTheDeliverable) {
    // As scripts/demo runs it: a fresh plug-in folder from resources/, the sample scheme active.
    std::string cmd = "cd " + std::string(VEXA_SOURCE_DIR) + " && " + VEXA_HOST_EXE +
                      " --schemes 'Sample book/Drafts' resources/samples/demo.vxs" +
                      " -e 'command VEXA_Cmd_PrintColoringSchemeParms' 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    // Read until fread returns 0, appending only the bytes actually read on each pass.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    // pclose returns a wait status, so the exit code is read with WIFEXITED and WEXITSTATUS.
    int rc = pclose(p);
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << out;
    // A clean start: no alert, the status window only with its lines that say something.
    for (const char *unwanted : {"VEXA cannot initialize.", "alert ", "critical error", "    | "})
        EXPECT_EQ(out.find(unwanted), std::string::npos) << unwanted << "\n--- in ---\n" << out;
    const char *expected[] = {
        "VEXA_FM2022", "the plug-in's folder is ", "status \"Initializing the VEXA plugin...\": Retrieving local settings\n",
        "book Sample.book opened\n  Install.fm\n  Configure.fm\n  Reference.fm\n",
        "(Current category - Sample book)", "Name: Drafts",
        "document Install.fm opened: ", "document Configure.fm opened: ", "document Reference.fm opened: ",
    };
    for (const char *e : expected)
        EXPECT_NE(out.find(e), std::string::npos) << e << "\n--- in ---\n" << out;
}

TEST(VexaHostScript, AppdataFolderIsGivenToThePlugin) {
    std::string dir = ::testing::TempDir() + "/vexa_appdata_given_" + std::to_string(::getpid());
    Result r = host("", "--appdata " + dir);
    EXPECT_EQ(r.status, 0) << r.out;
    // lexically_normal collapses the doubled separator that arises when TempDir already ends in
    // one, matching how the host prints the folder.
    EXPECT_NE(r.out.find("APPDATA is " + std::filesystem::path(dir).lexically_normal().string() + "\n"),
              std::string::npos)
        << r.out;
    std::filesystem::remove_all(dir);
}

TEST(VexaHostScript, ArgumentsAUserGetsWrongAreRefused) {
    namespace fs = std::filesystem;
    // Runs the host binary with raw arguments and no client or script; a status of -1 means the
    // process did not exit normally.
    auto shell = [](const std::string &args) {
        std::string cmd = std::string(VEXA_HOST_EXE) + " " + args;
        FILE *p = popen(cmd.c_str(), "r");
        Result r{-1, ""};
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
            r.out.append(buf, n);
        int rc = pclose(p);
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        return r;
    };
    // --help goes to standard output and exits 0.
    Result help = shell("--help 2>/dev/null");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: vexa-host"), std::string::npos) << help.out;

    struct Case {
        std::string script, args, message;
    };
    std::string folder = ::testing::TempDir() + "/vexa_host_folder_" + std::to_string(::getpid());
    fs::create_directories(folder);
    // Both large numbers are above 4294967295 and do not fit in 32 bits; positions start at 1, and
    // a text selection's end may not come before its start.
    const Case cases[] = {
        {"dialog 4294968522\nend\n", "", "the dialog number 4294968522 is out of range"},
        {"esc 99999999999\n", "", "out of range"},
        {"command 4294967298\n", "", "the command number 4294967298 is out of range"},
        {"", "--host-version -1.0", "bad host version -1.0"},
        {"", "--host-version 17.x", "bad host version 17.x"},
        {"", "-e 'fly away'", "-e \"fly away\": unknown step \"fly\""},
        {"", "--schemes Drafts", "--schemes takes CATEGORY/COLORING[/VALIDATION]"},
        {"", "--schemes 'Sample book/Drafts' --client-dir 'C:\\x'", "--schemes sets up the fresh plug-in folder"},
        {"select element Para[0]\n", "", "a position is written [N], N from 1"},
        {"select element Chapter/Para\n", "", "a path starts with / at the highest element"},
        {"select text Para 5 2\n", "", "the end is at least 5"},
        {"select table Table column 2\n", "", "write select table ELEMENT"},
        {"select row Para\n", "", "select element, text, point or table"},
    };
    for (const Case &c : cases) {
        Result r = host(c.script, c.args);
        EXPECT_EQ(r.status, 2) << c.script << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.message << "\n--- in ---\n" << r.out;
    }
    // A folder given as the script is refused.
    Result r = shell("--plugin " + kClient + " " + folder + " 2>&1");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(folder + " is a folder, not a script"), std::string::npos) << r.out;
    // A step that fails names the -e argument it came from.
    r = host("", "-e 'save'");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("vexa-host: -e \"save\": save: no document or book is open"), std::string::npos) << r.out;
    fs::remove_all(folder);
}

TEST(VexaHostScript, PathsStayUnderTheRoot) {
    namespace fs = std::filesystem;
    fs::path base = fs::path(::testing::TempDir()) / ("vexa_host_root_" + std::to_string(::getpid()));
    fs::path root = base / "root";
    // A path on drive C is resolved to root/C, so "C:\docs\a.fm" is the copy made here and b.fm is
    // saved beside it.
    fs::create_directories(root / "C" / "docs");
    fs::copy_file(fixture("sample.fm"), root / "C" / "docs" / "a.fm");
    fs::copy_file(fixture("sample.fm"), base / "outside.fm");
    std::string args = "--root " + root.string();
    // Inside the root: opens and saves.
    Result r = host("open \"C:\\\\docs\\\\a.fm\"\nsave a.fm \"C:\\\\docs\\\\b.fm\"\n", args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::exists(root / "C" / "docs" / "b.fm")) << r.out;
    // The default APPDATA and the plug-in's folder lie under the root (and are gone after the run).
    EXPECT_NE(r.out.find("APPDATA is " + root.string() + "/vexa-host-"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the plug-in's folder is " + root.string() + "/vexa-host-"), std::string::npos) << r.out;
    // Escaping forms are refused and write nothing.
    const std::string escapes[] = {"C:\\\\..\\\\..\\\\outside.fm", "\\\\..\\\\outside.fm", "../outside.fm",
                                   (base / "outside.fm").string()};
    for (const std::string &path : escapes) {
        r = host("open \"" + path + "\"\n", args);
        EXPECT_EQ(r.status, 1) << path << "\n" << r.out;
        EXPECT_NE(r.out.find("lies outside the root"), std::string::npos) << path << "\n" << r.out;
        // Cutting the last 10 characters removes "outside.fm", so "../outside.fm" becomes
        // "../escaped.fm"; the save must be refused just as the open was.
        r = host("open \"C:\\\\docs\\\\a.fm\"\nsave a.fm \"" + path.substr(0, path.size() - 10) + "escaped.fm\"\n", args);
        EXPECT_EQ(r.status, 1) << path << "\n" << r.out;
        EXPECT_NE(r.out.find("lies outside the root"), std::string::npos) << path << "\n" << r.out;
    }
    EXPECT_FALSE(fs::exists(base / "escaped.fm"));
    // Only C may remain in the root, so the host's temporary APPDATA and plug-in folders under the
    // root must be gone after every run.
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator(root))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"C"});
    fs::remove_all(base);
}

TEST(VexaHostScript, AUserSelectsColorsAndValidatesASelection) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / ("vexa_host_select_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // This test loads the shipped plug-in instead of the test client, so the Color and Validate
    // Selection commands are available.
    const std::string plugin = std::string(VEXA_DELIVERABLE_DIR) + "/VEXA_FM2022.so";
    const std::string sample = std::string(VEXA_SOURCE_DIR) + "/resources/samples/Install.fm";
    // Offsets count characters within the element: Para[2] from 0 to 10 covers "Unattended", and
    // point 7 falls after the 7 characters of "Product".
    HostRun r = runVexaHost(plugin,
                            "open " + sample + "\n"
                            "select element /Chapter/Section/Note\n"
                            "command VEXA_Cmd_ColorSelection\n"
                            "select text Para[2] 0 10\n"
                            "select point /Chapter/Section[2]/Para 7\n"
                            "command VEXA_Cmd_ValidateSelection\n"
                            "save Install.fm " + (dir / "Install.fm").string() + "\n",
                            "--schemes 'Sample book/Drafts'");
    EXPECT_EQ(r.status, 0) << r.out;
    for (const char *e : {"selection in Install.fm: element /Chapter/Section/Note\n",
                          "selection in Install.fm: text \"Unattended\" in /Chapter/Para[2]\n",
                          "selection in Install.fm: insertion point in /Chapter/Section[2]/Para after \"Product\"\n",
                          "status \"Coloring Selection...\": Please wait...\n"})
        EXPECT_NE(r.out.find(e), std::string::npos) << e << "\n--- in ---\n" << r.out;
    // Only the selected Note carries the rule's colours in the saved copy.
    std::string saved = slurp(dir / "Install.fm");
    // The Note's run carries the rule's underline and red, while the run quoted next, which was
    // not selected, has no attributes.
    EXPECT_NE(saved.find("<run t=\"A silent install skips the licence page.\" underline=\"1\" color=\"Red\" />"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("<run t=\"Product B asks for a server name during the install.\" />"), std::string::npos)
        << saved;

    // Table parts, whole elements by position, and what cannot be selected.
    Result t = host("open " + fixture("sample.fm") + "\n"
                    "select table Table title\nselect table Table row 2\nselect table Table cell 3 2\n"
                    "select table Table body\nselect element Cell[4]\nselect text Cell[4] 0 2\n");
    EXPECT_EQ(t.status, 0) << t.out;
    // Each selection is printed as a full path from the highest element; for example, Cell[4] is
    // reported as /Chapter/Table/TableBody/Row/Cell[2].
    for (const char *e : {"selection in sample.fm: table part /Chapter/Table/TableTitle\n",
                          "selection in sample.fm: table part /Chapter/Table/TableBody/Row\n",
                          "selection in sample.fm: table part /Chapter/Table/TableBody/Row[2]/Cell[2]\n",
                          "selection in sample.fm: table part /Chapter/Table/TableBody\n",
                          "selection in sample.fm: table part /Chapter/Table/TableBody/Row/Cell[2]\n",
                          "selection in sample.fm: text \"80\" in /Chapter/Table/TableBody/Row/Cell[2]\n"})
        EXPECT_NE(t.out.find(e), std::string::npos) << e << "\n--- in ---\n" << t.out;
    struct Case {
        std::string step, message;
    };
    // Each bad selection fails the run with status 1 and names what is missing; Title is 15
    // characters long, so an end of 99 is past it.
    const Case refused[] = {
        {"select element Para[9]", "sample.fm has no element Para[9]"},
        {"select table Para title", "Para in sample.fm is not a table"},
        {"select table Table cell 9 1", "has no such cell"},
        {"select text Title 0 99", "has 15 characters"},
        {"select element Chapter", "the highest element cannot be selected as a whole"},
    };
    for (const Case &c : refused) {
        Result f = host("open " + fixture("sample.fm") + "\n" + c.step + "\n");
        EXPECT_EQ(f.status, 1) << c.step << "\n" << f.out;
        EXPECT_NE(f.out.find(c.message), std::string::npos) << c.message << "\n--- in ---\n" << f.out;
    }
    // Selecting with no document open fails as a step with status 1, not as a usage error.
    Result none = host("select element Para\n");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.out.find("no document is active"), std::string::npos) << none.out;
    fs::remove_all(dir);
}

} // namespace
