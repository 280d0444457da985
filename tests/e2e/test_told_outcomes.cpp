// Runs that tell the user what they did, and writes that lose nothing when they fail, in vexa-host
// on the FrameMaker 2022 deliverable: what the saved files hold and what the messages say after a
// filter that hides the whole document, a book copy into a folder that is the book's own under
// another name, a start-up that cannot refresh the local settings copy, a cancelled book filter,
// an uncolor with a main-flow scheme, and an expression that does not parse.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"

namespace fs = std::filesystem;

namespace {

const fs::path kResources = fs::path(VEXA_SOURCE_DIR) / "resources";

class ToldOutcomes : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-told", {"client", "appdata", "docs", "out"});
        copyResources(kShippedClientFiles, "client");
        copyResources({"XPath_Error_Report_Template.fm"}, "client");
        copyResources(kSampleBookFiles, "docs", "samples");
    }
    // The client folder's copy of the main settings, with one text replaced.
    void changeShippedSettings(const std::string &from, const std::string &to) const {
        std::string text = readNativeFile(base / "client" / "VEXA_MainSettings_LocalCopy.fm");
        replace(text, from, to);
        std::ofstream(base / "client" / "VEXA_MainSettings_LocalCopy.fm", std::ios::binary) << text;
    }
    HostRun runWith(const std::string &args, const std::string &script) const {
        return runVexaHost(std::string(VEXA_DELIVERABLE_DIR) + "/VEXA_FM2022.so", script,
                           "--client-dir '" + hostPath(base / "client") + "' --appdata " + (base / "appdata").string() +
                               " " + args);
    }
};

// An XPath scheme that does not select the chapter's top element filters it out: after Yes the
// whole content is under the filter condition, and Restore shows it again. A client run does the
// same without a question.
TEST_F(ToldOutcomes, FilteringOutTheTopElementHidesTheWholeDocumentAndRestoreBringsItBack) {
    const std::string scheme = "\"Sample book (XPath)\"";
    struct Case {
        const char *name;
        std::string filter;
    } cases[] = {
        {"Filter Document", "dialog 5\n  pick 6 " + scheme + "\n  pick 9 \"Beginner content\"\n  click 20\n  click 25\n"
                            "end\nalert yes\ncommand VEXA_Cmd_FilterDoc\n"},
        {"FilterFile", "call \"SetScheme---F---Sample book (XPath)---Beginner content\"\n"
                       "call \"SetParm---Filter_SaveFirst---False\"\ncall \"SetParm---Filter_Type---Source_NR\"\n"
                       "call \"SetParm---Filter_HideAfterNRFilt---y\"\ncall \"FilterFile---Install.fm\"\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::copy_file(kResources / "samples" / "Install.fm", base / "docs" / "Install.fm",
                      fs::copy_options::overwrite_existing);
        // The whole chapter marked for experts: the beginner scheme filters out its highest element.
        HostRun r = run("open " + doc("Install.fm") + "\nattribute /Chapter audience expert\n" + c.filter +
                        "save Install.fm " + out("filtered.fm") +
                        "\nalert yes\ncommand VEXA_Cmd_RestoreDoc\nsave filtered.fm " + out("restored.fm") + "\n");
        ASSERT_EQ(r.status, 0) << r.out;
        std::string filtered = readNativeFile(base / "out" / "filtered.fm");
        EXPECT_GT(countOf(filtered, "<run "), 5u);
        EXPECT_EQ(countOf(filtered, "<run "), countOf(filtered, "conditions=\"Hidden\"")) << "every run is hidden\n"
                                                                                      << filtered;
        EXPECT_TRUE(has(filtered, "<condition name=\"Hidden\" shown=\"0\" />")) << filtered;
        std::string restored = readNativeFile(base / "out" / "restored.fm");
        EXPECT_TRUE(has(restored, "Download the installer")) << restored;
        EXPECT_FALSE(has(restored, "conditions=\"Hidden\"")) << restored;
    }
}

