// The host's dialog-event callback: routes every event of a dialog the plug-in runs to its
// handler by dialog number and item number, and keeps the dialog up where the dialog needs it.
#include "../doclib/qf_attributes.h"
#include "../doclib/qf_cancel.h"
#include "../editors/vexa_editors.h"
#include "../filtering/vexa_filtering.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_list_editor.h"
#include "../foundation/qf_message_box.h"
#include "../foundation/qf_prompts.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "vexa_messages.h"
#include "vexa_settings_dialogs.h"

namespace {

// Item number that every handler takes as the close box: each one that handles it returns before
// keepOpen, and most clear the variable that holds their dialog.
constexpr int kCloseBox = -1;
// Passed to the refresh calls in place of 0 for each list level up to and including the clicked
// list, while the deeper levels get 0; a click on list 24 passes kKeep twice.
constexpr int kKeep = VEXA_KEEP_SELECTION;

// Handlers call this after a case breaks out of its switch. Cases that return skip it and leave
// the host's default outcome for the event.
void keepOpen() { FdkSetReturnValue(FDK_KEEP_DIALOG_OPEN); }

// A null dialog counts as a single click, so an event that arrives after a handler has cleared its
// dialog variable never triggers the double-click edits.
bool doubleClicked(FdkObjectId dlg) { return dlg && FdkGetInt(0, dlg, FDK_P_DLG_DOUBLE_CLICK) == 1; }

// A message whose text is a format taking one text (its conversions match the English text's).
void showMessageWith(const char *id, const char *value) {
    // A null value is formatted as an empty text. The result is copied out of the shared
    // qf_formatBuffer into its own string, which is freed after the message is shown.
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText(id), value ? value : "");
    char *text = qf_StrCopy(qf_formatBuffer);
    vexa_ShowMessage(text);
    qf_StrFree(&text);
}

// The special entries of the configuration-file pop-ups (filter dialog, active-scheme dialog).
void chooseConfigFileFrom(FdkObjectId dlg, int popup, const char *table) {
    // The picked entry is compared case-insensitively against the two special entries. Browsing
    // passes 0 and choosing an open file passes 1, and any other entry only frees the selection.
    char *picked = qf_GetPopupSelection(dlg, popup, table);
    if (qf_StrIEqual(picked, "<Browse for config file...>"))
        vexa_ChooseFilterConfigFile(dlg, 0);
    else if (qf_StrIEqual(picked, "<Select open config file...>"))
        vexa_ChooseFilterConfigFile(dlg, 1);
    qf_StrFree(&picked);
}

// ---------------------------------------------------------------- dialog 1, classic scheme editor

