// Clean-up of variables, formats and master pages over documents and a book, and the small
// document, book and unit helpers beside them.
#include "doclib/qf_format_cleanup.h"
#include "doclib/qf_session_docs.h"
#include "host/emu/emu_docs_control.h"
#include "tables_fixture.h"

namespace {

class FormatCleanup : public TablesTest {
protected:
    // Follows a linked list from a document property through the next property, collecting each
    // object's name.
    std::vector<std::string> names(int first, int next) {
        std::vector<std::string> out;
        for (FdkObjectId o = FdkGetId(0, doc, first); o; o = FdkGetId(doc, o, next))
            out.push_back(str(FdkGetString(doc, o, FDK_P_NAME)));
        return out;
    }
    std::vector<std::string> masters() { return names(FDK_P_DOC_FIRST_MASTER_PAGE, FDK_P_PAGE_NEXT); }
    std::vector<std::string> variables() { return names(FDK_P_DOC_FIRST_VAR_FORMAT, FDK_P_VAR_NEXT); }
};

using Names = std::vector<std::string>;

TEST_F(FormatCleanup, VariablesKeptByFlagAndName) {
    std::string before = emu::documentFileText(doc);
    emu::answerAlerts({false});
    // With 1 the user is asked first; No returns -1 and the file text stays the same. With 0 no
    // question is asked: two definitions go, and ProductName, Kept and BleedTab3 remain.
    EXPECT_EQ(qf_DeleteVariables(doc, 1), -1);
    EXPECT_EQ(emu::alerts().back().kind, FDK_ALERT_YES_NO_NO);
    EXPECT_EQ(emu::documentFileText(doc), before);
    EXPECT_EQ(qf_DeleteVariables(doc, 0), 2);
    EXPECT_EQ(variables(), (Names{"ProductName", "Kept", "BleedTab3"}));
    EXPECT_EQ(qf_DeleteVariables(0, 0), -1);
}

TEST_F(FormatCleanup, AllFormatsOfAType) {
    emu::answerAlerts({false});
    EXPECT_EQ(qf_DeleteAllFormats(doc, FDK_KIND_CHAR_FORMAT, 1), -1);
    EXPECT_EQ(emu::alerts().back().text, "This will delete every character format out of the active document, used or "
                                         "unused. Are you sure you want to continue?");
    // No condition formats means 0 deleted. The character formats go to an empty list, and
    // paragraph formats give 3, then 0 on a repeat. A missing document gives -1.
    EXPECT_EQ(qf_DeleteAllFormats(doc, FDK_KIND_COND_FORMAT, 0), 0);
    EXPECT_EQ(qf_DeleteAllFormats(doc, FDK_KIND_CHAR_FORMAT, 0), 2);
    EXPECT_EQ(FdkGetId(0, doc, FDK_P_DOC_FIRST_CHAR_FORMAT), 0u);
    EXPECT_EQ(qf_DeleteAllFormats(doc, FDK_KIND_PGF_FORMAT, 0), 3);
    EXPECT_EQ(qf_DeleteAllFormats(doc, FDK_KIND_PGF_FORMAT, 0), 0);
    EXPECT_EQ(qf_DeleteAllFormats(0, FDK_KIND_PGF_FORMAT, 0), -1);
}

TEST_F(FormatCleanup, UnusedMasterPagesGoAndStayGoneAfterReload) {
    EXPECT_EQ(masters(), (Names{"Left", "Right", "Wide", "Unused", "Old"}));
    // Unused and Old go. A second call finds none left.
    EXPECT_EQ(qf_DeleteUnusedMasterPages(doc, 0), 2);
    EXPECT_EQ(masters(), (Names{"Left", "Right", "Wide"}));
    EXPECT_EQ(qf_DeleteUnusedMasterPages(doc, 0), 0);
    std::string path = docs::tempFolder() + "\\pages.fm";
    ASSERT_NE(docs::save(doc, path), 0u);
    FdkClose(doc, 1);
    doc = docs::open(path);
    EXPECT_EQ(masters(), (Names{"Left", "Right", "Wide"}));
    FdkObjectId second = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_FIRST_BODY_PAGE), FDK_P_PAGE_NEXT);
    // The second body page still uses Wide after the reload, so a master page in use is kept.
    EXPECT_EQ(str(FdkGetString(doc, second, FDK_P_PAGE_MASTER)), "Wide");
    // A body page cannot be deleted as a master page would.
    EXPECT_NE(FdkDeleteObject(doc, second), 0);
}

