// Dialog items read and set by number, and the result state of the common dialogs.
#include "qf_dialogs.h"

#include "../host/fdk.h"
#include "qf_lists.h"
#include "qf_list_editor.h"
#include "qf_prompts.h"
#include "qf_strings.h"
#include "qf_translate.h"

// qf_dialogOk is set to 1 and 0 by qf_SetDialogOk and qf_ClearDialogOk.
int qf_dialogOk = 0;
int qf_dialogCancelled = 0;
int qf_dialogCheckBox = 0;
int qf_msgBoxOkItem = -1;
int qf_msgBoxCancelItem = -1;
char *qf_promptText = nullptr;
char *qf_promptText2 = nullptr;
// The table that "*" stands for in qf_DialogTranslate and hasTable; it is reset to "" by
// qf_InitDialogResults.
char *qf_dialogTable = nullptr;
FdkStrings qf_defaultDropDownList = {0, nullptr};
FdkStrings qf_listEditorCopy = {0, nullptr};
FdkStrings qf_listEditorResult = {0, nullptr};
int qf_dialogAccepted = 0;
// Passed as the width argument to qf_PromptDropDown by qf_ListEditEntry.
int qf_dialogWidth = 1;
char *qf_statusLines[4] = {nullptr, nullptr, nullptr, nullptr};
FdkObjectId qf_promptDialog = 0, qf_twoDropDownsDialog = 0, qf_oneDropDownDialog = 0, qf_listEditorDialog = 0,
            qf_statusDialog = 0;

namespace {

// Guards qf_InitDialogResults so it runs only once, and keeps qf_SetDefaultDropDownList inactive
// until it has run.
bool resultsReady = false;

constexpr int kindOf(FdkObjectId id) { return static_cast<int>(id >> 24); }

// The item's id, 0 without a dialog or for a number that gives no item.
FdkObjectId itemId(FdkObjectId dlg, int item) {
    if (!dlg || item < 0)
        return 0;
    int saved = FdkErrno;
    FdkObjectId id = FdkGetDialogItemId(dlg, item);
    // FdkErrno is restored only when the lookup fails, so a missing item leaves the caller's error
    // state as it was.
    if (!id)
        FdkErrno = saved;
    return id;
}

FdkObjectId itemOfKind(FdkObjectId dlg, int item, int kind) {
    FdkObjectId id = itemId(dlg, item);
    return id && kindOf(id) == kind ? id : 0;
}

// Pop-ups and scroll lists: the two item kinds with entries.
FdkObjectId itemWithEntries(FdkObjectId dlg, int item) {
    FdkObjectId id = itemId(dlg, item);
    return id && (kindOf(id) == FDK_KIND_DLG_POPUP || kindOf(id) == FDK_KIND_DLG_SCROLLLIST) ? id : 0;
}

FdkStrings emptyList() {
    FdkStrings l{0, nullptr};
    qf_StrListInit(&l, 0, 0);
    return l;
}

int count(const FdkStrings &l) { return static_cast<int>(l.len); }

// Whether a table argument asks for translation.
bool hasTable(const char *table) {
    if (!table || !*table)
        return false;
    // "*" stands for qf_dialogTable, so it asks for translation only while that table name is
    // non-empty. Any other non-empty name always asks.
    return !qf_StrEqual(table, "*") || !qf_StrIsEmpty(qf_dialogTable);
}

// The entry at the item's state, translated back; "" without a selection.
char *selectedEntry(FdkObjectId id, const char *table) {
    if (!id)
        return qf_StrCopy("");
    int state = FdkGetInt(0, id, FDK_P_ITEM_STATE);
    FdkStrings entries = FdkGetStrings(0, id, FDK_P_ITEM_ENTRIES);
    // A state outside the entries, such as -1 for no selection, passes "" on. qf_DialogTranslate
    // returns empty text as a copy, so the result is "".
    char *out = qf_DialogTranslate(table, state >= 0 && state < count(entries) ? entries.val[state] : "", 1);
    FdkFreeStrings(&entries);
    return out;
}

void setEntries(FdkObjectId id, const FdkStrings *entries) {
    if (id)
        FdkSetStrings(0, id, FDK_P_ITEM_ENTRIES, entries);
}

} // namespace

