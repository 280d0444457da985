// The batch run: filters one source file once per filter scheme of a scheme data document, each
// copy into an output folder of its own beside the source, post-processes each copy and writes
// every step to a report beside the source. Problems go to the report; the run goes on with the
// next scheme.
#include "vexa_batch.h"

#include <algorithm>
#include <string>
#include <vector>

#include "../coloring/vexa_coloring_engine.h"
#include "../doclib/qf_cancel.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_paths_files.h"
#include "../doclib/qf_session_docs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk.h"
#include "../plugin/vexa_active_schemes.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_report.h"
#include "vexa_filter_engine.h"
#include "vexa_filter_options.h"
#include "vexa_filter_scheme.h"
#include "vexa_filtering.h"

namespace {

// Results of the filter run above this are the filtered document or book.
const FdkObjectId kLowestObjectId = 1000;

void row(int style, const char *text) { vexa_WriteReportLine(style, 0, 0, 0, text, "", ""); }

// A row linked to the file at the path, showing the path.
void pathRow(int style, const char *path) { vexa_WriteReportLine(style, 0, 0, 1, "", "", path); }

// A row of a message formatted with up to two numbers or one text.
void numbersRow(int style, const char *id, int a, int b) {
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText(id), a, b);
    row(style, qf_formatBuffer);
}

void blankRows(int n) {
    for (int i = 0; i < n; i++)
        row(VEXA_ROW_SINGLE_LINE, " ");
}

std::string pathOf(FdkObjectId obj) {
    char *p = FdkGetString(0, obj, FDK_P_DOC_PATH);
    std::string s = p ? p : "";
    FdkFreeString(p);
    return s;
}

FdkObjectId openByPath(const std::string &path) { return qf_OpenDoc(path.c_str(), 0, 0, 1, 1, 0, 1); }

// 1 when the scheme's runs remove coloring: the remove-coloring string is "*" or held in the
// scheme's name. An empty string is held in no name.
int removesColoring(const char *scheme) {
    const char *s = vexa_bfRemoveColoringString;
    if (!vexa_bfRemoveColoring || qf_StrIsEmpty(s))
        return 0;
    return qf_StrEqual(s, "*") || qf_StrFind(scheme, s, 0, vexa_bfRemoveColoringCaseSensitive ? 1 : 0) >= 0 ? 1 : 0;
}

// Loads the scheme as the active filter scheme; its name follows it, so that the active scheme's
// name and rules agree after the batch. 1 when loaded.
int loadScheme(FdkObjectId schemeDoc, int kind, const char *category, const char *scheme, int showMessages) {
    if (kind == 1)
        return vexa_LoadFilterSchemeFromTable(schemeDoc, 0, scheme, showMessages, 0) == 1;
    if (vexa_LoadFilterScheme(schemeDoc, category, scheme, 0) != 1)
        return 0;
    qf_StrAssign(&vexa_activeFilterScheme, scheme);
    return 1;
}

// Closes a filtered copy that the run left open after a failure or a cancel (never the source).
void closeCopy(FdkObjectId copy, FdkObjectId source) {
    if (!copy || copy == source || !qf_GetOpenObjectKind(0, copy))
        return;
    if (qf_IsBook(copy))
        qf_ForEachComponentDoc(copy, 1, 0);
    else
        FdkClose(copy, 1);
}

// A document or book open when the batch started.
struct OpenBefore {
    FdkObjectId id;
    std::string path;
    bool shown;
    bool changed; // it had changes not saved
};

std::vector<OpenBefore> openDocsAndBooks() {
    std::vector<OpenBefore> open;
    FdkInts ids = qf_GetOpenDocIds(1, 1, 1, 1);
    for (uint32_t i = 0; i < ids.len; i++) {
        FdkObjectId id = static_cast<FdkObjectId>(ids.val[i]);
        open.push_back(OpenBefore{id, pathOf(id), FdkGetInt(0, id, FDK_P_DOC_SHOWN) != 0,
                                  FdkGetInt(0, id, FDK_P_DOC_MODIFIED) != 0});
    }
    qf_IntListFree(&ids);
    return open;
}

