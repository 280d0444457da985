// System utilities.
#include "qf_system.h"

#include <cstdlib>
#include <string>

#include "../host/fdk_base.h"
#include "../host/fdk_ui.h"
#include "../host/platform.h"

#include "../host/fdk_doc.h"

double qf_RandomInRange(int low, int high, int divisor) {
    if (low >= high || high < 1) // a high below 1 leaves nothing to draw from
        return low;
    int value;
    do {
        value = std::rand() % high + 1;
    } while (value < low);
    return divisor ? static_cast<double>(value) / divisor : value;
}

int qf_FileExists(const char *path) {
    if (!path || !path[0])
        return 0;
    FdkFilePath *fp = FdkPathToFilePath(path);
    if (!fp)
        return 0;
    FdkChannel *ch = FdkOpenChannel(fp, "r");
    FdkFreeFilePath(fp);
    if (!ch)
        return 0;
    FdkCloseChannel(ch);
    return 1;
}

char *qf_GetEnvVar(const char *name) { return plat_GetEnv(name); }

void qf_ShellCopyFile(const char *source, const char *target) {
    if (source && target)
        plat_CopyFile(source, target, 0);
}

void qf_MakeFolder(const char *path) {
    if (!path || !*path || plat_PathKind(path) == 2)
        return;
    // Each prefix that ends before a separator is a parent folder; create the missing ones in order.
    std::string p(path);
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != '\\' && p[i] != '/')
            continue;
        std::string prefix = p.substr(0, i);
        if (prefix.empty() || prefix.back() == ':' || prefix.back() == '\\' || prefix.back() == '/')
            continue; // a drive ("C:") or a run of separators
        if (plat_PathKind(prefix.c_str()) == 0)
            plat_MakeDir(prefix.c_str());
    }
}

void qf_OpenInNotepad(const char *exePath, const char *parameters, const char *missingMessage) {
    std::string candidate = exePath ? exePath : "";
    if (!qf_FileExists(candidate.c_str())) {
        char *windir = qf_GetEnvVar("windir");
        if (windir && *windir) {
            const char *tails[] = {"\\NOTEPAD.EXE", "\\system32\\notepad.exe", "\\system64\\notepad.exe"};
            for (const char *tail : tails) {
                candidate = std::string(windir) + tail;
                if (qf_FileExists(candidate.c_str()))
                    break;
            }
        }
        FdkFreeString(windir);
    }
    // Only an existing program is started, with the file as its single argument.
    if (qf_FileExists(candidate.c_str()))
        plat_ShellOpen(candidate.c_str(), parameters ? parameters : "");
    else if (missingMessage && *missingMessage)
        FdkAlert(missingMessage, FDK_ALERT_OK);
}

// ---------------------------------------------------------------- the clock and the stopwatch

namespace {
const int64_t kSeconds1970To2010 = 1262304000;
uint32_t stopwatchStart = 0;
int32_t stopwatchMeasured = 0;
} // namespace

uint32_t qf_SecondsSince2010(void) { return static_cast<uint32_t>(plat_Now() - kSeconds1970To2010); }

uint32_t qf_StopwatchStart(void) {
    stopwatchStart = qf_SecondsSince2010();
    stopwatchMeasured = 0;
    return stopwatchStart;
}

int32_t qf_StopwatchStop(int32_t seconds) {
    stopwatchMeasured = seconds ? seconds : static_cast<int32_t>(qf_SecondsSince2010() - stopwatchStart);
    return stopwatchMeasured;
}

int32_t qf_StopwatchMinutes(void) { return stopwatchMeasured < 60 ? 0 : stopwatchMeasured / 60; }

int32_t qf_StopwatchSeconds(void) { return stopwatchMeasured - 60 * qf_StopwatchMinutes(); }
