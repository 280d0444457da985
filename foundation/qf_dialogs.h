/* Dialog items and the result state of the common dialogs.
 *
 * Every dialog is a resource the host opens by name (FdkOpenResource, kind 43); item N is the
 * control 100 + N of its template. The helpers below read and set items by number and do
 * nothing (setters) or give a neutral value (getters: "", an empty list, -1 or 0) when the dialog
 * id is 0 or the item is not of the kind they need. A table argument names a translation table:
 * "" means none, "*" the table of the common dialog now shown (qf_dialogTable). Getters translate
 * back into English, setters into the current language. Strings and lists they return are new and
 * owned by the caller. */
#ifndef QF_DIALOGS_H
#define QF_DIALOGS_H

#include "../host/fdk_types.h"

/* Dialog numbers of the common dialogs, by which the host routes their events. */
enum {
    QF_DLG_MESSAGE_BOX = 1001,
    QF_DLG_DROP_DOWN = 1222,
    QF_DLG_LIST_EDITOR = 1223,
    QF_DLG_STATUS = 1224,
    QF_DLG_ONE_DROP_DOWN = 1225,
    QF_DLG_TWO_DROP_DOWNS = 1226
};

/* The alert shown when a dialog resource cannot be opened (not translated). */
#define QF_DIALOG_ERROR_TEXT "Dialog box error."
#define QF_ITEM_EXISTS_TEXT "This item already exists."

FDK_BEGIN_DECLS

/* ---- the shared result state */
extern int qf_dialogOk;          /* 1 after OK, 0 after Cancel */
extern int qf_dialogCancelled;   /* 1 after the message box's Cancel, 0 after its OK */
extern int qf_dialogCheckBox;    /* check box of the last message box or prompt */
extern int qf_msgBoxOkItem;      /* OK and Cancel items of the message box now shown */
extern int qf_msgBoxCancelItem;
extern char *qf_promptText;      /* text results of the last prompt */
extern char *qf_promptText2;
extern char *qf_dialogTable;     /* translation table of the common dialog now shown; "" none */
extern FdkStrings qf_defaultDropDownList; /* offered by the prompt when the caller gives none */
extern FdkStrings qf_listEditorCopy;      /* second copy of the list editor's result */
extern FdkStrings qf_listEditorResult;    /* the list editor's entries after OK; the caller frees */
extern int qf_dialogAccepted;    /* 1 after OK, 0 after Cancel, also for the plug-in's dialogs */
extern int qf_dialogWidth;       /* width kind of the prompt or list editor now shown */
extern char *qf_statusLines[4];  /* the status window's four lines */
extern FdkObjectId qf_promptDialog, qf_twoDropDownsDialog, qf_oneDropDownDialog, qf_listEditorDialog,
    qf_statusDialog;             /* the open common dialogs, 0 when closed */

/* Once per session (later calls do nothing): the texts become "", the lists empty. */
void qf_InitDialogResults(void);
/* A copy of the list becomes the prompt's default choices; null empties them. */
void qf_SetDefaultDropDownList(const FdkStrings *list);

/* The translation of a dialog text through a table ("" none, "*" qf_dialogTable); reverse 1 turns
 * a translated text back into English. A new string; the text itself when there is none. */
char *qf_DialogTranslate(const char *table, const char *text, int reverse);

/* Opens a dialog resource; 0 after the one-button alert "Dialog box error." when it is missing. */
FdkObjectId qf_OpenDialogResource(const char *name);

/* ---- labels and texts */
char *qf_GetItemLabel(FdkObjectId dlg, int item, const char *table);
void qf_SetItemLabel(FdkObjectId dlg, int item, const char *text, const char *table);
char *qf_GetItemText(FdkObjectId dlg, int item, const char *table);
void qf_SetItemText(FdkObjectId dlg, int item, const char *text, const char *table);

