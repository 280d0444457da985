// The active-scheme dialog, scheme tables and the scheme commands in vexa-host on the FrameMaker
// 2022 deliverable: the dialog of each kind, OK and Cancel, the show-first check box before
// coloring runs, the separator, config files browsed for or picked among the open documents, a
// duplicate table name, Check Tabular Scheme Data, and the validation scheme loaded at start-up.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"
#include "support/scheme_table_doc.h"

namespace fs = std::filesystem;

namespace {

// A paragraph of the saved file that carries the text, with its runs.
std::string paragraphWith(const std::string &saved, const std::string &text) {
    // Finds only the first occurrence of the text. When the text is absent it returns a marker
    // that names it, so a failed check prints which paragraph was missing and not just the whole
    // file.
    size_t at = saved.find(text);
    if (at == std::string::npos)
        return "(no " + text + ")";
    // The slice runs from the nearest "<element" before the text to just before the next
    // "</element>", so it holds the run attributes (color=, background=, underline=) that the
    // tests look for.
    size_t from = saved.rfind("<element", at), to = saved.find("</element>", at);
    return saved.substr(from, to - from);
}

// Each test gets a fresh sandbox. In it the category "Sample book" and the coloring scheme
// "Drafts" are the defaults, so a run that loads nothing still reports "Drafts". Several tests use
// that as proof that Cancel, the separator or a rejected file changed nothing.
class ActiveSchemeDialog : public HostSandbox {
protected:
    void SetUp() override {
        // Only the client and docs folders are used by the paths below: client holds the settings,
        // docs holds the written and saved documents.
        makeBase("vexa-asd", {"client", "appdata", "docs"});
        copyResources({"VEXA.ini", "VEXA_MainSettings_LocalCopy.fm", "VEXA_Plugin_Report_Template.fm",
                       "VEXA_Strings_General_English.fm", "XPath_Error_Report_Template.fm"},
                      "client");
        copyResources({"Sample_Schemes.fm"}, "docs", "samples");
        // The settings start from the shipped file in the source tree, not from the sandbox copy,
        // and stay in memory until writeSettings puts them into client.
        settings = readNativeFile(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_Local_Settings.txt");
        // These two edits set the starting category and coloring scheme that every later "Name:
        // Drafts" or "(Current category - Sample book)" check depends on.
        replace(settings, "DEFAULT_SCHEME_CATEGORY=<none>", "DEFAULT_SCHEME_CATEGORY=Sample book");
        replace(settings, "COLOR_DEFAULT_COLORING_SCHEME=<none>", "COLOR_DEFAULT_COLORING_SCHEME=Drafts");
        writeSettings();
    }
    // Binary mode keeps the line endings exactly as read. A test that edits settings after SetUp
    // has to call this again before run, as the start-up test does.
    void writeSettings() { std::ofstream(base / "client" / "VEXA_Local_Settings.txt", std::ios::binary) << settings; }
    void writeDoc(const std::string &name, const std::string &text) const {
        std::ofstream(base / "docs" / name, std::ios::binary) << text;
    }
    // Reads back a document that the host saved into docs, so its runs can be searched with
    // paragraphWith.
    std::string saved(const std::string &name) const { return readNativeFile(base / "docs" / name); }
    // A document of paragraphs by audience and status.
    std::string audienceDoc() const {
        // Builds an empty generated document and inserts one paragraph with audience=beginner just
        // before the first "</element>\n  </flow>". It generates the document twice, once for the
        // text and once for the position, so both calls must give the same text. If the marker
        // were missing, find would give npos and replace would throw std::out_of_range.
        return tables::document({}).replace(tables::document({}).find("</element>\n  </flow>"), 0,
                                            "<element tag=\"Para\" unique-id=\"5\"><attr name=\"audience\"><value "
                                            "v=\"beginner\"/></attr><text unique-id=\"6\"><run t=\"For beginners.\"/>"
                                            "</text></element>\n");
    }
    std::string settings;
};

// Click 10 closes each dialog without loading anything, as the "Cancel loads nothing" check shows.
// Click 9 is the button that loads, as the later tests use it.
TEST_F(ActiveSchemeDialog, EachKindShowsItsTitleLabelsCheckBoxAndCategories) {
    struct Case {
        const char *open, *command, *title, *label, *checkBox;
        int entries; // the blank heading, the categories, the separator and the two special entries
    } cases[] = {
        {"", "VEXA_Cmd_SetColoringScheme", "Set Active Coloring Scheme", "Coloring scheme",
         "7: [x] Show this dialog before coloring actions", 6},
        {"", "VEXA_Cmd_SetValidationScheme", "Set Active Validation Scheme", "Validation scheme",
         "7: [x] Show this dialog before validation actions", 5},
        {"", "VEXA_Cmd_SetFilterScheme", "Set Active Filter Scheme", "Filter scheme", nullptr, 6},
        {"Sample_Schemes.fm", "VEXA_Cmd_ColorDoc", "Color Document", "Coloring scheme",
         "7: [x] Show this dialog before coloring actions", 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // Only Color Document needs an open document first; the three Set commands run with none.
        std::string script = *c.open ? "open " + doc(c.open) + "\n" : "";
        // The dialog answer is queued before the command so that it is ready when the command
        // shows dialog 1226.
        HostRun r = run(script + "dialog 1226\n  click 10\nend\ncommand " + c.command + "\n");
        EXPECT_EQ(r.status, 0) << r.out;
        std::string shown = after(r, std::string("command ") + c.command);
        EXPECT_NE(shown.find(std::string("dialog 1226 QF_DIALOG_2DDOWN_WCHKBOX \"") + c.title + "\""), std::string::npos)
            << shown;
        EXPECT_NE(shown.find("| 1: Scheme category\n    | 2: text box: \"Sample book\" (greyed)\n"), std::string::npos)
            << shown;
        // the pop-up's entries, numbered from 0, nothing chosen
        std::string last = "|     " + std::to_string(c.entries - 1) + " ";
        // Entry 0 is blank. For example, with 6 entries "|     5 " must appear exactly once and "|
        // 6 " must not appear before item 4. This pins the list length without naming the
        // categories.
        EXPECT_NE(shown.find("| 3: pop-up: nothing chosen\n    |     0  \n"), std::string::npos) << shown;
        EXPECT_NE(shown.find(last), std::string::npos) << last << "\n" << shown;
        // The second search starts one character past the first match, so any second line numbered
        // the same fails.
        EXPECT_EQ(shown.find(last, shown.find(last) + 1), std::string::npos) << "one entry numbered so\n" << shown;
        // Only the text before "| 4:" is searched, so numbers in later items cannot count as
        // pop-up entries.
        EXPECT_EQ(shown.substr(0, shown.find("| 4:")).find("|     " + std::to_string(c.entries) + " "), std::string::npos)
            << shown;
        EXPECT_NE(shown.find(std::string("| 4: ") + c.label + "\n"), std::string::npos) << shown;
        // Only the filter scheme dialog has no check box, so item 7 must be absent from it.
        if (c.checkBox)
            EXPECT_NE(shown.find(c.checkBox), std::string::npos) << shown;
        else
            EXPECT_EQ(shown.find("| 7:"), std::string::npos) << "no check box\n" << shown;
        EXPECT_EQ(shown.find("alert"), std::string::npos) << "Cancel loads nothing\n" << shown;
    }
    // Validation schemes are classic only: the XPath tree's categories are not offered.
    HostRun r = run("dialog 1226\n  pick 3 \"Sample book (XPath)\"\nend\ncommand VEXA_Cmd_SetValidationScheme\n");
    // Status 3 and the host's report show that the scripted pick failed: the validation pop-up has
    // no XPath category. That is also why its count above is one lower.
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("item 3 has no entry \"Sample book (XPath)\""), std::string::npos) << r.out;
    // The same XPath category is accepted by the filter dialog. OK then makes "Beginner content"
    // the active filter scheme.
    r = run("dialog 1226\n  pick 3 \"Sample book (XPath)\"\n  pick 6 \"Beginner content\"\n  click 9\nend\n"
            "command VEXA_Cmd_SetFilterScheme\ncommand VEXA_Cmd_PrintFilterSchemeParms\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("(Current category - Sample book (XPath))"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Name: Beginner content\nType: XPath scheme"), std::string::npos) << r.out;
}

// The first run cancels a pick of "By audience" and prints Drafts; the second confirms the same
// pick; the third confirms a validation scheme.
TEST_F(ActiveSchemeDialog, OkLoadsTheSchemeCancelChangesNothing) {
    HostRun r = run("dialog 1226\n  pick 6 \"By audience\"\n  click 10\nend\ncommand VEXA_Cmd_SetColoringScheme\n"
                    "command VEXA_Cmd_PrintColoringSchemeParms\n"
                    "dialog 1226\n  pick 6 \"By audience\"\n  click 9\nend\ncommand VEXA_Cmd_SetColoringScheme\n"
                    "command VEXA_Cmd_PrintColoringSchemeParms\n"
                    "dialog 1226\n  pick 6 \"Allowed values\"\n  click 9\nend\ncommand VEXA_Cmd_SetValidationScheme\n"
                    "command VEXA_Cmd_PrintValSchemeParms\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // Cancel's printout must come before OK's. This proves the cancelled pick did not load "By
    // audience" and that the later OK did.
    size_t cancel = r.out.find("Name: Drafts");
    size_t ok = r.out.find("Name: By audience");
    EXPECT_NE(cancel, std::string::npos) << r.out;
    EXPECT_NE(ok, std::string::npos) << r.out;
    EXPECT_LT(cancel, ok);
    EXPECT_NE(r.out.find("VEXA - Active Validation Scheme Parameters\n(Current category - Sample book)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Name: Allowed values"), std::string::npos) << r.out;
}

// Unticking item 7 and pressing OK lets the second Color Document run with no dialog queued. The
// zero status shows that none was shown. Ticking the box again in Set Active Coloring Scheme
// brings the dialog back for the last coloring, which is cancelled.
TEST_F(ActiveSchemeDialog, UntickedCheckBoxStopsTheDialogBeforeLaterColoringRuns) {
    writeDoc("audience.fm", audienceDoc());
    HostRun r = run("open " + doc("audience.fm") +
                    "\ndialog 1226\n  pick 6 \"By audience\"\n  click 7\n  click 9\nend\ncommand VEXA_Cmd_ColorDoc\n"
                    "alert yes\ncommand VEXA_Cmd_UncolorDoc\ncommand VEXA_Cmd_ColorDoc\n"
                    "save audience.fm " + doc("colored.fm") +
                    "\ndialog 1226\n  click 7\n  click 9\nend\ncommand VEXA_Cmd_SetColoringScheme\n"
                    "dialog 1226\n  click 10\nend\ncommand VEXA_Cmd_ColorDoc\n");
    EXPECT_EQ(r.status, 0) << "no dialog before the second coloring, one again after ticking\n" << r.out;
    EXPECT_NE(r.out.find("    | 7: [ ] Show this dialog before coloring actions"), std::string::npos)
        << "Set Active Coloring Scheme shows the box unticked\n" << r.out;
    // The beginner paragraph must be red after the coloring that ran without a dialog. This shows
    // the scheme picked before the box was unticked stayed active.
    EXPECT_NE(paragraphWith(saved("colored.fm"), "For beginners.").find("color=\"Red\""), std::string::npos)
        << saved("colored.fm");
}

// Picking the separator as the category and pressing OK leaves both the default category and the
// Drafts scheme as they were.
TEST_F(ActiveSchemeDialog, TheSeparatorPutsThePreviousCategoryBack) {
    HostRun r = run("dialog 1226\n  pick 3 \"---------------------------\"\n  click 9\nend\n"
                    "command VEXA_Cmd_SetColoringScheme\ncommand VEXA_Cmd_PrintColoringSchemeParms\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("(Current category - Sample book)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Name: Drafts\n"), std::string::npos) << r.out;
}

TEST_F(ActiveSchemeDialog, ACategoryWithoutSchemesOffersNone) {
    fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_MainSettings_Template.fm",
                  base / "client" / "VEXA_MainSettings_LocalCopy.fm", fs::copy_options::overwrite_existing);
    HostRun r = run("dialog 1226\n  pick 3 \"Default\"\n  pick 6 \"<none>\"\n  click 9\nend\n"
                    "command VEXA_Cmd_SetFilterScheme\ncommand VEXA_Cmd_PrintFilterSchemeParms\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("There is no active scheme of this kind"), std::string::npos) << r.out;
}

// The queued file and the yes answer the browse chooser and its alert. The later Color Document
// dialog is only confirmed, so the scheme chosen from the browsed file stays active. Its category
// shows as the greyed "CONFIG FILE:" name.
TEST_F(ActiveSchemeDialog, SchemeTablesOfABrowsedConfigFileColorADocument) {
    HostRun r = run("file " + doc("Sample_Schemes.fm") + "\nalert yes\n"
                    "dialog 1226\n  pick 3 \"<Browse for config file...>\"\n  pick 6 \"Audience colors\"\n  click 9\nend\n"
                    "command VEXA_Cmd_SetColoringScheme\n"
                    "open " + doc("Sample_Schemes.fm") +
                    "\ndialog 1226\n  click 9\nend\ncommand VEXA_Cmd_ColorDoc\n"
                    "save Sample_Schemes.fm " + doc("colored.fm") + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("file chooser \"Browse for configuration file\""), std::string::npos) << r.out;
    EXPECT_NE(after(r, "command VEXA_Cmd_ColorDoc").find("| 2: text box: \"CONFIG FILE: Sample_Schemes.fm\" (greyed)\n"),
              std::string::npos)
        << r.out;
    std::string colored = saved("colored.fm");
    // Under "Audience colors" beginner text turns red. Expert text gets blue, a yellow background
    // and an underline, all on its one paragraph element.
    EXPECT_NE(paragraphWith(colored, "Beginner paragraph").find("color=\"Red\""), std::string::npos) << colored;
    std::string expert = paragraphWith(colored, "Expert paragraph");
    EXPECT_NE(expert.find("color=\"Blue\""), std::string::npos) << expert;
    EXPECT_NE(expert.find("background=\"Yellow\""), std::string::npos) << expert;
    EXPECT_NE(expert.find("underline=\"1\""), std::string::npos) << expert;
}

TEST_F(ActiveSchemeDialog, AnOpenConfigFilePickedFromTheList) {
    // The list answer picks the already open sample file in the chooser that "<Select open config
    // file...>" opens.
    HostRun r = run("open " + doc("Sample_Schemes.fm") + "\nlist " + doc("Sample_Schemes.fm") +
                    "\ndialog 1226\n  pick 3 \"<Select open config file...>\"\n  pick 6 \"Allowed values\"\n  click 9\nend\n"
                    "command VEXA_Cmd_SetValidationScheme\ncommand VEXA_Cmd_PrintValSchemeParms\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("list chooser \"Select Open Configuration File\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(Current category - CONFIG FILE: Sample_Schemes.fm)\n"), std::string::npos) << r.out;
    // The validation printout lists the audience attribute with both of its allowed values.
    EXPECT_NE(r.out.find(" - Attribute:  audience\n   - Value:  beginner\n   - Value:  expert"), std::string::npos)
        << r.out;
}

TEST_F(ActiveSchemeDialog, ADuplicateTableNameIsReportedAndNotLoaded) {
    // The two tables have different headings and colors but share the name "Same".
    writeDoc("dup.fm", tables::document({{"Coloring Scheme", "", {}, {{{"Name"}, {"Same"}}, {{"Rule"}, {"Red"}, {}, {"//Para"}}}},
                                         {"Color Scheme", "", {}, {{{"Name"}, {"Same"}}, {{"Rule"}, {"Blue"}, {}, {"//Para"}}}}}));
    HostRun r = run("file " + doc("dup.fm") + "\nalert yes\n"
                    "dialog 1226\n  pick 3 \"<Browse for config file...>\"\n  click 9\nend\n"
                    "command VEXA_Cmd_SetColoringScheme\ncommand VEXA_Cmd_PrintColoringSchemeParms\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // Both duplicate reports must appear, and the active scheme is still Drafts afterwards.
    EXPECT_NE(r.out.find("These names are used by more than one scheme table"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" - Same\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("more than one filter scheme table of that name"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Name: Drafts"), std::string::npos) << "nothing was loaded\n" << r.out;
}

TEST_F(ActiveSchemeDialog, CheckTabularSchemeDataMakesTheTableActive) {
    // The first check runs with the insertion point in a cell of the second table; the second runs
    // in a paragraph outside any table.
    HostRun r = run("open " + doc("Sample_Schemes.fm") + "\nselect point /Chapter/Table[2]/TableBody/Row/Cell[2] 0\nalert yes\n"
                    "command VEXA_Cmd_CheckTabularScheme\ncommand VEXA_Cmd_PrintFilterSchemeParms\n"
                    "select point Para[2] 0\ncommand VEXA_Cmd_CheckTabularScheme\n"
                    "dialog 1226\n  click 10\nend\ncommand VEXA_Cmd_SetFilterScheme\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("The scheme table \"Expert content\" is a valid filter scheme."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Name: Expert content\nType: XPath scheme"), std::string::npos) << r.out;
    // after returns "(no step …)" with the searched text when that text is absent. Inequality
    // therefore means the "selected table" alert followed a check, which only the check outside
    // the table gives.
    EXPECT_NE(after(r, "command VEXA_Cmd_CheckTabularScheme\nalert \"--> VEXA message <--\n\nThe selected table"),
              "(no step command VEXA_Cmd_CheckTabularScheme\nalert \"--> VEXA message <--\n\nThe selected table)")
        << "outside a table\n" << r.out;
    // After the check the filter dialog opens with the sample file as category and "Expert
    // content" as the scheme, both greyed.
    std::string dialog = after(r, "command VEXA_Cmd_SetFilterScheme");
    EXPECT_NE(dialog.find("| 2: text box: \"CONFIG FILE: Sample_Schemes.fm\" (greyed)\n"), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("| 5: text box: \"Expert content\" (greyed)\n"), std::string::npos) << dialog;
}

TEST_F(ActiveSchemeDialog, StartUpLoadsTheDefaultValidationScheme) {
    // SetUp has already written the settings file, so this edit reaches the host only through the
    // writeSettings call that follows.
    replace(settings, "VAL_DEFAULT_VALIDATION_SCHEME=<none>", "VAL_DEFAULT_VALIDATION_SCHEME=Allowed values");
    writeSettings();
    HostRun r = run("command VEXA_Cmd_PrintValSchemeParms\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("not available"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Name: Allowed values\nType: \"Classic\" scheme"), std::string::npos) << r.out;
}

// The demo as scripts/demo runs it: the sample book colored through the dialog, its chapters saved,
// then a coloring scheme table made active through the dialog's config-file entry.
TEST_F(ActiveSchemeDialog, TheDemoSavesColoredChapters) {
    std::string samples = (fs::path(VEXA_SOURCE_DIR) / "resources" / "samples").string();
    std::string script = readNativeFile(fs::path(samples) / "demo.vxs");
    const std::string relative = "resources/samples/";
    // The search restarts after the inserted path. samples + "/" itself ends with
    // "resources/samples/", so restarting at the same position would match the inserted text again
    // and never end.
    for (size_t at = script.find(relative); at != std::string::npos; at = script.find(relative, at + samples.size() + 1))
        script.replace(at, relative.size(), samples + "/");
    // After the demo's own steps the book is colored with "Drafts" from the "Sample book"
    // category.
    script += "command VEXA_Cmd_PrintColoringSchemeParms\n"
              "dialog 1226\n  pick 3 \"Sample book\"\n  pick 6 \"Drafts\"\n  click 9\nend\n"
              "command VEXA_Cmd_ColorBook\n";
    // Each chapter is saved into docs so its runs can be read back below.
    for (const char *ch : {"Install", "Configure", "Reference"})
        script += std::string("save ") + ch + ".fm " + doc(std::string(ch) + ".fm") + "\n";
    // The browse pick has no pick in item 6, yet "Audience colors" is the scheme the final
    // printout must show.
    script += "file " + hostPath(samples + "/Sample_Schemes.fm") + "\nalert yes\n"
              "dialog 1226\n  pick 3 \"<Browse for config file...>\"\n  click 9\nend\n"
              "command VEXA_Cmd_SetColoringScheme\ncommand VEXA_Cmd_PrintColoringSchemeParms\n";
    HostRun r = run(script);
    EXPECT_EQ(r.status, 0) << r.out;
    std::string install = saved("Install.fm");
    std::string note = paragraphWith(install, "A silent install skips the licence page.");
    EXPECT_NE(note.find("color=\"Red\""), std::string::npos) << "draft content\n" << note;
    EXPECT_NE(note.find("underline=\"1\""), std::string::npos) << note;
    EXPECT_NE(paragraphWith(install, "Product B asks for a server name").find("background=\"Cyan\""), std::string::npos)
        << "product B content\n" << install;
    // The title paragraph must carry no color at all, since it has no attributes to match.
    EXPECT_EQ(paragraphWith(install, "Installing the product").find("color="), std::string::npos)
        << "the title has no attributes to match\n" << install;
    EXPECT_NE(r.out.find("(Current category - CONFIG FILE: Sample_Schemes.fm)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Name: Audience colors\n"), std::string::npos) << r.out;
}

} // namespace
