// The report document writer.
#include "qf_report_writer.h"

#include <cstdlib>
#include <string>

#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk.h"
#include "qf_cancel.h"
#include "qf_host_utils.h"
#include "qf_open_save.h"
#include "qf_paragraphs_rows.h"
#include "qf_paths_files.h"
#include "qf_session_docs.h"
#include "qf_text_cells.h"

int32_t qf_reportReady = 0;
char *qf_reportName = nullptr;
char *qf_reportHeading = nullptr;
int32_t qf_reportStartNew = 0;
// Set by each line or cell written and cleared on close. The marker, cross-reference, format and
// id functions fall back to it.
FdkObjectId qf_reportCurrentPgf = 0;

namespace {

// Display settings a new report gets.
constexpr int kDisplaySettings[][2] = {{133, 1}, {382, 0}, {383, 0}, {388, 0}};

// A non-empty name wins, else the stored report name, else "". For example, nameOr("") with the
// report name "Links" gives "Links".
std::string nameOr(const char *name) {
    return name && name[0] ? name : qf_reportName ? qf_reportName : "";
}

// Copies a host-allocated string and frees it; null becomes "".
std::string take(char *heap) {
    std::string s = heap ? heap : "";
    qf_StrFree(&heap);
    return s;
}

// Every paragraph the writer appends goes after this one, so lines follow in call order.
FdkObjectId lastPgf(FdkObjectId report) { return qf_GetLastPgfOfFlow(report, "", 0); }

// Joined as "<month> <day>, <year> - <hour>:<minute>:<second>", with each part's text freed after
// copying.
std::string dateAndTime() {
    return take(qf_MonthText(4)) + " " + take(qf_DayOfMonthText(2)) + ", " + take(qf_YearText(0)) + " - " +
           take(qf_HourText(1, 1)) + ":" + take(qf_MinuteText(1)) + ":" + take(qf_SecondText(1));
}

// The open report, or a new one (or a new section) when it is not open or a new section is due.
FdkObjectId reportForWriting() {
    // qf_ReportCreate looks the report up again, so an open report with a pending new section gets
    // that section in the same document.
    FdkObjectId report = qf_FindReportDoc("");
    if (!report || qf_reportStartNew) {
        report = qf_ReportCreate();
        // Cleared so that only the first write after qf_ReportInit starts a section.
        qf_reportStartNew = 0;
    }
    return report;
}

// The table anchored in the last paragraph of the report's main flow.
FdkObjectId lastTable(FdkObjectId report) { return report ? qf_GetTableAnchoredAt(report, lastPgf(report)) : 0; }

// The paragraph's unique id is stored as decimal text at offset 0; idMarkerOf reads it back with
// atoi.
void addIdMarker(FdkObjectId report, FdkObjectId pgf) {
    std::string id = std::to_string(FdkGetInt(report, pgf, FDK_P_UNIQUE_ID));
    qf_InsertMarker(report, 0, pgf, 0, QF_REPORT_ID_MARKER, id.c_str());
}

} // namespace

// A null name or heading is stored as "", so nameOr and the heading paragraph never see null.
int qf_ReportInit(const char *name, const char *heading, int startNew) {
    qf_StrAssign(&qf_reportName, name ? name : "");
    qf_StrAssign(&qf_reportHeading, heading ? heading : "");
    qf_reportReady = 1;
    qf_reportStartNew = startNew;
    return startNew;
}

// The client folder is normalized, then the name and suffix are appended. For the name "Links" the
// path ends in "Links_Report_Template.fm".
char *qf_ReportTemplatePath(const char *name) {
    char *dir = FdkGetClientDir();
    char *path = qf_StrCopy(dir ? dir : "");
    FdkFreeString(dir);
    qf_NormalizePath(&path, 0, 1);
    qf_StrAppend(&path, nameOr(name).c_str());
    qf_StrAppend(&path, QF_REPORT_TEMPLATE_SUFFIX);
    return path;
}

// The first open document whose title matches (any case) wins. For the report name "Links" it
// looks for the title "Links Report".
FdkObjectId qf_FindReportDoc(const char *name) {
    std::string title = nameOr(name) + QF_REPORT_TITLE_SUFFIX;
    for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d; d = FdkGetId(0, d, FDK_P_DOC_NEXT_OPEN)) {
        char *own = FdkGetString(0, d, FDK_P_DOC_TITLE);
        bool same = own && FdkStrICmp(own, title.c_str()) == 0;
        FdkFreeString(own);
        if (same)
            return d;
    }
    return 0;
}

