// The filter run and restore: a document whose root would be filtered out, the duplicate of a
// modified document, a cancelled source run restored, books copied into a folder (their own
// folder refused, Esc during the preparation), restoring rows with two conditions, locked insets
// and books, and the messages to a registered client.
#include "filter_fixture.h"

#include <algorithm>
#include <filesystem>

#include "doclib/qf_session_docs.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_internal.h"
#include "host/emu/emu_user.h"
#include "host/platform.h"

namespace fs = std::filesystem;

namespace {

const char *kDocText = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100">
  <condition-formats><condition name="Internal" shown="1"/></condition-formats>
  <text-insets><inset name="i1" locked="1"/></text-insets>
  <element-definitions>
    <definition tag="Chapter" type="1"/>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="audience" type="0"/></definition>
    <definition tag="Table" type="8"/>
    <definition tag="TableTitle" type="9"><attribute name="audience" type="0"/></definition>
    <definition tag="TableBody" type="11"/>
    <definition tag="Row" type="13"><attribute name="audience" type="0"/></definition>
    <definition tag="Cell" type="14" paragraph-format="Body"/>
  </element-definitions>
  <flow name="A" main="1" structured="1">
    <element tag="Chapter">
      <element tag="Para"><attr name="audience"><value v="novice"/></attr><text><run t="for all"/></text></element>
      <element tag="Para"><attr name="audience"><value v="admin"/></attr><text><run t="admins only"/></text></element>
      <element tag="Para" inset="i1"><attr name="audience"><value v="admin"/></attr><text><run t="inset text"/></text></element>
      <element tag="Table"><element tag="TableTitle"><attr name="audience"><value v="novice"/></attr><text><run t="Ports"/></text></element>
        <element tag="TableBody">
          <element tag="Row" conditions="Internal"><attr name="audience"><value v="admin"/></attr><element tag="Cell"><text><run t="internal admin row"/></text></element></element>
          <element tag="Row"><attr name="audience"><value v="novice"/></attr><element tag="Cell"><text><run t="novice row"/></text></element></element>
        </element></element>
    </element>
  </flow>
</vexa-document>
)";

class FilterRun : public FilterTest {
protected:
    // The document written to a file of a folder of its own and opened from there.
    FdkObjectId openDocFile(const std::string &name = "guide.fm", const std::string &text = kDocText) {
        folder = docs::tempFolder();
        docs::writeFile(folder + "\\" + name, text);
        return docs::open(folder + "\\" + name);
    }
    // A book of three chapters in a folder of its own, the book and every chapter open. The
    // chapters' roots and paragraphs carry the products given.
    FdkObjectId openBook() {
        folder = docs::tempFolder();
        const char *products[][2] = {{"", "alpha"}, {"", "beta"}, {"gamma", "alpha"}};
        for (int i = 0; i < 3; i++)
            docs::writeFile(folder + "\\ch" + std::to_string(i + 1) + ".fm", chapter(products[i][0], products[i][1], i + 1));
        docs::writeFile(folder + "\\guide.book", "<?xml version=\"1.0\"?>\n<vexa-book version=\"1\">\n"
                                                 "  <component path=\"ch1.fm\" type=\"512\"/>\n"
                                                 "  <component type=\"2\" tag=\"Part\"><component path=\"ch2.fm\" type=\"512\"/></component>\n"
                                                 "  <component path=\"ch3.fm\" type=\"512\"/>\n</vexa-book>\n");
        FdkObjectId book = docs::open(folder + "\\guide.book");
        for (const char *f : {"ch1.fm", "ch2.fm", "ch3.fm"})
            docs::open(folder + "\\" + f);
        return book;
    }
    static std::string chapter(const std::string &rootProduct, const std::string &paraProduct, int n) {
        auto attr = [](const std::string &v) {
            return v.empty() ? std::string() : "<attr name=\"product\"><value v=\"" + v + "\"/></attr>";
        };
        return "<?xml version=\"1.0\"?>\n<vexa-document version=\"1\" next-unique-id=\"10\">\n<element-definitions>"
               "<definition tag=\"Chapter\" type=\"1\"><attribute name=\"product\" type=\"0\"/></definition>"
               "<definition tag=\"Para\" type=\"1\" paragraph-format=\"Body\"><attribute name=\"product\" type=\"0\"/></definition>"
               "</element-definitions>\n<flow name=\"A\" main=\"1\" structured=\"1\"><element tag=\"Chapter\">" +
               attr(rootProduct) + "<element tag=\"Para\">" + attr(paraProduct) + "<text><run t=\"Chapter " +
               std::to_string(n) + " text.\"/></text></element></element></flow>\n</vexa-document>\n";
    }
    static std::vector<std::string> clientTexts() {
        std::vector<std::string> out;
        for (const auto &m : emu::clientMessages())
            out.push_back(m.text);
        return out;
    }
    std::string folder;
};

