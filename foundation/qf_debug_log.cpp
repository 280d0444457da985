// The debug log: its set-up, the write log's records and the older builds' ring-buffer log.
#include "qf_debug_log.h"

#include <algorithm>
#include <string>

#include "../doclib/qf_commands.h"
#include "../doclib/qf_elements.h"
#include "../doclib/qf_paths_files.h"
#include "../doclib/qf_walk.h"
#include "../host/fdk_base.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_errno.h"
#include "../host/fdk_kinds.h"
#include "../host/fdk_props_doc.h"
#include "../host/fdk_ui.h"
#include "qf_lists.h"
#include "qf_strings.h"
#include "qf_system.h"

int qf_debugMode = 0;
int qf_debugLogOn = 0;
int qf_debugLogMode = 0;
char *qf_debugLogPath = nullptr;

namespace {

char *logProduct = nullptr;
int logCapacity = 0;
// Set when the log's path names a file that is no log of the plug-in: nothing is written then.
bool logRefused = false;
// The ring-buffer log's lists, oldest event first (document ids, object ids, unique ids; texts, tags).
FdkInts logDocs{0, nullptr}, logObjects{0, nullptr}, logUids{0, nullptr};
FdkStrings logTexts{0, nullptr}, logTags{0, nullptr};

const char *kRecordEnd = "\r\n\r\n----------------------------------------\r\n\r\n";

// How every log of the plug-in begins, the write log and the ring-buffer log alike.
std::string logStart(const char *productName) {
    // The result ends in "activation of " so that each caller can finish the sentence: the write
    // log adds the "write log" mode and the ring-buffer log adds "some debug mode.".
    // namesOtherFile compares a file's head against exactly this text.
    return std::string("This is a debug log for the ") + (productName ? productName : "") +
           " plugin. It was generated due to the activation of ";
}

// Whether the path names a file that does not begin as a log of the plug-in does: a settings
// file, a document or any other file of the user's, which the log never deletes, replaces or
// appends to. A file that cannot be read counts as such a file.
bool namesOtherFile(const char *path, const char *productName) {
    // A path that cannot be turned into a file path counts as no other file, so the log is not
    // refused for it.
    FdkFilePath *fp = FdkPathToFilePath(path);
    if (!fp)
        return false;
    bool other = false;
    // Only an existing plain file is examined; a missing file or a folder leaves other false.
    if (FdkGetFilePathStatus(fp) & FDK_PATH_IS_FILE) {
        std::string start = logStart(productName), head;
        if (FdkChannel *ch = FdkOpenChannel(fp, "r")) {
            char buffer[256];
            // The loop reads only as many bytes as the expected start has, in chunks of at most
            // 256, and stops early at end of file. A short file therefore gives a shorter head,
            // and that head differs from start.
            while (head.size() < start.size()) {
                size_t n = FdkReadChannel(buffer, 1, std::min(sizeof buffer, start.size() - head.size()), ch);
                if (n == 0)
                    break;
                head.append(buffer, n);
            }
            FdkCloseChannel(ch);
        }
        // If the file cannot be opened, head stays empty and differs from the non-empty start, so
        // the file counts as another file.
        other = head != start;
    }
    FdkFreeFilePath(fp);
    return other;
}

// Frees everything an earlier set-up allocated, so that set-up can run again without leaking the
// previous strings and lists.
void freeLogState() {
    qf_StrFree(&logProduct);
    qf_StrFree(&qf_debugLogPath);
    qf_IntListFree(&logDocs);
    qf_IntListFree(&logObjects);
    qf_IntListFree(&logUids);
    qf_StrListFree(&logTexts);
    qf_StrListFree(&logTags);
}

// Stores the product, mode, capacity and the log's path: folder (the client folder when empty)
// with a trailing separator, then the file name or productName + "_debug_log.txt". Frees an
// earlier set-up and starts the ring-buffer lists empty.
void setUp(const char *productName, int mode, const char *folder, const char *fileName, int capacity) {
    // qf_debugLogOn is set only by this function, so it tells whether there is earlier state to
    // free.
    if (qf_debugLogOn)
        freeLogState();
    qf_debugLogOn = 1;
    logProduct = qf_StrCopy(productName);
    qf_debugLogMode = mode;
    char *path = qf_StrIsEmpty(folder) ? FdkGetClientDir() : qf_StrCopy(folder);
    // The normalisation gives the folder its trailing separator, so the file name can simply be
    // appended to it.
    qf_NormalizePath(&path, 0, 1);
    if (qf_StrIsEmpty(fileName)) {
        qf_StrAppend(&path, logProduct);
        qf_StrAppend(&path, "_debug_log.txt");
    } else {
        qf_StrAppend(&path, fileName);
    }
    qf_debugLogPath = path;
    // Probing the file may set FdkErrno. It is saved and restored so that setting up the log
    // leaves the caller's error state as it found it.
    int saved = FdkErrno;
    logRefused = namesOtherFile(path, logProduct);
    FdkErrno = saved;
    qf_IntListInit(&logDocs, 0, 0);
    qf_IntListInit(&logObjects, 0, 0);
    qf_IntListInit(&logUids, 0, 0);
    qf_StrListInit(&logTexts, 0, 0);
    qf_StrListInit(&logTags, 0, 0);
    // The ring-buffer log keeps up to capacity + 1 events; see the trim in qf_RingLogEvent.
    logCapacity = capacity;
}

// Copies a string the host allocated into a std::string and frees the original; a null string
// gives "".
std::string take(char *heap) {
    std::string s = heap ? heap : "";
    FdkFreeString(heap);
    return s;
}

std::string docPath(FdkObjectId docId) {
    std::string path = take(FdkGetString(0, docId, FDK_P_DOC_PATH));
    return path.empty() ? "(no path)" : path;
}

// Id 0 is never an element, so events sent without an object skip the element details.
bool isElement(FdkObjectId objId) { return objId && FDK_KIND_OF(objId) == FDK_KIND_ELEMENT; }

std::string elementText(FdkObjectId docId, FdkObjectId elemId) {
    return take(qf_GetElementText(docId, elemId, 1, 50, 0, 0));
}

std::string number(int n) { return std::to_string(n); }

// The seconds are cast to int before being printed.
std::string timestamp() { return "TIMESTAMP: " + number(static_cast<int>(qf_SecondsSince2010())); }

// Removes position 0 from each of the five parallel lists together. The rewrite in qf_RingLogEvent
// reads all five at the same index, so they must stay in step.
void dropOldestRingEvent() {
    qf_IntListRemove(&logDocs, 0, 0);
    qf_IntListRemove(&logObjects, 0, 0);
    qf_IntListRemove(&logUids, 0, 0);
    qf_StrListRemoveAt(&logTexts, 0);
    qf_StrListRemoveAt(&logTags, 0);
}

} // namespace

