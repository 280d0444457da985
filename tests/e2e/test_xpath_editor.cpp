// The XPath scheme editor (command 22) with its expression tester, and the dialog-strings commands
// (29 and 30), used in vexa-host on the FrameMaker 2022 deliverable with the main settings master
// in a folder of its own: what the user sees is in the saved files, the messages and the selection.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"

namespace fs = std::filesystem;

namespace {

const fs::path kResources = fs::path(VEXA_SOURCE_DIR) / "resources";
const fs::path kFixtures = fs::path(VEXA_SOURCE_DIR) / "tests" / "fixtures";

class XPathEditing : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-xpath", {"client", "appdata", "shared", "out"});
        copyResources({"VEXA.ini", "VEXA_MainSettings_LocalCopy.fm", "VEXA_Plugin_Report_Template.fm",
                       "VEXA_Strings_General_English.fm", "XPath_Error_Report_Template.fm",
                       "QF_TranslationFileTemplate.fm"},
                      "client");
        for (const char *f : {"VEXA_Strings_Dialogs_German.fm", "VEXA_Strings_General_German.fm"})
            fs::copy_file(kFixtures / f, base / "client" / f);
        fs::copy_file(kResources / "VEXA_MainSettings_LocalCopy.fm", master());
        settings("English");
    }
    void settings(const std::string &language) {
        writeLocalSettings({{"MAIN_SETTINGS_PATH=DEFAULT", "MAIN_SETTINGS_PATH=" + hostPath(master())},
                            {"STARTUP_LANGUAGE=English", "STARTUP_LANGUAGE=" + language}});
    }
    static std::string prompt(const std::string &answer) {
        return "dialog 1222\n  set 3 \"" + answer + "\"\n  click 4\nend\n";
    }
};

TEST_F(XPathEditing, ARuleWithItsExpressionsAndTheHistoryAreSaved) {
    HostRun r = run("dialog 8\n"
                    "  pick 11 \"Coloring\"\n"
                    "  click 25\n" // a new rule, Green
                    "  click 44\n" // three expressions: two refused, one stored
                    "  click 44\n"
                    "  click 44\n"
                    "  click 50\n"
                    "end\n" +
                    prompt("Green") + prompt("//Para[") + prompt("Para") + prompt("//Item[@product='B']") +
                    "command 22\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("The expression cannot be parsed (see the XPath error report)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("An expression must begin with \"/\"."), std::string::npos) << r.out;
    std::string saved = readNativeFile(master());
    EXPECT_EQ(inOrder(saved, {"Sample book (XPath)", "Red", "Blue", "Green", "None", "//Item[@product='B']",
                              "//Item[@product='B']", "//Section[@status='draft']"}),
              "")
        << saved;
    EXPECT_EQ(saved.find("//Para["), std::string::npos) << "an expression that does not parse is never stored";
    EXPECT_EQ(saved.find("t=\"Para\""), std::string::npos);
}

TEST_F(XPathEditing, TheTesterSelectsWhatBothExpressionsOfARuleSelect) {
    // The second rule of the sample coloring scheme: expert content, and paragraphs or items.
    std::string install = "open " + hostPath((kResources / "samples" / "Install.fm").string()) + "\n";
    std::string editor = "dialog 8\n  pick 11 \"Coloring\"\n  pick 24 1\n  click 47\n  click 51\nend\n";
    HostRun all = run(install + editor +
                      "dialog 9\n  click 6\n  click 8\n  click 11\nend\ncommand 22\nselection\n");
    ASSERT_EQ(all.status, 0) << all.out;
    EXPECT_NE(all.out.find("The Expression Tester shows which elements"), std::string::npos) << "first use";
    // Get Matches finds two elements and shows the first; >> the second, at the end of the list.
    EXPECT_NE(all.out.find("    -> click 6\n    | 5: list: \"(test all)\"\n    | 8: [>>]\n    | 9: text box: \"1\"\n"
                           "    | 10: /2\n    -> click 8\n    | 7: [<<]\n    | 8: [>>] (greyed)\n    | 9: text box: \"2\"\n"),
              std::string::npos)
        << all.out;
    EXPECT_NE(all.out.find("selection in Install.fm: element /Chapter/Section[2]/List/Item[2]"), std::string::npos)
        << all.out;
    // The first expression alone selects the Note in between.
    HostRun one = run(install + editor +
                      "dialog 9\n  pick 5 1\n  click 6\n  click 8\n  click 11\nend\ncommand 22\nselection\n");
    ASSERT_EQ(one.status, 0) << one.out;
    EXPECT_NE(one.out.find("selection in Install.fm: element /Chapter/Section/Note"), std::string::npos) << one.out;
}