FdkObjectId qf_ReportCreate(void) {
    if (!qf_reportReady)
        return 0;
    std::string name = nameOr("");
    FdkObjectId report = qf_FindReportDoc("");
    // An open report skips the template and setup and only gets a new section.
    if (!report) {
        char *templatePath = qf_ReportTemplatePath("");
        report = qf_OpenDoc(templatePath, 0, 1, 1, 1, 0, 1);
        if (!report) {
            std::string text = std::string("An error occurred while attempting to generate the plugin report, using  "
                                           "the following template:\n\n") +
                               templatePath +
                               "\n\nMake sure that the template exists  and that it isn't corrupt.";
            // The path was already copied into the alert text, so it can be freed first.
            qf_StrFree(&templatePath);
            FdkAlert(text.c_str(), FDK_ALERT_OK);
            return 0;
        }
        qf_StrFree(&templatePath);
        for (const auto &setting : kDisplaySettings)
            FdkSetInt(0, report, setting[0], setting[1]);
        qf_SetElementBoundaryDisplay(report, 0);
        std::string titleLine = "_____ " + name + " Report _____";
        qf_NewPgfAfter(report, lastPgf(report), "Title", titleLine.c_str(), QF_PGF_AFTER);
        std::string title = name + QF_REPORT_TITLE_SUFFIX;
        // Setting this title is what lets qf_FindReportDoc find the new document on later calls.
        FdkSetString(0, report, FDK_P_DOC_TITLE, title.c_str());
    }
    // The section is chained: a "SingleLine" rule, a blank "Body", the "Heading1" heading, the
    // date and time in "Body", and a blank "Body", each after the previous one.
    FdkObjectId pgf = qf_NewPgfAfter(report, lastPgf(report), "SingleLine", "", QF_PGF_AFTER);
    pgf = qf_NewPgfAfter(report, pgf, "Body", "", QF_PGF_AFTER);
    pgf = qf_NewPgfAfter(report, pgf, "Heading1", qf_reportHeading ? qf_reportHeading : "", QF_PGF_AFTER);
    pgf = qf_NewPgfAfter(report, pgf, "Body", dateAndTime().c_str(), QF_PGF_AFTER);
    qf_NewPgfAfter(report, pgf, "Body", "", QF_PGF_AFTER);
    return report;
}

FdkObjectId qf_ReportWriteLine(FdkObjectId linkDoc, const char *linkPath, FdkObjectId linkObj, const char *pgfFormat,
                               const char *styleWords, const char *text1, const char *text2, const char *text3) {
    if (!qf_reportReady)
        return 0;
    FdkObjectId report = reportForWriting();
    if (!report)
        return 0;
    // Brings the report to the front before the paragraph is written.
    FdkSetInt(0, report, FDK_P_DOC_FRONT, 1);
    FdkObjectId pgf = qf_NewPgfAfter(report, lastPgf(report), pgfFormat, "", QF_PGF_AFTER);
    if (!pgf)
        return 0;
    // Null texts count as empty. For example, "Page " + "12" + null gives "Page 12", added at
    // offset 0 of the new paragraph.
    std::string text = std::string(text1 ? text1 : "") + (text2 ? text2 : "") + (text3 ? text3 : "");
    if (!text.empty()) {
        FdkTextLoc start{pgf, 0};
        FdkAddText(report, &start, text.c_str());
    }
    // The ID marker is placed before the link marker at offset 2 and before the style words'
    // character formats.
    addIdMarker(report, pgf);
    qf_ReportAddLink(report, pgf, linkDoc, linkPath, linkObj);
    qf_ReportApplyStyleWords(report, pgf, styleWords);
    // Later marker, cross-reference and format calls aim at this paragraph.
    qf_reportCurrentPgf = pgf;
    qf_ActivateDoc(report);
    return pgf;
}