void qf_DebugLogInit(const char *productName, int mode, const char *folder, const char *fileName, int capacity) {
    // A log that was never set up ignores mode 0. A log already on goes through setUp again, and
    // with mode 0 qf_DebugLogEvent then writes nothing.
    if (!qf_debugLogOn && mode == 0)
        return;
    setUp(productName, mode, folder, fileName, capacity);
    if (mode == QF_DEBUG_WRITE_LOG)
        qf_DebugLogWriteHeader();
}

// Unlike qf_DebugLogInit, this sets up unconditionally. It writes no header, because each ring
// event rewrites the whole file.
void qf_RingLogInit(const char *productName, const char *folder, const char *fileName, int capacity) {
    setUp(productName, QF_DEBUG_RING_LOG, folder, fileName, capacity);
}

void qf_DebugLogWriteHeader(void) {
    // A refused path, meaning an existing file that does not start like this log, is never deleted
    // or written.
    if (!qf_debugLogOn || logRefused || qf_StrIsEmpty(qf_debugLogPath))
        return;
    int saved = FdkErrno;
    // Deleting first gives each set-up a fresh file that begins with the header. Because of the
    // logRefused check, only a file that already starts as this log can be removed here.
    if (!qf_FolderExists(qf_debugLogPath)) // a name that leads to a folder never deletes that folder
        qf_CloseAndDeleteFile(0, qf_debugLogPath);
    std::string header = logStart(logProduct) +
                         "the \"write log\" debug mode. "
                         "Please contact Quillfen for more information.\r\n\r\n"
                         "Actions/events are listed in order with the most recent at the top.\r\n" +
                         std::string(50, '-') + "\r\n" + std::string(50, '-') + "\r\n";
    // The header is appended to the now-empty file, or to a new one.
    qf_AppendToTextFile(qf_debugLogPath, header.c_str(), 0);
    FdkErrno = saved;
}

void qf_DebugLogEvent(FdkObjectId docId, FdkObjectId objId, const char *text, int flag) {
    (void)flag;
    // The function writes only in write-log mode, so it is also a no-op after the log was re-set
    // with mode 0, 1 or 2.
    if (!qf_debugLogOn || logRefused || qf_debugLogMode != QF_DEBUG_WRITE_LOG || qf_StrIsEmpty(qf_debugLogPath))
        return;
    // Both error states are saved, because the property reads below can set them. Logging must not
    // change what the caller later sees.
    int saved = FdkErrno, savedError = qf_lastError;
    std::string record = std::string("\r\n** EVENT/ACTION: ") + (text ? text : "") + "\r\n" + timestamp() + "\r\n";
    // A docId of 0 gets the "No doc ID sent" line instead of an id and path.
    if (docId)
        record += "\r\nDOC: " + number(static_cast<int>(docId)) + "\r\nFILEPATH: " + docPath(docId);
    else
        record += "\r\nNo doc ID sent";
    record += "\r\n";
    if (isElement(objId))
        record += "\r\nOBJECT TYPE: Element\r\nELEMENT TAG: " + take(qf_GetElementTag(docId, objId, 1)) +
                  "\r\nELEMENT UID: " + number(FdkGetInt(docId, objId, FDK_P_UNIQUE_ID)) +
                  "\r\nELEMENT TEXT: " + elementText(docId, objId);
    // Each record ends with a blank-line-wrapped dashed rule, so records appended one after
    // another stay visually separate.
    record += kRecordEnd;
    qf_AppendToTextFile(qf_debugLogPath, record.c_str(), 0);
    FdkErrno = saved;
    qf_lastError = savedError;
}

