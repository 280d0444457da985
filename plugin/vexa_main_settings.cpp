// The main settings document: finding, opening, checking, holding and releasing it, refreshing the
// local copy, the master's location, commands 36 and 37, and the scheme queries over it.
#include "vexa_main_settings.h"

#include <string.h>

#include <string>

#include "../doclib/qf_elements.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_paths.h"
#include "../doclib/qf_ranges.h"
#include "../doclib/qf_session_docs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../foundation/qf_translate.h"
#include "../host/platform.h"
#include "../host/fdk.h"
#include "../xpath/xpath_entry.h"
#include "vexa_install.h"
#include "vexa_settings_paths.h"
#include "vexa_local_settings.h"
#include "vexa_messages.h"
#include "vexa_settings_convert.h"

char *vexa_mainSettingsPath = nullptr;
FdkObjectId vexa_mainSettingsDoc = 0;

namespace {

// The document this module opened itself for holding (0 when the held one is the user's own).
FdkObjectId openedHere = 0;

// While an editor holds a master the user has open in a window: that document, a hidden second
// document holding a copy of what the window held when the editor took it, and whether the
// window was marked changed then. A Cancel puts both back.
FdkObjectId keptWindow = 0, keptCopy = 0;
int keptChanged = 0;

const char *path_or_empty(const char *p) { return p ? p : ""; }

int hasDefinition(FdkObjectId doc, const char *tag) {
    FdkErrno = 0;
    FdkObjectId def = FdkGetNamedObject(doc, FDK_KIND_ELEMENT_DEF, tag);
    FdkErrno = 0;
    return def != 0;
}

// The message's text filled with one value, in qf_formatBuffer.
const char *formatted(const char *id, const char *value) {
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText(id), value ? value : "");
    return qf_formatBuffer;
}

void hide(FdkObjectId doc) { FdkSetInt(0, doc, FDK_P_DOC_SHOWN, 0); }

// Closes a document only when this module opened it; the user's own documents stay as they are.
void closeIfOpenedHere(FdkObjectId doc) {
    if (doc && doc == openedHere) {
        qf_CloseDoc(doc, 0);
        openedHere = 0;
    }
}

// Finds the path among the open documents, or opens it with the arguments given; *adopted tells
// whether the document was already open.
FdkObjectId findOrOpen(const char *path, int useOwnPath, int suppress, int a, int invisible, int b, int *adopted) {
    FdkObjectId doc = qf_GetDocId(path, 0, 0);
    *adopted = doc != 0;
    if (!doc)
        doc = qf_OpenDoc(path, 0, useOwnPath, suppress, a, invisible, b);
    return doc;
}

// Replaces the content of the highest element of the document `to` with a copy of the content of
// the highest element of `from`, through the clipboard (the user's clipboard is kept underneath).
// 1 when it was replaced.
int copyRootContent(FdkObjectId from, FdkObjectId to) {
    FdkObjectId fromRoot = qf_GetRootElement(from, "", 0), toRoot = qf_GetRootElement(to, "", 0);
    FdkErrno = 0;
    if (!fromRoot || !toRoot || FdkPushClipboard() != 0) {
        FdkErrno = 0;
        return 0;
    }
    bool ok = qf_SelectElementRange(from, fromRoot, QF_LOC_CONTENT) && FdkCopySelection(from, 0) == 0 &&
              FdkErrno == 0 && qf_SelectElementRange(to, toRoot, QF_LOC_CONTENT) &&
              FdkPasteClipboard(to, 0) == 0 && FdkErrno == 0;
    FdkPopClipboard();
    FdkErrno = 0;
    return ok ? 1 : 0;
}

// Closes the kept copy of a window's master, if any; the window stays as it is.
void dropKeptWindow() {
    if (keptCopy && qf_IsDocOpen(keptCopy))
        FdkClose(keptCopy, 1);
    keptWindow = keptCopy = 0;
    keptChanged = 0;
    FdkErrno = 0;
}

