// Translation and message tables.
#include "qf_translate.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qf_format_buffer.h"

#include "../doclib/qf_commands.h"
#include "../doclib/qf_host_utils.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_paths_files.h"
#include "../doclib/qf_session_docs.h"
#include "../doclib/qf_text_cells.h"
#include "../host/fdk_base.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props.h"
#include "../host/fdk_props_doc.h"
#include "../host/fdk_props_ui.h"
#include "../host/fdk_ui.h"
#include "qf_lists.h"
#include "qf_prompts.h"
#include "qf_stralgo.h"
#include "qf_strings.h"
#include "qf_system.h"

// Set by qf_TranslationInit and cleared by qf_TranslationShutdown. While it is 0, most functions
// below return early with an empty, unchanged or -1 result.
int qf_translationActive = 0;
// A heap string compared case-insensitively with "English". qf_TranslationInit sets it, to
// "English" when no language is given, and a successful qf_SetLanguage changes it.
char *qf_currentLanguage = nullptr;
// One entry per cached table title. Any change to it must be matched by cacheChanged, so that the
// message index built over its keys is dropped.
FdkAttributeDefs qf_translationCache{0, nullptr};
// Titles already tried, by qf_Translate (loaded once per language) or by qf_GetMessage (absence
// already reported). It is emptied at init, at shutdown and on a language change.
FdkStrings qf_translationTried{0, nullptr};
char *qf_tempText = nullptr;

namespace {

char *clientName = nullptr;
// Normalized at init. When it is empty, only the client folder is searched for language documents.
char *secondFolder = nullptr;
char *translationNote = nullptr; // kept for qf_SetTranslationNote; nothing reads it
// While held (qf_HoldGeneralStrings), the general-strings document that a message's load opened
// stays open for the next one.
int holdDepth = 0;
// 0 when no document is held. It is checked for validity before being closed, and it is reset to 0
// either way.
FdkObjectId heldDocument = 0;

const int kAlertBufferSize = 2056;

// Turns null into "", so a std::string is never built from a null pointer.
std::string str(const char *s) { return s ? s : ""; }
// Nulls compare as "", so a null name equals an empty one.
bool iequal(const char *a, const char *b) { return FdkStrICmp(a ? a : "", b ? b : "") == 0; }
bool isEnglish(const char *language) { return iequal(language, "English"); }
std::string client() { return str(clientName); }

// The buffer is the format's length plus the argument's plus one. Each "%s" gives up its own two
// bytes to the argument, so the result fits. For example, "%s!" with "abc" gets 7 bytes and needs
// 5.
std::string formatted(const char *format, const std::string &a) {
    std::vector<char> buffer(std::strlen(format) + a.size() + 1);
    FdkSprintf(buffer.data(), buffer.size(), format, a.c_str());
    return buffer.data();
}

std::string formatted(const char *format, const std::string &a, const std::string &b) {
    std::vector<char> buffer(std::strlen(format) + a.size() + b.size() + 1);
    FdkSprintf(buffer.data(), buffer.size(), format, a.c_str(), b.c_str());
    return buffer.data();
}

// The language part of a language document's file name, or "" when the name is not one:
// after the old prefix or the given prefix, up to the last ".".
std::string languageOf(const std::string &fileName, const std::string &prefix) {
    size_t start;
    if (qf_StrStartsWith(fileName.c_str(), QF_OLD_LANGUAGE_PREFIX, 0))
        start = std::strlen(QF_OLD_LANGUAGE_PREFIX);
    else if (qf_StrStartsWith(fileName.c_str(), prefix.c_str(), 0))
        start = prefix.size();
    else
        return "";
    // With prefix "X_Strings_Dialogs_" (18 bytes), "X_Strings_Dialogs_French.fm" starts at 18 and
    // the last dot is at 24, giving "French". "QF_Translation_German.fm" gives "German" whatever
    // the prefix, because the old prefix is tested first.
    size_t dot = fileName.rfind('.');
    // A dot inside the prefix (before start) does not count. A name with no dot keeps everything
    // after the prefix.
    size_t end = dot == std::string::npos || dot < start ? fileName.size() : dot;
    return fileName.substr(start, end - start);
}

bool isLockFile(const char *path) { return qf_StrEndsWith(path, ".lck", 0); }

// The folders searched for language documents, in order: the client folder, the second folder.
std::vector<std::string> languageFolders() {
    std::vector<std::string> folders;
    char *dir = FdkGetClientDir();
    // The client directory string is copied into the vector and then freed here.
    folders.push_back(dir);
    FdkFreeString(dir);
    // The second folder is searched only when one was given at init.
    if (!qf_StrIsEmpty(secondFolder))
        folders.push_back(secondFolder);
    return folders;
}

// Language documents are opened without the host's alerts and closed without saving.
FdkObjectId openLanguageDocument(const char *path, int invisible) { return qf_OpenDoc(path, 0, 0, 1, 1, invisible, 1); }

// A 0 id is ignored. This lets qf_LoadTranslationTable pass its opened id whether or not it opened
// a document.
void closeLanguageDocument(FdkObjectId doc) {
    if (doc)
        qf_CloseDoc(doc, 0);
}

// ASCII case-insensitive hashing and equality of message ids.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// Each byte is uppercased before the xor-and-multiply step. Ids that differ only in ASCII letter
// case therefore hash alike, as IdEqual requires.
struct IdHash {
    size_t operator()(std::string_view s) const {
        size_t h = 14695981039346656037ull;
        for (char c : s)
            h = (h ^ static_cast<unsigned char>(upperAscii(c))) * 1099511628211ull;
        return h;
    }
};
// Ids of different lengths never match. Otherwise the ids match when every byte pair agrees after
// ASCII uppercasing.
struct IdEqual {
    bool operator()(std::string_view a, std::string_view b) const {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); i++)
            if (upperAscii(a[i]) != upperAscii(b[i]))
                return false;
        return true;
    }
};

