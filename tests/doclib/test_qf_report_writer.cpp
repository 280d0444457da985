// The report document writer: a report made from its template in the client folder, lines with
// their ID markers, links and style words, a table with cells written and a row added, found
// again by its window title and saved with all of it.
#include <regex>
#include <string>

#include "doclib/qf_report_writer.h"
#include "doclib/qf_session_docs.h"
#include "doclib_fixture.h"

namespace {

// The template holds the formats, marker types, table format and element definitions the writer
// uses. Its structured flow has a Report element with one Line, "Report template", which stays
// first in the finished report.
const char *kTemplate =
    "<vexa-document version=\"1\" next-unique-id=\"10\">"
    "<paragraph-formats><format name=\"Body\"/><format name=\"Title\"/><format name=\"SingleLine\"/>"
    "<format name=\"Heading1\"/><format name=\"Spacer\"/><format name=\"Cell\"/></paragraph-formats>"
    "<character-formats><format name=\"Bold\"/><format name=\"Red\"><prop number=\"751\" type=\"id\" value=\"0\"/>"
    "</format><format name=\"Italics\"/></character-formats>"
    "<marker-types><marker-type name=\"ID\"/><marker-type name=\"Hypertext\"/><marker-type name=\"Index\"/>"
    "</marker-types><table-formats><table-format name=\"Grid\"/></table-formats>"
    "<element-definitions><definition tag=\"Report\" type=\"1\"/>"
    "<definition tag=\"Line\" type=\"1\" paragraph-format=\"Body\"/></element-definitions>"
    "<flow name=\"A\" main=\"1\" structured=\"1\"><element tag=\"Report\" unique-id=\"1\">"
    "<element tag=\"Line\" unique-id=\"2\"><text unique-id=\"3\"><run t=\"Report template\"/></text></element>"
    "</element></flow></vexa-document>";

class ReportWriter : public DoclibTest {
protected:
    std::string client;
    void SetUp() override {
        DoclibTest::SetUp();
        client = docs::tempFolder();
        docs::writeFile(client + "\\Audit_Report_Template.fm", kTemplate);
        emu::setClientDir(client);
        emu::setUtcOffset(0);
        emu::setClock(1772719629); // 2026-03-05 14:07:09 UTC
    }
    // Frees the report's name and heading and zeroes its state flags, so the next test starts with
    // no report in progress.
    void TearDown() override {
        qf_StrFree(&qf_reportName);
        qf_StrFree(&qf_reportHeading);
        qf_reportReady = 0;
        qf_reportStartNew = 0;
        qf_reportCurrentPgf = 0;
        emu::setClock(0);
        DoclibTest::TearDown();
    }
};

TEST_F(ReportWriter, LinesTablesMarkersAndLinksAreSavedWithTheReport) {
    EXPECT_EQ(str(qf_ReportTemplatePath("Audit")), client + "\\Audit_Report_Template.fm");
    // Before qf_ReportInit, writing a line is refused and returns 0.
    EXPECT_EQ(qf_ReportWriteLine(0, "", 0, "Body", "", "not ready", "", ""), 0u);
    FdkObjectId target = docs::openFixture("sample.fm");
    FdkObjectId title = docs::element(target, "Title");
    int uid = FdkGetInt(target, title, FDK_P_UNIQUE_ID);

    // Init returns 0 here, and the report document appears with the first written line. That
    // document is then found by its name in any case ("AUDIT") and by "" as the current report.
    EXPECT_EQ(qf_ReportInit("Audit", "First run", 0), 0);
    // The three text pieces join into "Found two issues". Linking to the element title adds a
    // hypertext marker that names the target's path and the element's unique id.
    FdkObjectId line = qf_ReportWriteLine(target, "", title, "Body", "bold red", "Found ", "two", " issues");
    ASSERT_NE(line, 0u);
    FdkObjectId report = qf_FindReportDoc("AUDIT");
    ASSERT_NE(report, 0u);
    EXPECT_EQ(qf_FindReportDoc(""), report);
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC), report);
    EXPECT_EQ(str(FdkGetString(0, report, FDK_P_DOC_TITLE)), "Audit Report");
    EXPECT_EQ(FdkGetInt(0, report, 133), 1);
    EXPECT_EQ(qf_ReportCurrentPgf(), line);

    // Only the widths before the first 0 become columns (len 2). They are stored in units of
    // 0x10000 with the fraction of 200.7 dropped: 200 * 0x10000, which is 13107200 in the saved
    // file.
    FdkObjectId table = qf_ReportAddTable("Grid", 100, 200.7, 0, 50, 0, 0); // two columns
    ASSERT_NE(table, 0u);
    FdkMetrics widths = FdkGetMetrics(report, table, FDK_P_TABLE_COLUMN_WIDTHS);
    ASSERT_EQ(widths.len, 2u);
    EXPECT_EQ(widths.val[0], 100 * 0x10000);
    EXPECT_EQ(widths.val[1], 200 * 0x10000);
    FdkFreeMetrics(&widths);
    // A cell given a path gets an "openlink <path>:firstpage" hypertext marker. Columns count from
    // 1.
    EXPECT_NE(qf_ReportWriteCell(0, "C:\\docs\\x.fm", 0, 1, "Cell", "", "Name"), 0u);
    EXPECT_NE(qf_ReportWriteCell(0, "", 0, 2, "Cell", "", "Value"), 0u);
    // Adds a row, and the cells written next fill it.
    EXPECT_NE(qf_ReportAddTableRow(), 0u);
    EXPECT_NE(qf_ReportWriteCell(0, "", 0, 1, "Cell", "", "a"), 0u);
    // A second write to the same column adds a second paragraph to that cell rather than replacing
    // "a".
    FdkObjectId b = qf_ReportWriteCell(0, "", 0, 1, "Cell", "Italics", "b"); // a second paragraph
    // The marker goes into the current paragraph, "b", as the dump shows.
    EXPECT_NE(qf_ReportAddMarker("Index", "entry", 0), 0u);
    // There is no column 3 in a two-column table, so nothing is written.
    EXPECT_EQ(qf_ReportWriteCell(0, "", 0, 3, "Cell", "", "no such column"), 0u);
    EXPECT_EQ(qf_ReportBlankLines(1), 1);

    // Every written paragraph carries an ID marker whose text is its unique id, and the id leads
    // back to the paragraph. A later paragraph gets a higher id.
    int id = qf_ReportPgfId(line);
    EXPECT_EQ(id, FdkGetInt(report, line, FDK_P_UNIQUE_ID));
    EXPECT_EQ(qf_ReportFindPgfById(id), line);
    EXPECT_GT(qf_ReportPgfId(b), id);
    EXPECT_EQ(qf_ReportFindPgfById(-5), 0u);

    std::string path = docs::tempFolder() + "\\audit.fm";
    ASSERT_NE(docs::save(report, path), 0u);
    std::string file = docs::readFile(path);
    for (const std::string &part :
         {std::string("type=\"Hypertext\" text=\"openObjectId ") + docs::fixturePath("sample.fm") + ":5 " +
              std::to_string(uid) + "\"",
          std::string("type=\"Hypertext\" text=\"openlink C:\\docs\\x.fm:firstpage\""), std::string("type=\"Index\""),
          std::string("type=\"ID\" text=\"") + std::to_string(id) + "\"",
          std::string("table-format=\"Grid\" column-widths=\"6553600 13107200\"")})
        EXPECT_NE(file.find(part), std::string::npos) << part;
    // Reopens the saved file so the dump reflects what was written to disk, not the live document.
    FdkObjectId saved = docs::open(path, true, false, true);
    std::string dump = emu::dumpDocument(saved);
    FdkClose(saved, 1);
    // The paragraphs' unique ids stand as <id>.
    std::string body = std::regex_replace(dump.substr(dump.find("flow \"A\"")), std::regex("marker@0 \"[0-9]+\""),
                                          "marker@0 <id>");
    // The dump shows the template line, then a title block with the report name between
    // underscores, a heading, the dated line and the written lines. The empty second cell of row 2
    // holds a Body line, and a SingleLine paragraph with an ID marker follows the table.
    EXPECT_EQ(body, "flow \"A\" main\n"
                    "  Report\n"
                    "    Line pgf=Body\n      \"Report template\"\n"
                    "    Line pgf=Title\n      \"_____ Audit Report _____\"\n"
                    "    Line pgf=SingleLine\n"
                    "    Line pgf=Body\n"
                    "    Line pgf=Heading1\n      \"First run\"\n"
                    "    Line pgf=Body\n      \"Mar 5, 2026 - 14:07:09\"\n"
                    "    Line pgf=Body\n"
                    "    Line pgf=Body\n      \"Found two issues\"{format=Red}\n      marker@0 <id>\n"
                    "      marker@2 \"openObjectId " + docs::fixturePath("sample.fm") + ":5 " + std::to_string(uid) + "\"\n"
                    "    Line pgf=Spacer\n"
                    "    Table type=8 table-format=\"Grid\"\n"
                    "      TableBody type=11\n"
                    "        Row type=13\n"
                    "          Cell type=14\n"
                    "            Line pgf=Cell\n              \"Name\"\n"
                    "              marker@2 \"openlink C:\\docs\\x.fm:firstpage\"\n              marker@0 <id>\n"
                    "          Cell type=14\n"
                    "            Line pgf=Cell\n              \"Value\"\n              marker@0 <id>\n"
                    "        Row type=13\n"
                    "          Cell type=14\n"
                    "            Line pgf=Cell\n              \"a\"\n              marker@0 <id>\n"
                    "            Line pgf=Cell\n              \"b\"{format=Italics}\n              marker@0 <id>\n"
                    "              marker@0 \"entry\"\n"
                    "          Cell type=14\n"
                    "            Line pgf=Body\n"
                    "    Line pgf=SingleLine\n      marker@0 <id>\n");
    // After closing, no report is current, so "" finds nothing.
    qf_ReportClose();
    EXPECT_EQ(qf_FindReportDoc(""), 0u);
    FdkClose(target, 1);
}

