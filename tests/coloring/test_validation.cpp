// Validation: the four checks over element and ancestor values, strikethrough set and cleared,
// the commands' messages, books with closed components, cancels, the report's rows, and
// auto-validation through the user's edits.
#include "coloring_fixture.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "coloring/vexa_validation.h"
#include "doclib/qf_attributes.h"
#include "doclib/qf_ranges.h"
#include "doclib/qf_session_docs.h"
#include "host/emu/emu_internal.h" // the path mapping
#include "host/fdk_client.h"
#include "plugin/vexa_report.h"
#include "plugin/vexa_settings_paths.h"
#include "plugin/vexa_startup.h"
#include "support/report_rows.h"

namespace fs = std::filesystem;

namespace {

// Holds the definitions and the document's opening only; callers append the flows and the closing
// </vexa-document>. Chapter defines audience, and Para defines id, audience and status. Plain
// defines none, so it can serve as an ancestor that lacks the attribute.
const char *kDefs = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100000">
  <element-definitions>
    <definition tag="Chapter" type="1"><attribute name="audience" type="0"/></definition>
    <definition tag="Plain" type="1"/>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="id" type="7"/><attribute name="audience" type="0"/><attribute name="status" type="0"/></definition>
  </element-definitions>
)";

// No values yields no <attr> at all, so the element lacks a value rather than holding an empty
// one. Each value becomes its own <value>, pasted into the XML as given.
std::string attrXml(const std::string &name, const std::vector<std::string> &values) {
    if (values.empty())
        return "";
    std::string s = "<attr name=\"" + name + "\">";
    for (const std::string &v : values)
        s += "<value v=\"" + v + "\"/>";
    return s + "</attr>";
}

// Every Para also gets status "bogus". No scheme set here lists status, so a finding on it would
// show up as an extra alert.
std::string para(const std::vector<std::string> &audience, const std::string &text = "text") {
    return "<element tag=\"Para\">" + attrXml("audience", audience) + attrXml("status", {"bogus"}) + "<text><run t=\"" +
           text + "\"/></text></element>";
}

// The main flow holds one root element of chapterTag, with its own audience values, around body.
// otherFlows goes after the main flow and before the closing tag.
std::string document(const std::string &chapterTag, const std::vector<std::string> &chapterAudience,
                     const std::string &body, const std::string &otherFlows = "") {
    return std::string(kDefs) + "<flow name=\"A\" main=\"1\" structured=\"1\"><element tag=\"" + chapterTag + "\">" +
           attrXml("audience", chapterAudience) + body + "</element></flow>" + otherFlows + "</vexa-document>\n";
}

// Builds n Paras with the same single audience value, for runs that need many findings.
std::string paras(int n, const std::string &value) {
    std::string s;
    for (int i = 0; i < n; i++)
        s += para({value});
    return s;
}

// check is the number 1 to 4 that alertFindings reads back from an alert's wording. value is the
// quoted value, or empty when the alert quotes none.
struct Finding {
    int check;
    std::string value;
    bool operator==(const Finding &o) const { return check == o.check && value == o.value; }
};

// Renders findings for failure messages, e.g. {1, "green"} as (1 "green").
std::string describe(const std::vector<Finding> &fs) {
    std::string s;
    for (const Finding &f : fs)
        s += "(" + std::to_string(f.check) + " \"" + f.value + "\") ";
    return s;
}

