// Restoring filtered documents and books in vexa-host on the FrameMaker 2022 deliverable: the
// question when a filtered document opens, Restore Document and Restore Book.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"

namespace fs = std::filesystem;

namespace {

// A document filtered before: the admin paragraph carries the filter condition (on part of it
// beside the author's own condition), which is hidden.
std::string filtered(const std::string &name) {
    // The raw string is split to put the name into the first paragraph, e.g. "For everyone in
    // ch1.". In the admin paragraph every run is under Hidden, which is not shown; the second run
    // also carries Internal, which is shown, and "&#10;" separates the two condition names.
    return R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100" show-all-conditions="0">
  <condition-formats><condition name="Hidden" shown="0"/><condition name="Internal" shown="1"/></condition-formats>
  <element-definitions>
    <definition tag="Chapter" type="1"/>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="audience" type="0"/></definition>
  </element-definitions>
  <flow name="A" main="1" structured="1">
    <element tag="Chapter" unique-id="1">
      <element tag="Para" unique-id="2"><text unique-id="3"><run t="For everyone in )" + name + R"(."/></text></element>
      <element tag="Para" unique-id="4"><attr name="audience"><value v="admin"/></attr><text unique-id="5"><run t="Admins " conditions="Hidden"/><run t="only." conditions="Hidden&#10;Internal"/></text></element>
    </element>
  </flow>
</vexa-document>
)";
}

class RestoreCommands : public HostSandbox {
protected:
    void SetUp() override {
        // Creates the sandbox base with client, appdata and docs folders, which the steps below
        // write into.
        makeBase("vexa-restore", {"client", "appdata", "docs"});
        copyResources(kShippedClientFiles, "client");
        // guide, ch1 and ch2 get the same filtered content, differing only in the name in their
        // first paragraph.
        for (const char *name : {"guide", "ch1", "ch2"})
            std::ofstream(base / "docs" / (std::string(name) + ".fm"), std::ios::binary) << filtered(name);
        // The book names ch1.fm and ch2.fm relative to docs, where they were just written.
        std::ofstream(base / "docs" / "guide.book", std::ios::binary)
            << "<?xml version=\"1.0\"?>\n<vexa-book version=\"1\">\n  <component path=\"ch1.fm\" type=\"512\"/>\n"
               "  <component path=\"ch2.fm\" type=\"512\"/>\n</vexa-book>\n";
    }
    // The answer to the question asked when a filtered document opens: Yes (item 8) or No (9).
    static std::string openQuestion(bool yes) { return std::string("dialog 1001\nclick ") + (yes ? "8" : "9") + "\nend\n"; }
    // A saved document is restored: no filter condition left, the author's kept, all shown.
    void expectRestored(const char *name) {
        std::string saved = readNativeFile(base / "docs" / name);
        // The prefix matches both "Hidden" and "Hidden&#10;Internal", so any run still under the
        // filter condition fails.
        EXPECT_EQ(saved.find("conditions=\"Hidden"), std::string::npos) << saved;
        // The run that also had Internal keeps just that condition, written with a space before
        // "/>".
        EXPECT_NE(saved.find("<run t=\"only.\" conditions=\"Internal\" />"), std::string::npos) << saved;
        // Show-all-conditions turns from 0 to 1.
        EXPECT_NE(saved.find("show-all-conditions=\"1\""), std::string::npos) << saved;
    }
};

TEST_F(RestoreCommands, RestoreDocumentShowsTheFilteredContentAgain) {
    // The No answer is queued before open, declining the restore when the question comes; the text
    // saves before and after the command show what is visible, and "alert yes" answers the alert
    // the restore command raises.
    HostRun r = run("" + openQuestion(false) + "open " + doc("guide.fm") + "\nsave guide.fm " + doc("before.txt") +
                    "\nalert yes\ncommand VEXA_Cmd_RestoreDoc\nsave guide.fm " + doc("after.txt") + "\nsave guide.fm " +
                    doc("restored.fm") + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("appears to have been filtered before"), std::string::npos) << r.out;
    // Text saves use CRLF line ends; the hidden admin paragraph is left out.
    EXPECT_EQ(readNativeFile(base / "docs" / "before.txt"), "For everyone in guide.\r\n") << "the hidden text is not printed";
    EXPECT_EQ(readNativeFile(base / "docs" / "after.txt"), "For everyone in guide.\r\nAdmins only.\r\n");
    expectRestored("restored.fm");
}

TEST_F(RestoreCommands, AnsweringYesWhenAFilteredDocumentOpensRestoresIt) {
    // Answering Yes restores during open, so a save right after, with no command, must already be
    // restored.
    HostRun r = run(openQuestion(true) + "open " + doc("guide.fm") + "\nsave guide.fm " + doc("restored.fm") + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    expectRestored("restored.fm");
}

TEST_F(RestoreCommands, RestoreBookRestoresEachOpenChapter) {
    // Each chapter is filtered, so each open gets its own No answer queued. The book is opened
    // again after both chapters, before Restore Book runs.
    HostRun r = run("open-book " + doc("guide.book") + "\n" + openQuestion(false) + "open " + doc("ch1.fm") + "\n" +
                    openQuestion(false) + "open " + doc("ch2.fm") + "\nopen-book " + doc("guide.book") +
                    "\nalert yes\ncommand VEXA_Cmd_RestoreBook\nsave ch1.fm " +
                    doc("ch1-restored.fm") + "\nsave ch2.fm " + doc("ch2-restored.fm") + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // Restore Book asks before acting, answered by the queued "alert yes".
    EXPECT_NE(r.out.find("Restore the book now?"), std::string::npos) << r.out;
    expectRestored("ch1-restored.fm");
    expectRestored("ch2-restored.fm");
}

} // namespace
