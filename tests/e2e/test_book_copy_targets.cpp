// The folder a filtered copy of a book goes to, in vexa-host, by every route (Filter Book,
// FilterFile, Batch Filter): a folder where the copy's layout lands on a file of the book itself
// is refused before anything is written; what the target folder held is kept, the user's own
// files there included; and a run that changed nothing leaves the user's book unchanged.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"

namespace fs = std::filesystem;

namespace {

// Every file below the folder (relative path with "/", its bytes).
using Files = std::map<std::string, std::string>;
Files filesBelow(const fs::path &dir) {
    Files files;
    for (const auto &e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files[fs::relative(e.path(), dir).generic_string()] = readNativeFile(e.path());
    return files;
}

// What differs between two trees of files, one line a file; "" when they are equal.
std::string differences(const Files &before, const Files &after) {
    std::string out;
    for (const auto &[name, bytes] : before) {
        auto it = after.find(name);
        if (it == after.end())
            out += "gone: " + name + "\n";
        else if (it->second != bytes)
            out += "changed: " + name + "\n";
    }
    for (const auto &[name, bytes] : after)
        if (!before.count(name))
            out += "new: " + name + "\n";
    return out;
}

// Takes the batch reports (files named "Batch_filter_report_...") out of the tree of files.
Files takeReports(Files &files) {
    Files reports;
    for (auto it = files.begin(); it != files.end();) {
        if (fs::path(it->first).filename().string().rfind("Batch_filter_report_", 0) == 0) {
            reports.insert(*it);
            it = files.erase(it);
        } else {
            ++it;
        }
    }
    return reports;
}

class BookCopyTargets : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-copytargets", {"client", "appdata", "docs"});
        copyResources(kShippedClientFiles, "client");
        fs::copy(fs::path(VEXA_SOURCE_DIR) / "tests" / "fixtures" / "book_layout", base / "docs" / "layout",
                 fs::copy_options::recursive);
        // Two books of two chapters of one file name, one in the book's folder and an older text in
        // a subfolder: Install.fm and old\Install.fm, Install.fm and Product A\Install.fm.
        std::string install = readNativeFile(fs::path(VEXA_SOURCE_DIR) / "resources" / "samples" / "Install.fm");
        for (const char *folder : {"twins", "twins/old", "product", "product/Product A"})
            fs::create_directories(base / "docs" / folder);
        writeFile("twins/Install.fm", install);
        writeFile("product/Install.fm", install);
        std::string older = install;
        replace(older, "Download the installer", "Download the older installer");
        writeFile("twins/old/Install.fm", older);
        writeFile("product/Product A/Install.fm", older);
        writeFile("twins/Twins.book", book({"Install.fm", "old\\Install.fm"}));
        writeFile("product/Product.book", book({"Install.fm", "Product A\\Install.fm"}));
    }
    static std::string book(std::initializer_list<const char *> paths) {
        std::string s = "<?xml version=\"1.0\"?>\n<vexa-book version=\"1\">\n";
        for (const char *p : paths)
            s += std::string("  <component path=\"") + p + "\" type=\"512\"/>\n";
        return s + "</vexa-book>\n";
    }
    void writeFile(const std::string &relative, const std::string &bytes) const {
        std::ofstream(base / "docs" / relative, std::ios::binary) << bytes;
    }
    // The book and every chapter open, the book's window in front.
    std::string openBook(const std::string &bookPath, std::initializer_list<const char *> chapters) const {
        std::string s = "open-book " + doc(bookPath) + "\n";
        for (const char *c : chapters)
            s += "open " + doc(c) + "\n";
        return s + "open-book " + doc(bookPath) + "\n";
    }
};

// The layouts: the book, its chapters, the target folder below docs, and the source file the copy
// would land on.
struct Layout {
    const char *name, *book;
    std::initializer_list<const char *> chapters;
    const char *target, *landsOn;
};
const Layout kLayouts[] = {
    {"a chapter beside the book's folder", "layout\\guide\\Guide.book",
     {"layout\\guide\\Intro.fm", "layout\\guide\\a\\Chapter.fm", "layout\\guide\\b\\Chapter.fm",
      "layout\\common\\Reference.fm"},
     "layout", "layout\\common\\Reference.fm"},
    {"a chapter in a subfolder", "twins\\Twins.book", {"twins\\Install.fm", "twins\\old\\Install.fm"}, "twins\\old",
     "twins\\old\\Install.fm"},
};

