// Filter Document and Filter Book through the filter dialog in vexa-host on the FrameMaker 2022
// deliverable, with the custom scheme editor behind New...: what the user sees and what the
// filtered files and the settings documents hold afterwards.
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"

namespace fs = std::filesystem;

namespace {

class FilterDialog : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-filterdlg", {"client", "appdata", "docs", "out"});
        copyResources(kShippedClientFiles, "client");
        copyResources(kSampleBookFiles, "docs", "samples");
    }
    std::string openBook(bool allChapters = true) const {
        std::string s = "open-book " + doc("Sample.book") + "\nopen " + doc("Install.fm") + "\n";
        if (allChapters)
            s += "open " + doc("Configure.fm") + "\nopen " + doc("Reference.fm") + "\n";
        // the book's window to the front again, as a user does before a book command
        return s + "open-book " + doc("Sample.book") + "\n";
    }
    // The settings documents the plug-in keeps in the per-user folder, read together.
    std::string settingsFiles() const {
        std::string all;
        for (const auto &e : fs::recursive_directory_iterator(base / "appdata"))
            if (e.is_regular_file() && e.path().extension() == ".fm")
                all += readNativeFile(e.path());
        return all;
    }
};

TEST_F(FilterDialog, FilterBookWritesADuplicateIntoTheChosenFolder) {
    HostRun r = run(openBook() + "file " + hostPath(base / "out") +
                    "\ndialog 5\n  pick 6 \"Sample book\"\n  pick 9 \"Product A\"\n  click 19\n  click 15\n  click 25\nend\n"
                    "command VEXA_Cmd_FilterBook\nsave " + out("Install.fm") + "\nsave " + out("Configure.fm") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "\"VEXA Plugin - Filter Book\"")) << r.out;
    std::string copy = readNativeFile(base / "out" / "Install.fm");
    EXPECT_FALSE(has(copy, "Product B asks")) << "product B content is deleted from the copy";
    EXPECT_TRUE(has(copy, "Download the installer")) << "content for every product stays";
    EXPECT_TRUE(has(readNativeFile(base / "docs" / "Install.fm"), "Product B asks")) << "the source stays whole";
    EXPECT_TRUE(fs::exists(base / "out" / "Sample.book"));
}

TEST_F(FilterDialog, FilterBookWithAClosedChapterStopsBeforeTheDialog) {
    HostRun r = run(openBook(false) + "command VEXA_Cmd_FilterBook\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "Not every document of the book is open")) << r.out;
    EXPECT_FALSE(has(r.out, "KDR_DIALOG_FILTER")) << r.out;
}

TEST_F(FilterDialog, TheSeparatorPutsTheCategoryBackAndSourceTypesGreyTheFolderItems) {
    // A book duplicate enables the folder items; a source type then greys them and clears 24.
    HostRun r = run(openBook() + "dialog 5\n  pick 6 \"Sample book\"\n  pick 6 \"---------------------------\"\n  click 20\n"
                                 "  click 25\nend\ncommand VEXA_Cmd_FilterBook\nsave " + doc("Install.fm") + " " +
                    out("Install.txt") + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "    -> click 20\n    | 13: Filtered book folder (greyed)\n    | 14: <none> (greyed)\n"
                           "    | 15: [. . .] (greyed)\n    | 19: ( ) Duplicate file\n"
                           "    | 24: [ ] Delete empty folders and groups after filtering (greyed)\n    -> click 25\n"))
        << r.out;
    // The category came back, so Filter loaded its scheme and hid the product B content.
    std::string text = readNativeFile(base / "out" / "Install.txt");
    EXPECT_TRUE(has(text, "Download the installer")) << r.out;
    EXPECT_FALSE(has(text, "Product B asks")) << text << r.out;
}

