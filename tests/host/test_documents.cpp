// Documents and books in the session: open, save and close with their script parameters,
// notifications, book components.
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "host/emu/emu_docs_control.h"
#include "host/emu/emu_internal.h"
#include "host/emu/emu_user.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"

namespace {

// One notification as the client received it; the active document is read inside the callback, so
// a test can check which document was active at the moment the notification arrived.
struct Note {
    int number;
    FdkObjectId doc;
    std::string text;
    int value;
    FdkObjectId active; // the active document as the client saw it
};
// Shared by every test in this file and filled only by the notification callbacks; SetUp empties
// it, and tests empty it again after opens whose notifications they do not want to count.
std::vector<Note> notes;

// A null text is stored as an empty string, since a std::string cannot be built from a null
// pointer.
void onNotify(int n, FdkObjectId doc, char *text, int value) {
    notes.push_back(Note{n, doc, text ? text : "", value, FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC)});
}

class Documents : public EmuTest {
protected:
    // Binds the client after the base setup and then requests each notification number these tests
    // check: 2 arrives on an open, 40 on a close, and 53, 63, 57, 55 and 59 on the user edits in
    // the last test.
    void SetUp() override {
        EmuTest::SetUp();
        notes.clear();
        // Only the third callback is set, so notifications reach onNotify and every other callback
        // stays null.
        emu::bindClient("VEXA", FdkClientCallbacks{nullptr, nullptr, onNotify, nullptr});
        for (int n : {2, 40, 53, 55, 57, 59, 63})
            emu::requestNotification(n);
    }
};

// Opening a shown fixture gives a document id, makes it the active document and sends exactly one
// notification 2 for it; the new document's title is its file name and it starts unmodified.
TEST_F(Documents, OpenFromDiskWithVisibilityAndNotification) {
    FdkObjectId doc = docs::openFixture("sample.fm");
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(FDK_KIND_OF(doc), FDK_KIND_DOC);
    EXPECT_EQ(FdkErrno, 0);
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC), doc);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].number, 2);
    EXPECT_EQ(notes[0].doc, doc);
    // Each string read through FdkGetString is released with FdkFreeString after the check, here
    // and in every test below.
    char *title = FdkGetString(0, doc, FDK_P_DOC_TITLE);
    EXPECT_STREQ(title, "sample.fm");
    FdkFreeString(title);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_MODIFIED), 0);

    // An invisible open of another file does not become active.
    FdkObjectId hidden = docs::openFixture("ch1.fm", false);
    // A false second argument opens without showing, so the shown flag reads 0.
    EXPECT_EQ(FdkGetInt(0, hidden, FDK_P_DOC_SHOWN), 0);
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC), doc);
    // Host order is order of opening.
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC), doc);
    // The open-document chain runs doc, then hidden, then 0 at its end.
    EXPECT_EQ(FdkGetId(0, doc, FDK_P_DOC_NEXT_OPEN), hidden);
    EXPECT_EQ(FdkGetId(0, hidden, FDK_P_DOC_NEXT_OPEN), 0u);
    FdkClose(hidden, 1);
    FdkClose(doc, 1);
}

// Reopening a file that is already open returns the existing document even when the path differs
// only in case, shows it and sends no notification; asking for a new copy makes a second document
// with the same path.
TEST_F(Documents, AnOpenFileGivesTheSameDocumentUnlessANewCopyIsAsked) {
    FdkObjectId doc = docs::openFixture("ch1.fm", false);
    // Emptied after the first open, so any notification from the reopen would be counted.
    notes.clear();
    // "CH1.FM" names the same file as the open "ch1.fm": the path match ignores case.
    std::string differentCase = docs::fixturePath("CH1.FM");
    EXPECT_EQ(docs::open(differentCase), doc);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_SHOWN), 1); // made visible
    // The third argument is the alert flag, as in the failure test below, and the fourth asks for
    // a new copy; the copy is placed after the original in open order.
    FdkObjectId copy = docs::open(docs::fixturePath("ch1.fm"), false, false, true);
    ASSERT_NE(copy, 0u);
    EXPECT_NE(copy, doc);
    EXPECT_EQ(FdkGetId(0, doc, FDK_P_DOC_NEXT_OPEN), copy);
    char *a = FdkGetString(0, doc, FDK_P_DOC_PATH), *b = FdkGetString(0, copy, FDK_P_DOC_PATH);
    EXPECT_STREQ(a, b);
    FdkFreeString(a);
    FdkFreeString(b);
    FdkClose(copy, 1);
    FdkClose(doc, 1);
}

