/* Host kit: menus and commands, notifications and client calls, dialogs, alerts, choosers,
 * the clipboard stack. */
#ifndef FDK_UI_H
#define FDK_UI_H

#include "fdk_base.h"

/* Alerts: kind 3 one button (result ignored), 4 Yes/No with Yes the default, 5 Yes/No with No
 * the default. The result is 0 for Yes, -1 for No. */
enum { FDK_ALERT_OK = 3, FDK_ALERT_YES_NO_YES = 4, FDK_ALERT_YES_NO_NO = 5 };
FDK_API int FdkAlert(const char *message, int kind);

/* Prompts and choosers: 0 and a new heap string in *out when the user answered, -1 and null on
 * cancel. Chooser mode 0 picks an existing file, 4 a folder. */
enum { FDK_CHOOSE_FILE = 0, FDK_CHOOSE_FOLDER = 4 };
FDK_API int FdkPromptString(char **out, const char *defaultText, const char *prompt);
FDK_API int FdkChooseFile(char **out, const char *title, const char *startPath, int mode);
FDK_API int FdkChooseFileEx(char **out, const char *title, const char *startFolder, const char *defaultName,
                            int mode, const char *helpLink, const char *filter);
/* The chosen entry's index, or -1 on cancel. */
FDK_API int FdkChooseFromList(const char *title, const FdkStrings *entries);
/* 1 when the user pressed Esc since the last call (the press is consumed), else 0. */
FDK_API int FdkUserCancelled(void);

/* Runs host function codes on the active document, in order, as the user's commands would:
 * 4050 toggles element boundaries (display 1 -> 0, otherwise -> 1), 4061 boundaries as tags
 * (2 -> 0, otherwise -> 2). 0, or the FdkErrno code of the first code that failed. */
FDK_API int FdkExecuteFcodes(const int32_t *codes, int count);

/* Menus and commands (docId 0). Defining a tag that exists gives the existing object. */
FDK_API FdkObjectId FdkDefineMenu(const char *tag, const char *label);
/* views: the view modes the command works in, or null for every view. */
FDK_API FdkObjectId FdkDefineCommand(int number, const char *tag, const char *label, const char *shortcut,
                                     const FdkStrings *views);
FDK_API FdkObjectId FdkDefineAndAddCommand(int number, FdkObjectId menu, const char *tag, const char *label,
                                           const char *shortcut, const FdkStrings *views);
FDK_API FdkObjectId FdkDefineAndAddMenu(FdkObjectId parent, const char *tag, const char *label);
/* Append a menu, or a command, separator or menu; 0 or the FdkErrno code. */
FDK_API int FdkAddMenuToMenu(FdkObjectId toMenu, FdkObjectId menu);
FDK_API int FdkAddCommandToMenu(FdkObjectId toMenu, FdkObjectId item);

/* Notifications: the host calls F_ApiNotify for a requested event. */
FDK_API int FdkRequestNotification(int notification, int on);
/* Sends a text to another client; its result, 0 (and FdkErrno set) for an unknown client. */
FDK_API int FdkCallClient(const char *clientName, const char *text);

/* Dialogs. */
enum { FDK_RESOURCE_DIALOG = 43 };
FDK_API FdkObjectId FdkOpenResource(int kind, const char *name);
FDK_API FdkObjectId FdkGetDialogItemId(FdkObjectId dialog, int item);
/* Runs the dialog until it closes; its events reach F_ApiDialogEvent nested inside. 0 or the
 * FdkErrno code. */
FDK_API int FdkRunModalDialog(int dialogNumber, FdkObjectId dialog);
FDK_API int FdkShowModelessDialog(int dialogNumber, FdkObjectId dialog);
/* The value a dialog event answers to keep a modal dialog up. */
enum { FDK_KEEP_DIALOG_OPEN = -10000 };

/* The clipboard and its stack. 0 or the FdkErrno code. */
FDK_API int FdkCopySelection(FdkObjectId docId, int flags);
FDK_API int FdkCutSelection(FdkObjectId docId, int flags);
FDK_API int FdkPasteClipboard(FdkObjectId docId, int flags);
FDK_API int FdkPushClipboard(void);
FDK_API int FdkPopClipboard(void);

/* Resources a plug-in library embeds: it hands each compiled resource to the host when it is
 * loaded. Names match ignoring case; a second resource of the same name and type replaces the
 * first. Types: 5 dialog template, 500 its companion record. */
enum { FDK_RESOURCE_TYPE_DIALOG = 5, FDK_RESOURCE_TYPE_COMPANION = 500 };
FDK_API void FdkRegisterResource(const char *name, int type, const unsigned char *data, size_t size);

#endif