TEST_F(FilterDialog, ViewEditOfAnXPathSchemeShowsItsExpressionsWithOKGreyed) {
    HostRun r = run("open " + doc("Install.fm") + "\ndialog 5\n  pick 6 \"Sample book (XPath)\"\n"
                    "  pick 9 \"Beginner content\"\n  click 11\n  click 26\nend\n"
                    "dialog 11\n  click 8\n  click 9\nend\ncommand VEXA_Cmd_FilterDoc\n");
    EXPECT_NE(r.out.find("Expressions for: Beginner content"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("dialog 11: item 8 is greyed and cannot be used"), std::string::npos) << r.out;
}

TEST_F(FilterDialog, ANewCustomSchemeIsNamedStoredAndFiltersTheDocument) {
    // The library rows: "+ audience", "+ product", "+ status" (id attributes skipped); a double
    // click expands product into "     <no value>", "     A", "     B" and a separator.
    std::string editor = "dialog 10\n  double-click 2 1\n  pick 2 3\n  click 3\n  click 15\nend\n";
    std::string names = "dialog 1222\n  set 3 \"\"\n  click 4\nend\n"
                        "dialog 1222\n  set 3 \"A's \\\"B\\\"\"\n  click 4\nend\n"
                        "dialog 1222\n  set 3 \"  Product A only  \"\n  click 4\nend\n";
    HostRun r = run("open " + doc("Install.fm") + "\ndialog 5\n  click 10\n  click 21\n  click 25\nend\n" + editor +
                    "alert yes\n" + names + "command VEXA_Cmd_FilterDoc\nsave Install.fm " + out("Install.txt") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "The scheme name is empty")) << r.out;
    EXPECT_TRUE(has(r.out, "cannot hold both kinds of quotation marks")) << "refused where it is typed" << r.out;
    std::string settings = settingsFiles();
    EXPECT_TRUE(has(settings, "<run t=\"Custom\" />")) << "the category Custom was created";
    EXPECT_TRUE(has(settings, "<run t=\"Product A only\" />")) << "the trimmed name is stored";
    std::string text = readNativeFile(base / "out" / "Install.txt");
    EXPECT_TRUE(has(text, "Download the installer")) << "no product: kept through <no value>";
    EXPECT_FALSE(has(text, "Product B asks")) << text;

    // Next session: the name is taken; the prompt asks again, and a cancel keeps the new scheme
    // unsaved, which Filter then uses.
    HostRun again = run("open " + doc("Install.fm") + "\ndialog 5\n  click 10\n  click 21\n  click 25\nend\n" + editor +
                        "alert yes\ndialog 1222\n  set 3 \"Product A only\"\n  click 4\nend\n"
                        "dialog 1222\n  click 5\nend\ncommand VEXA_Cmd_FilterDoc\n");
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_TRUE(has(again.out, "That name or value is already in the list.")) << again.out;
}

TEST_F(FilterDialog, ANewCustomSchemeWhoseSaveFailsStillFiltersAndTheMessageSaysWhatWasWritten) {
    // A master of its own, so that master and local copy are two files. The first file write
    // after the step is the master's save, the second the local copy's.
    fs::create_directories(base / "shared");
    fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_MainSettings_LocalCopy.fm", master());
    writeLocalSettings({{"MAIN_SETTINGS_PATH=DEFAULT", "MAIN_SETTINGS_PATH=" + hostPath(master())}});
    const std::string before = readNativeFile(master());
    struct Case {
        const char *fail;
        const char *message;
        bool inMaster;
    } cases[] = {
        // first, as the master is left as it was
        {"fail FileWrite 1\n", "could not be saved, so the scheme was not stored", false},
        {"fail FileWrite 2\n", "but its local copy could not be written", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fail);
        fs::remove(base / "out" / "Install.txt");
        HostRun r = run("open " + doc("Install.fm") + "\ndialog 5\n  click 10\n  click 21\n  click 25\nend\n"
                        "dialog 10\n  double-click 2 1\n  pick 2 3\n  click 3\n  click 15\nend\n"
                        "alert yes\ndialog 1222\n  set 3 \"Product A only\"\n  click 4\nend\n" +
                        c.fail + "command VEXA_Cmd_FilterDoc\nsave Install.fm " + out("Install.txt") + "\n");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(has(r.out, c.message)) << r.out;
        EXPECT_FALSE(has(r.out, "No scheme is chosen")) << "the scheme built is not lost" << r.out;
        std::string text = readNativeFile(base / "out" / "Install.txt");
        EXPECT_TRUE(has(text, "Download the installer")) << text;
        EXPECT_FALSE(has(text, "Product B asks")) << "filtered with the scheme built" << text;
        std::string saved = readNativeFile(master());
        if (c.inMaster)
            EXPECT_TRUE(has(saved, "<run t=\"Product A only\" />")) << saved;
        else
            EXPECT_EQ(saved, before) << "a failed save leaves the master as it was";
        EXPECT_FALSE(has(readNativeFile(localCopy()), "Product A only")) << "the local copy was not written";
    }
}