// Each failing open returns 0 and sets FdkErrno to the host's code; an alert "Cannot open <path>."
// of kind OK is raised only when the alert flag is set, and an empty path counts as not found.
TEST_F(Documents, FailedOpensGiveTheHostsErrorsAndAnAlertWhenAllowed) {
    std::string dir = docs::tempFolder();
    // junk.fm exists but does not hold a document, so it fails with FDK_E_NOT_A_DOCUMENT rather
    // than not found.
    docs::writeFile(dir + "\\junk.fm", "not a document");
    struct Case {
        std::string path;
        bool alerts;
        int code;
    } cases[] = {
        {dir + "\\missing.fm", true, FDK_E_FILE_NOT_FOUND},
        {dir + "\\junk.fm", true, FDK_E_NOT_A_DOCUMENT},
        {dir + "\\junk.fm", false, FDK_E_NOT_A_DOCUMENT},
        {"", false, FDK_E_FILE_NOT_FOUND},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Alerts are cleared for each case so that the size check counts only this case's alert.
        emu::clearAlerts();
        EXPECT_EQ(docs::open(c.path, true, c.alerts), 0u);
        EXPECT_EQ(FdkErrno, c.code);
        ASSERT_EQ(emu::alerts().size(), c.alerts ? 1u : 0u);
        if (c.alerts) {
            EXPECT_EQ(emu::alerts()[0].text, "Cannot open " + c.path + ".");
            EXPECT_EQ(emu::alerts()[0].kind, FDK_ALERT_OK);
        }
    }
    // No failed open sends a notification or leaves an active document behind.
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC), 0u);
}

// Adding an element marks the document modified. A save to a new path moves its path and title
// there and clears the mark, and a save with an empty path writes it in place. A missing folder, a
// read-only file and an untitled document saved in place all fail with FDK_E_FILE_IO.
TEST_F(Documents, SaveAsMovesTheDocumentAndSaveInPlaceNeedsAPath) {
    std::string dir = docs::tempFolder();
    FdkObjectId doc = docs::openFixture("ch2.fm");
    FdkObjectId para = docs::element(doc, "Para");
    FdkObjectId chapter = docs::element(doc, "Chapter");
    // The definition of an existing Para, reused to create one more Para element.
    FdkObjectId def = FdkGetId(doc, para, FDK_P_ELEM_DEF);
    // The insertion point for the new element, with the chapter as its first field.
    FdkElementLoc end{chapter, 0, 0};
    ASSERT_NE(FdkNewElement(doc, def, &end), 0u);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_MODIFIED), 1);

    std::string target = dir + "\\Moved.fm";
    EXPECT_EQ(docs::save(doc, target), doc);
    char *path = FdkGetString(0, doc, FDK_P_DOC_PATH), *title = FdkGetString(0, doc, FDK_P_DOC_TITLE);
    EXPECT_EQ(std::string(path), target);
    EXPECT_STREQ(title, "Moved.fm");
    FdkFreeString(path);
    FdkFreeString(title);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_MODIFIED), 0);
    // The script recorded for the last save holds file type 0.
    EXPECT_EQ(emu::lastSaveScript().at(FDK_SAVE_FILE_TYPE), 0);
    // In place: the new path.
    EXPECT_EQ(docs::save(doc, ""), doc);
    // Failures: a missing folder, a read-only file, an untitled document saved in place.
    EXPECT_EQ(docs::save(doc, dir + "\\nofolder\\x.fm"), 0u);
    EXPECT_EQ(FdkErrno, FDK_E_FILE_IO);
    // The moved file is made owner-read-only so that an in-place save cannot write it; access then
    // reports whether writing is still possible, because root ignores these permission bits.
    std::filesystem::permissions(emu::nativePath(target), std::filesystem::perms::owner_read);
    if (access(emu::nativePath(target).c_str(), W_OK) != 0) { // not when running as root
        EXPECT_EQ(docs::save(doc, ""), 0u);
        EXPECT_EQ(FdkErrno, FDK_E_FILE_IO);
    }
    // A document built from text has no path, so a save in place has nowhere to write.
    FdkObjectId untitled = docs::fromText(docs::readFile(docs::fixturePath("ch1.fm")));
    EXPECT_EQ(docs::save(untitled, ""), 0u);
    EXPECT_EQ(FdkErrno, FDK_E_FILE_IO);
    FdkClose(untitled, 1);
    FdkClose(doc, 1);
}

