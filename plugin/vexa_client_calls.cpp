// The client-call interface: the handlers of the commands other clients send, their result codes,
// and the state those calls set (delimiter, notification client).
#include "vexa_client_calls.h"

#include <cctype>

#include "../coloring/vexa_coloring.h"
#include "../coloring/vexa_validation.h"
#include "../doclib/qf_book_iter.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_paths_files.h"
#include "../doclib/qf_session_docs.h"
#include "../filtering/vexa_filter_engine.h"
#include "../filtering/vexa_filter_options.h"
#include "../filtering/vexa_filter_scheme.h"
#include "../filtering/vexa_filtering.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_stralgo.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk.h"
#include "vexa_active_schemes.h"
#include "vexa_local_settings.h"
#include "vexa_main_settings.h"
#include "vexa_startup.h"

VexaClientCallState vexa_clientCallState = {nullptr, nullptr, 0};

void vexa_InitClientCallState(void) {
    qf_StrAssign(&vexa_clientCallState.clientCallDelimiter, "---");
    qf_StrAssign(&vexa_clientCallState.notificationClient, "");
    vexa_clientCallState.notificationsOn = 0;
}

void vexa_FreeClientCallState(void) {
    qf_StrFree(&vexa_clientCallState.clientCallDelimiter);
    qf_StrFree(&vexa_clientCallState.notificationClient);
    vexa_clientCallState.notificationsOn = 0;
}

namespace {

// Calls and messages now running: a call that arrives inside one of them comes from a client
// that answers a message or calls back from within a call, while a run is going.
int callsRunning = 0;
int messagesRunning = 0;

// Calls that only answer or set the interface's own state; every other call would change or
// start a run under the one that is going.
int harmlessWhileRunning(int command) {
    return command == VEXA_CALL_HELLO || command == VEXA_CALL_CHANGE_DELIMITER || command == VEXA_CALL_GET_PARM ||
           command == VEXA_CALL_SET_NOTIFICATION_CLIENT || command == VEXA_CALL_SET_NOTIFICATION_STATUS;
}

} // namespace

void vexa_NotifyClient(const char *text) {
    if (vexa_clientCallState.notificationsOn != 1)
        return;
    const char *client = vexa_clientCallState.notificationClient;
    messagesRunning++;
    FdkCallClient(client ? client : "", text);
    messagesRunning--;
}

namespace {

int isNone(const char *name) { return qf_StrIsEmpty(name) || qf_StrEqual(name, VEXA_NONE); }

// A flag field: true when it begins with t or 1, ignoring case (the field is cut to that byte).
int flag(FdkStrings *fields, int i) { return qf_StrIsTrue(fields->val[i]); }

// A field read as a boolean: t, y or 1 (ignoring case, after blanks) is true, anything else false.
int boolean(const FdkStrings *fields, uint32_t i) { return i < fields->len ? qf_StrToBool(fields->val[i], 0) : 0; }

// The number the leading digits of a version text give ("22 (beta 1)" gives 22).
int leadingNumber(const char *text) {
    int n = 0;
    for (const char *p = text ? text : ""; std::isdigit(static_cast<unsigned char>(*p)) && n < 100000000; p++)
        n = n * 10 + (*p - '0');
    return n;
}

// The document a call names in field i and the element it names in field i + 1: 104 or 105 when
// they are not, else 0.
int docAndElement(const FdkStrings *fields, uint32_t i, FdkObjectId *doc, FdkObjectId *element) {
    *doc = vexa_ClientCallDoc(fields->val[i], 0);
    if (!*doc)
        return VEXA_CALL_NOT_OPEN;
    *element = vexa_ClientCallElement(*doc, fields->val[i + 1]);
    return *element ? 0 : VEXA_CALL_NOT_ELEMENT;
}

// The scheme kind of SetScheme's field 1 by its first letter: 'C', 'V' or 'F'; 0 for another.
char schemeKind(const char *field) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(field ? field[0] : 0)));
    return c == 'C' || c == 'V' || c == 'F' ? c : 0;
}

char **activeSchemeOf(char kind) {
    return kind == 'C' ? &vexa_activeColoringScheme : kind == 'V' ? &vexa_activeValidationScheme : &vexa_activeFilterScheme;
}

int loadScheme(char kind, FdkObjectId doc, const char *category, const char *name, int showError) {
    if (doc) {
        switch (kind) {
        case 'C': return vexa_LoadColoringSchemeFromTable(doc, 0, name, showError, 0);
        case 'V': return vexa_LoadValidationSchemeFromTable(doc, 0, name, showError, 0);
        default: return vexa_LoadFilterSchemeFromTable(doc, 0, name, showError, 0);
        }
    }
    switch (kind) {
    case 'C': return vexa_LoadColoringScheme(category, name, showError);
    case 'V': return vexa_LoadValidationScheme(category, name, showError);
    default: return vexa_LoadFilterScheme(0, category, name, showError);
    }
}

