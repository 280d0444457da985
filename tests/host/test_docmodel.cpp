// The element tree and the text kept consistent through edits; locations, ranges, properties.
#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host/emu/emu_docs_control.h"
#include "host/emu/emu_internal.h"
#include "host/emu/emu_model.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"

namespace {

class DocModel : public EmuTest {
protected:
    FdkObjectId doc = 0;
    void SetUp() override {
        EmuTest::SetUp();
        doc = docs::openFixture("sample.fm");
        ASSERT_NE(doc, 0u) << emu::lastOpenFailure();
    }
    void TearDown() override {
        FdkClose(doc, 1);
        EmuTest::TearDown();
    }
    FdkObjectId el(const char *tag, int nth = 0) { return docs::element(doc, tag, nth); }
    std::string text(FdkObjectId e) { return docs::textOf(doc, e); }
    FdkObjectId def(const char *tag) { return FdkGetNamedObject(doc, FDK_KIND_ELEMENT_DEF, tag); }
    void selectElements(FdkObjectId parent, FdkObjectId from, FdkObjectId to) {
        FdkElementRange r{{parent, from, 0}, {parent, to, 0}};
        FdkSetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION, &r);
    }
};

TEST_F(DocModel, ElementsTextRangesAndTypes) {
    FdkObjectId para = el("Para");
    EXPECT_EQ(text(para), "Install the server first.now");
    EXPECT_EQ(text(el("Emphasis")), "now");
    EXPECT_EQ(text(el("Chapter")), "Getting started\nInstall the server first.now\nHidden note.\nPorts\nName\nPort\nhttp\n80\n"
                                    "https\n443\nSee .");
    FdkObjectId textNode = FdkGetId(doc, para, FDK_P_ELEM_FIRST_CHILD);
    EXPECT_EQ(FdkGetId(doc, textNode, FDK_P_ELEM_DEF), 0u);
    EXPECT_EQ(FdkGetInt(doc, textNode, FDK_P_ELEM_TYPE), FDK_ELEM_TEXT);
    FdkTextRange r = FdkGetTextRange(doc, textNode, FDK_P_ELEM_TEXT_RANGE);
    EXPECT_EQ(r.beg.offset, 0);
    EXPECT_EQ(r.end.offset, 25);
    EXPECT_EQ(FDK_KIND_OF(r.beg.objId), FDK_KIND_PGF);
    // the marker element sits where it stands, after "now"
    FdkObjectId index = el("Index");
    FdkTextRange at = FdkGetTextRange(doc, index, FDK_P_ELEM_TEXT_RANGE);
    EXPECT_EQ(at.beg.offset, 28);
    EXPECT_EQ(at.end.offset, 28);
    FdkObjectId marker = FdkGetId(doc, index, FDK_P_ELEM_FORMATTING);
    EXPECT_EQ(FDK_KIND_OF(marker), FDK_KIND_MARKER);
    char *mt = FdkGetString(doc, marker, FDK_P_MARKER_TEXT);
    EXPECT_STREQ(mt, "install");
    FdkFreeString(mt);
    // attributes: every declared one, in order, with defaults from the definition
    FdkAttributes attrs = FdkGetAttributes(doc, para);
    ASSERT_EQ(attrs.len, 4u);
    EXPECT_STREQ(attrs.val[1].name, "product");
    EXPECT_EQ(attrs.val[1].values.len, 2u);
    EXPECT_EQ(attrs.val[2].values.len, 0u);
    FdkFreeAttributes(&attrs);
    FdkAttributeDefs defs = FdkGetAttributeDefs(doc, FdkGetId(doc, para, FDK_P_ELEM_DEF));
    ASSERT_EQ(defs.len, 4u);
    EXPECT_EQ(defs.val[3].attrType, FDK_ATTR_UNIQUE_ID);
    EXPECT_STREQ(defs.val[2].defValues.val[0], "draft");
    FdkFreeAttributeDefs(&defs);
    // table parts and their formatting objects
    FdkObjectId table = FdkGetId(0, doc, FDK_P_DOC_FIRST_TABLE);
    EXPECT_EQ(FdkGetId(doc, el("Table"), FDK_P_ELEM_FORMATTING), table);
    FdkObjectId row = FdkGetId(doc, table, FDK_P_TABLE_FIRST_ROW);
    EXPECT_EQ(FdkGetInt(doc, row, FDK_P_ROW_TYPE), 0);
    FdkObjectId body = FdkGetId(doc, row, FDK_P_ROW_NEXT);
    EXPECT_EQ(FdkGetInt(doc, body, FDK_P_ROW_TYPE), 1);
    FdkInts conds = FdkGetInts(doc, body, FDK_P_ROW_CONDITIONS);
    ASSERT_EQ(conds.len, 1u);
    EXPECT_EQ(static_cast<FdkObjectId>(conds.val[0]), FdkGetNamedObject(doc, FDK_KIND_COND_FORMAT, "Internal"));
    FdkFreeInts(&conds);
    FdkObjectId cell = FdkGetId(doc, FdkGetId(doc, body, FDK_P_ROW_FIRST_CELL), FDK_P_CELL_NEXT);
    EXPECT_EQ(FdkGetInt(doc, cell, FDK_P_CELL_COLUMN), 1);
    FdkObjectId cellPgf = FdkGetId(doc, cell, FDK_P_FRAME_FIRST_PGF);
    EXPECT_EQ(FdkGetId(doc, cellPgf, FDK_P_PGF_HOLDER), cell);
    EXPECT_EQ(FdkGetId(doc, FdkGetId(doc, table, FDK_P_TABLE_TITLE_PGF), FDK_P_PGF_HOLDER), FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_FLOW_FIRST_FRAME));
}

class ParagraphChunks : public EmuTest {};

TEST_F(ParagraphChunks, AParagraphOfManyTextNodesReadsAndLocatesEveryOne) {
    // A paragraph of more text nodes than its chunks are gathered in place for: its text and the
    // place of each element in it as they were written.
    std::string xml = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100">
  <element-definitions>
    <definition tag="Para" type="1" paragraph-format="Body"/><definition tag="Em" type="1"/>
  </element-definitions>
  <flow name="A" main="1" structured="1"><element tag="Para">)";
    std::string text;
    for (int i = 0; i < 40; i++) {
        xml += "<element tag=\"Em\"><text><run t=\"w" + std::to_string(i) + "\"/></text></element>";
        text += "w" + std::to_string(i);
    }
    FdkObjectId doc = docs::fromText(xml + "</element></flow>\n</vexa-document>\n");
    ASSERT_NE(doc, 0u);
    ASSERT_EQ(FdkGetTextRange(doc, docs::element(doc, "Em", 39), FDK_P_ELEM_TEXT_RANGE).beg.objId,
              FdkGetTextRange(doc, docs::element(doc, "Em", 0), FDK_P_ELEM_TEXT_RANGE).beg.objId)
        << "one paragraph";
    FdkTextRange para = FdkGetTextRange(doc, docs::element(doc, "Para"), FDK_P_ELEM_TEXT_RANGE);
    FdkTextItems items = FdkGetTextForRange(doc, &para, FDK_TEXT_STRING);
    std::string seen;
    for (uint32_t i = 0; i < items.len; i++)
        seen += items.val[i].u.sdata;
    FdkFreeTextItems(&items);
    EXPECT_EQ(seen, text);
    int32_t at = 0;
    for (int i = 0; i < 40; i++) {
        FdkTextRange em = FdkGetTextRange(doc, docs::element(doc, "Em", i), FDK_P_ELEM_TEXT_RANGE);
        int32_t length = static_cast<int32_t>(std::to_string(i).size()) + 1;
        EXPECT_EQ(em.beg.offset, at) << i;
        EXPECT_EQ(em.end.offset, at + length) << i;
        at += length;
    }
    FdkClose(doc, 1);
}

TEST_F(DocModel, ParagraphChainsSkipTableCells) {
    FdkObjectId flow = FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW);
    FdkObjectId frame = FdkGetId(doc, flow, FDK_P_FLOW_FIRST_FRAME);
    std::vector<std::string> formats;
    FdkObjectId last = 0;
    for (FdkObjectId p = FdkGetId(doc, frame, FDK_P_FRAME_FIRST_PGF); p; p = FdkGetId(doc, p, FDK_P_PGF_NEXT)) {
        char *f = FdkGetString(doc, p, FDK_P_NAME);
        formats.push_back(f);
        FdkFreeString(f);
        last = p;
    }
    EXPECT_EQ(formats, (std::vector<std::string>{"Heading1", "Body", "Body", "Body"}));
    EXPECT_EQ(FdkGetId(doc, frame, FDK_P_FRAME_LAST_PGF), last);
    // the other flow is unstructured; its marker is anchored in text
    FdkObjectId notes = FdkGetId(doc, flow, FDK_P_FLOW_NEXT);
    EXPECT_EQ(FdkGetId(doc, notes, FDK_P_HIGHEST_ELEMENT), 0u);
    FdkObjectId pgf = FdkGetId(doc, FdkGetId(doc, notes, FDK_P_FLOW_FIRST_FRAME), FDK_P_FRAME_FIRST_PGF);
    FdkTextRange all{{pgf, 0}, {pgf, FDK_OFFSET_END}};
    EXPECT_EQ(docs::textOfRange(doc, all), "Reference notes\n");
}