void classicEditor(int item) {
    // The dialog is read once before the switch, so every case works on the same editor even if a
    // call inside a case clears vexa_classicEditorDialog.
    FdkObjectId dlg = vexa_classicEditorDialog;
    bool dbl = doubleClicked(dlg);
    switch (item) {
    // Items 3, 10 and 11 refresh every level from scratch, with 0 passed for all four list levels.
    case 3: case 10: case 11: vexa_RefreshClassicSchemeEditor(0, 0, 0, 0); break;
    case 4: {
        // The text of item 3 becomes the editor category before the refresh, so the refresh runs
        // with the newly chosen category already stored.
        char *category = qf_GetItemText(dlg, 3, "");
        qf_StrAssign(&vexa_editorCategory, category);
        qf_StrFree(&category);
        vexa_RefreshClassicSchemeEditor(0, 0, 0, 0);
        break;
    }
    // Items 5 and 6 pass 1 and 2 as the add mode; the second argument is 0 here and 1 in the XPath
    // editor.
    case 5: case 6: vexa_AddSchemeCategory(item == 5 ? 1 : 2, 0); break;
    case 7: vexa_EditClassicSchemeItem(1, "New category name?"); break;
    case 8: vexa_DeleteClassicSchemeItem(1); break;
    // A double click on the scheme list edits the scheme first. A single click only refreshes,
    // keeping the first level's selection.
    case 12:
        if (dbl)
            vexa_EditClassicSchemeItem(3, "New scheme name?");
        vexa_RefreshClassicSchemeEditor(kKeep, 0, 0, 0);
        break;
    case 13: case 14: vexa_AddClassicSchemeItem(3, "New scheme name?", item == 13 ? 1 : 2); break;
    case 15: vexa_MoveSchemeToCategory(0); break;
    case 16: vexa_EditClassicSchemeItem(3, "New scheme name?"); break;
    case 17: vexa_DeleteClassicSchemeItem(3); break;
    case 18: vexa_OpenSchemeOptionsDialog(0, 0); break;
    // Items 19 and 20 move the selected entry of list 3, passing 1 and 2 as the direction.
    case 19: case 20: vexa_MoveSchemeItem(dlg, 3, item == 19 ? 1 : 2); break;
    case 24:
        if (dbl)
            vexa_EditClassicSchemeItem(4, "New rule name (color)?");
        vexa_RefreshClassicSchemeEditor(kKeep, kKeep, 0, 0);
        break;
    case 25: case 26: vexa_MoveSchemeItem(dlg, 4, item == 25 ? 1 : 2); break;
    // Four different items all save the rule settings and then keep the dialog open.
    case 31: case 34: case 35: case 36: vexa_SaveRuleSettings(); break;
    case 38: vexa_AddClassicSchemeItem(4, "New rule name (color)?", 1); break;
    case 39: vexa_EditClassicSchemeItem(4, "New rule name (color)?"); break;
    case 40: vexa_DeleteClassicSchemeItem(4); break;
    case 43:
        if (dbl)
            vexa_EditClassicSchemeItem(5, "Revised attribute name?");
        vexa_RefreshClassicSchemeEditor(kKeep, kKeep, kKeep, 0);
        break;
    case 44: vexa_AddClassicSchemeItem(5, "New attribute name?", 1); break;
    case 45: vexa_EditClassicSchemeItem(5, "Revised attribute name?"); break;
    case 46: vexa_DeleteClassicSchemeItem(5); break;
    case 47: case 48: vexa_MoveSchemeItem(dlg, 5, item == 47 ? 1 : 2); break;
    case 50:
        if (dbl)
            vexa_EditClassicSchemeItem(6, "Revised value?");
        vexa_RefreshClassicSchemeEditor(kKeep, kKeep, kKeep, kKeep);
        break;
    case 51: vexa_AddClassicSchemeItem(6, "New value?", 1); break;
    case 52: vexa_EditClassicSchemeItem(6, "Revised value?"); break;
    case 53: vexa_DeleteClassicSchemeItem(6); break;
    case 54: case 55: vexa_MoveSchemeItem(dlg, 6, item == 54 ? 1 : 2); break;
    // Save-and-close and cancel return before keepOpen, so the host is not asked to keep this
    // dialog up.
    case 56: vexa_SaveAndCloseEditor(1); return;
    case 57: vexa_CloseEditorWithoutSaving(1, 1); return;
    // The close box clears the dialog variable and releases the main settings document directly,
    // rather than going through vexa_CloseEditorWithoutSaving as the other editors do.
    case kCloseBox:
        vexa_classicEditorDialog = 0;
        vexa_ReleaseMainSettingsDoc();
        return;
    // Items not listed here leave the host's default in place.
    default: return;
    }
    keepOpen();
}

// ---------------------------------------------------------------- dialog 2, attribute library

void attributeLibrary(int item) {
    // Captured once, like the classic editor, so every case uses the same dialog.
    FdkObjectId dlg = vexa_attributeLibraryDialog;
    // Editing through this helper always refreshes afterwards, whereas deletes and moves do not
    // refresh here.
    auto edit = [](int type, int mode, const char *prompt) {
        vexa_EditAttributeLibraryItem(type, mode, prompt);
        vexa_RefreshAttributeLibrary();
    };
    switch (item) {
    // A single click still refreshes, because the values shown depend on the attribute that is
    // selected.
    case 3:
        // A click selects an attribute, whose values the refresh shows.
        if (doubleClicked(dlg))
            vexa_EditAttributeLibraryItem(5, 2, "Edit attribute name?");
        vexa_RefreshAttributeLibrary();
        break;
    case 4: edit(5, 1, "New attribute?"); break;
    case 5: edit(5, 2, "Edit attribute name?"); break;
    case 6: vexa_DeleteAttributeLibraryItem(5); break;
    case 7: case 8: vexa_MoveSchemeItem(dlg, 5, item == 7 ? 1 : 2); break;
    case 10:
        if (doubleClicked(dlg))
            vexa_EditAttributeLibraryItem(6, 2, "Edit current value?");
        vexa_RefreshAttributeLibrary();
        break;
    case 11: edit(6, 1, "New value?"); break;
    case 12: edit(6, 2, "Edit current value?"); break;
    case 13: vexa_DeleteAttributeLibraryItem(6); break;
    case 14: case 15: vexa_MoveSchemeItem(dlg, 6, item == 14 ? 1 : 2); break;
    case 16: vexa_SaveAndCloseEditor(2); return;
    case 17: vexa_CloseEditorWithoutSaving(2, 1); return;
    // The close box passes 0 as the second argument, while the Cancel button (item 17) passes 1.
    case kCloseBox: vexa_CloseEditorWithoutSaving(2, 0); return;
    default: return;
    }
    keepOpen();
}