// A filter of the single expression //Para keeps only Para elements, so the Chapter root would go;
// the alert is answered No. The run then returns 0 and the document dump is unchanged.
TEST_F(FilterRun, ADocumentWhoseRootWouldBeFilteredOutIsLeftAsItIsAfterNo) {
    FdkObjectId doc = openDocFile();
    std::string before = emu::dumpDocument(doc);
    setExpressions({"//Para"});
    vexa_filterSource = doc;
    emu::answerAlerts({false}); // filter anyway? No
    EXPECT_EQ(vexa_RunFilter(1, 1), 0u);
    EXPECT_TRUE(shownContains("would remove or hide the top element"));
    EXPECT_EQ(emu::dumpDocument(doc), before);
    // Even when the run is abandoned at this question, the session's display must be switched back
    // on.
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_DISPLAYING), 1);
}

// The unsaved-file prompt is answered No, so the duplicate is built from the file on disk rather
// than from the edited document in memory.
TEST_F(FilterRun, TheDuplicateOfAModifiedDocumentAnsweredNoIsMadeFromTheSavedFile) {
    FdkObjectId doc = openDocFile();
    // An unsaved edit: the novice paragraph becomes an admin one.
    FdkObjectId first = docs::element(doc, "Para", 0);
    FdkAttributes attrs = FdkGetAttributes(doc, first);
    qf_StrAssign(&attrs.val[0].values.val[0], "admin");
    FdkSetAttributes(doc, first, &attrs);
    FdkFreeAttributes(&attrs);
    // The document must really be modified, or the unsaved-file prompt that this test answers
    // would never be asked.
    ASSERT_EQ(FdkGetInt(0, doc, FDK_P_DOC_MODIFIED), 1);
    std::string before = emu::dumpDocument(doc);
    std::string saved = docs::readFile(folder + "\\guide.fm");

    // Rows keep audience novice. With kDocText that means "for all", the table title "Ports" and
    // "novice row" stay; the two admin paragraphs and the Internal admin row go.
    setClassicRows({{"audience", {"novice"}}});
    vexa_filterOptions.filterType = VEXA_FILTER_DUPLICATE;
    // Both prompts are switched on: the unsaved-file question is answered by answerAlerts, and the
    // post-filter prompt produces the "filtered in" message checked at the end.
    vexa_promptFilterUnsavedFile = vexa_promptPostDocumentFilter = 1;
    vexa_filterSource = doc;
    emu::answerAlerts({false}); // save the document first? No
    // Because the clock is frozen, the measured time is exactly zero, which gives the "0 min 0 s"
    // text. The clock is reset right after so later runs see it at 0 again.
    emu::setClock(1800000000);    // the run takes no time on this clock
    FdkObjectId copy = vexa_RunFilter(1, 1);
    emu::setClock(0);
    // Values above 1000 are taken as a document id rather than a small result code.
    ASSERT_GT(copy, 1000u);
    EXPECT_NE(copy, doc);
    // After a duplicate run, vexa_filterSource points at the new copy instead of the user's
    // document.
    EXPECT_EQ(vexa_filterSource, copy);
    EXPECT_EQ(emu::dumpDocument(doc), before) << "the user's document is not touched";
    EXPECT_EQ(docs::readFile(folder + "\\guide.fm"), saved) << "nor its file";
    char *title = FdkGetString(0, copy, FDK_P_DOC_TITLE);
    EXPECT_STREQ(title, "guide.fm (filtered copy)");
    FdkFreeString(title);
    // The copy came from the file: its first paragraph is still the novice one, and kept.
    EXPECT_EQ(docs::textOf(copy, docs::element(copy, "Para", 0)), "for all");
    // Only one Para and one Row remain, so a duplicate deletes the filtered elements instead of
    // hiding them. The inset's admin paragraph is gone too.
    EXPECT_EQ(tagsInOrder(copy), (std::vector<std::string>{"Chapter", "Para", "Table", "TableTitle", "TableBody", "Row", "Cell"}))
        << tree(copy);
    // The copy's text inset is still locked after the run.
    EXPECT_EQ(FdkGetInt(copy, FdkGetId(0, copy, FDK_P_DOC_FIRST_TEXT_INSET), FDK_P_INSET_LOCKED), 1);
    EXPECT_TRUE(shownContains("The document was filtered in 0 min 0 s."));
}