/* ---- states, sensitivity, visibility */
int qf_GetItemState(FdkObjectId dlg, int item);
int qf_GetItemStateOrFail(FdkObjectId dlg, int item);
void qf_SetItemState(FdkObjectId dlg, int item, int state);
void qf_SetItemStateSafe(FdkObjectId dlg, int item, int state);
void qf_CheckItem(FdkObjectId dlg, int item);
void qf_SetItemChecked(FdkObjectId dlg, int item, int on);
int qf_IsItemChecked(FdkObjectId dlg, int item);
int qf_IsItemCheckedAlt(FdkObjectId dlg, int item);
void qf_EnableItem(FdkObjectId dlg, int item);
void qf_DisableItem(FdkObjectId dlg, int item);
/* Enables the item when on is non-zero, else disables it. */
void qf_SetItemEnabled(FdkObjectId dlg, int item, int on);
void qf_ShowItem(FdkObjectId dlg, int item);
void qf_HideItem(FdkObjectId dlg, int item);

/* ---- pop-ups and scroll lists */
char *qf_GetPopupSelection(FdkObjectId dlg, int item, const char *table);
/* Also "" while the dialog is not on screen. */
char *qf_GetListSelection(FdkObjectId dlg, int item, const char *table);
/* A pop-up's entries after its first, which is a heading or a blank and no choice. */
FdkStrings qf_GetPopupLabels(FdkObjectId dlg, int item, const char *table);
FdkStrings qf_GetListLabels(FdkObjectId dlg, int item, const char *table);
/* Sets a pop-up's or scroll list's entries: first in front, then the labels without their empty
 * entries, each translated (an entry whose translation is empty is dropped). A pop-up always gets
 * a first entry (a single blank when first is empty), so qf_GetPopupLabels reads every label
 * back. The caller's list loses its empty entries. */
void qf_SetPopupLabels(FdkObjectId dlg, int item, FdkStrings *labels, const char *first, const char *table);
void qf_SetListLabels(FdkObjectId dlg, int item, const FdkStrings *labels);
void qf_ClearListItem(FdkObjectId dlg, int item);
void qf_SyncTextWithPopup(FdkObjectId dlg, int textItem, int popupItem);
void qf_UpdateMoveButtons(FdkObjectId dlg, int listItem, int upItem, int downItem);
/* Closes a dialog resource; returns 0 for the caller's dialog variable. */
FdkObjectId qf_CloseDialog(FdkObjectId dlg);

/* ---- operations that no live path calls */
int qf_IsItemEnabled(FdkObjectId dlg, int item);
/* 1 no dialog, or the item's label is empty (then with forget *dlgVar becomes 0); 2 not on
 * screen; 3 otherwise. */
int qf_GetDialogStatus(FdkObjectId *dlgVar, int item, int forget);
int qf_GetPopupChoice(FdkObjectId dlg, int item);
void qf_ClearDialogOk(void);
void qf_SetDialogOk(void);
int qf_GetItemTriState(FdkObjectId dlg, int item);
void qf_SetItemTriState(FdkObjectId dlg, int item, int kind);
void qf_SetItemStatePlusOne(FdkObjectId dlg, int item, int value);
void qf_SetItemLabels(FdkObjectId dlg, int item, const FdkStrings *labels);
void qf_TranslateButtonLabels(FdkObjectId dlg);
int qf_FindPopupEntry(FdkObjectId dlg, int item, const char *text, int caseSensitive, const char *table);
int qf_ListAddEntry(FdkObjectId dlg, int item, const char *text, int atTop, int allowDuplicates, int alert,
                    const char *table);
int qf_ListDeleteEntry(FdkObjectId dlg, int item, int position, const char *text);
int qf_ListEditEntry(FdkObjectId dlg, int item, int position, const char *text, int allowDuplicates,
                     int caseSensitive, int alert, const char *table);
void qf_EditListItemEntries(FdkObjectId dlg, int item, const char *title, const char *table);
void qf_MoveListEntry(FdkObjectId dlg, int fromItem, int toItem, int sort);
FdkStrings qf_GetListEditorResult(int translateBack);

FDK_END_DECLS

#ifdef __cplusplus
#include <initializer_list>
/* qf_SetItemEnabled for each of the items. */
void qf_SetItemsEnabled(FdkObjectId dlg, std::initializer_list<int> items, int on);
#endif

#endif