// Leaves the session as the batch found it, plus the report: every document and book that a
// scheme opened, or that the book copy moved into the output folder, and that is still open is
// closed without saving (a filtered copy is saved by then, or its output was taken back), and what
// was open before and is no longer open at its file is opened again from it, shown or hidden as it
// was. One that had changes not saved when the batch started stays open wherever it is, so that
// the changes are not lost, and is not opened a second time. Without this the outputs of every
// scheme stay open and each scheme's lookups of open documents walk all of them.
void putSessionBack(const std::vector<OpenBefore> &before) {
    std::vector<FdkObjectId> keep = {vexa_reportDoc};
    for (const OpenBefore &b : before) {
        bool open = qf_GetOpenObjectKind(0, b.id) != 0;
        bool inPlace = open && pathOf(b.id) == b.path;
        if (inPlace || (open && b.changed))
            keep.push_back(b.id);
        if (inPlace || b.path.empty())
            continue;
        // The file opened again already (the copy opens the source book again), or opened here.
        FdkObjectId again = qf_IsBook(b.id) ? qf_GetBookByPath(b.path.c_str()) : qf_GetDocByPath(b.path.c_str());
        if (!again && !(open && b.changed))
            again = qf_OpenDoc(b.path.c_str(), 0, 0, 1, 0, b.shown ? 0 : 1, 1);
        if (again)
            keep.push_back(again);
    }
    FdkInts open = qf_GetOpenDocIds(1, 1, 1, 1);
    for (uint32_t i = 0; i < open.len; i++) {
        FdkObjectId id = static_cast<FdkObjectId>(open.val[i]);
        if (std::find(keep.begin(), keep.end(), id) == keep.end())
            FdkClose(id, 1);
    }
    qf_IntListFree(&open);
}

struct Step {
    FdkObjectId source;
    std::string sourcePath;
    const char *scheme;
    int number;
    std::string folderName; // G
    std::string folder;     // O
    int showMessages;
    bool failed; // a step of this scheme failed: its output is missing or incomplete
    std::string kept; // what the folder held before this scheme, kept aside; empty when it was made here
};

// What the output folder holds before the scheme writes there is copied aside (beside it), so
// that a scheme that fails can put it back. 1 when kept (or there was no folder).
int keepFolder(Step &s) {
    if (!qf_FolderExists(s.folder.c_str()))
        return 1;
    char *name = qf_KeptAsidePath(s.folder.c_str());
    std::string kept = name;
    qf_StrFree(&name);
    if (!qf_CopyFolderTree(s.folder.c_str(), kept.c_str())) {
        qf_DeleteFolderTree(kept.c_str());
        return 0;
    }
    s.kept = kept;
    return 1;
}

// A scheme that failed or was cancelled leaves no partial output: its folder holds again what
// it held before, or is removed when the scheme made it. The report says which (or where the
// earlier content stays when it cannot be put back).
void takeBackFolder(Step &s) {
    bool ok = qf_DeleteFolderTree(s.folder.c_str()) != 0;
    if (ok && !s.kept.empty())
        ok = qf_CopyFolderTree(s.kept.c_str(), s.folder.c_str()) && qf_DeleteFolderTree(s.kept.c_str());
    const char *id = !ok ? "VEXA_MSG_FILTER_REP_25" : s.kept.empty() ? "VEXA_MSG_FILTER_REP_23" : "VEXA_MSG_FILTER_REP_24";
    char *text = vexa_FillMessageText(id, VEXA_REPORT_ROW_MAX, s.folder.c_str(), s.kept.c_str(), "");
    row(ok ? VEXA_ROW_NORMAL_INDENT : VEXA_ROW_BOLD_RED_INDENT, text);
    qf_StrFree(&text);
}

// The scheme is not processed: the row that says so and the reason.
void notProcessed(Step &s, int style, const char *reason) {
    s.failed = true;
    row(VEXA_ROW_BOLD_RED, "VEXA_MSG_FILTER_REP_7");
    row(style, reason);
}