FdkObjectId qf_ReportWriteCell(FdkObjectId linkDoc, const char *linkPath, FdkObjectId linkObj, int column,
                               const char *pgfFormat, const char *styleWords, const char *text) {
    if (!qf_reportReady)
        return 0;
    // Only an open report is used, so a cell write never creates a report or starts a section;
    // with no report, table, row or cell it writes nothing.
    FdkObjectId report = qf_FindReportDoc("");
    FdkObjectId table = lastTable(report);
    FdkObjectId row = table ? FdkGetId(report, table, FDK_P_TABLE_LAST_ROW) : 0;
    FdkObjectId cell = row ? qf_GetTableCell(report, table, 0, row, 0, 0, 0, column) : 0;
    FdkObjectId last = cell ? FdkGetId(report, cell, FDK_P_FRAME_LAST_PGF) : 0;
    if (!last)
        return 0;
    char *have = qf_GetText(report, last, -1, 0, 0);
    bool empty = !have || !have[0];
    FdkFreeString(have);
    FdkObjectId pgf = last;
    // An empty last paragraph is filled in place, so the first text in a fresh cell leaves no
    // blank paragraph above it.
    if (empty) {
        if (text && text[0]) {
            FdkTextLoc start{last, 0};
            FdkAddText(report, &start, text);
        }
        if (pgfFormat && pgfFormat[0])
            qf_ApplyPgfFormat(report, last, pgfFormat);
    } else {
        // A cell that already holds text gets a further paragraph after its last one.
        pgf = qf_NewPgfAfter(report, last, pgfFormat, text, QF_PGF_AFTER);
        if (!pgf)
            return 0;
    }
    qf_ReportAddLink(report, pgf, linkDoc, linkPath, linkObj);
    qf_ReportApplyStyleWords(report, pgf, styleWords);
    addIdMarker(report, pgf);
    qf_reportCurrentPgf = pgf;
    return pgf;
}

// The count is returned whatever the writes did. A count of 0 or below writes nothing.
int qf_ReportBlankLines(int count) {
    for (int i = 0; i < count; i++)
        qf_ReportWriteLine(0, "", 0, "SingleLine", "", "", "", "");
    return count;
}

int qf_ReportSpacers(int count) {
    for (int i = 0; i < count; i++)
        qf_ReportWriteLine(0, "", 0, "Spacer", "", "", "", "");
    return count;
}

FdkObjectId qf_ReportAddTable(const char *tableFormat, double w1, double w2, double w3, double w4, double w5,
                              double w6) {
    // The negated test also rejects a first width that is NaN.
    if (!qf_reportReady || !(w1 > 0))
        return 0;
    FdkObjectId report = reportForWriting();
    FdkObjectId spacer = report ? qf_NewPgfAfter(report, lastPgf(report), "Spacer", "", QF_PGF_AFTER) : 0;
    if (!spacer)
        return 0;
    const double given[6] = {w1, w2, w3, w4, w5, w6};
    // Columns stop at the first width not above 0. For example, widths 100, 50, 0, 80 give 2
    // columns, and the 80 is ignored.
    int columns = 1;
    while (columns < 6 && given[columns] > 0)
        columns++;
    FdkTextLoc at{spacer, 0};
    FdkObjectId table = FdkNewTable(report, tableFormat ? tableFormat : "", columns, 1, 0, 0, &at);
    if (!table)
        return 0;
    FdkMetric widths[6];
    for (int i = 0; i < columns; i++)
        widths[i] = FdkMetricFromDouble(static_cast<double>(static_cast<int>(given[i])));
    FdkMetrics list{static_cast<uint32_t>(columns), widths};
    FdkSetMetrics(report, table, FDK_P_TABLE_COLUMN_WIDTHS, &list);
    return table;
}

FdkObjectId qf_ReportAddTableRow(void) {
    FdkObjectId report = qf_FindReportDoc("");
    FdkObjectId table = lastTable(report);
    FdkObjectId row = table ? FdkGetId(report, table, FDK_P_TABLE_LAST_ROW) : 0;
    // A nonzero result from FdkAddRows counts as failure. On success the new last row is the added
    // one.
    if (!row || FdkAddRows(report, row, FDK_ROWS_BELOW, 1) != 0)
        return 0;
    return FdkGetId(report, table, FDK_P_TABLE_LAST_ROW);
}

FdkObjectId qf_ReportAddMarker(const char *typeName, const char *text, int offset) {
    FdkObjectId report = qf_FindReportDoc("");
    // After qf_ReportClose, or before any line is written, there is no current paragraph and
    // nothing is inserted.
    return report && qf_reportCurrentPgf ? qf_InsertMarker(report, 0, qf_reportCurrentPgf, offset, typeName, text) : 0;
}

FdkObjectId qf_ReportAddXref(const char *formatName, int offset, const char *definition) {
    FdkObjectId report = qf_FindReportDoc("");
    return report && qf_reportCurrentPgf ? qf_InsertXref(report, 0, qf_reportCurrentPgf, offset, formatName, definition)
                                         : 0;
}

FdkObjectId qf_ReportSetXrefFormat(const char *formatName, const char *definition) {
    FdkObjectId report = qf_FindReportDoc("");
    return report ? qf_SetXrefFormatDef(report, formatName, definition) : 0;
}

