// Host utilities.
#include "qf_host_utils.h"

#include <algorithm>
#include <initializer_list>
#include <climits>
#include <cstdint>
#include <sstream>
#include <string>

#include "../host/fdk_base.h"
#include "../host/fdk_props.h"
#include "../host/fdk_props_doc.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_ui.h"
#include "../xpath/xpath_pool.h"
#include "qf_attributes.h"
#include "qf_cancel.h"
#include "qf_elements.h"
#include "qf_text_cells.h"

// An empty or null name, or "Main" in any case, goes straight to the main flow without a scan.
// Otherwise the flow list is walked in document order and the first match is returned, so among
// duplicate names the earliest flow wins.
FdkObjectId qf_GetFlowByName(FdkObjectId docId, const char *flowName, int caseSensitive) {
    if (!flowName || !flowName[0] || FdkStrICmp(flowName, "Main") == 0)
        return FdkGetId(0, docId, FDK_P_DOC_MAIN_FLOW);
    for (FdkObjectId f = FdkGetId(0, docId, FDK_P_DOC_FIRST_FLOW); f; f = FdkGetId(docId, f, FDK_P_FLOW_NEXT)) {
        char *name = FdkGetString(docId, f, FDK_P_NAME);
        // A flow with an empty name never matches, even case-insensitively. Each name from the
        // host is freed right after the comparison, before the possible return.
        int same = name[0] && (caseSensitive ? FdkStrCmp(name, flowName) : FdkStrICmp(name, flowName)) == 0;
        FdkFreeString(name);
        if (same)
            return f;
    }
    return 0;
}

// Walks the document's table list and returns the first table for which every given criterion
// matches; an empty criterion is skipped. For example, a title "Prices" with no tag returns the
// first table titled exactly "Prices". With both criteria empty, 0 is returned without a scan,
// since every table would match.
FdkObjectId qf_FindTable(FdkObjectId docId, const char *title, const char *formatTag, int caseSensitive) {
    bool anyTitle = !title || !title[0], anyTag = !formatTag || !formatTag[0];
    if (!docId || (anyTitle && anyTag))
        return 0;
    // caseSensitive chooses byte comparison or case-insensitive comparison, for both the title and
    // the tag.
    auto same = [caseSensitive](const char *a, const char *b) {
        return (caseSensitive ? FdkStrCmp(a, b) : FdkStrICmp(a, b)) == 0;
    };
    for (FdkObjectId t = FdkGetId(0, docId, FDK_P_DOC_FIRST_TABLE); t; t = FdkGetId(docId, t, FDK_P_TABLE_NEXT)) {
        bool match = true;
        if (!anyTitle) {
            FdkObjectId pgf = FdkGetId(docId, t, FDK_P_TABLE_TITLE_PGF);
            // Only the first 100 bytes of the title paragraph are read, so a longer title argument
            // cannot match. A table without a title paragraph compares as a copy of "", which a
            // non-empty title never equals; copying it keeps the free below uniform.
            char *text = pgf ? qf_GetText(docId, pgf, 100, 0, 0) : FdkStrCopy("");
            match = same(text, title);
            FdkFreeString(text);
        }
        // The tag is fetched only when the title test passed, so a rejected table costs no second
        // host call.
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

// Maps the session's 1-based language code to a name in the table; for example, code 3 gives
// names[2], "German". Codes outside 1 to the table length, including 0 and negatives, fall back to
// "English". The caller owns the returned copy.
char *qf_GetLanguageName(void) {
    static const char *const names[] = {
        "English", "British", "German", "Swiss German", "French", "Canadian French", "Spanish", "Catalan",
        "Italian", "Portuguese", "Brazilian", "Danish", "Dutch", "Norwegian", "Nynorsk", "Finnish", "Swedish",
        "Japanese", "Traditional Chinese", "Simplified Chinese", "Korean", "New German", "New Swiss German",
        "New Dutch", "Greek", "Russian", "Czech", "Polish", "Hungarian", "Turkish", "Slovak", "Slovenian",
        "Bulgarian", "Croatian", "Estonian", "Latvian", "Lithuanian", "Romanian"};
    int code = FdkGetInt(0, 0, FDK_P_SESS_LANGUAGE);
    // count follows the table, so adding names widens the accepted range of codes.
    int count = static_cast<int>(sizeof names / sizeof names[0]);
    return FdkStrCopy(code >= 1 && code <= count ? names[code - 1] : "English");
}

// Formats into the shared qf_formatBuffer and returns a copy, so the result survives later use of
// that buffer. For example, major 15 and minor 1 with withMinor gives "15.1".
char *qf_GetHostVersion(int withMinor) {
    int major = FdkGetInt(0, 0, FDK_P_SESS_HOST_MAJOR);
    if (withMinor)
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%d.%d", major, FdkGetInt(0, 0, FDK_P_SESS_HOST_MINOR));
    else
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%d", major);
    return FdkStrCopy(qf_formatBuffer);
}

// The path is the variable's value, then a fixed folder chain, the host version, the plug-in's
// folder, the optional sub-folder and the optional trailing backslash. For example, version 15
// with sub-folder "cfg" and trailingSeparator gives a result ending in "\\15\\Quillfen\\cfg\\".
char *qf_GetUserSettingsFolder(const char *variable, const char *subFolder, int trailingSeparator) {
    char *value = qf_GetEnvVar(variable && *variable ? variable : "APPDATA");
    // An unset or empty value becomes QF_UNSET_ENV_TEXT, so a path string is still returned. The
    // value is freed first, because it may be an allocated empty string.
    if (!value || !*value) {
        FdkFreeString(value);
        value = FdkStrCopy(QF_UNSET_ENV_TEXT);
    }
    // The minor part is added only when it is not 0: version 15.0 gives "15" and 15.1 gives
    // "15.1".
    char *version = qf_GetHostVersion(FdkGetInt(0, 0, FDK_P_SESS_HOST_MINOR) != 0);
    const char *tail = trailingSeparator ? "\\" : "";
    if (subFolder && *subFolder)
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%s\\Adobe\\FrameMaker\\%s\\Quillfen\\%s%s", value,
                   version, subFolder, tail);
    else
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%s\\Adobe\\FrameMaker\\%s\\Quillfen%s", value, version,
                   tail);
    // Both intermediate strings are freed before the result is copied out of the shared buffer.
    FdkFreeString(value);
    FdkFreeString(version);
    return FdkStrCopy(qf_formatBuffer);
}