// A filtered copy saved into its folder: its rows, the post-processing, the save (checked).
void finishCopy(Step &s, FdkObjectId copy, const std::string &outputPath) {
    qf_StopwatchStop(0);
    numbersRow(VEXA_ROW_BOLD, "VEXA_MSG_FILTER_REP_6", qf_StopwatchMinutes(), qf_StopwatchSeconds());
    pathRow(VEXA_ROW_LINK_SMALL_INDENT, outputPath.c_str());
    if (!vexa_PostProcessBatchBook(copy, s.sourcePath.c_str(), outputPath.c_str(), s.scheme, s.number,
                                   s.folderName.c_str()))
        s.failed = true;
    FdkObjectId saved = qf_IsBook(copy) ? qf_SaveBook(copy, 1)
                                        : qf_SaveDocAs(copy, outputPath.c_str(), QF_FILE_TYPE_BY_EXTENSION, 1, 0, 0);
    if (!saved || !qf_FileExists(outputPath.c_str())) {
        s.failed = true;
        row(VEXA_ROW_BOLD_RED, "VEXA_MSG_FILTER_REP_20");
        pathRow(VEXA_ROW_LINK_SMALL_INDENT, outputPath.c_str());
    }
    closeCopy(saved ? saved : copy, s.source);
}

void filterDocument(Step &s) {
    vexa_filterOptions.fileKind = VEXA_FILTER_FILE_DOC;
    FdkObjectId result = vexa_RunFilter(1, s.showMessages);
    if (result <= kLowestObjectId) {
        notProcessed(s, VEXA_ROW_NORMAL_INDENT, "VEXA_MSG_FILTER_REP_11");
        closeCopy(vexa_filterSource, s.source);
        return;
    }
    char *name = qf_GetFileName(0, s.sourcePath.c_str());
    std::string outputPath = s.folder + "\\" + name;
    qf_StrFree(&name);
    finishCopy(s, result, outputPath);
}

void filterBook(Step &s) {
    vexa_filterOptions.fileKind = VEXA_FILTER_FILE_BOOK;
    FdkObjectId book = qf_OpenBookAndComponents(s.source, "");
    if (!book || !qf_AreAllComponentsOpen(book)) {
        s.failed = true;
        row(VEXA_ROW_BOLD_RED, "VEXA_MSG_FILTER_REP_17");
        return;
    }
    vexa_filterSource = book;
    qf_StrAssign(&vexa_filterTargetFolder, (s.folder + "\\").c_str());
    FdkObjectId result = vexa_RunFilter(1, s.showMessages);
    // The copy moves the book it is given into the output folder and opens the source again
    // from its file: the source is the book open there now.
    s.source = qf_GetBookByPath(s.sourcePath.c_str());
    if (result <= kLowestObjectId) {
        notProcessed(s, VEXA_ROW_NORMAL_INDENT,
                     result == VEXA_FILTER_NO_COPY ? "A critical error occurred while attempting to duplicate the "
                                                     "book. The exact nature of the error is unknown."
                                                   : "VEXA_MSG_FILTER_REP_11");
        closeCopy(vexa_filterSource, s.source);
        return;
    }
    finishCopy(s, result, pathOf(result));
}