// Both upgrades in order; "" on success, else the error text (a new string).
// *changed is set when the file was changed all the same (the first step saved, the second not);
// the error text then says what the file holds and where the backup is.
char *upgrade(FdkObjectId *doc, const char *path, bool *changed) {
    *changed = false;
    bool needs300 = !hasDefinition(*doc, "Color");
    char *error = vexa_ConvertMainSettingsTo300(*doc, path, 1, 1, doc);
    if (error && !*error) {
        std::string backup300 = vexa_UpgradeBackupWritten();
        qf_StrFree(&error);
        error = vexa_ConvertMainSettingsTo304(*doc, path, 1, 1, doc);
        if (error && *error && needs300) {
            // The first step changed the file: what it holds now, and where the file as it was is.
            char *file = FdkGetString(0, *doc, FDK_P_DOC_PATH);
            std::string text = std::string(error) + "\n\nThe first step of the conversion (to the 3.00 layout) was " +
                               "saved to:\n\n" + (qf_StrIsEmpty(path) ? (file ? file : "") : path) +
                               "\n\nThe conversion is finished at the next start. " +
                               (backup300.empty() ? std::string("No backup of the file as it was could be saved.")
                                                  : "The file as it was before the conversion is kept at:\n\n" + backup300);
            FdkFreeString(file);
            qf_StrAssign(&error, text.c_str());
            *changed = true;
        }
    }
    return error ? error : qf_StrCopy("");
}

// Shows a text of this module: through the plug-in's messages once translation is set up, before
// that (the reading at start-up) through the host's alert.
void showText(const char *text) {
    if (qf_TranslationEnabled()) {
        vexa_ShowMessage(text);
    } else {
        std::string alert = std::string("--> VEXA message <--\n\n") + text;
        FdkAlert(alert.c_str(), FDK_ALERT_OK);
    }
}

// 1 when the file opens as a main settings document; one this module opened is closed again.
int opensAsMainSettings(const char *path) {
    if (!qf_FileExists(path))
        return 0;
    int adopted = 0;
    FdkObjectId doc = findOrOpen(path, 0, 1, 1, 1, 1, &adopted);
    int valid = vexa_IsMainSettingsDoc(doc);
    if (doc && !adopted)
        qf_CloseDoc(doc, 0);
    return valid;
}

// A free name beside the file to keep an unreadable copy under: "<name>_unreadable.fm", then
// "<name>_unreadable_2.fm" and on; an existing file is never replaced.
std::string keptName(const char *path) {
    std::string base = path;
    size_t dot = base.rfind('.'), sep = base.find_last_of("\\/");
    std::string ext;
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) {
        ext = base.substr(dot);
        base.erase(dot);
    }
    std::string name = base + "_unreadable" + ext;
    for (int n = 2; qf_FileExists(name.c_str()); ++n)
        name = base + "_unreadable_" + std::to_string(n) + ext;
    return name;
}

const char *kLocalCopyRestored =
    "The local copy of the main settings file:\n\n%s\n\n...cannot be read as a main settings document; it may "
    "be corrupt. VEXA has kept it as:\n\n%s\n\n...and put the copy shipped with the plugin in its place. "
    "Schemes that were only in the local copy are not in the shipped one.";
const char *kLocalCopyUnusable =
    "The local copy of the main settings file:\n\n%s\n\n...cannot be read as a main settings document; it may "
    "be corrupt, and the copy shipped with the plugin could not be put in its place. No scheme is active until "
    "the file is replaced. Please contact Quillfen for help.";
const char *kLocalCopyNotRefreshed =
    "The local copy of the main settings file:\n\n%s\n\n...could not be refreshed from the master copy:\n\n%s\n\n"
    "The disk may be full or the folder may not be writable. VEXA uses the master copy in this session, so "
    "changes you make in the settings editors are saved there and are not lost. The local copy is refreshed "
    "at the next start.";