// Bytes at 0x80 and above are outside ASCII. Only all-ASCII keys and ids use the hash map;
// anything else falls back to a list search.
bool isAscii(const char *s) {
    for (; *s; s++)
        if (static_cast<unsigned char>(*s) >= 0x80)
            return false;
    return true;
}

// The "General Strings" entry's keys by id (the first of equal ids), made at the first lookup
// after the cache changed; with a key that is not ASCII the entry is searched key by key. Every
// report row looks its messages up: the index saves 9% of a validation with many findings.
struct MessageIndex {
    // Set once the index has been built, even when no "General Strings" table exists. A missing
    // table is then not looked for again until the next cacheChanged.
    bool made = false;
    int table = -1;
    bool ascii = true;
    // The keys are views into the cached key strings. They stay valid because cacheChanged drops
    // the whole index before any key list is freed or edited.
    std::unordered_map<std::string_view, int, IdHash, IdEqual> at;
};
MessageIndex messageIndex;
// Incremented by every cacheChanged. It is unsigned, so it wraps around instead of overflowing.
unsigned cacheVersion = 0;

// Replacing the index with a fresh, unmade one forces the next cachedMessage to rebuild it against
// the changed cache.
void cacheChanged() {
    messageIndex = MessageIndex{};
    cacheVersion++;
}

// Called when the outermost hold is released and at shutdown.
void closeHeldDocument() {
    if (heldDocument && FdkIsObjectValid(0, heldDocument))
        closeLanguageDocument(heldDocument);
    heldDocument = 0;
}

// The cache goes back to an empty {0, null} pair, so a later appendTable grows it from nothing.
void freeCache() {
    FdkFreeAttributeDefs(&qf_translationCache);
    qf_translationCache = FdkAttributeDefs{0, nullptr};
    cacheChanged();
}

// Adds a zeroed entry whose name, text1 and text2 are fresh heap strings, so FdkFreeAttributeDefs
// can free it like any other entry. The return value is the new entry's index.
int appendTable(const char *title) {
    uint32_t n = qf_translationCache.len;
    // The reallocation may move the array. A reference into qf_translationCache.val taken before
    // this call must be taken again afterwards.
    qf_translationCache.val = static_cast<FdkAttributeDef *>(
        FdkRealloc(qf_translationCache.val, sizeof(FdkAttributeDef) * (n + 1)));
    QfTranslationTable &t = qf_translationCache.val[n];
    std::memset(&t, 0, sizeof t);
    t.name = FdkStrCopy(title);
    t.text1 = FdkStrCopy("");
    t.text2 = FdkStrCopy("");
    qf_translationCache.len = n + 1;
    cacheChanged();
    return static_cast<int>(n);
}