class Validation : public ColoringTest {
protected:
    // Each test gets its own directory, named by process id and test name, and removed first in
    // case an earlier run left it behind. The report template is copied there, and both report
    // paths point into it in the form emu::windowsPath gives. The globals start from one baseline:
    // checks 1, 2 and 4 on, 3 off, strikethrough on, auto-validation and the scheme dialog off.
    void SetUp() override {
        ColoringTest::SetUp();
        dir = fs::temp_directory_path() / ("vexa-validation-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_Plugin_Report_Template.fm",
                      dir / "VEXA_Plugin_Report_Template.fm");
        qf_StrAssign(&vexa_reportTemplatePath, (win(dir) + "\\VEXA_Plugin_Report_Template.fm").c_str());
        qf_StrAssign(&vexa_reportPath, (win(dir) + "\\VEXA_Plugin_Report.fm").c_str());
        vexa_reportRowAlertShown = 0;
        vexa_valIgnoreCase = vexa_valSpaceDelimited = vexa_valIncludeEddDefaults = vexa_valAllFlows = 0;
        setChecks({1, 2, 4});
        vexa_valApplyStrikethrough = 1;
        vexa_autoValidation = 0;
        vexa_showValidationSchemeDialog = 0;
    }
    // The report is closed and the scheme freed before the base fixture's teardown. The directory
    // is removed last.
    void TearDown() override {
        vexa_CloseReport();
        vexa_FreeValidationScheme();
        qf_StrFree(&vexa_activeValidationScheme);
        qf_StrFree(&vexa_reportTemplatePath);
        qf_StrFree(&vexa_reportPath);
        vexa_autoValidation = 0;
        ColoringTest::TearDown();
        fs::remove_all(dir);
    }
    static std::string win(const fs::path &p) { return emu::windowsPath(p.string()); }
    // Check n is enabled at index n-1, so {1, 2, 4} sets indices 0, 1 and 3 and clears 2. An empty
    // list turns every check off.
    static void setChecks(const std::vector<int> &on) {
        for (int i = 0; i < 4; i++)
            vexa_valRuleEnabled[i] = std::find(on.begin(), on.end(), i + 1) != on.end();
    }
    // Replaces the whole scheme. Each pair becomes one attribute with its accepted values, in
    // order. The scheme is named "Test scheme", a name that the first mark in alertFindings and
    // the report rows quote.
    static void setScheme(const std::vector<std::pair<std::string, std::vector<std::string>>> &attrs) {
        vexa_FreeValidationScheme();
        for (const auto &a : attrs) {
            qf_AttrListAdd(&vexa_validationAttrs);
            FdkAttribute &at = vexa_validationAttrs.val[vexa_validationAttrs.len - 1];
            at.name = qf_StrCopy(a.first.c_str());
            for (const std::string &v : a.second)
                qf_StrListAppend(&at.values, v.c_str());
        }
        qf_StrAssign(&vexa_activeValidationScheme, "Test scheme");
    }
    // The findings of the alerts shown since the index (auto-validation shows one per finding).
    static std::vector<Finding> alertFindings(size_t from = 0) {
        std::vector<Finding> out;
        // marks[c] identifies check c+1. One alert text yields a finding for each mark it
        // contains, so an alert naming two checks counts twice.
        const char *marks[] = {"is not among the values the validation scheme \"Test scheme\"",
                               "is not among the values of the nearest ancestor",
                               "while the nearest ancestor with that attribute has one",
                               "does not allow it to be empty"};
        for (size_t i = from; i < emu::alerts().size(); i++) {
            const std::string &t = emu::alerts()[i].text;
            for (int c = 0; c < 4; c++)
                if (t.find(marks[c]) != std::string::npos) {
                    std::string value;
                    size_t at = t.find("The value \"");
                    if (at != std::string::npos) {
                        // Skips the 11 characters of `The value "`, and the value ends at the next
                        // `" of`. For `The value "green" of the attribute audience` this gives
                        // "green". An alert without that phrase keeps value empty.
                        at += 11;
                        value = t.substr(at, t.find("\" of", at) - at);
                    }
                    out.push_back({c + 1, value});
                }
        }
        return out;
    }
    // The report the latest run left open, found by its path.
    static FdkObjectId openReport() { return qf_GetDocByPath(vexa_reportPath); }
    // Counts rows with the tag; each comparison adds 0 or 1.
    static size_t countRows(const std::vector<ReportRow> &rows, const std::string &tag) {
        size_t n = 0;
        for (const ReportRow &r : rows)
            n += r.tag == tag;
        return n;
    }
    // Writes the text into the test's directory and returns its Windows-form path, ready for
    // docs::open or for naming in a book.
    std::string writeDoc(const std::string &name, const std::string &text) {
        std::string path = win(dir) + "\\" + name;
        docs::writeFile(path, text);
        return path;
    }
    fs::path dir;
};