// ---------------------------------------------------------------- result state

void qf_InitDialogResults(void) {
    if (resultsReady)
        return;
    resultsReady = true;
    qf_StrAssign(&qf_dialogTable, "");
    qf_StrAssign(&qf_promptText, "");
    qf_StrAssign(&qf_promptText2, "");
    // The loop variable is a reference, so qf_StrAssign replaces the array's own pointers.
    for (char *&line : qf_statusLines)
        qf_StrAssign(&line, "");
    qf_StrListFree(&qf_defaultDropDownList);
    qf_StrListFree(&qf_listEditorCopy);
}

void qf_SetDefaultDropDownList(const FdkStrings *list) {
    if (!resultsReady)
        return;
    qf_StrListFree(&qf_defaultDropDownList);
    // The list is copied, so the caller keeps ownership of its own list.
    if (list)
        qf_defaultDropDownList = FdkCopyStrings(list);
}

char *qf_DialogTranslate(const char *table, const char *text, int reverse) {
    // "*" is replaced by the current dialog table before the empty checks, so "*" with no dialog
    // table set returns the text unchanged.
    if (table && qf_StrEqual(table, "*"))
        table = qf_dialogTable;
    if (!text || !*text || !table || !*table)
        return qf_StrCopy(text ? text : "");
    return qf_Translate(table, text, reverse, 0);
}

FdkObjectId qf_OpenDialogResource(const char *name) {
    FdkObjectId dlg = FdkOpenResource(FDK_RESOURCE_DIALOG, name);
    // On failure the user gets an alert and the caller gets 0.
    if (!dlg)
        FdkAlert(QF_DIALOG_ERROR_TEXT, FDK_ALERT_OK);
    return dlg;
}

// ---------------------------------------------------------------- labels and texts

char *qf_GetItemLabel(FdkObjectId dlg, int item, const char *table) {
    FdkObjectId id = itemId(dlg, item);
    if (!id)
        return qf_StrCopy("");
    char *label = FdkGetString(0, id, FDK_P_LABEL);
    if (!label)
        return qf_StrCopy("");
    // An empty label is returned as it is, without a lookup.
    if (*label && hasTable(table)) {
        char *back = qf_DialogTranslate(table, label, 1);
        FdkFreeString(label);
        return back;
    }
    return label;
}

void qf_SetItemLabel(FdkObjectId dlg, int item, const char *text, const char *table) {
    FdkObjectId id = itemId(dlg, item);
    if (!id)
        return;
    // When the table does not ask for translation, "" is passed, which makes qf_DialogTranslate
    // return a plain copy of the text.
    char *shown = qf_DialogTranslate(hasTable(table) ? table : "", text, 0);
    FdkSetString(0, id, FDK_P_LABEL, shown);
    FdkFreeString(shown);
}

char *qf_GetItemText(FdkObjectId dlg, int item, const char *table) {
    // Only text boxes are read; any other kind of item gives "".
    FdkObjectId id = itemOfKind(dlg, item, FDK_KIND_DLG_TEXTBOX);
    if (!id)
        return qf_StrCopy("");
    char *text = FdkGetString(0, id, FDK_P_ITEM_TEXT);
    if (!text)
        return qf_StrCopy("");
    if (*text && hasTable(table)) {
        char *back = qf_DialogTranslate(table, text, 1);
        FdkFreeString(text);
        return back;
    }
    return text;
}

void qf_SetItemText(FdkObjectId dlg, int item, const char *text, const char *table) {
    FdkObjectId id = itemOfKind(dlg, item, FDK_KIND_DLG_TEXTBOX);
    if (!id)
        return;
    char *shown = qf_DialogTranslate(hasTable(table) ? table : "", text, 0);
    FdkSetString(0, id, FDK_P_ITEM_TEXT, shown);
    FdkFreeString(shown);
}