// ---------------------------------------------------------------- dialog 5, filter

void filterDialog(int item) {
    // None of the cases needs the dialog's id, because the filtering calls work on
    // vexa_filterDialog themselves.
    switch (item) {
    // After the config-file pop-up is used, the scheme pop-up is refilled, since the chosen file
    // can change which schemes are listed.
    case 6:
        chooseConfigFileFrom(vexa_filterDialog, 6, "VEXA - Filtering");
        vexa_FillFilterSchemePopup();
        break;
    case 19: case 20: case 21: vexa_FillFilterSchemePopup(); break;
    case 10: case 11: vexa_EditCustomFilterScheme(item == 10 ? 1 : 0); break;
    case 15: vexa_BrowseFilterTargetFolder(); break;
    // The accepted flag is set before vexa_AcceptFilterDialog runs. If that call returns 0, the
    // case falls through to keepOpen and the dialog stays up.
    case 25:
        qf_dialogAccepted = 1;
        if (vexa_AcceptFilterDialog())
            return;
        break;
    // Cancel and the close box both clear the accepted flag and close the dialog through the same
    // call.
    case 26: case kCloseBox:
        qf_dialogAccepted = 0;
        vexa_CloseFilterDialog();
        return;
    default: return;
    }
    keepOpen();
}

// ---------------------------------------------------------------- dialog 8, XPath scheme editor

void xpathEditor(int item) {
    // The dialog is read once, as in the classic editor.
    FdkObjectId dlg = vexa_xpathEditorDialog;
    bool dbl = doubleClicked(dlg);
    switch (item) {
    case 3: case 10: case 11: vexa_RefreshXPathSchemeEditor(0, 0, 0); break;
    case 4: {
        char *category = qf_GetItemText(dlg, 3, "");
        qf_StrAssign(&vexa_editorCategory, category);
        qf_StrFree(&category);
        vexa_RefreshXPathSchemeEditor(0, 0, 0);
        break;
    }
    // Items 5 and 7 add a category, while item 6 in between edits one; the trailing 1 marks the
    // XPath editor here, where the classic editor passes 0.
    case 5: case 7: vexa_AddSchemeCategory(item == 5 ? 1 : 2, 1); break;
    case 6: vexa_EditXPathSchemeItem(1, "New category name?"); break;
    case 8: vexa_DeleteXPathSchemeItem(1); break;
    case 12:
        if (dbl)
            vexa_EditXPathSchemeItem(3, "New scheme name?");
        vexa_RefreshXPathSchemeEditor(kKeep, 0, 0);
        break;
    case 13: case 16: vexa_AddXPathSchemeItem(3, "New scheme name?", item == 13 ? 1 : 2); break;
    case 14: case 15: vexa_MoveSchemeItem(dlg, 3, item == 14 ? 1 : 2); break;
    case 17: vexa_EditXPathSchemeItem(3, "New scheme name?"); break;
    case 18: vexa_MoveSchemeToCategory(1); break;
    case 19: vexa_DeleteXPathSchemeItem(3); break;
    case 20: vexa_OpenSchemeOptionsDialog(1, 0); break;
    case 24: vexa_RefreshXPathSchemeEditor(kKeep, kKeep, 0); break;
    case 25: vexa_AddXPathSchemeItem(4, "Color for new rule?", 1); break;
    // Item 26 adds a rule in mode 2 with no prompt text, unlike item 25, which asks for a color in
    // mode 1.
    case 26: vexa_AddXPathSchemeItem(4, "", 2); break;
    case 27: vexa_DeleteXPathSchemeItem(4); break;
    case 28: case 29: vexa_MoveSchemeItem(dlg, 4, item == 28 ? 1 : 2); break;
    // These five rule-detail items all go through the same edit call with an empty prompt.
    case 31: case 32: case 36: case 38: case 39: vexa_EditXPathSchemeItem(4, ""); break;
    case 33: case 40:
        // After the master color list is edited, the color pop-ups are refilled so that they offer
        // the edited list.
        vexa_EditMasterColorList(1);
        vexa_RefillXPathColorPopups();
        break;
    case 43:
        if (dbl)
            vexa_EditXPathSchemeItem(8, "Expression?");
        vexa_RefreshXPathSchemeEditor(kKeep, kKeep, kKeep);
        break;
    case 44: vexa_AddXPathSchemeItem(8, "Expression?", 1); break;
    case 45: vexa_EditXPathSchemeItem(8, "Expression?"); break;
    case 46: vexa_DeleteXPathSchemeItem(8); break;
    case 47:
        // The hint is shown only while vexa_testerFirstUse is set. The flag is cleared right away,
        // so later clicks open the tester without the hint.
        if (vexa_testerFirstUse) {
            vexa_ShowMessage("VEXA_MSG_STGS_EDIT_25");
            vexa_testerFirstUse = 0;
        }
        vexa_OpenExpressionTester(0);
        break;
    case 48: case 49: vexa_MoveSchemeItem(dlg, 8, item == 48 ? 1 : 2); break;
    case 50: vexa_SaveAndCloseEditor(8); return;
    case 51: vexa_CloseEditorWithoutSaving(8, 1); return;
    case kCloseBox: vexa_CloseEditorWithoutSaving(8, 0); return;
    default: return;
    }
    keepOpen();
}

