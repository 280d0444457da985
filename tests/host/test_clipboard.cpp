// Copy, cut and paste over documents' selections: text with its character properties, whole
// elements with their subtrees and attributes, the clipboard stack and the failures.
#include "host/emu/emu_internal.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"

namespace {

// Each test opens sample.fm. Documents built with other() are collected in others so that TearDown
// closes them too.
class Clipboard : public EmuTest {
protected:
    FdkObjectId doc = 0;
    std::vector<FdkObjectId> others;
    void SetUp() override {
        EmuTest::SetUp();
        doc = docs::openFixture("sample.fm");
        ASSERT_NE(doc, 0u) << emu::lastOpenFailure();
    }
    void TearDown() override {
        FdkClose(doc, 1);
        for (FdkObjectId d : others)
            FdkClose(d, 1);
        EmuTest::TearDown();
    }
    // el finds the nth element with the tag, in doc unless another document is given; text and
    // pgfOf take the same optional document.
    FdkObjectId el(const char *tag, int nth = 0, FdkObjectId in = 0) { return docs::element(in ? in : doc, tag, nth); }
    std::string text(FdkObjectId e, FdkObjectId in = 0) { return docs::textOf(in ? in : doc, e); }
    FdkObjectId pgfOf(FdkObjectId e, FdkObjectId in = 0) {
        // The paragraph holding the element's text is the start object of its text range.
        return FdkGetTextRange(in ? in : doc, e, FDK_P_ELEM_TEXT_RANGE).beg.objId;
    }
    void selectText(FdkObjectId in, FdkObjectId pgf, int from, int to) {
        FdkTextRange r{{pgf, from}, {pgf, to}};
        FdkSetTextRange(0, in, FDK_P_DOC_TEXT_SELECTION, &r);
    }
    void selectElements(FdkObjectId in, FdkObjectId parent, FdkObjectId from, FdkObjectId to) {
        FdkElementRange r{{parent, from, 0}, {parent, to, 0}};
        FdkSetElementRange(0, in, FDK_P_DOC_ELEMENT_SELECTION, &r);
    }
    // The whole element e as the element selection.
    void selectWhole(FdkObjectId in, FdkObjectId e) {
        // The range runs from e up to its next sibling under the same parent. When e is the last
        // child, the sibling is 0, the same end marker that selectEnd uses.
        selectElements(in, FdkGetId(in, e, FDK_P_ELEM_PARENT), e, FdkGetId(in, e, FDK_P_ELEM_NEXT_SIBLING));
    }
    // The insertion point at the end of a container's content.
    void selectEnd(FdkObjectId in, FdkObjectId container) { selectElements(in, container, 0, 0); }
    std::vector<std::string> tags(FdkObjectId in, FdkObjectId parent) {
        std::vector<std::string> out;
        // Walks the direct children only, in order, through first child and next sibling.
        for (FdkObjectId c = FdkGetId(in, parent, FDK_P_ELEM_FIRST_CHILD); c; c = FdkGetId(in, c, FDK_P_ELEM_NEXT_SIBLING))
            out.push_back(docs::tagOf(in, c));
        return out;
    }
    // Writes each attribute as name=values; with several values joined by "|", for example
    // product=alpha|beta;. The attribute list is freed before returning.
    std::string attrs(FdkObjectId in, FdkObjectId e) {
        FdkAttributes a = FdkGetAttributes(in, e);
        std::string out;
        for (unsigned i = 0; i < a.len; i++) {
            out += std::string(a.val[i].name) + "=";
            for (unsigned v = 0; v < a.val[i].values.len; v++)
                out += std::string(v ? "|" : "") + a.val[i].values.val[v];
            out += ";";
        }
        FdkFreeAttributes(&a);
        return out;
    }
    FdkObjectId other(const std::string &xml) {
        FdkObjectId d = docs::fromXml(xml);
        others.push_back(d);
        return d;
    }
};

TEST_F(Clipboard, TextKeepsItsCharacterPropertiesInTheSameAndAnotherDocument) {
    FdkObjectId pgf = pgfOf(el("Para"));
    selectText(doc, pgf, 8, 25); // "the server first.": plain, strike and Red, condition Internal
    EXPECT_EQ(FdkCopySelection(doc, 0), 0);
    EXPECT_EQ(FdkErrno, 0);
    FdkObjectId note = el("Para", 1);
    selectText(doc, pgfOf(note), 7, 7); // "Hidden |note."
    EXPECT_EQ(FdkPasteClipboard(doc, 0), 0);
    EXPECT_EQ(FdkErrno, 0);
    EXPECT_EQ(text(note), "Hidden the server first.note.");
    std::string dump = emu::dumpDocument(doc);
    EXPECT_NE(dump.find("\"Hidden \"{cond=Hidden} \"the \" \"server\"{strike,color=Red} \" first.\"{cond=Internal} "
                        "\"note.\"{cond=Hidden}"),
              std::string::npos)
        << dump;
    // The 17 copied characters go in at offset 7, so the insertion point ends at 7 + 17 = 24.
    FdkTextRange after = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
    EXPECT_EQ(after.beg.offset, 24) << "the selection lies after the pasted text";
    EXPECT_EQ(after.end.offset, 24);
    // over a selection, into a document without the colour and the condition: both are made there
    FdkObjectId two = other("<Doc><P>abc</P></Doc>");
    // Offsets 1 to 2 cover the "b", which the paste replaces, giving "a" + the copied text + "c".
    selectText(two, pgfOf(el("P", 0, two), two), 1, 2);
    EXPECT_EQ(FdkPasteClipboard(two, 0), 0);
    EXPECT_EQ(text(el("P", 0, two), two), "athe server first.c");
    dump = emu::dumpDocument(two);
    EXPECT_NE(dump.find("\"server\"{strike,color=Red} \" first.\"{cond=Internal}"), std::string::npos) << dump;
    // Internal is now a named condition of the second document.
    EXPECT_NE(FdkGetNamedObject(two, FDK_KIND_COND_FORMAT, "Internal"), 0u);
}

TEST_F(Clipboard, ElementsKeepTheirSubtreesAndAttributesInTheSameAndAnotherDocument) {
    FdkObjectId chapter = el("Chapter");
    FdkObjectId para = el("Para");
    selectWhole(doc, para);
    EXPECT_EQ(FdkCopySelection(doc, 0), 0);
    selectEnd(doc, chapter);
    EXPECT_EQ(FdkPasteClipboard(doc, 0), 0);
    EXPECT_EQ(FdkErrno, 0);
    // The copy is a new element; the original stays where it was.
    FdkObjectId copy = FdkGetId(doc, chapter, FDK_P_ELEM_LAST_CHILD);
    ASSERT_NE(copy, para);
    EXPECT_EQ(docs::tagOf(doc, copy), "Para") << "pasted at the end of a container: its last child";
    EXPECT_EQ(text(copy), "Install the server first.now");
    EXPECT_EQ(tags(doc, copy), (std::vector<std::string>{"", "Emphasis", "Index"}));
    // The copy's attributes match the source's, values and order included.
    EXPECT_EQ(attrs(doc, copy), attrs(doc, para));
    EXPECT_EQ(attrs(doc, copy), "audience=novice;product=alpha|beta;status=;id=p1;");
    FdkElementRange sel = FdkGetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION);
    EXPECT_EQ(sel.beg.parentId, chapter);
    // childId 0 under the chapter means the end of its children, after the pasted Para.
    EXPECT_EQ(sel.beg.childId, 0u) << "the selection lies after the pasted element";
    // into a document that has none of the definitions: they come along with their attributes
    FdkObjectId two = other("<Doc><Sec><P>first</P></Sec></Doc>");
    FdkObjectId sec = el("Sec", 0, two);
    FdkObjectId first = el("P", 0, two);
    // The range runs from the only P to the end of sec, so the pasted Para replaces that P.
    selectElements(two, sec, first, 0);
    EXPECT_EQ(FdkPasteClipboard(two, 0), 0);
    EXPECT_EQ(tags(two, sec), (std::vector<std::string>{"Para"})) << "pasted over the selected element";
    FdkObjectId moved = FdkGetId(two, sec, FDK_P_ELEM_FIRST_CHILD);
    EXPECT_EQ(attrs(two, moved), "audience=novice;product=alpha|beta;status=;id=p1;");
    EXPECT_EQ(text(moved, two), "Install the server first.now");
    // The Index element's definition came across with the paste and keeps its marker kind.
    EXPECT_EQ(FdkGetInt(two, FdkGetId(two, el("Index", 0, two), FDK_P_ELEM_DEF), FDK_P_DEF_KIND), FDK_ELEM_MARKER);
}