TEST_F(DocModel, TextAndElementLocationsRoundTrip) {
    FdkObjectId para = el("Para");
    FdkTextRange r = FdkGetTextRange(doc, para, FDK_P_ELEM_TEXT_RANGE);
    for (int off = 0; off <= r.end.offset; off++) {
        FdkTextLoc t{r.beg.objId, off};
        FdkElementLoc e = FdkTextLocToElementLoc(doc, &t);
        ASSERT_EQ(FdkErrno, 0);
        FdkTextLoc back = FdkElementLocToTextLoc(doc, &e);
        EXPECT_EQ(back.objId, t.objId);
        EXPECT_EQ(back.offset, off);
    }
    // {E, 0, END} of a childless element, {P, E, 0} before an element, {P, 0, 0} after the last child
    FdkObjectId emph = el("Emphasis");
    FdkElementLoc before{para, emph, 0};
    EXPECT_EQ(FdkElementLocToTextLoc(doc, &before).offset, 25);
    FdkElementLoc atEnd{para, 0, 0};
    EXPECT_EQ(FdkElementLocToTextLoc(doc, &atEnd).offset, 28);
    FdkElementLoc bad{para, el("Title"), 0};
    FdkElementLocToTextLoc(doc, &bad);
    EXPECT_EQ(FdkErrno, FDK_E_BAD_ARGUMENT);
}

TEST_F(DocModel, ElementLocationsConvertCountAndFailLikeEveryOperation) {
    // FdkElementLocToTextLoc is counted through counts found once and looks the document up only
    // when the location names none of its elements: every caller must still meet the same
    // answers, counts, failures and FdkErrno.
    FdkObjectId para = el("Para");
    FdkObjectId textNode = FdkGetId(doc, para, FDK_P_ELEM_FIRST_CHILD);
    FdkObjectId pgf = FdkGetTextRange(doc, para, FDK_P_ELEM_TEXT_RANGE).beg.objId;
    FdkObjectId root = FdkGetId(0, doc, FDK_P_HIGHEST_ELEMENT);
    FdkTextLoc rootBegins = FdkGetTextRange(doc, root, FDK_P_ELEM_TEXT_RANGE).beg;
    FdkObjectId other = docs::openFixture("ch1.fm");
    FdkObjectId closed = docs::openFixture("ch2.fm");
    FdkObjectId closedPara = docs::element(closed, "Para");
    FdkClose(closed, 1);
    const FdkElementLoc inText{para, textNode, 3};
    struct Case {
        const char *what;
        FdkObjectId docId;
        FdkElementLoc loc;
        bool noLoc;
        FdkTextLoc want;
        int errno_;
    } cases[] = {
        {"in a text node", doc, inText, false, {pgf, 3}, 0},
        {"before an element", doc, {para, el("Emphasis"), 0}, false, {pgf, 25}, 0},
        {"at an element's end", doc, {para, 0, 0}, false, {pgf, 28}, 0},
        {"before the highest element", doc, {0, root, 0}, false, rootBegins, 0},
        {"not a child of the parent", doc, {para, el("Title"), 0}, false, {0, 0}, FDK_E_BAD_ARGUMENT},
        {"no location", doc, inText, true, {0, 0}, FDK_E_BAD_ARGUMENT},
        {"another document", other, inText, false, {0, 0}, FDK_E_BAD_ARGUMENT},
        {"a closed document", closed, {closedPara, 0, 0}, false, {0, 0}, FDK_E_BAD_OBJECT},
        {"no document", 0, inText, false, {0, 0}, FDK_E_BAD_OBJECT},
        {"not a document", para, inText, false, {0, 0}, FDK_E_BAD_OBJECT},
    };
    for (const Case &c : cases) {
        const FdkElementLoc *loc = c.noLoc ? nullptr : &c.loc;
        emu::countersReset();
        FdkErrno = FDK_E_BUSY;
        FdkTextLoc t = FdkElementLocToTextLoc(c.docId, loc);
        EXPECT_EQ(t.objId, c.want.objId) << c.what;
        EXPECT_EQ(t.offset, c.want.offset) << c.what;
        EXPECT_EQ(FdkErrno, c.errno_) << c.what;
        emu::injectFailure("FdkElementLocToTextLoc", 2, FDK_E_BUSY);
        EXPECT_EQ(FdkElementLocToTextLoc(c.docId, loc).offset, c.want.offset) << c.what;
        t = FdkElementLocToTextLoc(c.docId, loc);
        EXPECT_EQ(t.objId, 0u) << c.what;
        EXPECT_EQ(FdkErrno, FDK_E_BUSY) << c.what;
        emu::clearFailures();
        emu::setConnection(FDK_E_NO_CONNECTION);
        EXPECT_EQ(FdkElementLocToTextLoc(c.docId, loc).objId, 0u) << c.what;
        EXPECT_EQ(FdkErrno, FDK_E_NO_CONNECTION) << c.what;
        emu::setConnection(0);
        EXPECT_EQ(emu::counter("FdkElementLocToTextLoc"), 4u) << c.what;
        EXPECT_EQ(emu::countersTotal(), 4u) << c.what;
    }
    FdkClose(other, 1);
}

TEST_F(DocModel, ElementLocationsConvertAsTheGeneralConversionDoes) {
    // A location in a paragraph that is up to date takes a short way through FdkElementLocToTextLoc:
    // every one must give what the general conversion gives, with the paragraphs up to date and stale.
    FdkObjectId x = docs::fromXml("<Doc><Sec><P>one <Em>two</Em> three</P><P><Em>lead</Em> tail</P><P/>"
                                  "<Em/><P>a<Em><Em>deep</Em></Em></P></Sec></Doc>");
    std::vector<FdkObjectId> elems;
    std::function<void(FdkObjectId)> collect = [&](FdkObjectId e) {
        elems.push_back(e);
        for (FdkObjectId c = FdkGetId(x, e, FDK_P_ELEM_FIRST_CHILD); c; c = FdkGetId(x, c, FDK_P_ELEM_NEXT_SIBLING))
            collect(c);
    };
    collect(FdkGetId(0, x, FDK_P_HIGHEST_ELEMENT));
    std::vector<FdkElementLoc> locs;
    for (FdkObjectId e : elems) {
        FdkObjectId parent = FdkGetId(x, e, FDK_P_ELEM_PARENT);
        for (int32_t off : {0, FDK_OFFSET_END, -1})
            locs.push_back({e, 0, off}); // at the end of its content
        for (int32_t off : {0, 2, -1, 99, FDK_OFFSET_END})
            locs.push_back({parent, e, off}); // before it, or in its text
        locs.push_back({e, e, 0});              // not a child of itself
        locs.push_back({elems[1], e, 0});       // a child of another parent, or none
        locs.push_back({e, el("Para"), 0});     // a child in another document
        locs.push_back({el("Para"), 0, 0});     // a parent in another document
    }
    auto stale = [&] {
        for (FdkObjectId e : elems)
            if (emu::Paragraph *pgf = emu::objAs<emu::Element>(e)->pgf)
                pgf->dirty = true;
    };
    int converted = 0;
    for (bool upToDate : {true, false}) {
        for (const FdkElementLoc &loc : locs) {
            std::string what = std::to_string(loc.parentId) + "," + std::to_string(loc.childId) + "," +
                               std::to_string(loc.offset) + (upToDate ? "" : " stale");
            bool ok = false;
            if (!upToDate)
                stale();
            FdkErrno = FDK_E_BUSY;
            FdkTextLoc got = FdkElementLocToTextLoc(x, &loc);
            int err = FdkErrno;
            FdkTextLoc want = emu::elementLocToTextLoc(emu::docOf(x), loc, &ok);
            if (upToDate) { // the general conversion brought the paragraphs up to date: again
                FdkErrno = FDK_E_BUSY;
                got = FdkElementLocToTextLoc(x, &loc);
                err = FdkErrno;
            }
            EXPECT_EQ(got.objId, want.objId) << what;
            EXPECT_EQ(got.offset, want.offset) << what;
            EXPECT_EQ(err, ok ? 0 : FDK_E_BAD_ARGUMENT) << what;
            converted += ok && want.objId;
        }
    }
    EXPECT_GT(converted, static_cast<int>(elems.size()) * 8); // most of them name a place
    FdkClose(x, 1);
}