// Each case builds a Chapter, holding the ancestor's values, around one Para holding the
// element's. result is the check of the last finding listed, or -1 with none. With space-delimited
// values, "green red blue" against the ancestor's "red" fails check 2 on both green and blue, and
// only the last, "blue", is reported. "<no value>" in the scheme stops check 4 for an empty
// element but not check 3 when the ancestor has "red".
TEST_F(Validation, TheFourChecksOverElementAndAncestorValues) {
    struct Case {
        const char *what;
        std::vector<std::string> element, ancestor, allowed;
        std::vector<int> checks;
        int ignoreCase, spaceDelimited;
        std::vector<Finding> findings;
        int result;
    } cases[] = {
        {"a value not allowed", {"green"}, {}, {"red", "blue"}, {1, 2, 4}, 0, 0, {{1, "green"}}, 1},
        {"allowed", {"red"}, {}, {"red", "blue"}, {1, 2, 4}, 0, 0, {}, -1},
        {"not among the ancestor's values", {"red"}, {"blue"}, {"red", "blue"}, {1, 2, 4}, 0, 0, {{2, "red"}}, 2},
        {"check 2 off", {"red"}, {"blue"}, {"red", "blue"}, {1, 4}, 0, 0, {}, -1},
        {"the ancestor has no value", {"red"}, {}, {"red"}, {1, 2, 3, 4}, 0, 0, {}, -1},
        {"both checks, the first value for 1", {"green"}, {"blue"}, {"red", "blue"}, {1, 2}, 0, 0,
         {{1, "green"}, {2, "green"}}, 2},
        {"empty", {}, {}, {"red"}, {1, 2, 4}, 0, 0, {{4, ""}}, 4},
        {"empty, check 3 with an ancestor value", {}, {"red"}, {"red"}, {1, 2, 3, 4}, 0, 0, {{3, ""}, {4, ""}}, 4},
        {"empty, check 3 without one", {}, {}, {"red"}, {3}, 0, 0, {}, -1},
        {"empty allowed", {}, {"red"}, {"red", "<NO VALUE>"}, {1, 2, 4}, 0, 0, {}, -1},
        {"empty allowed, check 3", {}, {"red"}, {"red", "<no value>"}, {3, 4}, 0, 0, {{3, ""}}, 3},
        {"case counts", {"RED"}, {}, {"red"}, {1}, 0, 0, {{1, "RED"}}, 1},
        {"case ignored", {"RED"}, {"Red"}, {"red"}, {1, 2}, 1, 0, {}, -1},
        {"one value with a blank", {"red green"}, {}, {"red", "green"}, {1}, 0, 0, {{1, "red green"}}, 1},
        {"space-delimited values", {"red green"}, {}, {"red"}, {1}, 0, 1, {{1, "green"}}, 1},
        {"check 2 reports the last value", {"green red blue"}, {"red"}, {"red", "green", "blue"}, {2}, 0, 1,
         {{2, "blue"}}, 2},
        {"every check off", {"green"}, {}, {"red"}, {}, 0, 0, {}, -1},
    };
    // Each case gets a fresh document and scheme, and closes the document at its end, so no value
    // or strikethrough carries over.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FdkObjectId doc = docs::fromText(document("Chapter", c.ancestor, para(c.element)));
        // status is not in the scheme: its "bogus" value is never reported.
        setScheme({{"audience", c.allowed}});
        setChecks(c.checks);
        vexa_valIgnoreCase = c.ignoreCase;
        vexa_valSpaceDelimited = c.spaceDelimited;
        // Alerts accumulate across cases; from marks where this case's alerts begin.
        size_t from = emu::alerts().size();
        EXPECT_EQ(vexa_ValidateElement(doc, docs::element(doc, "Para"), VEXA_VALIDATE_EDITED), c.result);
        std::vector<Finding> got = alertFindings(from);
        EXPECT_EQ(got, c.findings) << describe(got);
        // Also catches alerts that carry none of the four marks, which alertFindings would skip.
        EXPECT_EQ(emu::alerts().size() - from, c.findings.size());
        FdkClose(doc, 1);
    }
    EXPECT_EQ(vexa_reportDoc, 0u) << "an edited element's findings are alerts, never a report";
}

