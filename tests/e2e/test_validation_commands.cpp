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
#include "support/report_rows.h"
#include "support/host_sandbox.h"

namespace fs = std::filesystem;

namespace {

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

class ValidationCommands : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-validation-e2e", {"client", "appdata", "docs", "out"});
        copyResources({"VEXA.ini", "VEXA_MainSettings_LocalCopy.fm", "VEXA_Plugin_Report_Template.fm",
                       "VEXA_Strings_General_English.fm"},
                      "client");
        copyResources(kSampleBookFiles, "docs", "samples");
        std::ofstream(base / "docs" / "clean.fm", std::ios::binary) << kClean;
        settings("No");
    }
    // The shipped local settings with the sample category and validation scheme, auto-validation
    // on or off.
    void settings(const std::string &autoValidation) {
        writeLocalSettings({{"DEFAULT_SCHEME_CATEGORY=<none>", "DEFAULT_SCHEME_CATEGORY=Sample book"},
                            {"VAL_DEFAULT_VALIDATION_SCHEME=<none>", "VAL_DEFAULT_VALIDATION_SCHEME=Allowed values"},
                            {"VAL_AUTO_VALIDATION_ENABLED=No", "VAL_AUTO_VALIDATION_ENABLED=" + autoValidation}});
    }
    // The active-scheme dialog that Validate Document and Validate Book show first: OK.
    static std::string confirmScheme() { return "dialog 1226\nclick 9\nend\n"; }
};

TEST_F(ValidationCommands, ValidateDocumentLeavesAReportThatTheUserSaves) {
    HostRun r = run("open " + doc("Install.fm") + "\n" + confirmScheme() + "command VEXA_Cmd_ValidateDoc\n" +
                    "save VEXA_Plugin_Report.fm " + out("report.txt") + "\nsave VEXA_Plugin_Report.fm " +
                    out("report.fm") + "\nsave Install.fm " + out("Install.fm") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string shown = after(r, "command VEXA_Cmd_ValidateDoc");
    EXPECT_NE(shown.find("\"Validate Document\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"Validating Document...\""), std::string::npos) << shown;
    EXPECT_EQ(shown.find("alert"), std::string::npos) << "findings: no message\n" << shown;
    std::string text = readNativeFile(base / "out" / "report.txt");
    for (const char *line : {"Validation Report: Document Install.fm \r\n", "Validation scheme: Allowed values \r\n",
                             "Value not in the validation scheme\r\nThe value \"novice\" of the attribute audience of "
                             "the element <Para> is not among the values the validation scheme allows.\r\nGo to the "
                             "element\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
    EXPECT_EQ(text.find("No problems found."), std::string::npos) << text;
    emu::resetSession();
    std::vector<ReportRow> rows = reportFileRows(out("report.fm"));
    std::string all = describeRows(rows);
    EXPECT_NE(all.find("HyperlinkMessage: Go to the element [Hypertext: openObjectId " + doc("Install.fm") + ":5 9]"),
              std::string::npos) << all;
    EXPECT_NE(all.find("Heading2Hyperlink: Validation Report: Document Install.fm  [Hypertext: openlink " +
                       doc("Install.fm") + ":firstpage]"),
              std::string::npos) << all;
    emu::resetSession();
    std::string chapter = readNativeFile(base / "out" / "Install.fm");
    EXPECT_NE(runOf(chapter, "Product A installs").find("strike=\"1\""), std::string::npos) << runOf(chapter, "Product A installs");
    EXPECT_EQ(runOf(chapter, "Download the installer").find("strike="), std::string::npos);
}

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
        EXPECT_EQ(r.status, 1) << "no report is left open to save\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("no open document or book VEXA_Plugin_Report.fm"), std::string::npos) << r.out;
    }
}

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
        if (c.message.empty())
            EXPECT_EQ(shown.find("alert"), std::string::npos) << shown;
        else
            EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Validating"), std::string::npos) << "nothing is run\n" << shown;
    }
}

TEST_F(ValidationCommands, ValidateBookListsTheChaptersThatAreNotOpen) {
    HostRun r = run("open-book " + doc("Sample.book") + "\nopen " + doc("Install.fm") + "\n" + confirmScheme() +
                    "command VEXA_Cmd_ValidateBook\nsave VEXA_Plugin_Report.fm " + out("report.txt") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(after(r, "command VEXA_Cmd_ValidateBook").find("\"Validate Book\""), std::string::npos) << r.out;
    std::string text = readNativeFile(base / "out" / "report.txt");
    for (const char *line : {"Validation Report: Book  \r\nSample.book  \r\nValidation scheme: Allowed values \r\n",
                             "Not validated (document not open): Configure.fm - open the document",
                             "Not validated (document not open): Reference.fm - open the document",
                             "The value \"novice\" of the attribute audience"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
}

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
        wrong = wrong.substr(0, wrong.find("> save"));
        EXPECT_EQ(wrong.find("The value \"wrong\" of the attribute audience is not among the values the validation "
                             "scheme \"Allowed values\" allows.") != std::string::npos,
                  on)
            << wrong;
        std::string fixed = after(r, "attribute Para[2] audience beginner");
        EXPECT_EQ(fixed.find("alert"), std::string::npos) << fixed;
        EXPECT_EQ(runOf(readNativeFile(base / "out" / "wrong.fm"), "Unattended installs").find("strike=\"1\"") != std::string::npos, on);
        EXPECT_EQ(runOf(readNativeFile(base / "out" / "fixed.fm"), "Unattended installs").find("strike="), std::string::npos);
        for (const auto &f : fs::recursive_directory_iterator(base / "appdata"))
            EXPECT_NE(f.path().filename(), "VEXA_Plugin_Report.fm") << "auto-validation writes no report";
    }
}

} // namespace