// ---------------------------------------------------------------- dialog 9, expression tester

// A double click on an expression of the tester edits it in the XPath editor.
void editTestedExpression(FdkObjectId tester) {
    // A "(test all)" entry at the top makes the tester list one longer than the editor's
    // expression list. The index is therefore lowered by one: with "(test all)" shown, tester row
    // 3 selects expression 2 in item 43.
    FdkStrings entries = qf_GetListLabels(tester, 5, "VEXA - Scheme Editing");
    // Nothing is done when no row is selected (a negative state), when the row is "(test all)"
    // itself, or when the XPath editor is not open.
    int sel = qf_GetItemState(tester, 5);
    bool testAll = entries.len > 0 && qf_StrEqual(entries.val[0], "(test all)");
    if (vexa_xpathEditorDialog && sel >= 0 && sel < static_cast<int>(entries.len) &&
        !qf_StrEqual(entries.val[sel], "(test all)")) {
        qf_SetItemState(vexa_xpathEditorDialog, 43, testAll ? sel - 1 : sel);
        vexa_EditXPathSchemeItem(8, "Expression?");
        vexa_RefreshXPathSchemeEditor(kKeep, kKeep, kKeep);
    }
    // The labels are freed on every path, including the paths where no edit happened.
    FdkFreeStrings(&entries);
}

void expressionTester(int item) {
    FdkObjectId dlg = vexa_testerDialog;
    switch (item) {
    // A click on the list refreshes with 1, while item 6 fetches the matches and then refreshes
    // with 0.
    case 5:
        if (doubleClicked(dlg))
            editTestedExpression(dlg);
        vexa_RefreshExpressionTester(1);
        break;
    case 6:
        vexa_TesterGetMatches();
        vexa_RefreshExpressionTester(0);
        break;
    case 7: vexa_TesterPreviousMatch(); break;
    case 8: vexa_TesterNextMatch(); break;
    // Item 10 is routed only to keep the dialog open.
    case 10: break;
    // The Close button shuts the dialog itself and forgets it. The close box only forgets it.
    case 11:
        if (dlg)
            FdkClose(dlg, 0);
        vexa_testerDialog = 0;
        return;
    case kCloseBox: vexa_testerDialog = 0; return;
    default: return;
    }
    keepOpen();
}

// ---------------------------------------------------------------- dialog 10, custom scheme editor

