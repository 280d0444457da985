// The user's cancel, session switches, element boundaries, text insets, the book update, and
// document utilities that no live path calls.
#include "qf_cancel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_stralgo.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk_base.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props.h"
#include "../host/fdk_props_doc.h"
#include "../host/fdk_ui.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_profile.h"
#include "qf_attributes.h"
#include "qf_elements.h"
#include "qf_fcodes.h"
#include "qf_open_save.h"
#include "qf_paths.h"
#include "qf_walk.h"

// Set by qf_ConfirmCancel on every call, so answering no clears an earlier cancel.
int32_t qf_userAborted = 0;

namespace {

// The builds for hosts up to 2015 know the switches 92 and 91 only.
bool hasThirdSwitch() { return vexa_Profile()->expectedHostMajor > 13; }

// A negative value leaves the switch alone, and the host is written only when the value differs.
void setSwitch(int prop, int value) {
    if (value >= 0 && FdkGetInt(0, 0, prop) != value)
        FdkSetInt(0, 0, prop, value);
}

void deleteFile(const char *path) {
    FdkFilePath *fp = FdkPathToFilePath(path);
    if (fp) {
        FdkDeleteFile(fp);
        FdkFreeFilePath(fp);
    }
}

// The paragraph where an element's text range begins.
FdkObjectId pgfOfElement(FdkObjectId doc, FdkObjectId element) {
    FdkTextRange r = FdkGetTextRange(doc, element, FDK_P_ELEM_TEXT_RANGE);
    return r.beg.objId;
}

// Rewrites the file path of every imported graphic of the document; the number changed.
template <typename Rewrite> int rewriteInsetPaths(FdkObjectId doc, Rewrite rewrite) {
    int n = 0;
    // Each graphic of the document is visited, and only imported insets are rewritten. The rewrite
    // works on a copy, so comparing it with the read path decides whether anything is written back
    // and counted.
    for (FdkObjectId g = doc ? FdkGetId(0, doc, FDK_P_DOC_FIRST_GRAPHIC) : 0; g;
         g = FdkGetId(doc, g, FDK_P_GRAPHIC_NEXT_IN_DOC)) {
        if (FDK_KIND_OF(g) != FDK_KIND_INSET)
            continue;
        char *path = FdkGetString(doc, g, FDK_P_GRAPHIC_FILE);
        char *changed = qf_StrCopy(path);
        rewrite(&changed);
        if (!qf_StrEqual(path, changed)) {
            FdkSetString(doc, g, FDK_P_GRAPHIC_FILE, changed);
            n++;
        }
        qf_StrFree(&path);
        qf_StrFree(&changed);
    }
    return n;
}

} // namespace

// ---------------------------------------------------------------- the user's cancel

int qf_ConfirmCancel(const char *question) {
    // An empty question uses the default text, and a message id is resolved to its text; anything
    // else is shown as given.
    const char *q = qf_StrIsEmpty(question)         ? QF_CANCEL_QUESTION
                    : vexa_IsMessageId(question) ? vexa_GetMessageText(question)
                                                 : question;
    qf_userAborted = FdkAlert(q, FDK_ALERT_YES_NO_YES) == 0 ? 1 : 0;
    return qf_userAborted;
}

int qf_CheckUserCancel(const char *text) {
    // This returns 0 at once when the host reports no cancel request. When the user answers no,
    // the run goes on and qf_userAborted is cleared.
    if (!FdkUserCancelled())
        return 0;
    qf_userAborted = qf_ConfirmCancel(text);
    if (!qf_userAborted)
        return 0;
    qf_lastError = QF_ERR_CANCELLED;
    return 1;
}

// ---------------------------------------------------------------- session and document switches

void qf_SetSessionSwitches(int a, int b, int c) {
    // Each argument is a value for one switch, and a negative one leaves it unchanged. The third
    // switch is written only for newer host builds.
    setSwitch(FDK_P_SESS_DISPLAYING, a);
    setSwitch(FDK_P_SESS_SWITCH_91, b);
    if (hasThirdSwitch())
        setSwitch(FDK_P_SESS_SWITCH_93, c);
}

void qf_SetElementBoundaryDisplay(FdkObjectId doc, int wanted) {
    if (!FdkIsObjectValid(0, doc))
        return;
    int current = FdkGetInt(0, doc, FDK_P_ELEMENT_BOUNDARIES);
    if (current == wanted)
        return;
    // Turning the display off sends the same fcode as the mode that is current. For example,
    // current 2 with wanted 0 runs 4061, and current 1 with wanted 0 runs 4050.
    if (wanted == 1 || (wanted == 0 && current == 1))
        qf_DoFcode(4050);
    else if (wanted == 2 || (wanted == 0 && current == 2))
        qf_DoFcode(4061);
}