TEST_F(XPathEditing, CommandTwentyNineMakesTheShippedLanguageFileAndThirtyKeepsIt) {
    HostRun made = run("alert yes\ncommand 29\nsave VEXA_New_Dialog_Strings.fm " + out("made.fm") + "\n");
    ASSERT_EQ(made.status, 0) << made.out;
    std::string shipped = readNativeFile(kResources / "VEXA_Strings_Dialogs_English.fm");
    EXPECT_EQ(readNativeFile(base / "out" / "made.fm"), shipped)
        << "resources/VEXA_Strings_Dialogs_English.fm is not what command 29 makes now; make it again with\n"
           "  vexa-host -e 'alert yes' -e 'command 29' -e 'save VEXA_New_Dialog_Strings.fm "
           "resources/VEXA_Strings_Dialogs_English.fm'";
    EXPECT_NE(made.out.find("\nTotal unmatched existing strings: 0"), std::string::npos) << made.out;

    // A row whose key the plug-in no longer uses is marked; the second update adds and marks nothing.
    std::string stale = shipped;
    size_t at = stale.find("t=\"Get Matches\"");
    ASSERT_NE(at, std::string::npos);
    stale.replace(at, 15, "t=\"Get All\"");
    std::ofstream(base / "out" / "stale.fm", std::ios::binary) << stale;
    HostRun updated = run("open " + out("stale.fm") + "\nalert yes\ncommand 30\nsave stale.fm " + out("once.fm") +
                          "\nalert yes\ncommand 30\nsave stale.fm " + out("twice.fm") + "\n");
    ASSERT_EQ(updated.status, 0) << updated.out;
    std::string once = readNativeFile(base / "out" / "once.fm");
    EXPECT_NE(once.find("t=\"Get All\" char-format=\"Red\""), std::string::npos) << once;
    EXPECT_EQ(inOrder(once, {"VEXA - Scheme Editing", "Get All", "Expressions for:", "Get Matches", "VEXA - Filtering"}),
              "")
        << "the missing key is added at the end of its table";
    EXPECT_EQ(readNativeFile(base / "out" / "twice.fm"), once);
    EXPECT_NE(updated.out.find("\nTotal unmatched existing strings: 1"), std::string::npos) << updated.out;
}

