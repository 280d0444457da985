// Finding elements, tags and texts, text marks.
#include <string>
#include <vector>

#include "doclib/qf_elements.h"
#include "doclib/qf_walk.h"
#include "doclib_test.h"
#include "foundation/qf_strings.h"

using doclib_test::root;

namespace {

// Each test gets its own freshly opened sample.fm, so marks or edits made by one test are not seen
// by the next.
class ElementsTest : public EmuTest {
protected:
    // The base setup runs before the fixture is opened. The assertion ends the test when the open
    // yields id 0.
    void SetUp() override {
        EmuTest::SetUp();
        doc = docs::openFixture("sample.fm");
        ASSERT_NE(doc, 0u);
    }
    // Copies the reader's string into a std::string and frees it with qf_StrFree, so tests compare
    // by value without leaking. The arguments pass through unchanged: first paragraph only,
    // maximum characters, whole, newlines. The call with element 0 further down expects "" back,
    // not a null pointer.
    std::string text(FdkObjectId e, int firstPgf, int maxChars, int whole, int newlines) {
        char *t = qf_GetElementText(doc, e, firstPgf, maxChars, whole, newlines);
        std::string out = t;
        qf_StrFree(&t);
        return out;
    }
    // Id of the opened fixture; 0 until SetUp runs.
    FdkObjectId doc = 0;
};

// Each case searches from 0, which means the whole document, with "*" matching anything. All
// wildcards give the root chapter, because it is the first element met.
TEST_F(ElementsTest, FindersWithWildcards) {
    FdkObjectId chapter = root(doc), para = docs::element(doc, "Para");
    struct Case {
        const char *tag, *attr, *value;
        FdkObjectId expected;
    } cases[] = {
        {"*", "*", "*", chapter},
        {"Para", "*", "*", para},
        {"*", "status", "final", docs::element(doc, "Para", 1)},
        {"Para", "audience", "expert", docs::element(doc, "Para", 2)},
        {"*", "product", "*", chapter}, // declared, though unset
        {"Para", "product", "beta", 0}, // only the first value counts
        {"NoSuchTag", "*", "*", 0},
    };
    // On failure, the streamed tag, attribute and value show which case broke.
    for (const Case &c : cases)
        EXPECT_EQ(qf_FindElementWith(doc, 0, c.tag, c.attr, c.value, ""), c.expected) << c.tag << " " << c.attr << " " << c.value;
    // a start element limits the search to its subtree
    EXPECT_EQ(qf_FindElementWith(doc, docs::element(doc, "Table"), "*", "audience", "*", ""), 0u);
    // An empty tag matches any tag. Here "Cell" narrows the text search to cells, so "443" finds
    // the Cell at index 5.
    EXPECT_EQ(qf_FindElementByText(doc, 0, "Cell", "443"), docs::element(doc, "Cell", 5));
    EXPECT_EQ(qf_FindElementByText(doc, 0, "", "Ports"), docs::element(doc, "Table")); // its first paragraph
    EXPECT_EQ(qf_FindChildByTag(doc, chapter, "Table", 0), docs::element(doc, "Table"));
    EXPECT_EQ(qf_FindNextSiblingByTag(doc, para, "Para", 0), docs::element(doc, "Para", 1));
    FdkObjectId cell = docs::element(doc, "Cell");
    // With "Cell" the cell matches itself; with "Table" the search climbs to the enclosing table.
    EXPECT_EQ(qf_FindAncestorOrSelf(doc, cell, "Cell", 1), cell);
    EXPECT_EQ(qf_FindAncestorOrSelf(doc, cell, "Table", 0), docs::element(doc, "Table"));
    // The fourth argument limits the climb. The Row lies on the cell's path, so it is returned
    // before the Chapter is reached. The Para does not lie on that path, so the second search
    // climbs on to the chapter.
    EXPECT_EQ(qf_FindAncestor(doc, cell, "Chapter", docs::element(doc, "Row")), docs::element(doc, "Row"));
    EXPECT_EQ(qf_FindAncestor(doc, cell, "Chapter", para), chapter);
    // The checked variant rejects document 0 with result 0 and records QF_ERR_NO_DOC.
    EXPECT_EQ(qf_FindAncestorOrSelfChecked(0, cell, "Cell", 1), 0u);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_DOC);
}

