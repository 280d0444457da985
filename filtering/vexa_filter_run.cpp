// The filter run: prepares the chosen document or book (saving it, or copying it), filters it,
// restores a source document after a cancel, and reports the outcome and the time taken.
#include "vexa_filtering.h"

#include <string>

#include "../coloring/vexa_coloring_engine.h"
#include "../doclib/qf_book_iter.h"
#include "../doclib/qf_commands.h"
#include "../doclib/qf_cancel.h"
#include "../doclib/qf_host_utils.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_paths_files.h"
#include "../doclib/qf_ranges.h"
#include "../doclib/qf_session_docs.h"
#include "../doclib/qf_walk.h"
#include "../foundation/qf_debug_log.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_status_window.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk.h"
#include "../host/platform.h"
#include "../plugin/vexa_install.h"
#include "../plugin/vexa_local_settings.h"
#include "../plugin/vexa_messages.h"
#include "vexa_filter_engine.h"
#include "vexa_filter_options.h"
#include "vexa_filter_scheme.h"

namespace {

const int kStatusDialog = 1224;
const char *const kStatusTable = "VEXA - Filtering";
const int kProcessingNameMax = 30;

int isDuplicate(void) { return vexa_filterOptions.filterType == VEXA_FILTER_DUPLICATE; }

void screenUpdatesOn(void) { qf_SetSessionSwitches(1, 0, 1); }

void showStatusWindow(int mode, const char *title) {
    if (mode != 1) {
        qf_CloseStatusDialog(); // no status is shown
        return;
    }
    qf_OpenStatusDialog(kStatusDialog, title, 0, kStatusTable);
    qf_SetStatusLines("Please wait...", "", "", "Press Esc to cancel");
}

// Shows a message formatted with one text.
void showWithText(const char *id, const char *text) {
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText(id), text ? text : "");
    vexa_ShowMessage(qf_formatBuffer);
}

// Saves a modified document before it is copied, unless the user answers No (the copy is then
// made from the file as last saved). 0 when the save failed: a copy of the older file would
// lack the changes.
int saveBeforeCopy(FdkObjectId doc, int showMessages) {
    return FdkGetInt(0, doc, FDK_P_DOC_MODIFIED) != 1 ||
                   (showMessages && vexa_promptFilterUnsavedFile && !vexa_ConfirmMessage("VEXA_MSG_FILTER_16")) ||
                   qf_SaveDocAs(doc, "", QF_FILE_TYPE_BY_EXTENSION, 1, 0, 0)
               ? 1
               : 0;
}

// The second, independent document opened from the document's file, titled as a filtered copy;
// 0 when none could be opened.
FdkObjectId openCopy(FdkObjectId doc) {
    char *name = qf_GetFileName(doc, "");
    qf_StrAppend(&name, vexa_GetMessageText("VEXA_MSG_FILTER_17"));
    int visible = FdkGetInt(0, doc, FDK_P_DOC_SHOWN);
    if (visible) {
        qf_OpenStatusDialog(kStatusDialog, "Copying Document", 0, kStatusTable);
        qf_CloseStatusDialog();
    }
    FdkObjectId copy = qf_OpenDoc("", doc, 1, 1, 1, visible ? 0 : 1, 1);
    if (copy == doc)
        copy = 0; // never the user's own document
    if (copy) {
        if (!visible)
            FdkSetInt(0, copy, FDK_P_DOC_SHOWN, 0);
        FdkSetString(0, copy, FDK_P_DOC_TITLE, name);
        if (vexa_hostMajorVersion < 9)
            qf_OffsetWindow(copy, 5, 1);
    }
    qf_StrFree(&name);
    return copy;
}

