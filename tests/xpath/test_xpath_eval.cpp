// Evaluation of XPath expressions: a table of expressions over a small document with the elements
// each must match, the value comparisons, and the same queries run by libxml2 over the public
// test documents where the dialect is standard XPath.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include "doclib/qf_walk.h"
#include "foundation/qf_lists.h"
#include "support/doc_builder.h"
#include "xpath/xpath_entry.h"
#include "xpath_test_support.h"

namespace {

// Every element carries an id, so that a match list reads as the ids of what matched.
const char *kDoc = R"(<doc id="d">
<sec id="s1" a="x">
<title id="t1">Alpha</title>
<p id="p1" a="1">one</p>
<p id="p2" a="010" b="y">two</p>
<note id="n1"><p id="p3" a="abc">three</p></note>
<p id="p4" a="ABC"></p>
</sec>
<sec id="s2" a="y">
<title id="t2">Beta</title>
<p id="p5" a="9">Beta</p>
<p id="p6">five<em id="e1">hot</em></p>
</sec>
</doc>)";

// The ids of the matches, in the order found; an attribute match reads id@name.
std::string matches(FdkObjectId doc, const std::string &expression, FdkObjectId context = 0) {
    int sequence = xpath_ParseQuery(expression.c_str(), 0);
    if (sequence <= 0 || sequence > XPATH_LAST_SEQUENCE_RESULT)
        return "parse error " + std::to_string(sequence);
    FdkInts nodes{0, nullptr}, attrs{0, nullptr}, docs{0, nullptr};
    xpath_ResetSequence(sequence, 1);
    xpath_MatchAll(doc, context, -1, sequence, 0, 0, &nodes, &attrs, &docs);
    std::string out;
    for (uint32_t i = 0; i < nodes.len; i++) {
        FdkObjectId node = static_cast<FdkObjectId>(nodes.val[i]);
        FdkObjectId d = static_cast<FdkObjectId>(docs.val[i]);
        std::string id = docs::attr(d, node, "id");
        if (id.empty())
            id = docs::tagOf(d, node);
        if (id.empty())
            id = "#text";
        if (attrs.val[i] >= 0) {
            FdkAttributes list = FdkGetAttributes(d, node);
            id += std::string("@") + list.val[attrs.val[i]].name;
            FdkFreeAttributes(&list);
        }
        out += (out.empty() ? "" : " ") + id;
    }
    FdkFreeInts(&nodes);
    FdkFreeInts(&attrs);
    FdkFreeInts(&docs);
    return out;
}

struct Case {
    const char *expression;
    const char *expected;
};