TEST_F(FormatCleanup, BookCleanUpOverOpenAndClosedChapters) {
    std::string dir = docs::tempFolder();
    std::string fixture = docs::readFile(docs::fixturePath("tables.fm"));
    docs::writeFile(dir + "\\chA.fm", fixture);
    docs::writeFile(dir + "\\chB.fm", fixture);
    // chC is listed in the book but never written, so it is missing on disk.
    docs::writeFile(dir + "\\cleanup.book", "<?xml version=\"1.0\"?>\n<vexa-book version=\"1\">"
                                            "<component path=\"chA.fm\" type=\"512\"/>"
                                            "<component path=\"chB.fm\" type=\"512\"/>"
                                            "<component path=\"chC.fm\" type=\"512\"/></vexa-book>\n");
    FdkObjectId book = docs::open(dir + "\\cleanup.book");
    FdkObjectId chA = docs::open(dir + "\\chA.fm");
    ASSERT_NE(book, 0u);
    std::string openBefore = emu::documentFileText(chA);

    emu::answerAlerts({false});
    // Declining the confirmation returns -1 and leaves the open chapter untouched.
    EXPECT_EQ(qf_CleanUpBook(book, QF_CLEANUP_VARIABLES, 0, 1, 1), -1);
    EXPECT_EQ(emu::documentFileText(chA), openBefore);

    // Only the open chapter is processed; the others are reported.
    emu::answerAlerts({true});
    EXPECT_EQ(qf_CleanUpBook(book, QF_CLEANUP_VARIABLES, 0, 1, 1), 2);
    size_t n = emu::alerts().size();
    ASSERT_GE(n, 2u);
    // The count summary comes second to last, followed by the note about unopened files.
    EXPECT_EQ(emu::alerts()[n - 2].text,
              "2 variable definitions deleted throughout the book.\n\n Note that no files have been saved.");
    EXPECT_EQ(emu::alerts()[n - 1].text,
              "Some files in the book are not currently open. These files were not processed.");
    std::string openAfter = emu::documentFileText(chA);
    EXPECT_NE(openAfter, openBefore);
    EXPECT_EQ(openAfter.find("<variable name=\"Chapter\""), std::string::npos);
    EXPECT_NE(openAfter.find("<variable name=\"Kept\""), std::string::npos);

    // With openClosed the closed chapter is opened and processed too; no file is saved.
    skipUserCheck(); // the missing chapter's open may alert
    // The third argument opens closed chapters as well. chA and chB each lose their two unused
    // master pages, giving 4. The file comparisons below show nothing was written to disk.
    EXPECT_EQ(qf_CleanUpBook(book, QF_CLEANUP_MASTER_PAGES, 1, 0, 0), 4);
    FdkObjectId chB = qf_GetDocByPath((dir + "\\chB.fm").c_str());
    ASSERT_NE(chB, 0u);
    EXPECT_EQ(emu::documentFileText(chB).find("name=\"Unused\""), std::string::npos);
    EXPECT_EQ(docs::readFile(dir + "\\chB.fm"), fixture);
    EXPECT_EQ(docs::readFile(dir + "\\chA.fm"), fixture);
    EXPECT_EQ(qf_CleanUpBook(0, QF_CLEANUP_VARIABLES, 0, 0, 0), -1);
}

TEST_F(FormatCleanup, SmallHelpers) {
    struct Units {
        double length;
        int unit;
        double points;
    } cases[] = {{1.0, 1, 72.0}, {2.0, 3, 144.0}, {2.54, 2, 72.0}, {5.08, 4, 144.0}, {12.0, 0, 12.0}, {12.0, 9, 12.0}};
    for (const Units &c : cases) {
        EXPECT_DOUBLE_EQ(qf_ToPoints(c.length, c.unit), c.points) << c.unit;
        EXPECT_DOUBLE_EQ(qf_FromPoints(c.points, c.unit), c.length) << c.unit;
    }

    FdkElementRange a{{1, 2, 3}, {4, 5, 6}};
    FdkElementRange b = qf_ElementRangeCopy(&a);
    EXPECT_EQ(qf_SameElementRange(&a, &b), 1);
    // Changing only the end offset makes the ranges differ.
    b.end.offset = 7;
    EXPECT_EQ(qf_SameElementRange(&a, &b), 0);

    std::vector<FdkObjectId> r = rows(plain);
    // Cells can be counted from the row object or from the element it belongs to; giving neither
    // yields 0.
    EXPECT_EQ(qf_CountRowCells(doc, 0, r[0]), 3);
    EXPECT_EQ(qf_CountRowCells(doc, FdkGetId(doc, r[0], FDK_P_ELEMENT_OF), 0), 3);
    EXPECT_EQ(qf_CountRowCells(doc, 0, 0), 0);

    // With no book given, the active book is used. Before one is set the result is -1, and after
    // the book is brought to front, 0 resolves to it.
    EXPECT_EQ(qf_CountBookDocs(0), -1);
    FdkObjectId book = docs::open(bookFolder() + "\\sample.book");
    EXPECT_EQ(qf_CountBookDocs(book), 3);
    FdkSetId(0, 0, FDK_P_SESS_ACTIVE_BOOK, 0);
    qf_BringToFront(book, 1);
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_ACTIVE_BOOK), book);
    EXPECT_EQ(qf_CountBookDocs(0), 3);
    qf_BringToFront(doc, 1);
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC), doc);
}

} // namespace