// One scheme's step; usedFolders holds the output folders of the earlier steps, before what was
// open when the batch started (the step leaves the session so).
void runStep(Step &s, FdkObjectId schemeDoc, int kind, const char *category, const std::string &sourceFolder,
             std::vector<std::string> &usedFolders, const std::vector<OpenBefore> &before) {
    vexa_filterOptions.removeColoring = removesColoring(s.scheme);
    int loaded = loadScheme(schemeDoc, kind, category, s.scheme, s.showMessages);
    FdkObjectId source = openByPath(s.sourcePath);
    if (!loaded) {
        notProcessed(s, VEXA_ROW_NORMAL, "VEXA_MSG_FILTER_REP_8");
        return;
    }
    if (!source) {
        notProcessed(s, VEXA_ROW_NORMAL, "VEXA_MSG_FILTER_REP_10");
        return;
    }
    s.source = source;
    vexa_filterSource = source;
    char *g = vexa_MakeBatchOutputFolderName(schemeDoc, category, s.scheme, vexa_bfOutputFolderPattern);
    s.folderName = g ? g : "";
    qf_StrFree(&g);
    char *o = qf_StrCopy((sourceFolder + s.folderName).c_str());
    qf_NormalizePath(&o, 0, 0);
    s.folder = o;
    qf_StrFree(&o);
    // The folder lies below the source's folder, and no other scheme of this batch writes there
    // (folder names that differ only in case are one folder).
    bool inside = !s.folderName.empty() && vexa_BatchPathStaysInside(s.folderName.c_str());
    bool used = false;
    for (const std::string &f : usedFolders)
        used = used || qf_StrIEqual(f.c_str(), s.folder.c_str());
    bool refused = !inside || used;
    // A book copy there that would land on a file of the book is refused before the folder is
    // touched (keeping it aside and putting it back would write the book's files too).
    char *clash = !refused && qf_IsBook(source) ? qf_FindBookCopyClash(source, s.folder.c_str()) : nullptr;
    const char *reasonId = refused                        ? "VEXA_MSG_FILTER_REP_19"
                           : clash                         ? "VEXA_MSG_FILTER_REP_26"
                           : !keepFolder(s)                ? "VEXA_MSG_FILTER_REP_22"
                           : !qf_CreateFolder(s.folder.c_str()) ? "VEXA_MSG_FILTER_REP_9"
                                                          : nullptr;
    if (reasonId) {
        char *reason = vexa_FillMessageText(reasonId, VEXA_REPORT_ROW_MAX, s.folder.c_str(), clash ? clash : "", "");
        qf_StrFree(&clash);
        notProcessed(s, VEXA_ROW_NORMAL, reason);
        qf_StrFree(&reason);
        if (!s.kept.empty())
            qf_DeleteFolderTree(s.kept.c_str());
        return;
    }
    usedFolders.push_back(s.folder);
    if (qf_IsBook(source))
        filterBook(s);
    else
        filterDocument(s);
    putSessionBack(before);
    if (s.failed)
        takeBackFolder(s);
    else if (!s.kept.empty())
        qf_DeleteFolderTree(s.kept.c_str());
}

void reportHead(FdkObjectId schemeDoc, int kind, const char *category, const std::string &sourcePath, int count) {
    row(VEXA_ROW_NORMAL, " ");
    blankRows(2);
    row(VEXA_ROW_HEADING1, "VEXA_MSG_FILTER_REP_1");
    row(VEXA_ROW_LONG_DATE_AND_TIME, "");
    row(VEXA_ROW_BOLD, "VEXA_MSG_FILTER_REP_2");
    pathRow(VEXA_ROW_LINK_INDENT, sourcePath.c_str());
    if (kind == 1) {
        row(VEXA_ROW_BOLD, "VEXA_MSG_FILTER_REP_3");
        pathRow(VEXA_ROW_LINK_INDENT, pathOf(schemeDoc).c_str());
    } else {
        row(VEXA_ROW_BOLD, "VEXA_MSG_FILTER_REP_12");
        pathRow(VEXA_ROW_LINK_INDENT, pathOf(schemeDoc).c_str());
        row(VEXA_ROW_BOLD, "VEXA_MSG_FILTER_REP_13");
        row(VEXA_ROW_LINK_INDENT, category);
    }
    numbersRow(VEXA_ROW_BOLD, "VEXA_MSG_FILTER_REP_4", count, 0);
    blankRows(2);
}

} // namespace