const Case kCases[] = {
    // child, root, descendant-or-self
    {"/doc", "d"},
    {"/doc/sec/title", "t1 t2"},
    {"/doc/*/p", "p1 p2 p4 p5 p6"},
    {"//p", "p1 p2 p3 p4 p5 p6"},
    {"/doc//note//p", "p3"},
    {"//p/text()", "#text #text #text #text #text"},
    {"/doc/sec/node()", "t1 p1 p2 n1 p4 t2 p5 p6"},
    // descendant, self, parent, ancestor
    {"/doc/sec/descendant::p", "p1 p2 p3 p4 p5 p6"},
    {"/doc/descendant::title", "t1 t2"},
    {"//note/descendant-or-self::*", "n1 p3"},
    {"//p/self::p[@a = 'abc']", "p3"},
    {"//em/..", "p6"},
    {"//p/parent::note", "n1"},
    {"//em/ancestor::*", "p6 s2 d"},
    {"//p[@id = 'p3']/ancestor::sec", "s1"},
    {"//note/ancestor-or-self::*", "n1 s1 d"},
    // siblings and document order (following and preceding stay below the context's parent)
    {"//title/following-sibling::p", "p1 p2 p4 p5 p6"},
    {"//p/preceding-sibling::title", "t1 t2"},
    {"//note/preceding-sibling::*", "p2 p1 t1"},
    {"//note/following::*", "p4"},
    {"//p[@id = 'p4']/preceding::*", "t1 p1 p2 n1 p3"},
    {"//p[@id = 'p2']/following-sibling::*[1]", "n1"},
    {"//p[@id = 'p4']/preceding-sibling::*[2]", "p2"},
    // attributes
    {"//sec/@a", "s1@a s2@a"},
    {"//p[@b = 'y']/@*", "p2@id p2@a p2@b"},
    {"//p[@a = 'abc']", "p3"},
    // positions
    {"//p[1]", "p1 p3 p5"},
    {"//p[last()]", "p3 p4 p6"},
    {"//sec/*[position() > 3]", "n1 p4"},
    {"//sec/p[position() = last()]", "p4 p6"},
    {"/doc[last()]", "d"},
    // position() against last(), either way round, on elements and on attributes
    {"//p[position() < last()]", "p1 p2 p5"},
    {"//sec/p[last() > position()]", "p1 p2 p5"},
    {"//p[last() != position()]", "p1 p2 p5"},
    {"//sec/*[position() >= last()]", "p4 p6"},
    // (every p has the three attributes of its definition, b the last)
    {"//p/@*[last()]", "p1@b p2@b p3@b p4@b p5@b p6@b"},
    {"//p[@b = 'y']/@*[position() < last()]", "p2@id p2@a"},
    {"//p[@b = 'y']/@*[2]", "p2@a"},
    // position bounds, either way round, along the child and sibling axes
    {"//sec/*[position() < 3]", "t1 p1 t2 p5"},
    {"//sec/*[3 > position()]", "t1 p1 t2 p5"},
    {"//sec/*[2 < position()]", "p2 n1 p4 p6"},
    {"//sec/*[2 >= position()][@a]", "p1 p5"},
    {"//title/following-sibling::*[position() <= 2]", "p1 p2 p5 p6"},
    {"//p[@id = 'p4']/preceding-sibling::*[position() < 3]", "n1 p2"},
    {"//sec/*[contains(position(), '2')]", "p1 p5"},
    {"//sec/*[not(position())]", ""},
    {"//sec//p[1]", "p1 p3 p5"},
    {"//*//p", "p1 p2 p3 p4 p5 p6"},
    {"//sec//*//p", "p1 p2 p3 p4 p5 p6"},
    // functions
    {"//p[contains(., 'o')]", "p1 p2 p6"},
    {"//p[contains-ci(@a, 'B')]", "p3 p4"},
    {"//p[starts-with(@a, 'A')]", "p4"},
    {"//p[starts-with-ci(@a, 'a')]", "p3 p4"},
    {"//p[not(em)]", "p1 p2 p3 p4 p5"},
    {"//sec[not(note)]", "s2"},
    {"//p[not(contains(., 'e'))]", "p2 p4"},
    // comparisons: numbers when both are integers, bytes otherwise
    {"//p[@a = 10]", "p2"},
    {"//p[@a > 5]", "p2 p3 p4 p5"},
    {"//p[@a <= 1]", "p1 p6"},
    {"//p[@a = 'ABC']", "p4"},
    {"//p[. < 'b']", "p4 p5"},
    {"//p[. > '']", "p1 p2 p3 p5 p6"},
    {"//p[@a != '9']", "p1 p2 p3 p4 p6"},
    {"//p[. = //title]", ""},
    {"//p[/doc/sec/title = .]", "p5"},
    {"//sec[title = p]", "s2"},
    // and, or, brackets joined by and
    {"//p[@a = '1' or @b = 'y']", "p1 p2"},
    {"//p[@a = '010'][@b = 'y']", "p2"},
    {"//p[@a = '1'][@b = 'y']", ""},
    {"//p[@a = '010' and @b = 'x']", ""},
    // a comparison after the path becomes a predicate of its last step
    {"//p/@a = 'abc'", "p3@a"},
    {"//sec/@a = 'y'", "s2@a"},
};

TEST_F(XPathTest, TableOfExpressions) {
    FdkObjectId doc = docs::fromXml(kDoc);
    for (const Case &c : kCases)
        EXPECT_EQ(matches(doc, c.expression), c.expected) << c.expression;
}