TEST_F(FilterDialog, TheCustomEditorAddsAndRemovesByTheSelectedRow) {
    // After expanding product the library rows are 0 "+ audience", 1 "- product",
    // 2 "     <no value>", 3 "     A", 4 "     B", 5 the separator "     ", 6 "+ status"; the
    // scheme's rows are its attribute, its values and a separator. Each case ends with OK and a
    // scheme name; the stored attribute rows tell what the scheme held.
    struct Case {
        const char *name, *actions, *stored; // stored: attribute names and values after the flags
    } cases[] = {
        {"Twice", "  pick 2 3\n  click 3\n  click 3\n", "product|<no value>|A"},
        {"Separator", "  pick 2 3\n  click 3\n  pick 2 5\n  click 3\n", "product|<no value>|A"},
        {"NoValueRow", "  click 12\n  pick 2 2\n  click 3\n  pick 2 4\n  click 3\n", "product|<no value>|B"},
        {"RemoveValue", "  pick 2 3\n  click 3\n  pick 2 4\n  click 3\n  pick 7 2\n  click 4\n", "product|<no value>|B"},
        {"LastValue", "  click 12\n  pick 2 3\n  click 3\n  pick 7 1\n  click 4\n", "product"},
        {"AttributeRow", "  pick 2 3\n  click 3\n  pick 2 0\n  double-click 2 0\n  pick 2 2\n  click 3\n  pick 7 4\n  click 4\n",
         "audience|<no value>|beginner"},
    };
    for (const Case &c : cases) {
        fs::remove_all(base / "appdata");
        fs::create_directories(base / "appdata");
        HostRun r = run("open " + doc("Install.fm") + "\ndialog 5\n  click 10\n  click 26\nend\n"
                        "dialog 10\n  double-click 2 1\n" + c.actions + "  click 15\nend\nalert yes\n"
                        "dialog 1222\n  set 3 \"Case " + c.name + "\"\n  click 4\nend\ncommand VEXA_Cmd_FilterDoc\n");
        EXPECT_EQ(r.status, 0) << c.name << r.out;
        std::string settings = settingsFiles();
        size_t at = settings.rfind(std::string("<run t=\"Case ") + c.name + "\" />");
        ASSERT_NE(at, std::string::npos) << c.name << r.out;
        std::string runs;
        std::regex run("<run t=\"([^\"]*)\" />");
        int skipped = 0;
        for (auto it = std::sregex_iterator(settings.begin() + static_cast<long>(at), settings.end(), run);
             it != std::sregex_iterator(); ++it) {
            std::string t = std::regex_replace(std::regex_replace((*it)[1].str(), std::regex("&lt;"), "<"), std::regex("&gt;"), ">");
            if (skipped++ < 5) // the name and the four flags
                continue;
            runs += (runs.empty() ? "" : "|") + t;
        }
        EXPECT_EQ(runs.substr(0, strlen(c.stored) + 1), std::string(c.stored) + (runs.size() > strlen(c.stored) ? "|" : ""))
            << c.name << "\n" << runs;
    }
}

