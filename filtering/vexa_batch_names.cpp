// Batch output name patterns: the report name, the output folder of each scheme and the PDF and
// XML file names.
#include "vexa_batch.h"

#include <string.h>

#include <string>

#include "../foundation/qf_lists.h"
#include "../foundation/qf_stralgo.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../plugin/vexa_local_settings.h"
#include "../plugin/vexa_messages.h"
#include "vexa_filtering.h"

namespace {

// Replaces every occurrence of the placeholder (any case) by the value, when it occurs.
void fill(char **text, const char *placeholder, const char *value) {
    if (qf_StrFind(*text, placeholder, 0, 0) >= 0)
        qf_StrReplaceAll(text, placeholder, value, 0);
}

// Replaces the placeholder by a date or time text that is read only when the placeholder occurs.
void fillNow(char **text, const char *placeholder, char *(*read)(int), int mode) {
    if (qf_StrFind(*text, placeholder, 0, 0) < 0)
        return;
    char *value = read(mode);
    qf_StrReplaceAll(text, placeholder, value, 0);
    qf_StrFree(&value);
}

char *hour24(int mode) { return qf_HourText(mode, 1); }

// A scheme name (it comes from a scheme data file) as one file-name part: no separators, no
// character a file name cannot hold, not empty, not "." or "..", no trailing dot or blank (the
// file system would drop it) and no device name ("_" goes before it), so that it never names a
// place outside the output folder or the source itself.
std::string safeName(const char *name) {
    std::string out = name ? name : "";
    for (char &c : out)
        if (static_cast<unsigned char>(c) < 32 || strchr("\\/:*?\"<>|", c))
            c = '_';
    if (out.find_first_not_of('.') == std::string::npos)
        out.assign(out.empty() ? 1 : out.size(), '_');
    while (!out.empty() && (out.back() == '.' || out.back() == ' '))
        out.back() = '_';
    return vexa_BatchNameIsDevice(out.c_str()) ? "_" + out : out;
}

std::string schemeNumber(int number) {
    char text[16];
    snprintf(text, sizeof text, number < 10 ? "0%d" : "%d", number);
    return text;
}

} // namespace

char *vexa_ExpandDatePattern(void) {
    char *name = qf_StrCopy(vexa_bfReportPattern ? vexa_bfReportPattern : "");
    fillNow(&name, "<year>", qf_YearText, 0);
    fillNow(&name, "<month>", qf_MonthText, 1);
    fillNow(&name, "<day>", qf_DayOfMonthText, 1);
    fillNow(&name, "<hour>", hour24, 1);
    fillNow(&name, "<min>", qf_MinuteText, 1);
    fillNow(&name, "<minute>", qf_MinuteText, 1);
    fillNow(&name, "<sec>", qf_SecondText, 1);
    fillNow(&name, "<second>", qf_SecondText, 1);
    return name;
}

char *vexa_MakeBatchOutputFolderName(FdkObjectId doc, const char *category, const char *scheme,
                                     const char *pattern) {
    char *name = qf_StrCopy(pattern ? pattern : "");
    fill(&name, "<scheme_name>", safeName(scheme).c_str());
    if (qf_StrFind(name, "<scheme_num>", 0, 0) >= 0) {
        FdkStrings schemes = vexa_ListConfigSchemeNames(doc, category, 0, 2, vexa_bfSchemeTypes, 0, 0);
        int number = qf_StrListIndexOf(&schemes, scheme ? scheme : "", 0) + 1;
        qf_StrListFree(&schemes);
        fill(&name, "<scheme_num>", schemeNumber(number).c_str());
    }
    return name;
}