// A client sets the changed mark, as after undoing its own edits: 1 or 0, nothing written; an
// edit marks the document changed again.
TEST_F(Documents, TheChangedMarkCanBeSetByAClient) {
    FdkObjectId doc = docs::openFixture("ch2.fm");
    // The values 1, 0, 7 and 0 are set in turn: any nonzero value reads back as 1, 0 reads back as
    // 0, and FdkErrno stays 0 even for 7.
    for (int value : {1, 0, 7, 0}) {
        FdkSetInt(0, doc, FDK_P_DOC_MODIFIED, value);
        EXPECT_EQ(FdkErrno, 0);
        EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_MODIFIED), value ? 1 : 0) << value;
    }
    FdkObjectId chapter = docs::element(doc, "Chapter");
    FdkElementLoc end{chapter, 0, 0};
    // After the mark was cleared by hand, this edit sets it to 1 again.
    ASSERT_NE(FdkNewElement(doc, FdkGetId(doc, docs::element(doc, "Para"), FDK_P_ELEM_DEF), &end), 0u);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_MODIFIED), 1);
    FdkClose(doc, 1);
}

// Closing the active document sends notification 40 for it and invalidates its id along with the
// ids of its elements. The next shown open document becomes active while the hidden one is
// skipped, and a second close of the same id fails. Once only the hidden document is left, none is
// active.
TEST_F(Documents, CloseDropsChangesInvalidatesIdsAndPicksTheNextActive) {
    FdkObjectId first = docs::openFixture("ch1.fm");
    FdkObjectId hidden = docs::openFixture("ch2.fm", false);
    FdkObjectId second = docs::openFixture("ch3.fm");
    // Read before the close, so the test can check that element ids die with their document.
    FdkObjectId para = docs::element(second, "Para");
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC), second);
    notes.clear();
    EXPECT_EQ(FdkClose(second, 1), 0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].number, 40);
    EXPECT_EQ(notes[0].doc, second);
    EXPECT_EQ(FdkIsObjectValid(0, second), 0);
    EXPECT_EQ(FdkIsObjectValid(0, para), 0);
    // A read from a closed document returns 0 and sets FdkErrno to FDK_E_BAD_OBJECT.
    EXPECT_EQ(FdkGetInt(second, para, FDK_P_UNIQUE_ID), 0);
    EXPECT_EQ(FdkErrno, FDK_E_BAD_OBJECT);
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC), first); // the hidden one is skipped
    // FdkClose also returns the error code itself.
    EXPECT_EQ(FdkClose(second, 1), FDK_E_BAD_OBJECT);
    FdkClose(first, 1);
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC), 0u);
    FdkClose(hidden, 1);
}