// ---------------------------------------------------------------- formats applied to text

namespace {

// The property list of the document's format of that kind and name; false when there is none.
bool formatProps(FdkObjectId docId, int kind, const char *formatName, FdkPropVals *props) {
    // The format is looked up only when the document and the name are present. On success props
    // receives its property list, which each caller frees with FdkFreePropVals after applying it.
    FdkObjectId format = docId && !qf_StrIsEmpty(formatName) ? FdkGetNamedObject(docId, kind, formatName) : 0;
    if (!format)
        return false;
    *props = FdkGetProps(docId, format);
    return true;
}

} // namespace

// Applies every property of the named character format to the range in one host call. It returns 0
// without touching text when the range, its start object or the format is missing. props starts
// empty, so an early return has nothing to free.
int qf_ApplyCharFormatToRange(FdkObjectId docId, const FdkTextRange *range, const char *formatName) {
    FdkPropVals props{0, nullptr};
    if (!range || !range->beg.objId || !formatProps(docId, FDK_KIND_CHAR_FORMAT, formatName, &props))
        return 0;
    FdkSetTextProps(docId, range, &props);
    FdkFreePropVals(&props);
    return 1;
}

int qf_ApplyCharFormat(FdkObjectId docId, FdkObjectId pgfId, const char *formatName) {
    if (!docId || !pgfId)
        return 0;
    // The range runs from offset 0 to FDK_OFFSET_END of the paragraph, so the whole paragraph gets
    // the format.
    FdkTextRange range{{pgfId, 0}, {pgfId, FDK_OFFSET_END}};
    return qf_ApplyCharFormatToRange(docId, &range, formatName);
}

// Same pattern for paragraph formats, but the properties are set on the paragraph object rather
// than on a text range. A document of 0 shows up as the format lookup failing.
int qf_ApplyPgfFormat(FdkObjectId docId, FdkObjectId pgfId, const char *formatName) {
    FdkPropVals props{0, nullptr};
    if (!pgfId || !formatProps(docId, FDK_KIND_PGF_FORMAT, formatName, &props))
        return 0;
    FdkSetProps(docId, pgfId, &props);
    FdkFreePropVals(&props);
    return 1;
}

