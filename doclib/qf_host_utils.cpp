// Host utilities.
#include "qf_host_utils.h"

#include <string>

#include "../host/fdk_base.h"
#include "../host/fdk_props.h"
#include "../host/fdk_props_doc.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_system.h"
#include "qf_text_cells.h"

FdkObjectId qf_GetFlowByName(FdkObjectId docId, const char *flowName, int caseSensitive) {
    if (!flowName || !flowName[0] || FdkStrICmp(flowName, "Main") == 0)
        return FdkGetId(0, docId, FDK_P_DOC_MAIN_FLOW);
    for (FdkObjectId f = FdkGetId(0, docId, FDK_P_DOC_FIRST_FLOW); f; f = FdkGetId(docId, f, FDK_P_FLOW_NEXT)) {
        char *name = FdkGetString(docId, f, FDK_P_NAME);
        int same = name[0] && (caseSensitive ? FdkStrCmp(name, flowName) : FdkStrICmp(name, flowName)) == 0;
        FdkFreeString(name);
        if (same)
            return f;
    }
    return 0;
}

FdkObjectId qf_FindTable(FdkObjectId docId, const char *title, const char *formatTag, int caseSensitive) {
    bool anyTitle = !title || !title[0], anyTag = !formatTag || !formatTag[0];
    if (!docId || (anyTitle && anyTag))
        return 0;
    auto same = [caseSensitive](const char *a, const char *b) {
        return (caseSensitive ? FdkStrCmp(a, b) : FdkStrICmp(a, b)) == 0;
    };
    for (FdkObjectId t = FdkGetId(0, docId, FDK_P_DOC_FIRST_TABLE); t; t = FdkGetId(docId, t, FDK_P_TABLE_NEXT)) {
        bool match = true;
        if (!anyTitle) {
            FdkObjectId pgf = FdkGetId(docId, t, FDK_P_TABLE_TITLE_PGF);
            char *text = pgf ? qf_GetText(docId, pgf, 100, 0, 0) : FdkStrCopy("");
            match = same(text, title);
            FdkFreeString(text);
        }
        if (match && !anyTag) {
            char *tag = FdkGetString(docId, t, FDK_P_TABLE_FORMAT_NAME);
            match = same(tag, formatTag);
            FdkFreeString(tag);
        }
        if (match)
            return t;
    }
    return 0;
}

char *qf_GetLanguageName(void) {
    static const char *const names[] = {
        "English", "British", "German", "Swiss German", "French", "Canadian French", "Spanish", "Catalan",
        "Italian", "Portuguese", "Brazilian", "Danish", "Dutch", "Norwegian", "Nynorsk", "Finnish", "Swedish",
        "Japanese", "Traditional Chinese", "Simplified Chinese", "Korean", "New German", "New Swiss German",
        "New Dutch", "Greek", "Russian", "Czech", "Polish", "Hungarian", "Turkish", "Slovak", "Slovenian",
        "Bulgarian", "Croatian", "Estonian", "Latvian", "Lithuanian", "Romanian"};
    int code = FdkGetInt(0, 0, FDK_P_SESS_LANGUAGE);
    int count = static_cast<int>(sizeof names / sizeof names[0]);
    return FdkStrCopy(code >= 1 && code <= count ? names[code - 1] : "English");
}

char *qf_GetHostVersion(int withMinor) {
    int major = FdkGetInt(0, 0, FDK_P_SESS_HOST_MAJOR);
    if (withMinor)
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%d.%d", major, FdkGetInt(0, 0, FDK_P_SESS_HOST_MINOR));
    else
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%d", major);
    return FdkStrCopy(qf_formatBuffer);
}

char *qf_GetUserSettingsFolder(const char *variable, const char *subFolder, int trailingSeparator) {
    char *value = qf_GetEnvVar(variable && *variable ? variable : "APPDATA");
    if (!value || !*value) {
        FdkFreeString(value);
        value = FdkStrCopy(QF_UNSET_ENV_TEXT);
    }
    char *version = qf_GetHostVersion(FdkGetInt(0, 0, FDK_P_SESS_HOST_MINOR) != 0);
    const char *tail = trailingSeparator ? "\\" : "";
    if (subFolder && *subFolder)
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%s\\Adobe\\FrameMaker\\%s\\Quillfen\\%s%s", value,
                   version, subFolder, tail);
    else
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%s\\Adobe\\FrameMaker\\%s\\Quillfen%s", value, version,
                   tail);
    FdkFreeString(value);
    FdkFreeString(version);
    return FdkStrCopy(qf_formatBuffer);
}

void qf_SetFlagOnObjects(FdkObjectId docId, const FdkInts *objects) {
    if (!docId || !objects || !objects->val)
        return;
    for (uint32_t i = 0; i < objects->len; i++)
        FdkSetInt(docId, static_cast<FdkObjectId>(objects->val[i]), FDK_P_INSET_LOCKED, 1);
}

void qf_OffsetWindow(FdkObjectId docId, int offset, int shrinkHeight) {
    const int moved[] = {FDK_P_DOC_WINDOW_X, FDK_P_DOC_WINDOW_Y, FDK_P_DOC_WINDOW_WIDTH};
    for (int prop : moved)
        FdkSetInt(0, docId, prop, FdkGetInt(0, docId, prop) + offset);
    if (shrinkHeight == 1)
        FdkSetInt(0, docId, FDK_P_DOC_WINDOW_HEIGHT, FdkGetInt(0, docId, FDK_P_DOC_WINDOW_HEIGHT) - offset);
}

namespace {

char *nameFrom(const char *const *names, int count, int n, int shortName) {
    if (n < 1 || n > count)
        return FdkStrCopy("error, out of range");
    std::string name = names[n - 1];
    return FdkStrCopy(shortName ? name.substr(0, 3).c_str() : name.c_str());
}

} // namespace

char *qf_MonthName(int month, int shortName) {
    static const char *const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    return nameFrom(kMonths, 12, month, shortName);
}

char *qf_DayName(int day, int shortName) {
    static const char *const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return nameFrom(kDays, 7, day, shortName);
}