TEST_F(DocModel, InsertingSplitsTextAndKeepsTheTreeAndTextInStep) {
    FdkObjectId para = el("Para");
    FdkObjectId textNode = FdkGetId(doc, para, FDK_P_ELEM_FIRST_CHILD);
    FdkElementLoc inside{para, textNode, 8}; // "Install |the server"
    FdkObjectId emph = FdkNewElement(doc, def("Emphasis"), &inside);
    ASSERT_NE(emph, 0u);
    EXPECT_EQ(FdkGetId(doc, emph, FDK_P_ELEM_PREV_SIBLING), textNode);
    EXPECT_EQ(text(textNode), "Install ");
    EXPECT_EQ(text(para), "Install the server first.now");
    // the selection is after the new element: text typed there goes after it, not inside it
    FdkElementRange sel = FdkGetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION);
    EXPECT_EQ(sel.beg.childId, FdkGetId(doc, emph, FDK_P_ELEM_NEXT_SIBLING));
    // content selection of the empty element, then text at the selection's end goes inside it
    FdkElementRange content{{emph, 0, FDK_OFFSET_END}, {emph, 0, FDK_OFFSET_END}};
    FdkSetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION, &content);
    FdkTextRange tsel = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
    FdkTextLoc after = FdkAddText(doc, &tsel.end, "really ");
    EXPECT_EQ(after.offset, 15);
    EXPECT_EQ(text(emph), "really ");
    EXPECT_EQ(text(para), "Install really the server first.now");
    // the inherited properties of the new text are those before it; the struck word stays struck
    std::string dump = emu::dumpDocument(doc);
    EXPECT_NE(dump.find("Emphasis\n        \"really \"\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"the \" \"server\"{strike,color=Red}"), std::string::npos) << dump;
    // a new element in an empty structural place forms a paragraph that takes text
    FdkObjectId chapter = el("Chapter");
    FdkElementLoc end{chapter, 0, 0};
    FdkObjectId fresh = FdkNewElement(doc, def("Para"), &end);
    FdkTextRange fr = FdkGetTextRange(doc, fresh, FDK_P_ELEM_TEXT_RANGE);
    ASSERT_EQ(FDK_KIND_OF(fr.beg.objId), FDK_KIND_PGF);
    FdkAddText(doc, &fr.beg, "Last.");
    EXPECT_EQ(text(fresh), "Last.");
    // offsets count characters, not bytes, in text that is not ASCII
    EXPECT_EQ(FdkAddText(doc, &fr.beg, "Gr\u00f6\u00dfe ").offset, 6);
    EXPECT_EQ(text(fresh), "Gr\u00f6\u00dfe Last.");
    EXPECT_EQ(FdkGetId(doc, chapter, FDK_P_ELEM_LAST_CHILD), fresh);
    EXPECT_EQ(FdkGetId(doc, fresh, FDK_P_ELEM_FIRST_CHILD) != 0, true);
}

TEST_F(DocModel, DeletionsOfElementsTextAndTableParts) {
    FdkObjectId para = el("Para");
    FdkObjectId hidden = el("Para", 1);
    int uid = FdkGetInt(doc, hidden, FDK_P_UNIQUE_ID);
    EXPECT_NE(uid, 0);
    // whole-element selection, cleared
    selectElements(el("Chapter"), hidden, FdkGetId(doc, hidden, FDK_P_ELEM_NEXT_SIBLING));
    EXPECT_EQ(FdkClearSelection(doc, 0), 0);
    EXPECT_EQ(FdkGetInt(doc, hidden, FDK_P_UNIQUE_ID), 0);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_MODIFIED), 1);
    // a text range over two runs and an inline element: runs split, the element goes, empty text nodes too
    FdkTextRange r = FdkGetTextRange(doc, para, FDK_P_ELEM_TEXT_RANGE);
    FdkTextRange cut{{r.beg.objId, 14}, {r.beg.objId, 28}}; // "ver first.now"
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &cut);
    EXPECT_EQ(FdkClearSelection(doc, 2), 0);
    EXPECT_EQ(text(para), "Install the se");
    EXPECT_EQ(el("Emphasis"), 0u);
    EXPECT_NE(el("Index"), 0u); // zero-width at the range's end stays
    // table cells refuse; deleting rows down to the last body row takes the table
    FdkObjectId cell = el("Cell");
    EXPECT_EQ(FdkDeleteObject(doc, cell), FDK_E_REFUSED);
    FdkObjectId table = FdkGetId(0, doc, FDK_P_DOC_FIRST_TABLE);
    FdkObjectId heading = FdkGetId(doc, table, FDK_P_TABLE_FIRST_ROW);
    EXPECT_EQ(FdkDeleteRows(doc, table, heading, 1), 0);
    EXPECT_EQ(el("TableHead"), 0u); // the emptied heading went with its row
    FdkObjectId firstBody = FdkGetId(doc, table, FDK_P_TABLE_FIRST_ROW);
    EXPECT_EQ(FdkDeleteObject(doc, FdkGetId(doc, firstBody, FDK_P_ELEMENT_OF)), 0);
    EXPECT_EQ(FdkIsObjectValid(0, table), 1);
    FdkSetInt(doc, table, FDK_P_TABLE_TITLE_SHOWN, 0);
    EXPECT_EQ(el("TableTitle"), 0u);
    EXPECT_EQ(FdkDeleteRows(doc, table, FdkGetId(doc, table, FDK_P_TABLE_FIRST_ROW), 1), 0);
    EXPECT_EQ(FdkIsObjectValid(0, table), 0);
    EXPECT_EQ(el("Table"), 0u);
    EXPECT_EQ(FdkGetId(0, doc, FDK_P_DOC_FIRST_TABLE), 0u);
    EXPECT_EQ(text(el("Chapter")), "Getting started\nInstall the se\nSee .");
}

TEST_F(DocModel, LinksAroundDeletedAndInsertedElementsAndIdsOfOtherKinds) {
    FdkObjectId chapter = el("Chapter");
    FdkObjectId first = FdkGetId(doc, chapter, FDK_P_ELEM_FIRST_CHILD);
    FdkObjectId second = FdkGetId(doc, first, FDK_P_ELEM_NEXT_SIBLING);
    FdkObjectId third = FdkGetId(doc, second, FDK_P_ELEM_NEXT_SIBLING);
    ASSERT_NE(third, 0u);
    EXPECT_EQ(FdkDeleteObject(doc, second), 0);
    EXPECT_EQ(FdkGetId(doc, first, FDK_P_ELEM_NEXT_SIBLING), third);
    EXPECT_EQ(FdkGetId(doc, third, FDK_P_ELEM_PREV_SIBLING), first);
    EXPECT_EQ(FdkGetId(doc, third, FDK_P_ELEM_PARENT), chapter);

    // a new element between them: every link of the three reads it
    FdkElementLoc at{chapter, third, 0};
    FdkObjectId made = FdkNewElement(doc, def("Para"), &at);
    ASSERT_NE(made, 0u) << FdkErrno;
    EXPECT_EQ(FdkGetId(doc, first, FDK_P_ELEM_NEXT_SIBLING), made);
    EXPECT_EQ(FdkGetId(doc, made, FDK_P_ELEM_PREV_SIBLING), first);
    EXPECT_EQ(FdkGetId(doc, made, FDK_P_ELEM_NEXT_SIBLING), third);
    EXPECT_EQ(FdkGetId(doc, third, FDK_P_ELEM_PREV_SIBLING), made);
    EXPECT_EQ(FdkGetId(doc, made, FDK_P_ELEM_PARENT), chapter);

    // the first and last child of a parent follow deletions at either end
    FdkObjectId last = FdkGetId(doc, chapter, FDK_P_ELEM_LAST_CHILD);
    FdkObjectId beforeLast = FdkGetId(doc, last, FDK_P_ELEM_PREV_SIBLING);
    EXPECT_EQ(FdkDeleteObject(doc, last), 0);
    EXPECT_EQ(FdkGetId(doc, chapter, FDK_P_ELEM_LAST_CHILD), beforeLast);
    EXPECT_EQ(FdkGetId(doc, beforeLast, FDK_P_ELEM_NEXT_SIBLING), 0u);
    EXPECT_EQ(FdkDeleteObject(doc, first), 0);
    EXPECT_EQ(FdkGetId(doc, chapter, FDK_P_ELEM_FIRST_CHILD), made);
    EXPECT_EQ(FdkGetId(doc, made, FDK_P_ELEM_PREV_SIBLING), 0u);

    // ids that are not of a live element of the document answer an error and 0
    FdkObjectId pgf = FdkGetId(0, doc, FDK_P_DOC_FIRST_PGF);
    ASSERT_NE(pgf, 0u);
    struct Case {
        const char *what;
        FdkObjectId docId, id;
        int err;
    } cases[] = {
        {"deleted element", doc, second, FDK_E_BAD_OBJECT},
        {"deleted first child", doc, first, FDK_E_BAD_OBJECT},
        {"element serial never given", doc, (static_cast<FdkObjectId>(FDK_KIND_ELEMENT) << 24) | 0xFFFFFFu, FDK_E_BAD_OBJECT},
        {"element serial 0", doc, static_cast<FdkObjectId>(FDK_KIND_ELEMENT) << 24, FDK_E_BAD_OBJECT},
        {"a paragraph", doc, pgf, FDK_E_BAD_PROPERTY},
        {"the document", 0, doc, FDK_E_BAD_PROPERTY},
        {"an element with another document", 0x04FFFFFFu, made, FDK_E_BAD_DOCID},
    };
    const int links[] = {FDK_P_ELEM_PARENT, FDK_P_ELEM_FIRST_CHILD, FDK_P_ELEM_LAST_CHILD, FDK_P_ELEM_PREV_SIBLING,
                         FDK_P_ELEM_NEXT_SIBLING, FDK_P_ELEM_DEF};
    for (const Case &c : cases)
        for (int link : links) {
            FdkErrno = 0;
            EXPECT_EQ(FdkGetId(c.docId, c.id, link), 0u) << c.what << " " << link;
            EXPECT_EQ(FdkErrno, c.err) << c.what << " " << link;
        }
}

