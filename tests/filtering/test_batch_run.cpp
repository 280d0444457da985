// The batch run and its post-processing over a document source: a scheme data document without
// schemes, the remove-coloring string, output folders that would leave the source's folder or be
// shared, the variable template match, the metadata packet, and a PDF save that fails beside a
// stale PDF.
#include "filter_fixture.h"

#include <filesystem>
#include <map>

#include "doclib/qf_session_docs.h"
#include "filtering/vexa_batch.h"
#include "foundation/qf_stralgo.h"
#include "editors/vexa_editors.h"
#include "plugin/vexa_main_settings.h"
#include "plugin/vexa_report.h"
#include "plugin/vexa_settings_paths.h"
#include "support/report_rows.h"
#include "support/scheme_table_doc.h"
#include "support/vexa_host_run.h"

namespace fs = std::filesystem;

namespace {

using tables::productFilter;

const char *kGuide = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100">
  <element-definitions>
    <definition tag="Chapter" type="1"><attribute name="product" type="0"/></definition>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="product" type="0"/></definition>
  </element-definitions>
  <flow name="A" main="1" structured="1">
    <element tag="Chapter">
      <element tag="Para"><attr name="product"><value v="A"/></attr><text><run t="for A"/></text></element>
      <element tag="Para"><attr name="product"><value v="B"/></attr><text><run t="for B"/></text></element>
    </element>
  </flow>
</vexa-document>
)";

class BatchRun : public FilterTest {
protected:
    void SetUp() override {
        FilterTest::SetUp();
        std::string resources = hostPath(std::string(VEXA_SOURCE_DIR) + "/resources");
        qf_StrAssign(&vexa_localSettingsPath, (resources + "\\VEXA_Local_Settings.txt").c_str());
        vexa_ReadLocalSettings(0);
        qf_StrAssign(&vexa_reportTemplatePath, (resources + "\\VEXA_Plugin_Report_Template.fm").c_str());
        qf_StrAssign(&vexa_bfOutputFolderPattern, "<scheme_name>");
        qf_StrAssign(&vexa_bfReportPattern, "report.fm");
        vexa_bfRemoveColoring = 1;
        vexa_bfSchemeTypes = 3;
        vexa_reportRowAlertShown = 0;
        folder = docs::tempFolder();
        docs::writeFile(folder + "\\guide.fm", kGuide);
        source = docs::open(folder + "\\guide.fm");
    }
    void TearDown() override {
        if (vexa_reportDoc)
            vexa_CloseReport();
        vexa_FreeLocalSettings();
        // the active scheme names the settings set
        for (char **s : {&vexa_localSettingsPath, &vexa_reportTemplatePath, &vexa_bfOutputFolderPattern,
                         &vexa_activeCategory, &vexa_activeColoringScheme, &vexa_activeValidationScheme,
                         &vexa_editorCategory, &vexa_mainSettingsPath})
            qf_StrFree(s);
        FilterTest::TearDown();
    }
    FdkObjectId schemes(const std::vector<tables::Table> &list) {
        docs::writeFile(folder + "\\schemes.fm", tables::document(list));
        return docs::open(folder + "\\schemes.fm");
    }
    // The rows of the latest run's report: report.fm, or the highest numbered one that a later
    // run took (no run writes over an earlier report).
    std::string reportFile() const {
        std::string path = folder + "\\report.fm";
        for (int n = 2; fs::exists(native("report_(" + std::to_string(n) + ").fm")); n++)
            path = folder + "\\report_(" + std::to_string(n) + ").fm";
        return describeRows(reportFileRows(path));
    }
    std::string native(const std::string &relative) const {
        std::string p = folder + "\\" + relative;
        for (char &c : p)
            if (c == '\\')
                c = '/';
        return p;
    }
    std::string folder;
    FdkObjectId source = 0;
};

TEST_F(BatchRun, ASchemeDataDocumentWithoutSchemesLeavesOnlyItsHeadingInTheOpenReport) {
    FdkObjectId plain = schemes({});
    EXPECT_EQ(vexa_BatchFilterScheme(source, plain, "", 1, 0), 0);
    ASSERT_NE(vexa_reportDoc, 0u) << "left open";
    EXPECT_EQ(describeRows(reportRows(vexa_reportDoc)),
              describeRows({{"Heading1", vexa_EnglishMessageText("VEXA_MSG_FILTER_REP_14"), ""}}));
    EXPECT_EQ(docs::readFile(folder + "\\report.fm").find("Nothing was filtered"), std::string::npos) << "not saved again";
    EXPECT_EQ(emu::alerts().size(), 0u);
}