// ---------------------------------------------------------------- states

int qf_GetItemState(FdkObjectId dlg, int item) {
    FdkObjectId id = itemId(dlg, item);
    return id ? FdkGetInt(0, id, FDK_P_ITEM_STATE) : -1;
}

int qf_GetItemStateOrFail(FdkObjectId dlg, int item) {
    if (!dlg)
        return -1;
    // Unlike qf_GetItemState, this reads the state even when the item number gives no item,
    // passing id 0 to the host.
    return FdkGetInt(0, itemId(dlg, item), FDK_P_ITEM_STATE);
}

void qf_SetItemState(FdkObjectId dlg, int item, int state) {
    if (!dlg)
        return;
    FdkSetInt(0, itemId(dlg, item), FDK_P_ITEM_STATE, state);
}

void qf_SetItemStateSafe(FdkObjectId dlg, int item, int state) {
    FdkObjectId id = itemId(dlg, item);
    // States below -1 are ignored, and -1 clears the selection.
    if (id && state >= -1)
        FdkSetInt(0, id, FDK_P_ITEM_STATE, state);
}

void qf_CheckItem(FdkObjectId dlg, int item) { qf_SetItemState(dlg, item, 1); }

// Only on == 1 checks the item; any other value, 2 included, unchecks it.
void qf_SetItemChecked(FdkObjectId dlg, int item, int on) { qf_SetItemState(dlg, item, on == 1 ? 1 : 0); }

int qf_IsItemChecked(FdkObjectId dlg, int item) { return dlg && qf_GetItemState(dlg, item) == 1 ? 1 : 0; }

int qf_IsItemCheckedAlt(FdkObjectId dlg, int item) { return qf_IsItemChecked(dlg, item); }

void qf_EnableItem(FdkObjectId dlg, int item) {
    FdkObjectId id = itemId(dlg, item);
    // The sensitivity is written only when it changes. qf_DisableItem below does the same in
    // reverse.
    if (id && FdkGetInt(0, id, FDK_P_ITEM_SENSITIVE) == 0)
        FdkSetInt(0, id, FDK_P_ITEM_SENSITIVE, 1);
}

void qf_DisableItem(FdkObjectId dlg, int item) {
    FdkObjectId id = itemId(dlg, item);
    if (id && FdkGetInt(0, id, FDK_P_ITEM_SENSITIVE) != 0)
        FdkSetInt(0, id, FDK_P_ITEM_SENSITIVE, 0);
}

void qf_SetItemEnabled(FdkObjectId dlg, int item, int on) {
    if (on)
        qf_EnableItem(dlg, item);
    else
        qf_DisableItem(dlg, item);
}

void qf_SetItemsEnabled(FdkObjectId dlg, std::initializer_list<int> items, int on) {
    for (int item : items)
        qf_SetItemEnabled(dlg, item, on);
}

void qf_ShowItem(FdkObjectId dlg, int item) {
    if (FdkObjectId id = itemId(dlg, item))
        FdkSetInt(0, id, FDK_P_ITEM_SHOWN, 1);
}

void qf_HideItem(FdkObjectId dlg, int item) {
    if (FdkObjectId id = itemId(dlg, item))
        FdkSetInt(0, id, FDK_P_ITEM_SHOWN, 0);
}

// ---------------------------------------------------------------- pop-ups and scroll lists

char *qf_GetPopupSelection(FdkObjectId dlg, int item, const char *table) {
    return selectedEntry(itemWithEntries(dlg, item), hasTable(table) ? table : "");
}

char *qf_GetListSelection(FdkObjectId dlg, int item, const char *table) {
    FdkObjectId id = itemOfKind(dlg, item, FDK_KIND_DLG_SCROLLLIST);
    // The selection is read only while the dialog is open; a closed dialog gives "".
    if (!id || !FdkGetInt(0, dlg, FDK_P_DLG_OPEN))
        return qf_StrCopy("");
    return selectedEntry(id, hasTable(table) ? table : "");
}