// The message of the id in the cached "General Strings" (ignoring case), or null.
const char *cachedMessage(const char *id) {
    id = id ? id : "";
    MessageIndex &index = messageIndex;
    // The index is built lazily, at the first lookup after a change, from the table's keys in
    // order.
    if (!index.made) {
        index.made = true;
        index.table = qf_FindCachedTable(QF_GENERAL_STRINGS);
        const FdkStrings *keys = index.table < 0 ? nullptr : &qf_translationCache.val[index.table].choices;
        // Indexing stops at the first key that is not ASCII. Because emplace keeps an existing
        // entry, keys "Msg1" then "msg1" leave "MSG1" mapped to 0.
        for (uint32_t k = 0; keys && k < keys->len && index.ascii; k++) {
            index.ascii = isAscii(keys->val[k]);
            index.at.emplace(keys->val[k], static_cast<int>(k));
        }
    }
    if (index.table < 0)
        return nullptr;
    const QfTranslationTable &table = qf_translationCache.val[index.table];
    int i = -1;
    // Once any key was found to be non-ASCII, or the id itself is not ASCII, the case-insensitive
    // list search is used instead of the map.
    if (index.ascii && isAscii(id)) {
        auto found = index.at.find(id);
        i = found == index.at.end() ? -1 : found->second;
    } else {
        i = qf_StrListIndexOf(&table.choices, id, 0);
    }
    // A key with no text at its index, or with an empty one, counts as absent. The caller then
    // loads it from the document.
    if (i < 0 || static_cast<uint32_t>(i) >= table.defValues.len || qf_StrIsEmpty(table.defValues.val[i]))
        return nullptr;
    return table.defValues.val[i];
}

const char *const kNoDialogsFile = "A GUI language file could not be found for the language:\n\n%s";
const char *const kNoGeneralFile = "A \"strings\" language file could not be found for the language:\n\n%s";
const char *const kUnreadableDialogsFile = "The GUI language file for the language:\n\n%s\n\n...could not be read:\n\n%s\n\n"
                                           "The file may be damaged or incomplete.";
const char *const kUnreadableGeneralFile = "The \"strings\" language file for the language:\n\n%s\n\n...could not be "
                                           "read:\n\n%s\n\nThe file may be damaged or incomplete.";

// Reports a language document that did not open: a file that is there could not be read, else
// none was found.
void reportNoLanguageDocument(const std::string &language, int general, const char *path) {
    // The "could not be read" wording is used only when the path is non-empty and exists;
    // otherwise the "not found" wording is used.
    if (!qf_StrIsEmpty(path) && qf_FileExists(path))
        qf_TranslationAlert(formatted(general ? kUnreadableGeneralFile : kUnreadableDialogsFile, language, path).c_str());
    else
        qf_TranslationAlert(formatted(general ? kNoGeneralFile : kNoDialogsFile, language).c_str());
}

// The conversions of a printf format ("%%" left out), or false when it holds one that can
// never be filled safely ("*" width or precision, "%n", an unknown letter, a lone "%" at the end,
// a width or precision past QF_FORMAT_BUFFER_SIZE).
bool conversionsOf(const char *text, std::vector<std::string> &out) {
    // Collects one string per conversion: length letters plus the conversion letter. "%-5.2f and
    // %ls" gives {"f", "ls"}, and "%i" is stored as "d" so that it matches "%d".
    for (const char *p = text ? text : ""; *p; p++) {
        if (*p != '%')
            continue;
        p++;
        if (*p == '%')
            continue;
        // Flags are skipped; they do not affect which arguments a conversion consumes.
        while (*p && std::strchr("-+ #0'", *p))
            p++;
        // A width or precision wider than the format buffer can never be filled there: the
        // formatting fails and the message comes out empty.
        auto number = [&p]() {
            long n = 0;
            while (*p >= '0' && *p <= '9') {
                // Digits are still consumed once n passes the bound, but n stops growing. A long
                // run of digits therefore cannot overflow and still reads as too wide.
                if (n <= QF_FORMAT_BUFFER_SIZE)
                    n = n * 10 + (*p - '0');
                p++;
            }
            return n;
        };
        if (number() > QF_FORMAT_BUFFER_SIZE)
            return false;
        if (*p == '.') {
            p++;
            if (number() > QF_FORMAT_BUFFER_SIZE)
                return false;
        }
        // The check follows both the width and the precision, so "*" is caught only where one of
        // them would start.
        if (*p == '*')
            return false;
        std::string conv;
        // The length modifiers are kept with the letter, so "%ld" and "%d" count as different
        // conversions.
        while (*p && std::strchr("hlLqjzt", *p))
            conv += *p++;
        if (!*p || !std::strchr("diouxXeEfFgGaAcsp", *p))
            return false;
        conv += *p == 'i' ? 'd' : *p;
        out.push_back(conv);
    }
    return true;
}

} // namespace

