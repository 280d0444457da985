// The classic scheme editor (command 2) used in vexa-host on the FrameMaker 2022 deliverable, with
// the main settings master in a folder of its own: what the user changed is in both saved files,
// and what the user cancelled is in none, nor in a window on the master.
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"

namespace fs = std::filesystem;

namespace {

// A paragraph whose status is draft, which the sample scheme "Drafts" colors.
const char *kDraft = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100">
  <element-definitions>
    <definition tag="Chapter" type="1"><attribute name="status" type="0"/></definition>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="status" type="0"/></definition>
  </element-definitions>
  <flow name="A" main="1" structured="1">
    <element tag="Chapter" unique-id="1">
      <element tag="Para" unique-id="2"><attr name="status"><value v="draft"/></attr><text unique-id="3"><run t="Draft text."/></text></element>
    </element>
  </flow>
</vexa-document>
)";

class SchemeEditor : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-editor", {"client", "appdata", "shared"});
        copyResources({"VEXA.ini", "VEXA_MainSettings_LocalCopy.fm", "VEXA_Plugin_Report_Template.fm",
                       "VEXA_Strings_General_English.fm"},
                      "client");
        fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_MainSettings_LocalCopy.fm", master());
        writeLocalSettings({{"MAIN_SETTINGS_PATH=DEFAULT", "MAIN_SETTINGS_PATH=" + hostPath(master())}});
    }
    // The sample coloring scheme "Drafts" active from the start, and docs/draft.fm for it to color.
    void startWithDraftsActive() const {
        writeLocalSettings({{"MAIN_SETTINGS_PATH=DEFAULT", "MAIN_SETTINGS_PATH=" + hostPath(master())},
                            {"DEFAULT_SCHEME_CATEGORY=<none>", "DEFAULT_SCHEME_CATEGORY=Sample book"},
                            {"COLOR_DEFAULT_COLORING_SCHEME=<none>", "COLOR_DEFAULT_COLORING_SCHEME=Drafts"}});
        fs::create_directories(base / "docs");
        std::ofstream(base / "docs" / "draft.fm", std::ios::binary) << kDraft;
    }
};

const char *kPrompt = "dialog 1222\n  set 3 \"%s\"\n  click 4\nend\n";

std::string prompt(const std::string &answer) {
    std::string s = kPrompt;
    s.replace(s.find("%s"), 2, answer);
    return s;
}

TEST_F(SchemeEditor, ACategoryWithASchemeOfTwoRulesIsSavedToMasterAndLocalCopy) {
    std::string script = "dialog 1\n"
                         "  click 5\n"          // new category
                         "  pick 11 \"Coloring\"\n"
                         "  click 13\n"         // new scheme
                         "  click 38\n"         // two rules
                         "  click 38\n"
                         "  click 25\n"         // the second rule up
                         "  click 16\n"         // rename the scheme
                         "  click 38\n"         // a third rule, deleted again
                         "  click 40\n"
                         "  click 56\n"         // OK
                         "end\n" +
                         prompt("Manuals") + prompt("Guide") + prompt("Red") + prompt("Blue") + prompt("Guides") +
                         prompt("Green") + "alert yes\ncommand VEXA_Cmd_ClassicSchemeEdit\n";
    HostRun r = run(script);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("dialog 1 KDR_DIALOG_SCHEMEEDITOR \"VEXA Plugin - \"Classic\" Scheme Editor\""),
              std::string::npos)
        << r.out;
    std::string saved = readNativeFile(master());
    EXPECT_EQ(inOrder(saved, {"Sample book", "Manuals", "Guides", "1  Blue", "2  Red", "Sample book (XPath)"}), "")
        << saved;
    EXPECT_EQ(saved.find("t=\"3  Green\""), std::string::npos) << "the third rule was deleted";
    std::string local = readNativeFile(localCopy());
    EXPECT_EQ(inOrder(local, {"Manuals", "Guides", "1  Blue", "2  Red"}), "");
}

