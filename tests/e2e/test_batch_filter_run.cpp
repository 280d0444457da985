// Batch Filter... run to the end in vexa-host on the FrameMaker 2022 deliverable: the sample book
// filtered once per filter scheme of a scheme-table document, each copy in a folder of its own
// beside the book with its PDF and XML, post-processed from the scheme's variable template, and
// the batch report beside the book.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"
#include "support/scheme_table_doc.h"

namespace fs = std::filesystem;

namespace {

using tables::productFilter;

class BatchFilterRun : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-batchrun", {"client", "appdata", "docs/book", "docs/variables"});
        copyResources(kShippedClientFiles, "client");
        writeLocalSettings(kBatchReaderDefaults);
        copyResources(kSampleBookFiles, "docs/book", "samples");
        // element boundaries shown in one chapter, hidden in the outputs
        install = readNativeFile(base / "docs" / "book" / "Install.fm");
        replace(install, "<vexa-document version=\"1\"", "<vexa-document version=\"1\" element-boundaries=\"1\"");
        std::ofstream(base / "docs" / "book" / "Install.fm", std::ios::binary) << install;
        // Root attributes for the product schemes (a line of three fields is no entry) and the
        // metadata table of the templates.
        std::string settings = readNativeFile(base / "client" / "VEXA_Local_Settings.txt");
        replace(settings, "BF_POST_PROCESS_ROOT_ATTR_CONFIG\r\n",
                    "BF_POST_PROCESS_ROOT_ATTR_CONFIG\r\nproduct,Chapter,product,filtered\r\n"
                    "*,Chapter,status\r\n");
        replace(settings, "BF_POST_PROCESS_METADATA_TABLE_IDENTIFIER~\r\n",
                    "BF_POST_PROCESS_METADATA_TABLE_IDENTIFIER~Metadata\r\n");
        std::ofstream(base / "client" / "VEXA_Local_Settings.txt", std::ios::binary) << settings;
        std::ofstream(base / "docs" / "Schemes.fm", std::ios::binary)
            << tables::document({productFilter("Product A", "A"), productFilter("Product B", "B"),
                                 productFilter("..\\Escape", "A")});
        // The variable template of "Product A": a variable format and the metadata table.
        std::string vars = tables::document({{"Metadata",
                                              "",
                                              {},
                                              {{{"Author"}, {"Tech Pubs"}},
                                               {{"Title"}, {"Guide", "for A"}},
                                               {{"Keywords"}, {"install & A"}},
                                               {{"Owner"}, {"not a property"}}}}});
        replace(vars, "  <element-definitions>",
                    "  <variables><variable name=\"ProductName\" definition=\"Product A\"/></variables>\n"
                    "  <element-definitions>");
        std::ofstream(base / "docs" / "variables" / "Product A variables.fm", std::ios::binary) << vars;
    }
    std::string file(const fs::path &relative) const { return readNativeFile(base / "docs" / "book" / relative); }
    std::string install;
};

// With the local settings as shipped, a writer picks the file and the scheme data file and the
// batch runs: the first folder pattern offered is taken, and no variable templates are asked for.
TEST_F(BatchFilterRun, TheShippedSettingsLetABatchRunAtOnce) {
    writeLocalSettings({});
    HostRun r = run("open-book " + doc("book\\Sample.book") + "\nopen " + doc("Schemes.fm") + "\n" +
                    dialog(12, {"pick 5 \"Sample.book\"", "pick 9 \"Schemes.fm\"", "click 28"}) +
                    dialog(13, {"click 19"}) + "alert yes\ncommand 39\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "| 20: text box: \"<scheme_num>_<scheme_name>\"")) << r.out;
    EXPECT_TRUE(has(r.out, "| 3: [ ] Import variables")) << r.out;
    for (const char *folder : {"01_Product A", "02_Product B"}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(fs::exists(base / "docs" / "book" / folder / "Sample.book"));
        EXPECT_TRUE(fs::exists(base / "docs" / "book" / folder / "pdf" / "Sample.pdf"));
    }
}