// Filter_Type: "Source_NR..." or "S_NR..." source without restore, "D..." duplicate, "S..."
// source after a restore; 0 for anything else.
int filterTypeOf(const char *value) {
    if (qf_StrStartsWith(value, "Source_NR", 0) || qf_StrStartsWith(value, "S_NR", 0))
        return VEXA_FILTER_SOURCE;
    if (qf_StrStartsWith(value, "D", 0))
        return VEXA_FILTER_DUPLICATE;
    if (qf_StrStartsWith(value, "S", 0))
        return VEXA_FILTER_SOURCE_RESTORE;
    return 0;
}

// 1 for a path from a drive or the root: C:\books, \\server\share, \books.
int fullPath(const char *path) {
    const char *p = path ? path : "";
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    return separator(p[0]) || (std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' && separator(p[2]));
}

int setMainSettingsPath(const char *value) {
    char *path = qf_StrCopy(value);
    qf_NormalizePath(&path, 0, 0);
    // A file named relative to wherever the host runs is not taken: later saves would go there.
    int there = vexa_ClientCallDoc(value, 0) || (fullPath(path) && qf_FileExists(path));
    qf_StrFree(&path);
    if (!there)
        return VEXA_CALL_NO_FILE;
    return vexa_SetMainSettingsFileLocation(value, 0, 0) ? VEXA_CALL_DONE : VEXA_CALL_FAILED;
}

// The flags SetParm sets, by name.
struct FlagParm {
    const char *name;
    int *target;
};

const FlagParm kFlagParms[] = {
    {"Filter_SaveFirst", &vexa_filterOptions.saveFiles},
    {"Filter_RemoveOverrides", &vexa_filterOptions.removeColoring},
    {"Filter_ShowBeforeNRFilt", &vexa_filterOptions.showAllBeforeRestore},
    {"Val_Rule1Active", &vexa_valRuleEnabled[0]},
    {"Val_Rule2Active", &vexa_valRuleEnabled[1]},
    {"Val_Rule3Active", &vexa_valRuleEnabled[2]},
    {"Val_Rule4Active", &vexa_valRuleEnabled[3]},
    {"Val_ApplyStrikethrough", &vexa_valApplyStrikethrough},
};

} // namespace

int vexa_ClientSetScheme(FdkStrings *fields) {
    const char *target = fields->val[2], *name = fields->val[3];
    int showError = boolean(fields, 4);
    FdkObjectId doc = vexa_ClientCallDoc(target, 0);
    int opened = 0;
    if (!doc && !vexa_mainSettingsDoc) {
        vexa_mainSettingsDoc = vexa_OpenMainSettingsLocalCopy();
        if (!vexa_mainSettingsDoc)
            return VEXA_CALL_NO_SETTINGS_DOC;
        opened = 1;
    }
    char kind = schemeKind(fields->val[1]);
    int result = VEXA_CALL_BAD_SCHEME_KIND;
    if (kind) {
        int loaded = loadScheme(kind, doc, target, name, showError);
        if (loaded == 1) {
            qf_StrAssign(&vexa_activeCategory, target);
            qf_StrAssign(activeSchemeOf(kind), name);
            result = VEXA_CALL_DONE;
        } else {
            result = loaded == 0 || loaded == VEXA_SCHEME_NOT_FOUND || loaded == VEXA_SCHEME_REFUSED ? VEXA_CALL_NO_SCHEME
                                                                                                      : VEXA_CALL_FAILED;
        }
    }
    if (opened)
        vexa_ReleaseMainSettingsDoc();
    return result;
}

int vexa_ClientColorElement(FdkStrings *fields) {
    if (!isNone(vexa_activeColoringScheme) && vexa_colorIsXPath)
        return VEXA_CALL_XPATH_SCHEME;
    FdkObjectId doc = 0, element = 0;
    if (int refused = docAndElement(fields, 1, &doc, &element))
        return refused;
    int subtree = flag(fields, 3), showMessages = flag(fields, 4);
    switch (vexa_ColorElementTree(doc, element, VEXA_RUN_SELECTION, subtree, showMessages)) {
    case VEXA_RESULT_NO_SCHEME: return VEXA_CALL_NO_SCHEME;
    case VEXA_RESULT_CANCELLED: return VEXA_CALL_COLORING_CANCELLED;
    case VEXA_RESULT_NOTHING_DONE: return VEXA_CALL_NOT_COLORED;
    default: return VEXA_CALL_DONE;
    }
}