TEST_F(FilterDialog, TheCustomEditorsRescanOnFilterBookOffersTheValuesOfEveryChapter) {
    // "novice" occurs in the first chapter only, "advanced" in the last only. The book is brought to
    // the front again after its chapters were opened, as a user does before Filter Book, so no
    // chapter is the active document. Check box 13, pressed twice, rescans twice and leaves the
    // options as they were. Expanded, audience's rows are 1 "     <no value>", 2 "     advanced",
    // 3 "     beginner", 4 "     expert", 5 "     novice" when the whole book was scanned.
    HostRun r = run(openBook() +
                    "dialog 5\n  click 10\n  click 26\nend\n"
                    "dialog 10\n  click 13\n  click 13\n  double-click 2 0\n  pick 2 2\n  click 3\n  pick 2 5\n  click 3\n"
                    "  click 15\nend\nalert yes\ndialog 1222\n  set 3 \"Book scan\"\n  click 4\nend\n"
                    "command VEXA_Cmd_FilterBook\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string settings = settingsFiles();
    size_t at = settings.rfind("<run t=\"Book scan\" />");
    ASSERT_NE(at, std::string::npos) << r.out;
    for (const char *value : {"<run t=\"audience\" />", "<run t=\"advanced\" />", "<run t=\"novice\" />"})
        EXPECT_TRUE(has(settings.substr(at), value)) << value << r.out;
}

TEST_F(FilterDialog, ViewingAnotherCategorysSchemeIsViewOnly) {
    HostRun r = run("open " + doc("Install.fm") + "\ndialog 5\n  pick 6 \"Sample book\"\n  click 11\n  click 26\nend\n"
                    "dialog 10\n  click 15\n  click 16\nend\ncommand VEXA_Cmd_FilterDoc\n");
    // The library holds the single view-only row; the scheme its attribute, two values and the
    // separator.
    EXPECT_TRUE(has(r.out, "| 2: list: nothing selected (greyed)\n    |     0 n/a (view-only scheme)\n    | 3:")) << r.out;
    EXPECT_TRUE(has(r.out, "| 7: list: nothing selected (greyed)\n    |     0 - product\n    |     1      <no value>\n"
                           "    |     2      A\n    |     3      \n    | 8:"))
        << r.out;
    EXPECT_TRUE(has(r.out, "greyed and cannot be used")) << "OK is greyed" << r.out;
}

// The sample scheme document with its filter table "Expert content" given a twin of the same
// name (unique ids moved past the original ones).
void writeTwinFilterTables(const fs::path &from, const fs::path &to) {
    std::istringstream in(readNativeFile(from));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    size_t start = 0, end = 0;
    for (size_t i = 0; i < lines.size() && !end; i++) {
        if (has(lines[i], "<element tag=\"Table\""))
            start = i;
        if (has(lines[i], "Filter Scheme: expert content"))
            for (size_t j = start + 1; j < lines.size() && !end; j++)
                if (lines[j] == lines[start].substr(0, lines[start].find('<')) + "</element>")
                    end = j;
    }
    ASSERT_GT(end, start);
    std::ostringstream out;
    for (size_t i = 0; i < lines.size(); i++) {
        out << std::regex_replace(lines[i], std::regex("next-unique-id=\"\\d+\""), "next-unique-id=\"5000\"") << "\n";
        if (i != end)
            continue;
        for (size_t j = start; j <= end; j++) {
            std::string copy = lines[j];
            std::smatch m;
            if (std::regex_search(copy, m, std::regex("unique-id=\"(\\d+)\"")))
                copy = m.prefix().str() + "unique-id=\"" + std::to_string(std::stoi(m[1]) + 1000) + "\"" + m.suffix().str();
            out << copy << "\n";
        }
    }
    std::ofstream(to, std::ios::binary) << out.str();
}

TEST_F(FilterDialog, ABrowsedConfigFileIsRememberedForTheNextFilter) {
    // Browse for the scheme document (opened after a yes), then cancel; the next dialog lists it,
    // and Filter loads its XPath scheme, which keeps only expert content, so the run asks before
    // hiding the top element (declined: nothing changes).
    fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "resources" / "samples" / "Sample_Schemes.fm", base / "docs" / "Schemes.fm");
    HostRun r = run("open " + doc("Install.fm") + "\nfile " + doc("Schemes.fm") + "\nalert yes\n"
                    "dialog 5\n  pick 6 \"<Browse for config file...>\"\n  click 26\nend\ncommand VEXA_Cmd_FilterDoc\n"
                    "dialog 5\n  pick 6 \"CONFIG FILE: Schemes.fm\"\n  pick 9 \"Expert content\"\n  click 21\n  click 25\nend\n"
                    "alert no\ncommand VEXA_Cmd_FilterDoc\nsave Install.fm " + out("Install.txt") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "is not open. Open it now?")) << r.out;
    EXPECT_TRUE(has(r.out, "would remove or hide the top element")) << "the remembered file's scheme was used" << r.out;
    std::string text = readNativeFile(base / "out" / "Install.txt");
    EXPECT_TRUE(has(text, "Download the installer") && has(text, "Product B asks")) << text;
}

