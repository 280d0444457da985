// The plug-in report: creating it from the template, appending rows, saving, showing, closing.
#include "vexa_report.h"

#include <string.h>

#include <string>

#include "../doclib/qf_elements.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_paths_files.h"
#include "../doclib/qf_ranges.h"
#include "../doclib/qf_session_docs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "vexa_messages.h"
#include "vexa_settings_paths.h"

// The one open report, or 0 when there is none. Create and save set it; a failure or close clears
// it. Row writing and activation do nothing while it is 0.
FdkObjectId vexa_reportDoc = 0;
// Set on the first failed row insertion, so that message is shown once. Nothing in this file
// resets it.
int vexa_reportRowAlertShown = 0;

namespace {

// The report's display settings: 133 on, the others off.
const int kDisplayOn = 133;
// Each of these is set to 0 on the report right after the template opens.
const int kDisplayOff[] = {FDK_P_ELEMENT_BOUNDARIES, 382, 383, 388};

// Indexed by row style through vexa_ReportRowTag, so the order must match the VEXA_ROW_* values.
// Several styles share one tag and differ only in the text they get.
const char *const kTags[] = {"SingleLine",
                             "SingleLine",
                             "Heading2",
                             "NormalMessage",
                             "Heading2",
                             "NormalMessage",
                             "Heading2",
                             "NormalMessage",
                             "Heading2",
                             "NormalMessage",
                             "HyperlinkMessage",
                             "Heading1",
                             "Heading1Hyperlink",
                             "Heading2",
                             "Heading2Hyperlink",
                             "NormalMessage",
                             "HyperlinkMessage",
                             "ShortDate",
                             "LongDate",
                             "LongDateAndTime",
                             "NormalMessageIndent",
                             "BoldMessage",
                             "BoldMessageIndent",
                             "BoldRedMessage",
                             "BoldRedMessageIndent",
                             "HyperlinkMessageIndent",
                             "HyperlinkMessageSmall",
                             "HyperlinkMessageSmallIndent"};
// The number of styles; any style outside 0..kStyleCount-1 uses kTags[0].
const int kStyleCount = static_cast<int>(sizeof kTags / sizeof kTags[0]);

// Rows outside these two ranges are inserted empty, carrying at most a link.
bool hasText(int style) {
    return (style >= VEXA_ROW_HEADING_CHECK_1 && style <= VEXA_ROW_LINK) ||
           (style >= VEXA_ROW_NORMAL_INDENT && style <= VEXA_ROW_LINK_SMALL_INDENT);
}

// The message rows of a finding show the reported element's tag; the headings and the link to
// the element show their message alone, without the three texts.
bool showsTag(int style) {
    return style == VEXA_ROW_MESSAGE_CHECK_1 || style == VEXA_ROW_MESSAGE_CHECK_2 || style == VEXA_ROW_MESSAGE_CHECK_3 ||
           style == VEXA_ROW_MESSAGE_CHECK_4;
}
// The four headings and the go-to-element row show a fixed message. Every other row with text
// shows the three texts, alone or inside a finding's message.
bool showsTexts(int style) {
    return showsTag(style) || !(style == VEXA_ROW_HEADING_CHECK_1 || style == VEXA_ROW_HEADING_CHECK_2 ||
                                style == VEXA_ROW_HEADING_CHECK_3 || style == VEXA_ROW_HEADING_CHECK_4 ||
                                style == VEXA_ROW_GO_TO_ELEMENT);
}

// Copies the host's string and frees it. A null becomes "".
std::string hostString(FdkObjectId doc, FdkObjectId obj, int prop) {
    char *s = FdkGetString(doc, obj, prop);
    std::string out = s ? s : "";
    FdkFreeString(s);
    return out;
}

// A text, or the text of the message it names (copied at once: each lookup may reuse memory).
std::string resolved(const char *text) {
    const char *t = text ? text : "";
    // Copied at once into a std::string, because the pointer from vexa_GetMessageText stays valid
    // only for a limited number of later calls.
    return qf_StrStartsWith(t, "VEXA_MSG", 0) ? std::string(vexa_GetMessageText(t)) : std::string(t);
}

// The message's text filled with up to three values, within the row's limit.
std::string filled(const char *id, const std::string &a, const std::string &b = "", const std::string &c = "") {
    // The filled text is already cut to VEXA_REPORT_ROW_MAX bytes at a character boundary, and the
    // heap string is freed here.
    char *text = vexa_FillMessageText(id, VEXA_REPORT_ROW_MAX, a.c_str(), b.c_str(), c.c_str());
    std::string out = text;
    qf_StrFree(&text);
    return out;
}

std::string rowText(int style, const std::string &t1, const std::string &t2, const std::string &t3,
                    const std::string &tag) {
    switch (style) {
    case VEXA_ROW_HEADING_CHECK_1: return vexa_GetMessageText("VEXA_MSG_VAL_REP_3");
    case VEXA_ROW_HEADING_CHECK_2: return vexa_GetMessageText("VEXA_MSG_VAL_REP_4");
    case VEXA_ROW_HEADING_CHECK_3: return vexa_GetMessageText("VEXA_MSG_VAL_REP_5");
    case VEXA_ROW_HEADING_CHECK_4: return vexa_GetMessageText("VEXA_MSG_VAL_REP_6");
    // Each finding message gets the texts and tag in its own order. This one takes the second
    // text, then the first, then the tag.
    case VEXA_ROW_MESSAGE_CHECK_1: return filled("VEXA_MSG_VAL_REP_7", t2, t1, tag);
    case VEXA_ROW_MESSAGE_CHECK_2: return filled("VEXA_MSG_VAL_REP_8", t1, tag, t2);
    case VEXA_ROW_MESSAGE_CHECK_3: return filled("VEXA_MSG_VAL_REP_9", tag, t1);
    case VEXA_ROW_MESSAGE_CHECK_4: return filled("VEXA_MSG_VAL_REP_10", t1, tag);
    case VEXA_ROW_GO_TO_ELEMENT: return vexa_GetMessageText("VEXA_MSG_VAL_REP_11");
    // Rows without a message of their own join the three texts as they are.
    default: return t1 + t2 + t3;
    }
}

// The hypertext marker at the end of the row's content: to the element of doc, or to the first
// page of doc (or of the file text 3 names when doc is 0).
void addLink(FdkObjectId report, FdkObjectId row, FdkObjectId doc, FdkObjectId element, const char *text3) {
    // Selects the end of the row's content and reads that selection, so the marker is anchored at
    // the row's end.
    qf_SelectElementRange(report, row, QF_LOC_END_OF_CONTENT);
    FdkTextRange at = FdkGetTextRange(0, report, FDK_P_DOC_TEXT_SELECTION);
    FdkObjectId marker = FdkNewAnchoredObject(report, FDK_KIND_MARKER, &at.end);
    if (!marker)
        return;
    // With no document, text 3 is used as the link's path.
    std::string path = doc ? hostString(0, doc, FDK_P_DOC_PATH) : std::string(text3 ? text3 : "");
    std::string text;
    if (doc && element)
        text = "openObjectId " + path + ":5 " + std::to_string(FdkGetInt(doc, element, FDK_P_UNIQUE_ID));
    else
        text = "openlink " + path + ":firstpage";
    // The marker type is looked up by name in the report, so the template must define
    // VEXA_REPORT_LINK_TYPE.
    FdkSetId(report, marker, FDK_P_MARKER_TYPE, FdkGetNamedObject(report, FDK_KIND_MARKER_TYPE, VEXA_REPORT_LINK_TYPE));
    FdkSetString(report, marker, FDK_P_MARKER_TEXT, text.c_str());
}

} // namespace

