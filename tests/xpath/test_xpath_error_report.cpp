// The XPath error report: the lines and markers of an error, the message, one report collecting
// errors until it is closed, its own file beside the template (a save never writes into the
// template), and the messages when the template is missing or has no structure.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "doclib/qf_open_save.h"
#include "doclib/qf_session_docs.h"
#include "foundation/qf_strings.h"
#include "foundation/qf_translate.h"
#include "host/emu/emu_user.h"
#include "host/platform.h"
#include "plugin/vexa_messages.h"
#include "support/doc_builder.h"
#include "xpath_test_support.h"

namespace {

// Each test's folder gets a copy of this shipped template, so a test can empty or overwrite its
// copy without touching the source.
const std::string kTemplateSource = std::string(VEXA_SOURCE_DIR) + "/resources/XPath_Error_Report_Template.fm";

// Each test gets a fresh temporary folder as the plug-in's folder, holding copies of the report
// template and the English strings document; translation is set up before xpath_Init, and TearDown
// undoes these steps in reverse order.
class ErrorReport : public EmuTest {
protected:
    std::string dir, templatePath, templateBytes;

    void SetUp() override {
        EmuTest::SetUp();
        dir = docs::tempFolder();
        emu::setClientDir(dir);
        templatePath = dir + "\\XPath_Error_Report_Template.fm";
        // Kept so tests can check, byte for byte, that the template copy is never written.
        templateBytes = docs::readFile(kTemplateSource);
        docs::writeFile(templatePath, templateBytes);
        docs::writeFile(dir + "\\VEXA_Strings_General_English.fm",
                        docs::readFile(std::string(VEXA_SOURCE_DIR) + "/resources/VEXA_Strings_General_English.fm"));
        qf_TranslationInit("VEXA", "", "English");
        qf_userAborted = 0;
        // Comes after the client folder is set; the slash test below shuts down and calls this
        // again after changing the folder, and the report path it checks is the one taken from the
        // new folder.
        xpath_Init(0, 1000, 0);
    }
    void TearDown() override {
        xpath_Shutdown();
        vexa_FreeMessageTexts();
        qf_TranslationShutdown();
        EmuTest::TearDown();
    }
    // Compares each open document's title exactly with xpath_errorReportPath and returns 0 when
    // none matches; if several matched, the last one in the list would win.
    static FdkObjectId findReport() {
        FdkInts ids = qf_GetOpenDocIds(1, 0, 1, 1);
        FdkObjectId found = 0;
        for (uint32_t i = 0; i < ids.len; i++) {
            char *title = FdkGetString(0, static_cast<FdkObjectId>(ids.val[i]), FDK_P_DOC_TITLE);
            if (std::string(title) == xpath_errorReportPath)
                found = static_cast<FdkObjectId>(ids.val[i]);
            FdkFreeString(title);
        }
        FdkFreeInts(&ids);
        return found;
    }
    // The report's entries, one "Tag: text" each.
    static std::vector<std::string> entries(FdkObjectId doc) {
        std::vector<std::string> out;
        FdkObjectId root = FdkGetId(0, doc, FDK_P_HIGHEST_ELEMENT);
        for (FdkObjectId e = FdkGetId(doc, root, FDK_P_ELEM_FIRST_CHILD); e; e = FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING)) {
            std::string text = docs::textOf(doc, e);
            // Trailing newlines from paragraph ends are dropped so expected entries can be written
            // without them.
            while (!text.empty() && text.back() == '\n')
                text.pop_back();
            out.push_back(docs::tagOf(doc, e) + ": " + text);
        }
        return out;
    }
    // The full English text of an id, compared whole against the report's ErrorMessage entry.
    static std::string english(const char *id) { return vexa_EnglishMessageText(id); }
};

// n of zero or less gives "".
std::string repeat(const std::string &s, int n) {
    std::string out;
    for (int i = 0; i < n; i++)
        out += s;
    return out;
}

// position is a byte offset into expression; lines alternate an XPath line and its marker line,
// and the test turns each pair into an XPath entry and an ErrorPosition entry.
struct Case {
    const char *what;
    std::string expression;
    int position;
    int code;
    std::vector<std::string> lines; // XPath and ErrorPosition texts in turn
};

