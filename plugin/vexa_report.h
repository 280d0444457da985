/* The plug-in report: a structured document made from the report template of the settings
 * folder, into which validation runs and batch filtering write their rows. Each row is a new
 * element appended as the last child of the highest-level element of the report's main flow;
 * its tag, and so its look, comes from the row's style; its text from up to three texts
 * (message ids are replaced by their texts), the tag of a reported element and an optional
 * hypertext link to a document, a book or an element. Only one report is written at a time. */
#ifndef VEXA_REPORT_H
#define VEXA_REPORT_H

#include "../host/fdk_types.h"

/* Row styles (the tag each creates in parentheses). */
enum {
    VEXA_ROW_SINGLE_LINE = 1,          /* SingleLine, no text */
    VEXA_ROW_HEADING_CHECK_1 = 2,      /* Heading2, VEXA_MSG_VAL_REP_3 */
    VEXA_ROW_MESSAGE_CHECK_1 = 3,      /* NormalMessage, VEXA_MSG_VAL_REP_7 (text 2, text 1, tag) */
    VEXA_ROW_HEADING_CHECK_2 = 4,      /* Heading2, VEXA_MSG_VAL_REP_4 */
    VEXA_ROW_MESSAGE_CHECK_2 = 5,      /* NormalMessage, VEXA_MSG_VAL_REP_8 (text 1, tag, text 2) */
    VEXA_ROW_HEADING_CHECK_3 = 6,      /* Heading2, VEXA_MSG_VAL_REP_5 */
    VEXA_ROW_MESSAGE_CHECK_3 = 7,      /* NormalMessage, VEXA_MSG_VAL_REP_9 (tag, text 1) */
    VEXA_ROW_HEADING_CHECK_4 = 8,      /* Heading2, VEXA_MSG_VAL_REP_6 */
    VEXA_ROW_MESSAGE_CHECK_4 = 9,      /* NormalMessage, VEXA_MSG_VAL_REP_10 (text 1, tag) */
    VEXA_ROW_GO_TO_ELEMENT = 10,       /* HyperlinkMessage, VEXA_MSG_VAL_REP_11 */
    VEXA_ROW_HEADING1 = 11,            /* Heading1, the three texts */
    VEXA_ROW_HEADING1_LINK = 12,       /* Heading1Hyperlink */
    VEXA_ROW_HEADING2 = 13,            /* Heading2 */
    VEXA_ROW_HEADING2_LINK = 14,       /* Heading2Hyperlink */
    VEXA_ROW_NORMAL = 15,              /* NormalMessage */
    VEXA_ROW_LINK = 16,                /* HyperlinkMessage */
    VEXA_ROW_SHORT_DATE = 17,          /* ShortDate, no text */
    VEXA_ROW_LONG_DATE = 18,           /* LongDate, no text */
    VEXA_ROW_LONG_DATE_AND_TIME = 19,  /* LongDateAndTime, no text */
    VEXA_ROW_NORMAL_INDENT = 20,       /* NormalMessageIndent */
    VEXA_ROW_BOLD = 21,                /* BoldMessage */
    VEXA_ROW_BOLD_INDENT = 22,         /* BoldMessageIndent */
    VEXA_ROW_BOLD_RED = 23,            /* BoldRedMessage */
    VEXA_ROW_BOLD_RED_INDENT = 24,     /* BoldRedMessageIndent */
    VEXA_ROW_LINK_INDENT = 25,         /* HyperlinkMessageIndent */
    VEXA_ROW_LINK_SMALL = 26,          /* HyperlinkMessageSmall */
    VEXA_ROW_LINK_SMALL_INDENT = 27    /* HyperlinkMessageSmallIndent */
};

/* A row's text holds at most this many bytes (cut at a character boundary). */
#define VEXA_REPORT_ROW_MAX 2047
/* The marker type of the links. */
#define VEXA_REPORT_LINK_TYPE "Hypertext"

FDK_BEGIN_DECLS

/* The open report, 0 when there is none. */
extern FdkObjectId vexa_reportDoc;
/* 1 once the missing-definition alert was shown; cleared at every initialisation. */
extern int vexa_reportRowAlertShown;

/* Opens the template (alerts suppressed), sets the report's display settings and saves it under
 * path ("" or null: vexa_reportPath); the saved report becomes vexa_reportDoc. 0 (with a
 * message) when the template cannot be opened or the report cannot be saved. */
FdkObjectId vexa_CreateReport(const char *path);
/* Appends one row; nothing when no report is open. doc: the document or book a row names or
 * links to; element: the element in doc (its tag, its link). */
void vexa_WriteReportLine(int style, FdkObjectId doc, FdkObjectId element, int withLink, const char *text1,
                          const char *text2, const char *text3);
/* Saves the open report under path, the file type by the path's extension; the saved id, 0 on
 * failure or without a report. */
FdkObjectId vexa_SaveReport(const char *path);
void vexa_ActivateReport(void);
/* Closes the open report without saving and forgets it. */
void vexa_CloseReport(void);
/* Tells that the report could not be saved at the path: the message id's text filled with the
 * path and the path's folder (where a report is written depends on who writes it). */
void vexa_ShowReportSaveFailure(const char *id, const char *path);

/* The tag of a row style (SingleLine for styles outside 1 to 27). */
const char *vexa_ReportRowTag(int style);

FDK_END_DECLS

#endif