const char *vexa_ReportRowTag(int style) { return style >= 0 && style < kStyleCount ? kTags[style] : kTags[0]; }

FdkObjectId vexa_CreateReport(const char *path) {
    // The explicit path comes first, then vexa_reportPath. With neither, target is "" and the save
    // below is not attempted.
    const char *target = !qf_StrIsEmpty(path) ? path : vexa_reportPath ? vexa_reportPath : "";
    // Without a template path, doc stays 0 and the report cannot be made.
    FdkObjectId doc = vexa_reportTemplatePath ? qf_OpenDoc(vexa_reportTemplatePath, 0, 1, 1, 1, 0, 1) : 0;
    if (!doc) {
        vexa_ShowMessage("VEXA_MSG_GEN_16");
        return 0;
    }
    FdkSetInt(0, doc, kDisplayOn, 1);
    for (int prop : kDisplayOff)
        FdkSetInt(0, doc, prop, 0);
    // A report that is not saved under its own name would be the template itself, which a later
    // save would overwrite: without its own file there is no report.
    FdkObjectId saved = target[0] ? qf_SaveDoc(doc, target) : 0;
    if (!saved) {
        // Closes the opened template copy, so it is never left open in place of a report.
        FdkClose(doc, 1);
        vexa_ShowReportSaveFailure("VEXA_MSG_REPORT_1", target);
        vexa_reportDoc = 0;
        return 0;
    }
    // Keeps the id the save returned, which may differ from the opened doc.
    vexa_reportDoc = saved;
    return saved;
}