TEST_F(DocModel, ElementWordReadsCountAndFailLikeEveryPropertyRead) {
    // The reads a walk makes on every element (definition, type, links) have a path of their own:
    // it must count, fail on injection or a lost connection and set FdkErrno as every read does.
    const int words[] = {FDK_P_ELEM_DEF, FDK_P_ELEM_TYPE, FDK_P_ELEM_PARENT, FDK_P_ELEM_FIRST_CHILD,
                         FDK_P_ELEM_LAST_CHILD, FDK_P_ELEM_PREV_SIBLING, FDK_P_ELEM_NEXT_SIBLING};
    FdkObjectId para = el("Para");
    FdkObjectId textNode = FdkGetId(doc, para, FDK_P_ELEM_FIRST_CHILD);
    for (FdkObjectId e : {para, textNode})
        for (int w : words) {
            emu::countersReset();
            FdkErrno = FDK_E_BUSY;
            FdkObjectId word = FdkGetId(doc, e, w);
            EXPECT_EQ(FdkErrno, 0) << w;
            EXPECT_EQ(FdkGetInt(doc, e, w), static_cast<int>(word)) << w;
            EXPECT_EQ(FdkGetId(0, e, w), 0u) << w;
            EXPECT_EQ(FdkErrno, FDK_E_BAD_DOCID) << w;
            EXPECT_EQ(emu::counter("FdkGetId", w), 2u) << w;
            EXPECT_EQ(emu::counter("FdkGetInt", w), 1u) << w;
            EXPECT_EQ(emu::countersTotal(), 3u) << w;

            emu::injectFailure("FdkGetId", 2, FDK_E_BUSY);
            EXPECT_EQ(FdkGetId(doc, e, w), word) << w;
            EXPECT_EQ(FdkGetId(doc, e, w), 0u) << w;
            EXPECT_EQ(FdkErrno, FDK_E_BUSY) << w;
            EXPECT_EQ(FdkGetInt(doc, e, w), static_cast<int>(word)) << w;
            EXPECT_EQ(FdkErrno, 0) << w;
            emu::clearFailures();
            emu::setConnection(FDK_E_NO_CONNECTION);
            EXPECT_EQ(FdkGetInt(doc, e, w), 0) << w;
            EXPECT_EQ(FdkErrno, FDK_E_NO_CONNECTION) << w;
            emu::setConnection(0);
            EXPECT_EQ(FdkGetId(doc, e, w), word) << w;
            EXPECT_EQ(emu::counter("FdkGetId", w), 5u) << w;
            EXPECT_EQ(emu::counter("FdkGetInt", w), 3u) << w;
        }
    EXPECT_EQ(FdkGetInt(doc, textNode, FDK_P_ELEM_TYPE), FDK_ELEM_TEXT);
    EXPECT_EQ(FdkGetId(doc, textNode, FDK_P_ELEM_PARENT), para);
}

TEST_F(DocModel, AttributeReadsCountAndFailLikeEveryElementOperation) {
    // FdkGetAttributes takes a live element asked with its document straight from its slot: every
    // other id takes the general path, and both count, fail and set FdkErrno alike.
    FdkObjectId para = el("Para");
    FdkObjectId textNode = FdkGetId(doc, para, FDK_P_ELEM_FIRST_CHILD);
    FdkObjectId gone = el("Emphasis");
    FdkDeleteObject(doc, gone);
    struct Case {
        const char *what;
        FdkObjectId docId, elemId;
        uint32_t len;
        int errno_;
    } cases[] = {
        {"live element", doc, para, 4, 0},
        {"text node", doc, textNode, 0, 0},
        {"another document", 0, para, 0, FDK_E_BAD_DOCID},
        {"deleted element", doc, gone, 0, FDK_E_BAD_OBJECT},
        {"not an element", doc, doc, 0, FDK_E_BAD_OBJECT},
        {"serial 0", doc, FDK_KIND_ELEMENT << 24, 0, FDK_E_BAD_OBJECT},
    };
    for (const Case &c : cases) {
        emu::countersReset();
        FdkErrno = FDK_E_BUSY;
        FdkAttributes attrs = FdkGetAttributes(c.docId, c.elemId);
        EXPECT_EQ(attrs.len, c.len) << c.what;
        EXPECT_EQ(FdkErrno, c.errno_) << c.what;
        FdkFreeAttributes(&attrs);
        emu::injectFailure("FdkGetAttributes", 2, FDK_E_BUSY);
        attrs = FdkGetAttributes(c.docId, c.elemId);
        EXPECT_EQ(attrs.len, c.len) << c.what;
        FdkFreeAttributes(&attrs);
        attrs = FdkGetAttributes(c.docId, c.elemId);
        EXPECT_EQ(attrs.len, 0u) << c.what;
        EXPECT_EQ(FdkErrno, FDK_E_BUSY) << c.what;
        emu::clearFailures();
        emu::setConnection(FDK_E_NO_CONNECTION);
        attrs = FdkGetAttributes(c.docId, c.elemId);
        EXPECT_EQ(attrs.len, 0u) << c.what;
        EXPECT_EQ(FdkErrno, FDK_E_NO_CONNECTION) << c.what;
        emu::setConnection(0);
        EXPECT_EQ(emu::counter("FdkGetAttributes"), 4u) << c.what;
        EXPECT_EQ(emu::counter("FdkGetAttributes", FDK_P_ELEM_ATTRIBUTES), 4u) << c.what;
        EXPECT_EQ(emu::countersTotal(), 4u) << c.what;
    }
}

TEST_F(DocModel, AttributeValuesOfEveryShapeReadBackAsSet) {
    // Values are kept one after another, in place when short: each shape reads back as it was set.
    FdkObjectId para = el("Para");
    const std::vector<std::vector<const char *>> shapes = {
        {"a"}, {""}, {"", ""}, {"0123456789abcde"}, {"0123456789abcdef"}, {"a", "b", "c"},
        {"a longer value than fits in place", "", "z"}, {nullptr, "x"},
    };
    for (const std::vector<const char *> &values : shapes) {
        FdkAttributes attrs = FdkGetAttributes(doc, para);
        FdkStrings &product = attrs.val[1].values;
        FdkFreeStrings(&product);
        product.val = static_cast<char **>(FdkAlloc(values.size() * sizeof(char *)));
        for (const char *v : values)
            product.val[product.len++] = v ? FdkStrCopy(v) : nullptr;
        FdkSetAttributes(doc, para, &attrs);
        EXPECT_EQ(FdkErrno, 0);
        FdkFreeAttributes(&attrs);
        attrs = FdkGetAttributes(doc, para);
        ASSERT_EQ(attrs.val[1].values.len, values.size());
        for (size_t i = 0; i < values.size(); i++)
            EXPECT_STREQ(attrs.val[1].values.val[i], values[i] ? values[i] : "") << i;
        FdkFreeAttributes(&attrs);
    }
}

TEST_F(DocModel, AttributeNamesOfEveryLengthReadBackAsSet) {
    // A name or a single value shorter than a kit block's smallest room is copied together with
    // the bytes after it, a longer one by its length: each length reads back as set, as an
    // attribute the definition does not declare, after the declared ones.
    FdkObjectId para = el("Para");
    const std::vector<std::string> names = {"n", "fifteen-chars-x", "sixteen-chars-xy", "seventeen-chars-x",
                                            std::string(40, 'q')};
    FdkAttributes attrs = FdkGetAttributes(doc, para);
    uint32_t declared = attrs.len;
    attrs.val = static_cast<FdkAttribute *>(FdkRealloc(attrs.val, (declared + names.size()) * sizeof(FdkAttribute)));
    for (const std::string &name : names) {
        FdkAttribute &a = attrs.val[attrs.len++];
        a = FdkAttribute{};
        a.name = FdkStrCopy(name.c_str());
        a.values.val = static_cast<char **>(FdkAlloc(sizeof(char *)));
        a.values.val[a.values.len++] = FdkStrCopy(name.c_str());
    }
    FdkSetAttributes(doc, para, &attrs);
    EXPECT_EQ(FdkErrno, 0);
    FdkFreeAttributes(&attrs);
    attrs = FdkGetAttributes(doc, para);
    ASSERT_EQ(attrs.len, declared + names.size());
    for (size_t i = 0; i < names.size(); i++) {
        const FdkAttribute &a = attrs.val[declared + i];
        EXPECT_STREQ(a.name, names[i].c_str());
        ASSERT_EQ(a.values.len, 1u) << names[i];
        EXPECT_STREQ(a.values.val[0], names[i].c_str());
    }
    FdkFreeAttributes(&attrs);
}