TEST_F(Clipboard, CutRemovesWhatItCopied) {
    FdkObjectId chapter = el("Chapter");
    FdkObjectId note = el("Para", 1);
    selectWhole(doc, note);
    EXPECT_EQ(FdkCutSelection(doc, 2), 0);
    EXPECT_EQ(FdkErrno, 0);
    // The cut element no longer exists in the document.
    EXPECT_EQ(FdkIsObjectValid(doc, note), 0);
    selectEnd(doc, chapter);
    EXPECT_EQ(FdkPasteClipboard(doc, 0), 0);
    // The note now sits last, after the Table, instead of before it.
    EXPECT_EQ(tags(doc, chapter), (std::vector<std::string>{"Title", "Para", "Table", "Para", "Para"}));
    EXPECT_EQ(text(FdkGetId(doc, chapter, FDK_P_ELEM_LAST_CHILD)), "Hidden note.");
    // text
    FdkObjectId para = el("Para");
    selectText(doc, pgfOf(para), 0, 8);
    // Offsets 0 to 8 are "Install " with its space. Pasted at offset 3, it gives "the" + "Install
    // " + " server...", hence the two spaces.
    EXPECT_EQ(FdkCutSelection(doc, 2), 0);
    EXPECT_EQ(text(para), "the server first.now");
    selectText(doc, pgfOf(para), 3, 3);
    EXPECT_EQ(FdkPasteClipboard(doc, 0), 0);
    EXPECT_EQ(text(para), "theInstall  server first.now");
    // Each cut and paste is recorded with the flag it was called with.
    EXPECT_EQ(emu::clipboardCalls(), (std::vector<std::string>{"cut 2", "paste 0", "cut 2", "paste 0"}));
}

