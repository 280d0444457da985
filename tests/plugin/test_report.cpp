// The plug-in report: rows of every style (tag, text, link), message texts and element tags,
// dates, the row limit, templates that lack what a report needs, saving and closing.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/qf_strings.h"
#include "foundation/qf_translate.h"
#include "host/emu/emu_internal.h" // the path mapping
#include "plugin/vexa_install.h"
#include "plugin/vexa_messages.h"
#include "plugin/vexa_report.h"
#include "plugin/vexa_settings_paths.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"
#include "support/report_rows.h"

namespace fs = std::filesystem;

namespace {

// The subject is a minimal structured document: one Para with unique id 42 inside a Chapter, with
// a status attribute. The rows that name or link to an element receive this document and its Para,
// and the expected hypertext of style 10 ends in that id.
const char *kSubject = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100">
  <element-definitions>
    <definition tag="Chapter" type="1"/>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="status" type="0"/></definition>
  </element-definitions>
  <flow name="A" main="1" structured="1">
    <element tag="Chapter" unique-id="1"><element tag="Para" unique-id="42"><text><run t="x"/></text></element></element>
  </flow>
</vexa-document>
)";

class Report : public EmuTest {
protected:
    // The frees come before EmuTest::SetUp. The template, the report path and the translations are
    // set only after it, inside the emulated session it starts.
    void SetUp() override {
        // Messages an earlier start of the plug-in in this program left behind.
        vexa_FreeMessageTexts();
        qf_TranslationShutdown();
        qf_StrFree(&vexa_reportTemplatePath);
        qf_StrFree(&vexa_reportPath);
        EmuTest::SetUp();
        // The folder name joins the process id and the test's name, so each test in each run gets
        // its own folder. remove_all first clears a folder that a run which stopped early left
        // behind.
        dir = fs::temp_directory_path() / ("vexa-report-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        useTemplate(templateText());
        // The report is to be saved in the same per-test folder as its template copy, under the
        // Windows-style path the emulated host uses.
        qf_StrAssign(&vexa_reportPath, (win(dir) + "\\VEXA_Plugin_Report.fm").c_str());
        // The flag is reset so the alert about a missing row definition can appear again in this
        // test; that alert otherwise shows only once per start.
        vexa_reportRowAlertShown = 0;
        std::string resources = win(fs::path(VEXA_SOURCE_DIR) / "resources");
        // Translations are loaded in English from the source tree's resources, and every expected
        // message text below is written in English.
        qf_TranslationInit("VEXA", resources.c_str(), "English");
        // A zero UTC offset and a fixed clock make the three date rows (styles 17 to 19) come out
        // the same on every machine.
        emu::setUtcOffset(0);
        emu::setClock(1772719629); // 2026-03-05 14:07:09
        docs::writeFile(win(dir) + "\\subject.fm", kSubject);
        subject = docs::open(win(dir) + "\\subject.fm");
        // para is the only Para element of the subject and is passed to the rows that name an
        // element.
        para = docs::element(subject, "Para");
    }
    void TearDown() override {
        // The report is closed before the paths and translations it may use are freed. The folder
        // is removed only after the emulated session is torn down.
        vexa_CloseReport();
        qf_StrFree(&vexa_reportTemplatePath);
        qf_StrFree(&vexa_reportPath);
        vexa_FreeMessageTexts();
        qf_TranslationShutdown();
        EmuTest::TearDown();
        fs::remove_all(dir);
    }
    // win maps a native path to the Windows form that the emulated host and the plug-in expect.
    static std::string win(const fs::path &p) { return emu::windowsPath(p.string()); }
    // The shipped template is read in binary mode, byte for byte. Tests write it, or edited copies
    // of it, as the template, and compare the file after a failure.
    static std::string templateText() {
        std::ifstream in(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_Plugin_Report_Template.fm", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void useTemplate(const std::string &text) {
        std::string path = win(dir) + "\\VEXA_Plugin_Report_Template.fm";
        docs::writeFile(path, text);
        qf_StrAssign(&vexa_reportTemplatePath, path.c_str());
    }
    // alertTexts joins every alert the emulator recorded, one per line. An empty result means no
    // alert was shown.
    static std::string alertTexts() {
        std::string s;
        for (const auto &a : emu::alerts())
            s += a.text + "\n";
        return s;
    }
    std::string subjectPath() const { return win(dir) + "\\subject.fm"; }
    fs::path dir;
    // Both ids stay 0 until SetUp has opened the subject.
    FdkObjectId subject = 0, para = 0;
};

TEST_F(Report, EachStyleMakesItsRowFromTheTemplatesDefinitionWithItsTextAndLink) {
    // Rows are written only while a report exists, so the report is created first. If creation
    // fails, the alerts explain why.
    ASSERT_NE(vexa_CreateReport(""), 0u) << alertTexts();
    const std::string path = subjectPath();
    // Each case gives the arguments of one write (style, whether to pass the subject and its Para,
    // the link flag, three texts) and the row it must produce. For style 14, t1 and t3 are message
    // ids that are translated and joined around t2: "Validation Report: Document " + "subject.fm"
    // + "No problems found.". The row links to the subject's full path.
    struct Case {
        int style;
        bool withDoc, withElement;
        int link;
        const char *t1, *t2, *t3;
        // tag is the expected paragraph tag, text the row's text and target its hypertext. An
        // empty target means the row has no link. For style 16 with a document, the text is the
        // document's path. Without one, the three texts are joined and the link goes to t3.
        std::string tag, text, target;
    } cases[] = {
        {0, false, false, 0, "a", "b", "c", "SingleLine", "", ""},
        {28, false, false, 0, "a", "b", "c", "SingleLine", "", ""},
        {1, false, false, 0, "a", "b", "c", "SingleLine", "", ""},
        {2, false, false, 0, "", "", "", "Heading2", "Value not in the validation scheme", ""},
        {4, false, false, 0, "", "", "", "Heading2", "Value not among the ancestor's values", ""},
        {6, false, false, 0, "", "", "", "Heading2", "Value missing where the ancestor has one", ""},
        {8, false, false, 0, "", "", "", "Heading2", "Value missing", ""},
        {3, true, true, 0, "status", "bogus", "", "NormalMessage",
         "The value \"bogus\" of the attribute status of the element <Para> is not among the values the validation "
         "scheme allows.", ""},
        {5, true, true, 0, "status", "bogus", "", "NormalMessage",
         "The attribute status of the element <Para> has the value \"bogus\", which is not among the values of its "
         "nearest ancestor with that attribute.", ""},
        {7, true, true, 0, "status", "", "", "NormalMessage",
         "The element <Para> has no value for the attribute status, while its nearest ancestor with that attribute "
         "has one.", ""},
        {9, true, true, 0, "status", "", "", "NormalMessage",
         "The attribute status of the element <Para> has no value, and the validation scheme does not allow it to be "
         "empty.", ""},
        {10, true, true, 1, "", "", "", "HyperlinkMessage", "Go to the element",
         "Hypertext: openObjectId " + path + ":5 42"},
        {15, false, false, 0, "VEXA_MSG_VAL_REP_2", "Drafts", " ", "NormalMessage", "Validation scheme: Drafts ", ""},
        {16, true, false, 1, "", "", "", "HyperlinkMessage", path, "Hypertext: openlink " + path + ":firstpage"},
        {16, false, false, 1, "Sample.book", " ", "C:\\books\\Sample.book", "HyperlinkMessage",
         "Sample.book C:\\books\\Sample.book", "Hypertext: openlink C:\\books\\Sample.book:firstpage"},
        {14, true, false, 1, "VEXA_MSG_VAL_REP_14", "subject.fm", "VEXA_MSG_VAL_REP_15", "Heading2Hyperlink",
         "Validation Report: Document subject.fmNo problems found.", "Hypertext: openlink " + path + ":firstpage"},
        {11, false, false, 0, "a", "b", "c", "Heading1", "abc", ""},
        {12, false, false, 0, "a", "b", "c", "Heading1Hyperlink", "abc", ""},
        {13, false, false, 0, "a", "b", "c", "Heading2", "abc", ""},
        {20, false, false, 0, "a", "b", "c", "NormalMessageIndent", "abc", ""},
        {21, false, false, 0, "a", "b", "c", "BoldMessage", "abc", ""},
        {22, false, false, 0, "a", "b", "c", "BoldMessageIndent", "abc", ""},
        {23, false, false, 0, "a", "b", "c", "BoldRedMessage", "abc", ""},
        {24, false, false, 0, "a", "b", "c", "BoldRedMessageIndent", "abc", ""},
        {25, false, false, 0, "a", "b", "c", "HyperlinkMessageIndent", "abc", ""},
        {26, false, false, 0, "a", "b", "c", "HyperlinkMessageSmall", "abc", ""},
        {27, false, false, 0, "a", "b", "c", "HyperlinkMessageSmallIndent", "abc", ""},
        {17, false, false, 0, "a", "b", "c", "ShortDate", "3/5/26", ""},
        {18, false, false, 0, "", "", "", "LongDate", "March 5, 2026", ""},
        {19, false, false, 0, "", "", "", "LongDateAndTime", "March 5, 2026 2:07 pm", ""},
    };
    // All rows are written first and read back in one pass, so the row order must follow the order
    // of the cases.
    for (const Case &c : cases)
        vexa_WriteReportLine(c.style, c.withDoc ? subject : 0, c.withElement ? para : 0, c.link, c.t1, c.t2, c.t3);
    // reportRows reads the rows of the report document in order. describeRows lists them when the
    // count differs, showing which row is missing or extra.
    std::vector<ReportRow> rows = reportRows(vexa_reportDoc);
    ASSERT_EQ(rows.size(), std::size(cases)) << describeRows(rows);
    for (size_t i = 0; i < rows.size(); i++) {
        const Case &c = cases[i];
        SCOPED_TRACE("style " + std::to_string(c.style));
        EXPECT_EQ(rows[i].tag, c.tag);
        EXPECT_EQ(rows[i].text, c.text);
        EXPECT_EQ(rows[i].link, c.target);
    }
    // Every style used above has its definition in the shipped template, so no write may alert.
    EXPECT_EQ(alertTexts(), "");
    EXPECT_EQ(FdkGetInt(0, vexa_reportDoc, FDK_P_DOC_SHOWN), 1) << "writing shows the report";
}

TEST_F(Report, IsSavedUnderItsOwnNameAndSavesAsTextRowByRow) {
    FdkObjectId report = vexa_CreateReport("");
    ASSERT_NE(report, 0u);
    // FdkGetString returns a string that the caller frees with FdkFreeString.
    char *path = FdkGetString(0, report, FDK_P_DOC_PATH);
    EXPECT_EQ(std::string(path), std::string(vexa_reportPath)) << "the template is never the report";
    FdkFreeString(path);
    EXPECT_EQ(FdkGetInt(0, report, FDK_P_ELEMENT_BOUNDARIES), 0);
    EXPECT_EQ(FdkGetInt(0, report, 133), 1);
    // Creation itself saves the report under vexa_reportPath before any row is written.
    EXPECT_TRUE(fs::exists(dir / "VEXA_Plugin_Report.fm"));
    // The heading's subject text is empty, so its row ends with the trailing space of the
    // translated message.
    vexa_WriteReportLine(VEXA_ROW_HEADING1, 0, 0, 0, "VEXA_MSG_VAL_REP_14", "", "");
    vexa_WriteReportLine(VEXA_ROW_GO_TO_ELEMENT, subject, para, 1, "", "", "");
    vexa_WriteReportLine(VEXA_ROW_NORMAL, 0, 0, 0, "VEXA_MSG_VAL_REP_15", " ", " ");
    std::string text = win(dir) + "\\report.txt";
    EXPECT_NE(vexa_SaveReport(text.c_str()), 0u);
    // A .txt name saves plain text: one line per row, each ending in CR LF, and the go-to-element
    // row gives only its text, not its link. The normal row is the translated text followed by " "
    // and " ", hence the two trailing spaces.
    EXPECT_EQ(docs::readFile(text), "Validation Report: Document \r\nGo to the element\r\nNo problems found.  \r\n");
    std::string copy = win(dir) + "\\copy.fm";
    // A .fm name saves a copy of the report document, which reportFileRows reads back as the same
    // three rows.
    EXPECT_NE(vexa_SaveReport(copy.c_str()), 0u);
    EXPECT_EQ(reportFileRows(copy).size(), 3u);
    vexa_CloseReport();
    // Closing clears vexa_reportDoc, and with it 0 the write below is dropped.
    EXPECT_EQ(vexa_reportDoc, 0u);
    vexa_WriteReportLine(VEXA_ROW_NORMAL, 0, 0, 0, "dropped", "", ""); // no report: nothing, silently
    EXPECT_EQ(alertTexts(), "");
    EXPECT_EQ(reportFileRows(copy).size(), 3u) << "closing saves nothing";
}

TEST_F(Report, ARowLongerThanItsLimitIsCutAtACharacterBoundary) {
    ASSERT_NE(vexa_CreateReport(""), 0u);
    std::string value;
    // The value is 3000 bytes long, so each row built from it is longer than its limit.
    for (int i = 0; i < 1500; i++)
        value += "\xC3\xA9"; // two bytes each
    // Both a message row, whose sentence is built around the value, and a plain row, whose texts
    // are joined, are cut.
    vexa_WriteReportLine(VEXA_ROW_MESSAGE_CHECK_1, subject, para, 0, "status", value.c_str(), "");
    vexa_WriteReportLine(VEXA_ROW_NORMAL, 0, 0, 0, "x", value.c_str(), "");
    std::vector<ReportRow> rows = reportRows(vexa_reportDoc);
    ASSERT_EQ(rows.size(), 2u);
    for (const ReportRow &r : rows) {
        // The limit can fall inside a two-byte sequence. The cut then stops one byte short, which
        // explains the lower bound of MAX - 1. Either way, what remains must still be valid UTF-8.
        EXPECT_LE(r.text.size(), static_cast<size_t>(VEXA_REPORT_ROW_MAX));
        EXPECT_GE(r.text.size(), static_cast<size_t>(VEXA_REPORT_ROW_MAX - 1));
        EXPECT_TRUE(FdkIsValidUtf8(r.text.c_str()));
    }
    // The message row keeps its beginning: the sentence and the first character of the value are
    // there, so the cut is made at the end.
    EXPECT_EQ(rows[0].text.rfind("The value \"\xC3\xA9", 0), 0u);
}

TEST_F(Report, TemplatesThatLackWhatAReportNeeds) {
    std::string full = templateText();
    // without returns the full template with the first occurrence of part replaced by by, or
    // removed when by is empty. The EXPECT fails if part is not in the template, so a change to
    // the shipped template shows up here instead of leaving the copy quietly unchanged.
    auto without = [&](const std::string &part, const std::string &by = "") {
        std::string t = full;
        size_t at = t.find(part);
        EXPECT_NE(at, std::string::npos) << part;
        return t.replace(at, part.size(), by);
    };
    // No template file: no report, and rows are dropped silently.
    qf_StrAssign(&vexa_reportTemplatePath, (win(dir) + "\\missing.fm").c_str());
    // With no template file, creation fails and shows one alert that names the template.
    EXPECT_EQ(vexa_CreateReport(""), 0u);
    vexa_WriteReportLine(VEXA_ROW_NORMAL, 0, 0, 0, "x", "", "");
    EXPECT_NE(alertTexts().find("The report template VEXA_Plugin_Report_Template.fm could not be opened"),
              std::string::npos) << alertTexts();
    // The row written after the failed creation adds no alert, so the count stays at one.
    EXPECT_EQ(emu::alerts().size(), 1u);

    // No highest-level element: the first row alerts and the report is forgotten.
    useTemplate(without("<element tag=\"Report\" unique-id=\"1\"/>"));
    // Creation still succeeds; the problem shows up only when the first row is written.
    ASSERT_NE(vexa_CreateReport(""), 0u);
    FdkObjectId report = vexa_reportDoc;
    vexa_WriteReportLine(VEXA_ROW_NORMAL, 0, 0, 0, "x", "", "");
    // The first write alerts and forgets the report. This second write finds vexa_reportDoc at 0
    // and is dropped, so the count rises by one only.
    vexa_WriteReportLine(VEXA_ROW_NORMAL, 0, 0, 0, "y", "", "");
    EXPECT_EQ(vexa_reportDoc, 0u);
    EXPECT_EQ(emu::alerts().size(), 2u);
    EXPECT_NE(emu::alerts().back().text.find("has no structured main flow"), std::string::npos);
    // The forgotten document is closed through the id kept before the writes, because
    // vexa_reportDoc no longer holds it.
    FdkClose(report, 1);

    // A row definition missing: that row is dropped, the alert comes once per start.
    useTemplate(without("<definition tag=\"BoldMessage\" type=\"1\" paragraph-format=\"Bold\"/>"));
    ASSERT_NE(vexa_CreateReport(""), 0u);
    // Without the Bold definition, both bold rows are dropped and the normal row between them is
    // kept. Only the first drop alerts, so the count reaches three.
    vexa_WriteReportLine(VEXA_ROW_BOLD, 0, 0, 0, "x", "", "");
    vexa_WriteReportLine(VEXA_ROW_NORMAL, 0, 0, 0, "kept", "", "");
    vexa_WriteReportLine(VEXA_ROW_BOLD, 0, 0, 0, "y", "", "");
    EXPECT_EQ(describeRows(reportRows(vexa_reportDoc)), "NormalMessage: kept\n");
    ASSERT_EQ(emu::alerts().size(), 3u);
    EXPECT_NE(emu::alerts().back().text.find("lacks one of its element definitions"), std::string::npos);
    vexa_CloseReport();
    // The flag stays set after the report is closed. The next test shows that a start of the
    // plug-in clears it.
    EXPECT_EQ(vexa_reportRowAlertShown, 1);
}

TEST_F(Report, AStartClearsTheMissingDefinitionAlert) {
    skipLeakCheck(); // the start's globals stay for the session
    vexa_reportRowAlertShown = 1;
    // vexa_InitGlobals is the start's reset of the plug-in's globals, including this flag.
    vexa_InitGlobals();
    EXPECT_EQ(vexa_reportRowAlertShown, 0);
}

TEST_F(Report, AReportThatCannotBeSavedIsNoReport) {
    // The report path points into folders that do not exist, so the save made during creation
    // fails.
    qf_StrAssign(&vexa_reportPath, (win(dir) + "\\no\\such\\folder\\VEXA_Plugin_Report.fm").c_str());
    // Open documents are counted before and after. This shows that creation closes again the
    // template document it opened, instead of leaving it open in the session.
    size_t open = 0;
    for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d; d = FdkGetId(0, d, FDK_P_DOC_NEXT_OPEN))
        open++;
    EXPECT_EQ(vexa_CreateReport(""), 0u);
    EXPECT_EQ(vexa_reportDoc, 0u);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_NE(emu::alerts()[0].text.find("The report could not be saved as"), std::string::npos);
    size_t after = 0;
    for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d; d = FdkGetId(0, d, FDK_P_DOC_NEXT_OPEN))
        after++;
    EXPECT_EQ(after, open) << "the opened template is closed again";
    // The failed attempt leaves the template file on disk byte for byte as it was.
    EXPECT_EQ(docs::readFile(vexa_reportTemplatePath), templateText());
}