// Works in two steps: it clears character overrides over the range, then reapplies the paragraph's
// own named format. A negative end means the paragraph's end; for example, start 4 and end -1
// reset everything from offset 4 on.
void qf_ResetPgfFormatting(FdkObjectId docId, FdkObjectId pgfId, int start, int end) {
    if (!docId || !pgfId)
        return;
    FdkTextRange range{{pgfId, start}, {pgfId, end < 0 ? FDK_OFFSET_END : end}};
    // Only the identifier and the integer type are set; value-initialisation leaves the integer
    // itself 0.
    FdkPropVal reset{};
    reset.propIdent = FDK_TP_RESET;
    reset.propVal.valType = FDK_VAL_INT;
    FdkSetTextPropVal(docId, &range, &reset);
    // The paragraph's name is used as its format tag. When the name is empty, qf_ApplyPgfFormat
    // finds no format and the second step does nothing.
    char *own = FdkGetString(docId, pgfId, FDK_P_NAME);
    qf_ApplyPgfFormat(docId, pgfId, own);
    FdkFreeString(own);
}

// ---------------------------------------------------------------- flags and window placement

void qf_SetFlagOnObjects(FdkObjectId docId, const FdkInts *objects) {
    // Sets FDK_P_INSET_LOCKED to 1 on each id in list order, bounded by objects->len. A document
    // of 0, a null list or a null value array returns at once.
    if (!docId || !objects || !objects->val)
        return;
    for (uint32_t i = 0; i < objects->len; i++)
        FdkSetInt(docId, static_cast<FdkObjectId>(objects->val[i]), FDK_P_INSET_LOCKED, 1);
}

// x, y and width each grow by offset, and a negative offset moves the window left and up and
// narrows it. Height shrinks only when shrinkHeight is exactly 1. For example, offset 20 on a
// window at 100,100 with width 800 gives 120,120 with width 820.
void qf_OffsetWindow(FdkObjectId docId, int offset, int shrinkHeight) {
    const int moved[] = {FDK_P_DOC_WINDOW_X, FDK_P_DOC_WINDOW_Y, FDK_P_DOC_WINDOW_WIDTH};
    for (int prop : moved)
        FdkSetInt(0, docId, prop, FdkGetInt(0, docId, prop) + offset);
    if (shrinkHeight == 1)
        FdkSetInt(0, docId, FDK_P_DOC_WINDOW_HEIGHT, FdkGetInt(0, docId, FDK_P_DOC_WINDOW_HEIGHT) - offset);
}

// Hiding and reshowing the document refreshes its window. The four placement values are read first
// and written back afterwards, so the window ends at its original place and size.
void qf_RefreshWindow(FdkObjectId docId) {
    if (!docId)
        return;
    const int props[] = {FDK_P_DOC_WINDOW_X, FDK_P_DOC_WINDOW_Y, FDK_P_DOC_WINDOW_WIDTH, FDK_P_DOC_WINDOW_HEIGHT};
    int place[4];
    for (int i = 0; i < 4; i++)
        place[i] = FdkGetInt(0, docId, props[i]);
    FdkSetInt(0, docId, FDK_P_DOC_SHOWN, 0);
    FdkSetInt(0, docId, FDK_P_DOC_SHOWN, 1);
    for (int i = 0; i < 4; i++)
        FdkSetInt(0, docId, props[i], place[i]);
}

// ---------------------------------------------------------------- settings kept on elements

namespace {

// Settings are stored as attribute values on an element. This finds, through qf_FindElementWith,
// an element with the tag that carries the attribute with any value ("*"). It returns 0 when the
// document, the tag or the attribute name is empty.
FdkObjectId settingElement(FdkObjectId docId, const char *tag, const char *attrName) {
    if (!docId || qf_StrIsEmpty(tag) || qf_StrIsEmpty(attrName))
        return 0;
    return qf_FindElementWith(docId, 0, tag, attrName, "*", "");
}

} // namespace

// *out is freed and replaced only once an element is found, so on a 0 return the caller's list is
// untouched.
int qf_GetTaggedElementAttrValues(FdkObjectId docId, const char *tag, const char *attrName, FdkStrings *out) {
    FdkObjectId elem = settingElement(docId, tag, attrName);
    if (!elem || !out)
        return 0;
    qf_StrListFree(out);
    *out = qf_GetAttrValues(docId, elem, attrName, -1, 0, 0);
    return 1;
}

