// The validation commands and auto-validation in vexa-host on the FrameMaker 2022 deliverable,
// with the sample validation scheme active from the local settings: the report the user saves,
// the struck-through text in the saved chapter, the messages when nothing is found.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "host/emu/emu_control.h"
#include "support/host_sandbox.h"
#include "support/print_check.h"
#include "support/report_rows.h"

namespace fs = std::filesystem;

namespace {

// A chapter whose Chapter and Para both carry status "final" and nothing else. SetUp writes it as
// clean.fm, and the test for runs that find nothing expects validation to report no problem in it.
const char *kClean = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100">
  <element-definitions>
    <definition tag="Chapter" type="1"><attribute name="status" type="0"/></definition>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="status" type="0"/></definition>
  </element-definitions>
  <flow name="A" main="1" structured="1">
    <element tag="Chapter" unique-id="1"><attr name="status"><value v="final"/></attr>
      <element tag="Para" unique-id="2"><attr name="status"><value v="final"/></attr><text unique-id="3"><run t="Done."/></text></element>
    </element>
  </flow>
</vexa-document>
)";

// Each test gets its own sandbox base with client, appdata, docs and out folders. The test scripts
// open chapters from docs and save what they check into out.
class ValidationCommands : public HostSandbox {
protected:
    // Auto-validation starts off here. The tests that need it on first clear appdata and then call
    // settings again, so that the new value takes effect.
    void SetUp() override {
        makeBase("vexa-validation-e2e", {"client", "appdata", "docs", "out"});
        // Only these four client files are copied, which includes the report template that the
        // validation commands fill.
        copyResources({"VEXA.ini", "VEXA_MainSettings_LocalCopy.fm", "VEXA_Plugin_Report_Template.fm",
                       "VEXA_Strings_General_English.fm"},
                      "client");
        copyResources(kSampleBookFiles, "docs", "samples");
        // Binary mode writes the text byte for byte, so the host reads exactly the string above.
        std::ofstream(base / "docs" / "clean.fm", std::ios::binary) << kClean;
        settings("No");
    }
    // The shipped local settings with the sample category and validation scheme, auto-validation
    // on or off.
    void settings(const std::string &autoValidation) {
        // Each pair names a line of the shipped local settings and the line that replaces it. An
        // empty list, as in the no-scheme test, keeps the shipped defaults, which choose no
        // scheme.
        writeLocalSettings({{"DEFAULT_SCHEME_CATEGORY=<none>", "DEFAULT_SCHEME_CATEGORY=Sample book"},
                            {"VAL_DEFAULT_VALIDATION_SCHEME=<none>", "VAL_DEFAULT_VALIDATION_SCHEME=Allowed values"},
                            {"VAL_AUTO_VALIDATION_ENABLED=No", "VAL_AUTO_VALIDATION_ENABLED=" + autoValidation}});
    }
    // The active-scheme dialog that Validate Document and Validate Book show first: OK.
    static std::string confirmScheme() { return "dialog 1226\nclick 9\nend\n"; }
};

