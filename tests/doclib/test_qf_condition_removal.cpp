// Condition removal: every condition tag goes from text and rows; text, character properties,
// attributes and everything else stay as they were (the saved document's canonical dump).
#include <string>

#include "doclib/qf_condition_removal.h"
#include "doclib/qf_session_docs.h"
#include "doclib_fixture.h"
#include "foundation/qf_dialogs.h"
#include "foundation/qf_status_window.h"
#include "host/fdk_client.h"

namespace {

// The same document with the condition tags (C) and without (plain).
std::string docText(bool conditions) {
    // Gives either the conditions attribute or nothing, so one template builds both variants.
    // "&#10;" separates two condition names inside one attribute.
    auto c = [&](const char *names) { return conditions ? std::string(" conditions=\"") + names + "\"" : ""; };
    // Main flow: two P elements, then a table whose Row and cell text carry Internal. A Notes flow
    // follows. The conditioned runs also carry strike, color, a character format, underline and
    // background, so the comparison shows that these survive removal.
    return std::string("<vexa-document version=\"1\" next-unique-id=\"50\">"
                       "<character-formats><format name=\"Em\"/></character-formats>"
                       "<condition-formats><condition name=\"Internal\" shown=\"0\"/><condition name=\"Draft\"/>"
                       "</condition-formats><element-definitions>"
                       "<definition tag=\"Doc\" type=\"1\"/><definition tag=\"P\" type=\"1\" paragraph-format=\"Body\">"
                       "<attribute name=\"product\" type=\"0\"/></definition>"
                       "<definition tag=\"Table\" type=\"8\"/><definition tag=\"Body\" type=\"11\"/>"
                       "<definition tag=\"Row\" type=\"13\"/><definition tag=\"Cell\" type=\"14\"/>"
                       "</element-definitions><flow name=\"A\" main=\"1\" structured=\"1\">"
                       "<element tag=\"Doc\" unique-id=\"1\">"
                       "<element tag=\"P\" unique-id=\"2\"><attr name=\"product\"><value v=\"alpha\"/></attr>"
                       "<text unique-id=\"3\"><run t=\"Plain \"/><run t=\"hidden\" strike=\"1\" color=\"Red\"") +
           c("Internal&#10;Draft") +
           "/><run t=\" and \"/><run t=\"draft\" char-format=\"Em\" underline=\"2\"" + c("Draft") +
           "/></text></element>"
           "<element tag=\"P\" unique-id=\"4\"><text unique-id=\"5\"><run t=\"Second\"" + c("Draft") +
           "/></text></element>"
           "<element tag=\"Table\" unique-id=\"6\"><element tag=\"Body\" unique-id=\"7\">"
           "<element tag=\"Row\" unique-id=\"8\"" + c("Internal") + "><element tag=\"Cell\" unique-id=\"9\">"
           "<text unique-id=\"10\"><run t=\"cell\"" + c("Internal") + "/></text></element></element>"
           "</element></element></element></flow>"
           "<flow name=\"Notes\" structured=\"1\"><element tag=\"Doc\" unique-id=\"20\">"
           "<element tag=\"P\" unique-id=\"21\"><text unique-id=\"22\"><run t=\"note\" background=\"Yellow\"" +
           c("Draft") + "/></text></element></element></flow></vexa-document>";
}

class ConditionRemoval : public DoclibTest {
protected:
    // The document's canonical dump after a save and a reload.
    std::string savedDump(FdkObjectId doc) {
        // Saving and reopening before the dump means both sides of a comparison pass through the
        // same save. The reopened copy is closed after dumping.
        std::string path = docs::tempFolder() + "\\saved.fm";
        EXPECT_NE(docs::save(doc, path), 0u);
        FdkObjectId again = docs::open(path, true, false, true);
        std::string dump = emu::dumpDocument(again);
        FdkClose(again, 1);
        return dump;
    }
};

TEST_F(ConditionRemoval, DocumentLosesEveryConditionAndKeepsEverythingElse) {
    FdkObjectId plain = docs::fromText(docText(false));
    std::string expected = savedDump(plain);
    FdkClose(plain, 1);
    FdkObjectId doc = docs::fromText(docText(true));
    std::string before = emu::dumpDocument(doc);
    // Guards that the two variants really differ, so the later equality means something.
    ASSERT_NE(before, expected);

    qf_RemoveDocConditions(doc, 0, 0, 0, 0); // remove 0 changes nothing
    EXPECT_EQ(emu::dumpDocument(doc), before);

    // Selects offsets 1 to 3 of the first paragraph. The checks below show the selection is put
    // back on the same object and offsets.
    FdkTextRange sel{{FdkGetId(0, doc, FDK_P_DOC_FIRST_PGF), 1}, {FdkGetId(0, doc, FDK_P_DOC_FIRST_PGF), 3}};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &sel);
    EXPECT_EQ(qf_RemoveDocConditions(doc, 1, 0, 0, 0), 0);
    EXPECT_EQ(savedDump(doc), expected);
    FdkTextRange after = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
    EXPECT_EQ(after.beg.objId, sel.beg.objId);
    EXPECT_EQ(after.beg.offset, 1);
    EXPECT_EQ(after.end.offset, 3);
    FdkClose(doc, 1);
}