TEST_F(DocModel, TextPropertiesOverRangesThatSplitRuns) {
    FdkObjectId para = el("Para");
    FdkTextRange r = FdkGetTextRange(doc, para, FDK_P_ELEM_TEXT_RANGE);
    FdkObjectId pgf = r.beg.objId;
    FdkObjectId blue = FdkGetNamedObject(doc, FDK_KIND_COLOR, "Blue");
    // colour over "the serv": splits the plain run and the struck red run
    FdkTextRange span{{pgf, 8}, {pgf, 16}};
    FdkPropVal color = docs::intProp(FDK_TP_COLOR, static_cast<int>(blue), FDK_VAL_ID);
    FdkSetTextPropVal(doc, &span, &color);
    FdkFreePropVal(&color);
    EXPECT_EQ(FdkErrno, 0);
    std::string dump = emu::dumpDocument(doc);
    EXPECT_NE(dump.find("\"Install \" \"the \"{color=Blue} \"serv\"{strike,color=Blue} \"er\"{strike,color=Red} \" first.\"{cond=Internal}"),
              std::string::npos)
        << dump;
    // reads at a location give the character there; the list always holds 1150
    FdkTextLoc at{pgf, 9};
    FdkPropVal v = FdkGetTextPropVal(doc, &at, FDK_TP_COLOR);
    EXPECT_EQ(static_cast<FdkObjectId>(v.propVal.u.ival), blue);
    FdkFreePropVal(&v);
    FdkTextRange from{{pgf, 20}, {pgf, 21}};
    FdkPropVals all = FdkGetTextProps(doc, &from);
    int ci = FdkGetPropIndex(&all, FDK_TP_CONDITIONS);
    ASSERT_GE(ci, 0);
    EXPECT_EQ(all.val[ci].propVal.u.isval.len, 1u);
    // writing the whole list back over another range flattens it there, as the host does
    FdkTextRange head{{pgf, 0}, {pgf, 3}};
    FdkSetTextProps(doc, &head, &all);
    FdkFreePropVals(&all);
    FdkTextLoc zero{pgf, 0};
    v = FdkGetTextPropVal(doc, &zero, FDK_TP_CONDITIONS);
    EXPECT_EQ(v.propVal.u.isval.len, 1u);
    FdkFreePropVal(&v);
    // a bad condition id is refused, and a locked or mismatched range too
    FdkInts bogus{1, nullptr};
    int32_t bad = static_cast<int32_t>(blue);
    bogus.val = &bad;
    FdkPropVal cv{FDK_TP_CONDITIONS, nullptr, {FDK_VAL_INTS, {0}}};
    cv.propVal.u.isval = bogus;
    FdkSetTextPropVal(doc, &span, &cv);
    EXPECT_EQ(FdkErrno, FDK_E_BAD_ARGUMENT);
    // a list set before and given again once its colour was deleted is refused, and sets nothing
    FdkObjectId green = FdkGetNamedObject(doc, FDK_KIND_COLOR, "Green");
    FdkPropVal pair[2] = {docs::intProp(FDK_TP_BACKGROUND, static_cast<int>(green), FDK_VAL_ID),
                          docs::intProp(FDK_TP_OVERLINE, 1)};
    FdkPropVals greenList{2, pair};
    FdkSetTextProps(doc, &head, &greenList);
    EXPECT_EQ(FdkErrno, 0);
    EXPECT_EQ(FdkDeleteObject(doc, green), 0);
    FdkTextRange tail{{pgf, 20}, {pgf, FDK_OFFSET_END}};
    FdkSetTextProps(doc, &tail, &greenList);
    EXPECT_EQ(FdkErrno, FDK_E_BAD_ARGUMENT);
    EXPECT_EQ(emu::dumpDocument(doc).find("\"now\"{overline"), std::string::npos);
    for (FdkPropVal &pv : pair)
        FdkFreePropVal(&pv);
    // re-applying the definition clears the overrides but keeps conditions
    FdkSetId(doc, para, FDK_P_ELEM_DEF, FdkGetId(doc, para, FDK_P_ELEM_DEF));
    dump = emu::dumpDocument(doc);
    EXPECT_NE(dump.find("\"Ins\"{cond=Internal} \"tall the server\" \" first.\"{cond=Internal}"), std::string::npos) << dump;
}

// Importing the definitions clears the overrides of the whole document: every character that
// took one, by whatever route, loses it (conditions stay). The document keeps the chunks that
// took properties; this follows text colored from the file, over a range of paragraphs, typed
// into colored text, split off into a new text node, pasted, in an unstructured flow, colored
// again after a clearing, and colored text deleted (then colored and cleared once more).
TEST_F(DocModel, ClearingOverridesReachesTextThatTookThemByAnyRoute) {
    FdkObjectId blue = FdkGetNamedObject(doc, FDK_KIND_COLOR, "Blue");
    auto pgfOf = [&](FdkObjectId e) { return FdkGetTextRange(doc, e, FDK_P_ELEM_TEXT_RANGE).beg.objId; };
    auto setColor = [&](FdkTextRange r, FdkObjectId c) {
        FdkPropVal v = docs::intProp(FDK_TP_COLOR, static_cast<int>(c), FDK_VAL_ID);
        FdkSetTextPropVal(doc, &r, &v);
        FdkFreePropVal(&v);
        EXPECT_EQ(FdkErrno, 0);
    };
    auto overrides = [&] {
        std::string dump = emu::dumpDocument(doc);
        for (const char *mark : {"underline=", "strike", "overline", "changebar", "color=", "background="})
            if (dump.find(mark) != std::string::npos)
                return dump;
        return std::string();
    };
    auto clearAll = [&] {
        EXPECT_EQ(FdkImportElementDefs(doc, doc, 0), 0);
        EXPECT_EQ(overrides(), "");
    };
    FdkObjectId title = pgfOf(el("Title")), install = pgfOf(el("Para")), see = el("Para", 2);
    FdkObjectId flow = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_FLOW_NEXT);
    FdkObjectId notes = FdkGetId(doc, FdkGetId(doc, flow, FDK_P_FLOW_FIRST_FRAME), FDK_P_FRAME_FIRST_PGF);
    ASSERT_NE(overrides(), ""); // the struck red word of the file
    clearAll();
    // several properties over a range from one paragraph into the next
    FdkPropVal two[2] = {docs::intProp(FDK_TP_COLOR, static_cast<int>(blue), FDK_VAL_ID),
                         docs::intProp(FDK_TP_UNDERLINE, 1)};
    FdkPropVals list{2, two};
    FdkTextRange across{{title, 4}, {install, 20}};
    FdkSetTextProps(doc, &across, &list);
    EXPECT_EQ(FdkErrno, 0);
    for (FdkPropVal &v : two)
        FdkFreePropVal(&v);
    // text typed into colored text, and a new element splitting a colored text node
    FdkObjectId seeText = FdkGetId(doc, see, FDK_P_ELEM_FIRST_CHILD);
    setColor(FdkGetTextRange(doc, see, FDK_P_ELEM_TEXT_RANGE), blue);
    FdkTextLoc typed{pgfOf(see), 2};
    FdkAddText(doc, &typed, "e th");
    FdkElementLoc inside{see, seeText, 3};
    ASSERT_NE(FdkNewElement(doc, def("Emphasis"), &inside), 0u);
    // colored text pasted into the unstructured flow, and that flow's own text colored
    setColor(FdkTextRange{{notes, 0}, {notes, 4}}, blue);
    FdkTextRange word{{install, 12}, {install, 18}};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &word);
    ASSERT_EQ(FdkCopySelection(doc, 0), 0);
    FdkTextRange into{{notes, 9}, {notes, 9}};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &into);
    ASSERT_EQ(FdkPasteClipboard(doc, 0), 0);
    clearAll();
    std::string dump = emu::dumpDocument(doc);
    EXPECT_NE(dump.find("\"Install the server\" \" first.\"{cond=Internal}"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"Hidden note.\"{cond=Hidden}"), std::string::npos) << dump;
    // colored again, some of it then deleted, and a cell colored for the first time
    setColor(FdkTextRange{{title, 0}, {install, FDK_OFFSET_END}}, blue);
    setColor(FdkTextRange{{notes, 0}, {notes, FDK_OFFSET_END}}, blue);
    setColor(FdkGetTextRange(doc, see, FDK_P_ELEM_TEXT_RANGE), blue);
    EXPECT_EQ(FdkDeleteObject(doc, see), 0);
    FdkObjectId cell = pgfOf(el("Cell"));
    setColor(FdkTextRange{{cell, 1}, {cell, 2}}, blue);
    clearAll();
    // and once more after the deletion: the chunks listed are those left
    setColor(FdkTextRange{{title, 0}, {install, FDK_OFFSET_END}}, blue);
    setColor(FdkTextRange{{cell, 0}, {cell, FDK_OFFSET_END}}, blue);
    clearAll();
}