TEST_F(BatchFilterRun, EverySchemeGetsItsOwnFolderWithTheFilteredBookItsPdfXmlAndReportRows) {
    HostRun r = run("open-book " + doc("book\\Sample.book") + "\nopen " + doc("Schemes.fm") + "\n" +
                    dialog(12, {"pick 5 \"Sample.book\"", "pick 9 \"Schemes.fm\"",
                                "set 20 \"<scheme_num>_<scheme_name>\"", "click 28"}) +
                    dialog(13, {"click 19"}) + "alert yes\ncommand 39\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "Output folder of the first scheme:\n" + doc("book\\01_Product A"))) << r.out;

    // Each folder holds the filtered book and chapters: its product's content, not the other's.
    struct Folder {
        const char *name, *kept, *dropped;
    } folders[] = {{"01_Product A", "Product A installs into a single folder.", "Product B asks"},
                   {"02_Product B", "Product B asks for a server name", "Product A installs"},
                   {"03_.._Escape", "Product A installs into a single folder.", "Product B asks"}};
    for (const Folder &f : folders) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(fs::exists(base / "docs" / "book" / f.name / "Sample.book"));
        std::string copy = file(fs::path(f.name) / "Install.fm");
        EXPECT_TRUE(has(copy, f.kept)) << copy;
        EXPECT_FALSE(has(copy, f.dropped)) << copy;
        EXPECT_FALSE(has(copy, "element-boundaries=")) << copy;
        std::string pdf = file(fs::path(f.name) / "pdf" / "Sample.pdf");
        EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
        std::string xml = file(fs::path(f.name) / "xml" / "Sample.xml");
        EXPECT_TRUE(has(xml, "<?structure-application xml?>")) << xml;
        EXPECT_TRUE(has(xml, "<Book><Chapter")) << xml;
        EXPECT_TRUE(has(xml, f.kept)) << xml;
        EXPECT_FALSE(has(xml, f.dropped)) << xml;
    }
    // The scheme named "..\Escape" wrote nothing beside the book's folder.
    EXPECT_FALSE(fs::exists(base / "docs" / "Escape"));
    EXPECT_EQ(file("Install.fm"), install) << "the source stays as it was";

    // Root attributes, variables and the metadata packet of the product A template.
    std::string a = file("01_Product A/Configure.fm");
    EXPECT_TRUE(has(a, "<attr name=\"product\">\n        <value v=\"filtered\" />")) << a;
    EXPECT_TRUE(has(a, "<variable name=\"ProductName\" definition=\"Product A\"")) << a;
    for (const char *part : {"Tech Pubs", "Guide for A", "install &amp;amp; A"})
        EXPECT_TRUE(has(a, part)) << part << "\n" << a;
    EXPECT_TRUE(has(file("01_Product A/Sample.book"), "Tech Pubs")) << "the book's own packet";
    std::string b = file("02_Product B/Configure.fm");
    EXPECT_FALSE(has(b, "ProductName")) << b;
    EXPECT_FALSE(has(b, "Tech Pubs")) << b;

    // The report beside the book, saved and closed.
    std::string report;
    for (const auto &entry : fs::directory_iterator(base / "docs" / "book"))
        if (entry.path().filename().string().rfind("Batch_filter_report_", 0) == 0)
            report = readNativeFile(entry.path());
    ASSERT_FALSE(report.empty()) << r.out;
    std::vector<std::string> rows = {"Number of filter schemes: 3",
                                     "Scheme 1: Product A",
                                     "Root attribute &quot;product&quot; set to &quot;filtered&quot; in 3 documents.",
                                     "Variables imported from the template:",
                                     "Metadata imported: Author=Tech Pubs, Title=Guide for A, Keywords=install &amp; A",
                                     "Element boundaries hidden.",
                                     "Book updated.",
                                     "PDF saved:",
                                     "XML saved:",
                                     "Scheme 2: Product B",
                                     "No variable template was found for this scheme.",
                                     "No template document for the metadata import.",
                                     "Scheme 3: ..\\Escape",
                                     "The batch filter finished in"};
    size_t at = 0;
    for (const std::string &row : rows) {
        size_t found = report.find(row, at);
        EXPECT_NE(found, std::string::npos) << row << "\n" << report;
        if (found != std::string::npos)
            at = found;
    }
    EXPECT_TRUE(has(r.out, "The batch filter finished in")) << "the closing alert\n" << r.out;
}

} // namespace