TEST_F(Validation, ARunComparesEachElementWithItsNearestAncestorAsTheElementAloneDoes) {
    // Check 2 alone, so that a finding names the value of the element it is about. A run keeps the
    // ancestors' values it read while it walks through their subtree; an element validated alone
    // reads its ancestors afresh.
    auto chapter = [](const std::string &value, const std::string &body) {
        return "<element tag=\"Chapter\">" + attrXml("audience", value.empty() ? std::vector<std::string>{} : std::vector<std::string>{value}) +
               body + "</element>";
    };
    auto p = [](const std::string &value) { return para({value}); };
    // An element without the attribute: a Chapter without a value still has it.
    auto plain = [](const std::string &body) { return "<element tag=\"Plain\">" + body + "</element>"; };
    struct Case {
        const char *what;
        std::string body;                // inside the root, a Plain
        const char *startTag;            // the run's first element: the element of the tag
        int start;                       // and index
        std::vector<std::string> values; // the values found, in document order
    } cases[] = {
        {"another subtree's ancestor is not used", chapter("a", p("a") + p("x1")) + chapter("b", p("x2") + p("b")),
         "Plain", 0, {"x1", "x2"}},
        {"an ancestor without the attribute is passed over",
         chapter("a", plain(p("a") + p("x1")) + chapter("b", p("b") + p("x2"))), "Plain", 0, {"x1", "b", "x2"}},
        {"an ancestor with the attribute but no value stops the search", chapter("a", chapter("", p("x1"))), "Plain", 0,
         {}},
        {"an element's value is its children's ancestor value", chapter("a", chapter("b", chapter("b", p("x1") + p("b")))),
         "Plain", 0, {"b", "x1"}},
        {"after a deeper subtree its siblings compare with their own parent",
         chapter("a", chapter("b", chapter("c", p("c"))) + p("x1") + p("a")), "Plain", 0, {"b", "c", "x1"}},
        {"a run from inside reads the ancestors above its first element",
         chapter("a", plain(p("x1") + p("a")) + p("x2")), "Plain", 1, {"x1"}},
        {"the run's first element compares with its own ancestors", chapter("a", chapter("b", p("b") + p("x1"))),
         "Chapter", 1, {"b", "x1"}},
    };
    // Only check 2 is on for every case. The scheme allows a, b and c, so an x value fails only
    // against an ancestor's value.
    setChecks({2});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // In the second case, the Plain under chapter a is passed over, so x1 compares with a.
        // Chapter b itself compares with a and is reported as "b", then x2 compares with b.
        FdkObjectId doc = docs::fromText(document("Plain", {}, c.body));
        setScheme({{"audience", {"a", "b", "c"}}});
        // Plain index 0 is the root. In the run-from-inside case, index 1 is the nested Plain, so
        // the run covers only its two Paras, and p("x2") beyond it is never validated.
        FdkObjectId start = docs::element(doc, c.startTag, c.start);
        size_t from = emu::alerts().size();
        vexa_ValidateSubtree(doc, start, VEXA_VALIDATE_EDITED);
        std::vector<std::string> run;
        for (const Finding &f : alertFindings(from))
            run.push_back(std::to_string(f.check) + " " + f.value);
        std::vector<std::string> want;
        for (const std::string &v : c.values)
            want.push_back("2 " + v);
        EXPECT_EQ(run, want);
        // Each element of the subtree alone, in document order.
        std::vector<std::string> alone;
        // A preorder walk through first child and next sibling, the order in which the run
        // reports. Objects whose element definition is 0 are not validated, but their children are
        // still walked.
        std::function<void(FdkObjectId)> each = [&](FdkObjectId e) {
            if (FdkGetId(doc, e, FDK_P_ELEM_DEF)) {
                size_t at = emu::alerts().size();
                vexa_ValidateElement(doc, e, VEXA_VALIDATE_EDITED);
                for (const Finding &f : alertFindings(at))
                    alone.push_back(std::to_string(f.check) + " " + f.value);
            }
            for (FdkObjectId k = FdkGetId(doc, e, FDK_P_ELEM_FIRST_CHILD); k; k = FdkGetId(doc, k, FDK_P_ELEM_NEXT_SIBLING))
                each(k);
        };
        each(start);
        // Equal lists mean the ancestor values the run kept never differ from a fresh read, for
        // each element and in the same order.
        EXPECT_EQ(alone, run);
        FdkClose(doc, 1);
    }
}

// With check 1 on from SetUp, the "green" Para makes the run return 1 and is struck, while the
// "red" one is not. Once the value is set to "red", the next run returns -1 and removes the mark,
// so a run both sets and clears it.
TEST_F(Validation, StrikethroughIsSetOnFindingsAndClearedWhenTheValueIsFixed) {
    FdkObjectId doc = docs::fromText(document("Plain", {}, para({"green"}) + para({"red"})));
    setScheme({{"audience", {"red"}}});
    FdkObjectId bad = docs::element(doc, "Para", 0), good = docs::element(doc, "Para", 1);
    FdkObjectId plain = docs::element(doc, "Plain");
    EXPECT_EQ(vexa_ValidateSubtree(doc, plain, VEXA_VALIDATE_SELECTION), 1);
    EXPECT_EQ(propOf(doc, bad, FDK_TP_STRIKE), 1);
    EXPECT_EQ(propOf(doc, good, FDK_TP_STRIKE), 0);
    qf_SetAttrValue(doc, bad, "audience", "red");
    EXPECT_EQ(vexa_ValidateSubtree(doc, plain, VEXA_VALIDATE_SELECTION), -1);
    EXPECT_EQ(propOf(doc, bad, FDK_TP_STRIKE), 0) << "fixed: the strikethrough goes";
    // With the setting off an element with findings is not struck, and loses an earlier mark.
    qf_SetAttrValue(doc, bad, "audience", "green");
    vexa_ValidateElement(doc, bad, VEXA_VALIDATE_SELECTION);
    ASSERT_EQ(propOf(doc, bad, FDK_TP_STRIKE), 1);
    vexa_valApplyStrikethrough = 0;
    EXPECT_EQ(vexa_ValidateElement(doc, bad, VEXA_VALIDATE_SELECTION), 1);
    EXPECT_EQ(propOf(doc, bad, FDK_TP_STRIKE), 0);
    FdkClose(doc, 1);
}