// Rows keep audience admin, and the novice table title raises a question; answering No cancels the
// run. The document must then be restored and the cancel reported.
TEST_F(FilterRun, ACancelledSourceRunIsRestoredAndReportedAsCancelled) {
    FdkObjectId doc = openDocFile();
    std::string before = tree(doc);
    setClassicRows({{"audience", {"admin"}}});
    vexa_filterSource = doc;
    // The registered client always answers 0. Naming it as the notification client with
    // notifications on routes the run's start and complete messages to it, in order.
    emu::registerTestClient("Watcher", [](const std::string &) { return 0; });
    qf_StrAssign(&vexa_clientCallState.notificationClient, "Watcher");
    vexa_clientCallState.notificationsOn = 1;
    emu::answerAlerts({false}); // leave the table title shown? No: the run is cancelled
    EXPECT_EQ(vexa_RunFilter(1, 1), 0u);
    EXPECT_EQ(vexa_runCancelled, 1);
    EXPECT_TRUE(shownContains("Filtering was cancelled."));
    EXPECT_EQ(tree(doc), before) << "the document is back as it was";
    // Two restore pairs are expected: one restore before filtering begins and a second one after
    // the cancel.
    EXPECT_EQ(clientTexts(), (std::vector<std::string>{"VEXA_Filter_RestoreDoc_Start", "VEXA_Filter_RestoreDoc_Complete",
                                                      "VEXA_Filter_RestoreDoc_Start", "VEXA_Filter_RestoreDoc_Complete"}))
        << "restore first, then the restore after the cancel";
    EXPECT_EQ(FdkGetInt(doc, FdkGetId(0, doc, FDK_P_DOC_FIRST_TEXT_INSET), FDK_P_INSET_LOCKED), 1);
}