// The handler reads the tag of the highest element from inside notification 2, which shows the
// document is complete when that notification arrives. With setNotifyOwnOpens(false) the plug-in's
// own opens send nothing, but an open made as the user still sends the notification.
TEST_F(Documents, NotificationTwoArrivesInsideTheOpenWithTheDocumentComplete) {
    // Rebinding replaces the client bound in SetUp: after the first open only this handler's note
    // is present, not one from onNotify as well.
    emu::bindClient("VEXA", FdkClientCallbacks{nullptr, nullptr,
                                               [](int n, FdkObjectId doc, char *, int) {
                                                   // Every other notification number is ignored, so
                                                   // only opens are counted.
                                                   if (n != 2)
                                                       return;
                                                   // the document is readable from inside the notification
                                                   notes.push_back(Note{n, doc, docs::tagOf(doc, FdkGetId(0, doc, FDK_P_HIGHEST_ELEMENT)), 0, 0});
                                               },
                                               nullptr});
    FdkObjectId doc = docs::openFixture("sample.fm");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].text, "Chapter");
    emu::setNotifyOwnOpens(false);
    FdkObjectId other = docs::openFixture("ch1.fm");
    EXPECT_EQ(notes.size(), 1u);
    FdkClose(other, 1);
    // An open made as the user still notifies after own opens were turned off: the count rises to
    // 2.
    other = emu::userOpen(docs::fixturePath("ch1.fm"));
    EXPECT_EQ(notes.size(), 2u);
    FdkClose(other, 1);
    FdkClose(doc, 1);
}

TEST_F(Documents, TheSessionKnowsWhichWindowTheUserSawLastInFront) {
    // Two documents of one file (a new copy) and a book: the one opened or brought up last wins,
    // whichever way it came to the front; a closed one no longer counts.
    FdkObjectId doc = docs::openFixture("ch1.fm");
    // A hidden new copy of the same file, so two documents share one path.
    FdkObjectId copy = docs::open(docs::fixturePath("ch1.fm"), false, false, true);
    FdkObjectId book = docs::openFixture("sample.book");
    const std::vector<FdkObjectId> all{doc, copy, book};
    // The book was opened last among the three.
    EXPECT_EQ(emu::lastInFront(all), book);
    EXPECT_EQ(emu::lastInFront({doc, copy}), copy) << "opened last";
    // Reopening the file returns the existing document and brings it up, which counts as coming to
    // the front.
    EXPECT_EQ(docs::open(docs::fixturePath("ch1.fm")), doc) << "brought up again";
    EXPECT_EQ(emu::lastInFront(all), doc);
    // Making copy the active document also brings it to the front.
    FdkSetId(0, 0, FDK_P_SESS_ACTIVE_DOC, copy);
    EXPECT_EQ(emu::lastInFront(all), copy);
    // Setting the front flag on the book counts as well.
    FdkSetInt(0, book, FDK_P_DOC_FRONT, 1);
    EXPECT_EQ(emu::lastInFront(all), book);
    FdkClose(book, 1);
    FdkClose(copy, 1);
    // After book and copy are closed only doc can win, and a list made only of closed documents
    // gives 0.
    EXPECT_EQ(emu::lastInFront(all), doc);
    EXPECT_EQ(emu::lastInFront({copy, book}), 0u);
    FdkClose(doc, 1);
}

// FdkGetPropIndex looks up an entry by number in a property list and returns a negative index when
// the number is absent. The open defaults contain 2, 5, 29, 24 and 36, with 5 holding integer 1;
// entry 18 of the save defaults holds a string. Both lists are released with FdkFreePropVals.
TEST_F(Documents, ScriptDefaultsAndPropIndex) {
    FdkPropVals open = FdkGetOpenDefaultParams();
    for (int n : {2, 5, 29, 24, 36})
        EXPECT_GE(FdkGetPropIndex(&open, n), 0) << n;
    EXPECT_LT(FdkGetPropIndex(&open, 999), 0);
    // The index goes straight into val; this relies on the loop above having found entry 5.
    EXPECT_EQ(open.val[FdkGetPropIndex(&open, 5)].propVal.u.ival, 1);
    FdkPropVals save = FdkGetSaveDefaultParams();
    EXPECT_EQ(save.val[FdkGetPropIndex(&save, 18)].propVal.valType, FDK_VAL_STRING);
    FdkFreePropVals(&open);
    FdkFreePropVals(&save);
}