int vexa_BatchFilterScheme(FdkObjectId source, FdkObjectId schemeDoc, const char *category, int closeReport,
                           int showMessages) {
    vexa_bfCancelled = 0;
    vexa_filterOptions.filterType = VEXA_FILTER_DUPLICATE;
    vexa_filterOptions.saveFiles = 0;
    int redirectXrefs = vexa_filterOptions.redirectXrefs;
    vexa_filterOptions.redirectXrefs = 1;
    std::string sourcePath = pathOf(source);
    char *folder = qf_GetFolder(0, sourcePath.c_str(), 0);
    std::string sourceFolder = qf_StrIsEmpty(folder) ? "" : folder;
    qf_StrFree(&folder);
    char *reportFile = vexa_BatchReportPath(sourceFolder.c_str());
    // Without a folder (a source never saved) or a report there is nothing to write to.
    FdkObjectId report = qf_StrIsEmpty(reportFile) ? 0 : vexa_CreateReport(reportFile);
    qf_StrFree(&reportFile);
    if (!report) {
        vexa_filterOptions.redirectXrefs = redirectXrefs;
        return 0;
    }
    int kind = vexa_GetConfigDocKind(schemeDoc, 2);
    if (kind == 0) {
        row(VEXA_ROW_HEADING1, "VEXA_MSG_FILTER_REP_14");
        vexa_filterOptions.redirectXrefs = redirectXrefs;
        return 0;
    }
    uint32_t start = qf_SecondsSince2010();
    FdkStrings schemes = vexa_ListConfigSchemeNames(schemeDoc, category, kind, 2, vexa_bfSchemeTypes, 0, 0);
    reportHead(schemeDoc, kind, category, sourcePath, static_cast<int>(schemes.len));
    std::vector<std::string> usedFolders;
    const std::vector<OpenBefore> before = openDocsAndBooks();
    int cancelled = 0, failed = 0;
    for (uint32_t i = 0; i < schemes.len && !cancelled; i++) {
        qf_StopwatchStart();
        Step s{source, sourcePath, schemes.val[i], static_cast<int>(i) + 1, "", "", showMessages, false, ""};
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText("VEXA_MSG_FILTER_REP_5"), s.number,
                   s.scheme);
        row(VEXA_ROW_HEADING2, qf_formatBuffer);
        vexa_runCancelled = 0;
        runStep(s, schemeDoc, kind, category, sourceFolder, usedFolders, before);
        failed += s.failed ? 1 : 0;
        row(VEXA_ROW_NORMAL, " ");
        // a cancel confirmed inside the filter, or between two schemes, ends the batch
        cancelled = vexa_bfCancelled || vexa_runCancelled || qf_CheckUserCancel("");
    }
    int total = static_cast<int>(schemes.len);
    qf_StrListFree(&schemes);
    vexa_bfCancelled = cancelled;
    qf_StopwatchStop(static_cast<int32_t>(qf_SecondsSince2010() - start));
    blankRows(2);
    if (cancelled) {
        row(VEXA_ROW_BOLD_RED, "VEXA_MSG_FILTER_REP_16");
        vexa_ShowMessage("VEXA_MSG_FILTER_REP_16");
    } else {
        // The end never reads as a success when a scheme gave no complete output.
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer,
                   vexa_GetMessageText(failed ? "VEXA_MSG_FILTER_REP_21" : "VEXA_MSG_FILTER_REP_15"),
                   qf_StopwatchMinutes(), qf_StopwatchSeconds(), failed, total);
        std::string done = qf_formatBuffer;
        row(failed ? VEXA_ROW_BOLD_RED : VEXA_ROW_HEADING2, done.c_str());
        vexa_ShowMessage(done.c_str());
    }
    blankRows(2);
    openByPath(sourcePath);
    std::string reportPath = pathOf(vexa_reportDoc);
    // A report that could not be saved stays open, so that its rows are not lost.
    int saved = vexa_SaveReport("") != 0;
    if (!saved)
        vexa_ShowReportSaveFailure("VEXA_MSG_REPORT_2", reportPath.c_str());
    if (closeReport && saved)
        vexa_CloseReport();
    else
        vexa_ActivateReport();
    vexa_filterOptions.redirectXrefs = redirectXrefs;
    return 1;
}