// Entries from the first to keep on, each translated back; one whose translation is empty keeps
// its text.
static FdkStrings labelsFrom(FdkObjectId id, int from, const char *table) {
    // from is 1 for pop-ups, which skips the heading entry, and 0 for scroll lists.
    FdkStrings out = emptyList();
    if (!id)
        return out;
    FdkStrings entries = FdkGetStrings(0, id, FDK_P_ITEM_ENTRIES);
    bool translate = hasTable(table);
    for (int i = from; i < count(entries); i++) {
        if (!translate) {
            qf_StrListAppend(&out, entries.val[i]);
            continue;
        }
        char *back = qf_DialogTranslate(table, entries.val[i], 1);
        // An empty translation falls back to the entry as displayed.
        qf_StrListAppend(&out, *back ? back : entries.val[i]);
        FdkFreeString(back);
    }
    FdkFreeStrings(&entries);
    return out;
}

FdkStrings qf_GetPopupLabels(FdkObjectId dlg, int item, const char *table) {
    return labelsFrom(itemWithEntries(dlg, item), 1, table);
}

FdkStrings qf_GetListLabels(FdkObjectId dlg, int item, const char *table) {
    return labelsFrom(itemOfKind(dlg, item, FDK_KIND_DLG_SCROLLLIST), 0, table);
}

void qf_SetPopupLabels(FdkObjectId dlg, int item, FdkStrings *labels, const char *first, const char *table) {
    FdkObjectId id = itemWithEntries(dlg, item);
    // The caller's list itself loses its empty strings, even when the item does not exist.
    if (labels)
        qf_StrListRemoveEmpty(labels, 0);
    if (!id)
        return;
    bool translate = hasTable(table);
    FdkStrings entries = emptyList();
    // The heading comes first: the given first text or, for a pop-up without one, a blank. Scroll
    // lists get no heading.
    if (first && *first)
        qf_StrListAppend(&entries, first);
    else if (kindOf(id) == FDK_KIND_DLG_POPUP)
        qf_StrListAppend(&entries, " "); // the pop-up's first entry is never a choice
    for (int i = 0; labels && i < count(*labels); i++) {
        char *shown = qf_DialogTranslate(translate ? table : "", labels->val[i], 0);
        // Labels whose translation is empty are left out, so the item can end up with fewer
        // entries than labels given.
        if (*shown)
            qf_StrListAppend(&entries, shown);
        FdkFreeString(shown);
    }
    setEntries(id, &entries);
    qf_StrListFree(&entries);
}

void qf_SetListLabels(FdkObjectId dlg, int item, const FdkStrings *labels) {
    FdkObjectId id = itemOfKind(dlg, item, FDK_KIND_DLG_SCROLLLIST);
    if (!id)
        return;
    FdkStrings none{0, nullptr};
    setEntries(id, labels ? labels : &none);
}

void qf_ClearListItem(FdkObjectId dlg, int item) {
    FdkObjectId id = itemOfKind(dlg, item, FDK_KIND_DLG_SCROLLLIST);
    if (!id)
        return;
    FdkStrings none{0, nullptr};
    setEntries(id, &none);
    // A state of -1 leaves the emptied list with no selection.
    FdkSetInt(0, id, FDK_P_ITEM_STATE, -1);
}

void qf_SyncTextWithPopup(FdkObjectId dlg, int textItem, int popupItem) {
    FdkObjectId popup = itemWithEntries(dlg, popupItem);
    if (!popup || !itemOfKind(dlg, textItem, FDK_KIND_DLG_TEXTBOX))
        return;
    FdkStrings choices = qf_GetPopupLabels(dlg, popupItem, "");
    char *text = qf_GetItemText(dlg, textItem, "");
    // The text box takes the first choice when it is empty or holds none of the choices. With
    // choices "A", "B" and text "C", the text becomes "A". With no choices, the text is left
    // alone.
    if (count(choices) > 0 && (!*text || qf_StrListIndexOf(&choices, text, 1) < 0))
        qf_SetItemText(dlg, textItem, choices.val[0], "");
    FdkFreeString(text);
    qf_StrListFree(&choices);
}