void vexa_WriteReportLine(int style, FdkObjectId doc, FdkObjectId element, int withLink, const char *text1,
                          const char *text2, const char *text3) {
    FdkObjectId report = vexa_reportDoc;
    if (!report)
        return;
    // Brings the report to the front before each row is written.
    FdkSetInt(0, report, FDK_P_DOC_FRONT, 1);
    FdkObjectId flow = FdkGetId(0, report, FDK_P_DOC_MAIN_FLOW);
    // Rows are children of the main flow's highest element. Without one the report is forgotten
    // and no later row is written.
    FdkObjectId root = flow ? FdkGetId(report, flow, FDK_P_HIGHEST_ELEMENT) : 0;
    if (!root) {
        vexa_ShowMessage("VEXA_MSG_GEN_17");
        vexa_reportDoc = 0;
        return;
    }
    // Appended at the end of the root's content, so rows appear in call order.
    FdkObjectId row = qf_InsertElement(report, root, vexa_ReportRowTag(style), QF_LOC_END_OF_CONTENT);
    if (!row) {
        if (!vexa_reportRowAlertShown) {
            vexa_reportRowAlertShown = 1;
            vexa_ShowMessage("VEXA_MSG_GEN_18");
        }
        return;
    }
    // Only withLink == 1 adds a link. The marker goes in first, and the text is then added at the
    // new end of the content, after it.
    if (withLink == 1)
        addLink(report, row, doc, element, text3);
    if (!hasText(style))
        return;
    qf_SelectElementRange(report, row, QF_LOC_END_OF_CONTENT);
    FdkTextRange at = FdkGetTextRange(0, report, FDK_P_DOC_TEXT_SELECTION);
    // Texts and tag are read for the rows that show them.
    std::string t1, t2, t3, tag;
    if (showsTexts(style)) {
        t1 = resolved(text1);
        t2 = resolved(text2);
        t3 = resolved(text3);
        // When all three texts are empty and a document is given, its path stands in as the first
        // text.
        if (t1.empty() && t2.empty() && t3.empty() && doc)
            t1 = hostString(0, doc, FDK_P_DOC_PATH);
    }
    if (showsTag(style) && doc && element) {
        char *t = qf_GetElementTag(doc, element, 0);
        tag = t;
        qf_StrFree(&t);
    }
    std::string text = rowText(style, t1, t2, t3, tag);
    // A second cut for rows that do not go through filled(), such as headings and joined texts. It
    // is made at a character boundary.
    if (text.size() > VEXA_REPORT_ROW_MAX)
        text.resize(static_cast<size_t>(qf_StrCharBoundary(text.c_str(), VEXA_REPORT_ROW_MAX)));
    FdkAddText(report, &at.end, text.c_str());
}

void vexa_ShowReportSaveFailure(const char *id, const char *path) {
    // The folder of the path is the message's second value, or "" when there is none.
    char *folder = qf_GetFolder(0, path ? path : "", 1);
    char *text = vexa_FillMessageText(id, VEXA_REPORT_ROW_MAX, path ? path : "", qf_StrIsEmpty(folder) ? "" : folder, "");
    vexa_ShowMessage(text);
    qf_StrFree(&text);
    qf_StrFree(&folder);
}

FdkObjectId vexa_SaveReport(const char *path) {
    if (!vexa_reportDoc)
        return 0;
    // Saves with the type chosen by extension. Only a successful save replaces vexa_reportDoc, so
    // a failure keeps the old report.
    FdkObjectId saved = qf_SaveDocAs(vexa_reportDoc, path, QF_FILE_TYPE_BY_EXTENSION, 1, 0, 0);
    if (saved)
        vexa_reportDoc = saved;
    return saved;
}

void vexa_ActivateReport(void) {
    if (vexa_reportDoc)
        qf_ActivateDoc(vexa_reportDoc);
}

void vexa_CloseReport(void) {
    // The report is closed and forgotten either way, so the next row writer finds no report.
    if (vexa_reportDoc)
        FdkClose(vexa_reportDoc, 1);
    vexa_reportDoc = 0;
}