TEST_F(Clipboard, AWholeParagraphOverAWholeParagraphLeavesAnEmptyParagraphAfterIt) {
    FdkObjectId chapter = el("Chapter");
    FdkObjectId title = el("Title");
    // 0 to FDK_OFFSET_END takes the whole title paragraph.
    selectText(doc, pgfOf(title), 0, FDK_OFFSET_END);
    EXPECT_EQ(FdkCopySelection(doc, 0), 0);
    FdkObjectId note = el("Para", 1);
    selectText(doc, pgfOf(note), 0, FDK_OFFSET_END);
    EXPECT_EQ(FdkPasteClipboard(doc, 0), 0);
    EXPECT_EQ(FdkErrno, 0);
    // There is one Para more than before: the empty paragraph after the pasted one.
    EXPECT_EQ(tags(doc, chapter), (std::vector<std::string>{"Title", "Para", "Para", "Para", "Table", "Para"}));
    EXPECT_EQ(text(note), "Getting started");
    FdkObjectId empty = FdkGetId(doc, note, FDK_P_ELEM_NEXT_SIBLING);
    EXPECT_EQ(text(empty), "");
    FdkObjectId pasted = pgfOf(note);
    char *format = FdkGetString(doc, pasted, FDK_P_NAME);
    EXPECT_STREQ(format, "Heading1") << "the pasted paragraph brings its format";
    FdkFreeString(format);
    FdkTextRange sel = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
    EXPECT_EQ(sel.beg.objId, pgfOf(empty)) << "after the pasted paragraph end";
    EXPECT_EQ(sel.beg.offset, 0);
    // inside a paragraph of an unstructured flow: the text after the insertion point moves on
    FdkObjectId flow = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_FLOW_NEXT); // "Notes"
    FdkObjectId notes = FdkGetId(doc, FdkGetId(doc, flow, FDK_P_FLOW_FIRST_FRAME), FDK_P_FRAME_FIRST_PGF);
    auto pgfText = [&](FdkObjectId p) { return docs::textOfRange(doc, FdkTextRange{{p, 0}, {p, FDK_OFFSET_END}}); };
    ASSERT_EQ(pgfText(notes), "Reference notes\n");
    // Offset 9 lies between "Reference" and " notes".
    selectText(doc, notes, 9, 9);
    EXPECT_EQ(FdkPasteClipboard(doc, 0), 0);
    // The pasted paragraph end splits the paragraph: what followed offset 9 moves into a new
    // paragraph, where the selection now starts.
    EXPECT_EQ(pgfText(notes), "ReferenceGetting started\n");
    FdkObjectId rest = FdkGetId(doc, notes, FDK_P_PGF_NEXT);
    EXPECT_EQ(pgfText(rest), " notes\n");
    sel = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
    EXPECT_EQ(sel.beg.objId, rest);
    EXPECT_EQ(sel.beg.offset, 0);
}