// ---- set-up and state

void qf_TranslationInit(const char *clientNameArg, const char *secondFolderArg, const char *language) {
    // Nulls become "". The cache and tried list are emptied, so a second init starts with nothing
    // loaded.
    qf_StrAssign(&clientName, clientNameArg ? clientNameArg : "");
    qf_StrAssign(&secondFolder, secondFolderArg ? secondFolderArg : "");
    qf_NormalizePath(&secondFolder, 0, 0);
    qf_StrAssign(&qf_currentLanguage, qf_StrIsEmpty(language) ? "English" : language);
    qf_StrAssign(&translationNote, "");
    freeCache();
    qf_StrListFree(&qf_translationTried);
    qf_tempText = nullptr; // owned by the message functions, which keep their latest texts
    qf_translationActive = 1;
}

int qf_TranslationEnabled(void) { return qf_translationActive ? 1 : 0; }

void qf_TranslationShutdown(void) {
    // Setting the depth to 0 before closing the held document makes any later
    // qf_ReleaseGeneralStrings do nothing.
    holdDepth = 0;
    closeHeldDocument();
    freeCache();
    qf_StrListFree(&qf_translationTried);
    qf_tempText = nullptr; // owned by the message functions, which keep their latest texts
    qf_StrFree(&clientName);
    qf_StrFree(&secondFolder);
    qf_StrFree(&qf_currentLanguage);
    qf_StrFree(&translationNote);
    qf_translationActive = 0;
}

void qf_SetTranslationNote(const char *text) {
    if (qf_translationActive)
        qf_StrAssign(&translationNote, text ? text : "");
}

// Returns a heap string that the caller frees: the chosen language on success, or "" when nothing
// was chosen or no document exists for it, in which case the current language stays.
char *qf_SetLanguage(int askUser, const char *language, int reportMissing, int redoMenus) {
    if (!qf_translationActive)
        return qf_StrCopy("");
    // Asking the user offers "English" as a choice; otherwise the given name is used as is.
    char *chosen = askUser ? qf_PromptLanguage(1) : qf_StrCopy(language);
    if (qf_StrIsEmpty(chosen)) {
        qf_StrAssign(&chosen, "");
        return chosen;
    }
    // English is always accepted. Any other language needs an existing dialogs document found by
    // qf_FindLanguageFile.
    bool available = isEnglish(chosen);
    if (!available) {
        char *path = qf_FindLanguageFile(chosen, 0);
        available = !qf_StrIsEmpty(path) && qf_FileExists(path);
        qf_StrFree(&path);
    }
    if (!available) {
        std::string message = formatted(
            "There appears to be no translation file available for the language you selected:\n\n'%s'\n\n"
            "The current language will remain as '%s.'",
            chosen, str(qf_currentLanguage));
        if (reportMissing)
            qf_TranslationAlert(message.c_str());
        qf_StrAssign(&chosen, "");
        return chosen;
    }
    // The menus are turned back to English while the old language's menu table is still cached,
    // because the reverse lookup needs it. Only then is the cache freed.
    if (redoMenus)
        qf_TranslateMenus(clientName, 1, 1, 1);
    qf_StrAssign(&qf_currentLanguage, chosen);
    freeCache();
    if (redoMenus) {
        std::string title = client() + " - Menus And Commands";
        // The new language's menu table is loaded before the forward pass, so each label is looked
        // up in a cached table.
        qf_LoadTranslationTable(0, qf_currentLanguage, 0, title.c_str(), "", 0);
        qf_TranslateMenus(clientName, 1, 1, 0);
    }
    // Tables that failed under the old language may exist under the new one, so they are tried
    // again.
    qf_StrListFree(&qf_translationTried);
    return chosen;
}

