// The rows of a plug-in report as a reader sees them: each row's tag, its text and the text of
// the hypertext marker it carries.
#ifndef VEXA_TEST_REPORT_ROWS_H
#define VEXA_TEST_REPORT_ROWS_H

#include <string>
#include <vector>

#include "host/fdk_types.h"

struct ReportRow {
    std::string tag, text, link; // link: the marker's text, "" without one
};

// The children of the report's highest-level element, in order.
std::vector<ReportRow> reportRows(FdkObjectId report);
// The rows of a report file (opened and closed again).
std::vector<ReportRow> reportFileRows(const std::string &windowsPath);
// One line per row: "Tag: text [link]".
std::string describeRows(const std::vector<ReportRow> &rows);

#endif
