// The attribute library (dialog 2): the attribute names of //AttributeList with their known
// values, offered by the classic scheme editor. Every change goes into the held main settings
// document at once; OK saves it to both files, Cancel drops it.
#include "vexa_editors.h"

#include <initializer_list>

#include "../doclib/qf_elements.h"
#include "../doclib/qf_ranges.h"
#include "../doclib/qf_session_docs.h"
#include "../foundation/qf_debug_log.h"
#include "../foundation/qf_dialog_translation.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_prompts.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk.h"
#include "../plugin/vexa_main_settings.h"
#include "../plugin/vexa_messages.h"
#include "../xpath/xpath_entry.h"

FdkObjectId vexa_attributeLibraryDialog = 0;

namespace {

const char *const kTable = VEXA_SCHEME_EDITING_TABLE;
const char *const kResource = "kdr_Dialog_AttributeList";
const char *const kTitle = "VEXA Attribute Library - For Classic Scheme Editing";
constexpr int kAttributes = 3, kValues = 10, kOk = 16;

FdkObjectId library(FdkObjectId doc) {
    return doc ? xpath_FindFirst(doc, 0, "//AttributeList", nullptr, nullptr, 0) : 0;
}

// The first paragraph (at most 255 characters) of each element the query finds below the context.
FdkStrings textsBelow(FdkObjectId doc, FdkObjectId context, const char *query) {
    FdkStrings texts{0, nullptr};
    FdkInts found = context ? xpath_FindAll(doc, context, query, 0, nullptr, 0) : FdkInts{0, nullptr};
    for (uint32_t i = 0; i < found.len; i++) {
        char *text = qf_GetElementText(doc, static_cast<FdkObjectId>(found.val[i]), 1, 255, 0, 0);
        qf_StrListAppend(&texts, text);
        qf_StrFree(&text);
    }
    FdkFreeInts(&found);
    return texts;
}

// A new element of the tag at the end of the parent, holding the text; 0 when the host refused.
FdkObjectId appendWithText(FdkObjectId doc, FdkObjectId parent, const char *tag, const char *text) {
    FdkObjectId element = qf_InsertElement(doc, parent, tag, QF_LOC_END_OF_CONTENT);
    if (element)
        qf_SetElementText(doc, element, text, QF_LOC_CONTENT);
    return element;
}

} // namespace

void vexa_RefreshAttributeLibrary(void) {
    FdkObjectId dlg = vexa_attributeLibraryDialog;
    FdkObjectId doc = vexa_mainSettingsDoc;
    if (!dlg)
        return;
    FdkObjectId list = library(doc);
    if (!list) {
        vexa_ShowMessage("VEXA_MSG_GEN_5");
        return;
    }
    int a = qf_GetItemState(dlg, kAttributes), v = qf_GetItemState(dlg, kValues);
    FdkStrings names = textsBelow(doc, list, "Attribute/Name");
    a = vexa_FillListSelecting(dlg, kAttributes, &names, a);
    qf_StrListFree(&names);
    for (int item : {5, 6, 11})
        qf_SetItemEnabled(dlg, item, a >= 0);
    if (a < 0) {
        qf_ClearListItem(dlg, kValues);
        v = -1;
    } else {
        // The values of the selected attribute, found by its place: a name stays byte-exact and
        // never becomes part of a query.
        FdkStrings values = textsBelow(doc, vexa_NthBelow(doc, list, "Attribute", a + 1), "Value");
        v = vexa_FillListSelecting(dlg, kValues, &values, v);
        qf_StrListFree(&values);
    }
    for (int item : {12, 13})
        qf_SetItemEnabled(dlg, item, v >= 0);
    qf_UpdateMoveButtons(dlg, kAttributes, 7, 8);
    qf_UpdateMoveButtons(dlg, kValues, 14, 15);
    FdkErrno = 0;
}