// Filters the document: the result of the run.
FdkObjectId runDocument(int mode, int showMessages) {
    FdkObjectId doc = vexa_filterSource;
    if (vexa_FilterCheckDocumentRoot(doc) && showMessages && !vexa_ConfirmMessage("VEXA_MSG_FILTER_15"))
        return 0;
    if (vexa_filterOptions.disableScreenUpdates)
        qf_SetSessionSwitches(0, 0, 1);
    // A save that fails leaves no document to go on with (or a copy without the changes):
    // nothing is filtered, and the user is told so.
    if (vexa_filterOptions.saveFiles) {
        doc = qf_SaveDoc(doc, "");
        if (!doc) {
            if (showMessages)
                vexa_ShowMessage("VEXA_MSG_FILTER_51");
            return 0;
        }
    }
    if (isDuplicate()) {
        if (!saveBeforeCopy(doc, showMessages)) {
            if (showMessages)
                vexa_ShowMessage("VEXA_MSG_FILTER_51");
            return VEXA_FILTER_NO_COPY;
        }
        FdkObjectId copy = openCopy(doc);
        if (!copy) {
            if (showMessages)
                vexa_ShowMessage("VEXA_MSG_FILTER_18");
            return VEXA_FILTER_NO_COPY;
        }
        vexa_filterSource = doc = copy;
    }
    showStatusWindow(mode, "Filtering Document");
    FdkObjectId result = doc;
    vexa_FilterDocument(doc, VEXA_FILTER_FILE_DOC, 1);
    if (vexa_runCancelled) {
        result = 0;
        if (!isDuplicate())
            vexa_RestoreDocument(doc, 0, 1);
        if (vexa_runCancelled > 1) {
            // The table whose title the user would not leave shown; the run stays cancelled.
            qf_ShowObject(doc, static_cast<FdkObjectId>(vexa_runCancelled));
            vexa_runCancelled = 1;
        }
    }
    return result;
}

// Writes a component's mark unless it holds that text already: each write marks the book
// changed, which a run that leaves the book as it was must not.
void setMark(FdkObjectId book, FdkObjectId comp, const char *mark) {
    char *now = FdkGetString(book, comp, FDK_P_COMP_MARK);
    if (!qf_StrEqual(now, mark))
        FdkSetString(book, comp, FDK_P_COMP_MARK, mark);
    FdkFreeString(now);
}

// The book's documents before filtering: saved when asked, and those whose top element would be
// filtered out listed (and, for a duplicate, marked to be left out of the copy). 0 when the run
// ends here.
int prepareBook(FdkObjectId book, int showMessages, char **leftOut) {
    qf_SetStatusLines(vexa_filterOptions.saveFiles ? "Saving and preprocessing files..." : "Preprocessing files...", "*",
                      "*", "*");
    char *question = qf_StrCopy(vexa_GetMessageText("VEXA_MSG_FILTER_20"));
    char *processing = qf_DialogTranslate(kStatusTable, "Processing:", 0);
    int ok = 1;
    for (FdkObjectId comp = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT); comp && ok;
         comp = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT)) {
        if (qf_CheckUserCancel(question)) {
            vexa_bfCancelled = 1;
            vexa_runCancelled = 1;
            vexa_ShowMessage("VEXA_MSG_GEN_13");
            ok = 0;
            break;
        }
        FdkObjectId doc = qf_GetComponentDoc(book, comp, 0, 0, 0, 0, 0, nullptr);
        char *path = FdkGetString(book, comp, FDK_P_NAME);
        char *name = doc ? qf_GetFileName(doc, "") : qf_GetFileName(0, path ? path : "");
        FdkFreeString(path);
        char *shown = qf_StrCopy(name);
        qf_StrEllipsize(&shown, kProcessingNameMax, 1);
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "  %s  %s", processing, shown);
        qf_StrFree(&shown);
        qf_SetStatusLines("*", qf_formatBuffer, "*", "*");
        if (vexa_filterOptions.saveFiles) {
            doc = doc ? qf_SaveDoc(doc, "") : 0;
            if (!doc) {
                if (showMessages)
                    vexa_ShowMessage("VEXA_MSG_FILTER_21");
                ok = 0;
            }
        }
        if (ok && vexa_FilterCheckDocumentRoot(doc)) {
            if (isDuplicate())
                setMark(book, comp, QF_LEFT_OUT_MARK);
            FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%s  - %s\n", *leftOut ? *leftOut : "", name);
            qf_StrAssign(leftOut, qf_formatBuffer);
        } else if (ok) {
            setMark(book, comp, "");
        }
        qf_StrFree(&name);
    }
    qf_StrFree(&processing);
    qf_StrFree(&question);
    return ok;
}