// An XML save with a structure application name writes the XML declaration, then a processing
// instruction naming the application, then the element tree with its attributes and text.
TEST_F(Documents, XmlSaveRecordsTheStructureApplication) {
    FdkObjectId doc = docs::openFixture("ch1.fm");
    FdkPropVals script = FdkGetSaveDefaultParams();
    script.val[FdkGetPropIndex(&script, FDK_SAVE_FILE_TYPE)].propVal.u.ival = FDK_FILE_XML;
    FdkPropVal &app = script.val[FdkGetPropIndex(&script, FDK_SAVE_STRUCT_APP)];
    // The default string is freed before the new one is stored, so the later FdkFreePropVals
    // releases only the FdkStrCopy copy and the default is not leaked.
    FdkFreeString(app.propVal.u.sval);
    app.propVal.u.sval = FdkStrCopy("MyApp");
    std::string path = docs::tempFolder() + "\\ch1.xml";
    // An empty list for the values the save returns, released after the call.
    FdkPropVals ret{0, nullptr};
    EXPECT_EQ(FdkSave(doc, path.c_str(), &script, &ret), doc);
    FdkFreePropVals(&script);
    FdkFreePropVals(&ret);
    EXPECT_EQ(docs::readFile(path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?structure-application MyApp?>\n"
                                    "<Chapter status=\"draft\"><Para product=\"alpha\">Chapter 1 text.</Para></Chapter>\n");
    FdkClose(doc, 1);
}

TEST_F(Documents, BookComponentsWalkAndBookElements) {
    FdkObjectId book = docs::openFixture("sample.book");
    ASSERT_NE(book, 0u) << emu::lastOpenFailure();
    EXPECT_EQ(FDK_KIND_OF(book), FDK_KIND_BOOK);
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_ACTIVE_BOOK), book);
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_BOOK), book);
    std::vector<std::pair<std::string, int>> seen;
    // The walk over next-in-book goes depth first. Its four components are ch1.fm, a second
    // document, the folder, and then ch3.fm, which lies inside the folder. FDK_P_NAME gives each
    // component's full path.
    for (FdkObjectId c = FdkGetId(0, book, FDK_P_BOOK_FIRST_COMPONENT); c; c = FdkGetId(book, c, FDK_P_COMP_NEXT_IN_BOOK)) {
        char *path = FdkGetString(book, c, FDK_P_NAME);
        seen.emplace_back(path, FdkGetInt(book, c, FDK_P_COMP_TYPE));
        FdkFreeString(path);
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, docs::fixturePath("ch1.fm"));
    EXPECT_EQ(seen[2].second, FDK_COMP_FOLDER);
    EXPECT_EQ(seen[3].first, docs::fixturePath("ch3.fm"));
    // The folder is the third component at the top level, reached through two next-sibling steps;
    // its first child is the ch3.fm component, fourth in the walk.
    FdkObjectId folder = FdkGetId(book, FdkGetId(book, FdkGetId(0, book, FDK_P_BOOK_FIRST_COMPONENT), FDK_P_COMP_NEXT_SIBLING),
                                  FDK_P_COMP_NEXT_SIBLING);
    FdkObjectId inner = FdkGetId(book, folder, FDK_P_COMP_FIRST_CHILD);
    EXPECT_EQ(FdkGetId(book, inner, FDK_P_COMP_PARENT), folder);
    char *mark = FdkGetString(book, inner, FDK_P_COMP_MARK);
    EXPECT_STREQ(mark, "<none>");
    FdkFreeString(mark);
    // The book's own structure: one element per component, each pointing at it.
    FdkObjectId root = FdkGetId(0, book, FDK_P_HIGHEST_ELEMENT);
    FdkObjectId first = FdkGetId(book, root, FDK_P_ELEM_FIRST_CHILD);
    // Element and component point at each other in both directions.
    EXPECT_EQ(FdkGetId(book, first, FDK_P_ELEM_BOOK_COMPONENT), FdkGetId(0, book, FDK_P_BOOK_FIRST_COMPONENT));
    EXPECT_EQ(FdkGetId(book, FdkGetId(0, book, FDK_P_BOOK_FIRST_COMPONENT), FDK_P_COMP_ELEMENT), first);
    // Deleting a component takes its element; a save writes the book file; close leaves documents.
    FdkObjectId doc = docs::open(docs::fixturePath("ch1.fm"));
    // Deleting the folder also removes its child component: inner is no longer valid.
    EXPECT_EQ(FdkDeleteObject(book, folder), 0);
    EXPECT_EQ(FdkIsObjectValid(0, inner), 0);
    std::string copy = docs::tempFolder() + "\\copy.book";
    EXPECT_EQ(docs::save(book, copy), book);
    // After the save the book is titled copy.book and holds only ch1.fm and ch2.fm, because ch3.fm
    // went with the folder.
    EXPECT_EQ(emu::dumpBook(book), "book \"copy.book\"\n  document \"ch1.fm\"\n  document \"ch2.fm\"\n");
    FdkClose(book, 1);
    EXPECT_EQ(FdkIsObjectValid(0, doc), 1);
    // Reopening the saved file gives the same book content.
    FdkObjectId again = docs::open(copy);
    EXPECT_EQ(emu::dumpBook(again), "book \"copy.book\"\n  document \"ch1.fm\"\n  document \"ch2.fm\"\n");
    FdkClose(again, 1);
    FdkClose(doc, 1);
}

