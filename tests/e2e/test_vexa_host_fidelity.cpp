// vexa-host as the host a writer and a build script meet, on the FrameMaker 2022 deliverable and
// the test client: the window in front decides the active book, unscripted questions get the
// safe answer, dialogs show every item and what each action changed, output comes in the order it
// happens, and the documents the plug-in opens are announced and can be saved by their titles.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"

namespace fs = std::filesystem;

namespace {

const std::string kClient = std::string(VEXA_DELIVERABLE_DIR) + "/../lib/vexa_testclient.so";

class HostSession : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-session", {"client", "appdata", "docs", "out"});
        copyResources(kShippedClientFiles, "client");
        copyResources(kSampleBookFiles, "docs", "samples");
        writeLocalSettings({{"DEFAULT_SCHEME_CATEGORY=<none>", "DEFAULT_SCHEME_CATEGORY=Sample book"},
                            {"COLOR_DEFAULT_COLORING_SCHEME=<none>", "COLOR_DEFAULT_COLORING_SCHEME=Drafts"},
                            {"VAL_DEFAULT_VALIDATION_SCHEME=<none>", "VAL_DEFAULT_VALIDATION_SCHEME=Allowed values"}});
    }
    static std::string okScheme() { return dialog(1226, {"click 9"}); }
    std::string saved(const std::string &name) const { return readNativeFile(base / "out" / name); }
};

TEST_F(HostSession, AChapterOpenedAfterItsBookIsWhatColorDocumentColorsUntilTheBookComesBack) {
    // The writer opens the book, then a chapter: the chapter's window is in front, no book is
    // active, and Color Document colors the chapter. With the book's window in front again, a
    // document command does nothing.
    HostRun r = run("open-book " + doc("Sample.book") + "\nopen " + doc("Install.fm") + "\n" + okScheme() +
                    "command VEXA_Cmd_ColorDoc\nsave Install.fm " + out("colored.fm") + "\n" +
                    "alert yes\ncommand VEXA_Cmd_UncolorDoc\nopen-book " + doc("Sample.book") + "\n" +
                    "command VEXA_Cmd_ColorDoc\nsave Install.fm " + out("after.fm") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(runOf(saved("colored.fm"), "A silent install skips the licence page."), "color=\"Red\""))
        << saved("colored.fm");
    std::string last = r.out.substr(r.out.rfind("> command VEXA_Cmd_ColorDoc"));
    last = last.substr(0, last.find("> save"));
    EXPECT_EQ(last, "> command VEXA_Cmd_ColorDoc\n") << "a book in front: nothing shown, nothing colored\n" << r.out;
    EXPECT_FALSE(has(saved("after.fm"), "color=\"Red\"")) << saved("after.fm");
}

TEST_F(HostSession, AQuestionTheScriptDidNotAnswerGetsTheSafeAnswer) {
    // Uncolor Document asks first; unanswered, the answer is No, whatever the default button: the
    // colours stay, the question is marked and the run exits 3.
    HostRun r = run("open " + doc("Install.fm") + "\n" + okScheme() + "command VEXA_Cmd_ColorDoc\n" +
                    "command VEXA_Cmd_UncolorDoc\nsave Install.fm " + out("kept.fm") + "\n");
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_TRUE(has(after(r, "command VEXA_Cmd_UncolorDoc"), "    -> No  (unexpected)\n")) << r.out;
    EXPECT_TRUE(has(r.out, "(answered No)")) << r.out;
    EXPECT_TRUE(has(runOf(saved("kept.fm"), "A silent install skips the licence page."), "color=\"Red\""))
        << saved("kept.fm");
    // The test client's question defaults to Yes and prints "confirmed" on Yes.
    HostRun t = runVexaHost(kClient, dialog(5, {"click 9"}) + "command TEST_Cmd_Ask\n");
    EXPECT_EQ(t.status, 3) << t.out;
    EXPECT_TRUE(has(t.out, "    -> No  (unexpected)\n")) << t.out;
    EXPECT_FALSE(has(t.out, "confirmed")) << t.out;
}

TEST_F(HostSession, ARefusedDialogActionEndsTheRunWithTheCloseBox) {
    struct Case {
        std::string action, refusal;
    };
    const Case cases[] = {
        {"pick 3 \"Nope\"", "    -> pick 3 \"Nope\" (refused: dialog 5: item 3 has no entry \"Nope\"; its entries are 0 "
                            "\"Document\", 1 \"Book\")\n    -> close box\n"},
        {"pick 3 7", "(refused: dialog 5: item 3 has no entry 7; its entries are 0 \"Document\", 1 \"Book\")\n"
                     "    -> close box\n"},
        {"set 2 \"x\"", "    -> set 2 \"x\" (refused: dialog 5: item 2 is greyed and cannot be used)\n    -> close box\n"},
        {"click 12", "    -> click 12 (refused: dialog 5 has no item 12)\n    -> close box\n"},
    };
    for (const Case &c : cases) {
        // The actions after the refused one are not carried out: nothing typed, OK not pressed.
        HostRun r = runVexaHost(kClient, dialog(5, {c.action, "set 11 \"typed\"", "click 9"}) +
                                             "alert yes\ncommand TEST_Cmd_Ask\n");
        EXPECT_EQ(r.status, 3) << c.action << "\n" << r.out;
        EXPECT_TRUE(has(r.out, c.refusal)) << c.refusal << "\n--- in ---\n" << r.out;
        EXPECT_TRUE(has(r.out, "the dialog was closed with the close box, 2 later scripted action(s) not carried out"))
            << r.out;
        EXPECT_FALSE(has(r.out, "-> set 11")) << r.out;
    }
}

