/* Host utilities: named character and paragraph formats applied to text, flows by name, tables by
 * title or format, the host's interface language and version, the user's settings folder, month
 * and day names, window placement, and small lookups over documents. */
#ifndef QF_HOST_UTILS_H
#define QF_HOST_UTILS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* The main flow for "" or "Main" (any case); else the first flow whose non-empty name equals the
 * name (bytes with caseSensitive, else ignoring case); 0 when none. */
FdkObjectId qf_GetFlowByName(FdkObjectId docId, const char *flowName, int caseSensitive);

/* The first table (document order of 120 / 1337) whose title text (first paragraph of its title,
 * at most 100 bytes; "" without a title) and format tag (1275) match; an empty argument matches
 * anything; 0 when both are empty, the document is 0 or nothing matches. */
FdkObjectId qf_FindTable(FdkObjectId docId, const char *title, const char *formatTag, int caseSensitive);
/* New string: the name of the host's interface language (session property 577). */
char *qf_GetLanguageName(void);

/* The text "error" that qf_GetUserSettingsFolder puts in place of an unset environment variable. */
#define QF_UNSET_ENV_TEXT "error"

/* A new string: "%d.%d" of the host's major and minor version with withMinor, else "%d" of the
 * major version. */
char *qf_GetHostVersion(int withMinor);
/* A new string: the per-user folder of this host version under the folder the environment variable
 * names (APPDATA by default), followed by the sub-folder when one is given and by a separator with
 * trailingSeparator. An unset or empty variable stands as QF_UNSET_ENV_TEXT. The version has its
 * minor part only when it is not 0. */
char *qf_GetUserSettingsFolder(const char *variable, const char *subFolder, int trailingSeparator);

/* 1 when the document holds a character format of that name and its properties were set over
 * the whole paragraph (or the range); 0 when the document, the paragraph or the format is missing. */
int qf_ApplyCharFormat(FdkObjectId docId, FdkObjectId pgfId, const char *formatName);
int qf_ApplyCharFormatToRange(FdkObjectId docId, const FdkTextRange *range, const char *formatName);
/* 1 when the document holds a paragraph format of that name and its properties were set on the
 * paragraph; else 0. */
int qf_ApplyPgfFormat(FdkObjectId docId, FdkObjectId pgfId, const char *formatName);

/* A new string: "January" to "December" for 1 to 12, with shortName "Jan" to "Dec"; any other
 * number "error, out of range". */
char *qf_MonthName(int month, int shortName);
/* A new string: "Sunday" to "Saturday" for 1 to 7 (1 = Sunday), with shortName "Sun" to "Sat";
 * any other number "error, out of range". The plug-in does not call it. */
char *qf_DayName(int day, int shortName);

/* Sets the integer property 2056 (a text inset's lock flag) to 1 on every object of the list;
 * nothing for document 0. */
void qf_SetFlagOnObjects(FdkObjectId docId, const FdkInts *objects);
/* Moves the document's window by the offset (x, y and width grow by it); with shrinkHeight 1 the
 * height shrinks by it. */
void qf_OffsetWindow(FdkObjectId docId, int offset, int shrinkHeight);
/* Reads the window placement, hides and shows the document and puts the placement back. */
void qf_RefreshWindow(FdkObjectId docId);

/* The values of the attribute on the first element of the main flow with that tag and that
 * attribute: 1 and *out (freed first) holds them; else 0. */
int qf_GetTaggedElementAttrValues(FdkObjectId docId, const char *tag, const char *attrName, FdkStrings *out);
/* A setting read from the first element of the main flow with the tag and the attribute, by kind:
 * 1 "True" gives 1, else 0; 2 the value as a number; 3 *out = the value (the error sentinel when
 * missing); 4 "Never" 3, "Once" 2, else 1; 5 the value list goes to qf_listEditorResult.
 * 0 when no element is found. */
enum { QF_SETTING_BOOL = 1, QF_SETTING_NUMBER = 2, QF_SETTING_TEXT = 3, QF_SETTING_FREQUENCY = 4, QF_SETTING_LIST = 5 };
int qf_GetElementSetting(FdkObjectId docId, const char *tag, const char *attrName, char **out, int kind);
/* For object type 35 the names of the document's colours (0: the active document) in *out (freed
 * first) and their count; -1 for any other type. */
int qf_GetColorNames(FdkObjectId docId, int objectType, FdkStrings *out);
/* The flow of the text frame of the object where the text selection begins (or ends); 0 when none. */
FdkObjectId qf_GetSelectionFlow(FdkObjectId docId);
/* New string: the character at that offset (in characters) of the object's text; "end" beyond
 * the text; "" for bad arguments. */
char *qf_GetCharAt(FdkObjectId docId, FdkObjectId objId, int offset);
/* The page kind (5 to 8) reached by climbing 774, else 880, from the object; the kind of the last
 * object reached when the chain ends first. */
int qf_GetPageKindOf(FdkObjectId docId, FdkObjectId objId);
/* Clears the text overrides over [start, end) (end -1: the paragraph's end) and applies the
 * paragraph's own format again. */
void qf_ResetPgfFormatting(FdkObjectId docId, FdkObjectId pgfId, int start, int end);
/* Adds the menu to the maker's shared document and/or book menus, creating them when missing. */
void qf_AddToSharedMenus(FdkObjectId menu, int docMenus, int bookMenus);
/* 1 when flag is 0, else 0. */
int qf_Negate(int flag);
/* 1 when the user pressed Esc since the last check and, with confirm, also answered Yes. */
int qf_UserCancelled(int confirm);
/* Integers and the operators "+", "-", "*", "/" separated by blanks, evaluated from left to right
 * (starting with "+"); division by 0 gives 0; with useParameters a "$name" piece stands for the
 * XPath parameter of that name. */
int qf_EvalIntExpression(const char *text, int useParameters);
/* Sends the message to the named client; its result, with strict anything but 1 as 0. */
int qf_CallClient(const char *clientName, const char *message, int strict);

FDK_END_DECLS

#endif