// 1 + 120 + 9 = 130 characters, cut into lines of 60, 60 and 10; position 65 is byte 5 of the
// second line, giving ".....^"; the first line's marker is 60 dots and the third line's marker is
// empty.
const std::string k130 = "/" + repeat("abcdefghij", 12) + "abcdefghi";
// 80 bytes, 40 characters: the expected first line ends after 60 bytes, which is 30 characters,
// and its marker counts characters, so it holds 30 dots, not 60.
const std::string kAcute = repeat("\xC3\xA9", 40);          // 40 two-byte characters
const std::string kSmile = "\xF0\x9F\x98\x80";             // one four-byte character

// The caret depends on the code as well as the position: it moves one back for a bad argument
// after a slash (but not before 0), one on for an empty predicate, and sits on the last character
// for a too-long expression, on the first for a lone slash or a missing initial slash, and just
// past the end for an unterminated string. In the cut-character cases, position 62 of kAcute is
// byte 2 of line two, which is character 1, so ".^"; position 3 is the second byte of character 1
// on line one; "/" plus 15 four-byte characters is 61 bytes, so the cut at 60 bytes is pushed to
// the end of the character it would split, and byte 61 opens the second line, so "^".
const Case kCases[] = {
    {"caret at the start", "/a/b[", 0, XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP, {"/a/b[", "^"}},
    {"caret as given", "/a/b[", 3, XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP, {"/a/b[", "...^"}},
    {"one before", "/a/[x]", 3, XPATH_ERR_BAD_ARG_AFTER_SLASH, {"/a/[x]", "..^"}},
    {"one before the first stays on it", "/[x]", 0, XPATH_ERR_BAD_ARG_AFTER_SLASH, {"/[x]", "^"}},
    {"one after", "/a[]", 2, XPATH_ERR_EMPTY_PREDICATE, {"/a[]", "...^"}},
    {"too long: the last character", "/abcdef", 2, XPATH_ERR_TOO_DAMNED_LONG, {"/abcdef", "......^"}},
    {"single slash: the first character", "/", 1, XPATH_ERR_SINGLE_SLASH_EXPRESSION, {"/", "^"}},
    {"no initial slash: the first character", "a/b", 2, XPATH_ERR_NO_INITIAL_SLASH, {"a/b", "^"}},
    {"just after the last character", "/a='b", 5, XPATH_ERR_UNTERMINATED_STRING_LITERAL, {"/a='b", ".....^"}},
    {"130 characters in three lines", k130, 65, XPATH_ERR_UNKNOWN_AXIS,
     {k130.substr(0, 60), repeat(".", 60), k130.substr(60, 60), ".....^", k130.substr(120), ""}},
    {"two-byte characters: whole characters per line, caret by characters", kAcute, 62, XPATH_ERR_UNKNOWN_AXIS,
     {repeat("\xC3\xA9", 30), repeat(".", 30), repeat("\xC3\xA9", 10), ".^"}},
    {"a position inside a character", kAcute, 3, XPATH_ERR_UNKNOWN_AXIS,
     {repeat("\xC3\xA9", 30), ".^", repeat("\xC3\xA9", 10), ""}},
    {"four-byte characters", "/" + kSmile + kSmile + "/a", 9, XPATH_ERR_UNKNOWN_AXIS,
     {"/" + kSmile + kSmile + "/a", "...^"}},
    {"four-byte characters cut into lines", "/" + repeat(kSmile, 16), 61, XPATH_ERR_UNKNOWN_AXIS,
     {"/" + repeat(kSmile, 15), repeat(".", 16), kSmile, "^"}},
};

// Every case must open a shown report with a heading of empty text, the line pairs and the English
// message, and no case may raise an alert.
TEST_F(ErrorReport, LinesAndMarkers) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        xpath_ShowError(c.expression.c_str(), c.position, c.code);
        FdkObjectId doc = findReport();
        ASSERT_NE(doc, 0u);
        std::vector<std::string> expected = {"XPathErrorHeading: "};
        for (size_t i = 0; i < c.lines.size(); i += 2) {
            expected.push_back("XPath: " + c.lines[i]);
            expected.push_back("ErrorPosition: " + c.lines[i + 1]);
        }
        expected.push_back(std::string("ErrorMessage: ") + english(xpath_ErrorMessageId(c.code)));
        EXPECT_EQ(entries(doc), expected);
        EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_SHOWN), 1);
        // Closed so the next case starts from a fresh copy of the template; an open report would
        // keep collecting, as the next test shows.
        qf_CloseDoc(doc, 0);
    }
    EXPECT_TRUE(emu::alerts().empty());
}