// The list holds only the insets this call unlocked, so the caller can lock exactly those again.
// The caller frees it.
FdkInts qf_UnlockTextInsets(FdkObjectId doc) {
    FdkInts unlocked = {0, nullptr};
    qf_IntListInit(&unlocked, 0, 0);
    for (FdkObjectId t = doc ? FdkGetId(0, doc, FDK_P_DOC_FIRST_TEXT_INSET) : 0; t;
         t = FdkGetId(doc, t, FDK_P_INSET_NEXT)) {
        if (FdkGetInt(doc, t, FDK_P_INSET_LOCKED) == 1) {
            FdkSetInt(doc, t, FDK_P_INSET_LOCKED, 0);
            qf_IntListPush(&unlocked, static_cast<int>(t));
        }
    }
    return unlocked;
}

int qf_UpdateBook(FdkObjectId book, int updateGenerated, int updateMasterPages, int updateNumbering,
                  int updateOleRefs, int updateTextInsets, int updateXrefs, int showErrorLog) {
    if (!book)
        return 0;
    FdkPropVals params = FdkGetUpdateBookDefaultParams();
    // Each pair holds a parameter property number and its argument. Only an argument of 1 writes
    // 1; any other value writes 0, and properties missing from the defaults are skipped.
    const int flags[][2] = {{7, updateGenerated}, {12, updateMasterPages}, {8, updateNumbering},
                            {9, updateOleRefs},   {10, updateTextInsets},  {11, updateXrefs},
                            {4, showErrorLog}};
    for (const auto &f : flags) {
        int i = FdkGetPropIndex(&params, f[0]);
        if (i >= 0)
            params.val[i].propVal.u.ival = f[1] == 1 ? 1 : 0;
    }
    FdkPropVals returned = {0, nullptr};
    // FdkErrno is cleared first, so an error left by an earlier call does not count as a failure
    // here.
    FdkErrno = 0;
    int result = FdkUpdateBook(book, &params, &returned);
    int failed = result != 0 || FdkErrno != 0;
    FdkFreePropVals(&params);
    FdkFreePropVals(&returned);
    // Both property lists are freed on either outcome. The result is 1 only when the call returned
    // 0 and set no error.
    return failed ? 0 : 1;
}

// ---------------------------------------------------------------- operations no live path calls

char *qf_LocateFile(const char *path, const char *baseFolder, const char *folder) {
    // Three candidates are tried in order: the path as normalized, the path under folder, and the
    // path made absolute against baseFolder. When none exists, the result is an empty heap string.
    // Every result is owned by the caller.
    char *p = qf_StrCopy(path ? path : "");
    qf_NormalizePath(&p, 0, 0);
    if (qf_FileExists(p))
        return p;
    const char *f = folder ? folder : "";
    size_t fl = std::strlen(f);
    std::string inFolder = f;
    // A backslash is added only when the folder is not empty and does not already end in one.
    if (fl > 0 && f[fl - 1] != '\\')
        inFolder += "\\";
    inFolder += p;
    if (qf_FileExists(inFolder.c_str())) {
        qf_StrFree(&p);
        return qf_StrCopy(inFolder.c_str());
    }
    char *absolute = nullptr;
    qf_MakeAbsolutePath(p, 0, baseFolder, &absolute, 0);
    qf_StrFree(&p);
    if (qf_FileExists(absolute))
        return absolute;
    qf_StrAssign(&absolute, "");
    return absolute;
}

double qf_RoundAtDigit(double value, int position) {
    if (value == 0 || position == 0)
        return value;
    // A position of -1 keeps 0 decimals, and -2 keeps 1. A positive position rounds to tens:
    // position 1 gives kept -1 and a scale of 0.1.
    int kept = position < 0 ? -position - 1 : -position; // decimals kept (negative: whole tens)
    double scale = 1;
    for (int i = 0; i < (kept < 0 ? -kept : kept); i++)
        scale *= 10;
    if (kept < 0)
        scale = 1 / scale;
    // Half a unit of the last kept digit is added, then the text is cut at the dot. For example,
    // 2.345 at position -3 gives kept 2 and scale 100. The shifted value is 235.0, its text is cut
    // to "235", and the result is 2.35.
    double shifted = (value + 5 / (scale * 10)) * scale;
    char text[512];
    std::snprintf(text, sizeof text, "%f", shifted);
    if (char *dot = std::strchr(text, '.'))
        *dot = '\0';
    return std::atof(text) / scale;
}

int qf_RoundToInt(double value) {
    char text[512];
    // Position -1 rounds to a whole number before the text is converted.
    std::snprintf(text, sizeof text, "%f", qf_RoundAtDigit(value, -1));
    return std::atoi(text);
}