// The report is saved twice, as plain text for its wording and as .fm for its link rows. The
// chapter is saved too, to check the strike-through that validation leaves in it.
TEST_F(ValidationCommands, ValidateDocumentLeavesAReportThatTheUserSaves) {
    HostRun r = run("open " + doc("Install.fm") + "\n" + confirmScheme() + "command VEXA_Cmd_ValidateDoc\n" +
                    "save VEXA_Plugin_Report.fm " + out("report.txt") + "\nsave VEXA_Plugin_Report.fm " +
                    out("report.fm") + "\nsave Install.fm " + out("Install.fm") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    // after() gives everything the run printed from the command's step on, so the dialog titles
    // and any alert are looked for only there.
    std::string shown = after(r, "command VEXA_Cmd_ValidateDoc");
    EXPECT_NE(shown.find("\"Validate Document\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"Validating Document...\""), std::string::npos) << shown;
    // A run that finds problems leaves the report open rather than showing a message, so no alert
    // may follow the command.
    EXPECT_EQ(shown.find("alert"), std::string::npos) << "findings: no message\n" << shown;
    std::string text = readNativeFile(base / "out" / "report.txt");
    // The text export ends lines with "\r\n", and a heading line carries one space before it. The
    // expected lines keep both, because find() matches them exactly.
    for (const char *line : {"Validation Report: Document Install.fm \r\n", "Validation scheme: Allowed values \r\n",
                             "Value not in the validation scheme\r\nThe value \"novice\" of the attribute audience of "
                             "the element <Para> is not among the values the validation scheme allows.\r\nGo to the "
                             "element\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
    EXPECT_EQ(text.find("No problems found."), std::string::npos) << text;
    emu::resetSession();
    // The saved .fm is read back as rows, and describeRows flattens them into one string. Each
    // link's hypertext can then be found next to its paragraph format.
    std::vector<ReportRow> rows = reportFileRows(out("report.fm"));
    std::string all = describeRows(rows);
    EXPECT_NE(all.find("HyperlinkMessage: Go to the element [Hypertext: openObjectId " + doc("Install.fm") + ":5 9]"),
              std::string::npos) << all;
    // The double space before "[" is the heading text's own trailing space, seen as "Install.fm
    // \r\n" in the text export.
    EXPECT_NE(all.find("Heading2Hyperlink: Validation Report: Document Install.fm  [Hypertext: openlink " +
                       doc("Install.fm") + ":firstpage]"),
              std::string::npos) << all;
    emu::resetSession();
    std::string chapter = readNativeFile(base / "out" / "Install.fm");
    // Only the run of the Para whose audience is "novice" is struck through. The neighbouring run
    // gets no strike attribute at all, not even strike="0".
    EXPECT_NE(runOf(chapter, "Product A installs").find("strike=\"1\""), std::string::npos) << runOf(chapter, "Product A installs");
    EXPECT_EQ(runOf(chapter, "Download the installer").find("strike="), std::string::npos);
}

// Each case validates clean.fm and then tries to save a report. Because nothing was found, no
// report opens, and that save step is what ends the run with status 1.
TEST_F(ValidationCommands, EachCommandSaysSoWhenNothingIsFoundAndLeavesNoReport) {
    struct Case {
        std::string script, message;
    } cases[] = {
        {"open " + doc("clean.fm") + "\n" + confirmScheme() + "command VEXA_Cmd_ValidateDoc\n",
         "Validation found no problems in the document."},
        {"open " + doc("clean.fm") + "\nselect point Para 0\ncommand VEXA_Cmd_ValidateSelection\n",
         "Validation found no problems in the selection."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        HostRun r = run(c.script + "save VEXA_Plugin_Report.fm " + out("report.fm") + "\n");
        // Status 1 here comes from the failed save, not from the validation command.
        EXPECT_EQ(r.status, 1) << "no report is left open to save\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("no open document or book VEXA_Plugin_Report.fm"), std::string::npos) << r.out;
    }
}

// Three cases expect the no-scheme message after the command. The last case has no selection and
// expects no alert at all.
TEST_F(ValidationCommands, ARunWithNoActiveSchemeSaysSoAfterTheSchemeDialogsOk) {
    // The shipped settings choose no scheme: OK on the active-scheme dialog as it opens leaves
    // nothing to color or validate with. Validate Selection with nothing selected stays silent.
    writeLocalSettings({});
    struct Case {
        std::string script, command, message;
    } cases[] = {
        {confirmScheme(), "VEXA_Cmd_ColorDoc", "There is no active coloring scheme."},
        {confirmScheme(), "VEXA_Cmd_ValidateDoc", "There is no active validation scheme."},
        {"select point Para 0\n", "VEXA_Cmd_ValidateSelection", "There is no active validation scheme."},
        {"", "VEXA_Cmd_ValidateSelection", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command + " " + c.script);
        HostRun r = run("open " + doc("clean.fm") + "\n" + c.script + "command " + c.command + "\n");
        ASSERT_EQ(r.status, 0) << r.out;
        std::string shown = after(r, "command " + c.command);
        // An empty expected message switches the check from "this text is shown" to "no alert is
        // shown".
        if (c.message.empty())
            EXPECT_EQ(shown.find("alert"), std::string::npos) << shown;
        else
            EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
        // Whatever the case, the progress text "Validating" must never appear, so no validation
        // started.
        EXPECT_EQ(shown.find("Validating"), std::string::npos) << "nothing is run\n" << shown;
    }
}

// Only Install.fm is opened with the book. The report still lists its finding, and it names each
// chapter that is not open as not validated, with a hint to open it.
TEST_F(ValidationCommands, ValidateBookListsTheChaptersThatAreNotOpen) {
    HostRun r = run("open-book " + doc("Sample.book") + "\nopen " + doc("Install.fm") + "\nopen-book " +
                    doc("Sample.book") + "\n" + confirmScheme() + "command VEXA_Cmd_ValidateBook\nsave VEXA_Plugin_Report.fm " + out("report.txt") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(after(r, "command VEXA_Cmd_ValidateBook").find("\"Validate Book\""), std::string::npos) << r.out;
    std::string text = readNativeFile(base / "out" / "report.txt");
    // The book heading's lines end with two spaces before "\r\n", and the book name stands on its
    // own line.
    for (const char *line : {"Validation Report: Book  \r\nSample.book  \r\nValidation scheme: Allowed values \r\n",
                             "Not validated (document not open): Configure.fm - open the document",
                             "Not validated (document not open): Reference.fm - open the document",
                             "The value \"novice\" of the attribute audience"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
}

// The selection is the Para with "novice". The report carries that finding, but no "Validation
// Report" heading, and the scheme dialog is never shown.
TEST_F(ValidationCommands, ValidateSelectionReportsTheSelectedElementOnly) {
    HostRun r = run("open " + doc("Install.fm") + "\nselect point /Chapter/Section/Para 0\ncommand VEXA_Cmd_ValidateSelection\n" +
                    "save VEXA_Plugin_Report.fm " + out("report.txt") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(after(r, "command VEXA_Cmd_ValidateSelection").find("dialog 1226"), std::string::npos)
        << "the selection command never asks for the scheme\n" << r.out;
    std::string text = readNativeFile(base / "out" / "report.txt");
    EXPECT_NE(text.find("The value \"novice\" of the attribute audience of the element <Para>"), std::string::npos) << text;
    EXPECT_EQ(text.find("Validation Report"), std::string::npos) << text;
}

// The same edits run with auto-validation on and then off. Setting audience to "wrong" gives an
// alert and a struck-through run only when it is on. Setting it back to "beginner" leaves neither,
// in both cases.
TEST_F(ValidationCommands, AutoValidationAlertsAtTheUsersAttributeEditsWhenSwitchedOn) {
    for (const char *setting : {"Yes", "No"}) {
        SCOPED_TRACE(setting);
        fs::remove_all(base / "appdata"); // a fresh user folder takes the client folder's settings
        fs::create_directories(base / "appdata");
        settings(setting);
        bool on = std::string(setting) == "Yes";
        HostRun r = run("open " + doc("Install.fm") + "\nattribute Para[2] audience wrong\nsave Install.fm " +
                        out("wrong.fm") + "\nattribute Para[2] audience beginner\nsave Install.fm " + out("fixed.fm") + "\n");
        ASSERT_EQ(r.status, 0) << r.out;
        std::string wrong = after(r, "attribute Para[2] audience wrong");
        // Cutting at the next "> save" keeps only the output of the attribute step.
        wrong = wrong.substr(0, wrong.find("> save"));
        EXPECT_EQ(wrong.find("The value \"wrong\" of the attribute audience is not among the values the validation "
                             "scheme \"Allowed values\" allows.") != std::string::npos,
                  on)
            << wrong;
        std::string fixed = after(r, "attribute Para[2] audience beginner");
        EXPECT_EQ(fixed.find("alert"), std::string::npos) << fixed;
        // EXPECT_EQ against on checks both ways: with auto-validation off, there must be no
        // strike-through either.
        EXPECT_EQ(runOf(readNativeFile(base / "out" / "wrong.fm"), "Unattended installs").find("strike=\"1\"") != std::string::npos, on);
        EXPECT_EQ(runOf(readNativeFile(base / "out" / "fixed.fm"), "Unattended installs").find("strike="), std::string::npos);
        // Auto-validation only alerts and strikes through, so no report file may appear anywhere
        // under the user folder.
        for (const auto &f : fs::recursive_directory_iterator(base / "appdata"))
            EXPECT_NE(f.path().filename(), "VEXA_Plugin_Report.fm") << "auto-validation writes no report";
    }
}

} // namespace

namespace {

// The text a step printed, up to the next step.
std::string shownBy(const HostRun &r, const std::string &step) {
    // Each step is echoed on a line starting with "> ", so the next "\n> " ends this step's
    // output. The newline is kept (next + 1) so that expected texts ending in "\n" still match.
    // For example, "X inserted\n> change Note" gives "X inserted\n".
    std::string out = after(r, step);
    size_t next = out.find("\n> ");
    return next == std::string::npos ? out : out.substr(0, next + 1);
}

// One script does all four edits and saves the result as XML. It runs once with auto-validation on
// and once with it off. Each edit's echo must always appear, and its finding only when the setting
// is "Yes".
TEST_F(ValidationCommands, AutoValidationFollowsInsertChangeWrapAndDrag) {
    // Check 3 on: an element without a value under one with a value is a finding, so the new
    // elements of insert and wrap show one; change and drag keep the "novice" the scheme refuses.
    const std::string script = "open " + doc("Install.fm") + "\n" +
                               "call \"SetParm---Val_Rule3Active---True\"\n"
                               "select point /Chapter/Section/Note 0\ninsert Para\n"
                               "select element /Chapter/Section/Para\nchange Note\n"
                               "select element /Chapter/Para[2]\nwrap Section\n"
                               "drag /Chapter/Section[2]/Note after /Chapter/Title\n"
                               "save Install.fm " + out("edited.xml") + "\n";
    // The template keeps "%s" for the attribute's name. missing("product") replaces the first
    // "%s", giving "The attribute product has no value, while …".
    const std::string noValue = "The attribute %s has no value, while the nearest ancestor with that attribute has one "
                                "(validation scheme \"Allowed values\").";
    const std::string novice = "The value \"novice\" of the attribute audience is not among the values the validation "
                               "scheme \"Allowed values\" allows.";
    auto missing = [&](const char *attribute) {
        std::string text = noValue;
        return text.replace(text.find("%s"), 2, attribute);
    };
    struct Edit {
        std::string step, printed, finding;
    } edits[] = {
        {"insert Para", "Install.fm: /Chapter/Section/Note/Para inserted\n", missing("product")},
        {"change Note", "Install.fm: /Chapter/Section/Para changed to /Chapter/Section/Note\n", novice},
        {"wrap Section", "Install.fm: /Chapter/Para[2] wrapped in /Chapter/Section\n", missing("status")},
        {"drag /Chapter/Section[2]/Note after /Chapter/Title",
         "Install.fm: /Chapter/Section[2]/Note dragged to /Chapter/Note\n", novice},
    };
    for (const char *setting : {"Yes", "No"}) {
        SCOPED_TRACE(setting);
        fs::remove_all(base / "appdata");
        fs::create_directories(base / "appdata");
        settings(setting);
        HostRun r = run(script);
        ASSERT_EQ(r.status, 0) << r.out;
        for (const Edit &e : edits) {
            std::string shown = shownBy(r, e.step);
            EXPECT_NE(shown.find(e.printed), std::string::npos) << e.step << "\n" << shown;
            // Comparing the match with the setting checks that the finding is absent when
            // auto-validation is off, not merely present when it is on.
            EXPECT_EQ(shown.find(e.finding) != std::string::npos, std::string(setting) == "Yes") << e.step << "\n" << shown;
        }
        // The edits are in the document the user saves.
        EXPECT_NE(readNativeFile(base / "out" / "edited.xml")
                      .find("<Title>Installing the product</Title><Note audience=\"novice\" product=\"A\" "
                            "status=\"final\">Product A installs into a single folder.</Note><Para "
                            "audience=\"beginner\">Download the installer for your system and run it.</Para><Section><Para "
                            "audience=\"expert\">Unattended installs"),
                  std::string::npos)
            << readNativeFile(base / "out" / "edited.xml");
        // The Para inserted at offset 0 of the other Note stands as an empty element in front of
        // the Note's own text.
        EXPECT_NE(readNativeFile(base / "out" / "edited.xml").find("<Note audience=\"expert\" product=\"A\" status=\"draft\"><Para/>A silent"),
                  std::string::npos);
    }
    // What cannot be edited so is refused with the reason.
    struct Refused {
        std::string steps, message;
    } refused[] = {
        {"select point Para 0\ninsert Chapterette\n", "Install.fm has no element definition Chapterette"},
        {"select point Para 0\nwrap Section\n", "select the element to wrap first"},
        {"drag /Chapter/Section onto /Chapter/Section/Note\n", "write drag ELEMENT before|after|into ELEMENT"},
        {"drag /Chapter/Section into /Chapter/Section/Note\n", "/Chapter/Section cannot be dragged into itself"},
        {"drag /Chapter/Para after /Chapter\n", "nothing stands after the highest element"},
    };
    // Each refused edit runs on a freshly opened Install.fm. It must end the run with a non-zero
    // status and print the reason given.
    for (const Refused &c : refused) {
        HostRun r = run("open " + doc("Install.fm") + "\n" + c.steps);
        EXPECT_NE(r.status, 0) << c.steps << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.message << "\n--- in ---\n" << r.out;
    }
}

// The book puts report.fm first, so in check.pdf the report's page comes before the chapter's.
TEST_F(ValidationCommands, AReportsLinksLeadToTheElementInTheHostAndInThePdf) {
    // The report's second link ("Go to the element") selects the Para with "novice"; its first the
    // chapter's start. Saved beside the chapter and printed with it in one book PDF (the report
    // first), each link leads to its place on the chapter's page.
    std::ofstream(base / "docs" / "Check.book") << "<?xml version=\"1.0\"?>\n<vexa-book version=\"1\">\n"
                                                   "  <component path=\"report.fm\" type=\"512\"/>\n"
                                                   "  <component path=\"Install.fm\" type=\"512\"/>\n</vexa-book>\n";
    HostRun r = run("open " + doc("Install.fm") + "\n" + confirmScheme() + "command VEXA_Cmd_ValidateDoc\n" +
                    "follow-link 2\nselection\nfollow-link 1 VEXA_Plugin_Report.fm\n"
                    "save VEXA_Plugin_Report.fm " + doc("report.fm") + "\n" + "save report.fm " + out("report.pdf") + "\n" +
                    "open-book " + doc("Check.book") + "\nsave Check.book " + out("check.pdf") + "\n" +
                    "follow-link 3 report.fm\n");
    // Status 1 comes from the last step: follow-link 3 on a report that has only two links.
    EXPECT_EQ(r.status, 1) << r.out;
    const std::string expected[] = {
        "> follow-link 2\nlink 2 of VEXA_Plugin_Report.fm: openObjectId " + doc("Install.fm") + ":5 9\n" +
            "selection in Install.fm: element /Chapter/Section/Para\n> selection\n"
            "selection in Install.fm: element /Chapter/Section/Para\n",
        "link 1 of VEXA_Plugin_Report.fm: openlink " + doc("Install.fm") + ":firstpage\n" +
            "selection in Install.fm: insertion point in /Chapter/Title after \"\"\n",
        "follow-link: report.fm has 2 links\n",
    };
    for (const std::string &e : expected)
        EXPECT_NE(r.out.find(e), std::string::npos) << e << "\n--- in ---\n" << r.out;
    // Both links sit in the report and lead to page 2, the chapter's first page. Only the first
    // link's own page is checked, and it is page 1.
    std::vector<print::Link> links = print::pdfLinks((base / "out" / "check.pdf").string());
    ASSERT_EQ(links.size(), 2u) << r.out;
    EXPECT_EQ(links[0].page, 1);
    EXPECT_EQ(links[0].toPage, 2);
    EXPECT_EQ(links[1].toPage, 2);
    // the chapter's first page at its top, the Para where its words stand
    std::vector<print::Box> title = print::wordBoxes((base / "out" / "check.pdf").string(), "Installing");
    std::vector<print::Box> para = print::wordBoxes((base / "out" / "check.pdf").string(), "single");
    ASSERT_FALSE(title.empty());
    ASSERT_FALSE(para.empty());
    // The first link lands no lower than one point below the top of the title word "Installing".
    // The second lands within six points of the word "single" in the novice Para.
    EXPECT_LT(links[0].toY, title[0].y0 + 1);
    EXPECT_NEAR(links[1].toY, para[0].y0, 6);
    // Printed alone, the report has nothing to lead to inside its PDF.
    EXPECT_TRUE(print::pdfLinks((base / "out" / "report.pdf").string()).empty());
}

} // namespace