const char *kUpgradedLocalCopyStale =
    "The main settings file:\n\n%s\n\n...was converted to the current layout, but its local copy could not be "
    "refreshed:\n\n%s\n\nThe disk may be full or the folder may not be writable. The converted file holds your "
    "settings; the local copy is refreshed from it at the next start.";
const char *kNoBackupQuestion =
    "The main settings document at:\n\n%s\n\n...uses an older layout and must be converted before it can be used. "
    "No backup copy can be saved: all 99 backup names beside the file are taken. Delete old backups first to "
    "keep one.\n\nConvert it now, without a backup?";

// The question before an upgrade, in qf_formatBuffer: the message's text, or, when every backup
// name beside the file is taken, one that says the conversion goes on without a backup.
const char *upgradeQuestion(const char *id, FdkObjectId doc, const char *path) {
    char *free = vexa_UpgradeBackupPath(path, hasDefinition(doc, "Color") ? "3.04" : "3.00");
    bool none = qf_StrIsEmpty(free);
    qf_StrFree(&free);
    if (!none)
        return formatted(id, path);
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, kNoBackupQuestion, path ? path : "");
    return qf_formatBuffer;
}

} // namespace

// ---- the scheme queries

char *vexa_XPathLiteral(const char *name) {
    const char *n = path_or_empty(name);
    char quote = strchr(n, '\'') ? '"' : '\'';
    if (quote == '"' && strchr(n, '"'))
        return nullptr;
    char q[2] = {quote, 0};
    char *lit = qf_StrCopy(q);
    qf_StrAppend(&lit, n);
    qf_StrAppend(&lit, q);
    return lit;
}

FdkObjectId vexa_FindSchemeElement(FdkObjectId doc, const char *category, const char *container,
                                   const char *scheme) {
    char *cat = vexa_XPathLiteral(category);
    char *sch = vexa_XPathLiteral(scheme);
    FdkObjectId found = 0;
    if (cat && sch) {
        // The names travel as literals quoted with the kind they lack, so no name can change what
        // the query selects; a query that does not fit the buffer is not run.
        int n = FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer,
                           "//SchemeCategory[CategorySettings/Name=%s]/%s/Scheme[SchemeSettings/Name=%s]", cat,
                           container, sch);
        if (n > 0 && (size_t)n < sizeof qf_formatBuffer) {
            char *query = qf_StrCopy(qf_formatBuffer);
            FdkObjectId node = xpath_FindFirst(doc, 0, query, nullptr, nullptr, 0);
            found = node > 100 ? node : 0;
            qf_StrFree(&query);
        }
    }
    qf_StrFree(&cat);
    qf_StrFree(&sch);
    return found;
}

char *vexa_SettingsText(FdkObjectId doc, FdkObjectId context, const char *query, int maxChars) {
    FdkObjectId node = xpath_FindFirst(doc, context, query, nullptr, nullptr, 0);
    if (node <= 100)
        return qf_StrCopy("");
    return qf_GetElementText(doc, node, 1, maxChars, 0, 0);
}

int vexa_SettingsFlag(FdkObjectId doc, FdkObjectId context, const char *query) {
    char *text = vexa_SettingsText(doc, context, query, 255);
    int on = qf_StrToBool(text, 0);
    qf_StrFree(&text);
    return on;
}

int vexa_IsMainSettingsDoc(FdkObjectId doc) {
    return doc && xpath_FindFirst(doc, 0, VEXA_MAIN_SETTINGS_TEST, nullptr, nullptr, 0) > 100;
}

// ---- opening, holding and releasing

