// Walking a book's component tree in book order, by type, with one cursor per book.
#include <string>
#include <vector>

#include "doclib_fixture.h"
#include "host/emu/emu_docs_control.h"

namespace {

// Folders and groups nested three deep, documents at every level.
const char *kNestedBook = R"(<vexa-book version="1">
  <component path="C:\b\a.fm" type="512"/>
  <component type="2" tag="Part 1">
    <component path="C:\b\b.fm" type="512"/>
    <component type="64" tag="Group">
      <component path="C:\b\c.fm" type="512"/>
      <component type="2" tag="Inner"><component path="C:\b\d.fm" type="512"/></component>
    </component>
    <component type="2" tag="Empty"/>
  </component>
  <component path="C:\b\e.fm" type="512"/>
  <component type="64" tag="Tail"><component type="2" tag="Hollow"/></component>
</vexa-book>)";

class BookIter : public DoclibTest {
protected:
    std::vector<std::string> walk(FdkObjectId book, int type) {
        std::vector<std::string> out;
        for (FdkObjectId c = qf_GetFirstBookComponent(book, type); c; c = qf_GetNextBookComponent(book, type)) {
            int t = FdkGetInt(book, c, FDK_P_COMP_TYPE);
            out.push_back(t == FDK_COMP_DOCUMENT ? pathOf(c, book) : std::to_string(t));
        }
        return out;
    }
};

TEST_F(BookIter, NestedFoldersAndGroupsInBookOrderByType) {
    FdkObjectId book = emu::openFromText(kNestedBook, "C:\\b\\nested.book");
    ASSERT_NE(book, 0u);
    using V = std::vector<std::string>;
    EXPECT_EQ(walk(book, FDK_COMP_DOCUMENT), (V{"C:\\b\\a.fm", "C:\\b\\b.fm", "C:\\b\\c.fm", "C:\\b\\d.fm", "C:\\b\\e.fm"}));
    EXPECT_EQ(walk(book, FDK_COMP_FOLDER), (V{"2", "2", "2", "2"}));
    EXPECT_EQ(walk(book, FDK_COMP_GROUP), (V{"64", "64"}));
    EXPECT_EQ(walk(book, QF_ANY_COMPONENT),
              (V{"C:\\b\\a.fm", "2", "C:\\b\\b.fm", "64", "C:\\b\\c.fm", "2", "C:\\b\\d.fm", "2", "C:\\b\\e.fm", "64", "2"}));
    EXPECT_EQ(qf_CountBookComponents(book, FDK_COMP_DOCUMENT), 5);
    EXPECT_EQ(qf_CountBookComponents(book, QF_ANY_COMPONENT), 11);
    EXPECT_EQ(qf_CountBookComponents(0, QF_ANY_COMPONENT), 0);

    // After the end, and for a book without a walk, the next step is 0.
    EXPECT_EQ(qf_GetNextBookComponent(book, QF_ANY_COMPONENT), 0u);
    EXPECT_EQ(qf_GetCurrentBookComponent(book), 0u);
    FdkClose(book, 1);
}

TEST_F(BookIter, OneCursorPerBook) {
    FdkObjectId one = emu::openFromText(kNestedBook, "C:\\b\\one.book");
    FdkObjectId two = docs::openFixture("sample.book");
    FdkObjectId a = qf_GetFirstBookComponent(one, FDK_COMP_DOCUMENT);
    FdkObjectId x = qf_GetFirstBookComponent(two, FDK_COMP_DOCUMENT);
    FdkObjectId b = qf_GetNextBookComponent(one, FDK_COMP_DOCUMENT);
    EXPECT_EQ(qf_GetCurrentBookComponent(one), b);
    EXPECT_EQ(qf_GetCurrentBookComponent(two), x);
    EXPECT_EQ(pathOf(a, one), "C:\\b\\a.fm");
    EXPECT_EQ(pathOf(b, one), "C:\\b\\b.fm");
    // Starting again restarts that book's cursor only.
    EXPECT_EQ(qf_GetFirstBookComponent(one, FDK_COMP_DOCUMENT), a);
    EXPECT_NE(qf_GetNextBookComponent(two, FDK_COMP_DOCUMENT), 0u);
    FdkClose(one, 1);
    FdkClose(two, 1);
}

TEST_F(BookIter, DeleteEmptyFolders) {
    FdkObjectId book = emu::openFromText(kNestedBook, "C:\\b\\nested.book");
    // "Empty" and "Hollow" have no child; "Tail" still had one during the walk.
    EXPECT_EQ(qf_DeleteEmptyBookFolders(book, 1, 0), 2);
    EXPECT_EQ(qf_CountBookComponents(book, FDK_COMP_FOLDER), 2);
    EXPECT_EQ(qf_DeleteEmptyBookFolders(book, 0, 1), 1); // now "Tail" is empty
    EXPECT_EQ(qf_CountBookComponents(book, FDK_COMP_GROUP), 1);
    FdkClose(book, 1);
}

TEST_F(BookIter, StepLimitReportsFailure) {
    std::string text = "<vexa-book version=\"1\">\n";
    for (int i = 0; i < 10005; i++)
        text += "<component type=\"2\" tag=\"f\"/>\n";
    text += "<component path=\"C:\\b\\last.fm\" type=\"512\"/>\n</vexa-book>";
    FdkObjectId book = emu::openFromText(text, "C:\\b\\big.book");
    ASSERT_NE(book, 0u);
    // No document within 10000 steps: failure, not a folder handed out as a document.
    EXPECT_EQ(qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT), 0u);
    EXPECT_EQ(qf_lastError, QF_ERR_INDEX);
    // The cursor stayed: the next call goes on and reaches the document.
    FdkObjectId last = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT);
    ASSERT_NE(last, 0u);
    EXPECT_EQ(pathOf(last, book), "C:\\b\\last.fm");
    FdkClose(book, 1);
}

} // namespace