void vexa_EditAttributeLibraryItem(int type, int mode, const char *promptLabel) {
    (void)promptLabel; // each form has its own prompt texts
    FdkObjectId doc = vexa_mainSettingsDoc;
    FdkObjectId dlg = vexa_attributeLibraryDialog;
    if (!vexa_RequireSettingsDoc())
        return;
    bool attribute = type == VEXA_ITEM_ATTRIBUTE;
    bool adding = mode == 1;
    if (!dlg || (!attribute && type != VEXA_ITEM_VALUE) || (!adding && mode != 2))
        return;
    int listItem = attribute ? kAttributes : kValues;
    int a = qf_GetItemState(dlg, kAttributes), selected = qf_GetItemState(dlg, listItem);
    // A replacement needs its entry, a value its attribute.
    if ((!adding && selected < 0) || (!attribute && a < 0))
        return;
    FdkStrings entries = qf_GetListLabels(dlg, listItem, "");
    char *start = adding ? qf_DialogTranslate(kTable, "{new item}", 0) : vexa_SelectedListEntry(dlg, listItem);
    const char *title = adding ? (attribute ? "New Attribute" : "New Value") : "Edit Item";
    const char *label = attribute ? (adding ? "New attribute name?" : "Revised attribute name?")
                                  : (adding ? "New value?" : "Revised value?");
    int ok = qf_PromptDropDown(QF_DLG_DROP_DOWN, title, label, start, &entries, 1, kTable, 0);
    qf_StrFree(&start);
    char *answer = qf_StrCopy(ok ? qf_promptText : "");
    // Blanks at either end never make a name new.
    qf_StrTrim(&answer);
    bool go = *answer != 0 && !vexa_RefuseListedName(&entries, answer, "VEXA_MSG_STGS_EDIT_1");
    // The scheme editor looks a library attribute up by its name.
    if (go && attribute && vexa_RefuseUnquotableName(answer))
        go = false;
    qf_StrListFree(&entries);
    FdkObjectId list = go ? library(doc) : 0;
    FdkObjectId changed = 0;
    if (list && attribute && adding) {
        FdkObjectId element = qf_InsertElement(doc, list, "Attribute", QF_LOC_END_OF_CONTENT);
        changed = element && appendWithText(doc, element, "Name", answer) ? element : 0;
    } else if (list) {
        FdkObjectId element = vexa_NthBelow(doc, list, "Attribute", a + 1);
        if (element && attribute) {
            FdkObjectId name = xpath_FindFirst(doc, element, "Name", nullptr, nullptr, 0);
            changed = name && qf_SetElementText(doc, name, answer, QF_LOC_CONTENT) ? element : 0;
        } else if (element && adding) {
            changed = appendWithText(doc, element, "Value", answer) ? element : 0;
        } else if (FdkObjectId value = vexa_NthBelow(doc, element, "Value", selected + 1)) {
            changed = qf_SetElementText(doc, value, answer, QF_LOC_CONTENT) ? element : 0;
        }
    }
    FdkErrno = 0;
    if (changed) {
        vexa_RefreshAttributeLibrary();
        if (adding) {
            FdkStrings now = qf_GetListLabels(dlg, listItem, "");
            qf_SetItemState(dlg, listItem, static_cast<int>(now.len) - 1);
            qf_StrListFree(&now);
            vexa_RefreshAttributeLibrary();
        }
        if (qf_debugMode == 1)
            qf_ShowObject(doc, changed);
    }
    qf_StrFree(&answer);
    FdkErrno = 0;
}

void vexa_DeleteAttributeLibraryItem(int type) {
    FdkObjectId doc = vexa_mainSettingsDoc;
    FdkObjectId dlg = vexa_attributeLibraryDialog;
    if (!vexa_RequireSettingsDoc())
        return;
    int a = qf_GetItemState(dlg, kAttributes);
    int selected = type == VEXA_ITEM_ATTRIBUTE ? a : qf_GetItemState(dlg, kValues);
    if (!dlg || a < 0 || selected < 0 || (type != VEXA_ITEM_ATTRIBUTE && type != VEXA_ITEM_VALUE))
        return;
    FdkObjectId element = vexa_NthBelow(doc, library(doc), "Attribute", a + 1);
    if (type == VEXA_ITEM_VALUE)
        element = vexa_NthBelow(doc, element, "Value", selected + 1);
    if (element)
        FdkDeleteObject(doc, element);
    FdkErrno = 0;
    vexa_RefreshAttributeLibrary();
}

void vexa_OpenAttributeLibrary(int prepareOnly) {
    if (vexa_RefuseSecondEditor(vexa_classicEditorDialog, vexa_xpathEditorDialog))
        return;
    FdkErrno = 0;
    qf_CloseDialog(FdkOpenResource(FDK_RESOURCE_DIALOG, kResource));
    vexa_attributeLibraryDialog = 0;
    int writable = 0;
    if (!prepareOnly && !vexa_HoldSettingsForEditor(&writable))
        return;
    vexa_attributeLibraryDialog = vexa_OpenEditorResource(kResource, !prepareOnly);
    FdkObjectId dlg = vexa_attributeLibraryDialog;
    if (!dlg)
        return;
    qf_StripDialogTildes(dlg);
    if (prepareOnly)
        return;
    FdkSetString(0, dlg, FDK_P_LABEL, kTitle);
    qf_TranslateDialog(dlg, kTitle, kTable, 1, 0, 0, 0, 0, 0);
    if (qf_debugMode == 1)
        qf_ActivateDoc(vexa_mainSettingsDoc);
    // The lists start on their first entries, as their resource's initial state 0 says. Without
    // a library the one refresh has said so.
    vexa_RefreshAttributeLibrary();
    if (library(vexa_mainSettingsDoc) && qf_GetItemState(dlg, kAttributes) < 0) {
        qf_SetItemStateSafe(dlg, kAttributes, 0);
        vexa_RefreshAttributeLibrary();
        qf_SetItemStateSafe(dlg, kValues, 0);
        vexa_RefreshAttributeLibrary();
    }
    qf_SetItemEnabled(dlg, kOk, writable != 0);
    FdkRunModalDialog(2, dlg);
    // Whatever ended the dialog, the library is closed now; a settings document still held is
    // released unsaved.
    vexa_EndEditorRun(&vexa_attributeLibraryDialog);
}