TEST_F(HostSession, ADialogShowsEveryItemAndWhatEachActionChanged) {
    HostRun r = runVexaHost(kClient, dialog(5, {"pick 3 1", "click 4", "set 11 \"some text\"", "click 9"}) +
                                         "alert yes\ncommand TEST_Cmd_Ask\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "dialog 5 VEXA_DIALOG_SELFTEST \"Ask\"\n"
                           "    | 1: Choose a value:~~~~~~~~\n"
                           "    | 2: text box: \"\" (greyed)\n"
                           "    | 3: pop-up: nothing chosen\n"
                           "    |     0 Document\n"
                           "    |     1 Book\n"
                           "    | 4: [x] Remember\n"
                           "    | 5: (o) Document\n"
                           "    | 6: ( ) Book\n"
                           "    | 7: list: no rows\n"
                           "    | 9: [OK]\n"
                           "    | 10: [Cancel]\n"
                           "    | 11: text box: \"\"\n"
                           // the pick fills the pop-up's linked text box; the toggle and the
                           // typing change only what they name
                           "    -> pick 3 1\n"
                           "    | 2: text box: \"Book\" (greyed)\n"
                           "    -> click 4\n"
                           "    -> set 11 \"some text\"\n"
                           "    -> click 9\n"
                           "alert \"You chose Book and typed some text.\"\n    -> Yes\nconfirmed\n"))
        << r.out;
}

TEST_F(HostSession, WhatTheUserSeesComesInTheOrderItHappens) {
    // The active-scheme dialog comes before the run's status lines; a call's line before what it
    // shows, and its value after.
    HostRun r = run("open " + doc("Install.fm") + "\n" + okScheme() + "command VEXA_Cmd_ValidateDoc\n" +
                    "call \"ColorFile---Install.fm\"\ncall \"Hello\"\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string validate = after(r, "command VEXA_Cmd_ValidateDoc");
    size_t dialogAt = validate.find("dialog 1226"), statusAt = validate.find("status \"Validating Document...\"");
    EXPECT_TRUE(dialogAt != std::string::npos && dialogAt < statusAt) << validate;
    EXPECT_TRUE(has(r.out, "> call \"ColorFile---Install.fm\"\nstatus \"Coloring Document...\": Please wait...\n"))
        << r.out;
    EXPECT_TRUE(has(r.out, "status \"Coloring Document...\": Install.fm\n> call \"ColorFile---Install.fm\" = 1\n"))
        << r.out;
    EXPECT_TRUE(has(r.out, "\n> call \"Hello\" = 1\n")) << "a call that shows nothing takes one line\n" << r.out;
}

TEST_F(HostSession, DocumentsThePluginOpensAreAnnouncedAndSavedByTheirNames) {
    // Validate Document leaves its report open; Filter Document with "Duplicate file" opens a
    // filtered copy of the chapter, titled as such, which is saved by its title or as the active
    // document, never in place over the chapter's file.
    const std::string source = readNativeFile(base / "docs" / "Install.fm");
    HostRun r = run("open " + doc("Install.fm") + "\n" + okScheme() + "command VEXA_Cmd_ValidateDoc\n" +
                    dialog(5, {"pick 6 \"Sample book\"", "pick 9 \"Product A\"", "click 19", "click 25"}) +
                    // the findings changed the chapter: the copy is made from its file as saved
                    "open " + doc("Install.fm") + "\nalert no\ncommand VEXA_Cmd_FilterDoc\n" +
                    "save \"Install.fm (filtered copy)\" " + out("copy.fm") + "\nsave active " + out("active.fm") +
                    "\nsave Install.fm " + out("chapter.fm") + "\nsave VEXA_Plugin_Report.fm " + out("report.txt") +
                    "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(after(r, "command VEXA_Cmd_ValidateDoc"),
                    "document VEXA_Plugin_Report.fm opened by the plug-in, changed, not saved\n  " + (base / "appdata").string()))
        << r.out;
    EXPECT_TRUE(has(after(r, "command VEXA_Cmd_FilterDoc"),
                    "document \"Install.fm (filtered copy)\" opened by the plug-in, changed, not saved\n  a copy of " +
                        (base / "docs" / "Install.fm").string() + "\n"))
        << r.out;
    EXPECT_TRUE(has(r.out, "document \"Install.fm (filtered copy)\" saved as " + (base / "out" / "copy.fm").string()))
        << r.out;
    EXPECT_FALSE(has(saved("copy.fm"), "Product B asks")) << "the copy is filtered\n" << saved("copy.fm");
    EXPECT_FALSE(has(saved("active.fm"), "Product B asks")) << "the copy is the active document";
    EXPECT_TRUE(has(saved("chapter.fm"), "Product B asks")) << "Install.fm names the chapter";
    EXPECT_TRUE(has(saved("report.txt"), "Validation Report: Document Install.fm")) << saved("report.txt");

    // In place, the copy would write over the chapter's file: refused, the file stays.
    HostRun inPlace = run("open " + doc("Install.fm") + "\n" +
                          dialog(5, {"pick 6 \"Sample book\"", "pick 9 \"Product A\"", "click 19", "click 25"}) +
                          "command VEXA_Cmd_FilterDoc\nsave \"install.fm (Filtered Copy)\"\n");
    EXPECT_EQ(inPlace.status, 1) << inPlace.out;
    EXPECT_TRUE(has(inPlace.out, "saved in place it would write over that file: give it a path of its own")) << inPlace.out;
    EXPECT_EQ(readNativeFile(base / "docs" / "Install.fm"), source);
}

} // namespace