TEST_F(ReportWriter, NewSectionsAndAMissingTemplate) {
    qf_ReportInit("Audit", "First run", 0);
    qf_ReportWriteLine(0, "", 0, "Body", "", "one", "", "");
    FdkObjectId report = qf_FindReportDoc("");
    // Init with startNew 1 returns 1. The next write adds a section to the same report and clears
    // qf_reportStartNew.
    EXPECT_EQ(qf_ReportInit("Audit", "Second run", 1), 1);
    qf_ReportWriteLine(0, "C:\\a.fm", 0, "Body", "", "two", "", "");
    EXPECT_EQ(qf_FindReportDoc(""), report); // the same report, a new section
    EXPECT_EQ(qf_reportStartNew, 0);
    std::string dump = emu::dumpDocument(report);
    EXPECT_NE(dump.find("\"First run\""), std::string::npos);
    EXPECT_NE(dump.find("\"Second run\""), std::string::npos);
    // "Title" appears once, so a new section adds a heading but no second title.
    EXPECT_EQ(dump.find("Title"), dump.rfind("Title")); // one title paragraph
    qf_ReportClose();

    // There is no "Nothing" template in the client folder, so the write fails with one alert
    // naming the path it looked for.
    qf_ReportInit("Nothing", "x", 0);
    EXPECT_EQ(qf_ReportWriteLine(0, "", 0, "Body", "", "x", "", ""), 0u);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(emu::alerts()[0].text, "An error occurred while attempting to generate the plugin report, using  the "
                                     "following template:\n\n" + client +
                                         "\\Nothing_Report_Template.fm\n\nMake sure that the template exists  and "
                                         "that it isn't corrupt.");
    // With no report open, and a first width of 0 giving no columns, no table is made.
    EXPECT_EQ(qf_ReportAddTable("Grid", 0, 10, 0, 0, 0, 0), 0u); // no width
}

} // namespace