// Returns the id of an already open document, or opens it when openIfClosed is set. With
// QF_LANG_BOTH the general-strings document's id is returned; the dialogs document is only located
// or opened.
FdkObjectId qf_OpenLanguageFile(int askUser, const char *language, int kind, int openIfClosed, int invisible,
                                int reportMissing) {
    if (!qf_translationActive)
        return 0;
    char *lang = askUser ? qf_PromptLanguage(1) : qf_StrCopy(language);
    if (qf_StrIsEmpty(lang)) {
        qf_StrFree(&lang);
        return 0;
    }
    // The alert does not stop the search: the general-strings document is still looked up for
    // English.
    if (isEnglish(lang) && reportMissing)
        qf_TranslationAlert("For the GUI strings, \"English\" is built into the software and therefore does not have "
                            "a corresponding GUI file. However, there should at least be a general strings file.");
    auto find = [&](int general) -> FdkObjectId {
        char *path = qf_FindLanguageFile(lang, general);
        FdkObjectId doc = 0;
        if (!qf_StrIsEmpty(path)) {
            doc = qf_GetDocId(path, 0, 0);
            if (!doc && openIfClosed)
                doc = openLanguageDocument(path, invisible);
        }
        if (!doc && reportMissing)
            reportNoLanguageDocument(str(lang), general, openIfClosed ? path : "");
        qf_StrFree(&path);
        return doc;
    };
    FdkObjectId doc = 0;
    // English never has a dialogs document, so only its general-strings document is looked up.
    if ((kind == QF_LANG_DIALOGS || kind == QF_LANG_BOTH) && !isEnglish(lang))
        doc = find(0);
    if (kind == QF_LANG_GENERAL || kind == QF_LANG_BOTH)
        doc = find(1);
    qf_StrFree(&lang);
    return doc;
}

char *qf_PromptLanguage(int offerEnglish) {
    if (!qf_translationActive)
        return qf_StrCopy("");
    FdkStrings choices = qf_ListLanguages();
    if (offerEnglish)
        qf_StrListPrepend(&choices, "English");
    // On OK the prompt's text is returned as a new string; on cancel "" is returned.
    int ok = qf_PromptDropDown(1222, "Select Language", "Current language:", qf_currentLanguage, &choices, 0, "", 0);
    qf_StrListFree(&choices);
    return ok ? qf_GetPromptText(0) : qf_StrCopy("");
}

// Languages come from dialogs (or old-prefix) file names only. They are taken in folder order,
// each listed once ignoring case, and English is always left out.
FdkStrings qf_ListLanguages(void) {
    FdkStrings languages{0, nullptr};
    if (!qf_translationActive)
        return languages;
    std::string prefix = client() + "_Strings_Dialogs_";
    for (const std::string &folder : languageFolders()) {
        FdkStrings names = qf_ListFolderFiles(folder.c_str(), 0, nullptr, nullptr, 0);
        for (uint32_t i = 0; i < names.len; i++) {
            if (isLockFile(names.val[i]))
                continue;
            std::string lang = languageOf(names.val[i], prefix);
            if (!lang.empty() && !isEnglish(lang.c_str()) && qf_StrListIndexOf(&languages, lang.c_str(), 0) < 0)
                qf_StrListAppend(&languages, lang.c_str());
        }
        qf_StrListFree(&names);
    }
    return languages;
}

// The first folder that holds a match wins, and within a folder the first listed match wins. The
// language name is compared ignoring case. "" means no file was found.
char *qf_FindLanguageFile(const char *language, int general) {
    std::string prefix = client() + (general ? "_Strings_General_" : "_Strings_Dialogs_");
    std::vector<std::string> folders = languageFolders();
    for (size_t f = 0; f < folders.size(); f++) {
        FdkStrings paths = qf_ListFolderFiles(folders[f].c_str(), 1, nullptr, nullptr, 0);
        std::string found;
        for (uint32_t i = 0; i < paths.len && found.empty(); i++) {
            if (f == 0 && isLockFile(paths.val[i]))
                continue;
            char *name = qf_GetFileName(0, paths.val[i]);
            std::string lang = languageOf(name, prefix);
            qf_StrFree(&name);
            if (!lang.empty() && iequal(lang.c_str(), language))
                found = paths.val[i];
        }
        qf_StrListFree(&paths);
        if (!found.empty())
            return qf_StrCopy(found.c_str());
    }
    return qf_StrCopy("");
}

// ---- lookup