TEST_F(FilterDialog, TwoFilterTablesOfOneNameAreRefusedAndNothingIsFiltered) {
    writeTwinFilterTables(fs::path(VEXA_SOURCE_DIR) / "resources" / "samples" / "Sample_Schemes.fm",
                          base / "docs" / "Twins.fm");
    HostRun r = run("open " + doc("Twins.fm") + "\nopen " + doc("Install.fm") + "\nlist " + doc("Twins.fm") + "\n"
                    "dialog 5\n  pick 6 \"<Select open config file...>\"\n  pick 9 \"Expert content\"\n  click 21\n"
                    "  click 25\n  click 26\nend\ncommand VEXA_Cmd_FilterDoc\nsave Install.fm " + out("Install.txt") + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    size_t twice = r.out.find("more than one filter scheme table of that name");
    EXPECT_NE(twice, std::string::npos) << r.out;
    EXPECT_GT(r.out.find("could not be loaded. Nothing was filtered."), twice) << "FILTER_9 follows" << r.out;
    std::string text = readNativeFile(base / "out" / "Install.txt");
    EXPECT_TRUE(has(text, "Unattended installs read their answers") && has(text, "Product B asks")) << text;
}

// A chapter with a product attribute on every element; its main flow holds the body given.
std::string productChapter(const std::string &body) {
    return R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100000">
  <element-definitions>
    <definition tag="Chapter" type="1"><attribute name="product" type="0"/></definition>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="product" type="0"/></definition>
    <definition tag="Table" type="8"/>
    <definition tag="TableTitle" type="9"><attribute name="product" type="0"/></definition>
    <definition tag="TableBody" type="11"/>
    <definition tag="Row" type="13"><attribute name="product" type="0"/></definition>
    <definition tag="Cell" type="14" paragraph-format="Body"/>
  </element-definitions>
  <flow name="A" main="1" structured="1"><element tag="Chapter">)" +
           body + "</element></flow>\n</vexa-document>\n";
}

std::string productPara(const std::string &product, const std::string &text) {
    std::string attr = product.empty() ? "" : "<attr name=\"product\"><value v=\"" + product + "\"/></attr>";
    return "<element tag=\"Para\">" + attr + "<text><run t=\"" + text + "\"/></text></element>\n";
}