TEST_F(XPathTest, NodeTestsTextAndWildcards) {
    FdkObjectId doc = docs::fromXml(kDoc);
    FdkObjectId p1 = docs::element(doc, "p", 0);
    FdkObjectId text = FdkGetId(doc, p1, FDK_P_ELEM_FIRST_CHILD);
    EXPECT_TRUE(xpath_TestNode(doc, text, "text()"));
    EXPECT_FALSE(xpath_TestNode(doc, text, "*"));
    EXPECT_TRUE(xpath_TestNode(doc, text, "node()"));
    EXPECT_FALSE(xpath_TestNode(doc, p1, "text()"));
    EXPECT_TRUE(xpath_TestNode(doc, p1, "*"));
    EXPECT_FALSE(xpath_TestNode(doc, p1, "P"));
    // Axis functions without a document give 0 and error 200.
    qf_lastError = 0;
    EXPECT_EQ(xpath_StepChild(0, p1, p1, 0, "*"), 0u);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_DOC);
    int index = -1;
    EXPECT_EQ(xpath_StepAttribute(doc, 0, "*", &index), 0u);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_OBJECT);
}

// More element definitions than the engine keeps tags of side by side: definitions whose ids
// meet in its table are each tested by their own tag.
TEST_F(XPathTest, NodeTestsOverManyDefinitions) {
    std::string xml = "<doc id=\"d\">";
    for (int i = 0; i < 300; i++)
        xml += "<e" + std::to_string(i) + " id=\"i" + std::to_string(i) + "\"/>";
    FdkObjectId doc = docs::fromXml(xml + "</doc>");
    for (int i = 0; i < 300; i++)
        EXPECT_EQ(matches(doc, "//e" + std::to_string(i)), "i" + std::to_string(i)) << i;
    EXPECT_EQ(matches(doc, "/doc/e299/preceding-sibling::e43"), "i43");
}

TEST_F(XPathTest, ValueListComparisons) {
    auto list = [](std::vector<const char *> v) {
        FdkStrings s{0, nullptr};
        for (const char *t : v)
            qf_StrListAppend(&s, t);
        return s;
    };
    struct Cmp {
        std::vector<const char *> a, b;
        int op;
        int holds;
    } cases[] = {
        {{"x", "y"}, {"x"}, 71, 0},     // != is false when any pair is equal
        {{"y"}, {"x"}, 71, 1},
        {{}, {}, 70, 1},                // both empty
        {{""}, {"a"}, 70, 0},
        {{""}, {"a"}, 73, 1},           // < when only A is empty
        {{"a"}, {""}, 74, 1},           // >= when only B is empty
        {{""}, {""}, 92, 0},            // the text functions never hold on empty lists
        {{"010"}, {"10"}, 70, 1},       // integers
        {{"010"}, {"10"}, 92, 1},       // contains is a text test
        {{"abc"}, {"ABC"}, 70, 0},
        {{"abc"}, {"B"}, 93, 1},
        {{"Abc"}, {"a"}, 95, 1},
        {{"Abc"}, {"a"}, 94, 0},
        {{"9"}, {"10"}, 73, 1},
        {{"9a"}, {"10"}, 73, 0},        // bytes: "9a" > "10"
    };
    for (const Cmp &c : cases) {
        FdkStrings a = list(c.a), b = list(c.b);
        EXPECT_EQ(xpath_CompareValueLists(&a, &b, c.op, 1, 1), c.holds)
            << (c.a.empty() ? "-" : c.a[0]) << " " << c.op << " " << (c.b.empty() ? "-" : c.b[0]);
        qf_StrListFree(&a);
        qf_StrListFree(&b);
    }
}

// ---- against libxml2