TEST_F(BatchRun, TheRemoveColoringStringAndTheOutputFoldersThatAreRefused) {
    // The last scheme's run leaves removeColoring as it ran.
    struct C {
        const char *string, *scheme;
        int removes;
    } cases[] = {{"*", "Plain", 1}, {"External", "For external use", 1}, {"External", "for EXTERNAL", 1},
                 {"External", "Internal", 0}, {"", "Plain", 0}};
    for (const C &c : cases) {
        qf_StrAssign(&vexa_bfRemoveColoringString, c.string);
        FdkObjectId doc = schemes({productFilter(c.scheme, "A")});
        EXPECT_EQ(vexa_BatchFilterScheme(source, doc, "", 1, 0), 1);
        EXPECT_EQ(vexa_filterOptions.removeColoring, c.removes) << c.string << " / " << c.scheme;
        FdkClose(doc, 1);
        fs::remove_all(native(c.scheme));
    }
    // A pattern that climbs out of the source's folder, and two names that are one folder.
    qf_StrAssign(&vexa_bfOutputFolderPattern, "..\\<scheme_name>");
    FdkObjectId doc = schemes({productFilter("Out", "A")});
    vexa_BatchFilterScheme(source, doc, "", 1, 0);
    EXPECT_FALSE(fs::exists(native("..\\Out")));
    std::string refused = vexa_EnglishMessageText("VEXA_MSG_FILTER_REP_19");
    refused = refused.substr(0, refused.find('%'));
    EXPECT_NE(reportFile().find(refused), std::string::npos) << reportFile();
    FdkClose(doc, 1);
    qf_StrAssign(&vexa_bfOutputFolderPattern, "out_<scheme_name>");
    doc = schemes({productFilter("Beta", "A"), productFilter("BETA", "B")});
    vexa_BatchFilterScheme(source, doc, "", 1, 0);
    std::string copy = docs::readFile(folder + "\\out_Beta\\guide.fm");
    EXPECT_NE(copy.find("for A"), std::string::npos) << "the first scheme's copy stays\n" << copy;
    EXPECT_EQ(copy.find("for B"), std::string::npos) << copy;
    std::string rows = reportFile();
    EXPECT_NE(rows.find(refused), std::string::npos) << rows;
    EXPECT_NE(rows.find("PDF saved:"), std::string::npos) << "the copy is post-processed\n" << rows;
    EXPECT_EQ(docs::readFile(folder + "\\guide.fm"), kGuide) << "the source stays as it was";
    FdkClose(doc, 1);
}

TEST_F(BatchRun, TheVariableTemplateOfAScheme) {
    std::string vars = folder + "\\vars";
    fs::create_directories(native("vars"));
    for (const char *f : {"z_Product A.fm", "b_Product A.fm", "a_Product.fm", "Draft.fm", "Beta.fm"})
        docs::writeFile(vars + "\\" + f, "x");
    struct C {
        const char *scheme, *filterStrip, *fileStrip, *found;
    } cases[] = {
        {"Product A", "", "", "b_Product A.fm"},               // sorted: the first of the two
        {"Product A", "", "a_;b_;z_;.fm", "a_Product.fm"},     // the stripped name held in the key
        {"Draft ", "Draft ", "", ""},                          // an empty key matches nothing
        {"beta (old)", " (old)", ".FM", "Beta.fm"},            // strips ignore case
        {"Gamma", "", "", ""},
    };
    for (const C &c : cases) {
        FdkStrings filter = qf_StrSplit(c.filterStrip, ";"), file = qf_StrSplit(c.fileStrip, ";");
        qf_StrListFree(&vexa_bfVarFilterStrip);
        qf_StrListFree(&vexa_bfVarFileStrip);
        vexa_bfVarFilterStrip = filter;
        vexa_bfVarFileStrip = file;
        char *found = vexa_ImportBatchVariables(0, (folder + "\\guide.fm").c_str(), "vars", c.scheme);
        EXPECT_STREQ(found, *c.found ? (vars + "\\" + c.found).c_str() : "") << c.scheme;
        qf_StrFree(&found);
    }
    // Without a folder: the variables folder setting, relative to the source's folder.
    qf_StrAssign(&vexa_bfVariablesFolder, "vars");
    qf_StrListFree(&vexa_bfVarFileStrip);
    char *found = vexa_ImportBatchVariables(source, "", "", "Beta");
    EXPECT_STREQ(found, (vars + "\\Beta.fm").c_str());
    qf_StrFree(&found);
}

