// Opening, saving and closing documents and books.
#include "qf_open_save.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_translate.h"
#include "../host/fdk_base.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props.h"
#include "../host/fdk_props_doc.h"
#include "../host/fdk_ui.h"
#include "../plugin/vexa_profile.h"
#include "qf_session_docs.h"

// Optional header set by qf_SetMessageHeader. When it is a format taking exactly two strings,
// viewSwitchQuestion fills it with the view and the path.
char *qf_messageHeader = nullptr;
// Mode for the view-switch prompt in qf_CheckFileUsable: 1 asks every time, 2 asks once and then
// becomes 4, and any other value switches the view without asking.
int32_t qf_viewPromptMode = 1;

namespace {

// One script entry: the entry's number in an open or save script and the integer to store there.
struct Param {
    int number;
    int value;
};

// Replaces the integer value of a script parameter; a parameter missing from the script is left out.
void setParam(FdkPropVals *script, int number, int value) {
    // A negative index from FdkGetPropIndex means the script has no such entry, so nothing is
    // written.
    int i = FdkGetPropIndex(script, number);
    if (i >= 0)
        script->val[i].propVal.u.ival = value;
}

// Entries are applied in list order, so a later entry for the same number overrides an earlier
// one.
void setParams(FdkPropVals *script, std::initializer_list<Param> params) {
    for (const Param &p : params)
        setParam(script, p.number, p.value);
}

// Only an existing string entry is replaced: its old string is freed and a copy of text is stored
// in the script.
void setStringParam(FdkPropVals *script, int number, const char *text) {
    int i = FdkGetPropIndex(script, number);
    if (i < 0 || script->val[i].propVal.valType != FDK_VAL_STRING)
        return;
    FdkFreeString(script->val[i].propVal.u.sval);
    script->val[i].propVal.u.sval = FdkStrCopy(text);
}

// Opens the file with the script, frees the script and the host's answer.
FdkObjectId openWith(const char *path, FdkPropVals *script) {
    // Both the script and the host's answer are freed here whatever the result, so callers must
    // not use or free the script afterwards. A null path is passed as "".
    FdkPropVals returned{0, nullptr};
    FdkObjectId id = FdkOpen(path ? path : "", script, &returned);
    FdkFreePropVals(script);
    FdkFreePropVals(&returned);
    return id;
}

// Same ownership rule as openWith: the script and the answer are freed, and only the returned id
// is left.
FdkObjectId saveWith(FdkObjectId doc, const char *path, FdkPropVals *script) {
    FdkPropVals returned{0, nullptr};
    FdkObjectId id = FdkSave(doc, path ? path : "", script, &returned);
    FdkFreePropVals(script);
    FdkFreePropVals(&returned);
    return id;
}

// The values every fixed open variant shares (variant 1).
void fillVariant1(FdkPropVals *s) {
    // Callers build the other variants by calling this and then overriding entries, which relies
    // on later settings replacing earlier ones.
    setParams(s, {{2, 0}, {18, 7}, {3, 1}, {17, 5}, {20, 1}, {23, 1}, {28, 1}, {22, 1}, {25, 1},
                  {19, 1}, {5, 1}, {29, 0}, {42, 0}, {30, 0}, {40, 1}, {24, 11}, {15, 3},
                  {35, 3}, {36, 3}, {14, 3}});
}

// Variant 2 is variant 1 with entries 18 and 17 set to 0.
void fillVariant2(FdkPropVals *s) {
    fillVariant1(s);
    setParams(s, {{18, 0}, {17, 0}});
}

// Variant 4 differs from variant 1 only in entry 17.
void fillVariant4(FdkPropVals *s) {
    fillVariant1(s);
    setParam(s, 17, 7);
}

// A fixed variant: the file-usable check, then the open.
FdkObjectId openVariant(const char *path, void (*fill)(FdkPropVals *)) {
    // The view check runs before any script is fetched, so a refusal returns 0 with nothing to
    // free.
    if (!qf_CheckFileUsable(path))
        return 0;
    FdkPropVals script = FdkGetOpenDefaultParams();
    fill(&script);
    return openWith(path, &script);
}

// Variants 7 and 8: the document's own path when a document is given, shown or hidden after.
FdkObjectId openVariantOwnPath(FdkObjectId doc, const char *path, int visible) {
    // path is used only when doc is 0; otherwise the document's own path is reopened.
    char *file = doc ? FdkGetString(0, doc, FDK_P_DOC_PATH) : qf_StrCopy(path ? path : "");
    FdkObjectId id = 0;
    if (qf_CheckFileUsable(file)) {
        FdkPropVals script = FdkGetOpenDefaultParams();
        fillVariant4(&script);
        // visible goes into the script and, after a successful open, also onto the shown property.
        setParams(&script, {{5, visible}, {29, 1}});
        id = openWith(file, &script);
        if (id)
            FdkSetInt(0, id, FDK_P_DOC_SHOWN, visible);
    }
    qf_StrFree(&file);
    return id;
}

// The save variants: the shared values, then the variant's own.
FdkObjectId saveVariant(FdkObjectId doc, const char *target, bool ownPathWhenEmpty,
                        std::initializer_list<Param> params) {
    // An empty target falls back to the document's own path only with ownPathWhenEmpty; otherwise
    // "" is passed to the save.
    bool given = !qf_StrIsEmpty(target);
    char *path = !given && ownPathWhenEmpty ? FdkGetString(0, doc, FDK_P_DOC_PATH)
                                            : qf_StrCopy(target ? target : "");
    FdkPropVals script = FdkGetSaveDefaultParams();
    // The shared entries go first and the variant's list second, so a variant entry with the same
    // number, such as 1 for the file type, wins.
    setParams(&script, {{2, 0}, {6, 1}, {3, 1}, {1, 0}, {12, 0}});
    setParams(&script, params);
    FdkObjectId id = saveWith(doc, path, &script);
    qf_StrFree(&path);
    return id;
}

// The type a save takes from the target's extension (last path segment only).
int typeByExtension(const char *path) {
    // Only the last path segment is searched for a dot, so "C:\\v1.2\\notes" has no extension and
    // saves as a document. Matching ignores case, so "A.XML" saves as XML; unknown extensions also
    // give the document type.
    const char *p = path ? path : "";
    const char *name = p;
    for (const char *c = p; *c; c++)
        if (*c == '\\' || *c == '/')
            name = c + 1;
    const char *dot = std::strrchr(name, '.');
    if (!dot)
        return FDK_FILE_DOCUMENT;
    struct {
        const char *ext;
        int type;
    } const types[] = {{".xml", FDK_FILE_XML}, {".sgml", FDK_FILE_SGML}, {".mif", FDK_FILE_MIF},
                       {".txt", FDK_FILE_TEXT}, {".pdf", FDK_FILE_PDF}};
    for (const auto &t : types)
        if (FdkStrICmp(dot, t.ext) == 0)
            return t.type;
    return FDK_FILE_DOCUMENT;
}

// The builds whose host may be in a view that cannot open every file.
bool buildChecksView() {
    // Only builds whose profile expects host major 11, 12 or 13 make qf_CheckFileUsable look at
    // the view.
    int major = vexa_Profile()->expectedHostMajor;
    return major == 11 || major == 12 || major == 13;
}

// The view-switch question: the header filled with the view and the path when, as a format, it
// takes exactly those two texts; otherwise (the display name that start-up sets takes none) the
// built-in question with its own slots filled: the client name, the view and the path.
std::string viewSwitchQuestion(const char *view, const char *path) {
    // The header is used as a format only after qf_FormatConversionsMatch accepts it; any other
    // header falls back to the built-in text.
    if (!qf_StrIsEmpty(qf_messageHeader) && qf_FormatConversionsMatch(qf_messageHeader, "%s%s")) {
        // Room for the texts and any widths the format may give them.
        std::vector<char> q(strlen(qf_messageHeader) + strlen(view) + strlen(path) + 2 * QF_FORMAT_BUFFER_SIZE + 1);
        FdkSprintf(q.data(), q.size(), qf_messageHeader, view, path);
        return std::string(q.data());
    }
    char *client = FdkGetClientName();
    std::string q = std::string("--> ") + client + " message <--";
    FdkFreeString(client);
    q += "\n\nThe plugin is attempting to open a file that cannot be opened in the current view. "
         "It will have to switch to the WYSIWYG view to complete the operation. Would you like "
         "to switch to that view now? If you click \"No\", this operation will be aborted.\n\n"
         "Current view: ";
    q += view;
    q += "\nFile path: ";
    q += path;
    return q;
}

} // namespace