// One book with a single component, clean.fm, whose values the scheme all allows; book and
// document are both opened. Each kind must show exactly one alert with its message and leave
// vexa_reportDoc at 0. Only the book run leaves a report open, holding a "No problems found." row.
TEST_F(Validation, EachCommandsMessagesWhenNothingIsFound) {
    std::string book = writeDoc("clean.book", "<vexa-book version=\"1\"><component path=\"clean.fm\" type=\"512\"/></vexa-book>");
    writeDoc("clean.fm", document("Chapter", {"red"}, para({"red"})));
    setScheme({{"audience", {"red"}}});
    struct Case {
        int kind;
        const char *message;
        bool reportStays;
    } cases[] = {
        {VEXA_VALIDATE_SELECTION, "Validation found no problems in the selection.", false},
        {VEXA_VALIDATE_DOC, "Validation found no problems in the document.", false},
        {VEXA_VALIDATE_BOOK, "Validation found no problems in the book.", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // The book and document are opened anew each case and closed at its end, so each run
        // starts from the same open files.
        FdkObjectId b = docs::open(book);
        FdkObjectId doc = docs::open(win(dir) + "\\clean.fm");
        // Validate Selection needs a selected element, here the only Para.
        if (c.kind == VEXA_VALIDATE_SELECTION)
            qf_SelectElement(doc, docs::element(doc, "Para"));
        if (c.kind == VEXA_VALIDATE_BOOK)
            FdkSetId(0, 0, FDK_P_SESS_ACTIVE_BOOK, b);
        size_t from = emu::alerts().size();
        vexa_RunValidationCommand(c.kind, c.kind != VEXA_VALIDATE_SELECTION, 0);
        ASSERT_EQ(emu::alerts().size(), from + 1);
        EXPECT_NE(emu::alerts().back().text.find(c.message), std::string::npos) << emu::alerts().back().text;
        EXPECT_EQ(vexa_reportDoc, 0u) << "the command forgets the report";
        FdkObjectId report = openReport();
        EXPECT_EQ(report != 0, c.reportStays);
        if (report) {
            std::string rows = describeRows(reportRows(report));
            EXPECT_NE(rows.find("NormalMessage: No problems found.  "), std::string::npos) << rows;
            FdkClose(report, 1);
        }
        FdkClose(doc, 1);
        FdkClose(b, 1);
    }
}

// Each case must stop before validation starts. The absent report file and the Para's unchanged
// strike show that no report was created and nothing was struck.
TEST_F(Validation, NoTargetOrNoSchemeRunsNothingAndCreatesNoReport) {
    setScheme({{"audience", {"red"}}});
    struct Case {
        const char *what;
        bool doc, book, scheme;
        int kind;
        const char *message; // null: nothing shown
    } cases[] = {
        {"nothing open", false, false, true, VEXA_VALIDATE_DOC, "There is no active document or book."},
        {"a book only, Validate Document", false, true, true, VEXA_VALIDATE_DOC, "There is no active document or book."},
        {"a document only, Validate Book", true, false, true, VEXA_VALIDATE_BOOK, "There is no active book."},
        {"no scheme", true, false, false, VEXA_VALIDATE_DOC, "There is no active validation scheme."},
        {"nothing selected", true, false, true, VEXA_VALIDATE_SELECTION, nullptr},
    };
    // The component none.fm is never written; the book only needs to open.
    std::string bookPath = writeDoc("b.book", "<vexa-book version=\"1\"><component path=\"none.fm\" type=\"512\"/></vexa-book>");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FdkObjectId doc = c.doc ? docs::fromText(document("Chapter", {}, para({"green"}))) : 0;
        FdkObjectId book = c.book ? docs::open(bookPath) : 0;
        if (c.book)
            FdkSetId(0, 0, FDK_P_SESS_ACTIVE_BOOK, book);
        // VEXA_NONE as the active scheme name stands for no scheme. "Test scheme" is restored at
        // the end of each case.
        if (!c.scheme)
            qf_StrAssign(&vexa_activeValidationScheme, VEXA_NONE);
        size_t from = emu::alerts().size();
        vexa_RunValidationCommand(c.kind, 1, 0);
        // Only "nothing selected" shows no alert at all.
        ASSERT_EQ(emu::alerts().size(), from + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_NE(emu::alerts().back().text.find(c.message), std::string::npos) << emu::alerts().back().text;
        }
        EXPECT_FALSE(fs::exists(dir / "VEXA_Plugin_Report.fm")) << "the target is checked first";
        EXPECT_EQ(openReport(), 0u);
        if (doc) {
            EXPECT_EQ(propOf(doc, docs::element(doc, "Para"), FDK_TP_STRIKE), 0);
            FdkClose(doc, 1);
        }
        if (book)
            FdkClose(book, 1);
        qf_StrAssign(&vexa_activeValidationScheme, "Test scheme");
    }
}

