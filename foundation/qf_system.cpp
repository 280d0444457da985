// System utilities. Files outside the host are reached through the C++ run-time on the platform's
// mapping of the Windows path; the clock, local time, program starts and beeps through the platform.
#include "qf_system.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "../doclib/qf_host_utils.h"
#include "../host/fdk_base.h"
#include "../host/fdk_ui.h"
#include "../host/platform.h"
#include "qf_lists.h"
#include "qf_strings.h"

namespace fs = std::filesystem;

// Start of the last stopwatch run in seconds since 2010, set by qf_StopwatchStart; while it is
// still 0, qf_StopwatchStop(0) measures the whole time since 2010.
uint32_t qf_stopwatchStart = 0;
// Last measured duration in seconds; qf_StopwatchMinutes and qf_StopwatchSeconds split it, and
// qf_StopwatchStart resets it to 0.
int32_t qf_stopwatchMeasured = 0;

namespace {

// Shared by qf_Pi, qf_SinDeg and qf_CosDeg, so all three use the same value.
const double kPi = 3.14159265;

// Turns a host path into the platform's native form as a std::string, so callers own no heap
// string; a null result from plat_NativePath becomes an empty string.
std::string nativeOf(const char *path) {
    char *n = plat_NativePath(path);
    std::string s = n ? n : "";
    FdkFreeString(n);
    return s;
}

// True only when the path is a file (kind 1) and fopen in the given mode succeeds; the file is
// closed at once, so this only probes.
bool canOpen(const char *path, const char *mode) {
    if (plat_PathKind(path) != 1)
        return false;
    std::FILE *f = std::fopen(nativeOf(path).c_str(), mode);
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

// Errors land in ec and are dropped, so a missing file is no failure; used to clear a leftover
// temporary file.
void removeFile(const char *path) {
    std::error_code ec;
    fs::remove(nativeOf(path), ec);
}

// 1 when a file may be written at path: nothing there yet, or a file that is not read-only.
bool replaceable(const char *path) {
    // An empty path, and also the error sentinel that qf_StrIsEmpty counts as empty, never names a
    // target.
    if (qf_StrIsEmpty(path))
        return false;
    // Kind 0 is nothing there and 1 a file; a folder (2) is never replaced.
    int kind = plat_PathKind(path);
    return kind == 0 || (kind == 1 && plat_IsWritable(path));
}

// A name beside path for the file that is renamed over it once written.
std::string tempBeside(const char *path) { return std::string(path) + ".vexa-new"; }

// Writes bytes to path whole: a temporary file beside it, flushed and closed, renamed over it and
// given the old file's permissions. On any failure the old file stays as it was.
bool writeWhole(const char *path, const std::string &bytes) {
    if (!replaceable(path))
        return false;
    // The temporary file sits beside the target so the final rename stays within one folder.
    std::string temp = tempBeside(path);
    std::string nativeTemp = nativeOf(temp.c_str());
    std::FILE *f = std::fopen(nativeTemp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Each step runs even after an earlier one failed, so the file is always closed; ok stays
    // false once any step fails.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    // The old file's permissions are put on the temporary file before the rename, so the replaced
    // file keeps them; a new target keeps the defaults, and a failure here is ignored.
    if (ok && plat_PathKind(path) == 1) {
        std::error_code ec;
        fs::permissions(nativeTemp, fs::status(nativeOf(path), ec).permissions(), ec);
    }
    // The rename happens only after a complete write; if either fails the temporary file is
    // removed and the target is untouched.
    if (!ok || plat_RenameFile(temp.c_str(), path) != 0) {
        removeFile(temp.c_str());
        return false;
    }
    return true;
}

// plat_LocalTime reports success with 0.
bool localNow(struct tm *out) { return plat_LocalTime(plat_Now(), out) == 0; }

// Mode 1 pads to two digits (7 gives "07"), mode 2 prints plainly ("7"); other modes give a new
// copy of QF_MODE_ERROR_TEXT.
char *numberText(int value, int mode) {
    char buf[32];
    if (mode == 1)
        std::snprintf(buf, sizeof buf, "%02d", value);
    else if (mode == 2)
        std::snprintf(buf, sizeof buf, "%d", value);
    else
        return qf_StrCopy(QF_MODE_ERROR_TEXT);
    return qf_StrCopy(buf);
}

// One field of the local time in mode 1 or 2.
char *timeField(int tm::*field, int add, int mode) {
    // The pointer to member picks which tm field is read; all callers shown pass add 0.
    struct tm t;
    if (!localNow(&t))
        return qf_StrCopy(QF_TIME_ERROR_TEXT);
    return numberText(t.*field + add, mode);
}

// The words of a command line: blanks separate them, double quotes group (and are dropped).
FdkStrings commandWords(const char *line) {
    // Example: run "a b" c gives the words run, a b and c. A quote sets inWord, so "" alone yields
    // an empty word; an unclosed quote groups the rest of the line.
    FdkStrings words;
    qf_StrListInit(&words, 0, 0);
    std::string word;
    bool inWord = false, quoted = false;
    for (const char *c = line ? line : ""; *c; c++) {
        if (*c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((*c == ' ' || *c == '\t') && !quoted) {
            if (inWord)
                qf_StrListAppend(&words, word.c_str());
            word.clear();
            inWord = false;
        } else {
            word += *c;
            inWord = true;
        }
    }
    if (inWord)
        qf_StrListAppend(&words, word.c_str());
    return words;
}

} // namespace

// ---------------------------------------------------------------- external programs and files

char *qf_GetEnvVar(const char *name) { return plat_GetEnv(name); }

void qf_ShellCopyFile(const char *source, const char *target) {
    // Nothing happens when either path is null.
    if (source && target)
        plat_CopyFile(source, target, 0);
}

void qf_MakeFolder(const char *path) {
    // Nothing to do for an empty path or a folder that already exists.
    if (!path || !*path || plat_PathKind(path) == 2)
        return;
    // Each prefix that ends before a separator is a parent folder; create the missing ones in order.
    std::string p(path);
    // i runs up to p.size() so the whole path is the last prefix; for C:\a\b the prefix C: is
    // skipped, then C:\a and C:\a\b are made when missing.
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != '\\' && p[i] != '/')
            continue;
        std::string prefix = p.substr(0, i);
        if (prefix.empty() || prefix.back() == ':' || prefix.back() == '\\' || prefix.back() == '/')
            continue; // a drive ("C:") or a run of separators
        // A prefix that already exists, as a file or folder, is left alone.
        if (plat_PathKind(prefix.c_str()) == 0)
            plat_MakeDir(prefix.c_str());
    }
}

void qf_OpenInNotepad(const char *exePath, const char *parameters, const char *missingMessage) {
    std::string candidate = exePath ? exePath : "";
    // When the given program is missing, each tail under windir is tried in order; if none exists,
    // candidate keeps the last one tried and the test below fails.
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

// The empty test comes first, so an empty path never reaches the platform.
int qf_FileExists(const char *path) { return !qf_StrIsEmpty(path) && canOpen(path, "rb") ? 1 : 0; }

int qf_FileIsWritable(const char *path) {
    // Both the platform's writable flag and a real read-write open must succeed.
    return !qf_StrIsEmpty(path) && plat_IsWritable(path) && canOpen(path, "r+b") ? 1 : 0;
}

int qf_ReadTextFileLines(const char *path, FdkStrings *out) {
    if (!out)
        return 0;
    // out is set up before any check, so every failure returns an empty list.
    qf_StrListInit(out, 0, 0);
    if (qf_StrIsEmpty(path) || plat_PathKind(path) != 1)
        return 0;
    std::FILE *f = std::fopen(nativeOf(path).c_str(), "rb");
    if (!f)
        return 0;
    std::string data;
    char buf[4096];
    // The whole file is read into memory before it is split.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        data.append(buf, n);
    std::fclose(f);
    // A line longer than kPiece continues as the next piece: a 5000-byte line gives pieces of
    // 2047, 2047 and 906 bytes. A final line end adds no empty piece.
    const size_t kPiece = 2047;
    for (size_t pos = 0; pos < data.size();) {
        std::string piece;
        bool cut = false;
        for (size_t taken = 0; pos < data.size() && taken < kPiece; taken++) {
            char c = data[pos];
            if (c == '\n' || c == '\r') {
                // CR LF is consumed as one line end, a lone CR or LF as one.
                pos += c == '\r' && pos + 1 < data.size() && data[pos + 1] == '\n' ? 2 : 1;
                break;
            }
            // Once a NUL is seen, the rest of the piece up to its end is skipped.
            cut = cut || c == '\0';
            if (!cut)
                piece += c;
            pos++;
        }
        qf_StrListAppend(out, piece.c_str());
    }
    return 1;
}

// ---------------------------------------------------------------- date and time

uint32_t qf_SecondsSince2010(void) { return static_cast<uint32_t>(plat_Now() - QF_SECONDS_1970_TO_2010); }

char *qf_YearText(int twoDigits) {
    struct tm t;
    if (!localNow(&t))
        return qf_StrCopy(QF_TIME_ERROR_TEXT);
    // tm_year counts from 1900; twoDigits keeps only the last two digits of a four-digit year.
    std::string year = std::to_string(t.tm_year + 1900);
    return qf_StrCopy(twoDigits ? (year.size() > 2 ? year.substr(2) : std::string()).c_str() : year.c_str());
}

char *qf_MonthText(int mode) {
    struct tm t;
    if (!localNow(&t))
        return qf_StrCopy(QF_TIME_ERROR_TEXT);
    // Modes 3 and 4 give names; qf_MonthName gets the month as 1 to 12 and a flag for the short
    // form.
    if (mode == 3 || mode == 4)
        return qf_MonthName(t.tm_mon + 1, mode == 4);
    return numberText(t.tm_mon + 1, mode);
}

char *qf_DayOfMonthText(int mode) { return timeField(&tm::tm_mday, 0, mode); }

char *qf_HourText(int mode, int twentyFour) {
    struct tm t;
    if (!localNow(&t))
        return qf_StrCopy(QF_TIME_ERROR_TEXT);
    int hour = t.tm_hour;
    // 13 to 23 become 1 to 11; 0 and 12 are unchanged.
    if (!twentyFour && hour > 12)
        hour -= 12;
    return numberText(hour, mode);
}

char *qf_MinuteText(int mode) { return timeField(&tm::tm_min, 0, mode); }

char *qf_SecondText(int mode) { return timeField(&tm::tm_sec, 0, mode); }

// ---------------------------------------------------------------- stopwatch

uint32_t qf_StopwatchStart(void) {
    // Resetting measured makes minutes and seconds read 0 until the next stop.
    qf_stopwatchStart = qf_SecondsSince2010();
    qf_stopwatchMeasured = 0;
    return qf_stopwatchStart;
}

int32_t qf_StopwatchStop(int32_t seconds) {
    // A non-zero seconds overrides the clock. Otherwise the difference is taken unsigned, then
    // cast: start 1000 and now 1130 give 130, split into 2 minutes and 10 seconds.
    qf_stopwatchMeasured = seconds ? seconds : static_cast<int32_t>(qf_SecondsSince2010() - qf_stopwatchStart);
    return qf_stopwatchMeasured;
}

int32_t qf_StopwatchMinutes(void) { return qf_stopwatchMeasured < 60 ? 0 : qf_stopwatchMeasured / 60; }

int32_t qf_StopwatchSeconds(void) { return qf_stopwatchMeasured - 60 * qf_StopwatchMinutes(); }

// ---------------------------------------------------------------- operations no live path calls

double qf_RandomInRange(int low, int high, int divisor) {
    // The returned low is not divided by divisor.
    if (low >= high || high < 1) // a high below 1 leaves nothing to draw from
        return low;
    int value;
    do {
        // Draws lie in 1 to high and are redrawn below low, so results lie in max(low, 1) to high;
        // low 3 and high 5 give 3, 4 or 5.
        value = std::rand() % high + 1;
    } while (value < low);
    return divisor ? static_cast<double>(value) / divisor : value;
}

void qf_ShellOpen(const char *file, const char *parameters) { plat_ShellOpen(file, parameters ? parameters : ""); }

void qf_OpenInPaint(const char *parameters) { qf_ShellOpen("C:\\WINDOWS\\system32\\mspaint.exe", parameters); }

void qf_OpenInPhotoshop(const char *parameters) {
    qf_ShellOpen("C:\\Program Files\\Adobe\\Adobe Technical Communication Suite 2\\Adobe Photoshop CS4\\Photoshop.exe",
                 parameters);
}

void qf_OpenInVisio(const char *parameters) {
    qf_ShellOpen("C:\\Program Files\\Microsoft Office\\Visio11\\VISIO.EXE", parameters);
}

void qf_OpenTestFile(void) { qf_ShellOpen("C:\\temp\\delete\\bike.jpg", ""); }

void qf_ShowInExplorer(const char *path) {
    std::string parameters = std::string("/select,") + (path ? path : "");
    qf_ShellOpen("explorer", parameters.c_str());
}

int qf_RunCommandLine(const char *commandLine) {
    FdkStrings words = commandWords(commandLine);
    int result = -1;
    if (words.len > 0) {
        // A view over words without copies; its strings are freed once, through words.
        FdkStrings arguments = {words.len - 1, words.val + 1};
        result = plat_StartProgram(words.val[0], &arguments);
    }
    qf_StrListFree(&words);
    return result;
}

void qf_ShellCopyFolder(const char *source, const char *target) {
    if (plat_PathKind(source) != 2 || qf_StrIsEmpty(target))
        return;
    qf_MakeFolder(target);
    std::error_code ec;
    // Any directory error ends the loop silently.
    for (fs::directory_iterator it(nativeOf(source), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Children are joined with a backslash; sub-folders recurse, and files go through
        // qf_CopyFile, so each target file is replaced whole.
        std::string from = std::string(source) + "\\" + name, to = std::string(target) + "\\" + name;
        if (plat_PathKind(from.c_str()) == 2)
            qf_ShellCopyFolder(from.c_str(), to.c_str());
        else
            qf_CopyFile(from.c_str(), to.c_str());
    }
}

int qf_CopyFile(const char *source, const char *target) {
    // The source must be a file and the target empty or a writable file.
    if (plat_PathKind(source) != 1 || !replaceable(target))
        return 0;
    std::string temp = tempBeside(target);
    // The copy goes to the temporary file first, so a failed copy never touches the target.
    if (plat_CopyFile(source, temp.c_str(), 1) != 0 || plat_RenameFile(temp.c_str(), target) != 0) {
        removeFile(temp.c_str());
        return 0;
    }
    return 1;
}

int qf_PathExists(const char *path) { return plat_PathKind(path) != 0 ? 1 : 0; }

int qf_WriteLinesToFile(const char *path, const FdkStrings *list, const char *separator) {
    std::string bytes;
    // The separator follows every entry, the last included: ["a", "b"] with a null separator gives
    // a\r\nb\r\n. Null entries count as empty.
    const char *end = separator ? separator : "\r\n";
    // A null list or value array writes an empty file.
    for (uint32_t i = 0; list && list->val && i < list->len; i++) {
        bytes += list->val[i] ? list->val[i] : "";
        bytes += end;
    }
    return writeWhole(path, bytes) ? 1 : 0;
}

int32_t qf_FileModifiedStamp(const char *path) {
    int64_t modified = plat_ModifiedTime(path);
    if (modified < 0)
        return 0;
    time_t t = static_cast<time_t>(modified);
    // gmtime returns a shared buffer and works in UTC, not local time.
    const struct tm *u = std::gmtime(&t);
    if (!u)
        return 0;
    // 108000 is 30 x 3600 and 1296000 is 12 x 108000, so each month is weighted as 30 days and
    // each year as 12 such months.
    return u->tm_sec + 60 * u->tm_min + 3600 * u->tm_mday + 108000 * u->tm_mon + 1296000 * u->tm_year;
}

char *qf_AmPmText(int capitals, int withPeriods) {
    struct tm t;
    if (!localNow(&t))
        return qf_StrCopy(QF_TIME_ERROR_TEXT);
    // Hours 0 to 12 pick the "am" column and 13 to 23 the "pm" column.
    bool am = t.tm_hour <= 12;
    const char *texts[2][2][2] = {{{"pm", "am"}, {"p.m.", "a.m."}}, {{"PM", "AM"}, {"P.M.", "A.M."}}};
    // Only capitals equal to 5 selects the upper-case row.
    return qf_StrCopy(texts[capitals == 5][withPeriods ? 1 : 0][am]);
}

char *qf_WeekdayText(int mode) {
    struct tm t;
    if (!localNow(&t))
        return qf_StrCopy(QF_TIME_ERROR_TEXT);
    // The mode is checked only after the local time was obtained, so a clock failure wins over a
    // bad mode.
    if (mode != 3 && mode != 4)
        return qf_StrCopy(QF_MODE_ERROR_TEXT);
    return qf_DayName(t.tm_wday + 1, mode == 4);
}

// Integer division drops the part of the current day.
int32_t qf_DaysSince1970(void) { return static_cast<int32_t>(plat_Now() / 86400); }

void qf_Beep(int frequency, int duration) { plat_Beep(frequency, duration); }

double qf_AbsDiff(double a, double b) { return std::fabs(a - b); }

double qf_Pi(void) { return kPi; }

double qf_SinDeg(double degrees) { return std::sin(degrees * kPi / 180); }

double qf_CosDeg(double degrees) { return std::cos(degrees * kPi / 180); }

double qf_Pow(double base, double exponent) { return std::pow(base, exponent); }

double qf_Sqrt(double x) { return std::sqrt(x); }
