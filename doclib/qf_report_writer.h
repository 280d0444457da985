/* A report document named after a report name: made from the template "<name>_Report_Template.fm"
 * in the client folder, found again by its window title "<name> Report", and written line by
 * line (paragraphs with formats, an "ID" marker holding each paragraph's unique id, hypertext
 * links, character formats named by style words), with tables whose cells take further lines. */
#ifndef QF_REPORT_WRITER_H
#define QF_REPORT_WRITER_H
#include "../host/fdk_types.h"
/* Appended to the report name: the template's file name and the report's window title. */
#define QF_REPORT_TEMPLATE_SUFFIX "_Report_Template.fm"
#define QF_REPORT_TITLE_SUFFIX " Report"
/* The marker types of the writer. */
#define QF_REPORT_ID_MARKER "ID"
#define QF_REPORT_LINK_MARKER "Hypertext"
FDK_BEGIN_DECLS
/* The writer's state: set up (1), the report's name and section heading, whether the next write
 * starts a new section, and the paragraph written last. */
extern int32_t qf_reportReady;
extern char *qf_reportName;
extern char *qf_reportHeading;
extern int32_t qf_reportStartNew;
extern FdkObjectId qf_reportCurrentPgf;
/* Sets up the writer; returns startNew. */
int qf_ReportInit(const char *name, const char *heading, int startNew);
/* New string: the template path for the name ("" or null: the report name). */
char *qf_ReportTemplatePath(const char *name);
/* The open document titled "<name> Report" (any case); 0 when none. */
FdkObjectId qf_FindReportDoc(const char *name);
/* Opens the report from its template when it is not open (with its title paragraph and window
 * title), then appends a new section (a rule, the heading, the date and time). The report; 0
 * (with an alert when the template cannot be opened) when the writer is not set up. */
FdkObjectId qf_ReportCreate(void);
/* Appends a paragraph of the format holding the three texts, its "ID" marker, a link (to the
 * object of the document, or to the document or path) and the style words' character formats;
 * the report (made or given a new section as needed) becomes the active document. The paragraph,
 * 0 when nothing was written. */
FdkObjectId qf_ReportWriteLine(FdkObjectId linkDoc, const char *linkPath, FdkObjectId linkObj, const char *pgfFormat,
                               const char *styleWords, const char *text1, const char *text2, const char *text3);
/* Writes the text into the column-th cell (from 1) of the last row of the table at the report's
 * end: into the cell's last paragraph when it is empty, else into a new paragraph after it. */
FdkObjectId qf_ReportWriteCell(FdkObjectId linkDoc, const char *linkPath, FdkObjectId linkObj, int column,
                               const char *pgfFormat, const char *styleWords, const char *text);
/* count empty "SingleLine" (or "Spacer") lines; returns count. */
int qf_ReportBlankLines(int count);
int qf_ReportSpacers(int count);
/* A table of the format at the report's end, in a new "Spacer" paragraph: one body row, one
 * column per width (points) up to the first that is not above 0; 0 when the first is not. */
FdkObjectId qf_ReportAddTable(const char *tableFormat, double w1, double w2, double w3, double w4, double w5,
                              double w6);
/* One row below the last row of the table at the report's end; the row, 0 when none. */
FdkObjectId qf_ReportAddTableRow(void);
/* A marker of the type with the text, at the offset of the current paragraph. */
FdkObjectId qf_ReportAddMarker(const char *typeName, const char *text, int offset);
/* A cross-reference of the format at the offset of the current paragraph (the format made with
 * the definition when missing, its definition updated when one is given). */
FdkObjectId qf_ReportAddXref(const char *formatName, int offset, const char *definition);
FdkObjectId qf_ReportSetXrefFormat(const char *formatName, const char *definition);
/* A "Hypertext" marker at offset 2 of the paragraph: "openObjectId <path>:5 <unique id>" for a
 * target object with a unique id, else "openlink <path>:firstpage"; the path is the target
 * document's, or the one given. 0 without a target. */
FdkObjectId qf_ReportAddLink(FdkObjectId docId, FdkObjectId pgf, FdkObjectId targetDoc, const char *targetPath,
                             FdkObjectId targetObj);
/* Applies the character formats "Blue", "Bold", "Italics", "Red", "Underline", "Green" and
 * "Purple" that the words name (any case), in that order, to the whole paragraph. */
void qf_ReportApplyStyleWords(FdkObjectId docId, FdkObjectId pgf, const char *styleWords);
/* Applies the named paragraph and/or character format to the report's paragraph (0: the current). */
void qf_ReportApplyFormats(FdkObjectId pgf, const char *pgfFormat, const char *charFormat);
void qf_ReportActivate(void);
/* Closes the report without saving. */
void qf_ReportClose(void);
FdkObjectId qf_ReportCurrentPgf(void);
/* The number held by the first "ID" marker of the report's paragraph (0: the current); 0 when none. */
int qf_ReportPgfId(FdkObjectId pgf);
/* The first paragraph of the report whose "ID" marker holds the number; 0 when none. */
FdkObjectId qf_ReportFindPgfById(int number);
FDK_END_DECLS
#endif