// The file is the document's own path when doc and useDocsOwnPath are both set, else path. The
// view check runs unless the open is invisible, and the script entries follow the flags:
// suppressAlerts turns several entries to quiet values. The result is the opened id or 0.
FdkObjectId qf_OpenDoc(const char *path, FdkObjectId doc, int useDocsOwnPath, int suppressAlerts,
                       int scriptOptionA, int invisible, int scriptOptionB) {
    char *file = doc && useDocsOwnPath ? FdkGetString(0, doc, FDK_P_DOC_PATH)
                                       : qf_StrCopy(path ? path : "");
    // Invisible opens skip qf_CheckFileUsable, so they never prompt or switch the view.
    if (!invisible && !qf_CheckFileUsable(file)) {
        qf_StrFree(&file);
        return 0;
    }
    int quiet = suppressAlerts ? 1 : 0;
    FdkPropVals script = FdkGetOpenDefaultParams();
    setParams(&script, {{2, quiet ? 0 : 1},
                        {18, scriptOptionA ? 7 : 0},
                        {7, 0},
                        {43, 0},
                        {3, 1},
                        {17, scriptOptionA ? 7 : 0},
                        {20, 1},
                        {23, quiet},
                        {28, quiet},
                        {22, quiet},
                        {25, quiet},
                        {19, scriptOptionA ? 1 : 0},
                        {5, invisible ? 0 : 1},
                        {29, useDocsOwnPath ? 1 : 0},
                        {41, 0},
                        {42, 0},
                        {30, 0},
                        {40, scriptOptionB ? 1 : 0},
                        {24, quiet ? 1 : 11},
                        {15, 3},
                        {35, 3},
                        {36, 3},
                        {14, 3}});
    FdkObjectId id = openWith(file, &script);
    qf_StrFree(&file);
    // Besides entry 5 being 0 in the script, a hidden open is also hidden explicitly once it has
    // an id.
    if (id && invisible)
        FdkSetInt(0, id, FDK_P_DOC_SHOWN, 0);
    return id;
}

