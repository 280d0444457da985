// Element locations, selections and structure edits leaving tree and text consistent.
#include <string>

#include "doclib/qf_ranges.h"
#include "doclib/qf_walk.h"
#include "doclib_test.h"
#include "foundation/qf_strings.h"

using doclib_test::root;
using doclib_test::tree;

namespace {

// Sec holds a Head followed by three P elements, and Empty has no children. Until edits reorder
// them, p(0), p(1) and p(2) are "one", "two" and "three".
const char *kXml = "<Doc><Sec><Head>Title</Head><P>one</P><P>two</P><P>three</P></Sec><Empty/></Doc>";

class RangesTest : public EmuTest {
protected:
    void SetUp() override {
        EmuTest::SetUp();
        doc = docs::fromXml(kXml);
        sec = docs::element(doc, "Sec");
    }
    // Looks up the n-th P, counting from 0, each time it is called, so after inserts or moves it
    // names whichever P is now in that place.
    FdkObjectId p(int n) { return docs::element(doc, "P", n); }
    FdkObjectId doc = 0, sec = 0;
};

TEST_F(RangesTest, LocationTypes) {
    FdkObjectId p1 = p(0), empty = docs::element(doc, "Empty"), text = FdkGetId(doc, p1, FDK_P_ELEM_FIRST_CHILD);
    FdkElementRange r{};
    // END_OF_CONTENT on a childless element gives no child and an offset of FDK_OFFSET_END.
    ASSERT_EQ(qf_GetElementRange(doc, empty, QF_LOC_END_OF_CONTENT, &r), 1);
    EXPECT_EQ(r.beg.parentId, empty);
    EXPECT_EQ(r.beg.childId, 0u);
    EXPECT_EQ(r.beg.offset, FDK_OFFSET_END);
    // On Sec, which has children, the end of content has offset 0. FDK_OFFSET_END therefore marks
    // only the childless case, the same rule the next test builds with f ? 0 : FDK_OFFSET_END.
    ASSERT_EQ(qf_GetElementRange(doc, sec, QF_LOC_END_OF_CONTENT, &r), 1);
    EXPECT_EQ(r.beg.offset, 0);
    // WHOLE is placed in the parent: it starts at the element itself and ends before its next
    // sibling, p(1).
    ASSERT_EQ(qf_GetElementRange(doc, p1, QF_LOC_WHOLE, &r), 1);
    EXPECT_TRUE(r.beg.parentId == sec && r.beg.childId == p1 && r.end.childId == p(1));
    // text nodes: 3 and 4 act as 1 and 2
    FdkElementRange before{}, first{};
    qf_GetElementRange(doc, text, QF_LOC_BEFORE, &before);
    qf_GetElementRange(doc, text, QF_LOC_FIRST_CHILD, &first);
    EXPECT_EQ(qf_ElementRangesEqual(&before, &first), 1);
    // the highest-level element: 1 and 2 fail, 5 and 6 succeed
    FdkElementRange untouched{};
    // 7 is a marker value: it shows that a failed call leaves the output range as it was.
    untouched.beg.offset = 7;
    // The root has no parent, so there is no place before or after it.
    EXPECT_EQ(qf_GetElementRange(doc, root(doc), QF_LOC_BEFORE, &untouched), 0);
    EXPECT_EQ(qf_GetElementRange(doc, root(doc), QF_LOC_AFTER, &untouched), 0);
    EXPECT_EQ(untouched.beg.offset, 7);
    EXPECT_EQ(qf_GetElementRange(doc, root(doc), QF_LOC_WHOLE, &r), 1);
    EXPECT_EQ(qf_GetElementRange(doc, root(doc), QF_LOC_CONTENT, &r), 1);
    EXPECT_EQ(qf_GetElementRange(0, p1, QF_LOC_WHOLE, &r), 0);
    // type 5 on a text node selects exactly its text
    ASSERT_EQ(qf_SelectElementRange(doc, text, QF_LOC_WHOLE), 1);
    EXPECT_EQ(docs::textOfRange(doc, FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION)), "one");
    // For the root, the range has parent 0, the root as its child, and end child 0.
    qf_ElementToRange(doc, root(doc), &r);
    EXPECT_TRUE(r.beg.parentId == 0 && r.beg.childId == root(doc) && r.end.childId == 0);
    qf_ClearElementRange(&r);
    qf_CopyElementRange(&before, &r);
    EXPECT_EQ(before.beg.childId, 0u);
}