TEST_F(BookCopyTargets, ACopyThatWouldLandOnAFileOfTheBookIsRefusedAndWritesNothing) {
    for (const Layout &l : kLayouts) {
        struct Way {
            const char *name;
            std::string steps;
        } ways[] = {
            {"Filter Book", "file " + doc(l.target) +
                                "\ndialog 5\n  pick 6 \"Sample book\"\n  pick 9 \"Product A\"\n  click 19\n  click 15\n"
                                "  click 25\nend\ncommand VEXA_Cmd_FilterBook\n"},
            {"FilterFile", "call \"SetScheme---F---Sample book---Product A\" expect 1\n"
                           "call \"SetParm---Filter_Type---D\" expect 1\n"
                           "call \"SetParm---Filter_Path---" + doc(l.target) + "\" expect 1\n"
                           "call \"FilterFile---" + doc(l.book) + "---True\" expect 114\n"},
        };
        for (const Way &w : ways) {
            SCOPED_TRACE(std::string(l.name) + ", " + w.name);
            Files before = filesBelow(base / "docs");
            HostRun r = run(openBook(l.book, l.chapters) + w.steps + "save-book " + doc(l.book) + "\n");
            ASSERT_EQ(r.status, 0) << r.out;
            // The user is told which file the copy would write over and what to choose.
            EXPECT_TRUE(has(r.out, "where a file of the book itself is:\n\n" + doc(l.landsOn) + "\n")) << r.out;
            EXPECT_TRUE(has(r.out, "Choose a folder that holds no file of the book")) << r.out;
            EXPECT_FALSE(has(r.out, "Your source book was not changed")) << r.out;
            EXPECT_TRUE(has(after(r, "save-book"), "have no changes to save")) << r.out;
            EXPECT_FALSE(has(r.out, "changes not saved in")) << r.out;
            EXPECT_EQ(differences(before, filesBelow(base / "docs")), "") << r.out;
        }
    }
}