// target may have the form "path::app": the part before the first "::" is the path, and the rest
// is used only for XML or SGML saves. An empty path saves to the document's own path. For example,
// "out.xml::Notes" with a negative fileType saves out.xml as XML with "Notes" in entry 18.
FdkObjectId qf_SaveDocAs(FdkObjectId doc, const char *target, int fileType, int saveOptionA,
                         int saveOptionB, int saveOptionC) {
    const char *t = target ? target : "";
    const char *sep = std::strstr(t, "::");
    char *path = sep ? qf_StrSubstring(t, 0, static_cast<int>(sep - t)) : qf_StrCopy(t);
    const char *app = sep ? sep + 2 : "";
    bool given = !qf_StrIsEmpty(path);
    if (!given) {
        qf_StrFree(&path);
        path = FdkGetString(0, doc, FDK_P_DOC_PATH);
    }
    int type = fileType;
    // QF_FILE_TYPE_RTF becomes the host's RTF type and adds a filter hint below; a negative
    // fileType takes the type from the path's extension.
    bool rtf = fileType == QF_FILE_TYPE_RTF;
    if (rtf)
        type = FDK_FILE_RTF;
    else if (fileType < 0)
        type = typeByExtension(path);
    FdkPropVals script = FdkGetSaveDefaultParams();
    // p4 is 1 when a path was given or the type is not 0, and entry 5 is always p4 + 1, so an
    // explicit target gives 1 and 2.
    int p4 = given || type != 0 ? 1 : 0;
    setParams(&script, {{2, saveOptionA ? 0 : 1},
                        {17, saveOptionA ? 7 : 0},
                        {6, saveOptionB ? 0 : 1},
                        {3, saveOptionC ? 0 : 1},
                        {1, type},
                        {12, 0},
                        {4, p4},
                        {5, p4 + 1}});
    // saveOptionA also sets entries 19 and 21, on top of the entries it changed above.
    if (saveOptionA)
        setParams(&script, {{19, 1}, {21, 1}});
    if (rtf)
        setStringParam(&script, 16, QF_RTF_FILTER_HINT);
    if (type == FDK_FILE_XML || type == FDK_FILE_SGML)
        setStringParam(&script, 18, app);
    FdkObjectId id = saveWith(doc, path, &script);
    qf_StrFree(&path);
    return id;
}

