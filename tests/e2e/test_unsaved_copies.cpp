// A filtered copy of a book lives in the open documents until they are saved: vexa-host tells
// which documents the step changed, lists what is left unsaved when the session ends, and
// save-book writes the book with its changed chapters, as a writer with the dialog and a build
// script with client calls meet it.
#include <string>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"

namespace {

class UnsavedCopies : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-unsaved", {"client", "appdata", "docs", "out"});
        copyResources(kShippedClientFiles, "client");
        copyResources(kSampleBookFiles, "docs", "samples");
    }
    // The book and its chapters open, the book's window in front.
    std::string openBook() const {
        return "open-book " + doc("Sample.book") + "\nopen " + doc("Install.fm") + "\nopen " + doc("Configure.fm") +
               "\nopen " + doc("Reference.fm") + "\nopen-book " + doc("Sample.book") + "\n";
    }
    std::string copied(const std::string &name) const { return readNativeFile(base / "out" / name); }
};

TEST_F(UnsavedCopies, AFilteredBookCopyIsChangedNotSavedUntilSaveBookWritesIt) {
    const std::string outBook = (base / "out" / "Sample.book").string();
    struct Way {
        const char *name;
        std::string filter, last; // the steps, the one that filters
    } ways[] = {
        {"Filter Book", "file " + hostPath(base / "out") +
                            "\ndialog 5\n  pick 6 \"Sample book\"\n  pick 9 \"Product A\"\n  click 19\n  click 15\n"
                            "  click 25\nend\ncommand VEXA_Cmd_FilterBook\n",
         "command VEXA_Cmd_FilterBook"},
        {"FilterFile", "call \"SetScheme---F---Sample book---Product A\"\ncall \"SetParm---Filter_Type---D\"\n"
                       "call \"SetParm---Filter_Path---" + hostPath(base / "out") + "\"\n"
                       "call \"FilterFile---Sample.book---False\"\n",
         "call \"FilterFile"},
    };
    for (const Way &w : ways) {
        SCOPED_TRACE(w.name);
        std::filesystem::remove_all(base / "out");
        std::filesystem::create_directory(base / "out");
        HostRun r = run(openBook() + w.filter);
        ASSERT_EQ(r.status, 0) << r.out;
        // Every chapter of the copy is told changed, not saved, in the step that filtered it; the
        // session ends naming it, and its file is the plain copy.
        std::string step = after(r, w.last);
        size_t end = r.out.find("vexa-host: the session ends with changes not saved in:\n");
        ASSERT_NE(end, std::string::npos) << r.out;
        for (const char *ch : {"Install.fm", "Configure.fm", "Reference.fm"}) {
            EXPECT_TRUE(has(step, std::string("document ") + ch + " changed, not saved\n")) << ch << "\n" << r.out;
            EXPECT_TRUE(has(r.out.substr(end), std::string("  document ") + ch + " (" + (base / "out" / ch).string() + ")\n"))
                << r.out;
        }
        EXPECT_TRUE(has(copied("Install.fm"), "Product B asks")) << "nothing filtered is on disk yet";
        if (w.name == std::string("Filter Book")) {
            EXPECT_TRUE(has(r.out, "the filtering is not saved yet") && has(r.out, "save the book with all its files"))
                << "the end message says to save\n" << r.out;
        }

        // save-book writes the filtered chapters; nothing is left unsaved.
        r = run(openBook() + w.filter + "save-book " + outBook + "\n");
        ASSERT_EQ(r.status, 0) << r.out;
        for (const char *ch : {"Install.fm", "Configure.fm", "Reference.fm"})
            EXPECT_TRUE(has(after(r, "save-book"), std::string("document ") + ch + " saved as " +
                                                       (base / "out" / ch).string() + "\n"))
                << ch << "\n" << r.out;
        EXPECT_FALSE(has(r.out, "changes not saved in")) << r.out;
        EXPECT_FALSE(has(copied("Install.fm"), "Product B asks")) << copied("Install.fm");
        EXPECT_TRUE(has(copied("Install.fm"), "Download the installer")) << "content for every product stays";
        EXPECT_FALSE(has(copied("Configure.fm"), "Product B also reads")) << copied("Configure.fm");
        EXPECT_TRUE(has(readNativeFile(base / "docs" / "Install.fm"), "Product B asks")) << "the source stays whole";
    }
}

TEST_F(UnsavedCopies, SaveBookSavesOnlyWhatChangedAndNamesABook) {
    // The user's book with one colored chapter: save-book writes that chapter alone.
    const std::string before = readNativeFile(base / "docs" / "Configure.fm");
    HostRun r = run(openBook() + "open " + doc("Install.fm") + "\ncall \"SetScheme---C---Sample book---Drafts\"\n" +
                    "call \"ColorFile---Install.fm\"\nsave-book Sample.book\nsave-book Sample.book\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(after(r, "call \"ColorFile---Install.fm\""), "document Install.fm changed, not saved\n")) << r.out;
    std::string first = after(r, "save-book Sample.book");
    EXPECT_EQ(first.substr(0, first.find("> save-book", 1)),
              "> save-book Sample.book\ndocument Install.fm saved as " + (base / "docs" / "Install.fm").string() + "\n")
        << r.out;
    EXPECT_TRUE(has(r.out, "> save-book Sample.book\nbook Sample.book and its open documents have no changes to save\n"))
        << r.out;
    EXPECT_TRUE(has(readNativeFile(base / "docs" / "Install.fm"), "color=\"Red\""));
    EXPECT_EQ(readNativeFile(base / "docs" / "Configure.fm"), before);
    EXPECT_FALSE(has(r.out, "changes not saved in")) << r.out;

    HostRun notBook = run("open " + doc("Install.fm") + "\nsave-book Install.fm\n");
    EXPECT_EQ(notBook.status, 1) << notBook.out;
    EXPECT_TRUE(has(notBook.out, "save-book: no open book Install.fm")) << notBook.out;
}

} // namespace
