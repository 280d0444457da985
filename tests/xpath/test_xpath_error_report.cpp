// The XPath error report: the lines and markers of an error, the message, one report collecting
// errors until it is closed, its own file beside the template (a save never writes into the
// template), and the messages when the template is missing or has no structure.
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

const std::string kTemplateSource = std::string(VEXA_SOURCE_DIR) + "/resources/XPath_Error_Report_Template.fm";

class ErrorReport : public EmuTest {
protected:
    std::string dir, templatePath, templateBytes;

    void SetUp() override {
        EmuTest::SetUp();
        dir = docs::tempFolder();
        emu::setClientDir(dir);
        templatePath = dir + "\\XPath_Error_Report_Template.fm";
        templateBytes = docs::readFile(kTemplateSource);
        docs::writeFile(templatePath, templateBytes);
        docs::writeFile(dir + "\\VEXA_Strings_General_English.fm",
                        docs::readFile(std::string(VEXA_SOURCE_DIR) + "/resources/VEXA_Strings_General_English.fm"));
        qf_TranslationInit("VEXA", "", "English");
        qf_userAborted = 0;
        xpath_Init(0, 1000, 0);
    }
    void TearDown() override {
        xpath_Shutdown();
        vexa_FreeMessageTexts();
        qf_TranslationShutdown();
        EmuTest::TearDown();
    }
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
            while (!text.empty() && text.back() == '\n')
                text.pop_back();
            out.push_back(docs::tagOf(doc, e) + ": " + text);
        }
        return out;
    }
    static std::string english(const char *id) { return vexa_EnglishMessageText(id); }
};

std::string repeat(const std::string &s, int n) {
    std::string out;
    for (int i = 0; i < n; i++)
        out += s;
    return out;
}

struct Case {
    const char *what;
    std::string expression;
    int position;
    int code;
    std::vector<std::string> lines; // XPath and ErrorPosition texts in turn
};

const std::string k130 = "/" + repeat("abcdefghij", 12) + "abcdefghi";
const std::string kAcute = repeat("\xC3\xA9", 40);          // 40 two-byte characters
const std::string kSmile = "\xF0\x9F\x98\x80";             // one four-byte character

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
        qf_CloseDoc(doc, 0);
    }
    EXPECT_TRUE(emu::alerts().empty());
}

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

TEST_F(ErrorReport, TheReportStaysUnsavedAndNothingIsWrittenBesideTheTemplate) {
    xpath_ShowError("/a[", 2, XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    FdkObjectId doc = findReport();
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_MODIFIED), 1) << "the report is left unsaved";
    EXPECT_EQ(plat_PathKind(xpath_errorReportPath), 0) << "no report file in the plug-in's folder";
    EXPECT_EQ(docs::readFile(templatePath), templateBytes);
    EXPECT_TRUE(emu::alerts().empty());
}

TEST_F(ErrorReport, AParseErrorWritesTheReportOnlyWhenAsked) {
    EXPECT_EQ(xpath_Parse("/a[b", 0), XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    EXPECT_EQ(findReport(), 0u);
    EXPECT_EQ(xpath_Parse("/a[b", 1), XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    FdkObjectId doc = findReport();
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(entries(doc).back(), "ErrorMessage: " + english("XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP"));
}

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
    size_t cut = slashed.find('/', 3);
    ASSERT_NE(cut, std::string::npos) << slashed;
    slashed.insert(cut, "/");
    xpath_Shutdown();
    emu::setClientDir(slashed + "/");
    xpath_Init(0, 1000, 0);
    EXPECT_EQ(std::string(xpath_errorReportPath), dir + "\\XPath_Error_Report.fm");
    xpath_ShowError("/a[", 2, XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    FdkObjectId doc = findReport();
    ASSERT_NE(doc, 0u) << "the report's title is its plain path";
    char *title = FdkGetString(0, doc, FDK_P_DOC_TITLE);
    EXPECT_TRUE(qf_StrIEqual(title, (dir + "\\XPath_Error_Report.fm").c_str())) << title;
    FdkFreeString(title);
    FdkClose(doc, 1);
    docs::writeFile(templatePath, "");
    xpath_ShowError("/a[", 2, XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    ASSERT_FALSE(emu::alerts().empty());
    EXPECT_NE(emu::alerts()[0].text.find("could not be opened:\n\n" + templatePath), std::string::npos)
        << emu::alerts()[0].text;
}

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

TEST_F(ErrorReport, AReportWithoutStructureIsReported) {
    docs::writeFile(templatePath, "<?xml version=\"1.0\"?>\n<vexa-document version=\"1\" next-unique-id=\"10\">"
                                  "<paragraph-formats><format name=\"Body\"/></paragraph-formats><flow name=\"A\" main=\"1\" structured=\"0\"><paragraph pgf-format=\"Body\"/></flow>"
                                  "</vexa-document>\n");
    xpath_ShowError("/a[", 2, XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(emu::alerts()[0].text, english("XPATH_GEN_ERR_2"));
    EXPECT_EQ(docs::readFile(templatePath).find("XPathError"), std::string::npos) << "template untouched";
}

TEST_F(ErrorReport, EveryCodeOfTheTableHasItsMessage) {
    for (int code = XPATH_LAST_SEQUENCE_RESULT + 1; code < 50200; code++)
        if (const char *id = xpath_ErrorMessageId(code)) {
            EXPECT_NE(vexa_EnglishMessageText(id), nullptr) << id;
        }
    EXPECT_EQ(xpath_ErrorMessageId(XPATH_ERR_HANDLER_MEMORY_FULL), nullptr);
}

} // namespace