// Only open documents and books are handled, and a document with no first paragraph format returns
// 0. With saveFirst, the object is saved to its own path, typed by extension with saveOptionA, and
// a failed save stops the close. The result is 1 only when FdkClose returns 0.
int qf_CloseDoc(FdkObjectId docOrBook, int saveFirst) {
    int kind = qf_GetOpenObjectKind(0, docOrBook);
    if (kind != FDK_KIND_DOC && kind != FDK_KIND_BOOK)
        return 0;
    if (kind == FDK_KIND_DOC && FdkGetId(0, docOrBook, FDK_P_DOC_FIRST_PGF_FORMAT) == 0)
        return 0;
    if (saveFirst && !qf_SaveDocAs(docOrBook, "", QF_FILE_TYPE_BY_EXTENSION, 1, 0, 0))
        return 0;
    return FdkClose(docOrBook, 1) == 0 ? 1 : 0;
}

// An empty text keeps the previous header; otherwise the header is a client-name line, a blank
// line, then text. A negative promptMode leaves the mode unchanged.
void qf_SetMessageHeader(const char *text, int promptMode) {
    if (!qf_StrIsEmpty(text)) {
        char *client = FdkGetClientName();
        std::string header = std::string("--> ") + client + " message <--\n\n" + text;
        FdkFreeString(client);
        qf_StrAssign(&qf_messageHeader, header.c_str());
    }
    if (promptMode >= 0)
        qf_viewPromptMode = promptMode;
}

int qf_CheckFileUsable(const char *path) {
    // Returns 1 at once for builds that do not check the view, and for paths ending in ".xml".
    if (!buildChecksView() || qf_StrEndsWith(path ? path : "", ".xml", 0))
        return 1;
    char *view = FdkGetString(0, 0, FDK_P_SESS_VIEW);
    // Any view whose name contains "WYSIWYG" counts as usable.
    int usable = qf_StrFind(view, "WYSIWYG", 0, 0) >= 0;
    if (!usable && (qf_viewPromptMode == 1 || qf_viewPromptMode == 2)) {
        std::string question = viewSwitchQuestion(view ? view : "", path ? path : "");
        int answer = FdkAlert(question.c_str(), FDK_ALERT_YES_NO_YES);
        // Mode 2 asks only once: after the first question it becomes 4, so later checks switch
        // without asking.
        if (qf_viewPromptMode == 2)
            qf_viewPromptMode = 4;
        // An answer of 0 lets the open go on; any other answer returns 0 and leaves the view as it
        // was.
        if (answer != 0) {
            qf_StrFree(&view);
            return 0;
        }
    }
    // Reached when the view is usable, when the user agreed, or when the mode does not prompt;
    // only a view that is not usable is switched.
    if (!usable)
        FdkSetString(0, 0, FDK_P_SESS_VIEW, "WYSIWYG View");
    qf_StrFree(&view);
    return 1;
}

// ---------------------------------------------------------------- variants no live path calls