// A source-mode run hides rather than deletes. Hidden is added next to an author's condition, such
// as Internal on the admin row, and to the text of the locked inset.
TEST_F(FilterRun, RestoreTakesOnlyTheFilterConditionOffRowsAndInsetText) {
    FdkObjectId doc = openDocFile();
    std::string before = tree(doc);
    setClassicRows({{"audience", {"novice"}}});
    vexa_filterSource = doc;
    ASSERT_EQ(vexa_RunFilter(1, 1), doc);
    std::string filtered = tree(doc);
    EXPECT_NE(filtered.find("@audience=[admin] cond=Internal cond=Hidden"), std::string::npos) << filtered;
    EXPECT_NE(filtered.find("\"inset text\"{cond=Hidden}"), std::string::npos) << filtered;
    // The text export holds only the visible text, each paragraph ending in CRLF.
    EXPECT_EQ(textExport(doc), "for all\r\nPorts\r\nnovice row\r\n");

    // The inset is locked again; restore still reaches its text, and stops.
    FdkObjectId inset = FdkGetId(0, doc, FDK_P_DOC_FIRST_TEXT_INSET);
    ASSERT_EQ(FdkGetInt(doc, inset, FDK_P_INSET_LOCKED), 1);
    // With vexa_filterTextInsets at 0, restore still returns 1 but steps over the locked inset
    // text, so its Hidden condition survives. With 1 the inset is unlocked for the restore and
    // locked again afterwards.
    vexa_filterTextInsets = 0; // not unlocked for the restore: the locked text is stepped over
    EXPECT_EQ(vexa_RestoreDocument(doc, 0, 0), 1);
    EXPECT_NE(tree(doc).find("\"inset text\"{cond=Hidden}"), std::string::npos);
    vexa_filterTextInsets = 1;
    EXPECT_EQ(vexa_RestoreDocument(doc, 0, 0), 1);
    // The restore removes only Hidden, so the row's Internal condition stays and the tree matches
    // the one taken before filtering.
    EXPECT_EQ(tree(doc), before) << "the row keeps the author's condition";
    EXPECT_EQ(FdkGetInt(doc, inset, FDK_P_INSET_LOCKED), 1);
}

// Called with no document id and prompting on, the restore asks "Restore the document now?". The
// answer No returns 0 and leaves the filtered dump unchanged.
TEST_F(FilterRun, RestoreAsksFirstAndNoChangesNothing) {
    FdkObjectId doc = openDocFile();
    setClassicRows({{"audience", {"novice"}}});
    vexa_filterSource = doc;
    ASSERT_EQ(vexa_RunFilter(1, 1), doc);
    std::string filtered = emu::dumpDocument(doc);
    emu::answerAlerts({false});
    EXPECT_EQ(vexa_RestoreDocument(0, 1, 1), 0);
    EXPECT_TRUE(shownContains("Restore the document now?"));
    EXPECT_EQ(emu::dumpDocument(doc), filtered);
}

// The copy target is checked twice: as the book's folder with a trailing backslash, and as a
// directory symlink elsewhere that leads to it. Both must be refused the same way.
TEST_F(FilterRun, ABookCopyIntoItsOwnFolderIsRefusedAndChangesNothing) {
    FdkObjectId book = openBook();
    std::string before = emu::dumpBook(book);
    setClassicRows({{"product", {"alpha", "<no value>"}}});
    vexa_filterOptions.filterType = VEXA_FILTER_DUPLICATE;
    vexa_filterOptions.fileKind = VEXA_FILTER_FILE_BOOK;
    vexa_filterSource = book;
    // The folder by its own name, and through a symbolic link that leads to it.
    std::string elsewhere = docs::tempFolder();
    // Emulated backslash paths are turned into host paths for std::filesystem. The link path is
    // freed once the link exists; the folder path is kept for the listing at the end.
    char *from = plat_NativePath((elsewhere + "\\link").c_str()), *to = plat_NativePath(folder.c_str());
    std::error_code ec;
    // create_directory_symlink(target, link) makes elsewhere\link point at the book's folder. A
    // host that cannot make the link fails the test at the next line.
    fs::create_directory_symlink(to, from, ec);
    ASSERT_FALSE(ec) << ec.message();
    FdkFree(from);
    for (const std::string &target : {folder + "\\", elsewhere + "\\link"}) {
        SCOPED_TRACE(target);
        emu::clearAlerts();
        qf_StrAssign(&vexa_filterTargetFolder, target.c_str());
        // The refusal returns the VEXA_FILTER_OWN_FOLDER code instead of a document id. The book
        // dump and display state show that nothing was changed.
        EXPECT_EQ(vexa_RunFilter(1, 1), static_cast<FdkObjectId>(VEXA_FILTER_OWN_FOLDER));
        EXPECT_TRUE(shownContains("is the book's own folder"));
        EXPECT_EQ(emu::dumpBook(book), before);
        EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_DISPLAYING), 1);
    }
    // After both refusals, no entry whose name contains "check" may be left in the book's folder.
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator(to))
        left.push_back(e.path().filename().string());
    FdkFree(to);
    EXPECT_EQ(std::count_if(left.begin(), left.end(), [](const std::string &n) { return n.find("check") != std::string::npos; }), 0)
        << "the folder holds no file of the check";
}

