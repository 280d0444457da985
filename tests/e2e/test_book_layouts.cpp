// Book commands in vexa-host over a book whose chapters lie in several folders
// (tests/fixtures/book_layout): a chapter in the folder beside the book's, named with "..", and
// two chapters of one file name in two subfolders. What each command leaves on disk.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"
#include "support/print_check.h"

namespace fs = std::filesystem;

namespace {

// The chapters: the place of each below the copy's folder and below docs/, the path below docs/
// the script opens it by (the chapter beside the book's folder through the book's folder, as the
// book names it) and its name in its texts.
struct Chapter {
    const char *inCopy, *inDocs, *opened, *name;
};
const Chapter kChapters[] = {{"Intro.fm", "guide/Intro.fm", "guide\\Intro.fm", "Intro"},
                             {"a/Chapter.fm", "guide/a/Chapter.fm", "guide\\a\\Chapter.fm", "Chapter a"},
                             {"b/Chapter.fm", "guide/b/Chapter.fm", "guide\\b\\Chapter.fm", "Chapter b"},
                             {"common/Reference.fm", "common/Reference.fm", "guide\\..\\common\\Reference.fm", "Reference"}};

class BookLayouts : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-layouts", {"client", "appdata", "out"});
        outFolder = base / "out";
        copyResources(kShippedClientFiles, "client");
        fs::copy(fs::path(VEXA_SOURCE_DIR) / "tests" / "fixtures" / "book_layout", base / "docs",
                 fs::copy_options::recursive);
        for (const Chapter &c : kChapters)
            sources.push_back(readNativeFile(base / "docs" / c.inDocs));
    }
    // The book and every chapter open, the book's window in front.
    std::string openAll() const {
        std::string s = "open-book " + doc("guide\\Guide.book") + "\n";
        for (const Chapter &c : kChapters)
            s += "open " + doc(c.opened) + "\n";
        return s + "open-book " + doc("guide\\Guide.book") + "\n";
    }
    // Saves each chapter's open document in place: the copies where the copy put them below the
    // folder, or the chapters themselves.
    std::string saveEach(const fs::path *copyFolder) const {
        std::string s;
        for (const Chapter &c : kChapters)
            s += "save " + (copyFolder ? hostPath(*copyFolder / c.inCopy) : doc(c.opened)) + "\n";
        return s;
    }
    // Every chapter of the copy in the folder holds its own text for every product, and not the
    // product B text.
    static void expectFiltered(const fs::path &folder) {
        for (const Chapter &c : kChapters) {
            std::string text = readNativeFile(folder / c.inCopy);
            EXPECT_TRUE(has(text, std::string(c.name) + ": for every product.")) << c.inCopy << "\n" << text;
            EXPECT_FALSE(has(text, std::string(c.name) + ": for product B.")) << c.inCopy << "\n" << text;
        }
    }
    // The copied book names each copy once, relative to its own folder.
    static void expectCopiedBook(const fs::path &folder) {
        std::string book = readNativeFile(folder / "Guide.book");
        for (const char *path : {"\"Intro.fm\"", "\"a\\Chapter.fm\"", "\"b\\Chapter.fm\"", "\"common\\Reference.fm\""}) {
            size_t at = book.find(std::string("path=") + path);
            EXPECT_NE(at, std::string::npos) << path << "\n" << book;
            EXPECT_EQ(book.find(std::string("path=") + path, at + 1), std::string::npos) << path << "\n" << book;
        }
    }
    void expectSourcesWhole() const {
        for (size_t i = 0; i < sources.size(); i++)
            EXPECT_EQ(readNativeFile(base / "docs" / kChapters[i].inDocs), sources[i]) << kChapters[i].inDocs;
    }
    std::vector<std::string> sources;
    fs::path outFolder;
};

TEST_F(BookLayouts, FilterBookIntoAFolderKeepsEveryChapterAndTheFolderMovesWhole) {
    HostRun r = run(openAll() + "file " + hostPath(outFolder) +
                    "\ndialog 5\n  pick 6 \"Sample book\"\n  pick 9 \"Product A\"\n  click 19\n  click 15\n  click 25\nend\n"
                    "command VEXA_Cmd_FilterBook\n" + saveEach(&outFolder));
    ASSERT_EQ(r.status, 0) << r.out;
    expectFiltered(outFolder);
    expectCopiedBook(outFolder);
    EXPECT_FALSE(fs::exists(base / "Chapter.fm")) << "nothing beside the copy's folder";
    EXPECT_FALSE(fs::exists(base / "common"));
    expectSourcesWhole();

    // The folder moved elsewhere: its book names its own chapters, which print in book order.
    fs::rename(outFolder, base / "moved");
    HostRun moved = run("open-book " + hostPath(base / "moved" / "Guide.book") + "\nsave Guide.book " +
                        hostPath(base / "moved.pdf") + "\n");
    ASSERT_EQ(moved.status, 0) << moved.out;
    std::string text = print::pdfText((base / "moved.pdf").string());
    size_t at = 0;
    for (const Chapter &c : kChapters) {
        at = text.find(std::string(c.name) + ": for every product.", at);
        EXPECT_NE(at, std::string::npos) << c.name << "\n" << text;
    }
}

