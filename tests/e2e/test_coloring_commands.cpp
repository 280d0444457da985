// The coloring commands chosen in vexa-host on the FrameMaker 2022 deliverable, with the sample
// coloring scheme active from the local settings.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"

namespace fs = std::filesystem;

namespace {

// A document whose text has character formatting of its own in the middle of a paragraph.
const char *kColored = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100">
  <element-definitions>
    <definition tag="Chapter" type="1"><attribute name="status" type="0"/></definition>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="status" type="0"/></definition>
  </element-definitions>
  <flow name="A" main="1" structured="1">
    <element tag="Chapter" unique-id="1">
      <element tag="Para" unique-id="2"><attr name="status"><value v="draft"/></attr><text unique-id="3"><run t="Install the "/><run t="server" strike="1" color="Red" background="Yellow"/><run t=" first."/></text></element>
    </element>
  </flow>
</vexa-document>
)";

// Each test starts from a fresh sandbox with client, appdata and docs folders; the local settings
// name the Sample book category and the Drafts scheme as defaults, so the coloring commands have
// an active scheme.
class ColoringCommands : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-coloring", {"client", "appdata", "docs"});
        copyResources({"VEXA.ini", "VEXA_MainSettings_LocalCopy.fm", "VEXA_Plugin_Report_Template.fm",
                       "VEXA_Strings_General_English.fm"},
                      "client");
        writeLocalSettings({{"DEFAULT_SCHEME_CATEGORY=<none>", "DEFAULT_SCHEME_CATEGORY=Sample book"},
                            {"COLOR_DEFAULT_COLORING_SCHEME=<none>", "COLOR_DEFAULT_COLORING_SCHEME=Drafts"}});
        // Written in binary so the XML reaches the file byte for byte.
        std::ofstream(base / "docs" / "colored.fm", std::ios::binary) << kColored;
        // The book and its chapters come from the fixtures and are used only by the book tests.
        for (const char *f : {"sample.book", "ch1.fm", "ch2.fm", "ch3.fm"})
            fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "tests" / "fixtures" / f, base / "docs" / f);
    }
};

TEST_F(ColoringCommands, UncolorDocumentRestoresTheDefinitionsFormattingInTheSavedFile) {
    // The "alert yes" line comes before the command, so the host already holds yes as the answer
    // when the command shows its alert.
    HostRun r = run("open " + doc("colored.fm") + "\nalert yes\ncommand VEXA_Cmd_UncolorDoc\nsave colored.fm " +
                    doc("uncolored.fm") + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    std::string saved = readNativeFile(base / "docs" / "uncolored.fm");
    // The three runs differ only in their own formatting; once it is removed they join into one
    // run, so the sentence appears unbroken.
    EXPECT_NE(saved.find("Install the server first."), std::string::npos) << "the runs merged again\n" << saved;
    // The saved file keeps no trace of the run's color, strike or background.
    EXPECT_EQ(saved.find("color=\"Red\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("strike="), std::string::npos) << saved;
    EXPECT_EQ(saved.find("background="), std::string::npos) << saved;
}

TEST_F(ColoringCommands, ColorSelectionWithoutASelectionSaysSo) {
    // No element is selected before the command is sent, so it reports its progress and then the
    // missing selection.
    HostRun r = run("open " + doc("colored.fm") + "\ncommand VEXA_Cmd_ColorSelection\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // Only output after the command line counts, so messages from opening the document cannot
    // satisfy the checks.
    std::string shown = after(r, "command VEXA_Cmd_ColorSelection");
    EXPECT_NE(shown.find("Coloring Selection..."), std::string::npos) << shown;
    EXPECT_NE(shown.find("No element is selected."), std::string::npos) << shown;
}

TEST_F(ColoringCommands, ColorDocumentWhileABookIsActiveDoesNothing) {
    // The book's window is brought to the front again after its chapter: the book is active.
    HostRun r = run("open-book " + doc("sample.book") + "\nopen " + doc("ch1.fm") + "\nopen-book " + doc("sample.book") +
                    "\ncommand VEXA_Cmd_ColorDoc\n");
    EXPECT_EQ(r.status, 0) << r.out;
    std::string shown = after(r, "command VEXA_Cmd_ColorDoc");
    // Doing nothing means neither an alert nor a dialog appears in the output after the command.
    EXPECT_EQ(shown.find("alert"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("dialog"), std::string::npos) << shown;
}

TEST_F(ColoringCommands, UncolorBookRunsOverTheOpenDocuments) {
    // The same window order as the test above leaves the book active, so the book command runs
    // over its open chapter.
    HostRun r = run("open-book " + doc("sample.book") + "\nopen " + doc("ch1.fm") + "\nopen-book " + doc("sample.book") +
                    "\nalert yes\ncommand VEXA_Cmd_UncolorBook\n");
    EXPECT_EQ(r.status, 0) << r.out;
    std::string shown = after(r, "command VEXA_Cmd_UncolorBook");
    EXPECT_NE(shown.find("Uncoloring Book..."), std::string::npos) << shown;
}

// With a chapter's window in front there is a document but no active book: each book command
// says what is missing and what to do.
TEST_F(ColoringCommands, BookCommandsWithAChaptersWindowInFrontSayThereIsNoActiveBook) {
    struct Case {
        // answers holds script lines sent before the command; only Uncolor Book needs one for its
        // alert.
        const char *command, *answers;
    } cases[] = {{"VEXA_Cmd_ColorBook", ""}, {"VEXA_Cmd_UncolorBook", "alert yes\n"}, {"VEXA_Cmd_ValidateBook", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        HostRun r = run("open-book " + doc("sample.book") + "\nopen " + doc("ch1.fm") + "\n" + c.answers + "command " +
                        c.command + "\n");
        EXPECT_EQ(r.status, 0) << r.out;
        // The book is opened but its chapter comes to the front last, so no book is active.
        std::string shown = after(r, std::string("command ") + c.command);
        EXPECT_NE(shown.find("There is no active book.\n\nBring the book's window to the front"), std::string::npos)
            << shown;
        // The specific message must replace the general one that would cover both a missing
        // document and a missing book.
        EXPECT_EQ(shown.find("no active document or book"), std::string::npos) << shown;
    }
}

} // namespace