// The main flow is unstructured and holds a plain paragraph. The run says so, then still reports
// no problems, and creates no report.
TEST_F(Validation, ADocumentWithoutAStructuredMainFlowSaysSoThenThatNothingWasFound) {
    FdkObjectId doc = docs::fromText(std::string(kDefs) +
                                     "<flow name=\"A\" main=\"1\" structured=\"0\"><paragraph><run t=\"x\"/></paragraph></flow></vexa-document>");
    setScheme({{"audience", {"red"}}});
    vexa_RunValidationCommand(VEXA_VALIDATE_DOC, 1, 0);
    ASSERT_EQ(emu::alerts().size(), 2u);
    EXPECT_NE(emu::alerts()[0].text.find("has no structured main flow, so there is nothing to validate"), std::string::npos);
    EXPECT_NE(emu::alerts()[1].text.find("no problems in the document"), std::string::npos);
    EXPECT_EQ(openReport(), 0u);
    FdkClose(doc, 1);
}

// one.fm is open, with its Chapter "red" around Paras "red" and "green"; two.fm is written but
// never opened. The green Para fails check 1 and, against the Chapter's "red", check 2, so both
// headings appear. two.fm is only listed as not validated.
TEST_F(Validation, ABookListsItsClosedComponentsAndReportsEachFinding) {
    std::string book = writeDoc("s.book", "<vexa-book version=\"1\"><component path=\"one.fm\" type=\"512\"/>"
                                          "<component path=\"two.fm\" type=\"512\"/></vexa-book>");
    std::string one = writeDoc("one.fm", document("Chapter", {"red"}, para({"red"}) + para({"green"})));
    writeDoc("two.fm", document("Chapter", {}, para({"green"})));
    setScheme({{"audience", {"red", "<no value>"}}});
    FdkObjectId b = docs::open(book);
    FdkObjectId doc = docs::open(one);
    FdkSetId(0, 0, FDK_P_SESS_ACTIVE_BOOK, b);
    vexa_RunValidationCommand(VEXA_VALIDATE_BOOK, 1, 0);
    EXPECT_EQ(emu::alerts().size(), 0u) << "findings: no message";
    EXPECT_EQ(qf_GetDocByPath((win(dir) + "\\two.fm").c_str()), 0u) << "a closed component is not opened";
    FdkObjectId report = openReport();
    ASSERT_NE(report, 0u);
    std::vector<ReportRow> rows = reportRows(report);
    std::string all = describeRows(rows);
    // The unique id of the green Para, which the hyperlink row names after the path.
    const std::string oneId = std::to_string(FdkGetInt(doc, docs::element(doc, "Para", 1), FDK_P_UNIQUE_ID));
    // Each string must appear somewhere in the described rows. The fifth spans several rows, which
    // fixes their order: the check 1 heading, its message and link, then the check 2 heading.
    for (const std::string &expect : std::vector<std::string>{
             "Heading1: Validation Report: Book  \n",
             "HyperlinkMessage: s.book   [Hypertext: openlink " + book + ":firstpage]\n",
             "NormalMessage: Validation scheme: Test scheme \n",
             "Heading2Hyperlink: Validation Report: Document one.fm  [Hypertext: openlink " + one + ":firstpage]\n",
             "Heading2: Value not in the validation scheme\n"
             "NormalMessage: The value \"green\" of the attribute audience of the element <Para> is not among the "
             "values the validation scheme allows.\n"
             "HyperlinkMessage: Go to the element [Hypertext: openObjectId " + one + ":5 " + oneId + "]\n"
             "Heading2: Value not among the ancestor's values\n",
             "NormalMessage: Not validated (document not open): two.fm - open the document and validate the book again.\n",
         })
        EXPECT_NE(all.find(expect), std::string::npos) << expect << "\n---\n" << all;
    // One date row for the whole book, not one per document.
    EXPECT_EQ(countRows(rows, "LongDate"), 1u);
    EXPECT_EQ(all.find("No problems found."), std::string::npos) << all;
    // Searching from the first document heading shows that the scheme's name appears only in the
    // book's header.
    EXPECT_EQ(all.find("Validation scheme: Test scheme", all.find("Heading2Hyperlink")), std::string::npos)
        << "a document of a book names no scheme of its own";
    // The book run strikes findings in its open component too.
    EXPECT_EQ(propOf(doc, docs::element(doc, "Para", 1), FDK_TP_STRIKE), 1);
    FdkClose(report, 1);
    FdkClose(doc, 1);
    FdkClose(b, 1);
}