TEST_F(FilterDialog, ARefusedTableTitleEndsOnlyItsChaptersFilteringAndTheBookGoesOn) {
    // The first chapter's table has a product B title, which takes no condition; the user will
    // not leave it shown. The second chapter is filtered all the same, and the run never says the
    // book was filtered whole.
    std::string table = "<element tag=\"Table\"><element tag=\"TableTitle\"><attr name=\"product\"><value v=\"B\"/>"
                        "</attr><text><run t=\"Ports\"/></text></element><element tag=\"TableBody\"><element "
                        "tag=\"Row\"><element tag=\"Cell\"><text><run t=\"a1\"/></text></element></element></element>"
                        "</element>\n";
    std::ofstream(base / "docs" / "A.fm", std::ios::binary)
        << productChapter(productPara("B", "A before the table") + table + productPara("B", "A after the table"));
    std::ofstream(base / "docs" / "B.fm", std::ios::binary)
        << productChapter(productPara("B", "B for product B") + productPara("", "B for every product"));
    std::ofstream(base / "docs" / "Two.book", std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<vexa-book version=\"1\">\n  <component path=\"A.fm\" type=\"512\"/>\n"
           "  <component path=\"B.fm\" type=\"512\"/>\n</vexa-book>\n";
    HostRun r = run("open-book " + doc("Two.book") + "\nopen " + doc("A.fm") + "\nopen " + doc("B.fm") +
                    "\nopen-book " + doc("Two.book") + "\ndialog 5\n  pick 6 \"Sample book\"\n  pick 9 \"Product A\"\n  click 20\n  click 25\nend\n"
                    "alert no\ncommand VEXA_Cmd_FilterBook\nsave A.fm " + out("A.txt") + "\nsave B.fm " + out("B.txt") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "A table title would have to be hidden")) << r.out;
    EXPECT_TRUE(has(r.out, "Filtering the book was cancelled or failed")) << r.out;
    std::string a = readNativeFile(base / "out" / "A.txt"), b = readNativeFile(base / "out" / "B.txt");
    EXPECT_FALSE(has(a, "A before the table")) << a;
    EXPECT_TRUE(has(a, "A after the table")) << "the chapter's filtering ended at the title\n" << a;
    EXPECT_FALSE(has(b, "B for product B")) << "the next chapter was filtered\n" << b;
    EXPECT_TRUE(has(b, "B for every product")) << b;
}

TEST_F(FilterDialog, ACancelledNamePromptStoresTheNewSchemeUnderTheNameItHolds) {
    // Cancel with a name typed: the scheme is stored in Custom under it, and Filter uses it. Cancel
    // with the prompt's placeholder left: the scheme stays the unsaved custom scheme.
    std::string editor = "dialog 10\n  double-click 2 1\n  pick 2 3\n  click 3\n  click 15\nend\nalert yes\n";
    struct Case {
        const char *prompt;
        bool stored;
    } cases[] = {{"dialog 1222\n  set 3 \"Typed before cancel\"\n  click 5\nend\n", true},
                 {"dialog 1222\n  click 5\nend\n", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prompt);
        fs::remove_all(base / "appdata");
        fs::create_directories(base / "appdata");
        HostRun r = run("open " + doc("Install.fm") + "\ndialog 5\n  click 10\n  click 20\n  click 25\nend\n" + editor +
                        c.prompt + "command VEXA_Cmd_FilterDoc\nsave Install.fm " + out("Install.txt") + "\n");
        ASSERT_EQ(r.status, 0) << r.out;
        std::string settings = settingsFiles();
        EXPECT_EQ(has(settings, "<run t=\"Typed before cancel\" />"), c.stored) << settings;
        EXPECT_FALSE(has(settings, "<run t=\"(scheme name)\" />")) << "the placeholder is no name";
        std::string text = readNativeFile(base / "out" / "Install.txt");
        EXPECT_TRUE(has(text, "Download the installer")) << text;
        EXPECT_FALSE(has(text, "Product B asks")) << "filtered with the scheme built\n" << text;
    }
}