TEST_F(BatchRun, MetadataOfAllSevenKeysGoesIntoOnePacket) {
    const char *keys[] = {"Author", "Title", "Subject", "Keywords", "Copyright", "Web Statement", "Job Reference"};
    tables::Table meta{"Metadata", "", {}, {}};
    for (const char *k : keys)
        meta.body.push_back({{k}, {std::string(k) + " text", " more "}});
    docs::writeFile(folder + "\\template.fm", tables::document({meta}));
    FdkObjectId templateDoc = docs::open(folder + "\\template.fm");
    qf_StrAssign(&vexa_bfMetadataTableId, "metadata");
    EXPECT_EQ(vexa_ImportBatchMetadata(source, templateDoc, 0), 1);
    char *packet = FdkGetString(0, source, FDK_P_DOC_XMP);
    for (const char *k : keys)
        EXPECT_NE(std::string(packet).find(std::string(k) + " text more"), std::string::npos) << k << "\n" << packet;
    FdkFreeString(packet);
    qf_StrAssign(&vexa_bfMetadataTableId, "No such table");
    EXPECT_EQ(vexa_ImportBatchMetadata(source, templateDoc, 0), 0);
}

TEST_F(BatchRun, APdfSaveThatFailsBesideAStalePdfIsReportedAsFailed) {
    fs::create_directories(native("out\\pdf"));
    docs::writeFile(folder + "\\out\\pdf\\guide.pdf", "%PDF- stale");
    vexa_bfSaveXml = vexa_bfImportVariables = vexa_bfImportMetadata = 0;
    ASSERT_TRUE(vexa_CreateReport((folder + "\\report.fm").c_str()));
    emu::injectFailure("FdkSave", 1, FDK_E_FILE_IO);
    vexa_PostProcessBatchBook(source, (folder + "\\guide.fm").c_str(), (folder + "\\out\\guide.fm").c_str(), "A", 1,
                              "out");
    std::string rows = describeRows(reportRows(vexa_reportDoc));
    EXPECT_NE(rows.find("The PDF could not be saved:"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("PDF saved:"), std::string::npos) << rows;
}

TEST_F(BatchRun, AConfirmedCancelEndsTheBatchAndIsReportedAsACancel) {
    FdkObjectId doc = schemes({productFilter("First", "A"), productFilter("Second", "B")});
    emu::pressEsc(1);
    emu::answerAlerts({true}); // the cancel confirmed after the first scheme
    EXPECT_EQ(vexa_BatchFilterScheme(source, doc, "", 1, 0), 1);
    EXPECT_EQ(vexa_bfCancelled, 1);
    std::string rows = reportFile();
    EXPECT_NE(rows.find("Scheme 1: First"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("Scheme 2"), std::string::npos) << rows;
    EXPECT_NE(rows.find("BoldRedMessage: The batch filter was cancelled."), std::string::npos) << rows;
    EXPECT_EQ(rows.find("finished"), std::string::npos) << rows;
    EXPECT_FALSE(fs::exists(native("Second")));
    EXPECT_NE(emu::alerts().back().text.find("The batch filter was cancelled."), std::string::npos);
    FdkClose(doc, 1);
}

// The folder, and the files and folders below it with their contents, by path relative to it
// (nothing when there is no folder).
std::map<std::string, std::string> filesBelow(const std::string &nativeFolder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(nativeFolder))
        return files;
    files["."] = "(folder)";
    for (const auto &entry : fs::recursive_directory_iterator(nativeFolder)) {
        std::string relative = fs::relative(entry.path(), nativeFolder).string();
        files[relative] = entry.is_directory() ? "(folder)" : docs::readFile(entry.path().string());
    }
    return files;
}

// A scheme whose book copy fails part-way, whose filtered copy cannot be saved, or that is
// cancelled while the copy is made leaves no partial output: its output folder holds again what
// it held before (files it overwrote included), or is gone when the scheme made it, and the
// report says so. Nothing else is left beside the source.
TEST_F(BatchRun, ASchemeThatFailsOrIsCancelledLeavesItsOutputFolderAsItWas) {
    for (const char *name : {"ch1.fm", "ch2.fm"})
        docs::writeFile(folder + "\\" + name, kGuide);
    docs::writeFile(folder + "\\guide.book", "<?xml version=\"1.0\"?>\n<vexa-book version=\"1\">\n"
                                             "  <component path=\"ch1.fm\" type=\"512\"/>\n"
                                             "  <component path=\"ch2.fm\" type=\"512\"/>\n</vexa-book>\n");
    vexa_bfSavePdf = vexa_bfSaveXml = 1;
    vexa_bfImportVariables = vexa_bfImportMetadata = vexa_bfUpdateBook = 0;
    struct Case {
        const char *what, *file;
        uint64_t failingSave, escAtPoll;
        bool earlierOutput;
    } cases[] = {
        // saves: the report, then the book copy (book, ch1, ch2, book again), PDF, XML, the
        // filtered book (book, ch1, ch2); a document: PDF, XML, the filtered copy
        {"the copy of the book's second chapter fails", "guide.book", 4, 0, false},
        {"the copy of the book's second chapter fails over an earlier output", "guide.book", 4, 0, true},
        {"the filtered book's second chapter cannot be saved", "guide.book", 10, 0, true},
        {"Esc while the book is copied", "guide.book", 0, 6, false},
        {"the filtered document cannot be saved", "guide.fm", 4, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(native("A"));
        if (c.earlierOutput) {
            fs::create_directories(native("A\\pdf"));
            for (const char *name : {"A\\guide.fm", "A\\ch1.fm", "A\\old.fm", "A\\pdf\\guide.pdf"})
                docs::writeFile(folder + "\\" + name, std::string("earlier ") + name);
        }
        std::map<std::string, std::string> before = filesBelow(native("A"));
        FdkObjectId doc = schemes({productFilter("A", "A")});
        std::map<std::string, std::string> around = filesBelow(folder);
        FdkObjectId file = docs::open(folder + "\\" + c.file);
        if (c.failingSave)
            emu::injectFailure("FdkSave", c.failingSave, FDK_E_FILE_IO);
        if (c.escAtPoll) {
            emu::pressEscAtPoll(c.escAtPoll);
            emu::answerAlerts({true});
        }
        EXPECT_EQ(vexa_BatchFilterScheme(file, doc, "", 1, 0), 1);
        emu::clearFailures();
        EXPECT_EQ(filesBelow(native("A")), before);
        std::string rows = reportFile();
        std::string said = vexa_EnglishMessageText(c.earlierOutput ? "VEXA_MSG_FILTER_REP_24" : "VEXA_MSG_FILTER_REP_23");
        EXPECT_NE(rows.find(said.substr(0, said.find('%'))), std::string::npos) << rows;
        EXPECT_NE(rows.find(c.escAtPoll ? "The batch filter was cancelled." : "1 of its 1 schemes gave no complete output"),
                  std::string::npos)
            << rows;
        // Beside the source nothing else is left (the reports aside).
        std::map<std::string, std::string> after = filesBelow(folder);
        for (auto *files : {&after, &around})
            for (auto f = files->begin(); f != files->end();)
                f = f->first.rfind("report", 0) == 0 || f->first == "A" || f->first.rfind("A/", 0) == 0 ? files->erase(f) : ++f;
        EXPECT_EQ(after, around);
        if (FdkObjectId open = qf_GetBookByPath((folder + "\\guide.book").c_str()))
            qf_ForEachComponentDoc(open, 1, 0);
        if (FdkObjectId open = qf_GetDocByPath((folder + "\\guide.fm").c_str()); open && open != source)
            FdkClose(open, 1);
        FdkClose(doc, 1);
    }
}

// The batch report that cannot be saved at the end stays open with its rows, and the message
// names the report's own folder, beside the file filtered.
TEST_F(BatchRun, AReportThatCannotBeSavedAtTheEndStaysOpenAndItsFolderIsNamed) {
    vexa_bfSavePdf = vexa_bfSaveXml = 0;
    vexa_bfImportVariables = vexa_bfImportMetadata = 0;
    FdkObjectId doc = schemes({productFilter("A", "A")});
    // saves: the report, the filtered copy, the report again
    emu::injectFailure("FdkSave", 3, FDK_E_FILE_IO);
    EXPECT_EQ(vexa_BatchFilterScheme(source, doc, "", 1, 0), 1);
    emu::clearFailures();
    ASSERT_NE(vexa_reportDoc, 0u) << "left open although the report was to be closed";
    EXPECT_NE(describeRows(reportRows(vexa_reportDoc)).find("Scheme 1: A"), std::string::npos);
    const std::string &text = emu::alerts().back().text;
    EXPECT_NE(text.find("The batch report could not be saved as " + folder + "\\report.fm"), std::string::npos) << text;
    EXPECT_NE(text.find("Check that the folder " + folder + " can be written to."), std::string::npos) << text;
    FdkClose(doc, 1);
}

} // namespace
