// The navigator and entry points over FrameMaker documents and books: FM properties, flows,
// the steps that leave the document, the resumable walk inside a caller's element walk, nested
// queries on the same cached expression, the match limit, and the cost of in-order positions.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "doclib/qf_book_iter.h"
#include "doclib/qf_session_docs.h"
#include "doclib/qf_walk.h"
#include "foundation/qf_lists.h"
#include "host/emu/emu_control.h"
#include "support/doc_builder.h"
#include "xpath/xpath_entry.h"
#include "xpath_test_support.h"

namespace {

std::string joined(FdkStrings list) {
    std::string out;
    for (uint32_t i = 0; i < list.len; i++)
        out += (i ? "|" : "") + std::string(list.val[i]);
    FdkFreeStrings(&list);
    return out;
}

// The number of matches of the plug-in's own query.
uint32_t count(FdkObjectId doc, const char *expression, FdkObjectId context = 0) {
    FdkInts found = xpath_FindAll(doc, context, expression, 0, nullptr, 0);
    uint32_t n = found.len;
    FdkFreeInts(&found);
    return n;
}

std::string tagsOf(FdkObjectId fallbackDoc, FdkInts nodes, FdkInts *docs = nullptr) {
    std::string out;
    for (uint32_t i = 0; i < nodes.len; i++) {
        FdkObjectId d = docs ? static_cast<FdkObjectId>(docs->val[i]) : fallbackDoc;
        out += (i ? " " : "") + docs::tagOf(d, static_cast<FdkObjectId>(nodes.val[i]));
    }
    FdkFreeInts(&nodes);
    if (docs)
        FdkFreeInts(docs);
    return out;
}

int sequenceOf(const char *expression) {
    int sequence = xpath_ParseQuery(expression, 0);
    EXPECT_GT(sequence, 0);
    EXPECT_LE(sequence, XPATH_LAST_SEQUENCE_RESULT);
    return sequence;
}

// The nodes of the expression over the document as one run gives them (first) and as taking them
// one at a time from the reset sequence gives them (second).
std::pair<std::vector<int32_t>, std::vector<int32_t>> runAndStepwise(FdkObjectId doc, const char *expression) {
    FdkInts all = xpath_FindAll(doc, 0, expression, 0, nullptr, 0);
    std::vector<int32_t> run(all.val, all.val + all.len);
    FdkFreeInts(&all);
    int sequence = sequenceOf(expression);
    xpath_ResetSequence(sequence, 0);
    std::vector<int32_t> stepwise;
    for (FdkObjectId e; (e = xpath_FindNext(doc, 0, sequence, 0)) > 100;)
        stepwise.push_back(static_cast<int32_t>(e));
    return {run, stepwise};
}

// A document of n P elements under one S, with two structured flows when asked.
std::string generated(int n, bool secondFlow = false) {
    std::string text = "<?xml version=\"1.0\"?>\n<vexa-document version=\"1\" next-unique-id=\"" +
                       std::to_string(n + 100) +
                       "\"><element-definitions><definition tag=\"S\" type=\"1\"/><definition tag=\"P\" "
                       "type=\"1\"><attribute name=\"n\" type=\"0\"/></definition></element-definitions>"
                       "<flow name=\"A\" main=\"1\" structured=\"1\"><element tag=\"S\" unique-id=\"1\">";
    for (int i = 0; i < n; i++)
        text += "<element tag=\"P\" unique-id=\"" + std::to_string(i + 2) + "\"><attr name=\"n\"><value v=\"" +
                std::to_string(i + 1) + "\"/></attr></element>";
    text += "</element></flow>";
    if (secondFlow)
        text += "<flow name=\"B\" structured=\"1\"><element tag=\"S\" unique-id=\"" + std::to_string(n + 2) +
                "\"><element tag=\"P\" unique-id=\"" + std::to_string(n + 3) + "\"/></element></flow>";
    return text + "</vexa-document>";
}

TEST_F(XPathTest, FmPropertiesOnTheFixture) {
    FdkObjectId doc = docs::openFixture("sample.fm");
    struct Prop {
        const char *expression;
        const char *values;
    } cases[] = {
        {"//Para[@id = 'p1']/fmprop::PgfTag", "Body"},
        {"//TableHead/Row/Cell[1]/fmprop::PgfTag", "CellBody"},
        {"//TableHead/Row/Cell[1]/fmprop::TblTag", "Format A"},
        {"//Para/fmprop::TblTag", ""}, // the element type does not suit the property
        {"//Index/fmprop::MText", "install"},
        {"//Index/fmprop::MTypeName", "ID"},
        {"//XRef/fmprop::XRefName", "Heading"},
        {"//XRef/fmprop::XRefSrcText", "Getting started"},
        {"//XRef/fmprop::XRefSrcFile", "ch2.fm"},
        {"//Index/fmprop::XRefName", ""},
        {"//Para[@id = 'p1']/fmprop::FChangeBar", "false"},
        {"//Title/fmprop::PageNumInt", "1"},
    };
    for (const Prop &c : cases) {
        int sequence = sequenceOf(c.expression);
        FdkInts nodes{0, nullptr}, attrs{0, nullptr};
        xpath_ResetSequence(sequence, 1);
        xpath_MatchAll(doc, 0, -1, sequence, 0, 0, &nodes, &attrs, nullptr);
        std::string values;
        for (uint32_t i = 0; i < nodes.len; i++) {
            FdkStrings v{0, nullptr};
            xpath_GetFmProperty(doc, static_cast<FdkObjectId>(nodes.val[i]), -1,
                                xpath_Rec(xpath_GetStepRecord(sequence, 3))->fmProp, &v);
            values += (i ? "," : "") + joined(v);
        }
        EXPECT_EQ(values, c.values) << c.expression;
        FdkFreeInts(&nodes);
        FdkFreeInts(&attrs);
    }
    // Comparisons with a property, and an unknown code gives one empty value.
    EXPECT_EQ(tagsOf(doc, xpath_FindAll(doc, 0, "//*[fmprop::PgfTag = 'Heading1']", 0, nullptr, 0)), "Chapter Title");
    EXPECT_EQ(tagsOf(doc, xpath_FindAll(doc, 0, "//XRef[fmprop::XRefSrcText = 'Getting started']", 0, nullptr, 0)),
              "XRef");
    FdkStrings none{0, nullptr};
    xpath_GetFmProperty(doc, docs::element(doc, "Para"), -1, 12, &none);
    EXPECT_EQ(none.len, 1u);
    EXPECT_EQ(joined(none), "");
}

TEST_F(XPathTest, FlowsAndFlowModes) {
    FdkObjectId doc = docs::fromText(generated(2, true));
    EXPECT_EQ(tagsOf(doc, xpath_FindAll(doc, 0, "/flow-any::B/S/P", 0, nullptr, 0)), "P");
    EXPECT_EQ(tagsOf(doc, xpath_FindAll(doc, 0, "/flow-body::A/S", 0, nullptr, 0)), "S");
    EXPECT_EQ(tagsOf(doc, xpath_FindAll(doc, 0, "/flow-master::A/S", 0, nullptr, 0)), "");
    EXPECT_EQ(tagsOf(doc, xpath_FindAll(doc, 0, "/flow-any::*/S", 0, nullptr, 0)), ""); // "*" is no wildcard
    int sequence = sequenceOf("//P");
    FdkInts nodes{0, nullptr};
    xpath_MatchAll(doc, 0, -1, sequence, 0, 0, &nodes, nullptr, nullptr);
    EXPECT_EQ(nodes.len, 2u);
    xpath_MatchAll(doc, 0, -1, sequence, 2, 0, &nodes, nullptr, nullptr);
    EXPECT_EQ(nodes.len, 3u);
    // The caller's limit caps each flow's pass: the main flow holds two P, the second one.
    const struct {
        int flowMode, maxCount;
        uint32_t found;
    } limits[] = {{0, 1, 1}, {2, 1, 2}, {2, 2, 3}};
    for (const auto &l : limits) {
        xpath_MatchAll(doc, 0, -1, sequence, l.flowMode, l.maxCount, &nodes, nullptr, nullptr);
        EXPECT_EQ(nodes.len, l.found) << l.flowMode << " " << l.maxCount;
    }
    FdkFreeInts(&nodes);
}

TEST_F(XPathTest, StepsAcrossBookComponents) {
    FdkObjectId book = docs::openFixture("sample.book");
    FdkObjectId ch1 = docs::openFixture("ch1.fm");
    ASSERT_TRUE(book && ch1);
    FdkInts docsOut{0, nullptr};
    // fmbook: the book's own structure; fmcomp: the element that stands for the document.
    EXPECT_EQ(tagsOf(book, xpath_FindAll(ch1, 0, "/fmbook::*", 0, nullptr, 0)),
              docs::tagOf(book, FdkGetId(0, book, FDK_P_HIGHEST_ELEMENT)));
    FdkInts comp = xpath_FindAll(ch1, 0, "/fmcomp::*", 0, &docsOut, 0);
    ASSERT_EQ(comp.len, 1u);
    EXPECT_EQ(static_cast<FdkObjectId>(docsOut.val[0]), book);
    FdkFreeInts(&comp);
    FdkFreeInts(&docsOut);
    // fmchap opens the closed chapters; every document component's Para is found, each in its
    // own document.
    FdkInts paras = xpath_FindAll(ch1, 0, "/fmbook::*//*/fmchap::*/Para", 0, &docsOut, 0);
    ASSERT_EQ(paras.len, 3u);
    EXPECT_NE(docsOut.val[0], docsOut.val[1]);
    EXPECT_EQ(static_cast<FdkObjectId>(docsOut.val[0]), ch1);
    FdkObjectId ch3 = static_cast<FdkObjectId>(docsOut.val[2]);
    EXPECT_EQ(docs::textOf(ch3, static_cast<FdkObjectId>(paras.val[2])), "Chapter 3 text.");
    FdkFreeInts(&paras);
    FdkFreeInts(&docsOut);
    // After fmchap the root is the highest-level element of the chapter's main flow: property 1509
    // read on a document gives that element, so a root step inside a predicate searches the
    // chapter.
    EXPECT_EQ(FdkGetId(0, ch3, FDK_P_HIGHEST_ELEMENT),
              FdkGetId(ch3, FdkGetId(0, ch3, FDK_P_DOC_MAIN_FLOW), FDK_P_HIGHEST_ELEMENT));
    EXPECT_EQ(tagsOf(0, xpath_FindAll(ch1, 0, "/fmbook::*//*/fmchap::*[/Chapter/Para = 'Chapter 3 text.']", 0,
                                      &docsOut, 0),
                     &docsOut),
              "Chapter");
    // fmfile: an open document by partial name, and a closed one beside the current document.
    EXPECT_EQ(tagsOf(0, xpath_FindAll(ch1, 0, "/fmfile::ch3.fm/Para", 0, &docsOut, 0), &docsOut), "Para");
    FdkClose(ch3, 1);
    FdkInts again = xpath_FindAll(ch1, 0, "/fmfile::\"ch3.fm\"/Para", 0, &docsOut, 0);
    EXPECT_EQ(again.len, 1u);
    FdkFreeInts(&again);
    FdkFreeInts(&docsOut);
    // Without opening documents a closed chapter gives no node for its step.
    FdkClose(qf_GetDocId("ch3.fm", 1, 0), 1);
    xpath_SetAllowOpenDocs(0);
    EXPECT_EQ(count(ch1, "/fmfile::nowhere.fm/Para"), 0u);
    FdkInts open = xpath_FindAll(ch1, 0, "/fmbook::*//*/fmchap::*/Para", 0, nullptr, 0);
    EXPECT_EQ(open.len, 2u);
    FdkFreeInts(&open);
    xpath_SetAllowOpenDocs(1);
    // The book walk's cursors are the document library's to keep for the session.
    qf_IntListFree(&qf_bookCursorBooks);
    qf_IntListFree(&qf_bookCursorComponents);
    qf_IntListFree(&qf_bookCursorStates);
    qf_bookCursorsReady = 0;
}

TEST_F(XPathTest, StepByStepInsideAnOuterWalk) {
    FdkObjectId doc = docs::openFixture("sample.fm");
    FdkObjectId root = FdkGetId(0, doc, FDK_P_HIGHEST_ELEMENT);
    auto walk = [&](bool withQueries) {
        std::string order;
        int sequence = sequenceOf("//Para");
        xpath_ResetSequence(sequence, 0);
        int found = 0;
        qf_walkEnabled = 1;
        qf_walkLastMove = QF_MOVE_DOWN;
        for (FdkObjectId e = root; e && !(e == root && qf_walkLastMove == QF_MOVE_UP);
             e = qf_GetNextElementInOrder(doc, e)) {
            if (qf_walkLastMove == QF_MOVE_UP)
                continue;
            order += docs::tagOf(doc, e) + " ";
            if (withQueries) {
                if (xpath_FindNext(doc, 0, sequence, 0) > 100)
                    found++;
                // A one-shot query below the element, and a whole match run, in the middle.
                xpath_FindFirst(doc, e, "descendant-or-self::*", nullptr, nullptr, 0);
                FdkInts all = xpath_FindAll(doc, 0, "//Cell", 0, nullptr, 0);
                FdkFreeInts(&all);
            }
        }
        if (withQueries) {
            EXPECT_EQ(found, 3);
            EXPECT_EQ(xpath_FindNext(doc, 0, sequence, 0), 0u);
            EXPECT_EQ(xpath_FindNext(doc, 0, sequence, 0), 0u);
            xpath_ResetSequence(sequence, 0);
            EXPECT_GT(xpath_FindNext(doc, 0, sequence, 0), 100u);
        }
        return order;
    };
    EXPECT_EQ(walk(true), walk(false));
}

// A match run walks from match to match, counting positions along its walk; a query asked match
// by match lets go of the walk between the calls and counts positions from the parent. Both give
// the same nodes, each once.
TEST_F(XPathTest, MatchRunGivesWhatStepByStepFinds) {
    FdkObjectId doc = docs::fromXml(
        "<Doc><Sec><P>one <Em>a</Em></P><P>two</P><Sec><P>three</P><Em>b</Em><P>four <Em>c</Em> x</P></Sec>"
        "<P>five</P></Sec><Sec><Em>d</Em><P>six</P><P>seven</P><P>eight</P></Sec><P>nine</P></Doc>");
    const char *expressions[] = {"//P",
                                 "//P[2]",
                                 "//P[last()]",
                                 "//*[position() > 1]",
                                 "//*[position() = last()]",
                                 "//Sec/P[2]",
                                 "//Sec/P[position() > 1]",
                                 "//Sec/*[3 > position()]",
                                 "//Sec/following-sibling::*[1]",
                                 "//P/preceding-sibling::*[2]",
                                 "//Sec//P[1]",
                                 "//*/*/Em",
                                 "//Em/ancestor::*",
                                 "//P/text()",
                                 "//Sec/descendant-or-self::*[2]"};
    for (const char *expression : expressions) {
        auto [run, stepwise] = runAndStepwise(doc, expression);
        EXPECT_EQ(run, stepwise) << expression;
        std::vector<int32_t> once = run;
        std::sort(once.begin(), once.end());
        EXPECT_EQ(std::unique(once.begin(), once.end()), once.end()) << expression;
    }
}

// The same over sections nested deeper than a walk's first room for the elements it went down
// from: the run's walk climbs back through them and counts positions on every level.
TEST_F(XPathTest, DeepMatchRunGivesWhatStepByStepFinds) {
    std::string xml = "<Doc>";
    for (int depth = 0; depth < 40; depth++)
        xml += "<Sec><P>p" + std::to_string(depth) + "</P><P>q <Em>e</Em></P>";
    for (int depth = 0; depth < 40; depth++)
        xml += "<P>after</P></Sec>";
    xml += "</Doc>";
    FdkObjectId doc = docs::fromXml(xml.c_str());
    for (const char *expression : {"//P", "//Sec//P[1]", "//Sec/P[3]", "//P[contains(., 'p')]", "//Em/ancestor::Sec[1]"}) {
        auto [run, stepwise] = runAndStepwise(doc, expression);
        EXPECT_FALSE(run.empty()) << expression;
        EXPECT_EQ(run, stepwise) << expression;
    }
}

// Each step with each predicate gives the same nodes as with a second predicate that always holds
// added, which keeps the walk in the predicate's records.
template <size_t Steps, size_t Predicates>
void expectAsTheRecordsDecide(FdkObjectId doc, const char *(&steps)[Steps], const char *(&predicates)[Predicates]) {
    for (const char *step : steps) {
        for (const char *predicate : predicates) {
            std::string fast = std::string(step) + "[" + predicate + "]";
            std::string records = fast + "[1 = 1]";
            FdkInts a = xpath_FindAll(doc, 0, fast.c_str(), 0, nullptr, 0);
            FdkInts b = xpath_FindAll(doc, 0, records.c_str(), 0, nullptr, 0);
            EXPECT_EQ(std::vector<int32_t>(a.val, a.val + a.len), std::vector<int32_t>(b.val, b.val + b.len)) << fast;
            FdkFreeInts(&a);
            FdkFreeInts(&b);
        }
    }
}

// A step whose one predicate compares position() with an integer decides it without entering
// the predicate's records; a second predicate that always holds keeps the walk in the records.
// Both give the same nodes, on every axis that counts positions, for each operator either way round.
TEST_F(XPathTest, PositionComparedWithAnIntegerAsTheRecordsDecideIt) {
    FdkObjectId doc = docs::fromXml(
        "<Doc><Sec a=\"1\" b=\"2\" c=\"3\"><P>one <Em>a</Em></P><P>two</P><Sec><P>three</P><Em>b</Em>"
        "<P>four <Em>c</Em> x</P></Sec><P>five</P></Sec><Sec><Em>d</Em><P>six</P><P>seven</P><P>eight</P></Sec>"
        "<P>nine</P></Doc>");
    const char *steps[] = {"//Sec/P", "//Sec/*", "//P", "//*", "//Em/ancestor::*", "//Sec/following-sibling::*",
                           "//P/preceding-sibling::*", "//Sec/@*", "//Sec/descendant::*", "/Doc/Sec/node()"};
    const char *comparisons[] = {"position() = 2", "position() != 2", "position() > 1", "position() < 3",
                                 "position() >= 3", "position() <= 2", "2 = position()", "3 > position()",
                                 "1 < position()", "2 <= position()", "position() = 0", "position() > -1",
                                 "position() = 00002"};
    expectAsTheRecordsDecide(doc, steps, comparisons);
}

// A step whose one predicate is a text function of the node itself and a literal decides it on
// the node's text without entering the predicate's records; a second predicate that always holds
// keeps the walk in the records. Both give the same nodes, for elements, text nodes and
// attributes, each function with and without case.
TEST_F(XPathTest, TextFunctionOfTheNodeAsTheRecordsDecideIt) {
    FdkObjectId doc = docs::fromXml(
        "<Doc><Sec a=\"Para\" b=\"two\"><P>Paragraph one <Em>a</Em></P><P>para two</P><Sec><P>three</P>"
        "<Em>PARA b</Em><P>four <Em>c</Em> x</P></Sec><P></P></Sec><P>Paragraph 12</P></Doc>");
    const char *steps[] = {"//P", "//*", "//Sec/P", "//P/text()", "//Sec/@*", "//Em/ancestor::*", "/Doc/Sec/node()"};
    const char *functions[] = {"contains(., 'Para')", "contains(., '')",          "contains-ci(., 'PARA')",
                               "starts-with(., 'Paragraph 1')", "starts-with-ci(., 'TWO')",
                               "contains(self::node(), ' ')",   "contains(., 'no such')"};
    expectAsTheRecordsDecide(doc, steps, functions);
}

TEST_F(XPathTest, NestedQueryOnTheSameCachedExpression) {
    FdkObjectId doc = docs::fromText(generated(5));
    int sequence = sequenceOf("//P");
    xpath_ResetSequence(sequence, 0);
    FdkObjectId first = xpath_FindNext(doc, 0, sequence, 0);
    FdkObjectId second = xpath_FindNext(doc, 0, sequence, 0);
    // The same text queried in between gives its own full answer ...
    FdkInts all = xpath_FindAll(doc, 0, "//P", 0, nullptr, 0);
    EXPECT_EQ(all.len, 5u);
    EXPECT_EQ(xpath_FindFirst(doc, 0, "//P", nullptr, nullptr, 0), first);
    // ... and the outer walk goes on with the third.
    EXPECT_EQ(xpath_FindNext(doc, 0, sequence, 0), static_cast<FdkObjectId>(all.val[2]));
    EXPECT_NE(first, second);
    FdkFreeInts(&all);
}

TEST_F(XPathTest, ContextsAndValues) {
    FdkObjectId doc = docs::openFixture("sample.fm");
    FdkObjectId table = docs::element(doc, "Table");
    // A relative expression finds nothing without a context element, and searches below one.
    EXPECT_EQ(count(doc, "Row"), 0u);
    EXPECT_EQ(xpath_FindFirst(doc, 0, "TableBody/Row", nullptr, nullptr, 0), 0u);
    FdkObjectId row = xpath_FindFirst(doc, table, "TableBody/Row", nullptr, nullptr, 0);
    EXPECT_EQ(row, docs::element(doc, "Row", 1));
    // The cached sequence starts afresh below another context.
    FdkObjectId body = docs::element(doc, "TableBody");
    EXPECT_EQ(xpath_FindFirst(doc, body, "Row/Cell", nullptr, nullptr, 0), docs::element(doc, "Cell", 2));
    EXPECT_EQ(xpath_FindFirst(doc, docs::element(doc, "Row", 2), "Cell", nullptr, nullptr, 0),
              docs::element(doc, "Cell", 4));
    // Out values: the document, and the attribute index of an attribute match.
    FdkObjectId matchDoc = 0;
    int attr = -2;
    FdkObjectId para = xpath_FindFirst(doc, 0, "//Para/@status", &matchDoc, &attr, 0);
    EXPECT_EQ(para, docs::element(doc, "Para"));
    EXPECT_EQ(matchDoc, doc);
    EXPECT_EQ(attr, 2);
    // Values: element texts (first paragraph) and first attribute values.
    EXPECT_EQ(joined(xpath_FindAllValues(doc, 0, 0, "//Cell", 0)), "Name|Port|http|80|https|443");
    EXPECT_EQ(joined(xpath_FindAllValues(doc, 0, 0, "//Para/@product", 0)), "alpha||");
    EXPECT_EQ(joined(xpath_FindAllValues(doc, table, 0, "TableTitle", 0)), "Ports");
    EXPECT_EQ(joined(xpath_FindAllValues(doc, 0, 0, "//Para[", 0)), "");
    // Defaults of the definition count unless the scheme says otherwise.
    EXPECT_EQ(count(doc, "//Para[@status = 'draft']"), 2u);
    xpath_SetUseAttrDefaults(0);
    EXPECT_EQ(count(doc, "//Para[@status = 'draft']"), 0u);
    xpath_SetUseAttrDefaults(1);
    // [@a != 'x'] is false for an attribute holding x among its values.
    EXPECT_EQ(count(doc, "//Para[@product != 'beta']"), 2u);
    // [@a = ''] holds for an attribute that exists without a value.
    EXPECT_EQ(count(doc, "//Para[@audience = '']"), 1u);
    EXPECT_EQ(count(doc, "//Para[@product = '']"), 2u);
    EXPECT_EQ(count(doc, "//Chapter[@id = '']"), 0u);
}

TEST_F(XPathTest, MatchLimitAndItsMessage) {
    FdkObjectId doc = docs::fromText(generated(150));
    int sequence = sequenceOf("//P");
    FdkInts nodes{0, nullptr};
    xpath_Init(0, 1000, 100);
    xpath_MatchAll(doc, 0, -1, sequence, 0, 0, &nodes, nullptr, nullptr);
    EXPECT_EQ(nodes.len, 100u);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_NE(emu::alerts()[0].text.find("--> XPath Engine Message <--\n\nThe following XPath expression is too broad"
                                         " and has exceeded the maximum number of matches allowed in your "
                                         "preferences (100): \n\n//P\n\n"),
              std::string::npos);
    EXPECT_NE(emu::alerts()[0].text.find(XPATH_SUPPORT_ADDRESS ". Error function: xpath_MatchAll()"),
              std::string::npos);
    emu::clearAlerts();
    xpath_MatchAll(doc, 0, -1, sequence, 0, 10, &nodes, nullptr, nullptr);
    EXPECT_EQ(nodes.len, 10u);
    EXPECT_TRUE(emu::alerts().empty());
    // The message also comes when the list holds exactly the limit.
    FdkInts exact = xpath_FindAll(doc, 0, "//P[@n <= 100]", 0, nullptr, 0);
    EXPECT_EQ(exact.len, 100u);
    EXPECT_EQ(emu::alerts().size(), 1u);
    FdkFreeInts(&exact);
    FdkFreeInts(&nodes);
}

TEST_F(XPathTest, DuplicatesAreSkippedWithoutEndlessLoopAlarm) {
    FdkObjectId doc = docs::fromText(generated(1500));
    FdkInts parents = xpath_FindAll(doc, 0, "//P/..", 0, nullptr, 0);
    EXPECT_EQ(parents.len, 1u);
    EXPECT_TRUE(emu::alerts().empty());
    FdkFreeInts(&parents);
}

// About n elements: sections of two paragraphs, side by side below one section or each nested
// in the one before.
std::string sections(int n, bool nested) {
    std::string text = "<?xml version=\"1.0\"?>\n<vexa-document version=\"1\" next-unique-id=\"" +
                       std::to_string(n + 100) +
                       "\"><element-definitions><definition tag=\"S\" type=\"1\"/><definition tag=\"P\" "
                       "type=\"1\"/></element-definitions><flow name=\"A\" main=\"1\" structured=\"1\">"
                       "<element tag=\"S\" unique-id=\"1\">";
    int id = 2, open = 0;
    auto element = [&](const char *tag) {
        return std::string("<element tag=\"") + tag + "\" unique-id=\"" + std::to_string(id++) + "\">";
    };
    while (id < n) {
        text += element("S") + element("P") + "</element>" + element("P") + "</element>";
        if (nested)
            open++;
        else
            text += "</element>";
    }
    for (; open > 0; open--)
        text += "</element>";
    return text + "</element></flow></vexa-document>";
}

// Host calls of a query over n siblings (or over the sections).
uint64_t hostCalls(int n, const char *expression, int layout = 0) {
    emu::resetSession();
    xpath_Shutdown();
    xpath_Init(0, 1000, 0);
    FdkObjectId doc = docs::fromText(layout ? sections(n, layout == 2) : generated(n));
    emu::countersReset();
    FdkInts found = xpath_FindAll(doc, 0, expression, 0, nullptr, 0);
    uint64_t calls = emu::countersTotal();
    FdkFreeInts(&found);
    return calls;
}

TEST_F(XPathTest, InOrderPositionsCostLinearHostCalls) {
    skipLeakCheck();
    for (const char *e : {"//P[position() > 1]", "//P[last()]", "//P[position() = last()]", "//S/P[2]",
                          "//P/ancestor::S", "//P[@n = 7]/following-sibling::P"}) {
        uint64_t small = hostCalls(1000, e), large = hostCalls(4000, e);
        EXPECT_LT(large, small * 5) << e << ": " << small << " then " << large;
    }
    // Steps that stop once their position is passed, last() counted once per parent, and
    // descendant steps below descendant steps over side-by-side (1) and nested (2) sections.
    struct Layout {
        const char *expression;
        int layout;
    };
    for (Layout c : {Layout{"//S/following-sibling::S[1]", 1}, Layout{"//S/preceding-sibling::S[1]", 1},
                     Layout{"//P/following-sibling::P[1]", 0}, Layout{"//*[last()]", 1}, Layout{"//S[last()]", 1},
                     Layout{"//S[position() = last()]", 1}, Layout{"//*[2]", 1}, Layout{"//S//P", 2},
                     Layout{"//S//P[1]", 2}, Layout{"//*//S", 2}}) {
        uint64_t small = hostCalls(1000, c.expression, c.layout), large = hostCalls(4000, c.expression, c.layout);
        EXPECT_LT(large, small * 5) << c.expression << ": " << small << " then " << large;
    }
}

} // namespace