// The message of a failed save names the folder the report was to be written to: the settings
// folder for the default report, the given path's folder for any other (the batch report lies
// beside the file it filtered).
TEST_F(Report, ASaveThatFailsNamesTheFolderOfTheReportsPath) {
    // Neither the settings subfolder of dir nor the books subfolder of this other folder is
    // created, so each save fails.
    std::string elsewhere = docs::tempFolder();
    struct Case {
        std::string defaultPath, given, folder;
    } cases[] = {
        {win(dir) + "\\settings\\VEXA_Plugin_Report.fm", "", win(dir) + "\\settings"},
        {vexa_reportPath, elsewhere + "\\books\\Batch_filter_report.fm", elsewhere + "\\books"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        qf_StrAssign(&vexa_reportPath, c.defaultPath.c_str());
        emu::clearAlerts();
        EXPECT_EQ(vexa_CreateReport(c.given.c_str()), 0u);
        ASSERT_EQ(emu::alerts().size(), 1u);
        const std::string &text = emu::alerts()[0].text;
        EXPECT_NE(text.find("Check that the folder " + c.folder + " can be written to."), std::string::npos) << text;
        // The alert must name the folder itself, even for the default report, and not use wording
        // about a settings folder.
        EXPECT_EQ(text.find("settings folder"), std::string::npos) << text;
    }
}

} // namespace