TEST_F(Clipboard, PushAndPopKeepTheUsersClipboard) {
    FdkObjectId para = el("Para");
    selectText(doc, pgfOf(para), 0, 7); // the user's "Install"
    // The user's content is on the clipboard before the push saves it.
    FdkCopySelection(doc, 0);
    EXPECT_EQ(FdkPushClipboard(), 0);
    selectWhole(doc, el("Para", 1));
    // Copying the note overwrites the clipboard; its paste adds the fourth Para, read below as
    // Para 3.
    FdkCopySelection(doc, 0);
    selectEnd(doc, el("Chapter"));
    FdkPasteClipboard(doc, 0);
    // The pop brings back the clipboard holding the user's "Install".
    EXPECT_EQ(FdkPopClipboard(), 0);
    EXPECT_EQ(emu::clipboardDepth(), 0u);
    FdkObjectId last = el("Para", 3);
    EXPECT_EQ(text(last), "Hidden note.");
    selectText(doc, pgfOf(last), 0, 0);
    EXPECT_EQ(FdkPasteClipboard(doc, 0), 0);
    EXPECT_EQ(text(last), "InstallHidden note.") << "the user's text is back";
}

TEST_F(Clipboard, AnEmptySelectionOrClipboardFails) {
    FdkObjectId para = el("Para");
    selectText(doc, pgfOf(para), 3, 3);
    // Nothing has been copied yet in this test, so the paste fails and the text is unchanged.
    EXPECT_EQ(FdkPasteClipboard(doc, 0), FDK_E_BAD_ARGUMENT) << "nothing on the clipboard";
    EXPECT_EQ(text(para), "Install the server first.now");
    selectText(doc, pgfOf(para), 0, 7);
    // "Install" is now on the clipboard; the failing copies and cuts below must not replace it.
    FdkCopySelection(doc, 0);
    struct Case {
        const char *what;
        std::function<void()> select;
    };
    const Case cases[] = {
        {"an insertion point in text", [&] { selectText(doc, pgfOf(para), 3, 3); }},
        {"an insertion point between elements", [&] { selectEnd(doc, el("Chapter")); }},
        {"no selection", [&] { selectText(doc, 0, 0, 0); }},
    };
    for (const Case &c : cases) {
        for (bool cut : {false, true}) {
            c.select();
            // Each empty selection fails for both copy and cut, in the return value and in
            // FdkErrno.
            EXPECT_EQ(cut ? FdkCutSelection(doc, 2) : FdkCopySelection(doc, 0), FDK_E_BAD_ARGUMENT)
                << (cut ? "cut, " : "copy, ") << c.what;
            EXPECT_EQ(FdkErrno, FDK_E_BAD_ARGUMENT);
        }
    }
    selectText(doc, pgfOf(para), 0, 0);
    EXPECT_EQ(FdkPasteClipboard(doc, 0), 0);
    EXPECT_EQ(text(para), "InstallInstall the server first.now") << "the clipboard was left as it was";
    // An id naming no open document fails with FDK_E_BAD_OBJECT.
    EXPECT_EQ(FdkPasteClipboard(0x04ffffff, 0), FDK_E_BAD_OBJECT);
}

} // namespace
