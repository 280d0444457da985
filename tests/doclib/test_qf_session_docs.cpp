// Open documents and books found by id, path and name; component documents; books saved with
// their documents, and copied into another folder.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "doclib/qf_session_docs.h"
#include "doclib_fixture.h"
#include "host/emu/emu_docs_control.h"
#include "host/emu/emu_internal.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_user.h"
#include "host/fdk_client.h"
#include "foundation/qf_dialogs.h"
#include "foundation/qf_status_window.h"
#include "foundation/qf_strings.h"

namespace {

std::vector<std::string> entriesOf(std::string folder);

class SessionDocs : public DoclibTest {
protected:
    FdkObjectId openPath(const std::string &path, int invisible = 0) {
        return qf_OpenDoc(path.c_str(), 0, 0, 1, 1, invisible, 1);
    }
    // What is open in the session: the paths of the open books, then of the open documents, sorted.
    static std::vector<std::string> openPaths() {
        std::vector<std::string> books, documents;
        for (FdkObjectId b = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_BOOK); b; b = FdkGetId(0, b, FDK_P_BOOK_NEXT_OPEN))
            books.push_back(pathOf(b));
        for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d; d = FdkGetId(0, d, FDK_P_DOC_NEXT_OPEN))
            documents.push_back(pathOf(d));
        std::sort(books.begin(), books.end());
        std::sort(documents.begin(), documents.end());
        books.insert(books.end(), documents.begin(), documents.end());
        return books;
    }
};