// A clearing of the whole document leaves the chunks as they are until something reads or
// changes them. Each route is taken once on a document read in full right after the clearing
// (every chunk brought to its cleared properties at once) and once on one where that route is
// the first to meet the colored chunks: both must read the same, and leave the same document.
TEST_F(DocModel, ClearedTextReadsTheSameWhicheverRouteMeetsItFirst) {
    FdkObjectId blue = 0, install = 0, notes = 0;
    auto pgfOf = [&](FdkObjectId e) { return FdkGetTextRange(doc, e, FDK_P_ELEM_TEXT_RANGE).beg.objId; };
    auto setProp = [&](FdkTextRange r, int prop, int value, int type) {
        FdkPropVal v = docs::intProp(prop, value, type);
        FdkSetTextPropVal(doc, &r, &v);
        FdkFreePropVal(&v);
        EXPECT_EQ(FdkErrno, 0);
    };
    auto select = [&](FdkTextRange r) { FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &r); };
    std::string folder = docs::tempFolder();
    struct Route {
        const char *name;
        std::function<std::string()> run; // what it reads; the document's dump is compared too
    };
    const Route routes[] = {
        {"property reads",
         [&] {
             std::string out;
             for (int32_t off : {0, 5, 9, 14, 20, FDK_OFFSET_END})
                 for (int prop : {FDK_TP_COLOR, FDK_TP_UNDERLINE, FDK_TP_STRIKE, FDK_TP_CONDITIONS}) {
                     FdkTextLoc at{install, off};
                     FdkPropVal v = FdkGetTextPropVal(doc, &at, prop);
                     if (prop == FDK_TP_COLOR) { // by name: ids differ from document to document
                         char *name = FdkGetString(doc, static_cast<FdkObjectId>(v.propVal.u.ival), FDK_P_NAME);
                         out += std::string(name ? name : "?") + " ";
                         FdkFreeString(name);
                     } else {
                         out += std::to_string(prop == FDK_TP_CONDITIONS ? v.propVal.u.isval.len : v.propVal.u.ival) + " ";
                     }
                     FdkFreePropVal(&v);
                 }
             return out;
         }},
        {"text items",
         [&] {
             FdkTextRange all{{install, 0}, {install, FDK_OFFSET_END}};
             FdkTextItems items = FdkGetTextForRange(doc, &all, FDK_TEXT_STRING | FDK_TEXT_CHAR_PROPS_CHANGE);
             std::string out;
             for (uint32_t i = 0; i < items.len; i++)
                 out += std::to_string(items.val[i].offset) + ":" + std::to_string(items.val[i].dataType) + " ";
             FdkFreeTextItems(&items);
             return out;
         }},
        {"typing",
         [&] {
             FdkTextLoc typed{install, 10};
             FdkAddText(doc, &typed, "xy");
             return std::string();
         }},
        {"new element splitting the text",
         [&] {
             FdkObjectId para = el("Para");
             FdkElementLoc inside{para, FdkGetId(doc, para, FDK_P_ELEM_FIRST_CHILD), 6};
             return std::to_string(FdkNewElement(doc, def("Emphasis"), &inside) != 0);
         }},
        {"deleting",
         [&] {
             select(FdkTextRange{{install, 6}, {install, 13}});
             return std::to_string(FdkClearSelection(doc, 0));
         }},
        {"a property over part of the text",
         [&] {
             setProp(FdkTextRange{{install, 3}, {install, 11}}, FDK_TP_OVERLINE, 1, FDK_VAL_INT);
             return std::string();
         }},
        {"copying and pasting",
         [&] {
             select(FdkTextRange{{install, 4}, {install, 18}});
             EXPECT_EQ(FdkCopySelection(doc, 0), 0);
             select(FdkTextRange{{notes, 3}, {notes, 3}});
             return std::to_string(FdkPasteClipboard(doc, 0));
         }},
        {"change bars cleared",
         [&] {
             FdkClearAllChangeBars(doc);
             return std::string();
         }},
        {"definition applied again",
         [&] {
             FdkObjectId para = el("Para");
             FdkSetId(doc, para, FDK_P_ELEM_DEF, FdkGetId(doc, para, FDK_P_ELEM_DEF));
             return std::string();
         }},
        {"colored in part and cleared again",
         [&] {
             setProp(FdkTextRange{{install, 0}, {install, 7}}, FDK_TP_COLOR, static_cast<int>(blue), FDK_VAL_ID);
             EXPECT_EQ(FdkImportElementDefs(doc, doc, 0), 0);
             return std::string();
         }},
        {"saving",
         [&] {
             std::string path = folder + "\\cleared.fm";
             docs::save(doc, path);
             EXPECT_EQ(FdkErrno, 0);
             return docs::readFile(path);
         }},
    };
    for (const Route &route : routes) {
        std::string seen[2];
        for (int readFirst : {1, 0}) {
            FdkClose(doc, 1);
            doc = docs::openFixture("sample.fm");
            ASSERT_NE(doc, 0u);
            blue = FdkGetNamedObject(doc, FDK_KIND_COLOR, "Blue");
            install = pgfOf(el("Para"));
            FdkObjectId flow = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_FLOW_NEXT);
            notes = FdkGetId(doc, FdkGetId(doc, flow, FDK_P_FLOW_FIRST_FRAME), FDK_P_FRAME_FIRST_PGF);
            // runs of several properties in one chunk, a whole paragraph, the unstructured flow
            setProp(FdkTextRange{{install, 2}, {install, 6}}, FDK_TP_COLOR, static_cast<int>(blue), FDK_VAL_ID);
            setProp(FdkTextRange{{install, 5}, {install, 12}}, FDK_TP_UNDERLINE, 2, FDK_VAL_INT);
            setProp(FdkTextRange{{install, 8}, {install, 22}}, FDK_TP_CHANGE_BAR, 1, FDK_VAL_INT);
            setProp(FdkTextRange{{pgfOf(el("Title")), 0}, {pgfOf(el("Title")), FDK_OFFSET_END}}, FDK_TP_COLOR,
                    static_cast<int>(blue), FDK_VAL_ID);
            setProp(FdkTextRange{{notes, 0}, {notes, 8}}, FDK_TP_STRIKE, 1, FDK_VAL_INT);
            EXPECT_EQ(FdkImportElementDefs(doc, doc, 0), 0);
            if (readFirst)
                emu::dumpDocument(doc);
            seen[readFirst] = route.run();
            seen[readFirst] += "\n" + emu::dumpDocument(doc);
        }
        EXPECT_EQ(seen[0], seen[1]) << route.name;
    }
}

// Elements whose definitions declare one attribute each (made by opening plain XML), set to one
// value: the common list of one name and one value, which the kit takes and gives back in one go.
class OneAttribute : public EmuTest {
protected:
    struct Shape {
        const char *name, *value;
    };
    static constexpr Shape kShapes[] = {
        {"n", ""}, {"n", "fifteen-chars-x"}, {"n", "sixteen-chars-xy"}, {"fifteen-chars-x", "v"}, {"sixteen-chars-xy", "v"},
    };
    FdkObjectId doc = 0;
    void SetUp() override {
        EmuTest::SetUp();
        std::string xml = "<Doc>";
        for (size_t i = 0; i < std::size(kShapes); i++)
            xml += "<E" + std::to_string(i) + " " + kShapes[i].name + "=\"" + kShapes[i].value + "\">t</E" +
                   std::to_string(i) + ">";
        doc = emu::openFromText(xml + "</Doc>", "", nullptr, false);
        ASSERT_NE(doc, 0u);
    }
    void TearDown() override {
        FdkClose(doc, 1);
        EmuTest::TearDown();
    }
    FdkObjectId shaped(size_t i) { return docs::element(doc, "E" + std::to_string(i)); }
};

TEST_F(OneAttribute, ReadsBackAsSetAndGivesBackWhatTheCallerLeaves) {
    // Each shape (short and long names and values) reads back as set, again after the caller
    // changed the blocks of the last list; the leak check counts every block given back.
    struct Edit {
        const char *what;
        void (*apply)(FdkAttribute &a);
    } edits[] = {
        {"none", [](FdkAttribute &) {}},
        {"value replaced by a long one",
         [](FdkAttribute &a) {
             FdkFreeString(a.values.val[0]);
             a.values.val[0] = FdkStrCopy("a value longer than any small block holds, by far");
         }},
        {"name replaced by a long one",
         [](FdkAttribute &a) {
             FdkFreeString(a.name);
             a.name = FdkStrCopy("a name longer than any small block holds, by far");
         }},
        {"value freed", [](FdkAttribute &a) { FdkFreeStrings(&a.values); }},
        {"value list moved by a resize",
         [](FdkAttribute &a) { a.values.val = static_cast<char **>(FdkRealloc(a.values.val, 4 * sizeof(char *))); }},
        {"name freed",
         [](FdkAttribute &a) {
             FdkFreeString(a.name);
             a.name = nullptr;
         }},
    };
    for (const Edit &edit : edits)
        for (int round = 0; round < 3; round++)
            for (size_t i = 0; i < std::size(kShapes); i++) {
                long live = emu::liveBlocks();
                FdkAttributes attrs = FdkGetAttributes(doc, shaped(i));
                EXPECT_EQ(FdkErrno, 0);
                ASSERT_EQ(attrs.len, 1u) << kShapes[i].name;
                EXPECT_STREQ(attrs.val[0].name, kShapes[i].name);
                ASSERT_EQ(attrs.val[0].values.len, 1u) << kShapes[i].name;
                EXPECT_STREQ(attrs.val[0].values.val[0], kShapes[i].value) << kShapes[i].name;
                EXPECT_EQ(emu::liveBlocks(), live + 4) << kShapes[i].name;
                edit.apply(attrs.val[0]);
                FdkFreeAttributes(&attrs);
                EXPECT_EQ(attrs.len, 0u);
                EXPECT_EQ(attrs.val, nullptr);
                EXPECT_EQ(emu::liveBlocks(), live) << edit.what << ", " << kShapes[i].name;
            }
}