FdkObjectId qf_OpenDocVariant1(const char *path) { return openVariant(path, fillVariant1); }
FdkObjectId qf_OpenDocVariant2(const char *path) { return openVariant(path, fillVariant2); }
// Variant 3 is variant 2 with entry 29 set to 1. The lambda captures nothing, so it converts to
// the function pointer openVariant takes.
FdkObjectId qf_OpenDocVariant3(const char *path) {
    return openVariant(path, [](FdkPropVals *s) {
        fillVariant2(s);
        setParam(s, 29, 1);
    });
}
FdkObjectId qf_OpenDocVariant4(const char *path) { return openVariant(path, fillVariant4); }
// Variant 5 is variant 4 with entry 5 set to 0.
FdkObjectId qf_OpenDocVariant5(const char *path) {
    return openVariant(path, [](FdkPropVals *s) {
        fillVariant4(s);
        setParam(s, 5, 0);
    });
}
// Variant 4 with entry 7 set to 0. invisible sets entry 5 to 0 but, unlike qf_OpenDoc, does not
// hide the document after it opens.
FdkObjectId qf_OpenDocVariant6(const char *path, int invisible) {
    if (!qf_CheckFileUsable(path))
        return 0;
    FdkPropVals script = FdkGetOpenDefaultParams();
    fillVariant4(&script);
    setParam(&script, 7, 0);
    if (invisible)
        setParam(&script, 5, 0);
    return openWith(path, &script);
}
FdkObjectId qf_OpenDocVariant7(FdkObjectId doc, const char *path) { return openVariantOwnPath(doc, path, 0); }
FdkObjectId qf_OpenDocVariant8(FdkObjectId doc, const char *path) { return openVariantOwnPath(doc, path, 1); }

// The fill functions change a caller's script in place; they neither open anything nor free the
// script.
void qf_FillOpenScript1(FdkPropVals *script) {
    setParams(script, {{2, 0}, {18, 7}, {3, 1}, {17, 7}, {23, 1}, {28, 1}, {22, 1}, {25, 1},
                       {19, 1}, {5, 1}, {29, 0}, {42, 0}, {30, 0}, {40, 1}, {24, 11}, {15, 3},
                       {35, 3}, {36, 3}, {14, 3}});
}
// Script 1 plus entry 5 set to 0 and entry 41 set to 1.
void qf_FillOpenScript2(FdkPropVals *script) {
    qf_FillOpenScript1(script);
    setParams(script, {{5, 0}, {41, 1}});
}
void qf_FillOpenScript3(FdkPropVals *script) {
    setParams(script, {{2, 0}, {18, 0}, {3, 1}, {17, 0}, {23, 1}, {28, 1}, {22, 1}, {25, 1},
                       {19, 1}, {5, 0}, {29, 0}, {42, 0}, {30, 0}, {40, 1}, {24, 11}, {15, 3},
                       {35, 3}, {36, 3}, {14, 3}});
}
void qf_FillOpenScript4(FdkPropVals *script) {
    setParams(script, {{2, 0}, {3, 1}, {23, 1}, {28, 1}, {22, 1}, {25, 1}, {5, 1}, {29, 1},
                       {42, 0}, {30, 0}, {40, 1}, {24, 11}, {15, 3}, {35, 3}, {36, 3}, {14, 3}});
}

// p4 is 1 with a target and 0 when saving to the document's own path.
FdkObjectId qf_SaveDocVariant1(FdkObjectId doc, const char *target) {
    int p4 = qf_StrIsEmpty(target) ? 0 : 1;
    return saveVariant(doc, target, true, {{4, p4}, {5, p4 + 1}});
}
FdkObjectId qf_SaveDocVariant2(FdkObjectId doc, const char *target) {
    int p4 = qf_StrIsEmpty(target) ? 0 : 1;
    FdkObjectId id = saveVariant(doc, target, true, {{1, FDK_FILE_MIF}, {4, p4}, {5, p4 + 1}});
    // Prints the host error number after the save, whatever its result.
    FdkPrintf("Save error: %d\n", FdkErrno);
    return id;
}
// With an empty target, "" is passed as the path, since ownPathWhenEmpty is false.
FdkObjectId qf_SaveDocVariant3(FdkObjectId doc, const char *target) {
    return saveVariant(doc, target, false, {{5, 2}, {4, 1}});
}
FdkObjectId qf_SaveDocVariant4(FdkObjectId doc, const char *target) {
    // XML type, with entry 2 also set to 1.
    return saveVariant(doc, target, false, {{2, 1}, {1, FDK_FILE_XML}, {5, 2}, {4, 0}});
}
FdkObjectId qf_SaveDocVariant5(FdkObjectId doc, const char *target) {
    return saveVariant(doc, target, false, {{1, FDK_FILE_XML}, {5, 2}, {4, 1}});
}