char *vexa_MakeBatchFileName(const char *outputFileName, const char *scheme, int schemeNumber,
                             const char *folderName, const char *pattern) {
    char *name = qf_StrCopy(pattern ? pattern : "");
    fill(&name, "<scheme_name>", safeName(scheme).c_str());
    fill(&name, "<scheme_num>", ::schemeNumber(schemeNumber).c_str());
    fill(&name, "<folder_name>", folderName ? folderName : "");
    if (qf_StrFind(name, "<src_file_name>", 0, 0) >= 0) {
        // the file name itself: a folder part (and a dot in it) does not count
        std::string file = outputFileName ? outputFileName : "";
        size_t slash = file.find_last_of("\\/");
        if (slash != std::string::npos)
            file.erase(0, slash + 1);
        size_t dot = file.rfind('.');
        fill(&name, "<src_file_name>", dot == std::string::npos ? "" : file.substr(0, dot).c_str());
    }
    return name;
}

int vexa_PatternHasSchemePlaceholder(const char *pattern) {
    return qf_StrFind(pattern, "<scheme_name>", 0, 0) >= 0 || qf_StrFind(pattern, "<scheme_num>", 0, 0) >= 0 ? 1 : 0;
}

int vexa_BatchPathStaysInside(const char *relative) {
    std::string r = relative ? relative : "";
    for (char &c : r)
        if (c == '/')
            c = '\\';
    if (!r.empty() && (r[0] == '\\' || r.find(':') != std::string::npos))
        return 0;
    for (size_t start = 0; start <= r.size();) {
        size_t end = r.find('\\', start);
        if (end == std::string::npos)
            end = r.size();
        std::string part = r.substr(start, end - start);
        // a device name (NUL, COM1, ...) is no place in the folder: what is written there is gone
        if (part == ".." || part == "." || vexa_BatchNameIsDevice(part.c_str()))
            return 0;
        start = end + 1;
    }
    return 1;
}

int vexa_BatchNameIsDevice(const char *name) {
    std::string stem = name ? name : "";
    stem = stem.substr(0, stem.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    static const char *const devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                          "COM5", "COM6", "COM7", "COM8", "COM9", "COM\xC2\xB9", "COM\xC2\xB2",
                                          "COM\xC2\xB3", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7",
                                          "LPT8", "LPT9", "LPT\xC2\xB9", "LPT\xC2\xB2", "LPT\xC2\xB3"};
    for (const char *d : devices)
        if (qf_StrIEqual(stem.c_str(), d))
            return 1;
    return 0;
}

int vexa_BatchNameHasBadCharacter(const char *name) {
    for (const char *c = name ? name : ""; *c; c++)
        if (static_cast<unsigned char>(*c) < 32 || strchr("<>:\"|?*", *c))
            return 1;
    return 0;
}

char *vexa_BatchReportPath(const char *folder) {
    char *expanded = vexa_ExpandDatePattern();
    std::string name = expanded ? expanded : "";
    qf_StrFree(&expanded);
    std::string base = folder ? folder : "";
    if (base.empty())
        return qf_StrCopy(""); // a file never saved has no folder to hold a report
    if (base.back() != '\\' && base.back() != '/')
        base += '\\';
    // One file in the folder: no folder part, and no trailing dot or blank the file system drops.
    bool usable = !name.empty() && name.find_first_of("\\/") == std::string::npos &&
                  vexa_BatchPathStaysInside(name.c_str()) && !vexa_BatchNameHasBadCharacter(name.c_str()) &&
                  !vexa_BatchNameIsDevice(name.c_str()) && name.back() != '.' && name.back() != ' ';
    std::string path = base + name;
    // A file that is there already (a chapter, the book, an earlier report) is never written
    // over: the report takes the first free numbered name instead.
    size_t dot = name.rfind('.');
    std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    std::string extension = name.substr(stem.size());
    for (int n = 2; usable && qf_PathExists(path.c_str()); n++) {
        usable = n <= 99;
        path = base + stem + "_(" + std::to_string(n) + ")" + extension;
    }
    if (usable)
        return qf_StrCopy(path.c_str());
    char *text = vexa_FillMessageText("VEXA_MSG_FILTER_50", -1, vexa_bfReportPattern ? vexa_bfReportPattern : "",
                                      name.c_str(), nullptr);
    vexa_ShowMessage(text);
    qf_StrFree(&text);
    return qf_StrCopy("");
}