// Edits the plug-in makes through the API, such as setting attributes or adding an element, send
// no notifications. Each edit made as the user sends one, in the order of the calls: 53 for the
// insert, 63 for the attribute, 57 for the wrap, 55 for the change and 59 for the drag.
TEST_F(Documents, UserEditsRaiseTheirNotificationsAndThePluginsOwnDoNot) {
    FdkObjectId doc = docs::openFixture("ch1.fm");
    FdkObjectId chapter = docs::element(doc, "Chapter");
    FdkObjectId para = docs::element(doc, "Para");
    notes.clear();
    FdkAttributes attrs = FdkGetAttributes(doc, para);
    // The same attributes are written back, so this is an API edit with no change to the content.
    FdkSetAttributes(doc, para, &attrs);
    FdkFreeAttributes(&attrs);
    FdkElementLoc end{chapter, 0, 0};
    FdkNewElement(doc, FdkGetId(doc, para, FDK_P_ELEM_DEF), &end);
    EXPECT_TRUE(notes.empty());

    FdkObjectId inserted = emu::userInsertElement(doc, "Para", end);
    emu::userSetAttribute(doc, para, "audience", {"admin"});
    FdkObjectId wrapper = emu::userWrapElement(doc, para, "Section");
    emu::userChangeElement(doc, inserted, "Note");
    // The inserted element is moved under the chapter so that it sits just before the wrapper, as
    // the sibling check below expects.
    emu::userDragElement(doc, inserted, chapter, wrapper);
    ASSERT_EQ(notes.size(), 5u);
    int numbers[] = {53, 63, 57, 55, 59};
    for (size_t i = 0; i < 5; i++)
        EXPECT_EQ(notes[i].number, numbers[i]);
    // The value carries the new element's id for the insert and the wrap, and the text carries the
    // attribute name.
    EXPECT_EQ(notes[0].value, static_cast<int>(inserted));
    EXPECT_EQ(notes[1].text, "audience");
    EXPECT_EQ(notes[2].value, static_cast<int>(wrapper));
    EXPECT_EQ(FdkGetId(doc, para, FDK_P_ELEM_PARENT), wrapper);
    EXPECT_EQ(FdkGetId(doc, inserted, FDK_P_ELEM_NEXT_SIBLING), wrapper);
    EXPECT_EQ(docs::attr(doc, para, "audience"), "admin");
    // Wrapping leaves the paragraph's text unchanged.
    EXPECT_EQ(docs::textOf(doc, para), "Chapter 1 text.");
    FdkClose(doc, 1);
}

} // namespace