void customSchemeEditor(int item) {
    // Every case that changes the scheme's contents sets vexa_customSchemeChanged. Toggles,
    // library additions and checkbox 12 leave it unchanged.
    FdkObjectId dlg = vexa_customSchemeDialog;
    switch (item) {
    case 2: {
        // A row of five spaces counts as blank and is never added or toggled.
        char *row = qf_GetListSelection(dlg, 2, "");
        if (doubleClicked(dlg) && !qf_StrEqual(row, "     ")) {
            // rowKind starts at 5 and vexa_CustomRowToAttribute may change it. If it stays 5, the
            // attribute is toggled; any other kind is added to the scheme.
            int rowKind = 5;
            vexa_CustomRowToAttribute(&rowKind, 2);
            if (rowKind == 5) {
                vexa_ToggleCustomAttribute();
            } else {
                vexa_AddToCustomScheme();
                vexa_customSchemeChanged = 1;
            }
        }
        qf_StrFree(&row);
        vexa_RefreshCustomSchemeEditor(0, 0, 0, 0);
        break;
    }
    case 3: {
        char *row = qf_GetListSelection(dlg, 2, "");
        if (!qf_StrEqual(row, "     ")) {
            vexa_AddToCustomScheme();
            vexa_customSchemeChanged = 1;
        }
        qf_StrFree(&row);
        vexa_RefreshCustomSchemeEditor(0, 0, 0, 0);
        break;
    }
    case 4:
        vexa_RemoveFromCustomScheme();
        vexa_customSchemeChanged = 1;
        vexa_RefreshCustomSchemeEditor(0, 0, 0, 0);
        break;
    case 5:
        vexa_ToggleCustomAttribute();
        vexa_RefreshCustomSchemeEditor(0, 0, 0, 0);
        break;
    case 7:
        if (doubleClicked(dlg)) {
            vexa_RemoveFromCustomScheme();
            vexa_customSchemeChanged = 1;
        }
        vexa_RefreshCustomSchemeEditor(0, 0, 0, 0);
        break;
    // After a library item is added, the library is sorted before the refresh. Only item 8 passes
    // 1 as the refresh's second argument.
    case 8: case 9:
        vexa_AddCustomLibraryItem(item == 8 ? 5 : 6);
        qf_SortAttrList(&vexa_customLibrary, 1, 1);
        vexa_RefreshCustomSchemeEditor(0, item == 8 ? 1 : 0, 0, 0);
        break;
    case 11: vexa_RefreshCustomSchemeEditor(1, 1, 0, 0); break;
    // The checkbox state is stored at once, and the case returns without keepOpen.
    case 12: vexa_customAddNoValue = qf_IsItemChecked(dlg, 12); return;
    case 13: case 14:
        vexa_customSchemeChanged = 1;
        vexa_RefreshCustomSchemeEditor(1, 0, 0, 0);
        break;
    // The states of items 13 and 14 are passed on as the active scheme's flags before the dialog
    // is forgotten and marked accepted.
    case 15:
        vexa_SetActiveFilterSchemeFlags(qf_GetItemState(dlg, 13), qf_GetItemState(dlg, 14));
        vexa_customSchemeDialog = 0;
        qf_dialogAccepted = 1;
        return;
    // Cancel and the close box forget the dialog and mark it not accepted; they do not touch the
    // flags.
    case 16: case kCloseBox:
        vexa_customSchemeDialog = 0;
        qf_dialogAccepted = 0;
        return;
    default: return;
    }
    keepOpen();
}

// ---------------------------------------------------------------- dialog 11, read-only list editor

constexpr int kListEditButtons[] = {3, 6, 4, 5, 7};

// This uses the same dialog variable as listEditor but is routed by dialog number 11. Items 8 and
// 9 re-enable the five buttons and are handled before the range test, because both lie outside the
// range 2 to 7.
void readOnlyListEditor(int item) {
    FdkObjectId dlg = qf_listEditorDialog;
    if (item == 8 || item == 9) {
        for (int b : kListEditButtons)
            qf_EnableItem(dlg, b);
        return;
    }
    // A single click on the list does nothing. A double click shows the entry itself, and buttons
    // 3 to 7 show message 31 formatted with the entry.
    if (item == 2 && !doubleClicked(dlg))
        return;
    if (item < 2 || item > 7)
        return;
    char *entry = qf_GetListSelection(dlg, 2, "");
    if (item == 2)
        vexa_ShowMessage(entry);
    else
        showMessageWith("VEXA_MSG_STGS_EDIT_31", entry);
    qf_StrFree(&entry);
    // After the message, all five edit buttons are disabled and the dialog stays open.
    for (int b : kListEditButtons)
        qf_DisableItem(dlg, b);
    keepOpen();
}

// ---------------------------------------------------------------- dialogs 12 and 13, batch filter