// Esc is queued before the run, and the following question is answered Yes. With both RunFilter
// arguments at 0, the cancel notice must still be shown.
TEST_F(FilterRun, EscWhileTheBookIsPreparedCopiesNothing) {
    FdkObjectId book = openBook();
    std::string target = docs::tempFolder();
    setClassicRows({{"product", {"alpha", "<no value>"}}});
    vexa_filterOptions.filterType = VEXA_FILTER_DUPLICATE;
    vexa_filterOptions.fileKind = VEXA_FILTER_FILE_BOOK;
    vexa_filterSource = book;
    qf_StrAssign(&vexa_filterTargetFolder, target.c_str());
    emu::pressEsc();
    emu::answerAlerts({true}); // cancel filtering? Yes
    EXPECT_EQ(vexa_RunFilter(0, 0), 0u);
    EXPECT_TRUE(shownContains("cancelled while the book was being prepared")) << "shown without messages too";
    EXPECT_EQ(vexa_bfCancelled, 1);
    // The target folder must stay empty, so the cancel comes before any file is copied.
    EXPECT_TRUE(fs::is_empty(emu::nativePath(target)));
}

// Rows keep product alpha or no product at all. ch3's root carries gamma, so the whole chapter is
// left out of the copy and listed. ch2 keeps its unvalued root but loses its beta paragraph.
TEST_F(FilterRun, ABookIsCopiedFilteredAndTheLeftOutChapterListed) {
    FdkObjectId book = openBook();
    std::string target = docs::tempFolder();
    setClassicRows({{"product", {"alpha", "<no value>"}}});
    vexa_filterOptions.filterType = VEXA_FILTER_DUPLICATE;
    vexa_filterOptions.fileKind = VEXA_FILTER_FILE_BOOK;
    // The post-book prompt produces the timing message and the "not saved yet" notice checked
    // below.
    vexa_promptPostBookFilter = 1;
    vexa_filterSource = book;
    qf_StrAssign(&vexa_filterTargetFolder, target.c_str());
    std::string ch2Before = docs::readFile(folder + "\\ch2.fm");
    FdkObjectId copy = vexa_RunFilter(1, 1);
    ASSERT_GT(copy, 1000u);
    EXPECT_EQ(vexa_filterSource, copy);
    char *path = FdkGetString(0, copy, FDK_P_DOC_PATH);
    // The copy of the book takes the source book's file name inside the target folder.
    EXPECT_EQ(std::string(path), target + "\\guide.book");
    FdkFreeString(path);
    EXPECT_TRUE(fs::exists(emu::nativePath(target + "\\guide.book")));
    EXPECT_EQ(docs::readFile(folder + "\\ch2.fm"), ch2Before) << "the source files stay";
    EXPECT_TRUE(shownContains("The book was filtered in"));
    EXPECT_TRUE(shownContains("The filtered copy of the book is open, but the filtering is not saved yet"));
    std::string copied = emu::dumpBook(copy);
    EXPECT_EQ(copied.find("ch3.fm"), std::string::npos) << "ch3 was marked to be left out\n" << copied;
    EXPECT_NE(copied.find("ch2.fm"), std::string::npos) << copied;
    EXPECT_TRUE(shownContains("These documents were left out of the filtered copy of the book:\n\n  - ch3.fm\n"));
    // The copied chapter is open under its path in the target folder, separate from the source
    // ch2.fm whose file stays unchanged.
    FdkObjectId ch2 = qf_GetDocByPath((target + "\\ch2.fm").c_str());
    ASSERT_NE(ch2, 0u);
    EXPECT_EQ(tagsInOrder(ch2), std::vector<std::string>{"Chapter"}) << "the beta paragraph is deleted in the copy";
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_DISPLAYING), 1);
}