// Filter Document whose save before filtering fails (Save original files before filtering, or a
// modified document saved before its copy is made) filters nothing and says the save failed.
TEST_F(FilterDialog, ASaveBeforeFilteringThatFailsFiltersNothingAndSaysSo) {
    const std::string sample = readNativeFile(base / "docs" / "Install.fm");
    struct Case {
        const char *name, *edit, *options, *answers;
    } cases[] = {{"source, saved first", "", "  click 21\n  click 23\n", ""},
                 {"duplicate of a modified document", "attribute /Chapter/Para product A\n", "  click 19\n",
                  "alert yes\n"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HostRun r = run("open " + doc("Install.fm") + "\n" + c.edit +
                        "dialog 5\n  pick 6 \"Sample book\"\n  pick 9 \"Product A\"\n" + c.options +
                        "  click 25\nend\n" + c.answers + "fail FdkSave\ncommand VEXA_Cmd_FilterDoc\nsave Install.fm " +
                        out("Install.txt") + "\n");
        ASSERT_EQ(r.status, 0) << r.out;
        std::string shown = after(r, "command VEXA_Cmd_FilterDoc");
        EXPECT_TRUE(has(shown, "The document could not be saved, so nothing was filtered.")) << shown;
        for (const char *untrue : {"copy of the document could not be opened", "was filtered in", "(filtered copy)"})
            EXPECT_FALSE(has(shown, untrue)) << untrue << "\n" << shown;
        EXPECT_EQ(readNativeFile(base / "docs" / "Install.fm"), sample);
        EXPECT_TRUE(has(readNativeFile(base / "out" / "Install.txt"), "Product B asks")) << "nothing hidden";
    }
}

TEST_F(FilterDialog, TheBeginnerSampleKeepsBeginnerAndAudienceFreeContent) {
    // Filter Document hides expert (and other audiences') content without asking about the top
    // element; Filter Book leaves every chapter of the copy with its own content.
    const std::string pick = "  pick 6 \"Sample book (XPath)\"\n  pick 9 \"Beginner content\"\n";
    HostRun document = run("open " + doc("Install.fm") + "\ndialog 5\n" + pick + "  click 20\n  click 25\nend\n"
                           "command VEXA_Cmd_FilterDoc\nsave Install.fm " + out("Install.txt") + "\n");
    ASSERT_EQ(document.status, 0) << document.out;
    EXPECT_FALSE(has(document.out, "would remove or hide the top element")) << document.out;
    std::string text = readNativeFile(base / "out" / "Install.txt");
    for (const char *kept : {"Installing the product", "Download the installer", "Product B asks", "Accept the default port"})
        EXPECT_TRUE(has(text, kept)) << kept << "\n" << text;
    for (const char *hidden : {"Unattended installs", "A silent install", "Choose a port above 1024"})
        EXPECT_FALSE(has(text, hidden)) << hidden << "\n" << text;

    // (The sample's reference chapter is written for experts as a whole, so the copy leaves it out.)
    HostRun book = run(openBook() + "file " + hostPath(base / "out") + "\ndialog 5\n" + pick +
                       "  click 19\n  click 15\n  click 25\nend\ncommand VEXA_Cmd_FilterBook\nsave " +
                       out("Install.fm") + "\nsave " + out("Configure.fm") + "\n");
    ASSERT_EQ(book.status, 0) << book.out;
    std::string copy = readNativeFile(base / "out" / "Sample.book");
    struct Chapter {
        const char *file, *title;
    } chapters[] = {{"Install.fm", "Installing the product"}, {"Configure.fm", "Configuring the product"}};
    for (const Chapter &c : chapters) {
        EXPECT_TRUE(has(copy, c.file)) << copy;
        EXPECT_TRUE(has(readNativeFile(base / "out" / c.file), c.title)) << c.file;
    }
    std::string install = readNativeFile(base / "out" / "Install.fm");
    EXPECT_TRUE(has(install, "Download the installer")) << install;
    EXPECT_FALSE(has(install, "Unattended installs")) << install;
}

} // namespace