TEST_F(RangesTest, RangesInsideAnElementAsTheLocationTypesDefineThem) {
    // Inside an element known to be no text node the range is formed in the caller; read or known,
    // with or without a walk's record, it is {E,F,0}..{E,0,X} cut to the type.
    struct Case {
        // Four kinds of element: one with element children, one with only text, one childless, and
        // the root.
        const char *what;
        FdkObjectId e;
    } cases[] = {{"children", sec}, {"text only", p(0)}, {"no children", docs::element(doc, "Empty")}, {"highest", root(doc)}};
    for (const Case &c : cases) {
        FdkObjectId f = FdkGetId(doc, c.e, FDK_P_ELEM_FIRST_CHILD);
        // first is {E,F,0}. end is {E,0,0} when E has a first child, and {E,0,FDK_OFFSET_END} when
        // it has none, so for Empty both show no child.
        FdkElementLoc first{c.e, f, 0}, end{c.e, 0, f ? 0 : FDK_OFFSET_END};
        const std::pair<int, FdkElementRange> types[] = {
            {QF_LOC_FIRST_CHILD, {first, first}}, {QF_LOC_END_OF_CONTENT, {end, end}}, {QF_LOC_CONTENT, {first, end}}};
        for (const auto &[type, want] : types)
            for (int textNode : {0, -1}) {
                QfTaggedDefs walk{};
                FdkElementRange r{};
                ASSERT_EQ(qf_GetElementRangeInWalk(doc, c.e, type, textNode, textNode ? nullptr : &walk, &r), 1);
                EXPECT_EQ(qf_ElementRangesEqual(&r, &want), 1) << c.what << " type " << type << " known " << textNode;
                // The record is freed after each call, so every call starts with an empty one.
                qf_FreeTaggedDefs(&walk);
            }
    }
}

TEST_F(RangesTest, InsertsAndTextsKeepTreeAndTextConsistent) {
    FdkObjectId empty = docs::element(doc, "Empty");
    // Inserting as the first child into childless Empty returns the new element's id, or 0 if the
    // insert fails.
    FdkObjectId only = qf_InsertElement(doc, empty, "P", QF_LOC_FIRST_CHILD);
    ASSERT_NE(only, 0u);
    EXPECT_EQ(qf_SetElementText(doc, only, "new", QF_LOC_CONTENT), 1);
    // END_OF_CONTENT adds the new Head as Sec's last child, after "three".
    FdkObjectId last = qf_InsertElement(doc, sec, "Head", QF_LOC_END_OF_CONTENT);
    ASSERT_NE(last, 0u);
    qf_SetElementText(doc, last, "end", QF_LOC_CONTENT);
    // The new P becomes the next sibling of "one", which moves the later P elements up one index.
    FdkObjectId after = qf_InsertElementAfter(doc, p(0), "P");
    qf_SetElementText(doc, after, "between", QF_LOC_CONTENT);
    // An unknown definition name inserts nothing and returns 0.
    EXPECT_EQ(qf_InsertElement(doc, sec, "NoSuchDef", QF_LOC_FIRST_CHILD), 0u);
    // Inserting before the root fails because the root has no parent.
    EXPECT_EQ(qf_InsertElement(doc, root(doc), "P", QF_LOC_BEFORE), 0u);
    // After the insert, p(2) is "two", which the check below shows as TWO.
    qf_SetElementText(doc, p(2), "TWO", QF_LOC_CONTENT); // replaces the whole content
    EXPECT_EQ(tree(doc, root(doc)),
              "Doc(Sec(Head('Title') P('one') P('between') P('TWO') P('three') Head('end')) Empty(P('new')))");
    // The flow text follows the tree, with each element's text on its own line.
    EXPECT_EQ(docs::textOf(doc, sec), "Title\none\nbetween\nTWO\nthree\nend");
    // The content goes but the element stays; a P without text appears as a bare P.
    qf_ClearElementContent(doc, p(2));
    EXPECT_EQ(tree(doc, sec), "Sec(Head('Title') P('one') P('between') P P('three') Head('end'))");
    // The definition changes in place and the text "one" is kept. An unknown definition returns 0
    // and leaves the tree as it is.
    EXPECT_EQ(qf_SetElementDef(doc, p(0), "Head"), 1);
    EXPECT_EQ(qf_SetElementDef(doc, p(0), "Missing"), 0);
    EXPECT_EQ(tree(doc, sec), "Sec(Head('Title') Head('one') P('between') P P('three') Head('end'))");
}

