// Batch Filter... through its two dialogs in vexa-host on the FrameMaker 2022 deliverable: what the
// user sees of each input and check up to the last question before the batch, and the inputs the
// dialogs open with afterwards in the session.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"
#include "support/scheme_table_doc.h"

namespace fs = std::filesystem;

namespace {

// A classic and an XPath filter scheme table of the given names.
tables::Table classicFilter(const std::string &name) {
    return {"Filter Scheme: " + name, "", {}, {{{"Name"}, {name}}, {{"Attribute"}, {"product"}, {"A"}}}};
}
tables::Table xpathFilter(const std::string &name) {
    return {"Filter Scheme: " + name, "", {}, {{{"Name"}, {name}}, {{"Expressions"}, {"//Para[@audience='expert']"}}}};
}

class BatchFilterDialogs : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-batchdlg", {"client", "appdata", "docs/book", "docs/variables"});
        copyResources(kShippedClientFiles, "client");
        writeLocalSettings(kBatchReaderDefaults);
        copyResources(kSampleBookFiles, "docs/book", "samples");
        writeDoc("Schemes.fm", {classicFilter("Product A only"), xpathFilter("Expert only")});
    }
    void writeDoc(const std::string &name, const std::vector<tables::Table> &list) const {
        std::ofstream(base / "docs" / name, std::ios::binary) << tables::document(list);
    }
    std::string chapter(const std::string &name) const { return hostPath(base / "docs" / "book" / name); }
};

// The problems vexa-host lists after a run that went differently than scripted.
std::string problems(const HostRun &r) {
    size_t at = r.out.find("the run went differently than scripted:");
    return at == std::string::npos ? "" : r.out.substr(at);
}

TEST_F(BatchFilterDialogs, TheLocalSettingsReachTheLastQuestionAndTheInputsStayForTheSession) {
    // The main settings file gives both scheme types (the boxes are checked and greyed) and its
    // categories; the category picked stays over the refresh of a later click; the options of
    // both pages are changed and the last question declined, which keeps the first page up. Opened again, the dialogs show what was chosen, and Cancel in the
    // second page closes the first.
    HostRun r = run("open " + chapter("Install.fm") + "\n" +
                    dialog(12, {"pick 9 \"<local_main_settings>\"", "pick 13 \"Sample book (XPath)\"",
                                "set 20 \"<scheme_name>_out\"", "click 22", "click 27", "click 28", "click 29"}) +
                    dialog(13, {"click 9", "set 13 \"pdf2\"", "set 18 \"book\"", "click 14", "click 19"}) +
                    "alert no\ncommand 39\n" + dialog(12, {"click 28"}) + dialog(13, {"click 20"}) + "command 39\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "    | 14: [x] Include \"classic\" schemes  (config files only) (greyed)\n"
                           "    | 15: [x] Include XPath schemes (config files only) (greyed)\n"))
        << r.out;
    EXPECT_TRUE(has(r.out, "Category:\nSample book (XPath)\n\nNumber of schemes: 1\n\nOutput folder of the first scheme:\n" +
                               chapter("Beginner content_out") + "\n\nStart now?"))
        << r.out;
    size_t again = r.out.find("> command 39", r.out.find("Start now?"));
    ASSERT_NE(again, std::string::npos) << r.out;
    std::string second = r.out.substr(again);
    for (const char *line : {"| 8: text box: \"<local_main_settings>\"", "| 12: text box: \"Sample book (XPath)\"", "| 20: text box: \"<scheme_name>_out\"",
                             "| 21: pop-up: nothing chosen\n    |     0  \n    |     1 <scheme_name>_out\n    | 22: [ ] Remove coloring", "| 27: [ ] Close report",
                             "| 3: [x] Import variables", "| 5: text box: \"../variables\"", "| 9: [ ] Hide element boundaries",
                             "| 13: text box: \"pdf2\"", "| 14: [ ] Save as XML", "| 18: text box: \"book\""})
        EXPECT_TRUE(has(second, line)) << line << "\n" << second;
    EXPECT_FALSE(has(second, "Start now?")) << "the cancel in the second page stops the batch" << second;
}