// 1 when the two folders, normalised with a trailing separator, are one folder under two
// names (a link to it, or a share and a drive letter leading there), and also when that cannot
// be told: a copy there could overwrite the source. The file system answers first; where it
// cannot, a check file made in the second folder must show in the first (it is taken away again).
bool oneFolder(const std::string &first, const std::string &second) {
    if (!qf_FolderExists(first.c_str()) || !qf_FolderExists(second.c_str()))
        return false;
    int known = plat_SameFolder(first.c_str(), second.c_str());
    if (known >= 0)
        return known == 1;
    std::string name;
    for (int64_t n = plat_Now();; n++) {
        name = "VEXA_folder_check_" + std::to_string(n) + ".tmp";
        if (!qf_FileExists((first + name).c_str()) && !qf_FileExists((second + name).c_str()))
            break;
    }
    std::string probe = second + name;
    FdkStrings none{0, nullptr};
    if (!qf_WriteTextFileLines(probe.c_str(), &none)) {
        FdkErrno = 0;
        return true; // undecided: refused as the book's own folder
    }
    bool same = qf_FileExists((first + name).c_str()) != 0;
    qf_CloseAndDeleteFile(0, probe.c_str());
    FdkErrno = 0;
    return same;
}

// 1 when the book lies in the folder: both normalised with a trailing separator (which drops dot
// parts), equal ignoring case, or the same folder under another name.
int bookInFolder(FdkObjectId book, const char *folder) {
    char *path = FdkGetString(0, book, FDK_P_DOC_PATH);
    char *x = qf_GetFolder(0, path, 0);
    FdkFreeString(path);
    if (!x)
        x = qf_StrCopy("");
    char *y = qf_StrCopy(folder ? folder : "");
    qf_NormalizePath(&x, 0, 1);
    qf_NormalizePath(&y, 0, 1);
    int same = qf_StrIEqual(x, y) || oneFolder(x, y);
    qf_StrFree(&x);
    qf_StrFree(&y);
    return same;
}

// A book copy that failed or was cancelled changed nothing of the user's, but the marks written
// for it made the book changed: a book that had no unsaved changes before the run is opened
// again from its file, unchanged (one with the user's own unsaved changes stays as it is).
void reopenUnchangedBook(const char *bookPath, int changedBefore) {
    FdkObjectId open = qf_GetBookByPath(bookPath);
    if (changedBefore || !open || FdkGetInt(0, open, FDK_P_DOC_MODIFIED) == 0)
        return;
    int shown = FdkGetInt(0, open, FDK_P_DOC_SHOWN);
    if (FdkClose(open, 1) == 0)
        qf_OpenDoc(bookPath, 0, 0, 1, 1, shown ? 0 : 1, 1);
}