TEST_F(OneAttribute, BlockGivenTwiceFailsLoudly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The value given back on its own, then the list with the name in the value's place, or with
    // the value left where it was (under AddressSanitizer the C library has that block back, and
    // the sanitizer reports the read of its guard).
    struct Case {
        void (*edit)(FdkAttribute &a);
        const char *report;
    } cases[] = {
        {[](FdkAttribute &a) {
             FdkFreeString(a.values.val[0]);
             a.values.val[0] = a.name;
         },
         "double free"},
        {[](FdkAttribute &a) { FdkFreeString(a.values.val[0]); }, "double free|heap-use-after-free"},
    };
    for (const Case &c : cases)
        EXPECT_DEATH(
            {
                FdkAttributes attrs = FdkGetAttributes(doc, shaped(0));
                c.edit(attrs.val[0]);
                FdkFreeAttributes(&attrs);
            },
            c.report);
}

// A list of properties set over a range reads as the same list set on each character of it alone,
// whether the range covers its paragraph or its chunks whole (mapped in place) or cuts them, and
// whatever the chunks met hold: plain text, text cleared since it was colored (settled on the way),
// runs of several properties.
TEST_F(DocModel, PropertiesOverARangeReadAsSetOnEachCharacter) {
    FdkObjectId install = 0, title = 0;
    struct Span {
        bool inTitle;
        int32_t from, to; // to may be FDK_OFFSET_END
    };
    struct Case {
        const char *name;
        std::vector<Span> spans; // the range, paragraph by paragraph
    };
    const Case cases[] = {
        {"the whole paragraph", {{false, 0, FDK_OFFSET_END}}},
        {"the whole paragraph by its length", {{false, 0, 28}}},
        {"the whole paragraph, the end past it", {{false, 0, 99}}},
        {"the first chunk whole", {{false, 0, 25}}},
        {"the last chunk whole", {{false, 25, 28}}},
        {"inside a chunk", {{false, 3, 11}}},
        {"across the chunks' boundary", {{false, 20, 27}}},
        {"from inside one paragraph into the next", {{true, 5, FDK_OFFSET_END}, {false, 0, 10}}},
    };
    struct State {
        const char *name;
        std::function<void()> make;
    };
    auto setProp = [&](FdkTextRange r, int prop, int value, int type) {
        FdkPropVal v = docs::intProp(prop, value, type);
        FdkSetTextPropVal(doc, &r, &v);
        FdkFreePropVal(&v);
        EXPECT_EQ(FdkErrno, 0);
    };
    auto blue = [&] { return static_cast<int>(FdkGetNamedObject(doc, FDK_KIND_COLOR, "Blue")); };
    const State states[] = {
        {"plain", [] {}},
        {"cleared since colored",
         [&] {
             setProp(FdkTextRange{{install, 2}, {install, 6}}, FDK_TP_UNDERLINE, 2, FDK_VAL_INT);
             setProp(FdkTextRange{{install, 0}, {install, FDK_OFFSET_END}}, FDK_TP_OVERLINE, 1, FDK_VAL_INT);
             setProp(FdkTextRange{{title, 0}, {title, FDK_OFFSET_END}}, FDK_TP_COLOR, blue(), FDK_VAL_ID);
             EXPECT_EQ(FdkImportElementDefs(doc, doc, 0), 0);
         }},
        {"runs of several properties",
         [&] {
             setProp(FdkTextRange{{install, 4}, {install, 8}}, FDK_TP_CHANGE_BAR, 1, FDK_VAL_INT);
             setProp(FdkTextRange{{install, 22}, {install, 26}}, FDK_TP_UNDERLINE, 1, FDK_VAL_INT);
             setProp(FdkTextRange{{title, 0}, {title, 3}}, FDK_TP_STRIKE, 1, FDK_VAL_INT);
         }},
    };
    auto setList = [&](FdkObjectId pgfFrom, int32_t from, FdkObjectId pgfTo, int32_t to) {
        FdkPropVal vals[2] = {docs::intProp(FDK_TP_COLOR, blue(), FDK_VAL_ID), docs::intProp(FDK_TP_STRIKE, 1)};
        FdkPropVals list{2, vals};
        FdkTextRange r{{pgfFrom, from}, {pgfTo, to}};
        FdkSetTextProps(doc, &r, &list);
        EXPECT_EQ(FdkErrno, 0);
        for (FdkPropVal &v : vals)
            FdkFreePropVal(&v);
    };
    for (const State &state : states)
        for (const Case &tc : cases) {
            std::string seen[2];
            for (int eachCharacter : {0, 1}) {
                FdkClose(doc, 1);
                doc = docs::openFixture("sample.fm");
                ASSERT_NE(doc, 0u);
                install = FdkGetTextRange(doc, el("Para"), FDK_P_ELEM_TEXT_RANGE).beg.objId;
                title = FdkGetTextRange(doc, el("Title"), FDK_P_ELEM_TEXT_RANGE).beg.objId;
                state.make();
                const Span &first = tc.spans.front(), &last = tc.spans.back();
                auto pgf = [&](const Span &p) { return p.inTitle ? title : install; };
                if (!eachCharacter) {
                    setList(pgf(first), first.from, pgf(last), last.to);
                } else {
                    // past a paragraph's end a character's range holds nothing
                    for (const Span &p : tc.spans)
                        for (int32_t i = p.from; i < std::min(p.to, 99); i++)
                            setList(pgf(p), i, pgf(p), i + 1);
                }
                seen[eachCharacter] = emu::dumpDocument(doc);
            }
            EXPECT_EQ(seen[0], seen[1]) << state.name << ": " << tc.name;
        }
}

// A list set again from where it was given before, over a paragraph whole, takes a shorter way
// while the paragraph's chunks are alike: the text must read as when the same values are set on
// each character alone, whether the chunks stay alike to the end or not.
TEST_F(DocModel, AListSetAgainOverAWholeParagraphReadsAsSetOnEachCharacter) {
    FdkObjectId first = 0, second = 0;
    auto setProp = [&](FdkObjectId pgf, int32_t from, int32_t to, int prop, int value) {
        FdkTextRange r{{pgf, from}, {pgf, to}};
        FdkPropVal v = docs::intProp(prop, value);
        FdkSetTextPropVal(doc, &r, &v);
        FdkFreePropVal(&v);
        EXPECT_EQ(FdkErrno, 0);
    };
    auto clear = [&] { EXPECT_EQ(FdkImportElementDefs(doc, doc, 0), 0); };
    struct State {
        const char *name;
        std::function<void()> make; // the second paragraph's chunks: 0-6, 6-10, 10-14
    };
    const State states[] = {
        {"plain", [] {}},
        {"its first chunk set apart", [&] { setProp(second, 0, 6, FDK_TP_OVERLINE, 1); }},
        {"its middle chunk set apart", [&] { setProp(second, 6, 10, FDK_TP_OVERLINE, 1); }},
        {"its last chunk of several runs", [&] { setProp(second, 11, 12, FDK_TP_UNDERLINE, 1); }},
        {"cleared since colored",
         [&] {
             setProp(second, 0, FDK_OFFSET_END, FDK_TP_OVERLINE, 1);
             setProp(first, 0, FDK_OFFSET_END, FDK_TP_CHANGE_BAR, 1);
             clear();
         }},
        {"cleared, then its middle chunk set",
         [&] {
             setProp(second, 0, FDK_OFFSET_END, FDK_TP_OVERLINE, 1);
             clear();
             setProp(second, 6, 10, FDK_TP_UNDERLINE, 1);
         }},
    };
    for (const State &state : states) {
        std::string seen[2];
        for (int eachCharacter : {0, 1}) {
            FdkClose(doc, 1);
            doc = docs::fromXml("<Doc><P>first <Em>one</Em> here</P><P>again <Em>more</Em> end</P></Doc>");
            ASSERT_NE(doc, 0u);
            first = FdkGetTextRange(doc, el("P", 0), FDK_P_ELEM_TEXT_RANGE).beg.objId;
            second = FdkGetTextRange(doc, el("P", 1), FDK_P_ELEM_TEXT_RANGE).beg.objId;
            state.make();
            int blue = static_cast<int>(FdkGetNamedObject(doc, FDK_KIND_COLOR, "Blue"));
            FdkPropVal here[2] = {docs::intProp(FDK_TP_COLOR, blue, FDK_VAL_ID), docs::intProp(FDK_TP_STRIKE, 1)};
            FdkPropVal there[2] = {docs::intProp(FDK_TP_COLOR, blue, FDK_VAL_ID), docs::intProp(FDK_TP_STRIKE, 1)};
            FdkPropVals once{2, here}, apart{2, there};
            FdkTextRange firstWhole{{first, 0}, {first, FDK_OFFSET_END}}, secondWhole{{second, 0}, {second, FDK_OFFSET_END}};
            FdkSetTextProps(doc, &firstWhole, &once);
            EXPECT_EQ(FdkErrno, 0);
            for (int32_t i = 0; eachCharacter && i < 14; i++) {
                FdkTextRange one{{second, i}, {second, i + 1}};
                FdkSetTextProps(doc, &one, &apart);
                EXPECT_EQ(FdkErrno, 0);
            }
            if (!eachCharacter) {
                FdkSetTextProps(doc, &secondWhole, &once);
                EXPECT_EQ(FdkErrno, 0);
            }
            for (FdkPropVal &v : here)
                FdkFreePropVal(&v);
            for (FdkPropVal &v : there)
                FdkFreePropVal(&v);
            seen[eachCharacter] = emu::dumpDocument(doc);
        }
        EXPECT_EQ(seen[0], seen[1]) << state.name;
    }
    // once its colour was deleted, the list given again from the same place is refused there too,
    // and sets nothing
    FdkPropVal pair[2] = {docs::intProp(FDK_TP_BACKGROUND, static_cast<int>(FdkGetNamedObject(doc, FDK_KIND_COLOR, "Green")),
                                        FDK_VAL_ID),
                          docs::intProp(FDK_TP_OVERLINE, 1)};
    FdkPropVals greenList{2, pair};
    FdkTextRange firstWhole{{first, 0}, {first, FDK_OFFSET_END}}, secondWhole{{second, 0}, {second, FDK_OFFSET_END}};
    FdkSetTextProps(doc, &firstWhole, &greenList);
    EXPECT_EQ(FdkErrno, 0);
    EXPECT_EQ(FdkDeleteObject(doc, FdkGetNamedObject(doc, FDK_KIND_COLOR, "Green")), 0);
    std::string before = emu::dumpDocument(doc);
    FdkSetTextProps(doc, &secondWhole, &greenList);
    EXPECT_EQ(FdkErrno, FDK_E_BAD_ARGUMENT);
    EXPECT_EQ(emu::dumpDocument(doc), before);
    for (FdkPropVal &v : pair)
        FdkFreePropVal(&v);
}