void qf_UpdateMoveButtons(FdkObjectId dlg, int listItem, int upItem, int downItem) {
    FdkObjectId list = itemWithEntries(dlg, listItem);
    if (!list)
        return;
    FdkStrings entries = FdkGetStrings(0, list, FDK_P_ITEM_ENTRIES);
    int n = count(entries), sel = FdkGetInt(0, list, FDK_P_ITEM_STATE);
    FdkFreeStrings(&entries);
    // Moving needs at least two entries and a selection. With 3 entries and selection 0, Up is
    // disabled and Down enabled; with selection 2, the reverse.
    bool usable = n >= 2 && sel >= 0 && sel < n;
    if (usable && sel != 0)
        qf_EnableItem(dlg, upItem);
    else
        qf_DisableItem(dlg, upItem);
    if (usable && sel != n - 1)
        qf_EnableItem(dlg, downItem);
    else
        qf_DisableItem(dlg, downItem);
}

FdkObjectId qf_CloseDialog(FdkObjectId dlg) {
    if (dlg && kindOf(dlg) == FDK_KIND_DIALOG)
        FdkClose(dlg, 0);
    // Always returns 0, so a caller can write dlg = qf_CloseDialog(dlg) to clear its variable.
    return 0;
}

// ---------------------------------------------------------------- operations no live path calls

int qf_IsItemEnabled(FdkObjectId dlg, int item) { return FdkGetInt(0, itemId(dlg, item), FDK_P_ITEM_SENSITIVE); }

int qf_GetDialogStatus(FdkObjectId *dlgVar, int item, int forget) {
    FdkObjectId dlg = dlgVar ? *dlgVar : 0;
    if (!dlg)
        return 1;
    char *label = qf_GetItemLabel(dlg, item, "");
    bool empty = !*label;
    FdkFreeString(label);
    if (empty) {
        if (forget)
            *dlgVar = 0;
        return 1;
    }
    // Returns 1 for no dialog or an empty label at item, 2 for a closed dialog and 3 for an open
    // one. With forget set, an empty label also clears the caller's variable.
    return FdkGetInt(0, dlg, FDK_P_DLG_OPEN) ? 3 : 2;
}

// The heading takes position 0, so state 1 is choice 0, and the heading itself gives -1.
int qf_GetPopupChoice(FdkObjectId dlg, int item) { return dlg ? qf_GetItemState(dlg, item) - 1 : -1; }

void qf_ClearDialogOk(void) { qf_dialogOk = 0; }

void qf_SetDialogOk(void) { qf_dialogOk = 1; }

int qf_GetItemTriState(FdkObjectId dlg, int item) {
    if (!dlg || item < 0)
        return 0;
    int state = qf_GetItemState(dlg, item);
    // State 0 maps to 3, state 2 to 2, and every other state to 1. qf_SetItemTriState maps 3 back
    // to 0 and 2 back to 2.
    return state == 0 ? 3 : state == 2 ? 2 : 1;
}

void qf_SetItemTriState(FdkObjectId dlg, int item, int kind) {
    // Kinds 2 and 4 both set state 2, so reading the state back gives 2 for either.
    qf_SetItemState(dlg, item, kind == 2 || kind == 4 ? 2 : kind == 3 ? 0 : 1);
}

void qf_SetItemStatePlusOne(FdkObjectId dlg, int item, int value) { qf_SetItemState(dlg, item, value + 1); }

void qf_SetItemLabels(FdkObjectId dlg, int item, const FdkStrings *labels) {
    FdkObjectId id = itemId(dlg, item);
    if (id && labels)
        FdkSetStrings(0, id, FDK_P_ITEM_ENTRIES, labels);
}