FdkObjectId vexa_OpenMainSettingsDoc(int openFlagA, int askConvert, int openFlagB) {
    const char *path = path_or_empty(vexa_mainSettingsPath);
    int adopted = 0;
    FdkObjectId doc = findOrOpen(path, 0, vexa_suppressOpenAlerts, openFlagA, 1, openFlagB, &adopted);
    if (!doc)
        return 0;
    // A document the user has open stays as the user left it: shown, and open after the release.
    if (!adopted) {
        hide(doc);
        openedHere = doc;
    } else if (doc != openedHere) {
        openedHere = 0;
    }
    if (vexa_MainSettingsLayoutIsCurrent(doc))
        return doc;
    upgradeQuestion("VEXA_MSG_GEN_19", doc, path);
    if (askConvert && !vexa_ConfirmMessage(qf_formatBuffer)) {
        // Declined: nothing is held, so a document opened for the question is closed again.
        closeIfOpenedHere(doc);
        return 0;
    }
    // A document the user has open is converted in place only once a copy of the file converted:
    // an upgrade failing half-way would leave the user's window holding a half-converted document,
    // which the next save writes over the master.
    char *error = doc != openedHere ? vexa_TryMainSettingsUpgrade(path) : qf_StrCopy("");
    if (*error) {
        vexa_ShowMessage(formatted("VEXA_MSG_GEN_20", error));
        qf_StrFree(&error);
        return 0;
    }
    qf_StrFree(&error);
    FdkObjectId before = doc;
    bool changed = false;
    error = upgrade(&doc, "", &changed);
    // The upgrade reopens the document after its backup: the new one is the plug-in's own.
    if (doc != before && openedHere == before)
        openedHere = doc;
    if (*error) {
        // "was not changed" is said only of a file that was not.
        vexa_ShowMessage(changed ? error : formatted("VEXA_MSG_GEN_20", error));
        qf_StrFree(&error);
        closeIfOpenedHere(doc);
        return 0;
    }
    qf_StrFree(&error);
    // The local copy was refreshed from the master before the upgrade, in the old layout: it is
    // refreshed again, a copy of the converted master's file (the document stays under the
    // master's path, and the master is not written again).
    const char *localCopy = path_or_empty(vexa_localCopyPath);
    if (*localCopy && !qf_StrIEqual(localCopy, path) && !qf_CopyFile(path, localCopy)) {
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, kUpgradedLocalCopyStale, path, localCopy);
        char *text = qf_StrCopy(qf_formatBuffer);
        showText(text);
        qf_StrFree(&text);
    }
    FdkErrno = 0;
    return doc;
}

int vexa_SaveMainSettingsAndLocalCopy(FdkObjectId doc) {
    const char *master = path_or_empty(vexa_mainSettingsPath), *local = path_or_empty(vexa_localCopyPath);
    FdkErrno = 0;
    int saved = doc && qf_SaveDoc(doc, master) != 0;
    FdkErrno = 0;
    if (!saved)
        return VEXA_SAVED_NOTHING;
    // The window's master now holds what was saved: there is nothing left to put back.
    if (doc == keptWindow)
        dropKeptWindow();
    if (*local && !qf_StrIEqual(local, master) && !qf_CopyFile(master, local)) {
        FdkErrno = 0;
        return VEXA_SAVED_MASTER;
    }
    FdkErrno = 0;
    return VEXA_SAVED_BOTH;
}

FdkObjectId vexa_OpenMainSettingsLocalCopy(void) {
    const char *path = path_or_empty(vexa_localCopyPath);
    int adopted = 0;
    FdkObjectId doc = findOrOpen(path, 0, 1, 1, 1, 0, &adopted);
    if (!doc)
        return 0;
    if (!adopted) {
        hide(doc);
        openedHere = doc;
    } else if (doc != openedHere) {
        openedHere = 0;
    }
    if (!hasDefinition(doc, "Color")) {
        vexa_ShowMessage(formatted("VEXA_MSG_GEN_21", path));
        closeIfOpenedHere(doc);
        return 0;
    }
    return doc;
}