TEST_F(RangesTest, MovesUpAndDownAndRefusals) {
    // A successful move returns 0. Up swaps the element with its previous sibling, so "three" now
    // comes before "two".
    EXPECT_EQ(qf_MoveElement(doc, p(2), QF_MOVE_UP_DIRECTION), 0);
    EXPECT_EQ(tree(doc, sec), "Sec(Head('Title') P('one') P('three') P('two'))");
    // Direction 2 moves down: the Head swaps with the P after it, and the text order below follows
    // the new tree.
    EXPECT_EQ(qf_MoveElement(doc, docs::element(doc, "Head"), 2), 0);
    EXPECT_EQ(tree(doc, sec), "Sec(P('one') Head('Title') P('three') P('two'))");
    EXPECT_EQ(docs::textOf(doc, sec), "one\nTitle\nthree\ntwo");
    // A snapshot to prove that none of the refused or failed moves below changes the tree.
    std::string before = tree(doc, root(doc));
    EXPECT_EQ(qf_MoveElement(doc, p(0), QF_MOVE_UP_DIRECTION), QF_MOVE_REFUSED);  // first child up
    EXPECT_EQ(qf_MoveElement(doc, p(2), 2), QF_MOVE_REFUSED);                     // last child down
    EXPECT_EQ(qf_MoveElement(doc, root(doc), 2), QF_MOVE_REFUSED);                // no parent
    EXPECT_EQ(qf_MoveElement(0, p(0), 2), QF_ERR_NO_DOC);
    EXPECT_EQ(qf_MoveElement(doc, 0, 2), QF_ERR_NO_OBJECT);
    EXPECT_EQ(tree(doc, root(doc)), before);
    FdkObjectId table = docs::openFixture("sample.fm");
    // A table cell cannot be moved, so the move is refused.
    EXPECT_EQ(qf_MoveElement(table, docs::element(table, "Cell", 1), QF_MOVE_UP_DIRECTION), QF_MOVE_REFUSED);
}

TEST_F(RangesTest, MoveKeepsTheUsersClipboard) {
    // "one" is copied to the clipboard, and the move comes between this copy and the paste.
    ASSERT_EQ(qf_CopyElement(doc, p(0)), 0);
    ASSERT_EQ(qf_MoveElement(doc, p(2), QF_MOVE_UP_DIRECTION), 0);
    // A collapsed range in Sec with no child and offset 0 is the end of Sec's content, so the
    // paste adds the copy as the last child.
    FdkElementRange at{{sec, 0, 0}, {sec, 0, 0}};
    FdkSetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION, &at);
    ASSERT_EQ(FdkPasteClipboard(doc, 0), 0);
    EXPECT_EQ(tree(doc, sec), "Sec(Head('Title') P('one') P('three') P('two') P('one'))");
}