char *qf_Translate(const char *tableName, const char *text, int reverse, int caseSensitive) {
    // These checks come before the active test. The no-translation title passes text through even
    // when inactive, and "General Strings" treats text as a message id.
    if (iequal(tableName, QF_NO_TRANSLATION_TABLE))
        return qf_StrCopy(text);
    if (iequal(tableName, QF_GENERAL_STRINGS))
        return qf_GetMessage(text, 0);
    if (!qf_translationActive || isEnglish(qf_currentLanguage))
        return qf_StrCopy(text);
    int t = qf_FindCachedTable(tableName);
    // A table that is absent is loaded at most once per language. Its title goes into the tried
    // list whether or not the load succeeded.
    if (t < 0 && qf_StrListIndexOf(&qf_translationTried, tableName, 0) < 0) {
        qf_LoadTranslationTable(0, qf_currentLanguage, 0, tableName, "", 0);
        qf_StrListAppend(&qf_translationTried, tableName);
        t = qf_FindCachedTable(tableName);
    }
    if (t < 0)
        return qf_StrCopy(text);
    const QfTranslationTable &table = qf_translationCache.val[t];
    // reverse swaps the columns, so a translated label can be looked up to get back its English
    // key.
    const FdkStrings &from = reverse ? table.defValues : table.choices;
    const FdkStrings &to = reverse ? table.choices : table.defValues;
    int i = qf_StrListIndexOf(&from, text, caseSensitive);
    // Text that is not found, or that has no partner at its index, comes back as an unchanged
    // copy.
    return qf_StrCopy(i >= 0 && static_cast<uint32_t>(i) < to.len ? to.val[i] : text);
}

void qf_TranslateInPlace(const char *tableName, char **text, int reverse, int caseSensitive) {
    if (!text)
        return;
    // The result may be a copy of *text, so the old string is freed only after the translation
    // exists.
    char *translated = qf_Translate(tableName, *text, reverse, caseSensitive);
    qf_StrFree(text);
    *text = translated;
}

char *qf_GetMessage(const char *messageId, int /*flag*/) {
    if (qf_translationActive) {
        if (const char *text = cachedMessage(messageId))
            return qf_StrCopy(text);
        // Every message not in the cache is read from the document, so a document put in place
        // during the session is read at the next message. Its absence (no document, or no table in
        // it) is reported once per language, not once per message: the title stays in the tried
        // list until the table loads or the language changes.
        int reported = qf_StrListIndexOf(&qf_translationTried, QF_GENERAL_STRINGS, 0);
        // For example, with French and no general-strings document, the first missing message
        // alerts and adds the title to the tried list. Later misses load silently. A later
        // successful load removes the title again, so a new absence would be reported once more.
        if (qf_LoadTranslationTable(0, qf_currentLanguage, 0, QF_GENERAL_STRINGS, messageId, reported < 0) < 0) {
            if (reported < 0)
                qf_StrListAppend(&qf_translationTried, QF_GENERAL_STRINGS);
        } else if (reported >= 0) {
            qf_StrListRemoveAt(&qf_translationTried, reported);
        }
        if (const char *text = cachedMessage(messageId))
            return qf_StrCopy(text);
    }
    // The miss text is returned when inactive, or when the message is still absent after a
    // successful load.
    return qf_StrCopy((std::string(QF_MESSAGE_MISS_TEXT) + str(messageId)).c_str());
}

unsigned qf_MessageCacheVersion(void) { return cacheVersion; }