TEST_F(Validation, AConfirmedCancelEndsTheRunAndIsReportedAsACancel) {
    // 300 paragraphs in each of two flows, every one with a finding; Esc is pressed at once, so
    // the first poll (at the 102nd step) asks. The walk steps onto each paragraph twice, down
    // into it and back up from its text, so 50 paragraphs are validated before the poll.
    std::string side = "<flow name=\"Side\" structured=\"1\"><element tag=\"Plain\">" + paras(300, "green") + "</element></flow>";
    struct Case {
        const char *what;
        bool confirm;
        bool book;
        size_t findings; // message rows in the report
    } cases[] = {
        {"document, confirmed", true, false, 50},
        {"document, declined", false, false, 600},
        {"book, confirmed", true, true, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The files are rewritten under the same names for each case, and each case opens fresh
        // copies.
        std::string one = writeDoc("c1.fm", document("Plain", {}, paras(300, "green"), side));
        std::string two = writeDoc("c2.fm", document("Plain", {}, paras(10, "green")));
        std::string book = writeDoc("c.book", "<vexa-book version=\"1\"><component path=\"c1.fm\" type=\"512\"/>"
                                              "<component path=\"c2.fm\" type=\"512\"/></vexa-book>");
        setScheme({{"audience", {"red"}}});
        vexa_valAllFlows = 1;
        FdkObjectId b = c.book ? docs::open(book) : 0;
        FdkObjectId d2 = c.book ? docs::open(two) : 0;
        FdkObjectId doc = docs::open(one);
        if (b)
            FdkSetId(0, 0, FDK_P_SESS_ACTIVE_BOOK, b);
        // The Esc press and the answer to the confirmation are queued before the run; the first
        // question gets c.confirm.
        emu::pressEsc(1);
        emu::answerAlerts({c.confirm});
        size_t from = emu::alerts().size();
        vexa_RunValidationCommand(c.book ? VEXA_VALIDATE_BOOK : VEXA_VALIDATE_DOC, 1, 0);
        std::string shown;
        for (size_t i = from; i < emu::alerts().size(); i++)
            shown += emu::alerts()[i].text + "\n";
        EXPECT_NE(shown.find("You pressed Esc."), std::string::npos) << shown;
        EXPECT_EQ(shown.find("found no problems"), std::string::npos) << shown;
        // A declined cancel lets the run go on to its end, so "Validation was cancelled." appears
        // only when the cancel is confirmed.
        EXPECT_EQ(shown.find("Validation was cancelled.") != std::string::npos, c.confirm) << shown;
        EXPECT_EQ(vexa_runCancelled, c.confirm ? 1 : 0);
        FdkObjectId report = openReport();
        ASSERT_NE(report, 0u) << "the findings so far stay in the report";
        std::vector<ReportRow> rows = reportRows(report);
        // Each finding has one "Go to the element" row, so counting those rows counts findings.
        // The count is 50 when the run stops at the first poll and 600 when it finishes both
        // flows.
        size_t links = 0;
        for (const ReportRow &r : rows)
            links += r.text == "Go to the element";
        EXPECT_EQ(links, c.findings);
        std::string all = describeRows(rows);
        // c2.fm is named only if the run reached the book's second component, which a confirmed
        // cancel prevents.
        EXPECT_EQ(all.find("c2.fm") != std::string::npos, !c.confirm && c.book) << "a cancel ends the book";
        EXPECT_EQ(all.find("No problems found."), std::string::npos);
        FdkClose(report, 1);
        FdkClose(doc, 1);
        if (d2)
            FdkClose(d2, 1);
        if (b)
            FdkClose(b, 1);
        vexa_valAllFlows = 0;
    }
}

// With the dialog flag on and no main settings document, the document run stops after one alert,
// with no report and no strike. The selection run that follows skips the dialog, strikes the Para
// and adds no alert.
TEST_F(Validation, TheActiveSchemeDialogComesFirstForDocumentAndBookRuns) {
    FdkObjectId doc = docs::fromText(document("Chapter", {}, para({"green"})));
    setScheme({{"audience", {"red"}}});
    vexa_showValidationSchemeDialog = 1;
    // Without a main settings document the dialog cannot be shown, and the run stops.
    vexa_RunValidationCommand(VEXA_VALIDATE_DOC, 1, 0);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(emu::alerts()[0].text.find("no problems"), std::string::npos) << emu::alerts()[0].text;
    EXPECT_EQ(openReport(), 0u);
    EXPECT_EQ(propOf(doc, docs::element(doc, "Para"), FDK_TP_STRIKE), 0);
    // Validate Selection never shows it.
    qf_SelectElement(doc, docs::element(doc, "Para"));
    vexa_RunValidationCommand(VEXA_VALIDATE_SELECTION, 0, 0);
    EXPECT_EQ(propOf(doc, docs::element(doc, "Para"), FDK_TP_STRIKE), 1);
    EXPECT_EQ(emu::alerts().size(), 1u);
    // SetUp also resets this flag for the next test.
    vexa_showValidationSchemeDialog = 0;
    FdkClose(doc, 1);
}

// Binds the plugin's callbacks to the emulated host and requests the listed notifications, so the
// emulated user edits below reach auto-validation.
TEST_F(Validation, AutoValidationFollowsTheUsersEditsWithAlerts) {
    emu::bindClient("VEXA", FdkClientCallbacks{F_ApiInitialize, F_ApiCommand, F_ApiNotify, F_ApiDialogEvent});
    for (int n : {53, 55, 57, 59, 63})
        FdkRequestNotification(n, 1);
    FdkObjectId doc = docs::fromText(document("Plain", {}, para({"red"})));
    // id is in the scheme with "x" and "<no value>", so a Para without an id passes, and "bad"
    // fails check 1.
    setScheme({{"audience", {"red"}}, {"id", {"x", "<no value>"}}});
    FdkObjectId p = docs::element(doc, "Para");
    // The cases run in order on the same Para p, each starting from the state the last one left.
    // After "an id attribute never", the id stays "bad" and goes unreported until "dragged"
    // validates p as a whole, while its audience is "red".
    struct Case {
        const char *what;
        int autoValidation;
        std::function<void()> edit;
        std::vector<Finding> findings;
        int strike;
    } cases[] = {
        {"off", 0, [&] { emu::userSetAttribute(doc, p, "audience", {"green"}); }, {}, 0},
        {"a value not allowed", 1, [&] { emu::userSetAttribute(doc, p, "audience", {"blue"}); }, {{1, "blue"}}, 1},
        {"fixed", 1, [&] { emu::userSetAttribute(doc, p, "audience", {"red"}); }, {}, 0},
        {"an id attribute never", 1, [&] { emu::userSetAttribute(doc, p, "id", {"bad"}); }, {}, 0},
        {"a new element", 1,
         [&] { emu::userInsertElement(doc, "Para", FdkElementLoc{docs::element(doc, "Plain"), 0, 0}); },
         {{4, ""}}, 0},
        // The element itself is validated, its id among its attributes.
        {"dragged", 1, [&] { emu::userDragElement(doc, p, docs::element(doc, "Plain"), 0); }, {{1, "bad"}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vexa_autoValidation = c.autoValidation;
        size_t from = emu::alerts().size();
        c.edit();
        std::vector<Finding> got = alertFindings(from);
        EXPECT_EQ(got, c.findings) << describe(got);
        EXPECT_EQ(propOf(doc, p, FDK_TP_STRIKE), c.strike);
    }
    // Auto-validation's findings are alerts only.
    EXPECT_EQ(vexa_reportDoc, 0u);
    EXPECT_EQ(openReport(), 0u) << "auto-validation writes no report";
    FdkClose(doc, 1);
}

} // namespace