void qf_DebugLogShowMode(void) {
    const char *text = qf_debugLogMode == QF_DEBUG_OFF         ? "Debug mode is off."
                       : qf_debugLogMode == QF_DEBUG_PROMPTING ? "Prompting debug mode is ON."
                       : qf_debugLogMode == QF_DEBUG_WRITE_LOG ? "Write log debug mode is ON."
                                                               : nullptr;
    if (text)
        FdkAlert(text, FDK_ALERT_OK);
}

void qf_RingLogEvent(FdkObjectId docId, FdkObjectId objId, const char *text) {
    if (!qf_debugLogOn || logRefused || qf_StrIsEmpty(qf_debugLogPath))
        return;
    int saved = FdkErrno, savedError = qf_lastError;
    // The list is trimmed before the push. With capacity 3 and 4 events stored, one is dropped
    // (leaving 3) and the new one makes 4 again, so at most capacity + 1 events are kept. A
    // negative capacity empties the lists before each push.
    while (static_cast<int>(logTexts.len) > logCapacity && logTexts.len > 0)
        dropOldestRingEvent();
    qf_IntListPush(&logDocs, static_cast<int>(docId));
    qf_IntListPush(&logObjects, static_cast<int>(objId));
    // For an object the unique id is read now and stored, rather than read again at rewrite time.
    qf_IntListPush(&logUids, objId ? FdkGetInt(docId, objId, FDK_P_UNIQUE_ID) : 0);
    qf_StrListAppend(&logTexts, text ? text : "");
    std::string tag = isElement(objId) ? take(qf_GetElementTag(docId, objId, 1)) : "";
    qf_StrListAppend(&logTags, tag.c_str());

    // Every line of the file is rebuilt from the kept events and written in one call, which
    // replaces the whole file.
    FdkStrings lines;
    qf_StrListInit(&lines, 0, 0);
    auto line = [&](const std::string &s) { qf_StrListAppend(&lines, s.c_str()); };
    line(logStart(logProduct) + "some debug mode.");
    line("Please contact Quillfen for more information.");
    line("Actions/events are listed in order with the most recent at the top.");
    line("  ");
    line(std::string(50, '-'));
    line(std::string(50, '-'));
    line("  ");
    // One stamp is taken here and printed under every entry of this rewrite.
    std::string now = timestamp();
    // i walks from the newest event down to the oldest, while n numbers entries from 1. With three
    // events stored, event index 2 is printed first as "(1)".
    for (int i = static_cast<int>(logTexts.len) - 1, n = 1; i >= 0; i--, n++) {
        FdkObjectId doc = static_cast<FdkObjectId>(logDocs.val[i]), obj = static_cast<FdkObjectId>(logObjects.val[i]);
        line("** (" + number(n) + ") ** EVENT/ACTION: " + logTexts.val[i]);
        line(now);
        line("  ");
        if (doc) {
            line("DOC: " + number(static_cast<int>(doc)));
            line("FILEPATH: " + docPath(doc));
        } else {
            line("No doc ID sent");
        }
        line("  ");
        if (isElement(obj)) {
            line("OBJECT TYPE: Element");
            line(std::string("ELEMENT TAG: ") + logTags.val[i]);
            line("ELEMENT UID: " + number(logUids.val[i]));
            // The element's text is read again now, while its tag and unique id come from the
            // lists filled when the event was logged.
            line("ELEMENT TEXT: " + elementText(doc, obj));
        } else {
            line("NULL OR UNRECOGNIZABLE OBJECT SENT. ID: " + number(static_cast<int>(obj)));
        }
        line("  ");
        line(std::string(40, '-'));
        line("  ");
    }
    qf_WriteTextFileLines(qf_debugLogPath, &lines);
    qf_StrListFree(&lines);
    FdkErrno = saved;
    qf_lastError = savedError;
}

void qf_DebugLogStep(FdkObjectId docId, FdkObjectId objId, const char *text) {
    // Ring mode sends the step to the ring log. Every other case goes to qf_DebugLogEvent, which
    // itself writes only in mode 3.
    if (qf_debugLogOn && qf_debugLogMode == QF_DEBUG_RING_LOG)
        qf_RingLogEvent(docId, objId, text);
    else
        qf_DebugLogEvent(docId, objId, text, 0);
}