FdkObjectId qf_ReportAddLink(FdkObjectId docId, FdkObjectId pgf, FdkObjectId targetDoc, const char *targetPath,
                             FdkObjectId targetObj) {
    // Needs either a target document or a non-empty path.
    if (!docId || !pgf || (!targetDoc && (!targetPath || !targetPath[0])))
        return 0;
    // The target document's own path is preferred over the path given.
    std::string path = targetDoc ? take(FdkGetString(0, targetDoc, FDK_P_DOC_PATH)) : std::string(targetPath);
    int uid = targetObj && targetDoc ? FdkGetInt(targetDoc, targetObj, FDK_P_UNIQUE_ID) : 0;
    // With the path "/a/b.fm" and unique id 42 this gives "openObjectId /a/b.fm:5 42", else
    // "openlink /a/b.fm:firstpage".
    std::string text = uid > 0 ? "openObjectId " + path + ":5 " + std::to_string(uid) : "openlink " + path + ":firstpage";
    return qf_InsertMarker(docId, 0, pgf, 2, QF_REPORT_LINK_MARKER, text.c_str());
}

void qf_ReportApplyStyleWords(FdkObjectId docId, FdkObjectId pgf, const char *styleWords) {
    if (!docId || !pgf || !styleWords || !styleWords[0])
        return;
    // For example, "Bold Red" applies "Bold", then "Red".
    for (const char *format : {"Blue", "Bold", "Italics", "Red", "Underline", "Green", "Purple"})
        if (qf_StrFind(styleWords, format, 0, 0) >= 0)
            qf_ApplyCharFormat(docId, pgf, format);
}

void qf_ReportApplyFormats(FdkObjectId pgf, const char *pgfFormat, const char *charFormat) {
    FdkObjectId report = qf_FindReportDoc("");
    if (!pgf)
        pgf = qf_reportCurrentPgf;
    if (!report || !pgf)
        return;
    if (pgfFormat && pgfFormat[0])
        qf_ApplyPgfFormat(report, pgf, pgfFormat);
    if (charFormat && charFormat[0])
        qf_ApplyCharFormat(report, pgf, charFormat);
}

void qf_ReportActivate(void) {
    if (FdkObjectId report = qf_FindReportDoc(""))
        qf_ActivateDoc(report);
}

void qf_ReportClose(void) {
    // The current paragraph is reset even when no report is open.
    if (FdkObjectId report = qf_FindReportDoc(""))
        FdkClose(report, 1);
    qf_reportCurrentPgf = 0;
}

FdkObjectId qf_ReportCurrentPgf(void) { return qf_reportCurrentPgf; }

namespace {

// The number of the paragraph's first "ID" marker; false when it has none.
bool idMarkerOf(FdkObjectId report, FdkObjectId pgf, int &id) {
    // Only markers anchored in this paragraph are read, and the loop stops at the first of type
    // "ID". Marker text that is not a number gives 0.
    FdkTextItems items = FdkGetText(report, pgf, FDK_TEXT_MARKER_ANCHOR);
    bool found = false;
    for (uint32_t i = 0; items.val && i < items.len && !found; i++) {
        FdkObjectId marker = static_cast<FdkObjectId>(items.val[i].u.idata);
        FdkObjectId type = FdkGetId(report, marker, FDK_P_MARKER_TYPE);
        std::string typeName = type ? take(FdkGetString(report, type, FDK_P_NAME)) : "";
        if (FdkStrICmp(typeName.c_str(), QF_REPORT_ID_MARKER) == 0) {
            found = true;
            id = std::atoi(take(FdkGetString(report, marker, FDK_P_MARKER_TEXT)).c_str());
        }
    }
    FdkFreeTextItems(&items);
    return found;
}

} // namespace

int qf_ReportPgfId(FdkObjectId pgf) {
    FdkObjectId report = qf_FindReportDoc("");
    if (!pgf)
        pgf = qf_reportCurrentPgf;
    int id = 0;
    // An id of 0 and a missing marker both return 0.
    return report && pgf && idMarkerOf(report, pgf, id) ? id : 0;
}

FdkObjectId qf_ReportFindPgfById(int number) {
    FdkObjectId report = qf_FindReportDoc("");
    int id = 0;
    // Walks every paragraph in document order, reading its markers each time. The first paragraph
    // with a matching "ID" marker is returned.
    for (FdkObjectId p = report ? FdkGetId(0, report, FDK_P_DOC_FIRST_PGF) : 0; p;
         p = FdkGetId(report, p, FDK_P_PGF_NEXT_IN_DOC))
        if (idMarkerOf(report, p, id) && id == number)
            return p;
    return 0;
}