// Preorder indexes of the elements matched by libxml2.
std::vector<int> referenceMatches(xmlDocPtr doc, const std::string &expression) {
    std::vector<xmlNodePtr> order;
    std::vector<xmlNodePtr> stack{xmlDocGetRootElement(doc)};
    while (!stack.empty()) {
        xmlNodePtr n = stack.back();
        stack.pop_back();
        order.push_back(n);
        std::vector<xmlNodePtr> kids;
        for (xmlNodePtr c = n->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE)
                kids.push_back(c);
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    std::vector<int> result;
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    xmlXPathObjectPtr obj = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(expression.c_str()), ctx);
    if (obj && obj->nodesetval) {
        for (int i = 0; i < obj->nodesetval->nodeNr; i++) {
            auto it = std::find(order.begin(), order.end(), obj->nodesetval->nodeTab[i]);
            if (it != order.end())
                result.push_back(static_cast<int>(it - order.begin()));
        }
    }
    xmlXPathFreeObject(obj);
    xmlXPathFreeContext(ctx);
    std::sort(result.begin(), result.end());
    return result;
}

// Preorder indexes of the elements this engine matches.
std::vector<int> engineMatches(FdkObjectId doc, const std::string &expression) {
    std::vector<FdkObjectId> order;
    std::vector<FdkObjectId> stack{FdkGetId(0, doc, FDK_P_HIGHEST_ELEMENT)};
    while (!stack.empty()) {
        FdkObjectId e = stack.back();
        stack.pop_back();
        if (docs::tagOf(doc, e).empty())
            continue;
        order.push_back(e);
        std::vector<FdkObjectId> kids;
        for (FdkObjectId c = FdkGetId(doc, e, FDK_P_ELEM_FIRST_CHILD); c; c = FdkGetId(doc, c, FDK_P_ELEM_NEXT_SIBLING))
            kids.push_back(c);
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    FdkInts found = xpath_FindAll(doc, 0, expression.c_str(), 0, nullptr, 0);
    std::vector<int> result;
    for (uint32_t i = 0; i < found.len; i++) {
        auto it = std::find(order.begin(), order.end(), static_cast<FdkObjectId>(found.val[i]));
        if (it != order.end())
            result.push_back(static_cast<int>(it - order.begin()));
    }
    FdkFreeInts(&found);
    std::sort(result.begin(), result.end());
    // A run gives each node once.
    EXPECT_EQ(std::unique(result.begin(), result.end()), result.end()) << expression;
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

// Expressions whose meaning is the same in this dialect and in standard XPath over elements.
const char *kGeneric[] = {
    "//*",
    "/*/*",
    "//*[1]",
    "//*[2]",
    "//*[last()]",
    "//*[position() > 1]",
    "//*[position() = last()]",
    "//*/..",
    "//*/parent::*",
    "//*/ancestor::*",
    "//*/ancestor::*[1]",
    "//*/ancestor-or-self::*",
    "//*/following-sibling::*",
    "//*/following-sibling::*[1]",
    "//*/preceding-sibling::*",
    "//*/preceding-sibling::*[1]",
    "/*/*/descendant::*",
    "//*/*/descendant-or-self::*",
    "//*[*]",
    "//*[not(*)]",
    "//*/self::*",
    "//*/*[2]",
    "//*[*[2]]",
    "/*//*[last()]/..",
    // descendant walks below descendant walks, and a predicate's descendant walk from the same
    // element as the step after it
    "//*/descendant::*/descendant::*",
    "/*/descendant::*/descendant::*/..",
    "/*/descendant::*[descendant::*]/descendant::*",
    "//*[descendant::*[not(*)]]/descendant-or-self::*[*]",
};

struct Specific {
    const char *file;
    const char *expression;
};
const Specific kSpecific[] = {
    {"lx-chapters.xml", "//chapter[@id='chapter3']"},
    {"lx-chapters.xml", "//chapter[title='Chapter 2']/p"},
    {"lx-chapters.xml", "//chapter[starts-with(@id,'chapter')][position() > 2]"},
    {"lx-chapters.xml", "//p[contains(., 'chapter')]"},
    {"lx-chapters.xml", "/EXAMPLE[@prop1='gnome is great']/head"},
    {"gen-book-small.xml", "//para[@audience='novice']"},
    {"gen-book-small.xml", "//section[@status='draft']/para[2]"},
    {"gen-book-small.xml", "//section[title='Security']//para[@product='omega']"},
    {"gen-book-small.xml", "//row/cell[. > 300]"},
    {"gen-book-small.xml", "//para[emph='in' or @status='review']"},
    {"gen-book-small.xml", "//chapter/section[last()]/title"},
    {"gen-book-small.xml", "//section[not(section)][@status != 'final']"},
    // string values of text nodes and of elements, function outcomes as operands
    {"gen-book-small.xml", "//para/text()[contains(., 'system')]"},
    {"gen-book-small.xml", "//para[text() = 'back in tree']"},
    {"gen-book-small.xml", "//para[starts-with(., 'the')][not(contains(., 'node'))]"},
    {"lx-chapters.xml", "//chapter[not(starts-with(title, 'Chapter'))]/p"},
    {"gen-quotes.xml", "//item[@code='ABC']"},
    {"gen-quotes.xml", "//item[@title=\"It's here\"]"},
    {"gen-quotes.xml", "//group/item[1]"},
    {"gen-quotes.xml", "//item[contains(@tags, 'red')]"},
    {"jx-numbers.xml", "//*[not(*)][. > 2]"},
    {"pg-family.xml", "//*[@name]/ancestor::*"},
};

TEST_F(XPathTest, SameMatchesAsLibxml2OnPublicDocuments) {
    const std::string dir = std::string(VEXA_TESTDATA_DIR) + "/xpath/";
    const char *files[] = {"lx-chapters.xml", "lx-usr1.xml", "jx-axis.xml", "jx-basic.xml", "jx-numbers.xml",
                           "jx-web.xml", "jx-fibo.xml", "pg-compass.xml", "pg-titles.xml", "pg-family.xml",
                           "pg-xx.xml", "pg-bars.xml", "pg-table.xml", "pg-foobar.xml", "pg-spots.xml",
                           "pg-article.xml", "pg-dims.xml", "pg-books.xml", "pg-report.xml", "w3c-paras.xml",
                           "w3c-olist.xml", "w3c-sections.xml", "w3c-types.xml", "w3c-intro.xml",
                           "w3c-backmatter.xml", "w3c-employees.xml", "gen-quotes.xml", "gen-book-small.xml"};
    for (const char *file : files) {
        ASSERT_TRUE(std::filesystem::is_regular_file(dir + file)) << "test data missing: " << dir + file;
        std::string text = readText(dir + file);
        ASSERT_FALSE(text.empty()) << "test data empty: " << dir + file;
        FdkObjectId doc = docs::fromXml(text);
        xmlDocPtr ref = xmlReadMemory(text.data(), static_cast<int>(text.size()), file, nullptr, XML_PARSE_NONET);
        ASSERT_NE(ref, nullptr) << file;
        std::vector<std::string> expressions(std::begin(kGeneric), std::end(kGeneric));
        for (const Specific &s : kSpecific)
            if (std::string(s.file) == file)
                expressions.push_back(s.expression);
        for (const std::string &e : expressions)
            EXPECT_EQ(engineMatches(doc, e), referenceMatches(ref, e)) << file << ": " << e;
        xmlFreeDoc(ref);
        FdkClose(doc, 1);
    }
    xmlCleanupParser();
}

// ---- the user guide's table of what this XPath does not have

// The rows of the guide's table: the XPath 1.0 expression and the expressions written here, each
// a code span of its column ("\|" in a cell is a "|").
struct GuideRow {
    int line;
    std::string standard;
    std::vector<std::string> here;
};

std::vector<std::string> codeSpans(const std::string &cell) {
    std::vector<std::string> spans;
    for (size_t at = cell.find('`'); at != std::string::npos; at = cell.find('`', at)) {
        size_t end = cell.find('`', at + 1);
        if (end == std::string::npos)
            break;
        spans.push_back(cell.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return spans;
}

std::vector<GuideRow> guideRows() {
    std::vector<GuideRow> rows;
    std::istringstream guide(readText(std::string(VEXA_SOURCE_DIR) + "/docs/user-guide.md"));
    bool inTable = false;
    int number = 0;
    for (std::string line; std::getline(guide, line);) {
        number++;
        if (line == "| what | XPath 1.0 | write here |") {
            inTable = true;
            continue;
        }
        if (!inTable || line.rfind("|---", 0) == 0)
            continue;
        if (line.rfind("| ", 0) != 0)
            break;
        for (size_t at; (at = line.find("\\|")) != std::string::npos;)
            line.replace(at, 2, "\x01");
        std::vector<std::string> cells;
        for (size_t start = 1, end; (end = line.find('|', start)) != std::string::npos; start = end + 1)
            cells.push_back(line.substr(start, end - start));
        for (std::string &cell : cells)
            std::replace(cell.begin(), cell.end(), '\x01', '|');
        if (cells.size() != 3 || codeSpans(cells[1]).size() != 1) {
            ADD_FAILURE() << "user-guide.md:" << number << ": not a row of one XPath 1.0 expression: " << line;
            continue;
        }
        rows.push_back({number, codeSpans(cells[1])[0], codeSpans(cells[2])});
    }
    return rows;
}

// A chapter where each row of the table tells its two expressions from the engine's reading of
// the XPath 1.0 one: every Para sets its three attributes (so that declared attributes without a
// value do not count here), a section's heading repeats the chapter's title, the lists differ in
// length, and a Para stands outside the Note's parent.
const char *kGuideChapter = R"(<Chapter>
<Title>Setup</Title>
<Para status="final" audience="beginner" product="A">Download the installer.</Para>
<Section>
<Heading>Setup</Heading>
<Para status="draft" audience="expert" product="A">Pick a SERVER name.</Para>
<Para status="final" audience="expert" product="B">The server port.</Para>
<Para status="" audience="expert" product="">Keep the defaults.</Para>
<Note>Back up first.</Note>
<List><Item>start</Item><Item>stop</Item><Item>sync</Item></List>
</Section>
<Section>
<Heading>Ports</Heading>
<Para status="draft" audience="beginner" product="B">Choose a port.</Para>
<List><Item>one</Item><Item>two</Item></List>
</Section>
</Chapter>)";

// Each expression the guide writes here selects what libxml2 selects for the XPath 1.0 one beside
// it, and the engine does not take the XPath 1.0 one so: it refuses it or selects something else.
TEST_F(XPathTest, TheGuidesWaysToWriteWhatThisXPathLacksSelectWhatXPath1Selects) {
    std::vector<GuideRow> rows = guideRows();
    ASSERT_GE(rows.size(), 10u) << "the table of docs/user-guide.md was not found";
    FdkObjectId doc = docs::fromXml(kGuideChapter);
    xmlDocPtr ref = xmlReadMemory(kGuideChapter, static_cast<int>(std::strlen(kGuideChapter)), "guide.xml", nullptr,
                                  XML_PARSE_NONET);
    ASSERT_NE(ref, nullptr);
    for (const GuideRow &row : rows) {
        SCOPED_TRACE("user-guide.md:" + std::to_string(row.line) + ": " + row.standard);
        std::vector<int> wanted = referenceMatches(ref, row.standard);
        EXPECT_FALSE(wanted.empty()) << "the XPath 1.0 expression selects nothing in the test chapter";
        int parsed = xpath_Parse(row.standard.c_str(), 0);
        if (parsed > 0 && parsed <= XPATH_LAST_SEQUENCE_RESULT) {
            EXPECT_NE(engineMatches(doc, row.standard), wanted) << "the engine takes it as XPath 1.0 does";
        }
        EXPECT_FALSE(row.here.empty());
        for (const std::string &here : row.here) {
            int sequence = xpath_Parse(here.c_str(), 0);
            EXPECT_TRUE(sequence > 0 && sequence <= XPATH_LAST_SEQUENCE_RESULT) << here << " gives " << sequence;
            EXPECT_EQ(engineMatches(doc, here), wanted) << here;
        }
    }
    xmlFreeDoc(ref);
    FdkClose(doc, 1);
    xmlCleanupParser();
}

} // namespace