// The root is looked up by flow name. An empty name and "Main" both give the chapter. The
// unstructured "Notes" flow and an unknown name both give 0.
TEST_F(ElementsTest, RootsTopsAndFlows) {
    FdkObjectId chapter = root(doc);
    EXPECT_EQ(qf_GetRootElement(doc, "", 0), chapter);
    EXPECT_EQ(qf_GetRootElement(doc, "Main", 0), chapter);
    EXPECT_EQ(qf_GetRootElement(doc, "Notes", 0), 0u); // unstructured
    EXPECT_EQ(qf_GetRootElement(doc, "Nowhere", 0), 0u);
    FdkObjectId cell = docs::element(doc, "Cell");
    EXPECT_EQ(qf_GetTopElement(doc, cell), chapter);
    EXPECT_EQ(qf_GetTopElement(0, cell), chapter); // the active document
    FdkObjectId main = FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW);
    // A cell's flow is found through its text; a frame of the main flow also maps back to that
    // flow. The document id itself lies in no flow and gives 0.
    EXPECT_EQ(qf_GetFlowOf(doc, cell), main);
    FdkTextRange r = FdkGetTextRange(doc, cell, FDK_P_ELEM_TEXT_RANGE);
    EXPECT_EQ(qf_GetFlowOf(doc, FdkGetId(doc, main, FDK_P_FLOW_FIRST_FRAME)), main);
    EXPECT_NE(r.beg.objId, 0u);
    EXPECT_EQ(qf_GetFlowOf(doc, doc), 0u);
}

// A text node is the element whose tag is empty: the two agree on every element of the sample,
// text nodes, paragraphs, tables, rows and cells.
TEST_F(ElementsTest, TextNodesAreTheElementsWithoutTag) {
    int textNodes = 0, tagged = 0;
    // Depth-first walk with an explicit stack. Children are popped in reverse order, which does
    // not matter for counting.
    std::vector<FdkObjectId> todo{root(doc)};
    while (!todo.empty()) {
        FdkObjectId e = todo.back();
        todo.pop_back();
        char *tag = qf_GetElementTag(doc, e, 0);
        // The only rule checked: text node exactly when the tag is empty.
        EXPECT_EQ(qf_IsTextNode(doc, e), tag[0] ? 0 : 1) << "tag \"" << tag << "\"";
        (tag[0] ? tagged : textNodes)++;
        qf_StrFree(&tag);
        for (FdkObjectId c = FdkGetId(doc, e, FDK_P_ELEM_FIRST_CHILD); c; c = FdkGetId(doc, c, FDK_P_ELEM_NEXT_SIBLING))
            todo.push_back(c);
    }
    // The lower bounds make sure the walk reached both kinds, so the loop cannot pass with nothing
    // in it.
    EXPECT_GT(textNodes, 3);
    EXPECT_GT(tagged, 10);
    // Element 0 is also reported as a text node.
    EXPECT_EQ(qf_IsTextNode(doc, 0), 1);
    // an id that is no element of the document has no tag either
    char *none = qf_GetElementTag(doc, doc, 0);
    EXPECT_EQ(none[0], '\0');
    EXPECT_EQ(qf_IsTextNode(doc, doc), 1);
    qf_StrFree(&none);
    // Without a document the answer is still 1, but QF_ERR_NO_DOC is recorded.
    EXPECT_EQ(qf_IsTextNode(0, root(doc)), 1);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_DOC);
}

TEST_F(ElementsTest, TagsAndTexts) {
    FdkObjectId para = docs::element(doc, "Para");
    char *t = qf_GetElementTag(doc, para, 1); // no context label: the plain tag
    EXPECT_STREQ(t, "Para");
    qf_StrFree(&t);
    // A paragraph's first child is its text node, whose tag is empty.
    t = qf_GetElementTag(doc, FdkGetId(doc, para, FDK_P_ELEM_FIRST_CHILD), 0);
    EXPECT_STREQ(t, "");
    qf_StrFree(&t);
    // With no document the tag is an empty string, not a null pointer.
    t = qf_GetElementTag(0, para, 0);
    EXPECT_STREQ(t, "");
    EXPECT_EQ(qf_lastError, QF_ERR_NO_DOC);
    qf_StrFree(&t);

    // The children's texts are joined with no separator, so "first." runs straight into "now". A
    // maximum of 7 characters cuts the text to "Install".
    EXPECT_EQ(text(para, 0, 0, 0, 0), "Install the server first.now");
    EXPECT_EQ(text(para, 0, 7, 0, 0), "Install");
    // With newlines=1 each paragraph ends in "\n", so the title "Getting started" is followed by
    // "\n" and then the Para text.
    EXPECT_EQ(text(root(doc), 0, 0, 0, 1).substr(0, 30), "Getting started\nInstall the se");
    // firstPgf=1 stops after the first paragraph and keeps its newline.
    EXPECT_EQ(text(root(doc), 1, 0, 0, 1), "Getting started\n");
    EXPECT_EQ(text(docs::element(doc, "Cell", 3), 0, 0, 0, 0), "80");
    emu::setCellContentWithoutText(true);
    EXPECT_EQ(text(docs::element(doc, "Cell", 3), 0, 0, 0, 0), "80"); // through the cell's paragraph
    emu::setCellContentWithoutText(false);
    // A missing element gives QF_ERR_NO_OBJECT, unlike a missing document.
    EXPECT_EQ(text(0, 0, 0, 0, 0), "");
    EXPECT_EQ(qf_lastError, QF_ERR_NO_OBJECT);

    // a character cut keeps whole UTF-8 characters
    FdkObjectId utf = docs::fromXml("<Doc><P>\xC3\xA9\xC3\xA9\xC3\xA9 words</P></Doc>");
    // maxChars counts characters, not bytes. Each \xC3\xA9 is one two-byte character, so a limit
    // of 2 keeps four bytes.
    char *cut = qf_GetElementText(utf, docs::element(utf, "P"), 0, 2, 0, 0);
    EXPECT_STREQ(cut, "\xC3\xA9\xC3\xA9");
    qf_StrFree(&cut);
}

