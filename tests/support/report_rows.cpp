// Reading a report's rows from the emulated host's model.
#include "support/report_rows.h"

#include <gtest/gtest.h>

#include "host/emu/emu_docs_control.h"
#include "host/emu/emu_internal.h"
#include "host/emu/emu_model.h"
#include "host/fdk.h"
#include "support/doc_builder.h"

// One row per direct child of the root element, with no deeper levels; a marker on the child's own
// paragraph becomes "type: text", the last such marker wins, and an unnamed type shows "?".
std::vector<ReportRow> reportRows(FdkObjectId report) {
    std::vector<ReportRow> rows;
    FdkObjectId root = FdkGetId(0, report, FDK_P_HIGHEST_ELEMENT);
    for (FdkObjectId e = root ? FdkGetId(report, root, FDK_P_ELEM_FIRST_CHILD) : 0; e;
         e = FdkGetId(report, e, FDK_P_ELEM_NEXT_SIBLING)) {
        ReportRow row{docs::tagOf(report, e), docs::textOf(report, e), ""};
        // The row's paragraph holds its marker, if any.
        auto *elem = emu::objAs<emu::Element>(e);
        for (emu::Marker *m : emu::docOf(report)->markers)
            if (elem && m->pgf && m->pgf == elem->ownPgf()) {
                auto *type = emu::objAs<emu::Named>(m->type);
                row.link = (type ? type->name : std::string("?")) + ": " + m->text;
            }
        rows.push_back(row);
    }
    return rows;
}

std::vector<ReportRow> reportFileRows(const std::string &windowsPath) {
    // Opened invisibly; a failed open records the host's reason as a test failure and gives no
    // rows.
    FdkObjectId doc = docs::open(windowsPath, false);
    EXPECT_NE(doc, 0u) << windowsPath << ": " << emu::lastOpenFailure();
    if (!doc)
        return {};
    std::vector<ReportRow> rows = reportRows(doc);
    FdkClose(doc, 1);
    return rows;
}

std::string describeRows(const std::vector<ReportRow> &rows) {
    std::string out;
    for (const ReportRow &r : rows)
        out += r.tag + ": " + r.text + (r.link.empty() ? "" : " [" + r.link + "]") + "\n";
    return out;
}