TEST_F(XPathEditing, SavingANewLanguageFileLeavesTheTemplateForTheNextOne) {
    // The user saves each new file with a plain Save: it lands under a name of its own, never over
    // the template, so the second file starts from the template again.
    std::string templ = readNativeFile(kResources / "QF_TranslationFileTemplate.fm");
    HostRun r = run("alert yes\ncommand 29\nsave VEXA_New_Dialog_Strings.fm\nalert yes\ncommand 29\n"
                    "save VEXA_New_Dialog_Strings_2.fm\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readNativeFile(base / "client" / "QF_TranslationFileTemplate.fm"), templ);
    std::string shipped = readNativeFile(kResources / "VEXA_Strings_Dialogs_English.fm");
    fs::path folder;
    for (const auto &e : fs::recursive_directory_iterator(base / "appdata"))
        if (e.path().filename() == "VEXA_Local_Settings.txt")
            folder = e.path().parent_path();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(readNativeFile(folder / "VEXA_New_Dialog_Strings.fm"), shipped);
    EXPECT_EQ(readNativeFile(folder / "VEXA_New_Dialog_Strings_2.fm"), shipped);
    size_t first = r.out.find("\nTotal unmatched existing strings: 0");
    ASSERT_NE(first, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nTotal unmatched existing strings: 0", first + 1), std::string::npos) << r.out;
}

TEST_F(XPathEditing, ANewLanguageFileThatCannotBeSavedLeavesNoTemplateOpenToSaveOver) {
    // The save under the new name fails: the template opened for it is closed again, so a plain
    // Save of what the user then types cannot land in the template.
    HostRun r = run("alert yes\nfail FdkSave\ncommand 29\nsave QF_TranslationFileTemplate.fm\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("The new language file could not be saved as:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("save: no open document or book QF_TranslationFileTemplate.fm"), std::string::npos) << r.out;
    // The next try makes the file from the template as shipped.
    std::string templ = readNativeFile(kResources / "QF_TranslationFileTemplate.fm");
    r = run("alert yes\nfail FdkSave\ncommand 29\nalert yes\ncommand 29\nsave VEXA_New_Dialog_Strings.fm\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readNativeFile(base / "client" / "QF_TranslationFileTemplate.fm"), templ);
}

TEST_F(XPathEditing, InGermanTheEditorIsTranslatedAndNoLanguageFileIsMade) {
    settings("German");
    HostRun r = run("dialog 8\n  click 51\nend\ncommand 22\nalert yes\ncommand 29\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("dialog 8 KDR_DIALOG_SCHEMEEDITOR_2 \"VEXA-Plugin - XPath-Schema-Editor\""), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("| 42: XPath-Ausdrücke:"), std::string::npos);
    EXPECT_NE(r.out.find("| 47: [Testen...]"), std::string::npos);
    EXPECT_EQ(r.out.find("Update complete."), std::string::npos) << r.out;
}

// A scheme made right after a new category belongs to that category, and a rule of it colors.
TEST_F(XPathEditing, ANewCategoryIsTheOneItsNewSchemeGoesInto) {
    std::string install = hostPath((kResources / "samples" / "Install.fm").string());
    HostRun r = run("dialog 8\n  click 5\n  pick 11 \"Coloring\"\n  click 13\n  click 25\n  click 44\n  click 50\nend\n" +
                    prompt("Writer's book") + prompt("Reviews") + prompt("Green") + prompt("//Title") +
                    "command 22\nopen " + install + "\ncall \"SetScheme---C---Writer's book---Reviews\"\n" +
                    "call \"ColorFile---Install.fm\"\nsave Install.fm " + out("Install.fm") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string saved = readNativeFile(master());
    EXPECT_EQ(inOrder(saved, {"Draft sections", "//*[self::Para or self::Item]", "Writer's book", "Reviews", "Green",
                              "//Title", "audience"}),
              "")
        << saved;
    EXPECT_NE(r.out.find("call \"SetScheme---C---Writer's book---Reviews\" = 1"), std::string::npos) << r.out;
    EXPECT_NE(readNativeFile(base / "out" / "Install.fm").find("t=\"Installing the product\" color=\"Green\""),
              std::string::npos);
}

// An expression that does not parse brings up the error report; the tester still queries the
// user's document, and the document stays active after the editor.
TEST_F(XPathEditing, TheErrorReportIsNeverTheDocumentTested) {
    std::string install = hostPath((kResources / "samples" / "Install.fm").string());
    HostRun r = run("open " + install + "\ndialog 8\n  pick 11 \"Filter\"\n  click 44\n  click 47\n  click 51\nend\n" +
                    prompt("//Para[") + "dialog 9\n  click 6\n  click 8\n  click 11\nend\ncommand 22\nselection\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("The expression cannot be parsed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    | 2: text box: \"Install.fm\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("selects nothing in the active document"), std::string::npos) << r.out;
    // The sample scheme's first match is the chapter itself, its second the title.
    EXPECT_NE(r.out.find("selection in Install.fm: element /Chapter/Title"), std::string::npos) << r.out;
}

} // namespace