TEST_F(SchemeEditor, ANewCategoryIsStoredAsTypedAndComparedSo) {
    // Blanks typed around a new category's name stay, and so does a name of blanks only; the
    // exact name of another category, of either tree, is refused.
    HostRun r = run("dialog 1\n  click 5\n  click 5\n  click 5\n  click 5\n  click 56\nend\n" + prompt("  Spaced guides ") +
                    prompt("Sample book (XPath)") + prompt("   ") + prompt(" Sample book") +
                    "command VEXA_Cmd_ClassicSchemeEdit\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "A category of that name already exists.")) << r.out;
    for (const std::string &saved : {readNativeFile(master()), readNativeFile(localCopy())}) {
        EXPECT_TRUE(has(saved, "<run t=\"  Spaced guides \" />")) << saved;
        EXPECT_TRUE(has(saved, "<run t=\" Sample book\" />")) << saved;
        EXPECT_TRUE(has(saved, "<run t=\"   \" />")) << saved;
        size_t xpath = saved.find("<run t=\"Sample book (XPath)\" />");
        EXPECT_EQ(saved.find("<run t=\"Sample book (XPath)\" />", xpath + 1), std::string::npos) << saved;
    }
}

TEST_F(SchemeEditor, TheNextRunUsesTheActiveSchemeTheEditorSaved) {
    // "Drafts" is active; its first rule is changed from Red to Cyan and saved, and the next
    // Color Selection colors Cyan without the scheme being chosen again.
    startWithDraftsActive();
    HostRun r = run("dialog 1\n  pick 11 \"Coloring\"\n  pick 12 1\n  click 39\n  click 56\nend\n" + prompt("Cyan") +
                    "command VEXA_Cmd_ClassicSchemeEdit\nopen " + doc("draft.fm") +
                    "\nselect element Para\ncommand VEXA_Cmd_ColorSelection\nsave draft.fm " + doc("colored.fm") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(readNativeFile(master()), "<run t=\"1  Cyan\" />"));
    std::string colored = readNativeFile(base / "docs" / "colored.fm");
    EXPECT_TRUE(has(colored, "color=\"Cyan\"")) << colored;
    EXPECT_FALSE(has(colored, "color=\"Red\"")) << colored;
}

TEST_F(SchemeEditor, AnActiveSchemeRenamedOrDeletedIsNoLongerActiveAndTheUserIsTold) {
    // "Drafts" is active; the editor renames or deletes it. After OK it is no longer active: the
    // user is told, and Color Selection finds no active coloring scheme instead of coloring with
    // the rules the scheme had.
    startWithDraftsActive();
    struct Case {
        const char *name, *action, *answers;
        bool renamed;
    } cases[] = {{"renamed", "  click 16\n", "dialog 1222\n  set 3 \"Final drafts\"\n  click 4\nend\n", true},
                 {"deleted", "  click 17\n", "alert yes\n", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_MainSettings_LocalCopy.fm", master(),
                      fs::copy_options::overwrite_existing);
        HostRun r = run(std::string("dialog 1\n  pick 11 \"Coloring\"\n  pick 12 1\n") + c.action + "  click 56\nend\n" +
                        c.answers + "command VEXA_Cmd_ClassicSchemeEdit\nopen " + doc("draft.fm") +
                        "\nselect element Para\ncommand VEXA_Cmd_ColorSelection\nsave draft.fm " + doc("colored.fm") +
                        "\n");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(has(readNativeFile(master()), "<run t=\"Final drafts\" />"), c.renamed);
        std::string told = after(r, "command VEXA_Cmd_ClassicSchemeEdit");
        EXPECT_TRUE(has(told, "the category:\n\nSample book\n\n...no longer holds these active schemes:\n\n"
                              "Coloring: Drafts\n"))
            << told;
        EXPECT_TRUE(has(after(r, "command VEXA_Cmd_ColorSelection"), "There is no active coloring scheme.")) << r.out;
        std::string colored = readNativeFile(base / "docs" / "colored.fm");
        EXPECT_FALSE(has(colored, "color=")) << colored;
    }
}

TEST_F(SchemeEditor, TheAttributeLibraryWithoutALibrarySaysSoOnce) {
    std::string settings = readNativeFile(master());
    size_t from = settings.find("      <element tag=\"AttributeList\">");
    ASSERT_NE(from, std::string::npos);
    size_t to = settings.find("\n      </element>", from);
    ASSERT_NE(to, std::string::npos);
    settings.erase(from, to + strlen("\n      </element>") + 1 - from);
    std::ofstream(master(), std::ios::binary) << settings;
    HostRun r = run("dialog 2\n  click 17\nend\ncommand VEXA_Cmd_AttrListEdit\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string shown = after(r, "command VEXA_Cmd_AttrListEdit");
    size_t first = shown.find("no attribute library");
    ASSERT_NE(first, std::string::npos) << shown;
    EXPECT_EQ(shown.find("no attribute library", first + 1), std::string::npos) << "shown once\n" << shown;
}

TEST_F(SchemeEditor, CancelLeavesBothFilesAsTheyWere) {
    std::string before = readNativeFile(master());
    HostRun r = run("dialog 1\n  click 5\n  click 57\nend\n" + prompt("Manuals") +
                    "command VEXA_Cmd_ClassicSchemeEdit\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readNativeFile(master()), before);
    EXPECT_EQ(readNativeFile(localCopy()).find("Manuals"), std::string::npos);
}

TEST_F(SchemeEditor, AdvancedOptionsAndMoveAreSavedWithTheScheme) {
    std::string script = "dialog 1\n"
                         "  click 5\n"                    // new category
                         "  pick 4 \"Sample book\"\n"     // back to the first
                         "  pick 11 \"Coloring\"\n"
                         "  pick 12 1\n"                  // Drafts
                         "  click 18\n"                   // Advanced Options...
                         "  click 15\n"                   // Move...
                         "  click 56\n"
                         "end\n" +
                         prompt("Manuals") +
                         "dialog 7\n  click 8\n  set 10 \"Checked by the editor\"\n  click 11\nend\n" +
                         prompt("Nowhere") + prompt("Manuals") + "command VEXA_Cmd_ClassicSchemeEdit\n";
    HostRun r = run(script);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("dialog 7 KDR_DIALOG_SCHEMEOPTIONS \"Advanced Options: Drafts\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("There is no category of that name."), std::string::npos) << r.out;
    for (const std::string &saved : {readNativeFile(master()), readNativeFile(localCopy())}) {
        EXPECT_EQ(inOrder(saved, {"Sample book", "By audience", "Manuals", "Drafts", "True", "True",
                                  "Checked by the editor", "1  Red", "Sample book (XPath)"}),
                  "")
            << saved;
        EXPECT_EQ(inOrder(saved, {"Drafts", "Manuals"}), "no Manuals") << "Drafts left Sample book";
    }
}

TEST_F(SchemeEditor, TheAttributeLibraryAndTheColorListAreSavedToBothFiles) {
    std::string script = "dialog 2\n"
                         "  click 4\n"   // a new attribute, selected
                         "  click 11\n"  // a value for it
                         "  pick 3 0\n"  // audience
                         "  click 13\n"  // its first value deleted
                         "  click 16\n"
                         "end\n" +
                         prompt(" platform ") + prompt("linux") + "command VEXA_Cmd_AttrListEdit\n" +
                         "dialog 1223\n  click 3\n  pick 2 0\n  click 5\n  click 8\nend\n" + prompt("Orange") +
                         "command VEXA_Cmd_ColorListEdit\n";
    HostRun r = run(script);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("dialog 2 KDR_DIALOG_ATTRIBUTELIST \"VEXA Attribute Library - For Classic Scheme Editing\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("dialog 1223 QF_DIALOGSTRINGSLISTEDITOR \"Master Color List\""), std::string::npos) << r.out;
    for (const std::string &saved : {readNativeFile(master()), readNativeFile(localCopy())}) {
        // The library and the colour list follow the XPath tree.
        EXPECT_EQ(inOrder(saved, {"Sample book (XPath)", "audience", "expert", "product", "status", "final", "platform",
                                  "linux", "White", "Yellow", "Orange", "//Section[@status='draft']"}),
                  "")
            << saved;
        std::string lists = saved.substr(saved.find("t=\"Sample book (XPath)\""));
        EXPECT_EQ(lists.find("t=\"beginner\""), std::string::npos) << "deleted from the library";
        EXPECT_EQ(lists.find("t=\"Black\""), std::string::npos) << "deleted from the colours";
    }
}

TEST_F(SchemeEditor, TheColorListKeepsLongNamesWholeOverAnUnchangedOk) {
    // 306 characters, 606 bytes: longer than the 255 characters a colour entry once was read as.
    std::string name = "Farbe ";
    for (int i = 0; i < 300; i++)
        name += "\xc3\xa9";
    HostRun r = run("dialog 1223\n  click 3\n  click 8\nend\n" + prompt(name) + "command VEXA_Cmd_ColorListEdit\n" +
                    "dialog 1223\n  click 8\nend\ncommand VEXA_Cmd_ColorListEdit\n");
    ASSERT_EQ(r.status, 0) << r.out;
    for (const std::string &saved : {readNativeFile(master()), readNativeFile(localCopy())})
        EXPECT_NE(saved.find("t=\"" + name + "\""), std::string::npos) << "the second OK cut the name";
}

TEST_F(SchemeEditor, AMasterTheUserHasOpenStaysTheMasterAfterAnEditorsOk) {
    // The colour list's OK saves the master and refreshes the local copy; the user's window on the
    // master stays the master, so the user's next Save goes there and not into the local copy.
    HostRun r = run("open " + hostPath(master()) + "\ndialog 1223\n  click 3\n  click 8\nend\n" + prompt("Teal") +
                    "command VEXA_Cmd_ColorListEdit\nsave VEXA_MainSettings.fm\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("document VEXA_MainSettings.fm saved as " + master().string()), std::string::npos) << r.out;
    std::string saved = readNativeFile(master());
    EXPECT_NE(saved.find("t=\"Teal\""), std::string::npos);
    EXPECT_EQ(readNativeFile(localCopy()), saved);
}

// The file without the unique ids of its elements and paragraphs, which a Cancel that puts a
// window's content back numbers anew: what is left is what the document holds.
std::string withoutUniqueIds(const std::string &file) {
    return std::regex_replace(file, std::regex(" (next-|pgf-)?unique-id=\"[0-9]+\""), "");
}

// The master open in a window, as the user left it or with an edit of the user's own not saved
// (a colour moved), when an editor changes it and is cancelled (or closed by its close box):
// the window holds what it held, its changed mark is as it was, the files are untouched, and a
// later save of the window writes what the user's own save would have written.
TEST_F(SchemeEditor, ACancelledEditorLeavesAMasterTheUserHasOpenAsItFoundIt) {
    const std::string open = "open " + hostPath(master()) + "\n";
    const std::string textBefore = "save VEXA_MainSettings.fm " + hostPath(base / "before.txt") + "\n";
    const std::string textAfter = "save VEXA_MainSettings.fm " + hostPath(base / "after.txt") + "\n";
    const struct {
        const char *name;
        std::string steps;
    } editors[] = {{"classic editor, Cancel",
                    "dialog 1\n  click 5\n  click 57\nend\n" + prompt("Manuals") + "command VEXA_Cmd_ClassicSchemeEdit\n"},
                   {"attribute library, close box",
                    "dialog 2\n  click 4\n  close\nend\n" + prompt("platform") + "command VEXA_Cmd_AttrListEdit\n"},
                   {"XPath editor, Cancel",
                    "dialog 8\n  pick 11 \"Coloring\"\n  click 25\n  click 51\nend\n" + prompt("Green") + "command 22\n"}};
    const std::string masterBefore = readNativeFile(master());
    for (const char *userEdit : {"", "drag Color[2] before Color[1]\n"}) {
        // What the user's own save writes, without any editor; the start refreshes the local copy.
        HostRun own = run(open + userEdit + "save VEXA_MainSettings.fm\n");
        ASSERT_EQ(own.status, 0) << own.out;
        const std::string ownSave = readNativeFile(master()), localBefore = readNativeFile(localCopy());
        ASSERT_FALSE(localBefore.empty());
        std::ofstream(master(), std::ios::binary) << masterBefore;
        const bool changedBefore = *userEdit != 0;
        for (const auto &e : editors) {
            std::string label = std::string(e.name) + (changedBefore ? ", with the user's edit" : "");
            HostRun r = run(open + userEdit + textBefore + e.steps + textAfter);
            ASSERT_EQ(r.status, 0) << label << "\n" << r.out;
            std::string held = readNativeFile(base / "before.txt"), holds = readNativeFile(base / "after.txt");
            EXPECT_FALSE(held.empty()) << label;
            EXPECT_EQ(holds, held) << label << ": the window holds what it held";
            EXPECT_FALSE(has(holds, "Manuals") || has(holds, "platform")) << label;
            EXPECT_FALSE(has(after(r, "command"), "document VEXA_MainSettings.fm changed, not saved")) << label << "\n"
                                                                                                      << r.out;
            EXPECT_EQ(has(r.out, "changes not saved in:\n  document VEXA_MainSettings.fm ("), changedBefore)
                << label << ": the changed mark\n" << r.out;
            EXPECT_TRUE(readNativeFile(master()) == masterBefore) << label;
            EXPECT_TRUE(readNativeFile(localCopy()) == localBefore) << label;

            HostRun saved = run(open + userEdit + e.steps + "save VEXA_MainSettings.fm\n");
            ASSERT_EQ(saved.status, 0) << label << "\n" << saved.out;
            std::string file = readNativeFile(master());
            EXPECT_TRUE(withoutUniqueIds(file) == withoutUniqueIds(ownSave)) << label << ": the later save\n" << file;
            EXPECT_TRUE(readNativeFile(localCopy()) == localBefore) << label;
            std::ofstream(master(), std::ios::binary) << masterBefore;
        }
    }
}

// A window's master whose content cannot be kept is not edited: the editor does not open. One
// whose content cannot be put back after a Cancel is named, with what to do. The files stay as
// they were in both.
TEST_F(SchemeEditor, AWindowsMasterThatCannotBeKeptOrPutBackIsSaidSo) {
    const struct {
        const char *name;
        std::string steps;
        const char *told;
        bool editorShown;
    } cases[] = {{"not kept", "fail FdkOpen\ncommand VEXA_Cmd_ClassicSchemeEdit\n",
                  "could not keep a copy of what that window holds", false},
                 {"not put back",
                  "fail FdkPasteClipboard 2\ndialog 1\n  click 5\n  click 57\nend\n" + prompt("Manuals") +
                      "command VEXA_Cmd_ClassicSchemeEdit\n",
                  "could not put back what that window held", true}};
    const std::string masterBefore = readNativeFile(master());
    for (const auto &c : cases) {
        HostRun r = run("open " + hostPath(master()) + "\n" + c.steps);
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.out;
        std::string shown = after(r, "command VEXA_Cmd_ClassicSchemeEdit");
        EXPECT_TRUE(has(shown, c.told)) << c.name << "\n" << r.out;
        EXPECT_EQ(has(shown, "dialog 1 KDR_DIALOG_SCHEMEEDITOR"), c.editorShown) << c.name << "\n" << r.out;
        EXPECT_EQ(has(shown, "document VEXA_MainSettings.fm changed, not saved"), c.editorShown) << c.name;
        EXPECT_TRUE(readNativeFile(master()) == masterBefore) << c.name;
        EXPECT_FALSE(has(readNativeFile(localCopy()), "Manuals")) << c.name;
    }
}

} // namespace
