/* Translation and message tables.
 *
 * The plug-in's texts are English in the code and are translated at run time from language
 * documents: host documents holding two-column tables (English key or message id, translation)
 * found by their titles. Messages are always looked up by id in the "General Strings" table of
 * the current language's general-strings document, English included; labels of menus, commands
 * and dialogs are translated only when the current language is not "English", which is built in.
 *
 * Language documents live in the client folder, then in the second folder given at
 * initialisation: "<client>_Strings_Dialogs_<language>.<ext>" (dialog and menu tables) and
 * "<client>_Strings_General_<language>.<ext>" (the "General Strings" table); the older prefix
 * "QF_Translation_<language>" names either kind. Loaded tables are cached; a language document
 * that this module opens is opened invisibly and closed again at the end of the same load.
 * Until qf_TranslationInit every operation does nothing: texts come back unchanged, loaders give
 * -1 or 0, lists are empty. */
#ifndef QF_TRANSLATE_H
#define QF_TRANSLATE_H

#include "../host/fdk_types.h"

/* One cached table in the layout of the kit's attribute-definition record (the whole cache is
 * freed with FdkFreeAttributeDefs): name = title, word1 = applied flag (1 once a dialog was
 * translated through it), word2 and attrType 0, choices = keys, defValues = translations (in
 * parallel), text1 and text2 empty. */
typedef FdkAttributeDef QfTranslationTable;

#define QF_GENERAL_STRINGS "General Strings"
#define QF_NO_TRANSLATION_TABLE "bogus_translation_table"
#define QF_MENUS_TABLE "VEXA - Menus And Commands"
#define QF_TRANSLATION_TEMPLATE "QF_TranslationFileTemplate.fm"
#define QF_OLD_LANGUAGE_PREFIX "QF_Translation_"
#define QF_MESSAGE_MISS_TEXT                                                                       \
    "MESSAGING ERROR: A message that should have appeared here could not be retrieved. See your " \
    "User Guide and/or contact Quillfen for assistance. Message ID: "
/* The "General Strings" entry keeps at most this many messages read one by one; the oldest go
 * first. */
#define QF_MESSAGE_CACHE_SIZE 25
/* Language document kinds of qf_OpenLanguageFile. */
enum { QF_LANG_DIALOGS = 1, QF_LANG_GENERAL = 2, QF_LANG_BOTH = 3 };

FDK_BEGIN_DECLS

extern int qf_translationActive;
extern char *qf_currentLanguage;
extern FdkAttributeDefs qf_translationCache;
extern FdkStrings qf_translationTried;
/* The last message text fetched by the plug-in's message functions (they own it). */
extern char *qf_tempText;

/* ---- set-up and state */
void qf_TranslationInit(const char *clientName, const char *secondFolder, const char *language);
int qf_TranslationEnabled(void);
/* Turns translation off and frees its state (start-up of a new session, tests). */
void qf_TranslationShutdown(void);
void qf_SetTranslationNote(const char *text);
char *qf_SetLanguage(int askUser, const char *language, int reportMissing, int redoMenus);
FdkObjectId qf_OpenLanguageFile(int askUser, const char *language, int kind, int openIfClosed, int invisible,
                                int reportMissing);
char *qf_PromptLanguage(int offerEnglish);
FdkStrings qf_ListLanguages(void);
char *qf_FindLanguageFile(const char *language, int general);

/* ---- lookup */
char *qf_Translate(const char *tableName, const char *text, int reverse, int caseSensitive);
void qf_TranslateInPlace(const char *tableName, char **text, int reverse, int caseSensitive);
/* The message's text from the current language's "General Strings" table, else
 * QF_MESSAGE_MISS_TEXT and the id. A message not in the cache is read from the language's
 * general-strings document, which is looked for again at every such message; its absence (the
 * missing document or table) is reported once per language. */
char *qf_GetMessage(const char *messageId, int flag);
/* A number that changes whenever the cache changes: while it stays, qf_GetMessage gives a cached
 * message's text again. */
unsigned qf_MessageCacheVersion(void);
/* reportMissing: a missing language document or table is reported with an alert. */
int qf_LoadTranslationTable(FdkObjectId docId, const char *language, FdkObjectId tableId, const char *tableName,
                            const char *key, int reportMissing);
int qf_FindCachedTable(const char *tableName);
/* From qf_HoldGeneralStrings to its qf_ReleaseGeneralStrings (they nest), the general-strings
 * document that a message's load opened is kept open, so that the next message not in the cache
 * finds it open: a run that reads its messages one by one opens it once (a validation reads five
 * to seven, each open 8 million instructions: a third of a validation with one finding in five
 * elements at 10,000 elements, two thirds of one with few findings). */
void qf_HoldGeneralStrings(void);
void qf_ReleaseGeneralStrings(void);

/* ---- formats: 1 when text, used as a printf format, takes exactly the conversions of
 * reference (same conversion letters in the same order, "%%" aside; "*" widths, widths and
 * precisions past QF_FORMAT_BUFFER_SIZE and "%n" never match). A translated message is filled only when it matches its English text. */
int qf_FormatConversionsMatch(const char *text, const char *reference);

/* ---- menus and alerts */
FdkObjectId qf_DefineTranslatedMenu(const char *tag, const char *label);
FdkObjectId qf_DefineTranslatedCommand(int commandNumber, const char *tag, const char *label, const char *shortcut);
void qf_TranslateMenus(const char *clientName, int commands, int menus, int toEnglish);
FdkInts qf_GetClientMenuItemIds(const char *prefix, int commands, int menus);
void qf_TranslationAlert(const char *text);

FDK_END_DECLS

#endif