// Each error adds four entries: heading, XPath, ErrorPosition and ErrorMessage. Two errors in one
// open report give 8, and index 5 is the second error's XPath line; after the close, the report
// starts again at 4.
TEST_F(ErrorReport, OneReportCollectsErrorsUntilItIsClosed) {
    xpath_ShowError("/a[", 2, XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    FdkObjectId first = findReport();
    xpath_ShowError("/b[", 2, XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    EXPECT_EQ(findReport(), first);
    EXPECT_EQ(entries(first).size(), 8u);
    EXPECT_EQ(entries(first)[5], "XPath: /b[");
    qf_CloseDoc(first, 0);
    xpath_ShowError("/c[", 2, XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    FdkObjectId second = findReport();
    ASSERT_NE(second, 0u);
    EXPECT_EQ(entries(second).size(), 4u) << "a fresh copy of the template";
    EXPECT_EQ(entries(second)[1], "XPath: /c[");
}

// The report is left modified and unsaved, plat_PathKind gives 0 at the report's path, and the
// template bytes are unchanged.
TEST_F(ErrorReport, TheReportStaysUnsavedAndNothingIsWrittenBesideTheTemplate) {
    xpath_ShowError("/a[", 2, XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    FdkObjectId doc = findReport();
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_MODIFIED), 1) << "the report is left unsaved";
    EXPECT_EQ(plat_PathKind(xpath_errorReportPath), 0) << "no report file in the plug-in's folder";
    EXPECT_EQ(docs::readFile(templatePath), templateBytes);
    EXPECT_TRUE(emu::alerts().empty());
}

// The second argument of xpath_Parse decides whether an error opens the report: the same bad
// expression gives the same code both times, but only the call with 1 leaves a report open.
TEST_F(ErrorReport, AParseErrorWritesTheReportOnlyWhenAsked) {
    EXPECT_EQ(xpath_Parse("/a[b", 0), XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    EXPECT_EQ(findReport(), 0u);
    EXPECT_EQ(xpath_Parse("/a[b", 1), XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    FdkObjectId doc = findReport();
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(entries(doc).back(), "ErrorMessage: " + english("XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP"));
}

// An empty template file cannot be opened as a document: the first alert names its path and the
// second is the XPATH_GEN_ERR_1 text, and no report is left open.
TEST_F(ErrorReport, AMissingTemplateIsReported) {
    docs::writeFile(templatePath, "");
    xpath_ShowError("/a[", 2, XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    ASSERT_EQ(emu::alerts().size(), 2u);
    EXPECT_NE(emu::alerts()[0].text.find("could not be opened:\n\n" + templatePath), std::string::npos);
    EXPECT_EQ(emu::alerts()[1].text, english("XPATH_GEN_ERR_1"));
    EXPECT_EQ(findReport(), 0u);
}

// A plug-in folder given with forward slashes and a doubled separator: the report and the
// template are still named by their plain paths, in the report's title and in the messages.
TEST_F(ErrorReport, TheReportPathsAreThePlainPathsOfThePluginFolder) {
    std::string slashed = dir;
    for (char &c : slashed)
        if (c == '\\')
            c = '/';
    // Searching from index 3 leaves the first three characters alone; the separator found there is
    // doubled, and a trailing "/" is added when the folder is set.
    size_t cut = slashed.find('/', 3);
    ASSERT_NE(cut, std::string::npos) << slashed;
    slashed.insert(cut, "/");
    xpath_Shutdown();
    emu::setClientDir(slashed + "/");
    xpath_Init(0, 1000, 0);
    // Despite the slashes and the doubled separator, the report path is the plain backslash path
    // inside the test's folder.
    EXPECT_EQ(std::string(xpath_errorReportPath), dir + "\\XPath_Error_Report.fm");
    xpath_ShowError("/a[", 2, XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    FdkObjectId doc = findReport();
    ASSERT_NE(doc, 0u) << "the report's title is its plain path";
    char *title = FdkGetString(0, doc, FDK_P_DOC_TITLE);
    EXPECT_TRUE(qf_StrIEqual(title, (dir + "\\XPath_Error_Report.fm").c_str())) << title;
    FdkFreeString(title);
    // The report is closed so the next error must open the template again, which has just been
    // emptied.
    FdkClose(doc, 1);
    docs::writeFile(templatePath, "");
    xpath_ShowError("/a[", 2, XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    ASSERT_FALSE(emu::alerts().empty());
    // The message names the template by its plain backslash path, not by the slashed folder given
    // to the host.
    EXPECT_NE(emu::alerts()[0].text.find("could not be opened:\n\n" + templatePath), std::string::npos)
        << emu::alerts()[0].text;
}

// A directory at the report's path must change nothing: the report still opens without alerts, and
// the template stays byte for byte the same.
TEST_F(ErrorReport, AFolderInTheReportsPlaceDoesNotKeepTheReportFromTheUser) {
    // Nothing is written at the report's path, so whatever lies there is no obstacle.
    ASSERT_EQ(plat_MakeDir(xpath_errorReportPath), 0);
    xpath_ShowError("/a/b[", 3, XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    EXPECT_TRUE(emu::alerts().empty());
    FdkObjectId doc = findReport();
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(entries(doc)[1], "XPath: /a/b[");
    EXPECT_EQ(docs::readFile(templatePath), templateBytes);
}

// A template whose only flow is unstructured, holding one plain paragraph, gives exactly one alert
// with the XPATH_GEN_ERR_2 text, and nothing containing "XPathError" is written into the template.
TEST_F(ErrorReport, AReportWithoutStructureIsReported) {
    docs::writeFile(templatePath, "<?xml version=\"1.0\"?>\n<vexa-document version=\"1\" next-unique-id=\"10\">"
                                  "<paragraph-formats><format name=\"Body\"/></paragraph-formats><flow name=\"A\" main=\"1\" structured=\"0\"><paragraph pgf-format=\"Body\"/></flow>"
                                  "</vexa-document>\n");
    xpath_ShowError("/a[", 2, XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(emu::alerts()[0].text, english("XPATH_GEN_ERR_2"));
    EXPECT_EQ(docs::readFile(templatePath).find("XPathError"), std::string::npos) << "template untouched";
}

// What the user is shown for each error an expression can give: the text of each message id, as
// the report shows it from the English strings document the plug-in ships (each true of this XPath
// and saying what to write instead), and expressions that give each error.
struct ErrorText {
    const char *id;
    const char *text;
};

// Each text must equal the message the report shows for its id, exactly, so a change to the
// strings document must be made here too.
const ErrorText kTexts[] = {
    {"XPATH_ERR_BAD_ARG_AFTER_SLASH",
     "A \"/\" must be followed at once, with no blank, by a step: a name, \"*\", \".\", \"..\", node(), "
     "text(), \"@\" with an attribute name, or an axis such as child::. A predicate comes right after its "
     "step's name (/Chapter[@status], not /Chapter/[@status]), and a function call stands inside \"[ ]\" "
     "(//Para[contains(., 'port')], not //Para/contains(., 'port'))."},
    {"XPATH_ERR_EMPTY_PREDICATE",
     "A predicate \"[ ]\" holds no test. Write the test between the brackets, as in [@status = 'draft'], "
     "or leave the brackets out."},
    {"XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP",
     "A \"[\" has no matching \"]\", or a \"]\" no matching \"[\". Close each predicate with \"]\"; a "
     "quote opened inside \"[ ]\" must be closed before it, and a text cannot hold the quote it is written "
     "in: write \"it's\" in double quotes, 'say \"yes\"' in apostrophes."},
    {"XPATH_ERR_UNKNOWN_FUNCTION",
     "A \"(\" may only follow, with no blank, one of this XPath's functions, written in lower case: "
     "position(), last(), node() and text() with nothing between the brackets, not(a) with one argument, "
     "and contains(a, b), contains-ci(a, b), starts-with(a, b) and starts-with-ci(a, b) with two. There "
     "are no other functions and no grouping brackets: write the tests without \"( )\"; where they would "
     "mix \"and\" with \"or\", move the tests of one word into a step of their own ([a and self::*[b or "
     "c]]) or give each alternative an expression or a rule of its own."},
    {"XPATH_ERR_UNKNOWN_FM_PROP",
     "The name after fmprop:: is none of the properties this XPath reads: ImportObFile, PgfTag, TblTag, "
     "FChangeBar, XRefName, XRefSrcText, XRefSrcFile, MTypeName, MText, PageNumInt and PageNumStr, in any "
     "letter case (\"*\" is none of them), as in //Para[fmprop::PgfTag = 'Body']."},
    {"XPATH_ERR_CRITICAL_ERROR_EXTRACTING_PREDICATE",
     "The predicates are nested too deep (this XPath reads a \"[ ]\" inside a \"[ ]\" at most 19 levels "
     "deep), or a predicate could not be read. Nest fewer: put tests side by side in one bracket, joined "
     "by \"and\" or \"or\", or in brackets one after the other ([a][b]), or split the expression into "
     "several expressions of one rule."},
    {"XPATH_ERR_MIXED_AND_AND_OR",
     "This XPath does not mix \"and\" with \"or\" in the tests of one step, not even in separate brackets: "
     "[a and b or c], [a or b][c] and [a][b or c] are all refused, and there are no grouping brackets. "
     "Join the tests of a step with one of the words and move the others into a step of their own, as in "
     "[a and self::*[b or c]]; or give each alternative an expression in a rule of its own (rules with the "
     "same colour add up), or split the \"and\" into several expressions of one rule, which takes only "
     "what all of them select."},
    {"XPATH_ERR_BAD_ARG_AFTER_AXIS",
     "After an axis name with \"::\", after \"@\" and after \"//\" comes what the step looks for, at once "
     "and with no blank: a name, \"*\", node() or text() (after \"@\", an attribute name or \"*\"). A "
     "predicate comes after that name: //*[@status], not //[@status]."},
    {"XPATH_ERR_AXIS_FOLLOWING_ATTRIBUTE_AXIS",
     "An attribute step (@name or attribute::name) must end its path: this XPath goes no further from an "
     "attribute, not even to its element with \"..\". Test the attribute in a predicate of its element "
     "instead: //Para[@status]/Note, not //Para/@status/../Note."},
    {"XPATH_ERR_AXIS_FOLLOWING_FM_PROP_AXIS",
     "An fmprop:: step must end its path: a property has no children, and this XPath goes no further from "
     "it. Test the property in a predicate of its element instead: //Para[fmprop::PgfTag = 'Body']/Note."},
    {"XPATH_ERR_MISPLACED_PERIOD",
     "\".\" (the element itself) and \"..\" (its parent) are whole steps: they cannot follow \"//\", \"@\" "
     "or an axis name, except \".\" after self:: and \"..\" after parent::. Write //node() (or //* for "
     "elements only) for //., //*/.. for //.., and a name, \"*\" or node() after an axis."},
    {"XPATH_ERR_ILLEGAL_BACKSLASH",
     "A \"\\\" is taken only inside quotes. Steps are separated by \"/\", and a file path after fmfile:: "
     "is written in quotes with \"/\" too (fmfile::\"C:/Docs/Install.fm\"), which this XPath reads as "
     "\"\\\"."},
    {"XPATH_ERR_UNTERMINATED_STRING_LITERAL",
     "A quoted text has no closing quote: end it with the quote it begins with. A text cannot hold the "
     "quote it is written in: write \"it's\" in double quotes and 'say \"yes\"' in apostrophes."},
    {"XPATH_ERR_MISSING_LOGICAL_TEST_SECOND_TERM",
     "\"and\" or \"or\" must be followed by a second test before the \"]\": write [@audience = 'expert' "
     "and @status = 'draft'], or leave out the word."},
    {"XPATH_ERR_TOO_DAMNED_LONG",
     "The expression is longer than the maximum length allowed (XPATH_EXPRESSION_MAX_LENGTH in the local "
     "settings file). Shorten it, split its \"and\" into several expressions of one rule (a rule takes "
     "only what all of them select), or raise the setting (at most 10000)."},
    {"XPATH_ERR_SINGLE_SLASH_EXPRESSION",
     "The expression \"/\" alone names no element. Write a step after it: /* for the highest-level "
     "element, //* for every element."},
    {"XPATH_ERR_UNKNOWN_AXIS",
     "The name before \"::\" is none of this XPath's axes, which are written in lower case: self, child, "
     "parent, ancestor, ancestor-or-self, descendant, descendant-or-self, preceding, preceding-sibling, "
     "following, following-sibling, attribute, fmprop, fmbook, fmcomp, fmchap, fmfile, flow-any, "
     "flow-body, flow-master and flow-ref (there is no namespace axis)."},
    {"XPATH_ERR_BAD_ARG_AFTER_NODE_NAME",
     "A step (a name, \"*\", \".\" or \"..\") must be followed by \"/\", \"//\", a predicate \"[ ]\", an "
     "operator or the end of the expression; inside \"[ ]\" also by \"and\", \"or\", \",\" or \")\". Tests "
     "are joined with \"and\" or \"or\" only inside \"[ ]\", as in /Chapter[Title and Para], and this "
     "XPath has no \"|\": write //*[self::Para or self::Item] for //Para | //Item."},
    {"XPATH_ERR_BAD_ARG_AFTER_PREDICATE_START",
     "A test must begin here: after \"[\" and after a function's \"(\" or \",\", write a path, a quoted "
     "text, a number or a function call, and at the start of the expression a path; not \"and\", \"or\", "
     "an operator or a second \"[\". A predicate holds tests, not a bare predicate: //Para[Note[@status]], "
     "not //Para[[@status]]."},
    {"XPATH_ERR_BAD_ARG_AFTER_PREDICATE_END",
     "A predicate's \"]\" must be followed by \"/\", \"//\", another \"[ ]\" or the end of the expression; "
     "inside \"[ ]\" also by an operator, \"and\", \"or\", \",\" or \")\". A whole expression ends in a "
     "comparison only right after a step (/Chapter/@status = 'draft'); after a \"]\", put the comparison "
     "into a bracket of its own: /Chapter[Title][. = 'Setup']."},
    {"XPATH_ERR_BAD_ARG_AFTER_OPERATOR",
     "An operator (=, !=, <, >, <=, >=) must be followed by what it compares with: a path, a quoted text, "
     "a number or a function call, not \"and\", \"or\", a second operator or \"[\". To test a value "
     "against two bounds, write two comparisons: [@level > 1 and @level < 5]."},
    {"XPATH_ERR_MISPLACED_LITERAL",
     "A quoted text or a number stands only inside \"[ ]\" or after an operator, as what a test compares: "
     "//Para[@status = 'draft'], not 'draft'. An expression begins with a path."},
    {"XPATH_ERR_MULTIPLE_OPERATORS",
     "A test holds one operator, and a comparison cannot compare the result of another: write [@level > 1 "
     "and @level < 5], not [1 < @level < 5]."},
    {"XPATH_ERR_BAD_ARG_AFTER_LITERAL",
     "A quoted text or a number must be followed by an operator, by \"and\" or \"or\" (each with a blank "
     "after it), by the \",\" or \")\" of a function call, or by the end of its \"[ ]\". Two values need "
     "an operator between them, and a text cannot hold the quote it is written in: write \"it's\" in "
     "double quotes."},
    {"XPATH_ERR_MISPLACED_FUNCTION",
     "A function call stands only inside \"[ ]\" or after an operator, as a test or as what a test "
     "compares: //Para[contains(., 'install')], not contains(//Para, 'install'). An expression begins with "
     "a path."},
    {"XPATH_ERR_FUNCTION_MORE_THAN_TWO_ARGS",
     "contains(), contains-ci(), starts-with() and starts-with-ci() take two arguments: the text searched "
     "and the text looked for. To look for several texts, join one call per text with \"or\" or \"and\": "
     "[contains(., 'server') or contains(., 'port')]."},
    {"XPATH_ERR_MISPLACED_COMMA",
     "A \",\" only separates the two arguments of contains(), contains-ci(), starts-with() or "
     "starts-with-ci(). To test several things, join the tests with \"and\" or \"or\": [Title and Para], "
     "not [Title, Para]."},
    {"XPATH_ERR_MISPLACED_RIGHT_PAREN",
     "A \")\" closes no open function call here. A call stands on its own, as a test or as what a test "
     "compares (not(Note), contains(., 'port')); written straight after a name or \".\", as in "
     "Para.not(Note), it is read as part of the name."},
    {"XPATH_ERR_BAD_PARENTHETICAL_PHRASE",
     "A \"(\" has no matching \")\", or a \")\" no matching \"(\". Brackets \"( )\" belong only to "
     "function calls, as in position(), not(Note) or contains(., 'port'), and each call closes its own; "
     "this XPath has no grouping brackets."},
    {"XPATH_ERR_TOO_MANY_SLASHES",
     "Three or more \"/\" follow each other. Write \"/\" for the children of the step before it, or \"//\" "
     "for all its descendants."},
    {"XPATH_ERR_OPERATOR_IN_FUNC_TERM",
     "A function's argument is a path, a quoted text, a number or a function call, not a comparison: for "
     "not(@status = 'draft') write not(self::*[@status = 'draft']), which tests the element itself."},
    {"XPATH_ERR_BAD_ARG_AFTER_FUNCTION",
     "A function call must be followed by an operator, by \"and\" or \"or\" (each with a blank after it), "
     "by the \",\" or \")\" of an enclosing call, or by the end of its \"[ ]\". This XPath has no "
     "arithmetic (no +, -, *, div or mod): compare position() with a number or with last(), as in "
     "[position() > 1]."},
    {"XPATH_ERR_NOT_FUNC_HAS_MULTIPLE_ARGS",
     "not() takes one argument. For \"neither a nor b\" write two calls: [not(Note) and not(Table)]."},
    {"XPATH_ERR_NO_INITIAL_SLASH",
     "The expressions of a scheme begin with \"/\": /Chapter/Para from the highest-level element, //Para "
     "for a Para at any depth; not Chapter/Para."},
};

// Codes the parser never returns are shown through xpath_ShowError with position 0 and the
// writtenAs code, rather than parsed.
struct Refused {
    std::string expression;
    const char *id;
    int writtenAs = 0; // the code a check outside the parser writes; 0: the parser's error
};

// The nested case puts 20 "[a" levels inside one another, one more than the 19 the text allows;
// "/" with 1000 letters is 1001 characters, which this fixture's setup refuses as too long.
const Refused kRefused[] = {
    {"/Chapter/[@status]", "XPATH_ERR_BAD_ARG_AFTER_SLASH"},
    {"//Para[]", "XPATH_ERR_EMPTY_PREDICATE"},
    {"//Para[@status = 'it's']", "XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP"},
    {"//Para[(@status='draft')]", "XPATH_ERR_UNKNOWN_FUNCTION"},
    {"//Para[@audience = 'expert' and (@status = 'draft' or @product = 'B')]", "XPATH_ERR_UNKNOWN_FUNCTION"},
    {"//Section[count(Note) = 0]", "XPATH_ERR_UNKNOWN_FUNCTION"},
    {"//Para[not (Note)]", "XPATH_ERR_UNKNOWN_FUNCTION"},
    {"//Para[fmprop::Style = 'Body']", "XPATH_ERR_UNKNOWN_FM_PROP"},
    {"/a" + repeat("[a", 20) + repeat("]", 20), "XPATH_ERR_CRITICAL_ERROR_EXTRACTING_PREDICATE"},
    {"//Para[@audience = 'expert' and @status = 'draft' or @product = 'B']", "XPATH_ERR_MIXED_AND_AND_OR"},
    {"//Para[@status = 'draft' or @product = 'B'][@audience = 'expert']", "XPATH_ERR_MIXED_AND_AND_OR"},
    {"//Para[@audience = 'expert'][@status = 'draft' or @product = 'B']", "XPATH_ERR_MIXED_AND_AND_OR"},
    {"//[@status]", "XPATH_ERR_BAD_ARG_AFTER_AXIS"},
    {"//Para/@status/../Note", "XPATH_ERR_AXIS_FOLLOWING_ATTRIBUTE_AXIS"},
    {"//Para/fmprop::PgfTag/Note", "XPATH_ERR_AXIS_FOLLOWING_FM_PROP_AXIS"},
    {"//.", "XPATH_ERR_MISPLACED_PERIOD"},
    {"/Chapter\\Para", "XPATH_ERR_ILLEGAL_BACKSLASH"},
    {"//Para/@status = 'draft", "XPATH_ERR_UNTERMINATED_STRING_LITERAL"},
    {"//Para[@status = 'draft' and ]", "XPATH_ERR_MISSING_LOGICAL_TEST_SECOND_TERM"},
    {"/" + std::string(1000, 'a'), "XPATH_ERR_TOO_DAMNED_LONG"},
    {"/", "XPATH_ERR_SINGLE_SLASH_EXPRESSION"},
    {"//Para/Child::Note", "XPATH_ERR_UNKNOWN_AXIS"},
    {"//Para | //Item", "XPATH_ERR_BAD_ARG_AFTER_NODE_NAME"},
    {"/Chapter and Title", "XPATH_ERR_BAD_ARG_AFTER_NODE_NAME"},
    {"//Para[[@status]]", "XPATH_ERR_BAD_ARG_AFTER_PREDICATE_START"},
    {"/Chapter[Title] = 'Setup'", "XPATH_ERR_BAD_ARG_AFTER_PREDICATE_END"},
    {"//Para[@level > and @level < 5]", "XPATH_ERR_BAD_ARG_AFTER_OPERATOR"},
    {"'draft'", "XPATH_ERR_MISPLACED_LITERAL"},
    {"//Para[1 < @level < 5]", "XPATH_ERR_MULTIPLE_OPERATORS"},
    {"//Para[@status = 'draft' 'final']", "XPATH_ERR_BAD_ARG_AFTER_LITERAL"},
    {"contains(//Para, 'install')", "XPATH_ERR_MISPLACED_FUNCTION"},
    {"//Para[contains(., 'server', 'port')]", "XPATH_ERR_FUNCTION_MORE_THAN_TWO_ARGS"},
    {"//Chapter[Title, Para]", "XPATH_ERR_MISPLACED_COMMA"},
    {"//Para.not(Note)", "XPATH_ERR_MISPLACED_RIGHT_PAREN"},
    {"//Para[not(Note]", "XPATH_ERR_BAD_PARENTHETICAL_PHRASE"},
    {"//Chapter///Para", "XPATH_ERR_TOO_MANY_SLASHES"},
    {"//Para[not(@status = 'draft')]", "XPATH_ERR_OPERATOR_IN_FUNC_TERM"},
    {"//Item[position() = last()-1]", "XPATH_ERR_BAD_ARG_AFTER_FUNCTION"},
    {"//Para[not(Note, Table)]", "XPATH_ERR_NOT_FUNC_HAS_MULTIPLE_ARGS"},
    // written by the checks of scheme expressions, not by the parser
    {"Chapter/Para", "XPATH_ERR_NO_INITIAL_SLASH", XPATH_ERR_NO_INITIAL_SLASH},
};

// Codes with a message id that no expression gives: the parser's loop guard, which never fires
// (every pass uses up a character, closes a predicate or makes a root step the next pass uses
// up), a "(" that the lexer never reads on its own once the pre-validation passed, and rows that
// keep the language documents complete.
const int kNeverGiven[] = {XPATH_ERR_COLON_IN_ELEMENT_NAME, XPATH_ERR_PERCENT_IN_ELEMENT_NAME,
                           XPATH_ERR_MISSING_NODE_TEST, XPATH_ERR_BAD_LEFT_PARENTHESIS,
                           XPATH_ERR_COULD_NOT_PARSE_PARAM_EVAL};

// An id missing from kTexts yields a placeholder, so the comparison fails with a readable value
// instead of constructing a string from a null pointer.
const char *textOf(const char *id) {
    for (const ErrorText &t : kTexts)
        if (std::string(t.id) == id)
            return t.text;
    return "(no text in the table)";
}

// The report is not closed between expressions, so each new error is appended, and back() is
// always the message of the latest one.
TEST_F(ErrorReport, EachRefusedExpressionShowsTheTextOfItsError) {
    std::set<std::string> given;
    for (const Refused &r : kRefused) {
        SCOPED_TRACE(r.expression.substr(0, 80));
        qf_userAborted = 0;
        const char *id;
        if (r.writtenAs) {
            xpath_ShowError(r.expression.c_str(), 0, r.writtenAs);
            id = xpath_ErrorMessageId(r.writtenAs);
        } else {
            int code = xpath_Parse(r.expression.c_str(), 1);
            id = xpath_ErrorMessageId(code);
            // A parser code with no message id fails here, before a null id reaches the
            // comparison.
            ASSERT_NE(id, nullptr) << "code " << code;
        }
        EXPECT_STREQ(id, r.id);
        FdkObjectId doc = findReport();
        ASSERT_NE(doc, 0u);
        EXPECT_EQ(entries(doc).back(), std::string("ErrorMessage: ") + textOf(r.id));
        given.insert(r.id);
    }
    EXPECT_TRUE(emu::alerts().empty());
    // Every error an expression can give has its text and an expression that gives it.
    for (int code = XPATH_LAST_SEQUENCE_RESULT + 1; code < 50200; code++)
        if (const char *id = xpath_ErrorMessageId(code)) {
            // The range scan covers codes above XPATH_LAST_SEQUENCE_RESULT and below 50200; any
            // code with an id must either be listed in kNeverGiven or have been produced by one of
            // the refused expressions.
            bool never = std::find(std::begin(kNeverGiven), std::end(kNeverGiven), code) != std::end(kNeverGiven);
            EXPECT_TRUE(never || given.count(id)) << id << " has no expression";
        }
    // Every text row in kTexts must have been reached by some expression, so the table holds no
    // rows that go untested.
    for (const ErrorText &t : kTexts)
        EXPECT_TRUE(given.count(t.id)) << t.id << " has no expression";
}

// Every message id an error code maps to must have an English text in the strings document.
TEST_F(ErrorReport, EveryCodeOfTheTableHasItsMessage) {
    for (int code = XPATH_LAST_SEQUENCE_RESULT + 1; code < 50200; code++)
        if (const char *id = xpath_ErrorMessageId(code)) {
            EXPECT_NE(vexa_EnglishMessageText(id), nullptr) << id;
        }
    // This code lies outside the table: it maps to no message id at all.
    EXPECT_EQ(xpath_ErrorMessageId(XPATH_ERR_HANDLER_MEMORY_FULL), nullptr);
}

} // namespace