// kind decides how the attribute value becomes the result. When no element is found the function
// returns 0, and for the text kind it also writes QF_ERROR_SENTINEL into *out, so a missing
// setting differs from an empty one.
int qf_GetElementSetting(FdkObjectId docId, const char *tag, const char *attrName, char **out, int kind) {
    FdkObjectId elem = settingElement(docId, tag, attrName);
    if (!elem) {
        if (kind == QF_SETTING_TEXT && out)
            qf_StrAssign(out, QF_ERROR_SENTINEL);
        return 0;
    }
    // The list kind ignores out and replaces the global qf_listEditorResult, freeing the previous
    // list first.
    if (kind == QF_SETTING_LIST) {
        qf_StrListFree(&qf_listEditorResult);
        qf_listEditorResult = qf_GetAttrValues(docId, elem, attrName, -1, 0, 0);
        return 1;
    }
    char *value = nullptr;
    qf_GetAttrValue(docId, elem, attrName, &value);
    // result starts at 1, so the text kind and unknown kinds return 1 whenever the element exists.
    int result = 1;
    switch (kind) {
    // Only an exact, case-sensitive "True" gives 1; "true" or "1" give 0.
    case QF_SETTING_BOOL: result = FdkStrCmp(value, "True") == 0 ? 1 : 0; break;
    case QF_SETTING_NUMBER: result = FdkAtoi(value); break;
    case QF_SETTING_TEXT:
        if (out)
            qf_StrAssign(out, value);
        break;
    case QF_SETTING_FREQUENCY:
        // "Never" gives 3, "Once" gives 2, and anything else, including an empty value, gives 1.
        result = FdkStrCmp(value, "Never") == 0 ? 3 : FdkStrCmp(value, "Once") == 0 ? 2 : 1;
        break;
    default: break;
    }
    qf_StrFree(&value);
    return result;
}

// ---------------------------------------------------------------- small lookups

int qf_GetColorNames(FdkObjectId docId, int objectType, FdkStrings *out) {
    // Any type but colours returns -1 without touching *out. Document 0 means the active document;
    // with no active document, *out is emptied and the count is 0. out may be null when only the
    // count is wanted.
    if (objectType != FDK_KIND_COLOR)
        return -1;
    if (!docId)
        docId = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (out)
        qf_StrListFree(out);
    int count = 0;
    // count is incremented in the loop's step clause, so every colour visited is counted whether
    // or not names are collected.
    for (FdkObjectId c = docId ? FdkGetId(0, docId, FDK_P_DOC_FIRST_COLOR) : 0; c;
         c = FdkGetId(docId, c, FDK_P_COLOR_NEXT), count++) {
        if (out) {
            char *name = FdkGetString(docId, c, FDK_P_NAME);
            qf_StrListAppend(out, name);
            FdkFreeString(name);
        }
    }
    return count;
}

// Takes the selection's start object, or its end object when the start is 0, then that object's
// frame, then the frame's flow. Any missing link gives 0.
FdkObjectId qf_GetSelectionFlow(FdkObjectId docId) {
    if (!docId)
        return 0;
    FdkTextRange sel = FdkGetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION);
    FdkObjectId obj = sel.beg.objId ? sel.beg.objId : sel.end.objId;
    FdkObjectId frame = obj ? FdkGetId(docId, obj, FDK_P_PGF_FRAME) : 0;
    return frame ? FdkGetId(docId, frame, FDK_P_FRAME_FLOW) : 0;
}

// Steps over offset UTF-8 characters, not bytes. For example, in "aé b" offset 2 skips 'a' (1
// byte) and 'é' (2 bytes) and returns " ". A decoded length of 0 or less advances one byte, so the
// walk always moves forward. Reaching the terminator gives "end".
char *qf_GetCharAt(FdkObjectId docId, FdkObjectId objId, int offset) {
    if (!docId || !objId || offset < 0)
        return FdkStrCopy("");
    char *text = qf_GetText(docId, objId, -1, 0, 0);
    const char *p = text;
    for (int i = 0; *p && i < offset; i++) {
        int len = 1;
        FdkDecodeUtf8Char(p, &len);
        p += len > 0 ? len : 1;
    }
    char *out;
    if (!*p) {
        out = FdkStrCopy("end");
    } else {
        int len = 1;
        FdkDecodeUtf8Char(p, &len);
        // Copies exactly the bytes of one character, with the same one-byte floor.
        out = FdkStrCopy(std::string(p, static_cast<size_t>(len > 0 ? len : 1)).c_str());
    }
    FdkFreeString(text);
    return out;
}

// Climbs from the object to its parent frame, or to its frame's page when there is no parent
// frame, until the kind falls in the page range; that kind is returned. When the chain ends first,
// the last object's kind is returned. An object of 0, or hitting the step limit, gives 0.
int qf_GetPageKindOf(FdkObjectId docId, FdkObjectId objId) {
    FdkObjectId obj = objId;
    // Every climb goes one level up, so a document's depth bounds the loop.
    for (int steps = 0; obj && steps < 100000; steps++) {
        // The kind is read from the id itself through FDK_KIND_OF, without a host call.
        int kind = static_cast<int>(FDK_KIND_OF(obj));
        if (kind >= FDK_KIND_BODY_PAGE && kind <= FDK_KIND_OTHER_PAGE)
            return kind;
        FdkObjectId up = FdkGetId(docId, obj, FDK_P_PARENT_FRAME);
        if (!up)
            up = FdkGetId(docId, obj, FDK_P_FRAME_PAGE);
        if (!up)
            return kind;
        obj = up;
    }
    return 0;
}