// Text calls keep the document they were given last: its id fails as any unknown one once the
// document is closed, and a document that takes the same id after a reset is the one set.
TEST_F(DocModel, TextCallsForgetTheDocumentTheyKeptOnceItGoes) {
    auto setOver = [](FdkObjectId d, const FdkTextRange &r) {
        FdkPropVal vals[2] = {docs::intProp(FDK_TP_COLOR, static_cast<int>(FdkGetNamedObject(d, FDK_KIND_COLOR, "Blue")),
                                            FDK_VAL_ID),
                              docs::intProp(FDK_TP_OVERLINE, 1)};
        FdkPropVals list{2, vals};
        FdkSetTextProps(d, &r, &list);
        int code = FdkErrno;
        for (FdkPropVal &v : vals)
            FdkFreePropVal(&v);
        return code;
    };
    auto installWord = [&] {
        FdkObjectId pgf = FdkGetTextRange(doc, el("Para"), FDK_P_ELEM_TEXT_RANGE).beg.objId;
        return FdkTextRange{{pgf, 0}, {pgf, 7}};
    };
    const char *colored = "\"Install\"{overline,color=Blue}";
    FdkObjectId first = doc;
    ASSERT_EQ(setOver(doc, installWord()), 0);
    emu::resetSession();
    doc = docs::openFixture("sample.fm");
    ASSERT_EQ(doc, first); // ids start again after a reset
    FdkTextRange word = installWord();
    ASSERT_EQ(setOver(doc, word), 0);
    std::string dump = emu::dumpDocument(doc);
    EXPECT_NE(dump.find(colored), std::string::npos) << dump;
    FdkClose(doc, 1);
    EXPECT_EQ(setOver(first, word), FDK_E_BAD_OBJECT);
    doc = docs::openFixture("sample.fm");
    ASSERT_NE(doc, first);
    EXPECT_EQ(setOver(doc, installWord()), 0);
    EXPECT_EQ(setOver(first, word), FDK_E_BAD_OBJECT);
    dump = emu::dumpDocument(doc);
    EXPECT_NE(dump.find(colored), std::string::npos) << dump;
}

TEST_F(DocModel, FindConditionRunsAndTextForwardWithinTheFlow) {
    FdkObjectId title = el("Title");
    FdkTextRange start = FdkGetTextRange(doc, title, FDK_P_ELEM_TEXT_RANGE);
    FdkPropVals script{1, static_cast<FdkPropVal *>(FdkAlloc(sizeof(FdkPropVal)))};
    script.val[0] = FdkPropVal{13, FdkStrCopy(""), {FDK_VAL_STRINGS, {0}}};
    script.val[0].propVal.u.ssval = FdkStrings{1, static_cast<char **>(FdkAlloc(sizeof(char *)))};
    script.val[0].propVal.u.ssval.val[0] = FdkStrCopy("Hidden");
    FdkTextRange found = FdkFind(doc, &start.beg, &script);
    EXPECT_EQ(FdkErrno, 0);
    EXPECT_EQ(docs::textOfRange(doc, found), "Hidden note.");
    FdkTextRange again = FdkFind(doc, &found.end, &script);
    EXPECT_EQ(FdkErrno, FDK_E_NOT_FOUND);
    EXPECT_EQ(again.beg.objId, 0u);
    FdkFreePropVals(&script);
    FdkPropVals text{1, static_cast<FdkPropVal *>(FdkAlloc(sizeof(FdkPropVal)))};
    text.val[0] = FdkPropVal{1, FdkStrCopy(""), {FDK_VAL_STRING, {0}}};
    text.val[0].propVal.u.sval = FdkStrCopy("HTTPS");
    found = FdkFind(doc, &start.beg, &text); // into the table's cells
    EXPECT_EQ(FdkErrno, 0);
    EXPECT_EQ(docs::textOfRange(doc, found), "https");
    FdkFreePropVals(&text);
}

TEST_F(DocModel, LockedInsetsRefuseEdits) {
    std::string src = docs::readFile(docs::fixturePath("ch1.fm"));
    src.replace(src.find("<flow"), 0, "<text-insets><inset name=\"i1\" locked=\"1\"/></text-insets>\n  ");
    const std::string at = "<element tag=\"Para\" unique-id=\"2\"";
    src.insert(src.find(at) + at.size(), " inset=\"i1\"");
    FdkObjectId other = docs::fromText(src);
    FdkObjectId para = docs::element(other, "Para");
    FdkTextRange r = FdkGetTextRange(other, para, FDK_P_ELEM_TEXT_RANGE);
    FdkAddText(other, &r.beg, "x");
    EXPECT_EQ(FdkErrno, FDK_E_REFUSED);
    FdkPropVal strike = docs::intProp(FDK_TP_STRIKE, 1);
    FdkSetTextPropVal(other, &r, &strike);
    EXPECT_EQ(FdkErrno, FDK_E_REFUSED);
    FdkObjectId inset = FdkGetId(0, other, FDK_P_DOC_FIRST_TEXT_INSET);
    FdkSetInt(other, inset, FDK_P_INSET_LOCKED, 0);
    FdkSetTextPropVal(other, &r, &strike);
    EXPECT_EQ(FdkErrno, 0);
    FdkFreePropVal(&strike);
    FdkClose(other, 1);
}

TEST_F(DocModel, WalksOverLargeDocumentsStayLinear) {
    std::string xml = "<root>";
    const int n = 40000;
    for (int i = 0; i < n; i++)
        xml += "<p audience=\"a" + std::to_string(i % 7) + "\">text <b>bold</b> tail</p>";
    xml += "</root>";
    FdkObjectId big = docs::fromXml(xml);
    auto start = std::chrono::steady_clock::now();
    long visited = 0, chars = 0;
    FdkObjectId e = FdkGetId(0, big, FDK_P_HIGHEST_ELEMENT);
    while (e) {
        visited++;
        FdkTextRange r = FdkGetTextRange(big, e, FDK_P_ELEM_TEXT_RANGE);
        chars += r.end.offset - r.beg.offset;
        FdkAttributes a = FdkGetAttributes(big, e);
        FdkFreeAttributes(&a);
        FdkObjectId next = FdkGetId(big, e, FDK_P_ELEM_FIRST_CHILD);
        while (!next && e) {
            next = FdkGetId(big, e, FDK_P_ELEM_NEXT_SIBLING);
            if (!next)
                e = FdkGetId(big, e, FDK_P_ELEM_PARENT);
        }
        e = next;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(visited, 1 + 5L * n);
    EXPECT_GT(chars, 0);
    EXPECT_LT(seconds, 30.0);
    FdkClose(big, 1);
}

} // namespace