// Returns the table's cache index, 0 for the no-translation title, or -1. A given docId is used as
// is and never closed. A keyed load reads the general-strings document; any other load reads the
// dialogs document and replaces the whole entry.
int qf_LoadTranslationTable(FdkObjectId docId, const char *language, FdkObjectId tableId, const char *tableName,
                            const char *key, int reportMissing) {
    if (!qf_translationActive)
        return -1;
    if (iequal(tableName, QF_NO_TRANSLATION_TABLE))
        return 0;
    std::string lang = qf_StrIsEmpty(language) ? str(qf_currentLanguage) : language;
    bool single = !qf_StrIsEmpty(key);
    FdkObjectId opened = 0;
    if (!docId) {
        int kind = single ? QF_LANG_GENERAL : QF_LANG_DIALOGS;
        // An already open document is looked for first. Only when none is found is one opened
        // invisibly, and that one is remembered in opened so it can be closed.
        docId = qf_OpenLanguageFile(0, lang.c_str(), kind, 0, 0, 0);
        if (!docId)
            docId = opened = qf_OpenLanguageFile(0, lang.c_str(), kind, 1, 1, 0);
        if (!docId) {
            if (reportMissing) {
                char *path = qf_FindLanguageFile(lang.c_str(), single ? 1 : 0);
                reportNoLanguageDocument(lang, single ? 1 : 0, path);
                qf_StrFree(&path);
            }
            return -1;
        }
    }
    if (!tableId) {
        tableId = qf_FindTable(docId, tableName, "", 0);
        if (!tableId) {
            if (reportMissing) {
                char *path = FdkGetString(0, docId, FDK_P_NAME);
                qf_TranslationAlert(formatted("The plugin was attempting to read the \"%s\" table in the following "
                                              "language file:\n\n%s\n\n...but the table was not found. Therefore, "
                                              "some translations may not work correctly.",
                                              str(tableName), path)
                                        .c_str());
                FdkFreeString(path);
            }
            // Only a document this call opened is closed; a caller's docId stays open.
            closeLanguageDocument(opened);
            return -1;
        }
    }
    int index = qf_FindCachedTable(tableName);
    if (index < 0)
        index = appendTable(tableName);
    // These pointers are taken after appendTable, which may have moved the cache array.
    FdkStrings *keys = &qf_translationCache.val[index].choices;
    FdkStrings *texts = &qf_translationCache.val[index].defValues;
    // The index is dropped before the lists are freed or trimmed, because its views point into
    // them.
    cacheChanged();
    if (!single) {
        qf_StrListFree(keys);
        qf_StrListFree(texts);
    }
    // Single-key loads keep the most recent messages only: make room for the one being read.
    while (single && keys->len >= QF_MESSAGE_CACHE_SIZE) {
        // For example, with 25 keys the oldest is removed, leaving 24, and the new message makes
        // 25 again. Both lists lose their first item together, so they stay parallel.
        qf_StrListRemoveAt(keys, 0);
        qf_StrListRemoveAt(texts, 0);
    }
    for (FdkObjectId row = FdkGetId(docId, tableId, FDK_P_TABLE_FIRST_ROW); row;
         row = FdkGetId(docId, row, FDK_P_ROW_NEXT)) {
        // Only rows of type 1 are read. Column 1 holds the key and column 2 the text.
        if (FdkGetInt(docId, row, FDK_P_ROW_TYPE) != 1)
            continue;
        char *k = qf_GetCellText(docId, row, 1, 0, 0, 0);
        // Empty keys are skipped. A keyed load keeps only rows whose key matches, ignoring case,
        // and it appends every such row.
        if (k[0] && (!single || iequal(k, key))) {
            char *t = single ? qf_GetCellTextJoined(docId, row, 2, 0, 0, 1, 0) : qf_GetCellText(docId, row, 2, 0, 0, 0);
            // Rows with an empty text are not cached. For a keyed load, a text made only of
            // newlines is not cached either.
            if (t[0] && !(single && std::strspn(t, "\n") == std::strlen(t))) {
                qf_StrListAppend(keys, k);
                qf_StrListAppend(texts, t);
            }
            qf_StrFree(&t);
        }
        qf_StrFree(&k);
    }
    // Within a hold, a general-strings document this call opened stays open. The next miss then
    // finds it through qf_OpenLanguageFile's open-document lookup instead of opening it again.
    if (opened && single && holdDepth > 0)
        heldDocument = opened;
    else
        closeLanguageDocument(opened);
    return index;
}

void qf_HoldGeneralStrings(void) { holdDepth++; }

// Holds nest: only the release that brings the depth back to 0 closes the document. A release with
// no hold does nothing.
void qf_ReleaseGeneralStrings(void) {
    if (holdDepth > 0 && --holdDepth == 0)
        closeHeldDocument();
}

// Returns the first entry whose title matches, ignoring case.
int qf_FindCachedTable(const char *tableName) {
    if (!qf_translationActive)
        return -1;
    for (uint32_t i = 0; i < qf_translationCache.len; i++)
        if (iequal(qf_translationCache.val[i].name, tableName))
            return static_cast<int>(i);
    return -1;
}

// Both texts must parse, and the lists must be equal in order. "%s has %d" against "%d: %s" gives
// 0; "%i items" against "%d items" gives 1.
int qf_FormatConversionsMatch(const char *text, const char *reference) {
    std::vector<std::string> a, b;
    return conversionsOf(text, a) && conversionsOf(reference, b) && a == b ? 1 : 0;
}

// ---- menus and alerts

FdkObjectId qf_DefineTranslatedMenu(const char *tag, const char *label) {
    // The label is translated before the menu is defined, so the menu is created with its
    // translated label.
    char *translated = qf_Translate(QF_MENUS_TABLE, label, 0, 0);
    FdkObjectId id = FdkDefineMenu(tag, translated);
    qf_StrFree(&translated);
    return id;
}