int vexa_ClientColorFile(FdkStrings *fields) {
    FdkObjectId id = vexa_ClientCallDoc(fields->val[1], 1);
    if (!id)
        return VEXA_CALL_NOT_OPEN;
    int book = qf_IsBook(id);
    int showMessages = flag(fields, 2);
    switch (vexa_RunColoringCommand(id, book ? VEXA_RUN_BOOK : VEXA_RUN_DOCUMENT, 0, 1, showMessages)) {
    case VEXA_RESULT_DONE: return VEXA_CALL_DONE;
    case VEXA_RESULT_NO_SCHEME: return VEXA_CALL_NO_SCHEME;
    case VEXA_RESULT_CANCELLED: return VEXA_CALL_COLORING_CANCELLED;
    case VEXA_RESULT_NO_STRUCTURED_FLOW: return book ? VEXA_CALL_DONE : VEXA_CALL_NO_STRUCTURED_FLOW;
    default: return VEXA_CALL_NOT_COLORED;
    }
}

int vexa_ClientGetParm(FdkStrings *fields) {
    const char *name = fields->val[1];
    if (qf_StrIEqual(name, "VEXAVersionMajor"))
        return leadingNumber(vexa_versionMajor);
    if (qf_StrIEqual(name, "VEXAVersionMinor"))
        return leadingNumber(vexa_versionMinor);
    return VEXA_CALL_UNKNOWN_PARM;
}

int vexa_ClientSetParm(FdkStrings *fields) {
    const char *name = fields->val[1];
    char **value = &fields->val[2];
    for (const FlagParm &p : kFlagParms) {
        if (qf_StrIEqual(name, p.name)) {
            *p.target = qf_StrIsTrue(*value);
            return VEXA_CALL_DONE;
        }
    }
    if (qf_StrIEqual(name, "Filter_Type")) {
        int type = filterTypeOf(*value);
        if (!type)
            return VEXA_CALL_UNKNOWN_FILTER_TYPE;
        vexa_filterOptions.filterType = type;
        return VEXA_CALL_DONE;
    }
    if (qf_StrIEqual(name, "Filter_Path")) {
        qf_StrReplaceAllFixed(value, "/", "\\");
        qf_StrAssign(&vexa_filterTargetFolder, *value);
        return VEXA_CALL_DONE;
    }
    if (qf_StrIEqual(name, "Filter_HideAfterNRFilt")) {
        vexa_filterOptions.hideAfterNoRestore = qf_StrToPromptMode(*value, 1);
        return VEXA_CALL_DONE;
    }
    if (qf_StrIEqual(name, "Gen_MainSettingsPath"))
        return setMainSettingsPath(*value);
    return VEXA_CALL_UNKNOWN_PARM;
}

int vexa_ClientFilterCheckElement(FdkStrings *fields) {
    int active = !isNone(vexa_activeFilterScheme);
    if (active && vexa_filterIsXPath)
        return VEXA_CALL_XPATH_SCHEME;
    if (!active)
        return VEXA_CALL_NO_SCHEME;
    FdkObjectId doc = 0, element = 0;
    if (int refused = docAndElement(fields, 1, &doc, &element))
        return refused;
    return vexa_FilterCheckElement(doc, element);
}

int vexa_ClientFilterFile(FdkStrings *fields) {
    if (isNone(vexa_activeFilterScheme))
        return VEXA_CALL_NO_SCHEME;
    FdkObjectId id = vexa_ClientCallDoc(fields->val[1], 1);
    if (!id)
        return VEXA_CALL_NOT_OPEN;
    int book = qf_IsBook(id);
    int duplicate = vexa_filterOptions.filterType == VEXA_FILTER_DUPLICATE;
    vexa_filterSource = id;
    vexa_filterOptions.fileKind = book ? VEXA_FILTER_FILE_BOOK : VEXA_FILTER_FILE_DOC;
    if (book && !qf_AreAllComponentsOpen(id))
        return VEXA_CALL_BOOK_DOCS_CLOSED;
    // A folder named relative to wherever the host runs is no place a caller can have meant.
    if (book && duplicate && (!fullPath(vexa_filterTargetFolder) || !qf_FolderExists(vexa_filterTargetFolder)))
        return VEXA_CALL_NO_FILE;
    char *bookPath = book ? FdkGetString(0, id, FDK_P_DOC_PATH) : nullptr;
    FdkStrings chapters = {0, nullptr}; // the book's documents' files, all open (checked above)
    if (book && duplicate)
        for (FdkObjectId c = qf_GetFirstBookComponent(id, FDK_COMP_DOCUMENT); c;
             c = qf_GetNextBookComponent(id, FDK_COMP_DOCUMENT)) {
            char *path = FdkGetString(id, c, FDK_P_NAME);
            qf_StrListAppend(&chapters, path ? path : "");
            FdkFreeString(path);
        }
    int showMessages = flag(fields, 2);
    FdkObjectId result = vexa_RunFilter(1, showMessages);
    int code;
    if (result == VEXA_FILTER_NO_COPY)
        code = VEXA_CALL_NO_COPY;
    else if (result == VEXA_FILTER_OWN_FOLDER)
        code = VEXA_CALL_OWN_FOLDER;
    else if (vexa_runCancelled)
        code = VEXA_CALL_CANCELLED;
    else
        code = static_cast<int>(result); // the filtered document or book, 0 when nothing was filtered
    if (code == VEXA_CALL_NO_COPY && book && duplicate) {
        // The failed copy may have left the book changed: it is opened again from its file.
        if (qf_IsBookOpen(id))
            qf_CloseDoc(id, 0);
        if (!qf_StrIsEmpty(bookPath))
            qf_OpenDoc(bookPath, 0, 0, 1, 0, 0, 0);
        // Documents the copy had already saved into the folder are open there now: their own
        // files, which the copy left as they were, are opened again.
        for (uint32_t i = 0; i < chapters.len; i++)
            if (!qf_StrIsEmpty(chapters.val[i]) && !qf_GetDocByPath(chapters.val[i]))
                qf_OpenDoc(chapters.val[i], 0, 0, 1, 0, 0, 0);
    }
    qf_StrListFree(&chapters);
    FdkFreeString(bookPath);
    return code;
}