void qf_TranslateButtonLabels(FdkObjectId dlg) {
    if (!dlg || FdkGetInt(0, 0, FDK_P_SESS_HOST_MAJOR) <= 8)
        return;
    int last = FdkGetInt(0, dlg, FDK_P_DLG_ITEM_COUNT);
    for (int i = 0; i <= last; i++) {
        if (!itemOfKind(dlg, i, FDK_KIND_DLG_BUTTON))
            continue;
        char *label = qf_GetItemLabel(dlg, i, "");
        qf_SetItemLabel(dlg, i, label, "");
        FdkFreeString(label);
    }
}

int qf_FindPopupEntry(FdkObjectId dlg, int item, const char *text, int caseSensitive, const char *table) {
    FdkStrings choices = qf_GetPopupLabels(dlg, item, table);
    // Positions are counted without the heading, because qf_GetPopupLabels skips it.
    int at = qf_StrListFind(&choices, text, 0, caseSensitive, 0);
    qf_StrListFree(&choices);
    return at;
}

static void itemExistsAlert(const char *table) {
    // A non-empty table is replaced by "*", so the alert is translated through the current dialog
    // table.
    char *text = qf_DialogTranslate(table && *table ? "*" : "", QF_ITEM_EXISTS_TEXT, 0);
    FdkAlert(text, FDK_ALERT_OK);
    FdkFreeString(text);
}

int qf_ListAddEntry(FdkObjectId dlg, int item, const char *text, int atTop, int allowDuplicates, int alert,
                    const char *table) {
    FdkObjectId id = itemOfKind(dlg, item, FDK_KIND_DLG_SCROLLLIST);
    if (!id || !text)
        return -1;
    FdkStrings entries = FdkGetStrings(0, id, FDK_P_ITEM_ENTRIES);
    int at;
    // When duplicates are not allowed, a text already present is not added and -1 is returned.
    // Otherwise the new entry is selected and its position returned; for example, appending to 3
    // entries returns 3.
    if (!allowDuplicates && qf_StrListIndexOf(&entries, text, 1) >= 0) {
        at = -1;
        if (alert)
            itemExistsAlert(table);
    } else {
        if (atTop)
            qf_StrListPrepend(&entries, text);
        else
            qf_StrListAppend(&entries, text);
        at = atTop ? 0 : count(entries) - 1;
        setEntries(id, &entries);
        FdkSetInt(0, id, FDK_P_ITEM_STATE, at);
    }
    FdkFreeStrings(&entries);
    return at;
}

// The position an entry operation works on: the given one, the entry equal to the text, or with
// an empty text the selected one; -1 when out of range.
static int entryPosition(FdkObjectId id, const FdkStrings &entries, int position, const char *text) {
    // An explicit position wins over the text, and the text wins over the selection. With entries
    // "A", "B", position -1 and text "B", the result is 1.
    if (position < 0)
        position = text && *text ? qf_StrListIndexOf(&entries, text, 1) : FdkGetInt(0, id, FDK_P_ITEM_STATE);
    return position >= 0 && position < count(entries) ? position : -1;
}

int qf_ListDeleteEntry(FdkObjectId dlg, int item, int position, const char *text) {
    FdkObjectId id = itemOfKind(dlg, item, FDK_KIND_DLG_SCROLLLIST);
    if (!id)
        return -1;
    FdkStrings entries = FdkGetStrings(0, id, FDK_P_ITEM_ENTRIES);
    int at = entryPosition(id, entries, position, text);
    if (at >= 0) {
        // The selection is moved only when the deleted entry was chosen through the selection.
        // Deleting index 2 of 3 selects index 1, and deleting the only entry sets -1.
        bool selectNext = position < 0 && !(text && *text);
        qf_StrListRemoveAt(&entries, at);
        setEntries(id, &entries);
        if (selectNext)
            FdkSetInt(0, id, FDK_P_ITEM_STATE, at < count(entries) ? at : count(entries) - 1);
    }
    FdkFreeStrings(&entries);
    return at;
}