namespace {

std::vector<std::string> entriesOf(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every file below the folder, by its path relative to it ("/" between folders), sorted; a batch
// report beside the book is listed by the start of its name, "book/Batch_filter_report_*".
std::vector<std::string> filesBelow(const fs::path &folder) {
    std::vector<std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_directory())
            continue;
        std::string name = entry.path().lexically_relative(folder).generic_string();
        if (name.rfind("book/Batch_filter_report_", 0) == 0)
            name = "book/Batch_filter_report_*";
        files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// An output pattern or scheme names that give no folder of its own inside the book's folder are
// refused at Continue with a message naming the folder; nothing is created and the dialog stays.
// Without the two name patterns in the local settings, each output is named after the book.
TEST_F(BatchFilterRun, WithoutNamePatternsThePdfAndXmlAreNamedAfterTheBook) {
    std::string settings = readNativeFile(base / "client" / "VEXA_Local_Settings.txt");
    replace(settings, "BF_POST_PROCESS_PDF_FILENAME_PATTERN=<src_file_name>\r\n", "");
    replace(settings, "BF_POST_PROCESS_XML_FILENAME_PATTERN=<src_file_name>\r\n", "");
    ASSERT_FALSE(has(settings, "FILENAME_PATTERN=<src_file_name>"));
    std::ofstream(base / "client" / "VEXA_Local_Settings.txt", std::ios::binary) << settings;
    HostRun r = run("open-book " + doc("book\\Sample.book") + "\nopen " + doc("Schemes.fm") + "\n" +
                    dialog(12, {"pick 5 \"Sample.book\"", "pick 9 \"Schemes.fm\"",
                                "set 20 \"<scheme_num>_<scheme_name>\"", "click 28"}) +
                    dialog(13, {"click 19"}) + "alert yes\ncommand 39\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(file("01_Product A/pdf/Sample.pdf").substr(0, 5), "%PDF-") << r.out;
    EXPECT_TRUE(has(file("01_Product A/xml/Sample.xml"), "<Book><Chapter")) << r.out;
}

TEST_F(BatchFilterRun, ContinueRefusesOutputFoldersOutsideTheSourceFolderOrShared) {
    std::ofstream(base / "docs" / "Shared.fm", std::ios::binary)
        << tables::document({productFilter("a:b", "A"), productFilter("a?b", "B")});
    struct Case {
        const char *schemes, *pattern, *message;
    } cases[] = {
        {"Schemes.fm", "<year>_<scheme_name>", "...gives the output folder:\n\n<year>_Product A\n\n...which is no folder"},
        {"Schemes.fm", "..\\\\<scheme_name>", "...gives the output folder:\n\n..\\Product A\n\n...which is no folder"},
        {"Schemes.fm", "out:<scheme_num>", "...gives the output folder:\n\nout:01\n\n...which is no folder"},
        {"Shared.fm", "<scheme_name>", "The filter schemes:\n\na:b\na?b\n\n...would write into the same output folder:\n\na_b"},
    };
    std::vector<std::string> before = entriesOf(base / "docs" / "book");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        HostRun r = run("open-book " + doc("book\\Sample.book") + "\nopen " + doc(c.schemes) + "\n" +
                        dialog(12, {"pick 5 \"Sample.book\"", std::string("pick 9 \"") + c.schemes + "\"",
                                    std::string("set 20 \"") + c.pattern + "\"", "click 28", "click 29"}) +
                        "command 39\n");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(has(r.out, c.message)) << r.out;
        EXPECT_EQ(entriesOf(base / "docs" / "book"), before);
        EXPECT_EQ(entriesOf(base / "docs"), (std::vector<std::string>{"Schemes.fm", "Shared.fm", "book", "variables"}));
    }
}

// A second run over an earlier output, where one scheme's folder holds a read-only chapter and
// another's folder name is taken by a file: the schemes that gave no output are reported as such,
// the earlier output stays as it was, and the end of the batch (report row and alert) says how
// many, never only that it finished.
TEST_F(BatchFilterRun, TheShippedBeginnerSchemeKeepsBeginnerAndAudienceFreeContent) {
    // The main settings file's XPath category holds one filter scheme, "Beginner content": its
    // copy of the book keeps the chapters, without the expert content.
    HostRun r = run("open-book " + doc("book\\Sample.book") + "\n" +
                    dialog(12, {"pick 5 \"Sample.book\"", "pick 9 \"<local_main_settings>\"",
                                "pick 13 \"Sample book (XPath)\"", "set 20 \"<scheme_name>\"", "click 28"}) +
                    dialog(13, {"click 19"}) + "alert yes\ncommand 39\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(has(r.out, "gave no complete output")) << r.out;
    std::string install = file("Beginner content/Install.fm"), configure = file("Beginner content/Configure.fm");
    for (const char *kept : {"Installing the product", "Download the installer", "Accept the default port"})
        EXPECT_TRUE(has(install, kept)) << kept << "\n" << install;
    for (const char *dropped : {"Unattended installs", "A silent install", "Choose a port above 1024"})
        EXPECT_FALSE(has(install, dropped)) << dropped << "\n" << install;
    EXPECT_TRUE(has(configure, "Configuring the product")) << configure;
}

TEST_F(BatchFilterRun, SchemesWithoutCompleteOutputAreCountedAtTheEnd) {
    fs::path book = base / "docs" / "book";
    fs::create_directories(book / "01_Product A");
    std::ofstream(book / "01_Product A" / "Install.fm", std::ios::binary) << "earlier output";
    std::ofstream(book / "01_Product A" / "Sample.book", std::ios::binary) << "earlier book";
    fs::permissions(book / "01_Product A" / "Install.fm", fs::perms::owner_read | fs::perms::group_read);
    std::ofstream(book / "02_Product B", std::ios::binary) << "not a folder";
    HostRun r = run("open-book " + doc("book\\Sample.book") + "\nopen " + doc("Schemes.fm") + "\n" +
                    dialog(12, {"pick 5 \"Sample.book\"", "pick 9 \"Schemes.fm\"",
                                "set 20 \"<scheme_num>_<scheme_name>\"", "click 28"}) +
                    dialog(13, {"click 19"}) + "alert yes\ncommand 39\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string end = "but 2 of its 3 schemes gave no complete output. See the batch report";
    EXPECT_TRUE(has(r.out, end)) << r.out;
    EXPECT_FALSE(has(r.out, "finished in 0 min 0 s.\"")) << r.out;
    // The failed copy of the book leaves no book file naming the source's documents behind.
    EXPECT_EQ(file("01_Product A/Install.fm"), "earlier output");
    EXPECT_EQ(file("01_Product A/Sample.book"), "earlier book");
    EXPECT_EQ(entriesOf(book / "01_Product A"), (std::vector<std::string>{"Install.fm", "Sample.book"}));
    EXPECT_EQ(file("02_Product B"), "not a folder");
    EXPECT_TRUE(fs::exists(book / "03_.._Escape" / "Sample.book"));
    std::string report;
    for (const auto &entry : fs::directory_iterator(book))
        if (entry.path().filename().string().rfind("Batch_filter_report_", 0) == 0)
            report = readNativeFile(entry.path());
    std::vector<std::string> rows = {"Scheme 1: Product A", "This scheme was not processed.", "Scheme 2: Product B",
                                     "This scheme was not processed.", "The output folder could not be created:",
                                     "Scheme 3: ..\\Escape", "PDF saved:", end};
    size_t at = 0;
    for (const std::string &row : rows) {
        size_t found = report.find(row, at);
        EXPECT_NE(found, std::string::npos) << row << "\n" << report;
        if (found != std::string::npos)
            at = found;
    }
}

// The report's name comes from the local settings: a name that is no file of the book's folder
// (outside it, or a device, to which the report would go nowhere) is refused before anything
// runs, and a name that a file of the book already has is never written over: the report takes
// the first free numbered name.
TEST_F(BatchFilterRun, TheReportNeverWritesOverAFileOfTheBookNorOutsideItsFolder) {
    const std::string shipped = "BF_REPORT_FILENAME_PATTERN=Batch_filter_report_<year>_<month>_<day>__<hour>_<min>_<sec>.fm";
    const std::string settings = readNativeFile(base / "client" / "VEXA_Local_Settings.txt");
    const std::string book = file("Sample.book");
    struct Case {
        const char *pattern, *report; // the report's file, or null when the pattern is refused
    } cases[] = {{"Install.fm", "Install_(2).fm"},
                 {"Sample.book", "Sample_(2).book"},
                 {"..\\..\\x.fm", nullptr},
                 {"reports\\x.fm", nullptr},
                 // devices, where a report would go nowhere; a longer name is a file
                 {"NUL", nullptr},
                 {"con.fm", nullptr},
                 {"Aux .report.fm", nullptr},
                 {"COM1.txt", nullptr},
                 {"lpt9", nullptr},
                 {"COM10.fm", "COM10.fm"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        std::string changed = settings;
        replace(changed, shipped, std::string("BF_REPORT_FILENAME_PATTERN=") + c.pattern);
        std::ofstream(base / "client" / "VEXA_Local_Settings.txt", std::ios::binary) << changed;
        fs::remove_all(base / "appdata"); // the first start copies the changed settings again
        fs::create_directories(base / "appdata");
        std::vector<std::string> before = filesBelow(base / "docs");
        std::vector<std::string> actions = {"pick 5 \"Sample.book\"", "pick 9 \"Schemes.fm\"",
                                            "set 20 \"<scheme_num>_<scheme_name>\"", "click 28"};
        if (!c.report)
            actions.push_back("click 29"); // the dialog stays after the refusal
        HostRun r = run("open-book " + doc("book\\Sample.book") + "\nopen " + doc("Schemes.fm") + "\n" +
                        dialog(12, actions) + (c.report ? dialog(13, {"click 19"}) + "alert yes\n" : std::string()) +
                        "command 39\n");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(file("Install.fm"), install);
        EXPECT_EQ(file("Sample.book"), book);
        if (c.report) {
            std::string report = file(c.report);
            EXPECT_TRUE(has(report, "Number of filter schemes: 3")) << report;
            EXPECT_TRUE(has(report, "The batch filter finished in")) << report;
            for (const char *folder : {"01_Product A", "02_Product B", "03_.._Escape"})
                fs::remove_all(base / "docs" / "book" / folder);
            fs::remove(base / "docs" / "book" / c.report);
        } else {
            EXPECT_TRUE(has(r.out, std::string("...gives the report name:\n\n") + c.pattern + "\n\n...which is no file name"))
                << r.out;
            EXPECT_FALSE(has(r.out, "Ready to run the batch filter")) << r.out;
            EXPECT_FALSE(fs::exists(base / "x.fm"));
            EXPECT_FALSE(fs::exists(base / "docs" / "book" / "reports"));
        }
        EXPECT_EQ(filesBelow(base / "docs"), before);
    }
}

// A document with unsaved changes would be saved over by each scheme's filter: the batch asks
// first, and a No leaves the file and its folder as they were.
TEST_F(BatchFilterRun, ADocumentWithUnsavedChangesIsSavedOnlyAfterTheUserAgrees) {
    std::vector<std::string> before = entriesOf(base / "docs" / "book");
    HostRun r = run("open " + doc("book\\Install.fm") + "\nattribute /Chapter/Para product B\nopen " + doc("Schemes.fm") +
                    "\n" +
                    dialog(12, {"pick 5 \"Install.fm\"", "pick 9 \"Schemes.fm\"", "set 20 \"<scheme_name>\"",
                                "click 28", "click 29"}) +
                    dialog(13, {"click 19"}) + "alert no\ncommand 39\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "...has unsaved changes (for a book: the book or one of its open documents). Each scheme filters a "
                               "copy of the saved files")) << r.out;
    EXPECT_FALSE(has(r.out, "Ready to run the batch filter")) << r.out;
    EXPECT_EQ(file("Install.fm"), install);
    EXPECT_EQ(entriesOf(base / "docs" / "book"), before);
}

// A book whose chapter has unsaved changes in its window: the batch asks, as for a document. A No
// runs nothing; a Yes saves the chapter first, so that every scheme's copy holds the change and
// the user's chapter keeps it (before, the first scheme's copy took the open chapter along with
// the change, the other schemes' copies lacked it, and the chapter opened again without it).
TEST_F(BatchFilterRun, ABookWithAChapterOfUnsavedChangesIsSavedFirstOrNothingRuns) {
    std::vector<std::string> before = entriesOf(base / "docs" / "book");
    const std::string opens = "open-book " + doc("book\\Sample.book") + "\nopen " + doc("book\\Install.fm") +
                              "\nattribute /Chapter/Para audience edited\nopen " + doc("Schemes.fm") + "\n";
    std::vector<std::string> actions = {"pick 5 \"Sample.book\"", "pick 9 \"Schemes.fm\"",
                                        "set 20 \"<scheme_num>_<scheme_name>\"", "click 28"};
    // after a No the first page stays, and is cancelled
    std::vector<std::string> cancelled = actions;
    cancelled.push_back("click 29");
    HostRun no = run(opens + dialog(12, cancelled) + dialog(13, {"click 19"}) + "alert no\ncommand 39\n");
    EXPECT_EQ(no.status, 0) << no.out;
    EXPECT_TRUE(has(no.out, "...has unsaved changes (for a book")) << no.out;
    EXPECT_FALSE(has(no.out, "Ready to run the batch filter")) << no.out;
    EXPECT_EQ(file("Install.fm"), install);
    EXPECT_EQ(entriesOf(base / "docs" / "book"), before);
    EXPECT_TRUE(has(no.out, "the session ends with changes not saved in:\n  document Install.fm")) << no.out;

    HostRun yes = run(opens + dialog(12, actions) + dialog(13, {"click 19"}) + "alert yes\nalert yes\ncommand 39\n");
    EXPECT_EQ(yes.status, 0) << yes.out;
    EXPECT_TRUE(has(yes.out, "The batch filter finished")) << yes.out;
    EXPECT_TRUE(has(file("Install.fm"), "\"edited\"")) << "the chapter saved with its change";
    for (const char *folder : {"01_Product A", "02_Product B", "03_.._Escape"})
        EXPECT_TRUE(has(file(fs::path(folder) / "Install.fm"), "\"edited\"")) << folder;
    EXPECT_FALSE(has(yes.out, "the session ends with changes not saved")) << yes.out;
}

// With the unsaved-file warning off, the batch saves the document without asking, as the filter
// itself does.
TEST_F(BatchFilterRun, WithTheUnsavedFileWarningOffTheDocumentIsSavedWithoutAsking) {
    std::string settings = readNativeFile(base / "client" / "VEXA_Local_Settings.txt");
    replace(settings, "PROMPT_FILTER_UNSAVED_FILE_WARNING=Yes", "PROMPT_FILTER_UNSAVED_FILE_WARNING=No");
    std::ofstream(base / "client" / "VEXA_Local_Settings.txt", std::ios::binary) << settings;
    HostRun r = run("open " + doc("book\\Install.fm") + "\nattribute /Chapter/Para product B\nopen " + doc("Schemes.fm") +
                    "\n" +
                    dialog(12, {"pick 5 \"Install.fm\"", "pick 9 \"Schemes.fm\"", "set 20 \"<scheme_name>\"", "click 28"}) +
                    dialog(13, {"click 19"}) + "alert yes\ncommand 39\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(has(r.out, "...has unsaved changes.")) << r.out;
    EXPECT_NE(file("Install.fm"), install) << "saved with the change";
    EXPECT_TRUE(fs::exists(base / "docs" / "book" / "Product A" / "Install.fm")) << r.out;
}

} // namespace

namespace {

// What vexa-host announced after the batch's closing alert: each document and book the batch
// opened (or changed) and left open, with its file.
std::string leftOpen(const HostRun &r) {
    size_t end = r.out.rfind("The batch filter finished");
    size_t ok = end == std::string::npos ? end : r.out.find("    -> OK\n", end);
    return ok == std::string::npos ? "(no end of the batch)\n" + r.out : r.out.substr(ok + 10);
}

// A batch over the sample book, with one of its chapters open in a window: each scheme's copies
// are saved and closed within its step, so afterwards what is open is what was open before (the
// chapter the copy took along opened again from its file), plus the report when "Close report
// after batch filter" is off. So also after a scheme whose output failed part-way (its copies
// changed and never saved, their folder taken back): none of them stays open.
TEST_F(BatchFilterRun, AfterTheBatchWhatIsOpenIsWhatWasOpenBefore) {
    fs::path book = base / "docs" / "book";
    const std::vector<std::string> sourceFiles = {"Install.fm", "Configure.fm", "Reference.fm", "Sample.book"};
    std::vector<std::string> sources;
    for (const std::string &f : sourceFiles)
        sources.push_back(file(f));
    const std::string schemes = readNativeFile(base / "docs" / "Schemes.fm");
    const std::vector<std::string> outputs = {"Configure.fm", "Install.fm", "Reference.fm", "Sample.book",
                                              "pdf/Sample.pdf", "xml/Sample.xml"};
    struct Case {
        const char *name;
        bool keepReport;
        const char *fail; // a step before the batch, or ""
        std::vector<const char *> folders; // the output folders the batch leaves
    } cases[] = {
        {"all three schemes give their output", false, "", {"01_Product A", "02_Product B", "03_.._Escape"}},
        // the 9th save from the batch on is the first chapter's in the save of scheme 1's copy
        {"the save of the first scheme's copy fails after the book file", true, "fail FdkSave 9\n",
         {"02_Product B", "03_.._Escape"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> actions = {"pick 5 \"Sample.book\"", "pick 9 \"Schemes.fm\"",
                                            "set 20 \"<scheme_num>_<scheme_name>\"", "click 28"};
        if (c.keepReport)
            actions.insert(actions.begin() + 3, "click 27");
        HostRun r = run("open-book " + doc("book\\Sample.book") + "\nopen " + doc("book\\Install.fm") + "\nopen " +
                        doc("Schemes.fm") + "\n" + dialog(12, actions) + dialog(13, {"click 19"}) + "alert yes\n" +
                        c.fail + "command 39\n");
        ASSERT_EQ(r.status, 0) << r.out;
        fs::path report;
        for (const auto &entry : fs::directory_iterator(book))
            if (entry.path().filename().string().rfind("Batch_filter_report_", 0) == 0)
                report = entry.path();
        ASSERT_FALSE(report.empty()) << r.out;
        if (*c.fail) {
            EXPECT_TRUE(has(r.out, "but 1 of its 3 schemes gave no complete output")) << r.out;
            EXPECT_TRUE(has(readNativeFile(report), "The filtered file could not be saved:"));
        }

        std::vector<std::string> expected = {"Schemes.fm", "book/Batch_filter_report_*",
                                             "variables/Product A variables.fm"};
        for (const std::string &f : sourceFiles)
            expected.push_back("book/" + f);
        for (const char *folder : c.folders)
            for (const std::string &f : outputs)
                expected.push_back(std::string("book/") + folder + "/" + f);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(filesBelow(base / "docs"), expected);
        for (size_t i = 0; i < sourceFiles.size(); i++)
            EXPECT_EQ(file(sourceFiles[i]), sources[i]) << sourceFiles[i];
        EXPECT_EQ(readNativeFile(base / "docs" / "Schemes.fm"), schemes);

        std::string open = c.keepReport ? "document " + report.filename().string() + " opened by the plug-in\n  " +
                                              report.string() + "\n"
                                        : "";
        open += "document Install.fm opened by the plug-in\n  " + (book / "Install.fm").string() + "\n";
        open += "book Sample.book opened by the plug-in\n  " + (book / "Sample.book").string() + "\n";
        EXPECT_EQ(leftOpen(r), open);
        EXPECT_FALSE(has(r.out, "the session ends with changes not saved")) << r.out;

        for (const char *folder : c.folders)
            fs::remove_all(book / folder);
        fs::remove(report);
    }
}

} // namespace