// The folder chosen for the filtered copy is the book's folder under another name, and the check
// file cannot be written (a full disk): the copy is refused, and the book and its chapters stay
// as they were.
TEST_F(ToldOutcomes, ABookCopyIntoItsOwnFolderThroughALinkIsRefusedEvenWhenTheCheckCannotWrite) {
    fs::create_directory_symlink(base / "docs", base / "link");
    const std::string link = hostPath(base / "link");
    std::string book = "open-book " + doc("Sample.book") + "\nopen " + doc("Install.fm") + "\nopen " +
                       doc("Configure.fm") + "\nopen " + doc("Reference.fm") + "\nopen-book " + doc("Sample.book") + "\n";
    struct Case {
        const char *name;
        std::string steps, shows;
    } cases[] = {
        {"Filter Book", "file " + link + "\ndialog 5\n  pick 6 \"Sample book\"\n  pick 9 \"Product A\"\n  click 19\n"
                                         "  click 15\n  click 25\nend\nfail FileWrite 1\ncommand VEXA_Cmd_FilterBook\n",
         "The folder for the filtered book is the book's own folder"},
        {"FilterFile", "call \"SetScheme---F---Sample book---Product A\"\ncall \"SetParm---Filter_Type---D\"\n"
                       "call \"SetParm---Filter_Path---" + link + "\"\nfail FileWrite 1\ncall \"FilterFile---Sample.book\"\n",
         "\"FilterFile---Sample.book\" = 114"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HostRun r = run(book + c.steps);
        // The file system tells that both names lead to one folder before a check file is written, so
        // the failing write may never be reached (a fail step that never fired may end the run with 3).
        EXPECT_TRUE(r.status == 0 || r.status == 3) << r.out;
        EXPECT_TRUE(has(r.out, c.shows)) << r.out;
        EXPECT_FALSE(has(r.out, "was not changed")) << r.out;
        for (const char *f : kSampleBookFiles)
            EXPECT_EQ(readNativeFile(base / "docs" / f), readNativeFile(kResources / "samples" / f)) << f;
    }
}

// The refresh of the local copy from the master fails at start-up: the user is told, the master
// stays the session's main settings, and a colour added then is in the master at the next start.
TEST_F(ToldOutcomes, AFailedStartUpRefreshOfTheLocalCopyIsToldAndLosesNoEdit) {
    fs::create_directories(master().parent_path());
    fs::copy_file(kResources / "VEXA_MainSettings_LocalCopy.fm", master());
    writeLocalSettings({{"MAIN_SETTINGS_PATH=DEFAULT", "MAIN_SETTINGS_PATH=" + hostPath(master())}});
    ASSERT_EQ(run("").status, 0) << "installed";
    HostRun r = runWith("--startup-fail FdkSave",
                        "dialog 1223\n  click 3\n  click 8\nend\ndialog 1222\n  set 3 \"Orange\"\n  click 4\nend\n"
                        "command VEXA_Cmd_ColorListEdit\nalert no\ncommand VEXA_Cmd_OpenMainSettingsFile\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "...could not be refreshed from the master copy:\n\n" + hostPath(master()))) << r.out;
    EXPECT_TRUE(has(after(r, "command VEXA_Cmd_OpenMainSettingsFile"), hostPath(master()))) << r.out;
    EXPECT_TRUE(has(readNativeFile(master()), "t=\"Orange\"")) << "the colour went into the master";
    ASSERT_EQ(run("").status, 0) << "the next start";
    EXPECT_TRUE(has(readNativeFile(master()), "t=\"Orange\""));
    EXPECT_TRUE(has(readNativeFile(localCopy()), "t=\"Orange\"")) << "refreshed from the master";
}

// Esc in the middle of a book's chapter: the chapter is put back as it was (nothing left under the
// condition while all conditional text shows), and the cancel is told, to a client run as well.
TEST_F(ToldOutcomes, ACancelledBookSourceFilterLeavesNoChapterHalfHidden) {
    // Sections for product A and for product B in turn: more than 102 elements, so Esc is polled
    // inside the chapter once the book was prepared.
    std::string big = readNativeFile(kResources / "samples" / "Install.fm");
    std::string sections;
    for (int i = 0; i < 80; i++)
        sections += std::string("<element tag=\"Section\"><attr name=\"product\"><value v=\"") + (i % 2 ? "B" : "A") +
                    "\" /></attr><element tag=\"Para\"><text><run t=\"Section " + std::to_string(i) +
                    "\" /></text></element></element>\n";
    replace(big, "    </element>\n  </flow>", sections + "    </element>\n  </flow>");
    std::ofstream(base / "docs" / "Big.fm", std::ios::binary) << big;
    std::ofstream(base / "docs" / "Big.book", std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<vexa-book version=\"1\">\n  <component path=\"Big.fm\" type=\"512\"/>\n</vexa-book>\n";
    // The first Esc meets the book's preparation and is declined; the second one the chapter.
    const std::string esc = "esc\nalert no\nesc\nalert yes\n";
    struct Case {
        const char *name;
        std::string steps, shows;
    } cases[] = {
        {"Filter Book", esc + "dialog 5\n  pick 6 \"Sample book\"\n  pick 9 \"Product A\"\n  click 21\n  click 25\nend\n"
                              "command VEXA_Cmd_FilterBook\n",
         "Filtering the book was cancelled or failed"},
        {"FilterFile", "call \"SetScheme---F---Sample book---Product A\"\ncall \"SetParm---Filter_Type---Source_NR\"\n"
                       "call \"SetParm---Filter_SaveFirst---False\"\n" + esc + "call \"FilterFile---Big.book\"\n",
         "\"FilterFile---Big.book\" = 111"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HostRun r = run("open-book " + doc("Big.book") + "\nopen " + doc("Big.fm") + "\nopen-book " + doc("Big.book") + "\n" + c.steps + "save Big.fm " +
                        out("Big.fm") + "\n");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(has(r.out, c.shows)) << r.out;
        EXPECT_TRUE(has(r.out, "Filtering was cancelled. The source document that was being filtered is shown whole"))
            << r.out;
        std::string saved = readNativeFile(base / "out" / "Big.fm");
        EXPECT_TRUE(has(saved, "Section 79")) << saved;
        EXPECT_FALSE(has(saved, "conditions=\"Hidden\"")) << saved;
    }
}

// Uncolor by text properties with a scheme of the main flow: a colour the user gave text in
// another flow stays.
TEST_F(ToldOutcomes, UncolorLeavesTheFlowsTheSchemeDoesNotColor) {
    writeLocalSettings({{"DEFAULT_SCHEME_CATEGORY=<none>", "DEFAULT_SCHEME_CATEGORY=Sample book"},
                        {"COLOR_DEFAULT_COLORING_SCHEME=<none>", "COLOR_DEFAULT_COLORING_SCHEME=Drafts"},
                        {"COLOR_IMPORT_ELEM_DEFS_TO_UNCOLOR=Yes", "COLOR_IMPORT_ELEM_DEFS_TO_UNCOLOR=No"}});
    std::string two = readNativeFile(kResources / "samples" / "Install.fm");
    replace(two, "  </flow>", "  </flow>\n  <flow name=\"Sidebar\" structured=\"1\"><element tag=\"Para\"><text><run "
                              "t=\"A tip of the author\" color=\"Red\" /></text></element></flow>");
    replace(two, "<run t=\"Download the installer for your system and run it.\" />",
            "<run t=\"Download the installer for your system and run it.\" color=\"Blue\" />");
    std::ofstream(base / "docs" / "Two.fm", std::ios::binary) << two;
    HostRun r = run("open " + doc("Two.fm") + "\nalert yes\ncommand VEXA_Cmd_UncolorDoc\nsave Two.fm " + out("Two.fm") +
                    "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string saved = readNativeFile(base / "out" / "Two.fm");
    EXPECT_TRUE(has(runOf(saved, "A tip of the author"), "color=\"Red\"")) << saved;
    EXPECT_FALSE(has(runOf(saved, "Download the installer"), "color=\"Blue\"")) << "the main flow is uncolored\n"
                                                                                 << saved;
}

// An expression that does not parse: the error report opens unsaved, so nothing is written into
// the plug-in's folder (a shared install may be read-only), and the user can save it.
TEST_F(ToldOutcomes, TheErrorReportIsLeftUnsaved) {
    HostRun r = run("dialog 8\n  pick 11 \"Filter\"\n  click 44\n  click 51\nend\n"
                    "dialog 1222\n  set 3 \"//Para[\"\n  click 4\nend\ncommand 22\n"
                    "save XPath_Error_Report.fm " + out("report.txt") + "\n");
    EXPECT_TRUE(has(r.out, "The expression cannot be parsed (see the XPath error report)")) << r.out;
    EXPECT_FALSE(fs::exists(base / "client" / "XPath_Error_Report.fm"));
    EXPECT_EQ(readNativeFile(base / "client" / "XPath_Error_Report_Template.fm"),
              readNativeFile(kResources / "XPath_Error_Report_Template.fm"));
    ASSERT_EQ(r.status, 0) << r.out;
    std::string report = readNativeFile(base / "out" / "report.txt");
    EXPECT_TRUE(has(report, "//Para[")) << report;
    EXPECT_TRUE(has(report, "^")) << report;
}

// After an expression of the tester that does not parse, the tester's next expression still
// queries the user's document, not the error report that came up.
TEST_F(ToldOutcomes, TheTesterNeverTestsTheErrorReport) {
    changeShippedSettings("t=\"//*[@audience='expert']\"", "t=\"//*[@audience='expert'\"");
    HostRun r = run("open " + doc("Install.fm") +
                    "\ndialog 8\n  pick 11 \"Coloring\"\n  pick 24 1\n  click 47\n  click 51\nend\n"
                    "dialog 9\n  pick 5 1\n  click 6\n  pick 5 2\n  click 6\n  click 11\nend\ncommand 22\nselection\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "The expression cannot be parsed (see the XPath error report)")) << r.out;
    EXPECT_TRUE(has(r.out, "selection in Install.fm: element /Chapter/Para\n")) << r.out;
}

} // namespace