// The run is driven by client calls: Filter_Type D and Filter_Path set up the copy. Saves 1 and 3
// are made to fail in turn, and each failure must answer 112.
TEST_F(FilterRun, ABookCopyWhoseSaveFailsAnswers112AndLeavesTheSourceWhereItWas) {
    FdkObjectId book = openBook();
    std::string target = docs::tempFolder();
    setClassicRows({{"product", {"alpha", "<no value>"}}});
    ASSERT_EQ(vexa_HandleClientCall("SetParm---Filter_Type---D"), 1);
    ASSERT_EQ(vexa_HandleClientCall(("SetParm---Filter_Path---" + target).c_str()), 1);
    std::vector<std::string> files = {"guide.book", "ch1.fm", "ch2.fm", "ch3.fm"}, before;
    for (const std::string &f : files)
        before.push_back(docs::readFile(folder + "\\" + f));
    for (int nth : {1, 3}) { // the book's copy, the second chapter's copy
        SCOPED_TRACE(nth);
        // Only the nth FdkSave call fails with FDK_E_FILE_IO. The failures are cleared before the
        // checks so that reading the files back is not affected.
        emu::injectFailure("FdkSave", static_cast<uint64_t>(nth), FDK_E_FILE_IO);
        EXPECT_EQ(vexa_HandleClientCall("FilterFile---guide.book"), 112);
        emu::clearFailures();
        for (size_t i = 0; i < files.size(); i++) {
            EXPECT_EQ(docs::readFile(folder + "\\" + files[i]), before[i]) << files[i];
            // After each failed copy, every source file must be byte-for-byte as before and still
            // open from its original path.
            EXPECT_NE(qf_GetDocId((folder + "\\" + files[i]).c_str(), 0, 1), 0u) << files[i] << " is open from its file";
        }
    }
    (void)book;
}

// No duplicate type is set here, and the run returns the book itself. The filtered paragraphs are
// therefore hidden in the open chapters rather than deleted.
TEST_F(FilterRun, RestoreBookRestoresEveryOpenDocumentAndTellsTheClient) {
    FdkObjectId book = openBook();
    setClassicRows({{"product", {"alpha", "<no value>"}}});
    vexa_filterOptions.fileKind = VEXA_FILTER_FILE_BOOK;
    vexa_filterSource = book;
    EXPECT_EQ(vexa_RunFilter(1, 1), book);
    // The variable ch1 holds ch2.fm, whose beta paragraph is the one that gets Hidden.
    FdkObjectId ch1 = qf_GetDocByPath((folder + "\\ch2.fm").c_str());
    ASSERT_NE(ch1, 0u);
    EXPECT_EQ(conditionsOf(ch1, docs::element(ch1, "Para", 0)), std::vector<std::string>{"Hidden"});
    emu::registerTestClient("Watcher", [](const std::string &) { return 0; });
    qf_StrAssign(&vexa_clientCallState.notificationClient, "Watcher");
    vexa_clientCallState.notificationsOn = 1;
    // RestoreBook is given no book id; the session's active book is set to this book just before
    // the call, and the alert is answered Yes.
    FdkSetId(0, 0, FDK_P_SESS_ACTIVE_BOOK, book);
    emu::answerAlerts({true});
    EXPECT_EQ(vexa_RestoreBook(0, 1), 1);
    EXPECT_EQ(conditionsOf(ch1, docs::element(ch1, "Para", 0)), std::vector<std::string>{});
    // After the restore, the chapter has no conditions on the paragraph and shows all conditions
    // again.
    EXPECT_EQ(FdkGetInt(0, ch1, FDK_P_DOC_SHOW_ALL_CONDITIONS), 1);
    EXPECT_EQ(clientTexts(), (std::vector<std::string>{"VEXA_Filter_RestoreBook_Start", "VEXA_Filter_RestoreBook_Complete"}));
}

} // namespace