int vexa_KeepMainSettingsWindow(void) {
    FdkObjectId doc = vexa_mainSettingsDoc;
    dropKeptWindow();
    // A document the plug-in opened itself is closed unsaved: nothing is kept for it.
    if (!doc || doc == openedHere)
        return 1;
    char *path = FdkGetString(0, doc, FDK_P_DOC_PATH);
    FdkTextRange text = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
    FdkElementRange elements = FdkGetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION);
    int changed = FdkGetInt(0, doc, FDK_P_DOC_MODIFIED);
    // A second, independent document of the file, hidden, takes the window's content as it is now,
    // the user's own unsaved edits included.
    FdkObjectId copy = qf_OpenDoc(path, 0, 1, 1, 1, 1, 1);
    int kept = copy && copyRootContent(doc, copy);
    // The copy was read through the window's selection: the user's selection is as it was.
    if (elements.beg.parentId)
        FdkSetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION, &elements);
    else
        FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &text);
    FdkErrno = 0;
    if (!kept) {
        if (copy)
            FdkClose(copy, 1);
        vexa_ShowMessage(formatted("VEXA_MSG_STGS_EDIT_51", path));
        FdkFreeString(path);
        FdkErrno = 0;
        return 0;
    }
    FdkFreeString(path);
    keptWindow = doc;
    keptCopy = copy;
    keptChanged = changed ? 1 : 0;
    return 1;
}

void vexa_PutBackMainSettingsWindow(void) {
    FdkObjectId doc = keptWindow;
    if (!doc || !keptCopy)
        return;
    // A window that was not changed before and is not changed now holds what it held.
    if (qf_IsDocOpen(doc) && (keptChanged || FdkGetInt(0, doc, FDK_P_DOC_MODIFIED))) {
        if (copyRootContent(keptCopy, doc)) {
            FdkSetInt(0, doc, FDK_P_DOC_MODIFIED, keptChanged);
        } else {
            char *path = FdkGetString(0, doc, FDK_P_DOC_PATH);
            vexa_ShowMessage(formatted("VEXA_MSG_STGS_EDIT_52", path));
            FdkFreeString(path);
        }
    }
    dropKeptWindow();
}

void vexa_ReleaseMainSettingsDoc(void) {
    vexa_PutBackMainSettingsWindow();
    FdkObjectId doc = vexa_mainSettingsDoc;
    if (doc && doc == openedHere && qf_GetRootElement(doc, "", 0))
        FdkClose(doc, 1);
    if (doc == openedHere)
        openedHere = 0;
    vexa_mainSettingsDoc = 0;
}

FdkObjectId vexa_OpenAndValidateMainSettings(const char *path, int closeAfter, int showAlert) {
    int adopted = 0;
    FdkObjectId doc = findOrOpen(path_or_empty(path), 0, vexa_suppressOpenAlerts, 1, 1, 1, &adopted);
    FdkObjectId result = 0;
    if (doc && !vexa_IsMainSettingsDoc(doc)) {
        if (!adopted)
            qf_CloseDoc(doc, 0);
        doc = 0;
    }
    if (doc) {
        FdkObjectId saved = qf_SaveDocAs(doc, path_or_empty(vexa_localCopyPath), -1, 1, 0, 0);
        if (saved && closeAfter) {
            // A master the user had open was saved under the local copy's name by the save;
            // closing it is what the start-up reading expects of it.
            qf_CloseDoc(saved, 0);
            return 1;
        }
        if (!saved && closeAfter) {
            // The master is sound, only the local copy is stale: the session keeps the master
            // (the next start would copy it over whatever was saved into the local copy) and
            // the user is told.
            if (showAlert) {
                FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, kLocalCopyNotRefreshed,
                           path_or_empty(vexa_localCopyPath), path_or_empty(path));
                char *shown = qf_StrCopy(qf_formatBuffer);
                showText(shown);
                qf_StrFree(&shown);
            }
            if (!adopted)
                qf_CloseDoc(doc, 0);
            return 1;
        }
        // A failed save left the local copy as it was; the master opened for it is not kept.
        if (!saved && !adopted)
            qf_CloseDoc(doc, 0);
        return saved;
    }
    // A missing file and a file that is no main settings document get the one message, which
    // speaks of both.
    if (showAlert) {
        if (qf_TranslationEnabled()) {
            vexa_ShowMessage(formatted("VEXA_MSG_GEN_7", path_or_empty(path)));
        } else {
            FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer,
                       "--> VEXA message <--\n\nThe main settings file location specified in your local settings "
                       "file:\n\n%s\n\n...does not appear to be a valid path. If you are sure that the file exists, "
                       "it may be corrupt or you may be experiencing network issues. VEXA will reset the location "
                       "to its default local copy.\n\nThis could be a serious problem. See your User Guide for more "
                       "information.",
                       path_or_empty(path));
            FdkAlert(qf_formatBuffer, FDK_ALERT_OK);
        }
    }
    return result;
}