int qf_ListEditEntry(FdkObjectId dlg, int item, int position, const char *text, int allowDuplicates,
                     int caseSensitive, int alert, const char *table) {
    FdkObjectId id = itemOfKind(dlg, item, FDK_KIND_DLG_SCROLLLIST);
    if (!id)
        return -1;
    FdkStrings entries = FdkGetStrings(0, id, FDK_P_ITEM_ENTRIES);
    int at = entryPosition(id, entries, position, text);
    // The entry is changed only when the prompt succeeds and qf_promptText holds a new text that
    // is non-empty and differs from the old one.
    if (at >= 0 && qf_PromptDropDown(QF_DLG_DROP_DOWN, "Edit Item", "Edit item...", entries.val[at], nullptr,
                                      qf_dialogWidth, table, 0) &&
        *qf_promptText && !qf_StrEqual(qf_promptText, entries.val[at])) {
        int other = qf_StrListFind(&entries, qf_promptText, 0, caseSensitive, 0);
        // A match at the edited entry's own position does not count as a duplicate, so a change of
        // case alone is accepted when the search ignores case.
        if (!allowDuplicates && other >= 0 && other != at) {
            if (alert)
                itemExistsAlert(table);
            at = -1;
        } else {
            qf_StrAssign(&entries.val[at], qf_promptText);
            setEntries(id, &entries);
            FdkSetInt(0, id, FDK_P_ITEM_STATE, at);
        }
    }
    FdkFreeStrings(&entries);
    return at;
}

void qf_EditListItemEntries(FdkObjectId dlg, int item, const char *title, const char *table) {
    FdkObjectId id = itemOfKind(dlg, item, FDK_KIND_DLG_SCROLLLIST);
    if (!id)
        return;
    FdkStrings entries = FdkGetStrings(0, id, FDK_P_ITEM_ENTRIES);
    // After a successful edit, the editor's result list becomes the item's entries and is then
    // freed.
    if (qf_EditStringList(QF_DLG_LIST_EDITOR, title, &entries, -1, 1, 0, table)) {
        setEntries(id, &qf_listEditorResult);
        qf_StrListFree(&qf_listEditorResult);
    }
    FdkFreeStrings(&entries);
}

void qf_MoveListEntry(FdkObjectId dlg, int fromItem, int toItem, int sort) {
    FdkObjectId from = itemOfKind(dlg, fromItem, FDK_KIND_DLG_SCROLLLIST);
    FdkObjectId to = itemOfKind(dlg, toItem, FDK_KIND_DLG_SCROLLLIST);
    if (!from || !to)
        return;
    char *moved = selectedEntry(from, "");
    // An empty selection moves nothing.
    if (*moved) {
        FdkStrings source = FdkGetStrings(0, from, FDK_P_ITEM_ENTRIES);
        FdkStrings target = FdkGetStrings(0, to, FDK_P_ITEM_ENTRIES);
        qf_StrListRemove(&source, moved, 0, 1);
        qf_StrListAppend(&target, moved);
        // Both lists are sorted only when sort is exactly 1.
        if (sort == 1) {
            qf_StrListSort(&source, 0, 0);
            qf_StrListSort(&target, 0, 0);
        }
        setEntries(from, &source);
        setEntries(to, &target);
        FdkFreeStrings(&source);
        FdkFreeStrings(&target);
    }
    FdkFreeString(moved);
}

FdkStrings qf_GetListEditorResult(int translateBack) {
    FdkStrings out = emptyList();
    for (int i = 0; i < count(qf_listEditorCopy); i++) {
        // With translateBack, each entry goes through the current dialog table in reverse;
        // otherwise it is copied.
        char *entry = qf_DialogTranslate(translateBack ? "*" : "", qf_listEditorCopy.val[i], 1);
        qf_StrListAppend(&out, entry);
        FdkFreeString(entry);
    }
    // The editor's result list is freed here, so the returned copy is all that remains of it.
    qf_StrListFree(&qf_listEditorResult);
    return out;
}