// Told whether an element is a text node, the reader gives what it gives reading the tag itself.
TEST_F(ElementsTest, TextWithKindKnownIsTheSame) {
    struct Flags {
        int firstPgf, maxChars, whole, newlines;
    } flags[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {0, 7, 1, 0}, {1, 255, 0, 0}, {0, 3, 0, 1}};
    emu::setCellContentWithoutText(true); // table cells through their paragraphs too
    // The walk globals are saved here and restored at the end, so this test leaves no walk state
    // behind.
    int32_t savedEnabled = qf_walkEnabled, savedMove = qf_walkLastMove;
    qf_walkEnabled = 1;
    // Seeding the last move as down lets the root itself be counted.
    qf_walkLastMove = QF_MOVE_DOWN;
    int elements = 0;
    for (FdkObjectId e = root(doc); e; e = qf_GetNextElementInOrder(doc, e)) {
        // Steps that arrived by moving back up revisit an element, so they are skipped and each
        // element is checked once.
        if (qf_walkLastMove == QF_MOVE_UP)
            continue;
        elements++;
        char *tag = qf_GetElementTag(doc, e, 0);
        int textNode = tag[0] ? 0 : 1;
        qf_StrFree(&tag);
        for (const Flags &f : flags) {
            // The kind passed in is derived from the tag exactly as qf_IsTextNode decides it, so
            // both readers must agree.
            char *known = qf_GetElementTextKnown(doc, e, textNode, f.firstPgf, f.maxChars, f.whole, f.newlines);
            EXPECT_EQ(text(e, f.firstPgf, f.maxChars, f.whole, f.newlines), known) << e << " " << f.maxChars;
            qf_StrFree(&known);
        }
    }
    qf_walkEnabled = savedEnabled;
    qf_walkLastMove = savedMove;
    emu::setCellContentWithoutText(false);
    EXPECT_GT(elements, 20);
}

TEST_F(ElementsTest, StrikethroughMarkSetAndCleared) {
    FdkObjectId title = docs::element(doc, "Title");
    qf_MarkElementText(doc, title);
    // A wholly struck title shows in the dump as its quoted text followed by {strike}.
    EXPECT_NE(emu::dumpDocument(doc).find("\"Getting started\"{strike}"), std::string::npos);
    qf_ClearTextMark(doc, title);
    EXPECT_EQ(emu::dumpDocument(doc).find("\"Getting started\"{strike}"), std::string::npos);
    // struck only in its middle: left as it is
    FdkObjectId para = docs::element(doc, "Para");
    // A Para struck only in its middle must dump identically before and after the clear.
    std::string before = emu::dumpDocument(doc);
    qf_ClearTextMark(doc, para);
    EXPECT_EQ(emu::dumpDocument(doc), before);
}

TEST_F(ElementsTest, DefinitionsConditionsAndContent) {
    // The sample defines 12 element names. The guard avoids indexing an empty list if the count
    // check fails.
    FdkStrings names = qf_GetElementDefNames(doc, 1, 1);
    EXPECT_EQ(names.len, 12u);
    EXPECT_STREQ(names.len ? names.val[0] : "", "Cell");
    FdkFreeStrings(&names);
    // Only one definition is of the table-row kind.
    qf_GetElementDefNamesOfKind(doc, FDK_ELEM_TABLE_ROW, &names);
    ASSERT_EQ(names.len, 1u);
    EXPECT_STREQ(names.val[0], "Row");
    FdkFreeStrings(&names);
    EXPECT_EQ(qf_IsElementDefKind(doc, "Index", FDK_ELEM_MARKER), 1);
    EXPECT_EQ(qf_IsElementDefKind(doc, "Para", FDK_ELEM_MARKER), 0);
    names = qf_GetConditionTagNames(doc);
    ASSERT_EQ(names.len, 2u);
    EXPECT_STREQ(names.val[1], "Internal");
    FdkFreeStrings(&names);
    // Title is a single-paragraph element; the chapter root holds several and is not.
    EXPECT_EQ(qf_IsOneParagraphElement(doc, docs::element(doc, "Title")), 1);
    EXPECT_EQ(qf_IsOneParagraphElement(doc, root(doc)), 0);
    EXPECT_EQ(qf_ObjectHasContent(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW)), 1);
    EXPECT_EQ(qf_IsElementEmpty(doc, docs::element(doc, "Para")), 0);
    // Element 0 counts as empty.
    EXPECT_EQ(qf_IsElementEmpty(doc, 0), 1);
    char *prefix = qf_GetElementPrefixText(doc, docs::element(doc, "Para"), 1);
    EXPECT_STREQ(prefix, "");
    qf_StrFree(&prefix);
}

} // namespace