TEST_F(SessionDocs, DocumentsFoundByIdPathAndName) {
    std::string dir = bookFolder();
    FdkObjectId ch1 = openPath(dir + "\\ch1.fm");
    FdkObjectId ch2 = openPath(dir + "\\ch2.fm", 1);
    FdkObjectId book = openPath(dir + "\\sample.book");
    ASSERT_TRUE(ch1 && ch2 && book);
    std::string id1 = std::to_string(ch1), idBook = std::to_string(book);
    std::string fwd = dir + "/ch2.fm";
    struct Case {
        std::string text;
        int partial, books;
        FdkObjectId expect;
    } cases[] = {
        {id1, 0, 0, ch1},
        {dir + "\\CH1.FM", 0, 0, ch1},
        {fwd, 0, 0, ch2},              // "/" accepted, hidden documents included
        {"ch2.fm", 0, 0, ch2},         // a bare file name, in any folder
        {"sample.book", 0, 0, 0},      // books only when allowed
        {"sample.book", 0, 1, book},
        {idBook, 0, 0, 0},
        {idBook, 0, 1, book},
        {"h1", 0, 0, 0},
        {"h1", 1, 0, ch1},             // part of the path
        {"", 0, 1, 0},
        {QF_ERROR_SENTINEL, 0, 1, 0},
        {"nothing.fm", 1, 1, 0},
        // Outside texts naming no open document: a document-kind number that is not open, a
        // stale id, an element id.
        {std::to_string(0x04000000u | 0xfffffu), 0, 1, 0},
        {std::to_string(docs::element(ch1, "Para")), 0, 1, 0},
        // An open document's id with a tail, or beyond 32 bits, names nothing.
        {id1 + ".fm", 0, 1, 0},
        {std::to_string(0x100000000ull + ch1), 0, 1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qf_GetDocId(c.text.c_str(), c.partial, c.books), c.expect) << c.text;
    FdkObjectId stale = openPath(dir + "\\ch3.fm");
    std::string staleId = std::to_string(stale);
    qf_CloseDoc(stale, 0);
    EXPECT_EQ(qf_GetDocId(staleId.c_str(), 0, 1), 0u);

    EXPECT_EQ(qf_GetDocByPath((dir + "\\ch2.fm").c_str()), ch2);
    EXPECT_EQ(qf_GetDocByPath(""), 0u);
    EXPECT_EQ(qf_GetBookByPath((dir + "\\SAMPLE.book").c_str()), book);
    EXPECT_EQ(qf_GetOpenObjectKind(0, ch1), FDK_KIND_DOC);
    EXPECT_EQ(qf_GetOpenObjectKind(0, book), FDK_KIND_BOOK);
    EXPECT_EQ(qf_GetOpenObjectKind(0, stale), 0);
    EXPECT_EQ(qf_GetOpenObjectKind(0, docs::element(ch1, "Para")), FDK_KIND_ELEMENT);
    EXPECT_EQ(qf_IsBook(book), 1);

    // Lists: shown or hidden, documents and books, names cut at the front.
    FdkInts shown = qf_GetOpenDocIds(1, 1, 0, 1);
    ASSERT_EQ(shown.len, 2u);
    EXPECT_EQ(static_cast<FdkObjectId>(shown.val[0]), ch1);
    EXPECT_EQ(static_cast<FdkObjectId>(shown.val[1]), book);
    qf_IntListFree(&shown);
    FdkStrings names = qf_GetOpenDocPaths(1, 0, 1, 1, 1);
    ASSERT_EQ(names.len, 2u);
    EXPECT_STREQ(names.val[1], "ch2.fm");
    qf_StrListFree(&names);
    FdkInts ids = {0, nullptr};
    FdkStrings cut = qf_GetOpenDocNames(1, 1, 10, "...", &ids);
    ASSERT_EQ(cut.len, 2u);
    std::string full = dir + "\\ch1.fm";
    EXPECT_EQ(std::string(cut.val[0]), "..." + full.substr(10)); // the first 10 bytes give way to the prefix
    EXPECT_EQ(static_cast<FdkObjectId>(ids.val[1]), ch2);
    qf_StrListFree(&cut);
    qf_IntListFree(&ids);
    FdkStrings list = qf_GetOpenDocNameList(1, 1, 1, 1, 1, ch2);
    ASSERT_EQ(list.len, 2u);
    EXPECT_STREQ(list.val[1], "sample.book");
    qf_StrListFree(&list);

    EXPECT_EQ(qf_ActivateDoc(ch2), ch2);
    EXPECT_EQ(FdkGetInt(0, ch2, FDK_P_DOC_SHOWN), 1);
    EXPECT_EQ(qf_ActivateDoc(0), ch2);
    for (FdkObjectId o : {ch1, ch2, book})
        qf_CloseDoc(o, 0);
}

// A name longer than maxLen loses its first maxLen bytes to the prefix; a character cut there goes
// whole; a name of maxLen bytes or less, or maxLen 0, stays as it is.
TEST_F(SessionDocs, OpenDocNamesLoseTheirFirstBytesToThePrefix) {
    std::string dir = docs::tempFolder();
    const std::string name = "Kapitel_\xC3\xBC.fm"; // "u" with diaeresis: bytes 8 and 9
    docs::writeFile(dir + "\\" + name, docs::readFile(docs::fixturePath("ch1.fm")));
    FdkObjectId doc = openPath(dir + "\\" + name);
    ASSERT_NE(doc, 0u);
    struct Case {
        int fullPaths, maxLen;
        const char *prefix;
        std::string expect;
    } cases[] = {
        {0, 4, "...", "...tel_\xC3\xBC.fm"},
        {0, 9, "~", "~.fm"}, // byte 9 is inside the character: it goes whole
        {0, 8, nullptr, "\xC3\xBC.fm"},
        {0, 13, "...", name}, // 13 bytes: not longer than maxLen
        {0, 0, "...", name},
        {1, 3, "[", "[" + (dir + "\\" + name).substr(3)},
    };
    for (const Case &c : cases) {
        FdkInts ids = {0, nullptr};
        FdkStrings names = qf_GetOpenDocNames(c.fullPaths, 0, c.maxLen, c.prefix, &ids);
        ASSERT_EQ(names.len, 1u) << c.maxLen;
        EXPECT_EQ(std::string(names.val[0]), c.expect) << c.fullPaths << " " << c.maxLen;
        EXPECT_EQ(static_cast<FdkObjectId>(ids.val[0]), doc);
        qf_StrListFree(&names);
        qf_IntListFree(&ids);
    }
    qf_CloseDoc(doc, 0);
}

TEST_F(SessionDocs, ComponentDocumentsOfABook) {
    std::string dir = bookFolder();
    FdkObjectId book = openPath(dir + "\\sample.book");
    FdkObjectId ch2 = openPath(dir + "\\ch2.fm");
    EXPECT_EQ(qf_GetBookOfDoc(ch2), book);
    EXPECT_EQ(qf_AreAllComponentsOpen(book), 0);
    FdkObjectId root = 1;
    EXPECT_EQ(qf_GetComponentDoc(book, 1, 0, 0, 1, 1, 0, &root), ch2); // index 1
    EXPECT_NE(root, 0u);
    EXPECT_EQ(qf_GetComponentDoc(book, 0, 0, 0, 1, 1, 0, &root), 0u); // index 0, not open
    EXPECT_EQ(root, 0u);
    EXPECT_EQ(qf_GetComponentDoc(book, 7, 0, 0, 1, 1, 0, nullptr), 0u); // past the end
    FdkObjectId comp = qf_GetComponentOfDoc(0, ch2, "");
    EXPECT_EQ(pathOf(comp, book), dir + "\\ch2.fm");

    // Skipping closed components; opening them.
    EXPECT_EQ(qf_GetFirstComponentDoc(book, 0, 0), 0u);
    EXPECT_EQ(qf_GetFirstComponentDoc(book, 0, 1), ch2);
    EXPECT_EQ(qf_GetNextComponentDoc(book, ch2, 0, 0, 1), 0u);
    EXPECT_EQ(qf_GetNextComponentDoc(book, ch2, 0, 1, 1), 0u); // round once, back to itself
    FdkObjectId ch3 = qf_GetNextComponentDoc(book, ch2, 1, 0, 0);
    ASSERT_NE(ch3, 0u);
    EXPECT_EQ(pathOf(ch3), dir + "\\ch3.fm");
    EXPECT_EQ(qf_GetNextComponentDoc(book, ch3, 0, 1, 1), ch2); // wraps past closed ch1
    EXPECT_EQ(qf_OpenBookAndComponents(book, ""), book);
    EXPECT_EQ(qf_AreAllComponentsOpen(book), 1);
    EXPECT_EQ(qf_GetActiveBook(), book);
    FdkStrings paths = qf_GetComponentPaths(book);
    EXPECT_EQ(paths.len, 3u);
    qf_StrListFree(&paths);

    // Saving the book with its documents; a closed component fails the save.
    EXPECT_EQ(qf_SaveBook(book, 1), book);
    qf_CloseDoc(ch3, 0);
    EXPECT_EQ(qf_SaveBook(book, 1), 0u);
    qf_ForEachComponentDoc(book, 1, 0);
    FdkInts left = qf_GetOpenDocIds(1, 1, 1, 1);
    EXPECT_EQ(left.len, 0u);
    qf_IntListFree(&left);
}

TEST_F(SessionDocs, BookSavedIntoAnotherFolderWithItsComponents) {
    std::string dir = bookFolder();
    std::string target = docs::tempFolder();
    FdkObjectId book = qf_OpenBookAndComponents(0, (dir + "\\sample.book").c_str());
    ASSERT_NE(book, 0u);
    // ch3 is marked "<none>" in the fixture: it is left out of the copy. Edit it: its edits
    // must not be dropped.
    FdkObjectId ch3 = qf_GetDocByPath((dir + "\\ch3.fm").c_str());
    FdkObjectId para = docs::element(ch3, "Para");
    FdkTextLoc at = FdkGetTextRange(ch3, para, FDK_P_ELEM_TEXT_RANGE).beg;
    FdkAddText(ch3, &at, "EDIT ");
    char *out = nullptr;
    FdkObjectId copy = qf_SaveBookToFolder(book, target.c_str(), &out, 1, 1);
    ASSERT_NE(copy, 0u) << qf_lastError;
    EXPECT_EQ(qf_lastError, 0);
    EXPECT_EQ(pathOf(copy), target + "\\sample.book");
    EXPECT_NE(docs::readFile(target + "\\ch1.fm").find("Chapter 1 text."), std::string::npos);
    EXPECT_NE(docs::readFile(target + "\\ch2.fm").find("vexa-document"), std::string::npos);
    EXPECT_TRUE(docs::readFile(target + "\\ch3.fm").empty());
    // The new book points at the copies; the left-out component is gone.
    FdkStrings comps = qf_GetComponentPaths(copy);
    ASSERT_EQ(comps.len, 2u);
    EXPECT_EQ(std::string(comps.val[0]), target + "\\ch1.fm");
    EXPECT_EQ(std::string(comps.val[1]), target + "\\ch2.fm");
    qf_StrListFree(&comps);
    // So does its file, before any later save: a caller that closes the copy unsaved leaves no
    // book there that names the source's documents.
    std::string saved = docs::readFile(target + "\\sample.book");
    EXPECT_NE(saved.find("path=\"ch1.fm\""), std::string::npos) << "the copy beside it\n" << saved;
    EXPECT_EQ(saved.find("ch3.fm"), std::string::npos) << saved;
    // The source book is closed again; the source files are untouched.
    EXPECT_EQ(qf_GetBookByPath((dir + "\\sample.book").c_str()), 0u);
    EXPECT_NE(docs::readFile(dir + "\\sample.book").find("ch3.fm"), std::string::npos);
    // The edited left-out document stays open with its edits.
    EXPECT_EQ(qf_IsDocOpen(ch3), 1);
    EXPECT_EQ(FdkGetInt(0, ch3, FDK_P_DOC_MODIFIED), 1);
    qf_StrFree(&out);
    for (FdkObjectId d : {qf_GetDocByPath((target + "\\ch1.fm").c_str()), qf_GetDocByPath((target + "\\ch2.fm").c_str()), ch3})
        EXPECT_EQ(qf_CloseDoc(d, 0), 1);
    qf_CloseDoc(copy, 0);
}

// The copy keeps the book's layout below the folder: chapters of one name in two subfolders stay
// two files, a chapter beside the book's folder lands inside the target by its path beneath the
// folder the two share, and one that would land on a file another took gets a number. A copy
// that fails takes back the folders it made.
TEST_F(SessionDocs, ABookCopyKeepsTheBooksLayoutInsideTheFolder) {
    std::string dir = docs::tempFolder();
    struct Case {
        const char *component, *file, *inCopy;
    } cases[] = {{"a\\Chapter.fm", "x\\guide\\a\\Chapter.fm", "a\\Chapter.fm"},
                 {"b\\Chapter.fm", "x\\guide\\b\\Chapter.fm", "b\\Chapter.fm"},
                 {"common\\X.fm", "x\\guide\\common\\X.fm", "common\\X.fm"},
                 {"..\\common\\X.fm", "x\\common\\X.fm", "common\\X (2).fm"},
                 {"..\\..\\Up.fm", "Up.fm", "Up.fm"}};
    std::string book = "<vexa-book version=\"1\">";
    for (const Case &c : cases) {
        book += std::string("<component path=\"") + c.component + "\" type=\"512\"/>";
        std::filesystem::create_directories(std::filesystem::path(emu::nativePath(dir + "\\" + c.file)).parent_path());
        docs::writeFile(dir + "\\" + c.file, docs::readFile(docs::fixturePath("ch1.fm")));
    }
    docs::writeFile(dir + "\\x\\guide\\guide.book", book + "</vexa-book>");
    for (bool failing : {true, false}) {
        SCOPED_TRACE(failing ? "a failing save" : "the copy");
        std::string target = docs::tempFolder();
        FdkObjectId source = qf_OpenBookAndComponents(0, (dir + "\\x\\guide\\guide.book").c_str());
        ASSERT_NE(source, 0u);
        if (failing)
            emu::injectFailure("FdkSave", 5, FDK_E_FILE_IO); // the fourth document's
        char *out = nullptr;
        FdkObjectId copy = qf_SaveBookToFolder(source, target.c_str(), &out, 1, 1);
        emu::clearFailures();
        qf_StrFree(&out);
        if (failing) {
            EXPECT_EQ(copy, 0u);
            EXPECT_TRUE(entriesOf(target).empty()) << "no folder the copy made is left";
            qf_ForEachComponentDoc(qf_GetBookByPath((dir + "\\x\\guide\\guide.book").c_str()), 1, 0);
            continue;
        }
        ASSERT_NE(copy, 0u) << qf_lastError;
        FdkStrings comps = qf_GetComponentPaths(copy);
        ASSERT_EQ(comps.len, 5u);
        for (uint32_t i = 0; i < comps.len; i++) {
            EXPECT_EQ(std::string(comps.val[i]), target + "\\" + cases[i].inCopy);
            EXPECT_NE(docs::readFile(target + "\\" + cases[i].inCopy).find("Chapter 1 text."), std::string::npos)
                << cases[i].inCopy;
            qf_CloseDoc(qf_GetDocByPath(comps.val[i]), 0);
        }
        qf_StrListFree(&comps);
        EXPECT_EQ(entriesOf(target), (std::vector<std::string>{"Up.fm", "a", "b", "common", "guide.book"}));
        qf_CloseDoc(copy, 0);
    }
}

// A copy whose layout lands on a file of the book (the book file, or a chapter at the place
// another chapter's copy takes) names that file, whatever "." and ".." parts and case the folder
// is given with; the copy itself is refused with it and writes nothing.
TEST_F(SessionDocs, ABookCopyThatWouldWriteOverAFileOfTheBookIsFound) {
    std::string dir = docs::tempFolder();
    for (const char *file : {"x\\guide\\Intro.fm", "x\\guide\\old\\Intro.fm", "x\\common\\X.fm"}) {
        std::filesystem::create_directories(std::filesystem::path(emu::nativePath(dir + "\\" + file)).parent_path());
        docs::writeFile(dir + "\\" + file, docs::readFile(docs::fixturePath("ch1.fm")));
    }
    std::filesystem::create_directories(emu::nativePath(dir + "\\elsewhere"));
    docs::writeFile(dir + "\\x\\guide\\guide.book",
                    "<vexa-book version=\"1\"><component path=\"Intro.fm\" type=\"512\"/>"
                    "<component path=\"old\\Intro.fm\" type=\"512\"/>"
                    "<component path=\"..\\common\\.\\X.fm\" type=\"512\"/></vexa-book>");
    FdkObjectId book = qf_OpenDoc((dir + "\\x\\guide\\guide.book").c_str(), 0, 0, 1, 1, 0, 1);
    ASSERT_NE(book, 0u);
    struct Case {
        const char *folder, *clash; // below dir; the clash below dir, "" for none
    } cases[] = {
        {"x\\guide", "x\\guide\\guide.book"},
        {"x\\guide\\old", "x\\guide\\old\\Intro.fm"},
        {"X\\GUIDE\\.\\old\\", "x\\guide\\old\\Intro.fm"},
        {"x", "x\\common\\X.fm"},
        {"x\\guide\\..\\common\\..", "x\\common\\X.fm"},
        {"x\\common", ""},
        {"elsewhere", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        char *clash = qf_FindBookCopyClash(book, (dir + "\\" + c.folder).c_str());
        EXPECT_EQ(clash ? std::string(clash) : "", c.clash[0] ? dir + "\\" + c.clash : "");
        qf_StrFree(&clash);
    }
    std::string before = docs::readFile(dir + "\\x\\common\\X.fm");
    char *out = nullptr;
    EXPECT_EQ(qf_SaveBookToFolder(book, (dir + "\\x").c_str(), &out, 1, 1), 0u);
    EXPECT_EQ(qf_lastError, QF_ERR_FOLDER);
    EXPECT_EQ(std::string(out ? out : ""), dir + "\\x\\common\\X.fm");
    qf_StrFree(&out);
    EXPECT_EQ(entriesOf(dir + "\\x"), (std::vector<std::string>{"common", "guide"}));
    EXPECT_EQ(docs::readFile(dir + "\\x\\common\\X.fm"), before);
    EXPECT_EQ(qf_CloseDoc(book, 0), 1);
}

// A chapter whose path the host takes from the book file but refuses as a text (bytes that are
// no UTF-8): the copied book could not name the chapter's copy and would name the source's file,
// so the copy fails and writes nothing.
TEST_F(SessionDocs, ABookCopyWhoseComponentCannotBeRepointedFails) {
    std::string dir = docs::tempFolder(), target = docs::tempFolder();
    const std::string chapter = "ch\xD8.fm";
    docs::writeFile(dir + "\\" + chapter, docs::readFile(docs::fixturePath("ch1.fm")));
    docs::writeFile(dir + "\\odd.book", "<vexa-book version=\"1\"><component path=\"" + chapter +
                                            "\" type=\"512\"/></vexa-book>");
    FdkObjectId book = qf_OpenBookAndComponents(0, (dir + "\\odd.book").c_str());
    ASSERT_NE(book, 0u);
    ASSERT_EQ(qf_AreAllComponentsOpen(book), 1);
    char *out = nullptr;
    EXPECT_EQ(qf_SaveBookToFolder(book, target.c_str(), &out, 1, 1), 0u);
    qf_StrFree(&out);
    EXPECT_EQ(qf_lastError, QF_ERR_COMPONENT_SAVE);
    EXPECT_TRUE(entriesOf(target).empty());
    FdkObjectId open = qf_GetBookByPath((dir + "\\odd.book").c_str());
    ASSERT_NE(open, 0u);
    qf_ForEachComponentDoc(open, 1, 0);
}

// A chapter in a folder named "C:" below the book's (a path Windows cannot hold, though this
// machine holds the file): its copy would lie below the target while the copied book, read
// again, named "C:\ch2.fm" elsewhere. The chapter cannot be opened, so the copy fails and
// writes nothing.
TEST_F(SessionDocs, ABookCopyWhoseComponentPathHoldsADriveAfterItsStartFails) {
    std::string dir = docs::tempFolder(), target = docs::tempFolder();
    docs::writeFile(dir + "\\ch1.fm", docs::readFile(docs::fixturePath("ch1.fm")));
    std::filesystem::path odd = std::filesystem::path(emu::nativePath(dir)) / "C:";
    std::filesystem::create_directories(odd);
    std::filesystem::copy_file(emu::nativePath(docs::fixturePath("ch2.fm")), odd / "ch2.fm");
    docs::writeFile(dir + "\\odd.book", "<vexa-book version=\"1\"><component path=\"ch1.fm\" type=\"512\"/>"
                                         "<component path=\".\\C:\\ch2.fm\" type=\"512\"/></vexa-book>");
    FdkObjectId book = openPath(dir + "\\odd.book");
    ASSERT_NE(book, 0u);
    char *out = nullptr;
    EXPECT_EQ(qf_SaveBookToFolder(book, target.c_str(), &out, 1, 1), 0u);
    EXPECT_EQ(qf_lastError, QF_ERR_COMPONENT_OPEN);
    EXPECT_STREQ(out, (dir + "\\C:\\ch2.fm").c_str());
    qf_StrFree(&out);
    EXPECT_TRUE(entriesOf(target).empty());
    FdkObjectId open = qf_GetBookByPath((dir + "\\odd.book").c_str());
    ASSERT_NE(open, 0u);
    qf_ForEachComponentDoc(open, 1, 0);
}

// The status window's lines live for the session: allocated before the leak count starts.
class SessionDocsWithStatus : public SessionDocs {
protected:
    void SetUp() override {
        qf_InitDialogResults();
        SessionDocs::SetUp();
        F_ApiClientInit(FDK_KIT_VERSION); // the status window is the plug-in's resource
    }
    void TearDown() override {
        SessionDocs::TearDown();
        emu::unloadPlugin();
    }
};

TEST_F(SessionDocsWithStatus, BookCopyShowsEachDocumentOnTheStatusWindowsThirdLine) {
    std::string dir = bookFolder();
    std::string target = docs::tempFolder();
    FdkObjectId book = qf_OpenBookAndComponents(0, (dir + "\\sample.book").c_str());
    ASSERT_NE(book, 0u);
    qf_OpenStatusDialog(1224, "Copying Book...", 0, "");
    qf_SetStatusLines("one", "two", "", "four");
    size_t before = emu::modelessLog().size();
    char *out = nullptr;
    FdkObjectId copy = qf_SaveBookToFolder(book, target.c_str(), &out, 1, 1);
    ASSERT_NE(copy, 0u) << qf_lastError;
    std::vector<std::string> thirdLines;
    for (size_t i = before; i < emu::modelessLog().size(); ++i)
        if (emu::modelessLog()[i].rfind("item 3: ", 0) == 0)
            thirdLines.push_back(emu::modelessLog()[i].substr(8));
    EXPECT_EQ(thirdLines, (std::vector<std::string>{"  Processing...  ch1.fm", "  Processing...  ch2.fm",
                                                     "  Processing...  ch3.fm"}));
    EXPECT_STREQ(qf_statusLines[0], "one");
    EXPECT_STREQ(qf_statusLines[3], "four");
    qf_CloseStatusDialog();
    qf_StrFree(&out);
    for (const char *name : {"ch1.fm", "ch2.fm"})
        qf_CloseDoc(qf_GetDocByPath((target + "\\" + name).c_str()), 0);
    qf_CloseDoc(qf_GetDocByPath((dir + "\\ch3.fm").c_str()), 0);
    qf_CloseDoc(copy, 0);
}

TEST_F(SessionDocs, BookCopyFailuresAndCancel) {
    std::string dir = bookFolder();
    char *out = nullptr;
    EXPECT_EQ(qf_SaveBookToFolder(0, dir.c_str(), &out, 1, 0), 0u);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_DOC);
    FdkObjectId book = qf_OpenBookAndComponents(0, (dir + "\\sample.book").c_str());
    EXPECT_EQ(qf_SaveBookToFolder(book, (dir + "\\none").c_str(), &out, 1, 0), 0u);
    EXPECT_EQ(qf_lastError, QF_ERR_FOLDER);
    EXPECT_EQ(qf_userAborted, 1);
    // Cancelled before the first component.
    emu::pressEsc();
    emu::answerAlerts({true});
    EXPECT_EQ(qf_SaveBookToFolder(book, docs::tempFolder().c_str(), &out, 1, 0), 0u);
    EXPECT_EQ(qf_lastError, QF_ERR_CANCELLED);
    // A component whose file is gone: its path comes back.
    std::string target = docs::tempFolder();
    FdkObjectId ch1 = qf_GetDocByPath((dir + "\\ch1.fm").c_str());
    qf_CloseDoc(ch1, 0);
    docs::writeFile(dir + "\\ch1.fm", "");
    EXPECT_EQ(qf_SaveBookToFolder(book, target.c_str(), &out, 1, 0), 0u);
    EXPECT_EQ(qf_lastError, QF_ERR_COMPONENT_OPEN);
    EXPECT_EQ(std::string(out), dir + "\\ch1.fm");
    qf_StrFree(&out);
    qf_ForEachComponentDoc(book, 1, 0);
}

// The names in a folder, sorted.
std::vector<std::string> entriesOf(std::string folder) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A copy that fails or is cancelled part-way leaves the session and both folders as they were:
// the book and its documents open from their own files (none left where the copy moved it),
// the document the copy opened closed again, the left-out document it closed open again, the
// earlier file in the folder put back and nothing else written there.
TEST_F(SessionDocs, ABookCopyThatFailsPartWayTakesBackWhatItDid) {
    struct Case {
        const char *what;
        uint64_t failingSave, escAtPoll;
        int error;
    } cases[] = {
        {"the book's save", 1, 0, QF_ERR_BOOK_REOPEN},
        {"the first document's save", 2, 0, QF_ERR_COMPONENT_SAVE},
        {"the second document's save", 3, 0, QF_ERR_COMPONENT_SAVE},
        {"the book saved again at the end", 4, 0, QF_ERR_BOOK_REOPEN},
        {"Esc in the second pass", 0, 5, QF_ERR_CANCELLED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = bookFolder(), target = docs::tempFolder();
        docs::writeFile(target + "\\ch1.fm", "earlier copy");
        FdkObjectId book = qf_OpenBookAndComponents(0, (dir + "\\sample.book").c_str());
        ASSERT_NE(book, 0u);
        qf_CloseDoc(qf_GetDocByPath((dir + "\\ch2.fm").c_str()), 0); // the copy opens it
        std::vector<std::string> before = openPaths();
        std::vector<std::string> files;
        for (const char *name : {"sample.book", "ch1.fm", "ch2.fm", "ch3.fm"})
            files.push_back(docs::readFile(dir + "\\" + name));
        if (c.failingSave)
            emu::injectFailure("FdkSave", c.failingSave, FDK_E_FILE_IO);
        if (c.escAtPoll) {
            emu::pressEscAtPoll(c.escAtPoll);
            emu::answerAlerts({true});
        }
        char *out = nullptr;
        EXPECT_EQ(qf_SaveBookToFolder(book, target.c_str(), &out, 1, 1), 0u);
        emu::clearFailures();
        qf_StrFree(&out);
        EXPECT_EQ(qf_lastError, c.error);
        EXPECT_EQ(openPaths(), before);
        EXPECT_EQ(entriesOf(target), std::vector<std::string>{"ch1.fm"});
        EXPECT_EQ(docs::readFile(target + "\\ch1.fm"), "earlier copy");
        size_t i = 0;
        for (const char *name : {"sample.book", "ch1.fm", "ch2.fm", "ch3.fm"})
            EXPECT_EQ(docs::readFile(dir + "\\" + name), files[i++]) << name;
        FdkObjectId open = qf_GetBookByPath((dir + "\\sample.book").c_str());
        ASSERT_NE(open, 0u);
        qf_ForEachComponentDoc(open, 1, 0);
    }
}

} // namespace