// Filters the book: the result of the run; *failed is set when the run failed or was cancelled.
FdkObjectId runBook(int mode, int showMessages, int *failed) {
    FdkObjectId book = vexa_filterSource;
    showStatusWindow(mode, "Filtering Book");
    if (vexa_filterOptions.saveFiles) {
        book = qf_SaveDoc(book, "");
        if (!book) {
            if (showMessages)
                vexa_ShowMessage("VEXA_MSG_FILTER_19");
            *failed = 1;
            return 0;
        }
    }
    // A copy into the book's own folder would overwrite the source: refused before anything
    // (the components' marks included) is changed.
    if (isDuplicate() && bookInFolder(book, vexa_filterTargetFolder)) {
        if (showMessages)
            vexa_ShowMessage("VEXA_MSG_FILTER_22");
        *failed = 1;
        return VEXA_FILTER_OWN_FOLDER;
    }
    // So would a copy that keeps the chapters' places below the folder and puts one on a file of
    // the book (a chapter beside the book's folder, or in the subfolder that is the target).
    if (char *clash = isDuplicate() ? qf_FindBookCopyClash(book, vexa_filterTargetFolder) : nullptr) {
        if (showMessages) {
            char *text = vexa_FillMessageText("VEXA_MSG_FILTER_52", -1, vexa_filterTargetFolder, clash, nullptr);
            vexa_ShowMessage(text);
            qf_StrFree(&text);
        }
        qf_StrFree(&clash);
        *failed = 1;
        return VEXA_FILTER_OWN_FOLDER;
    }
    char *bookPath = FdkGetString(0, book, FDK_P_DOC_PATH);
    int changedBefore = FdkGetInt(0, book, FDK_P_DOC_MODIFIED);
    char *leftOut = nullptr;
    if (!prepareBook(book, showMessages, &leftOut)) {
        if (isDuplicate())
            reopenUnchangedBook(bookPath, changedBefore);
        FdkFreeString(bookPath);
        qf_StrFree(&leftOut);
        *failed = 1;
        return 0;
    }
    FdkObjectId result = 0;
    int filtered = 0;
    if (isDuplicate()) {
        qf_StrAssign(&vexa_filterOptions.sourceBookPath, bookPath);
        qf_SetStatusLines("Transporting book to...", vexa_filterTargetFolder, "", "Press Esc to cancel");
        char *names = nullptr;
        FdkObjectId copy =
            qf_SaveBookToFolder(book, vexa_filterTargetFolder, &names, 1, vexa_filterOptions.redirectXrefs);
        qf_StrFree(&names);
        if (!copy && qf_lastError == QF_ERR_CANCELLED) {
            if (showMessages)
                vexa_ShowMessage("VEXA_MSG_FILTER_23");
            vexa_runCancelled = 1;
        } else if (!copy) {
            if (showMessages)
                vexa_ShowMessage("VEXA_MSG_FILTER_24");
            result = VEXA_FILTER_NO_COPY;
        }
        if (!copy) {
            reopenUnchangedBook(bookPath, changedBefore);
        } else {
            vexa_filterSource = result = copy;
            filtered = vexa_FilterBookComponents(copy);
        }
    } else {
        result = book;
        filtered = vexa_FilterBookComponents(book);
    }
    FdkFreeString(bookPath);
    if (!filtered || vexa_runCancelled) {
        if (showMessages)
            vexa_ShowMessage("VEXA_MSG_FILTER_25");
        // A cancel is always told, also to a client run.
        if (vexa_bfCancelled)
            vexa_ShowMessage("VEXA_MSG_FILTER_29");
        qf_StrFree(&leftOut);
        *failed = 1;
        // A cancelled or failed run never answers with the book, which callers take as done.
        return result == VEXA_FILTER_NO_COPY ? result : 0;
    }
    if (leftOut && showMessages && vexa_promptPostBookFilter)
        showWithText(isDuplicate() ? "VEXA_MSG_FILTER_26" : "VEXA_MSG_FILTER_27", leftOut);
    if (isDuplicate() && showMessages && vexa_promptPostBookFilter)
        vexa_ShowMessage("VEXA_MSG_FILTER_28");
    qf_StrFree(&leftOut);
    return result;
}

} // namespace

FdkObjectId vexa_RunFilter(int mode, int showMessages) {
    vexa_runCancelled = 0;
    vexa_bfCancelled = 0; // set by this run's cancel alone (a batch reads it after each run)
    int debugMode = qf_debugMode; // a No to a debug prompt lasts for this run only
    qf_StopwatchStart();
    int book = vexa_filterOptions.fileKind == VEXA_FILTER_FILE_BOOK;
    int failed = 0;
    FdkObjectId result = book ? runBook(mode, showMessages, &failed) : runDocument(mode, showMessages);
    qf_CloseStatusDialog();
    qf_debugMode = debugMode;
    if (failed) {
        screenUpdatesOn();
        return result;
    }
    qf_StopwatchStop(0);
    int minutes = qf_StopwatchMinutes(), seconds = qf_StopwatchSeconds();
    const char *done = nullptr;
    if (vexa_runCancelled)
        vexa_ShowMessage("VEXA_MSG_FILTER_29");
    else if (book && showMessages && vexa_promptPostBookFilter)
        done = "VEXA_MSG_FILTER_14";
    else if (!book && showMessages && vexa_promptPostDocumentFilter && result > VEXA_FILTER_OWN_FOLDER)
        done = "VEXA_MSG_FILTER_13";
    if (done) {
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText(done), minutes, seconds);
        vexa_ShowMessage(qf_formatBuffer);
    }
    screenUpdatesOn();
    return result;
}