TEST_F(BatchFilterDialogs, EachCheckOfContinueShowsItsMessageAndKeepsTheFirstPage) {
    // Each case ends with Cancel in the first page, which is there only when Continue kept it.
    writeDoc("XPathOnly.fm", {xpathFilter("Expert only")});
    writeDoc("Twins.fm", {classicFilter("Same"), xpathFilter("Same")});
    writeDoc("Cases.fm", {classicFilter("Expert"), classicFilter("expert")});
    fs::copy_file(base / "docs" / "Schemes.fm", base / "docs" / "book" / "Schemes.fm");
    fs::copy_file(base / "docs" / "book" / "Install.fm", base / "docs" / "Install.fm");
    const std::string pattern = "set 20 \"<scheme_num>\"";
    struct Case {
        const char *name;
        std::string opens, answers;
        std::vector<std::string> actions;
        std::string expected;
    } cases[] = {
        {"not open", "", "", {"set 4 \"Missing.fm\"", pattern}, "The file named:\n\nMissing.fm\n\n...is not open."},
        {"data file not open", "", "", {"set 8 \"Nothing.fm\"", pattern}, "The file named:\n\nNothing.fm\n\n...is not open."},
        {"the data file itself", doc("Schemes.fm"), "", {"set 4 \"Schemes.fm\"", "pick 9 \"Schemes.fm\"", pattern},
         "The file to filter is the scheme data file itself."},
        {"no scheme of the types", doc("XPathOnly.fm"), "", {"pick 9 \"XPathOnly.fm\"", "click 15", pattern},
         "No filter schemes were found"},
        {"two schemes of one name", doc("Twins.fm"), "", {"pick 9 \"Twins.fm\"", pattern},
         "The scheme data file:\n\nTwins.fm\n\n...holds two filter schemes of the same name."},
        {"names apart only in case", doc("Cases.fm"), "", {"pick 9 \"Cases.fm\"", pattern},
         "...holds two filter schemes of the same name."},
        {"no scheme placeholder", "", "", {"set 20 \"out_<scheme>\""},
         "The output folder pattern:\n\nout_<scheme>\n\n...holds neither <scheme_name> nor <scheme_num>"},
        {"a device name in the output folder", "", "", {"set 20 \"out\\\\NUL\\\\<scheme_num>\""},
         "...gives the output folder:\n\nout\\NUL\\01\n\n...which is no folder inside"},
        {"an output folder that is a device", "", "", {"set 20 \"com1.<scheme_num>\""},
         "...gives the output folder:\n\ncom1.01\n\n...which is no folder inside"},
        {"two files to filter of one name", doc("Install.fm"), "alert no\n", {pattern},
         "More than one open file is named:\n\nInstall.fm\n\nVEXA will use this one:\n\n"},
        {"two data files of one name", doc("Schemes.fm") + "\nopen " + chapter("Schemes.fm"), "alert no\n",
         {"pick 9 \"Schemes.fm\"", pattern}, "More than one open file is named:\n\nSchemes.fm\n\n"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> actions = c.actions;
        actions.push_back("click 28");
        actions.push_back("click 29");
        std::string opens = c.opens.empty() ? "" : "open " + c.opens + "\n";
        HostRun r = run(opens + "open " + chapter("Install.fm") + "\n" + c.answers + dialog(12, actions) + "command 39\n");
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.out;
        EXPECT_TRUE(has(r.out, c.expected)) << c.name << "\n" << r.out;
        EXPECT_FALSE(has(r.out, "KDR_DIALOG_BATCHFILTER2")) << c.name << "\n" << r.out;
    }
}

TEST_F(BatchFilterDialogs, AnAmbiguousNameIsUsedAfterTheUserAgrees) {
    fs::copy_file(base / "docs" / "Schemes.fm", base / "docs" / "book" / "Schemes.fm");
    HostRun r = run("open " + doc("Schemes.fm") + "\nopen " + chapter("Schemes.fm") + "\nopen " + chapter("Install.fm") +
                    "\nalert yes\n" + dialog(12, {"pick 9 \"Schemes.fm\"", "set 20 \"<scheme_name>\"", "click 28"}) +
                    dialog(13, {"click 20"}) + "command 39\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "VEXA will use this one:\n\n" + doc("Schemes.fm") + "\n\nGo on with this file?")) << r.out;
    EXPECT_TRUE(has(r.out, "KDR_DIALOG_BATCHFILTER2")) << r.out;
}

TEST_F(BatchFilterDialogs, OneSchemeTypeBoxStaysOnAndViewListsTheSchemesOfTheTypes) {
    // Unchecking classic leaves XPath; unchecking XPath then turns classic back on.
    HostRun r = run("open " + doc("Schemes.fm") + "\nopen " + chapter("Install.fm") + "\n" +
                    dialog(12, {"pick 9 \"Schemes.fm\"", "click 14", "click 16", "click 15", "click 16", "click 29"}) +
                    "command 39\n");
    EXPECT_EQ(r.status, 0) << r.out;
    size_t first = r.out.find("Number of schemes: 1\n\nIts filter schemes:\n\n - Expert only\n");
    size_t second = r.out.find("Number of schemes: 1\n\nIts filter schemes:\n\n - Product A only\n");
    EXPECT_NE(first, std::string::npos) << r.out;
    EXPECT_NE(second, std::string::npos) << r.out;
    EXPECT_LT(first, second) << r.out;
}

TEST_F(BatchFilterDialogs, BrowsingOpensTheChosenFileAndRefusesOneWithoutFilterSchemes) {
    // The scheme data file: a closed scheme document opened after a yes and taken; a chapter
    // without filter schemes refused; a file that does not open reported. The file to filter: the
    // book, opened after a yes, whose second page then offers Update book.
    std::ofstream(base / "docs" / "Broken.fm", std::ios::binary) << "not a document";
    HostRun r = run("open " + chapter("Install.fm") + "\nfile " + doc("Schemes.fm") + "\nalert yes\nfile " +
                    chapter("Configure.fm") + "\nalert yes\nfile " + doc("Broken.fm") + "\nalert yes\nfile " +
                    chapter("Sample.book") + "\nalert yes\n" +
                    dialog(12, {"click 10", "click 10", "click 10", "click 6", "set 20 \"<scheme_name>\"", "click 16",
                                "click 28"}) +
                    dialog(13, {"click 10", "click 20"}) + "command 39\n");
    EXPECT_EQ(r.status, 0) << r.out;
    for (const std::string &text :
         {"The file:\n\n" + doc("Schemes.fm") + "\n\n...is not open. Open it now?",
          "The file:\n\n" + chapter("Configure.fm") + "\n\n...holds no filter schemes.",
          "The file:\n\n" + doc("Broken.fm") + "\n\n...could not be opened.",
          "The file:\n\n" + chapter("Sample.book") + "\n\n...is not open. Open it now?",
          std::string("Number of schemes: 2\n\nIts filter schemes:\n\n - Product A only\n - Expert only\n")})
        EXPECT_TRUE(has(r.out, text)) << text << "\n" << r.out;
}

TEST_F(BatchFilterDialogs, UpdateBookIsOfferedForABookOnly) {
    HostRun document = run("open " + chapter("Install.fm") + "\n" +
                           dialog(12, {"set 20 \"<scheme_name>\"", "click 28"}) + dialog(13, {"click 20"}) +
                           "command 39\n");
    EXPECT_EQ(problems(document), "") << document.out;
    EXPECT_TRUE(has(document.out, "    | 10: [ ] Update book (greyed)\n")) << document.out;
    // A document's batch leaves the setting as it was for the next book; the book's own choice is
    // kept.
    HostRun r = run("open " + chapter("Install.fm") + "\n" + dialog(12, {"set 20 \"<scheme_name>\"", "click 28", "click 29"}) +
                    dialog(13, {"click 19"}) + "alert no\ncommand 39\nopen-book " + chapter("Sample.book") + "\n" +
                    dialog(12, {"click 28", "click 29"}) + dialog(13, {"click 10", "click 19"}) + "alert no\ncommand 39\n" +
                    dialog(12, {"click 28"}) + dialog(13, {"click 20"}) + "command 39\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "File to filter:\n" + chapter("Sample.book"))) << r.out;
    size_t first = r.out.find("KDR_DIALOG_BATCHFILTER2", r.out.find("> open-book"));
    size_t last = r.out.rfind("KDR_DIALOG_BATCHFILTER2");
    ASSERT_LT(first, last) << r.out;
    EXPECT_TRUE(has(r.out.substr(first, last - first), "| 10: [x] Update book")) << r.out;
    EXPECT_TRUE(has(r.out.substr(last), "| 10: [ ] Update book")) << r.out;
}

TEST_F(BatchFilterDialogs, TheLocalSettingsGiveTheStartingInputs) {
    fs::path settings = base / "client" / "VEXA_Local_Settings.txt";
    std::string text = readNativeFile(settings);
    auto replace = [&text](const std::string &from, const std::string &to) {
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("BF_DEFAULT_OUTPUT_FOLDER_PATTERNS\r\n", "BF_DEFAULT_OUTPUT_FOLDER_PATTERNS\r\nnum_<scheme_num>\r\nby_<scheme_name>\r\n");
    replace("BF_DEFAULT_REMOVE_COLORING_STRING=External", "BF_DEFAULT_REMOVE_COLORING_STRING=Draft");
    replace("BF_DEFAULT_CLOSE_REPORT_AFTER_BATCH_FILTER=Yes", "BF_DEFAULT_CLOSE_REPORT_AFTER_BATCH_FILTER=No");
    replace("BF_POST_PROCESS_DEFAULT_VAR_IMPORT_FOLDER=../variables", "BF_POST_PROCESS_DEFAULT_VAR_IMPORT_FOLDER=(same)");
    replace("BF_POST_PROCESS_DEFAULT_ENABLE_PDF_SAVE=Yes", "BF_POST_PROCESS_DEFAULT_ENABLE_PDF_SAVE=No");
    std::ofstream(settings, std::ios::binary) << text;
    HostRun r = run("open " + chapter("Install.fm") + "\n" + dialog(12, {"click 28"}) + dialog(13, {"click 20"}) +
                    "command 39\n");
    EXPECT_EQ(problems(r), "") << r.out;
    // the patterns offered, the PDF folder greyed with the PDF save off
    for (const char *line : {"| 20: text box: \"num_<scheme_num>\"",
                             "| 21: pop-up: nothing chosen\n    |     0  \n    |     1 num_<scheme_num>\n"
                             "    |     2 by_<scheme_name>\n    | 22:",
                             "| 23: text box: \"Draft\"", "| 27: [ ] Close report", "| 5: text box: \"(same)\"",
                             "| 11: [ ] Save as PDF", "| 13: text box: \"pdf\" (greyed)"})
        EXPECT_TRUE(has(r.out, line)) << line << "\n" << r.out;
}

TEST_F(BatchFilterDialogs, TheVariableTemplatesFolderIsKeptRelativeWithForwardSlashes) {
    // The one scheme of the local main settings is "Product A"; a template named for it lies in
    // docs/variables, the shipped "../variables" of the file to filter, so WARNINGS! is greyed. A
    // folder chosen without one enables it and lists the scheme; the item keeps each chosen folder
    // relative ("vars/deeper", "../other") and the folder of the file itself as "(same)".
    std::ofstream(base / "docs" / "variables" / "Product A.fm", std::ios::binary) << "template";
    fs::create_directories(base / "docs" / "book" / "vars" / "deeper");
    fs::create_directories(base / "docs" / "other");
    std::string again = dialog(12, {"click 28"}) + dialog(13, {"click 6", "click 20"}) + "command 39\n";
    HostRun r = run("open " + chapter("Install.fm") + "\nfile " + hostPath(base / "docs" / "book" / "vars" / "deeper") +
                    "\nfile " + hostPath(base / "docs" / "other") + "\nfile " + hostPath(base / "docs" / "book") + "\n" +
                    dialog(12, {"set 20 \"<scheme_name>\"", "click 28", "click 29"}) +
                    dialog(13, {"click 6", "click 7", "click 6", "click 19"}) + "alert no\ncommand 39\n" + again +
                    dialog(12, {"click 28"}) + dialog(13, {"click 20"}) + "command 39\n");
    EXPECT_EQ(problems(r), "") << r.out;
    // greyed while the folder holds a template for every scheme, enabled by a folder without one
    size_t page = r.out.find("KDR_DIALOG_BATCHFILTER2");
    EXPECT_TRUE(has(r.out.substr(page, r.out.find("    -> click 6", page) - page), "    | 7: [WARNINGS!] (greyed)\n"))
        << r.out;
    EXPECT_TRUE(has(r.out.substr(page), "    -> click 6\n") && has(r.out.substr(page), "    | 7: [WARNINGS!]\n")) << r.out;
    EXPECT_TRUE(has(r.out, "No variable template was found for these schemes:\n\n  - Product A\n\nFile to filter:\n" +
                               chapter("Install.fm") + "\n\nVariable templates folder:\n" +
                               hostPath(base / "docs" / "book" / "vars" / "deeper")))
        << r.out;
    std::vector<std::string> steps = {"| folder, start: " + hostPath(base / "docs" / "variables"),
                                      "| folder, start: " + hostPath(base / "docs" / "book" / "vars" / "deeper"),
                                      "| 5: text box: \"../other\"", "| folder, start: " + hostPath(base / "docs" / "other"),
                                      "| 5: text box: \"(same)\""};
    size_t at = 0;
    for (const std::string &step : steps) {
        at = r.out.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << r.out;
    }
}

TEST_F(BatchFilterDialogs, ASchemeNameNeverLeadsOutOfTheOutputFolder) {
    writeDoc("Escape.fm", {classicFilter("..\\..\\Escape: *now*")});
    HostRun r = run("open " + doc("Escape.fm") + "\nopen " + chapter("Install.fm") + "\n" +
                    dialog(12, {"pick 9 \"Escape.fm\"", "set 20 \"<scheme_name>\"", "click 28", "click 29"}) +
                    dialog(13, {"click 19"}) + "alert no\ncommand 39\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "Output folder of the first scheme:\n" + chapter(".._.._Escape_ _now_") + "\n")) << r.out;
}

// In German both pages take their titles from the dialogs document's batch filtering table.
TEST_F(BatchFilterDialogs, InGermanBothPagesHaveTheirTranslatedTitles) {
    for (const char *f : {"VEXA_Strings_Dialogs_German.fm", "VEXA_Strings_General_German.fm"})
        fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "tests" / "fixtures" / f, base / "client" / f);
    writeLocalSettings({{"STARTUP_LANGUAGE=English", "STARTUP_LANGUAGE=German"}});
    HostRun r = run("open " + chapter("Install.fm") + "\n" +
                    dialog(12, {"pick 9 \"<local_main_settings>\"", "set 20 \"<scheme_name>_out\"", "click 28"}) +
                    dialog(13, {"click 20"}) + "command 39\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "dialog 12 KDR_DIALOG_BATCHFILTER1 \"VEXA-Plugin - Stapelfilter (1)\"")) << r.out;
    EXPECT_TRUE(has(r.out, "dialog 13 KDR_DIALOG_BATCHFILTER2 \"VEXA-Plugin - Stapelfilter (2)\"")) << r.out;
}


} // namespace