int vexa_ClientRestoreFile(FdkStrings *fields) {
    FdkObjectId id = vexa_ClientCallDoc(fields->val[1], 1);
    if (!id)
        return VEXA_CALL_NOT_OPEN;
    int restored = qf_IsBook(id) ? vexa_RestoreBook(id, 0) : vexa_RestoreDocument(id, 0, 1);
    // A restore the user cancelled is not done: the caller learns it.
    return restored ? VEXA_CALL_DONE : VEXA_CALL_CANCELLED;
}

int vexa_ClientValidateElement(FdkStrings *fields) {
    if (isNone(vexa_activeValidationScheme))
        return VEXA_CALL_NO_SCHEME;
    FdkObjectId doc = 0, element = 0;
    if (int refused = docAndElement(fields, 1, &doc, &element))
        return refused;
    int check = vexa_ValidateElement(doc, element, VEXA_VALIDATE_SELECTION);
    return check < 0 ? 0 : check;
}

int vexa_HandleClientCall(const char *text) {
    VexaClientCall call = vexa_ParseClientCall(text, vexa_clientCallState.clientCallDelimiter);
    int result = call.result;
    FdkStrings *f = &call.fields;
    if (!result && (callsRunning || messagesRunning) && !harmlessWhileRunning(call.command))
        result = VEXA_CALL_FAILED; // the run going on keeps its documents, scheme and options
    callsRunning++;
    if (!result) {
        switch (call.command) {
        case VEXA_CALL_HELLO: result = VEXA_CALL_DONE; break;
        case VEXA_CALL_CHANGE_DELIMITER:
            qf_StrAssign(&vexa_clientCallState.clientCallDelimiter, f->val[1]);
            result = VEXA_CALL_DONE;
            break;
        case VEXA_CALL_SET_SCHEME: result = vexa_ClientSetScheme(f); break;
        case VEXA_CALL_COLOR_ELEMENT: result = vexa_ClientColorElement(f); break;
        case VEXA_CALL_COLOR_FILE: result = vexa_ClientColorFile(f); break;
        case VEXA_CALL_GET_PARM: result = vexa_ClientGetParm(f); break;
        case VEXA_CALL_SET_PARM: result = vexa_ClientSetParm(f); break;
        case VEXA_CALL_FILTER_CHECK_ELEMENT: result = vexa_ClientFilterCheckElement(f); break;
        case VEXA_CALL_FILTER_FILE: result = vexa_ClientFilterFile(f); break;
        case VEXA_CALL_RESTORE_FILE: result = vexa_ClientRestoreFile(f); break;
        case VEXA_CALL_VALIDATE_ELEMENT: result = vexa_ClientValidateElement(f); break;
        case VEXA_CALL_READ_LOCAL_SETTINGS:
            result = vexa_ReadLocalSettings(boolean(f, 1)) ? VEXA_CALL_DONE : VEXA_CALL_NO_FILE;
            break;
        case VEXA_CALL_SET_NOTIFICATION_CLIENT:
            qf_StrAssign(&vexa_clientCallState.notificationClient, f->val[1]);
            result = VEXA_CALL_DONE;
            break;
        case VEXA_CALL_SET_NOTIFICATION_STATUS:
            vexa_clientCallState.notificationsOn = flag(f, 1);
            result = VEXA_CALL_DONE;
            break;
        default: result = VEXA_CALL_UNKNOWN_COMMAND; break;
        }
    }
    callsRunning--;
    vexa_FreeClientCall(&call);
    return result;
}