namespace {

// Relabels one command or menu through the table as the label stands in the host, shortcut keys
// included: the language documents hold the labels as the host shows them.
void translateLabel(FdkObjectId id, const std::string &name, const char *table, int toEnglish) {
    std::string debugName = name + " (!DEBUG!)";
    // "&" characters are removed from the current label before any comparison, so only the visible
    // text decides.
    char *label = FdkGetString(0, id, FDK_P_LABEL);
    qf_StrReplaceAll(&label, "&", "", 1);
    // Labels equal to the client name, or to the name with " (!DEBUG!)", are left alone.
    if (!iequal(label, name.c_str()) && !iequal(label, debugName.c_str())) {
        char *result = qf_Translate(table, label, toEnglish, 0);
        char *plain = qf_StrCopy(result);
        qf_StrReplaceAll(&plain, "&", "", 1);
        // The label is set only when the result differs from the current label after its "&"
        // characters are removed. What is set is the result with its "&" characters kept.
        if (!iequal(plain, label)) {
            FdkErrno = 0;
            FdkSetString(0, id, FDK_P_LABEL, result);
        }
        qf_StrFree(&plain);
        qf_StrFree(&result);
    }
    qf_StrFree(&label);
}

} // namespace

FdkObjectId qf_DefineTranslatedCommand(int commandNumber, const char *tag, const char *label, const char *shortcut) {
    // Defined with the English label, which the definition extends by the shortcut's keys, then
    // translated as that whole label, so a start-up in a language gives the labels Set Language gives.
    FdkObjectId id = qf_DefineCommand(commandNumber, 0, tag, label, shortcut);
    // Commands that fail to define (id 0) are not translated.
    if (id)
        translateLabel(id, client(), QF_MENUS_TABLE, 0);
    return id;
}

// toEnglish reverses the lookup, turning translated labels back into their English keys.
void qf_TranslateMenus(const char *clientNameArg, int commands, int menus, int toEnglish) {
    std::string name = str(clientNameArg), title = name + " - Menus And Commands";
    FdkInts ids = qf_GetClientMenuItemIds(clientNameArg, commands, menus);
    for (uint32_t i = 0; i < ids.len; i++)
        translateLabel(static_cast<FdkObjectId>(ids.val[i]), name, title.c_str(), toEnglish);
    qf_IntListFree(&ids);
}

FdkInts qf_GetClientMenuItemIds(const char *prefix, int commands, int menus) {
    FdkInts ids{0, nullptr};
    std::string cmdPrefix = str(prefix) + "_Cmd_", menuPrefix = str(prefix) + "_Menu_";
    int rounds = 0;
    // The walk stops at the end of the host's menu-object chain, or after 100000 objects,
    // whichever comes first.
    for (FdkObjectId id = FdkGetId(0, 0, FDK_P_SESS_FIRST_MENU_OBJECT); id && rounds < 100000;
         id = FdkGetId(0, id, FDK_P_MENU_NEXT_OBJECT), rounds++) {
        // The object's kind is read from the id's bits above the low 24 and compared with the
        // command and menu kinds.
        uint32_t kind = id >> 24;
        bool isCommand = kind == FDK_KIND_COMMAND, isMenu = kind == FDK_KIND_MENU;
        if (!(isCommand && commands) && !(isMenu && menus))
            continue;
        char *name = FdkGetString(0, id, FDK_P_NAME);
        // Commands must be named "<prefix>_Cmd_…" and menus "<prefix>_Menu_…", matched
        // case-insensitively.
        if (qf_StrStartsWith(name, isCommand ? cmdPrefix.c_str() : menuPrefix.c_str(), 0))
            qf_IntListPush(&ids, static_cast<int>(id));
        FdkFreeString(name);
    }
    return ids;
}

void qf_TranslationAlert(const char *text) {
    std::string message = formatted("--> %s Translation Message <--\n\n%s", client(), str(text));
    // The message is cut to at most kAlertBufferSize - 1 bytes, at the position qf_StrCharBoundary
    // gives.
    if (message.size() > static_cast<size_t>(kAlertBufferSize - 1))
        message.resize(static_cast<size_t>(qf_StrCharBoundary(message.c_str(), kAlertBufferSize - 1)));
    FdkAlert(message.c_str(), FDK_ALERT_OK);
}