TEST_F(BookLayouts, FilterFileCopiesEveryChapterIntoTheFolder) {
    HostRun r = run(openAll() + "call \"SetScheme---F---Sample book---Product A\" expect 1\n"
                                "call \"SetParm---Filter_Type---D\" expect 1\n"
                                "call \"SetParm---Filter_Path---" + hostPath(outFolder) + "\" expect 1\n"
                                "call \"FilterFile---Guide.book\"\n" + saveEach(&outFolder));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(has(r.out, "\"FilterFile---Guide.book\" = 113")) << r.out;
    expectFiltered(outFolder);
    expectCopiedBook(outFolder);
    expectSourcesWhole();
}

TEST_F(BookLayouts, FilterBookInPlaceHidesInEveryChapterAndRestoreBookShowsItAgain) {
    std::string exports;
    for (const Chapter &c : kChapters)
        exports += "save " + doc(c.opened) + " \"" + hostPath(base / "out" / (std::string(c.name) + ".txt")) + "\"\n";
    HostRun r = run(openAll() + "dialog 5\n  pick 6 \"Sample book\"\n  pick 9 \"Product A\"\n  click 20\n  click 25\nend\n"
                                "command VEXA_Cmd_FilterBook\n" + exports + "open-book " + doc("guide\\Guide.book") +
                    "\nalert yes\ncommand VEXA_Cmd_RestoreBook\n" + saveEach(nullptr));
    ASSERT_EQ(r.status, 0) << r.out;
    for (const Chapter &c : kChapters) {
        std::string name = c.name;
        std::string printed = readNativeFile(base / "out" / (name + ".txt"));
        EXPECT_TRUE(has(printed, name + ": for every product.")) << printed;
        EXPECT_FALSE(has(printed, name + ": for product B.")) << "hidden\n" << printed;
        std::string saved = readNativeFile(base / "docs" / c.inDocs);
        EXPECT_TRUE(has(saved, name + ": for product B.")) << saved;
        EXPECT_FALSE(has(saved, "conditions=\"Hidden")) << "restored\n" << saved;
    }
}

TEST_F(BookLayouts, BatchFilterWritesEveryChapterIntoTheSchemesFolder) {
    HostRun r = run("open-book " + doc("guide\\Guide.book") + "\n" +
                    dialog(12, {"pick 5 \"Guide.book\"", "pick 9 \"<local_main_settings>\"",
                                "pick 13 \"Sample book\"", "set 20 \"<scheme_name>\"", "click 28"}) +
                    dialog(13, {"click 19"}) + "alert yes\ncommand 39\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(has(r.out, "gave no complete output")) << r.out;
    fs::path folder = base / "docs" / "guide" / "Product A";
    expectFiltered(folder);
    expectCopiedBook(folder);
    expectSourcesWhole();
}

TEST_F(BookLayouts, ColorBookColorsEveryChapter) {
    writeLocalSettings({{"DEFAULT_SCHEME_CATEGORY=<none>", "DEFAULT_SCHEME_CATEGORY=Sample book"},
                        {"COLOR_DEFAULT_COLORING_SCHEME=<none>", "COLOR_DEFAULT_COLORING_SCHEME=Drafts"}});
    HostRun r = run(openAll() + "dialog 1226\nclick 9\nend\ncommand VEXA_Cmd_ColorBook\n" + saveEach(nullptr));
    ASSERT_EQ(r.status, 0) << r.out;
    for (const Chapter &c : kChapters) {
        std::string saved = readNativeFile(base / "docs" / c.inDocs);
        EXPECT_TRUE(has(runOf(saved, std::string(c.name) + ": for every product."), "color=\"Red\"")) << saved;
        EXPECT_TRUE(has(runOf(saved, std::string(c.name) + ": for product B."), "background=\"Cyan\"")) << saved;
    }
}

TEST_F(BookLayouts, ValidateBookReportsEveryChapter) {
    writeLocalSettings({{"DEFAULT_SCHEME_CATEGORY=<none>", "DEFAULT_SCHEME_CATEGORY=Sample book"},
                        {"VAL_DEFAULT_VALIDATION_SCHEME=<none>", "VAL_DEFAULT_VALIDATION_SCHEME=Allowed values"}});
    HostRun r = run(openAll() + "dialog 1226\nclick 9\nend\ncommand VEXA_Cmd_ValidateBook\nsave VEXA_Plugin_Report.fm " +
                    out("report.txt") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string text = readNativeFile(base / "out" / "report.txt");
    EXPECT_FALSE(has(text, "Not validated")) << text;
    size_t at = 0;
    for (const Chapter &c : kChapters) {
        size_t found = text.find(fs::path(c.inDocs).filename().string(), at);
        EXPECT_NE(found, std::string::npos) << c.inDocs << "\n" << text;
        at = text.find("The value \"novice\" of the attribute audience", found);
        EXPECT_NE(at, std::string::npos) << c.inDocs << "\n" << text;
    }
}

} // namespace