TEST_F(ConditionRemoval, SubtreeOnlyAndAnElementWithoutChildrenStaysAlone) {
    FdkObjectId doc = docs::fromText(docText(true));
    FdkObjectId second = docs::element(doc, "P", 1);
    FdkObjectId secondText = FdkGetId(doc, second, FDK_P_ELEM_FIRST_CHILD);
    // Counts the conditions on the character at an element's text start plus offset.
    auto condsAt = [&](FdkObjectId elem, int offset = 0) {
        FdkTextLoc at = FdkGetTextRange(doc, elem, FDK_P_ELEM_TEXT_RANGE).beg;
        at.offset += offset;
        FdkPropVal v = FdkGetTextPropVal(doc, &at, FDK_TP_CONDITIONS);
        uint32_t n = v.propVal.u.isval.len;
        FdkFreePropVal(&v);
        return n;
    };
    // The text node has no children: only its own text loses the condition.
    qf_RemoveSubtreeConditions(doc, secondText, 1, 0, 0, 0);
    EXPECT_EQ(condsAt(secondText), 0u);
    // The row's conditions live on its formatting object. Removing conditions from the second P's
    // text node left this row's Internal in place.
    FdkObjectId row = FdkGetId(doc, docs::element(doc, "Row"), FDK_P_ELEM_FORMATTING);
    FdkInts rowConds = FdkGetInts(doc, row, FDK_P_ROW_CONDITIONS);
    EXPECT_EQ(rowConds.len, 1u);
    FdkFreeInts(&rowConds);
    // Offset 6 skips "Plain " and lands in "hidden", which carries both Internal and Draft.
    EXPECT_EQ(condsAt(docs::element(doc, "P", 0), 6), 2u); // "hidden";
    // The table's subtree: the row and its cell text.
    qf_RemoveSubtreeConditions(doc, docs::element(doc, "Table"), 1, 0, 0, 0);
    rowConds = FdkGetInts(doc, row, FDK_P_ROW_CONDITIONS);
    EXPECT_EQ(rowConds.len, 0u);
    FdkFreeInts(&rowConds);
    EXPECT_EQ(condsAt(docs::element(doc, "Cell")), 0u);
    EXPECT_EQ(condsAt(docs::element(doc, "P", 0), 6), 2u); // "hidden";
    FdkClose(doc, 1);
}

class BookConditionRemoval : public ConditionRemoval {
protected:
    // Dialog results are set up before the base setup, and the client is initialised after it.
    // Teardown unloads the plugin only after the base teardown.
    void SetUp() override {
        qf_InitDialogResults();
        ConditionRemoval::SetUp();
        F_ApiClientInit(FDK_KIT_VERSION);
    }
    void TearDown() override {
        ConditionRemoval::TearDown();
        emu::unloadPlugin();
    }
};

TEST_F(BookConditionRemoval, OpenDocumentsOnlyAndACancelStopsTheRun) {
    std::string dir = docs::tempFolder();
    for (const char *name : {"a.fm", "b.fm", "c.fm"})
        docs::writeFile(dir + "\\" + name, docText(true));
    // The book lists three chapters, but only a and c are opened below.
    docs::writeFile(dir + "\\two.book", "<vexa-book version=\"1\"><component path=\"a.fm\" type=\"512\"/>"
                                        "<component path=\"b.fm\" type=\"512\"/><component path=\"c.fm\" type=\"512\"/>"
                                        "</vexa-book>");
    FdkObjectId plain = docs::fromText(docText(false));
    std::string expected = savedDump(plain);
    FdkClose(plain, 1);
    FdkObjectId book = docs::open(dir + "\\two.book");
    FdkObjectId a = docs::open(dir + "\\a.fm");
    FdkObjectId c = docs::open(dir + "\\c.fm");
    std::string withConditions = emu::dumpDocument(c);

    // Each document polls before each of its two flows, the book after each document: the
    // cancel at the book's first poll leaves c as it was.
    emu::pressEscAtPoll(3);
    emu::answerAlerts({true});
    EXPECT_EQ(qf_RemoveBookConditions(book, 0, 1, 0, 0, 0), 0);
    EXPECT_EQ(emu::alerts().back().text, "Operation cancelled.");
    EXPECT_EQ(savedDump(a), expected);
    EXPECT_EQ(emu::dumpDocument(c), withConditions);
    // The run returns 0, closes its status dialog, and never opens b.
    EXPECT_EQ(qf_GetDocByPath((dir + "\\b.fm").c_str()), 0u); // closed documents are not opened
    EXPECT_EQ(qf_statusDialog, 0u);

    emu::clearAlerts();
    // Without Esc the second run reaches c and raises no alert.
    EXPECT_EQ(qf_RemoveBookConditions(book, 0, 1, 0, 0, 0), 0);
    EXPECT_EQ(savedDump(c), expected);
    EXPECT_TRUE(emu::alerts().empty());
}

} // namespace