TEST_F(RangesTest, SelectionsAndTheirKinds) {
    // A fresh document has no selection.
    EXPECT_EQ(qf_GetSelectionKind(doc), QF_SEL_NONE);
    qf_SelectElement(doc, p(1));
    EXPECT_EQ(qf_GetSelectedElement(doc, 1, 1), p(1));
    EXPECT_EQ(qf_GetSelectionKind(doc), QF_SEL_ONE_ELEMENT);
    EXPECT_EQ(qf_GetSelectedWholeElement(doc, -1, 0), p(1));
    // Asking for a table when the selected element is a P gives 0; -1 above accepts any type.
    EXPECT_EQ(qf_GetSelectedWholeElement(doc, FDK_ELEM_TABLE, 0), 0u);
    EXPECT_EQ(qf_GetSelectionRelation(doc, p(1)), QF_LOC_WHOLE);
    // two siblings: the first of them
    FdkElementRange two{{sec, p(0), 0}, {sec, p(2), 0}};
    FdkSetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION, &two);
    EXPECT_EQ(qf_GetSelectedElement(doc, 1, 1), p(0));
    EXPECT_EQ(qf_GetSelectionKind(doc), QF_SEL_ELEMENTS);
    // The list belongs to the caller, who frees it with FdkFreeInts.
    FdkInts all = qf_GetSelectedElements(doc, 1, 1);
    ASSERT_EQ(all.len, 2u);
    EXPECT_EQ(all.val[1], int32_t(p(1)));
    FdkFreeInts(&all);
    // an insertion point inside an element's text
    FdkObjectId text = FdkGetId(doc, p(2), FDK_P_ELEM_FIRST_CHILD);
    // A caret two characters into the text of "three".
    FdkElementRange caret{{p(2), text, 2}, {p(2), text, 2}};
    FdkSetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION, &caret);
    EXPECT_EQ(qf_GetSelectedElement(doc, 1, 1), p(2));
    // With its second argument set to 0, an insertion point yields no element.
    EXPECT_EQ(qf_GetSelectedElement(doc, 0, 1), 0u);
    EXPECT_EQ(qf_GetSelectionKind(doc), QF_SEL_INSERTION_POINT);
    // Each location type that is selected is reported back as the same relation.
    qf_SelectElementRange(doc, p(2), QF_LOC_BEFORE);
    EXPECT_EQ(qf_GetSelectionRelation(doc, p(2)), QF_LOC_BEFORE);
    qf_SelectElementRange(doc, sec, QF_LOC_FIRST_CHILD);
    EXPECT_EQ(qf_GetSelectionRelation(doc, sec), QF_LOC_FIRST_CHILD);
    qf_SelectElementRange(doc, sec, QF_LOC_CONTENT);
    EXPECT_EQ(qf_GetSelectionRelation(doc, sec), QF_LOC_CONTENT);
    FdkObjectId active = 0;
    // The function reports the document through its out-parameter and returns the first element of
    // Sec's content, the Head.
    EXPECT_EQ(qf_GetActiveSelectedElement(&active), docs::element(doc, "Head")); // first of the content
    EXPECT_EQ(active, doc);
    // Errors are only reported through qf_lastError, so it is reset first; otherwise a value left
    // by an earlier call could pass the check.
    qf_lastError = 0;
    EXPECT_EQ(qf_GetSelectedElement(0, 1, 1), 0u);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_DOC);
}

TEST_F(RangesTest, ReplacingAMarkerByItsTextAndPages) {
    FdkObjectId sample = docs::openFixture("sample.fm");
    FdkObjectId para = docs::element(sample, "Para");
    // The Index marker's text stays behind as plain text, the last child of Para.
    qf_ReplaceWithText(sample, docs::element(sample, "Index"));
    EXPECT_EQ(tree(sample, para), "Para('Install the server first.' Emphasis('now') 'install')");
    // The table lies on one page, so the list has one entry.
    FdkInts pages = qf_GetElementPages(sample, docs::element(sample, "Table"));
    EXPECT_EQ(pages.len, 1u);
    FdkFreeInts(&pages);
    FdkInts nums = qf_GetElementPageNums(sample, para);
    ASSERT_EQ(nums.len, 1u);
    EXPECT_EQ(nums.val[0], 1);
    FdkFreeInts(&nums);
    // The page number as a string, "1", for the page holding the first Cell.
    FdkStrings texts = qf_GetElementPageNumStrings(sample, docs::element(sample, "Cell"));
    ASSERT_EQ(texts.len, 1u);
    EXPECT_STREQ(texts.val[0], "1");
    FdkFreeStrings(&texts);
    // Makes sample the active document and selects the Row, which the selected-element lookup then
    // returns.
    qf_ShowObject(sample, docs::element(sample, "Row"));
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC), sample);
    EXPECT_EQ(qf_GetSelectedElement(sample, 1, 0), docs::element(sample, "Row"));
}

} // namespace