void batchFilterFirstPage(int item) {
    // Only the two scheme-type checkboxes read the dialog.
    FdkObjectId dlg = vexa_batchFilterDialog1;
    switch (item) {
    case 6: case 10: vexa_BrowseBatchFilterFile(item); break;
    case 9: case 22: vexa_RefreshBatchFilterDialog(); break;
    // If the click left both boxes unchecked, the other box is checked again. Unchecking 14 while
    // 15 is off turns 15 on.
    case 14: case 15:
        // One of the two scheme types stays on.
        if (!qf_IsItemChecked(dlg, 14) && !qf_IsItemChecked(dlg, 15))
            qf_CheckItem(dlg, item == 14 ? 15 : 14);
        vexa_RefreshBatchFilterDialog();
        break;
    case 16: vexa_ViewBatchFilterSchemes(); break;
    case 28:
        // The dialog closes when the batch run continues or when the second page's cancel has set
        // qf_userAborted; otherwise it stays open.
        qf_dialogAccepted = 1;
        if (vexa_ContinueBatchFilter() || qf_userAborted)
            return;
        break;
    case 29: case kCloseBox:
        qf_dialogAccepted = 0;
        vexa_CloseBatchFilterDialog();
        return;
    default: return;
    }
    keepOpen();
}

void batchFilterSecondPage(int item) {
    switch (item) {
    case 3: case 11: case 14: vexa_RefreshBatchFilterOptions(); break;
    case 6: vexa_BrowseVariableTemplatesFolder(6); break;
    case 7: vexa_CheckVariableTemplates(1); break;
    // Cancel on the second page only raises qf_userAborted, which the first page checks after
    // vexa_ContinueBatchFilter.
    case 20: case kCloseBox: qf_userAborted = 1; return;
    default: return;
    }
    keepOpen();
}

// ---------------------------------------------------------------- common dialogs

void messageBox(int item) {
    // The OK and Cancel item numbers come from qf_GetOkItem and qf_GetCancelItem, not from
    // constants. No keepOpen is called here.
    if (item == qf_GetOkItem())
        qf_MsgBoxOk();
    else if (item == qf_GetCancelItem())
        qf_MsgBoxCancel();
}

// Items 4 and 5 are the prompt's OK and Cancel buttons; any other item is ignored.
void dropDownPrompt(int item) {
    if (item == 4)
        qf_DropDownOk();
    else if (item == 5)
        qf_DropDownCancel();
}

// A single click on the list is ignored, and a double click edits like item 4. Items 5, 6 and 7
// pass 5, 1 and 2 to qf_ListEditorMove.
void listEditor(int item) {
    switch (item) {
    case 2:
        if (!doubleClicked(qf_listEditorDialog))
            return;
        qf_ListEditorEdit("New color name?", 0, 1);
        break;
    case 3: qf_ListEditorAdd("New color?", 0, 1); break;
    case 4: qf_ListEditorEdit("New color name?", 0, 1); break;
    case 5: qf_ListEditorMove(5); break;
    case 6: qf_ListEditorMove(1); break;
    case 7: qf_ListEditorMove(2); break;
    case 8: qf_ListEditorOk(); return;
    case 9: qf_ListEditorCancel(); return;
    default: return;
    }
    keepOpen();
}

// This handler never calls keepOpen. Item 3 picks a config file and then refills the active-scheme
// pop-up from it.
void twoDropDownsPrompt(int item) {
    switch (item) {
    case 3:
        chooseConfigFileFrom(qf_twoDropDownsDialog, 3, "VEXA - Coloring And Validation");
        vexa_RefreshActiveSchemePopup();
        break;
    case 9: qf_TwoDropDownsOk(); break;
    case 10: qf_TwoDropDownsCancel(); break;
    default: break;
    }
}

} // namespace

// The modifier keys are ignored. Dialog 7 handles only item 11, which saves the scheme options.
void F_ApiDialogEvent(int dlgNum, int itemNum, int modifiers) {
    (void)modifiers;
    switch (dlgNum) {
    case 1: classicEditor(itemNum); break;
    case 2: attributeLibrary(itemNum); break;
    case 5: filterDialog(itemNum); break;
    case 7:
        if (itemNum == 11)
            vexa_SaveSchemeOptions();
        break;
    case 8: xpathEditor(itemNum); break;
    case 9: expressionTester(itemNum); break;
    case 10: customSchemeEditor(itemNum); break;
    case 11: readOnlyListEditor(itemNum); break;
    case 12: batchFilterFirstPage(itemNum); break;
    case 13: batchFilterSecondPage(itemNum); break;
    case QF_DLG_MESSAGE_BOX: messageBox(itemNum); break;
    case QF_DLG_DROP_DOWN: dropDownPrompt(itemNum); break;
    case QF_DLG_LIST_EDITOR: listEditor(itemNum); break;
    case QF_DLG_TWO_DROP_DOWNS: twoDropDownsPrompt(itemNum); break;
    default: break; // the status window and unknown dialogs get no routing
    }
}