int vexa_RepairMainSettingsLocalCopy(int showErrors) {
    const char *local = path_or_empty(vexa_localCopyPath);
    if (opensAsMainSettings(local))
        return 1;
    char *shipped = vexa_ShippedFilePath(VEXA_LOCAL_COPY_FILE);
    std::string kept;
    int restored = 0;
    // In the plug-in's folder the local copy is the shipped one: there is nothing to restore.
    if (!qf_StrIEqual(shipped, local) && opensAsMainSettings(shipped)) {
        kept = keptName(local);
        if (!qf_FileExists(local) || plat_RenameFile(local, kept.c_str()) == 0)
            restored = vexa_InstallDocument(shipped, local) && opensAsMainSettings(local);
    }
    qf_StrFree(&shipped);
    if (showErrors) {
        if (restored)
            FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, kLocalCopyRestored, local, kept.c_str());
        else
            FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, kLocalCopyUnusable, local);
        char *text = qf_StrCopy(qf_formatBuffer);
        showText(text);
        qf_StrFree(&text);
    }
    return restored;
}

// ---- the master's location

int vexa_SetMainSettingsFileLocation(const char *path, int rewriteLocalSettings, int showMessages) {
    FdkObjectId doc = 0;
    char *newPath = nullptr;
    int adopted = 0;
    if (path) {
        doc = findOrOpen(path, 1, vexa_suppressOpenAlerts, 1, 1, 1, &adopted);
        newPath = qf_StrCopy(path);
    } else {
        formatted("VEXA_MSG_STGS_EDIT_13", path_or_empty(vexa_mainSettingsPath));
        if (!vexa_ConfirmMessage(qf_formatBuffer))
            return 0;
        while (!doc) {
            char *choice = nullptr;
            const char *start = qf_FileExists(path_or_empty(vexa_mainSettingsPath)) ? vexa_mainSettingsPath : "";
            int cancelled = FdkChooseFile(&choice, "Main settings file path", start, FDK_CHOOSE_FILE);
            if (cancelled || qf_StrIsEmpty(choice)) {
                FdkFreeString(choice);
                return 0;
            }
            char *normal = qf_StrCopy(choice);
            FdkFreeString(choice);
            qf_NormalizePath(&normal, 0, 0);
            if (qf_StrIEqual(normal, path_or_empty(vexa_mainSettingsPath))) {
                vexa_ShowMessage("VEXA_MSG_STGS_EDIT_14");
                qf_StrFree(&normal);
                continue;
            }
            adopted = qf_GetDocId(normal, 0, 0) != 0;
            doc = qf_OpenDoc(normal, 0, 1, vexa_suppressOpenAlerts, 0, 1, 1);
            if (!doc) {
                vexa_ShowMessage(formatted("VEXA_MSG_STGS_EDIT_15", normal));
                qf_StrFree(&normal);
                continue;
            }
            if (!plat_IsWritable(normal)) {
                vexa_ShowMessage(formatted("VEXA_MSG_GEN_36", normal));
            }
            newPath = normal;
        }
    }
    int valid = doc && vexa_IsMainSettingsDoc(doc);
    if (valid && !hasDefinition(doc, "BkgdColor")) {
        char *docPath = FdkGetString(0, doc, FDK_P_DOC_PATH);
        upgradeQuestion("VEXA_MSG_STGS_EDIT_16", doc, docPath ? docPath : "");
        FdkFreeString(docPath);
        if (!showMessages || vexa_ConfirmMessage(qf_formatBuffer)) {
            bool changed = false;
            char *error = upgrade(&doc, path_or_empty(newPath), &changed);
            if (!*error) {
                vexa_ShowMessage("VEXA_MSG_STGS_EDIT_18");
            } else {
                vexa_ShowMessage(formatted("VEXA_MSG_STGS_EDIT_17", error));
                valid = 0;
            }
            qf_StrFree(&error);
        } else {
            valid = 0;
        }
    }
    int result = 0;
    if (valid) {
        FdkObjectId copy = doc;
        if (adopted) {
            // A document the user has open keeps its own file: the location is the file it was
            // opened from, and the local copy is saved from a second copy of that file (a save
            // of the user's document under another name would carry its later saves there).
            char *own = FdkGetString(0, doc, FDK_P_DOC_PATH);
            if (!qf_StrIsEmpty(own))
                qf_StrAssign(&newPath, own);
            FdkFreeString(own);
            copy = qf_OpenDoc("", doc, 1, 1, 1, 1, 1);
            if (copy == doc)
                copy = 0;
        }
        qf_NormalizePath(&newPath, 0, 0);
        FdkObjectId saved = copy ? qf_SaveDocAs(copy, path_or_empty(vexa_localCopyPath), -1, 1, 0, 0) : 0;
        if (adopted && copy)
            qf_CloseDoc(saved ? saved : copy, 0);
        if (saved) {
            if (!adopted)
                doc = saved;
            int kept = !rewriteLocalSettings || vexa_RewriteMainSettingsPathLine(newPath);
            qf_StrAssign(&vexa_mainSettingsPath, newPath);
            if (showMessages && kept)
                vexa_ShowMessage(formatted("VEXA_MSG_STGS_EDIT_19", newPath));
            else if (showMessages)
                vexa_ShowMessage(formatted("VEXA_MSG_STGS_EDIT_45", path_or_empty(vexa_localSettingsPath)));
            result = 1;
        } else if (showMessages) {
            vexa_ShowMessage("VEXA_MSG_STGS_EDIT_20");
        }
    } else if (showMessages) {
        vexa_ShowMessage(formatted("VEXA_MSG_STGS_EDIT_21", path_or_empty(newPath)));
    }
    // The document was opened for the check; one the user had open before stays open.
    if (doc && !adopted)
        qf_CloseDoc(doc, 0);
    qf_StrFree(&newPath);
    return result;
}

// ---- commands 36 and 37

void vexa_OpenMainSettingsFileCommand(void) {
    const char *path = path_or_empty(vexa_mainSettingsPath);
    formatted("VEXA_MSG_STGS_EDIT_33", path);
    if (!vexa_ConfirmMessage(qf_formatBuffer))
        return;
    int suppress = vexa_suppressOpenAlerts;
    if (qf_OpenDoc(path, 0, 0, suppress, 0, 0, 0))
        return;
    if (qf_OpenDoc(path, 0, 1, suppress, 0, 0, 1)) {
        vexa_ShowMessage(formatted("VEXA_MSG_GEN_34", path));
        return;
    }
    vexa_ShowMessage("VEXA_MSG_STGS_EDIT_35");
}

void vexa_OpenMainSettingsLocalCopyCommand(void) {
    const char *path = path_or_empty(vexa_localCopyPath);
    formatted("VEXA_MSG_STGS_EDIT_34", path);
    if (!vexa_ConfirmMessage(qf_formatBuffer))
        return;
    if (!qf_OpenDoc(path, 0, 0, vexa_suppressOpenAlerts, 0, 0, 0)) {
        vexa_ShowMessage("VEXA_MSG_STGS_EDIT_35");
    }
}