// ---------------------------------------------------------------- shared menus

void qf_AddToSharedMenus(FdkObjectId menu, int docMenus, int bookMenus) {
    // Each entry pairs a plug-in menu tag with the host menu it hangs under. docMenus enables the
    // two document entries and bookMenus the two book entries. An existing shared menu is reused,
    // so repeated calls add to the same menu rather than define another.
    if (!menu)
        return;
    struct Shared {
        const char *tag, *hostMenu;
        int doc;
    };
    static const Shared shared[] = {{"!QuillfenDocMenu", "!MakerMainMenu", 1},
                                    {"!QuillfenDocViewOnlyMenu", "!ViewOnlyMainMenu", 1},
                                    {"!QuillfenBookMenu", "!BookMainMenu", 0},
                                    {"!QuillfenBookViewOnlyMenu", "!ViewOnlyBookMainMenu", 0}};
    for (const Shared &s : shared) {
        if (!(s.doc ? docMenus : bookMenus))
            continue;
        FdkObjectId target = FdkGetNamedObject(0, FDK_KIND_MENU, s.tag);
        // A missing shared menu is defined under its host menu. When that host menu is also
        // absent, the entry is skipped.
        if (!target) {
            FdkObjectId host = FdkGetNamedObject(0, FDK_KIND_MENU, s.hostMenu);
            if (!host)
                continue;
            target = FdkDefineAndAddMenu(host, s.tag, "Quillfen");
        }
        if (target)
            FdkAddMenuToMenu(target, menu);
    }
}

// ---------------------------------------------------------------- small operations

int qf_Negate(int flag) { return flag == 0 ? 1 : 0; }

// Returns 0 unless the host reports a cancel request. With confirm, the user is asked: an FdkAlert
// result of 0 gives 1, and any other answer gives 0, so the work goes on.
int qf_UserCancelled(int confirm) {
    if (!FdkUserCancelled())
        return 0;
    if (!confirm)
        return 1;
    return FdkAlert(QF_CANCEL_QUESTION, FDK_ALERT_YES_NO_YES) == 0 ? 1 : 0;
}

// Splits on whitespace and folds strictly left to right with no precedence: "2 + 3 * 4" gives 20,
// not 14. An operator token only sets the pending operator, so two numbers in a row both use the
// last operator. The first number is added to 0, and division by 0 resets the total to 0.
int qf_EvalIntExpression(const char *text, int useParameters) {
    std::istringstream pieces(text ? text : "");
    std::string piece;
    char op = '+';
    long long total = 0;
    while (pieces >> piece) {
        if (piece == "+" || piece == "-" || piece == "*" || piece == "/") {
            op = piece[0];
            continue;
        }
        long long value;
        // A "$name" piece reads the parameter named after the dollar sign and converts it with
        // FdkAtoi. Without useParameters, the piece goes to FdkAtoi as it stands.
        if (useParameters && piece[0] == '$') {
            char *param = xpath_GetParameter(piece.c_str() + 1);
            value = FdkAtoi(param);
            FdkFreeString(param);
        } else {
            value = FdkAtoi(piece.c_str());
        }
        switch (op) {
        case '-': total -= value; break;
        case '*': total *= value; break;
        case '/': total = value ? total / value : 0; break;
        default: total += value; break;
        }
        // The running total is clamped to the 32-bit range after each step, so the final cast
        // cannot overflow; for example, "70000 * 70000" gives INT32_MAX.
        total = std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, total));
    }
    return static_cast<int>(total);
}

// A null name or message is sent as "". With strict, any result other than 1 collapses to 0, so
// callers can test plain success.
int qf_CallClient(const char *clientName, const char *message, int strict) {
    int result = FdkCallClient(clientName ? clientName : "", message ? message : "");
    return strict && result != 1 ? 0 : result;
}

// ---------------------------------------------------------------- names of months and days

namespace {

// Shared by the month and day names: n is 1-based, and an out-of-range n returns an error text
// rather than failing. The short form is the first three characters, so month 9 gives "Sep".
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
    // Index 1 is Sunday and 7 is Saturday.
    static const char *const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return nameFrom(kDays, 7, day, shortName);
}
