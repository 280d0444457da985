// The debug log's set-up.
#include "qf_debug_log.h"

#include <string>

#include "../doclib/qf_commands.h"
#include "../doclib/qf_paths_files.h"
#include "../host/fdk_base.h"
#include "qf_lists.h"
#include "qf_strings.h"

int qf_debugMode = 0;
int qf_debugLogOn = 0;
int qf_debugLogMode = 0;
char *qf_debugLogPath = nullptr;

namespace {

char *logProduct = nullptr;
int logCapacity = 0;
// The ring-buffer log's lists (document ids, object ids, unique ids; texts, tags).
FdkInts logDocs{0, nullptr}, logObjects{0, nullptr}, logUids{0, nullptr};
FdkStrings logTexts{0, nullptr}, logTags{0, nullptr};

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
// with a trailing separator, then fileName or productName + "_debug_log.txt". Frees an earlier set-up.
void setUp(const char *productName, int mode, const char *folder, const char *fileName, int capacity) {
    if (qf_debugLogOn)
        freeLogState();
    qf_debugLogOn = 1;
    logProduct = qf_StrCopy(productName);
    qf_debugLogMode = mode;
    char *path = qf_StrIsEmpty(folder) ? FdkGetClientDir() : qf_StrCopy(folder);
    qf_NormalizePath(&path, 0, 1);
    if (qf_StrIsEmpty(fileName)) {
        qf_StrAppend(&path, logProduct);
        qf_StrAppend(&path, "_debug_log.txt");
    } else {
        qf_StrAppend(&path, fileName);
    }
    qf_debugLogPath = path;
    logCapacity = capacity;
}

} // namespace

void qf_DebugLogInit(const char *productName, int mode, const char *folder, const char *fileName, int capacity) {
    if (!qf_debugLogOn && mode == 0)
        return;
    setUp(productName, mode, folder, fileName, capacity);
    if (mode == QF_DEBUG_WRITE_LOG)
        qf_DebugLogWriteHeader();
}

void qf_RingLogInit(const char *productName, const char *folder, const char *fileName, int capacity) {
    setUp(productName, QF_DEBUG_RING_LOG, folder, fileName, capacity);
}

void qf_DebugLogWriteHeader(void) {
    if (!qf_debugLogOn || qf_StrIsEmpty(qf_debugLogPath))
        return;
    qf_CloseAndDeleteFile(0, qf_debugLogPath);
    std::string header = std::string("This is a debug log for the ") + logProduct +
                         " plugin. It was generated due to the activation of the \"write log\" debug mode. "
                         "Please contact Quillfen for more information.\r\n\r\n"
                         "Actions/events are listed in order with the most recent at the top.\r\n" +
                         std::string(50, '-') + "\r\n" + std::string(50, '-') + "\r\n";
    qf_AppendToTextFile(qf_debugLogPath, header.c_str(), 0);
}