// Batch Filter of a book with "Product A\Install.fm", output folders named after the schemes: the
// scheme "Product A" would copy Install.fm over the source chapter in "Product A". That scheme is
// refused with its report row; nothing of the book's folder is written but the report.
TEST_F(BookCopyTargets, ABatchSchemeWhoseFolderHoldsAChapterAtItsPlaceIsRefused) {
    Files before = filesBelow(base / "docs");
    HostRun r = run("open-book " + doc("product\\Product.book") + "\n" +
                    dialog(12, {"pick 5 \"Product.book\"", "pick 9 \"<local_main_settings>\"",
                                "pick 13 \"Sample book\"", "set 20 \"<scheme_name>\"", "click 28"}) +
                    dialog(13, {"click 19"}) + "alert yes\ncommand 39\nsave-book " + doc("product\\Product.book") +
                    "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "but 1 of its 1 schemes gave no complete output")) << r.out;
    EXPECT_TRUE(has(after(r, "save-book"), "have no changes to save")) << r.out;
    Files now = filesBelow(base / "docs");
    Files reports = takeReports(now);
    ASSERT_EQ(reports.size(), 1u) << r.out;
    EXPECT_EQ(reports.begin()->first.rfind("product/", 0), 0u) << "beside the book";
    const std::string &report = reports.begin()->second;
    EXPECT_EQ(differences(before, now), "") << r.out;
    EXPECT_TRUE(has(report, "The copy of the book in the output folder " + doc("product\\Product A") +
                                " would write over a file of the book itself: " +
                                doc("product\\Product A\\Install.fm") + ". Nothing was written for this scheme."))
        << report;
}

// After a book copy that failed or was cancelled, or a cancelled run in place, the user's book is
// as unchanged as the run found it: nothing asks to save it and no file of it is written again.
// A chapter that the copy leaves out (its top element is for product B) gets the copy's mark.
TEST_F(BookCopyTargets, ARunThatChangedNothingLeavesTheBookUnchanged) {
    fs::create_directories(base / "out");
    for (const char *name : {"Sample.book", "Install.fm", "Configure.fm", "Reference.fm"})
        fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "resources" / "samples" / name, base / "docs" / name);
    std::string reference = readNativeFile(base / "docs" / "Reference.fm");
    replace(reference, "<element tag=\"Chapter\" unique-id=\"12\">",
            "<element tag=\"Chapter\" unique-id=\"12\">\n      <attr name=\"product\">\n        <value v=\"B\" />\n"
            "      </attr>");
    writeFile("Reference.fm", reference);
    // A copy into out (the folder chosen), or in place (type 21).
    auto filterBook = [this](const char *type) {
        bool copy = std::string(type) == "19";
        return (copy ? "file " + hostPath(base / "out") + "\n" : "") +
               "dialog 5\n  pick 6 \"Sample book\"\n  pick 9 \"Product A\"\n  click " + type + "\n" +
               (copy ? "  click 15\n" : "") + "  click 25\nend\n";
    };
    const std::string filterFile = "call \"SetScheme---F---Sample book---Product A\" expect 1\n"
                                   "call \"SetParm---Filter_Type---D\" expect 1\n"
                                   "call \"SetParm---Filter_Path---" + hostPath(base / "out") + "\" expect 1\n";
    const std::string batch = dialog(12, {"pick 5 \"Sample.book\"", "pick 9 \"<local_main_settings>\"",
                                          "pick 13 \"Sample book\"", "set 20 \"<scheme_name>\"", "click 28"}) +
                              dialog(13, {"click 19"}) + "alert yes\n";
    struct Case {
        const char *what;
        std::string before, trouble, run;
    } cases[] = {
        {"Filter Book, the book's save into the folder fails", filterBook("19"), "fail FdkSave 1\n",
         "command VEXA_Cmd_FilterBook\n"},
        {"Filter Book, Esc in the copy", filterBook("19"), "esc 4\nalert no\nalert no\nalert no\nalert yes\n",
         "command VEXA_Cmd_FilterBook\n"},
        {"Filter Book, Esc while the book is prepared", filterBook("19"), "esc 2\nalert no\nalert yes\n",
         "command VEXA_Cmd_FilterBook\n"},
        {"Filter Book in place, Esc while the book is prepared", filterBook("21"), "esc 2\nalert no\nalert yes\n",
         "command VEXA_Cmd_FilterBook\n"},
        {"FilterFile, Esc in the copy", filterFile, "esc 4\nalert no\nalert no\nalert no\nalert yes\n",
         "call \"FilterFile---Sample.book\" expect 111\n"},
        {"Batch Filter, the book's save into the folder fails", batch, "fail FdkSave 2\n", "command 39\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Files before = filesBelow(base / "docs");
        HostRun r = run(openBook("Sample.book", {"Install.fm", "Configure.fm", "Reference.fm"}) + c.before + c.trouble +
                        c.run + "save-book " + doc("Sample.book") + "\n");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(has(after(r, "save-book"), "have no changes to save")) << r.out;
        EXPECT_FALSE(has(r.out, "changes not saved in")) << r.out;
        Files now = filesBelow(base / "docs");
        for (const auto &[name, bytes] : takeReports(now))
            fs::remove(base / "docs" / name);
        EXPECT_EQ(differences(before, now), "") << r.out;
        EXPECT_EQ(differences({}, filesBelow(base / "out")), "") << r.out;
    }
}

// The book copy keeps a file of the target folder that it saves over aside under the first free
// name: the user's own "Install.fm.previous" and "Sample.book.previous" there are neither written
// over nor deleted, whether the copy is done or taken back.
TEST_F(BookCopyTargets, TheCopyKeepsTheTargetFoldersFilesAsideUnderAFreeName) {
    for (const char *name : {"Sample.book", "Install.fm", "Configure.fm", "Reference.fm"})
        fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "resources" / "samples" / name, base / "docs" / name);
    struct Case {
        const char *what, *trouble;
        bool done;
    } cases[] = {
        {"a copy that is done", "", true},
        {"a copy that fails at its third chapter", "fail FdkSave 4\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(base / "out");
        fs::create_directories(base / "out");
        // An earlier copy in the folder, and the user's own files of the kept names.
        const Files earlier = {{"Sample.book", "earlier book"},
                               {"Install.fm", "earlier copy"},
                               {"Install.fm.previous", "the user's own file"},
                               {"Sample.book.previous", "the user's own book"}};
        for (const auto &[name, bytes] : earlier)
            std::ofstream(base / "out" / name, std::ios::binary) << bytes;
        HostRun r = run(openBook("Sample.book", {"Install.fm", "Configure.fm", "Reference.fm"}) +
                        "call \"SetScheme---F---Sample book---Product A\" expect 1\n"
                        "call \"SetParm---Filter_Type---D\" expect 1\n"
                        "call \"SetParm---Filter_Path---" + hostPath(base / "out") + "\" expect 1\n" + c.trouble +
                        "call \"FilterFile---Sample.book\"\n" + (c.done ? "save-book " + out("Sample.book") + "\n" : ""));
        ASSERT_EQ(r.status, 0) << r.out;
        Files now = filesBelow(base / "out");
        EXPECT_EQ(now["Install.fm.previous"], "the user's own file") << r.out;
        EXPECT_EQ(now["Sample.book.previous"], "the user's own book") << r.out;
        if (c.done) {
            EXPECT_EQ(now.size(), 6u) << differences(earlier, now);
            for (const char *name : {"Sample.book", "Install.fm", "Configure.fm", "Reference.fm"})
                EXPECT_NE(now[name].rfind("<?xml", 0), std::string::npos) << name;
            EXPECT_FALSE(has(now["Install.fm"], "Product B asks")) << "the filtered copy";
        } else {
            EXPECT_EQ(differences(earlier, now), "") << r.out;
        }
    }
}

} // namespace