int qf_MarkElementParagraph(FdkObjectId doc, FdkObjectId element) {
    FdkObjectId pgf = pgfOfElement(doc, element);
    // The result is 0 without a paragraph or when the flag is already set, and 1 only when this
    // call set it.
    if (!pgf || FdkGetInt(doc, pgf, FDK_P_PGF_FLAG_722) != 0)
        return 0;
    FdkSetInt(doc, pgf, FDK_P_PGF_FLAG_722, 1);
    return 1;
}

int qf_UppercaseInsetPaths(FdkObjectId doc) {
    // Only ASCII letters change, and they change in place on the copy.
    return rewriteInsetPaths(doc, [](char **path) {
        for (char *c = *path; *c; c++)
            if (*c >= 'a' && *c <= 'z')
                *c = static_cast<char>(*c - 'a' + 'A');
    });
}

int qf_RenameTiffInsetsToPng(FdkObjectId doc) {
    return rewriteInsetPaths(doc, [](char **path) {
        char *name = qf_GetFileName(0, *path);
        // nameAt is the offset where the file name starts. The comparison makes sure the path
        // really ends with that name before it is split.
        int nameAt = static_cast<int>(std::strlen(*path)) - static_cast<int>(std::strlen(name));
        if (nameAt < 0 || std::strcmp(*path + nameAt, name) != 0) {
            qf_StrFree(&name);
            return;
        }
        // ".tiff" is replaced before ".tif"; in the other order "x.tiff" would become "x.pngf".
        qf_StrReplaceAll(&name, ".tiff", ".png", 1);
        qf_StrReplaceAll(&name, ".tif", ".png", 1);
        // The folder part keeps its text up to the name, including the separator, and the new name
        // is appended to it.
        char *folder = qf_StrSubstring(*path, 0, nameAt);
        qf_StrAppend(&folder, name);
        qf_StrFree(&name);
        qf_StrFree(path);
        *path = folder;
    });
}

void qf_SetElementAttrByKind(FdkObjectId doc, const char *tag, const char *attrName, int number,
                             const char *text, int kind) {
    // Looks for an element with the tag whose attribute has any value ("*"), in the flow "Main";
    // nothing is written when none is found.
    FdkObjectId elem = qf_FindElementWith(doc, 0, tag, attrName, "*", "Main");
    if (!elem)
        return;
    char value[32];
    // Kind 1 writes True or False, 2 the number as text, 3 the text, and 4 writes Never for 0,
    // Once for 2 and Always otherwise. Kind 5 writes qf_listEditorResult without joining, and any
    // other kind writes nothing.
    switch (kind) {
    case 1:
        qf_SetAttrValue(doc, elem, attrName, number == 1 ? "True" : "False");
        break;
    case 2:
        FdkSprintf(value, sizeof value, "%d", number);
        qf_SetAttrValue(doc, elem, attrName, value);
        break;
    case 3:
        qf_SetAttrValue(doc, elem, attrName, text ? text : "");
        break;
    case 4:
        qf_SetAttrValue(doc, elem, attrName, number == 0 ? "Never" : number == 2 ? "Once" : "Always");
        break;
    case 5:
        qf_SetAttrValues(doc, elem, attrName, -1, &qf_listEditorResult, 0);
        break;
    default:
        break;
    }
}

int qf_DebugXrefPaths(FdkObjectId doc) {
    static const char kMarker[] = "_QFDEBUG";
    if (!doc)
        return 0;
    int n = 0;
    for (FdkObjectId x = FdkGetId(0, doc, FDK_P_DOC_FIRST_XREF); x; x = FdkGetId(doc, x, FDK_P_XREF_NEXT)) {
        char *path = FdkGetString(doc, x, FDK_P_XREF_FILE);
        if (!qf_StrIsEmpty(path)) {
            // The first pass appends the marker to each non-empty cross-reference file path, then
            // references are updated with the changed paths.
            qf_StrAppend(&path, kMarker);
            FdkSetString(doc, x, FDK_P_XREF_FILE, path);
        }
        qf_StrFree(&path);
    }
    FdkUpdateReferences(doc, 7);
    for (FdkObjectId x = FdkGetId(0, doc, FDK_P_DOC_FIRST_XREF); x; x = FdkGetId(doc, x, FDK_P_XREF_NEXT)) {
        char *path = FdkGetString(doc, x, FDK_P_XREF_FILE);
        if (!qf_StrIsEmpty(path)) {
            // Letters followed by a colon stay as they are, so "c:\a" keeps its lowercase drive
            // letter. Each path is then written without the marker, and both the written value and
            // the value read back are shown.
            for (char *c = path; *c; c++)
                if (*c >= 'a' && *c <= 'z' && c[1] != ':')
                    *c = static_cast<char>(*c - 'a' + 'A');
            qf_StrReplaceAll(&path, "_QFDEBUG", "", 0);
            FdkSetString(doc, x, FDK_P_XREF_FILE, path);
            char *back = FdkGetString(doc, x, FDK_P_XREF_FILE);
            FdkAlert(path, FDK_ALERT_OK);
            FdkAlert(back, FDK_ALERT_OK);
            qf_StrFree(&back);
            n++;
        }
        qf_StrFree(&path);
    }
    // The count is the number of cross-references with a non-empty path in the second pass.
    FdkUpdateReferences(doc, 7);
    return n;
}

int qf_SetConditionsShown(FdkObjectId doc, const FdkStrings *conditions, int mode) {
    if (!doc) {
        qf_lastError = QF_ERR_NO_DOC;
        return 0;
    }
    // Showing all conditions is turned off before the named ones are set. Mode 1 shows, mode 2
    // hides, and any other mode leaves them as they are. Unknown names are skipped, and the result
    // is 1 even when none was found.
    FdkSetInt(0, doc, FDK_P_DOC_SHOW_ALL_CONDITIONS, 0);
    for (uint32_t i = 0; conditions && i < conditions->len; i++) {
        FdkObjectId cond = FdkGetNamedObject(doc, FDK_KIND_COND_FORMAT, conditions->val[i]);
        if (!cond)
            continue;
        if (mode == 2)
            FdkSetInt(doc, cond, FDK_P_COND_SHOWN, 0);
        else if (mode == 1)
            FdkSetInt(doc, cond, FDK_P_COND_SHOWN, 1);
    }
    return 1;
}

int qf_ToggleChangeBar(FdkObjectId doc, FdkObjectId elementOrPgf) {
    FdkObjectId pgf = 0;
    // For an element, the paragraph where its text begins is used; a paragraph is used as given,
    // and any other kind gives -1.
    if (FDK_KIND_OF(elementOrPgf) == FDK_KIND_ELEMENT)
        pgf = pgfOfElement(doc, elementOrPgf);
    else if (FDK_KIND_OF(elementOrPgf) == FDK_KIND_PGF)
        pgf = elementOrPgf;
    if (!pgf)
        return -1;
    // The new value is returned: 1 when the change bar was off, else 0.
    int value = FdkGetInt(doc, pgf, FDK_P_PGF_CHANGE_BAR) ? 0 : 1;
    FdkSetInt(doc, pgf, FDK_P_PGF_CHANGE_BAR, value);
    return value;
}

FdkObjectId qf_MergeSettingsDocs(const char *oldPath, const char *newPath, const char *product,
                                 const char *version) {
    const char *name = product ? product : "";
    const char *ver = version ? version : "";
    FdkObjectId oldDoc = qf_OpenDoc(oldPath, 0, 0, 1, 1, 1, 1);
    FdkObjectId newDoc = qf_OpenDoc(newPath, 0, 0, 1, 1, 1, 1);
    // When only the old document opens, it is returned unchanged.
    if (!oldDoc && !newDoc)
        return 0;
    if (!newDoc)
        return oldDoc;
    // Without an old document, the new one is saved under the old path and the new file is
    // deleted; the saved id is returned, or 0 when saving fails.
    if (!oldDoc) {
        FdkObjectId saved = qf_SaveDocAs(newDoc, oldPath, QF_FILE_TYPE_BY_EXTENSION, 1, 0, 0);
        if (!saved)
            return 0;
        std::string welcome = std::string("Welcome to ") + name + " " + ver +
                              ".\n\nThank you for installing it. Questions and suggestions: Quillfen support.";
        FdkAlert(welcome.c_str(), FDK_ALERT_OK);
        deleteFile(newPath);
        return saved;
    }
    std::string welcome = std::string("Welcome to ") + name + " " + ver +
                          ".\n\nThank you for installing or upgrading it. Questions and suggestions: Quillfen support.";
    FdkAlert(welcome.c_str(), FDK_ALERT_OK);
    FdkAlert("Your earlier settings will now be merged with the new settings.", FDK_ALERT_OK);
    FdkImportElementDefs(oldDoc, newDoc, 9);
    FdkImportFormats(oldDoc, newDoc, 50175);
    FdkAlert("The settings were merged.", FDK_ALERT_OK);
    // After the imports, the new document is closed and its file deleted. The old document is then
    // saved with an empty path argument, and the id that save returns is the result.
    FdkClose(newDoc, 1);
    deleteFile(newPath);
    return qf_SaveDocAs(oldDoc, "", QF_FILE_TYPE_BY_EXTENSION, 1, 0, 0);
}

void qf_AlertInteger(int n) {
    char text[64];
    FdkSprintf(text, sizeof text, "Integer value: \n\n%d", n);
    FdkAlert(text, FDK_ALERT_OK);
}
