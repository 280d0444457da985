// The classic scheme editor (dialog 1): categories, the schemes of one kind, the rules of a
// coloring scheme with their options, and the attributes and values that rules and schemes test.
// Every change goes into the held main settings document at once; OK saves it, Cancel drops it.
#include "vexa_editors.h"

#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "../coloring/vexa_color_scheme.h"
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
#include "../plugin/vexa_install.h"
#include "../plugin/vexa_main_settings.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_scheme_tables.h"
#include "../xpath/xpath_entry.h"

// 0 while the editor is closed. vexa_MoveSchemeItem compares a dialog against it to tell which
// editor's list numbers apply.
FdkObjectId vexa_classicEditorDialog = 0;
char *vexa_editorCategory = nullptr;
// Set by vexa_ReadEditorKind and spliced into queries as a prefix. For example "Coloring" gives
// "ColoringSchemes".
char *vexa_editorKind = nullptr;

namespace {

const char *const kTable = VEXA_SCHEME_EDITING_TABLE;
const char *const kResource = "kdr_Dialog_SchemeEditor";
const char *const kTitle = "VEXA Plugin - \"Classic\" Scheme Editor";
// Dialog item numbers of the four lists. A list's state is its selected 0-based index, negative
// when nothing is selected.
constexpr int kSchemes = 12, kRules = 24, kAttributes = 43, kValues = 50;

FdkObjectId editor() { return vexa_classicEditorDialog; }

// An empty or null kind shows the filter schemes.
const char *kindOrFilter() { return qf_StrIsEmpty(vexa_editorKind) ? "Filter" : vexa_editorKind; }

// The list of an item type (scheme, rule, attribute, value), 0 for others.
int listOf(int type) {
    // Categories have no list and get 0; callers treat 0 as "no list".
    switch (type) {
    case VEXA_ITEM_SCHEME: return kSchemes;
    case VEXA_ITEM_RULE: return kRules;
    case VEXA_ITEM_ATTRIBUTE: return kAttributes;
    case VEXA_ITEM_VALUE: return kValues;
    default: return 0;
    }
}

// A null context gives an empty list, so a level whose parent is missing is filled with nothing.
FdkStrings valuesBelow(FdkObjectId context, const char *query) {
    FdkStrings values{0, nullptr};
    if (context)
        values = xpath_FindAllValues(vexa_mainSettingsDoc, context, 0, query, 0);
    return values;
}

// Positions are 1-based like XPath, so a list index i is passed as i + 1. No selection (-1 + 1 =
// 0) returns 0. Example: format "descendant::%sSchemes/Scheme[%d]" with word "Filter" and 2 gives
// "descendant::FilterSchemes/Scheme[2]".
FdkObjectId nthBelow(FdkObjectId context, const char *format, const char *word, int position) {
    if (!context || position < 1)
        return 0;
    char query[160];
    if (word)
        FdkSprintf(query, sizeof query, format, word, position);
    else
        FdkSprintf(query, sizeof query, format, position);
    return xpath_FindFirst(vexa_mainSettingsDoc, context, query, nullptr, nullptr, 0);
}

char *textBelow(FdkObjectId context, const char *query) {
    return vexa_SettingsText(vexa_mainSettingsDoc, context, query, 255);
}

// Shows the rule's RuleSettings children in the fields that vexa_SaveRuleSettings writes back.
// Item 35 shows MatchAll and item 36 shows Override.
void showRuleOptions(FdkObjectId dlg, FdkObjectId rule) {
    char *style = textBelow(rule, "RuleSettings/Style");
    // The stored style is read as a decimal code, and text that is not a number gives 0.
    qf_SetItemText(dlg, 30, vexa_StyleNameFromCode(static_cast<int>(strtol(style, nullptr, 10))), kTable);
    qf_StrFree(&style);
    char *color = textBelow(rule, "RuleSettings/BkgdColor");
    // An empty background colour is shown as "None".
    qf_SetItemText(dlg, 33, *color ? color : "None", kTable);
    qf_StrFree(&color);
    for (int item : {35, 36}) {
        char *flag = textBelow(rule, item == 36 ? "RuleSettings/Override" : "RuleSettings/MatchAll");
        qf_SetItemChecked(dlg, item, qf_StrToBool(flag, 0));
        qf_StrFree(&flag);
    }
}

} // namespace

// Fills the pop-ups whose entries do not depend on the selection: the category field, the three
// kinds (translated through the table), the style pop-up and the colour pop-up.
void vexa_InitClassicEditorLists(void) {
    FdkObjectId dlg = editor();
    if (!dlg)
        return;
    if (!qf_StrIsEmpty(vexa_editorCategory) && !qf_StrIEqual(vexa_editorCategory, "<none>"))
        qf_SetItemText(dlg, 3, vexa_editorCategory, "");
    FdkStrings kinds{0, nullptr};
    for (const char *kind : {"Coloring", "Filter", "Validation"})
        qf_StrListAppend(&kinds, kind);
    qf_SetPopupLabels(dlg, 11, &kinds, "Label", kTable);
    qf_StrListFree(&kinds);
    qf_SetItemText(dlg, 10, kindOrFilter(), kTable);
    vexa_SetStylePopup(dlg, 31);
    FdkStrings colors{0, nullptr};
    // "None" goes first, ahead of the listed colours.
    vexa_AppendTranslated(&colors, "None");
    vexa_ListColors(&colors, 0, 0);
    qf_SetPopupLabels(dlg, 34, &colors, "Label", "");
    qf_StrListFree(&colors);
}

// Rebuilds the lists top down: category, schemes, rules for coloring only, attributes, then
// values. Each level's content depends on the selection just made above it, and each requested
// index first passes through vexa_KeptIndex with its list.
void vexa_RefreshClassicSchemeEditor(int schemeIndex, int ruleIndex, int attributeIndex, int valueIndex) {
    FdkObjectId dlg = editor();
    if (!dlg || !vexa_mainSettingsDoc)
        return;
    int s = vexa_KeptIndex(dlg, kSchemes, schemeIndex), r = vexa_KeptIndex(dlg, kRules, ruleIndex);
    int a = vexa_KeptIndex(dlg, kAttributes, attributeIndex), v = vexa_KeptIndex(dlg, kValues, valueIndex);

    // The kind: one of the three, in its own spelling; anything else shows the filter schemes.
    vexa_ReadEditorKind(dlg, 1);
    bool coloring = qf_StrEqual(vexa_editorKind, "Coloring");

    // The category: the one shown when the tree holds it, else the tree's first.
    FdkStrings categories = vexa_ListCategoryNames(1, 0);
    qf_SetPopupLabels(dlg, 4, &categories, "Label", "");
    char *shown = qf_GetItemText(dlg, 3, "");
    if (*shown == 0 || qf_StrListIndexOf(&categories, shown, 1) < 0 ||
        qf_StrListIndexOf(&categories, vexa_editorCategory ? vexa_editorCategory : "", 1) < 0)
        qf_StrAssign(&vexa_editorCategory, categories.len ? categories.val[0] : "<none>");
    qf_StrFree(&shown);
    qf_StrListFree(&categories);
    qf_SetItemText(dlg, 3, vexa_editorCategory, "");
    FdkObjectId category = vexa_FindCategoryElement(VEXA_TREE_CLASSIC, vexa_editorCategory);

    char query[128];
    // For example, kind "Filter" gives "FilterSchemes/Scheme/SchemeSettings/Name".
    FdkSprintf(query, sizeof query, "%sSchemes/Scheme/SchemeSettings/Name", vexa_editorKind);
    FdkStrings schemes = valuesBelow(category, query);
    s = vexa_FillListSelecting(dlg, kSchemes, &schemes, s);
    qf_StrListFree(&schemes);
    FdkObjectId scheme = s >= 0 ? nthBelow(category, "descendant::%sSchemes/Scheme[%d]", vexa_editorKind, s + 1) : 0;

    FdkObjectId container = 0;
    // Non-coloring schemes have no rules, so their attributes sit directly under the scheme and
    // the scheme serves as the container. A coloring kind without a selected scheme leaves the
    // container 0, which clears attributes and values.
    if (!coloring || !scheme) {
        qf_ClearListItem(dlg, kRules);
        r = -1;
        container = coloring ? 0 : scheme;
    } else {
        FdkStrings rules = valuesBelow(scheme, "Rule/RuleSettings/Name");
        r = vexa_FillListSelecting(dlg, kRules, &rules, r);
        qf_StrListFree(&rules);
        // For coloring the attributes belong to the selected rule.
        container = r >= 0 ? nthBelow(scheme, "descendant::Rule[%d]", nullptr, r + 1) : 0;
        if (container)
            showRuleOptions(dlg, container);
    }

    FdkObjectId attribute = 0;
    if (container) {
        FdkStrings attributes = valuesBelow(container, "Attribute/Name");
        a = vexa_FillListSelecting(dlg, kAttributes, &attributes, a);
        qf_StrListFree(&attributes);
        if (qf_debugMode == 1)
            qf_ShowObject(vexa_mainSettingsDoc, container);
        attribute = a >= 0 ? nthBelow(container, "descendant::Attribute[%d]", nullptr, a + 1) : 0;
    } else {
        qf_ClearListItem(dlg, kAttributes);
    }
    if (attribute) {
        FdkStrings values = valuesBelow(attribute, "Value");
        // The value selection is not kept because no level lies below it.
        vexa_FillListSelecting(dlg, kValues, &values, v);
        qf_StrListFree(&values);
        if (qf_debugMode == 1)
            qf_ShowObject(vexa_mainSettingsDoc, attribute);
    } else {
        qf_ClearListItem(dlg, kValues);
    }
    // Runs last so that it reads the selections the fills above settled on.
    vexa_EnableClassicEditorItems();
}

// Enables the items from the current list states. Value buttons need a value, attribute buttons an
// attribute, and attribute-list buttons a rule (coloring) or a scheme (other kinds). Rule options
// need a coloring scheme and, for most of them, a rule.
void vexa_EnableClassicEditorItems(void) {
    FdkObjectId dlg = editor();
    if (!dlg)
        return;
    int s = qf_GetItemState(dlg, kSchemes), r = qf_GetItemState(dlg, kRules);
    int a = qf_GetItemState(dlg, kAttributes), v = qf_GetItemState(dlg, kValues);
    bool coloring = vexa_EditorShowsColoring(dlg);
    qf_SetItemsEnabled(dlg, {52, 53}, v >= 0);
    qf_SetItemsEnabled(dlg, {45, 46, 49, 50, 51}, a >= 0);
    qf_SetItemsEnabled(dlg, {42, 43, 44}, (coloring && r >= 0) || (!coloring && s >= 0));
    if (!coloring || s < 0) {
        qf_SetItemsEnabled(dlg, {23, 24, 35, 36, 37, 30, 29, 33, 32, 28, 27, 26, 38, 39, 40}, false);
        // Items 31 and 34 are disabled here only when the host's major version is below 10.
        if (vexa_hostMajorVersion < 10)
            qf_SetItemsEnabled(dlg, {31, 34}, false);
    } else {
        qf_SetItemsEnabled(dlg, {23, 24, 38}, true);
        qf_SetItemsEnabled(dlg, {37, 36, 35, 31, 30, 29, 34, 33, 32, 28, 27, 39, 40}, r >= 0);
    }
    if (s < 0)
        qf_SetItemsEnabled(dlg, {23, 24, 38, 16, 17, 14, 15, 18}, false);
    else
        qf_SetItemsEnabled(dlg, {16, 17, 14, 15, 18}, true);
    // Each list's move buttons follow its own selection.
    qf_UpdateMoveButtons(dlg, kSchemes, 19, 20);
    qf_UpdateMoveButtons(dlg, kRules, 25, 26);
    qf_UpdateMoveButtons(dlg, kAttributes, 47, 48);
    qf_UpdateMoveButtons(dlg, kValues, 54, 55);
}

// Renames the selected entry of a type's list, or with a category type the shown category. All
// checks must pass before the settings document is touched.
void vexa_EditClassicSchemeItem(int type, const char *promptLabel) {
    if (!vexa_RequireSettingsDoc())
        return;
    FdkObjectId doc = vexa_mainSettingsDoc;
    FdkObjectId dlg = editor();
    int list = listOf(type);
    // Every list type needs a selection, and a category needs none.
    if (!dlg || (type != VEXA_ITEM_CATEGORY && !list) || (list && qf_GetItemState(dlg, list) < 0))
        return;
    char *old = type == VEXA_ITEM_CATEGORY ? qf_GetItemText(dlg, 3, "") : vexa_SelectedListEntry(dlg, list);
    // A rule's name is its number field and its colour: the colour is what the user changes.
    char *unchanged = qf_StrCopy(type == VEXA_ITEM_RULE ? (strlen(old) >= 3 ? old + 3 : "") : old);
    FdkStrings choices{0, nullptr};
    const char *title = "Edit item";
    const char *label = promptLabel;
    switch (type) {
    case VEXA_ITEM_CATEGORY:
    case VEXA_ITEM_SCHEME: title = "Edit Item"; break;
    // Attribute names are offered from the attribute library.
    case VEXA_ITEM_ATTRIBUTE: choices = xpath_FindAllValues(doc, 0, 0, "//AttributeList/Attribute/Name", 0); break;
    case VEXA_ITEM_VALUE: choices = vexa_ValueChoices(dlg, kAttributes); break;
    case VEXA_ITEM_RULE:
        title = "Change Rule Color";
        label = "New color?";
        vexa_ListColors(&choices, 1, 1);
        break;
    default: break;
    }
    int ok = qf_PromptDropDown(QF_DLG_DROP_DOWN, title, label, unchanged, &choices, 1, kTable, 0);
    qf_StrListFree(&choices);
    char *answer = qf_StrCopy(ok ? qf_promptText : "");
    // Blanks at either end never make a name new or different.
    qf_StrTrim(&answer);
    if (type == VEXA_ITEM_VALUE)
        vexa_SpecialToEnglish(&answer, "<no value>", "<any value>");
    else if (type == VEXA_ITEM_RULE)
        vexa_SpecialToEnglish(&answer, "<from EDD>", "<skip>");
    // Cancel, an empty answer or an unchanged answer changes nothing.
    bool go = ok && *answer && !qf_StrEqual(answer, unchanged);
    // Only categories, schemes and values are checked against the names already listed.
    if (go && (type == VEXA_ITEM_CATEGORY || type == VEXA_ITEM_SCHEME || type == VEXA_ITEM_VALUE)) {
        // Renamed categories are checked against the classic categories (the pop-up).
        FdkStrings names = type == VEXA_ITEM_CATEGORY ? qf_GetPopupLabels(dlg, 4, "") : qf_GetListLabels(dlg, list, "");
        go = !vexa_RefuseListedName(&names, answer, "VEXA_MSG_STGS_EDIT_5");
        qf_StrListFree(&names);
    }
    // Categories, schemes and attributes must pass the quotability check; values and rules skip
    // it.
    if (go && type != VEXA_ITEM_VALUE && type != VEXA_ITEM_RULE && vexa_RefuseUnquotableName(answer))
        go = false;
    if (go && type == VEXA_ITEM_CATEGORY && vexa_IsReservedCategoryName(answer)) {
        vexa_ShowMessageWith("VEXA_MSG_STGS_EDIT_36", VEXA_CONFIG_FILE_PREFIX);
        go = false;
    }
    if (go && type == VEXA_ITEM_CATEGORY && vexa_RefuseLongCategoryName(answer))
        go = false;
    FdkObjectId element = go ? vexa_GetSelectionElement(type, VEXA_TREE_CLASSIC) : 0;
    FdkObjectId nameElement = vexa_GetItemNameElement(doc, element, type);
    if (nameElement) {
        if (type == VEXA_ITEM_RULE)
            qf_StrPrepend(&answer, "Hi!"); // the number field's placeholder, renumbered below
        qf_SetElementText(doc, nameElement, answer, QF_LOC_CONTENT);
        // Renumbering runs over the rule's parent, so every sibling's number field is rewritten.
        if (type == VEXA_ITEM_RULE)
            vexa_RenumberRules(FdkGetId(doc, element, FDK_P_ELEM_PARENT));
        // Refreshing with the kept selection leaves the renamed entry selected.
        vexa_RefreshClassicSchemeEditor(VEXA_KEEP_SELECTION, VEXA_KEEP_SELECTION, VEXA_KEEP_SELECTION, VEXA_KEEP_SELECTION);
    }
    FdkErrno = 0;
    qf_StrFree(&answer);
    qf_StrFree(&unchanged);
    qf_StrFree(&old);
}

// Writes the rule option fields into the selected rule's RuleSettings children. A child the rule
// lacks is skipped by write rather than created.
void vexa_SaveRuleSettings(void) {
    FdkObjectId dlg = editor();
    FdkObjectId doc = vexa_mainSettingsDoc;
    FdkObjectId rule = vexa_GetSelectionElement(VEXA_ITEM_RULE, VEXA_TREE_CLASSIC);
    if (!dlg || !rule)
        return;
    auto write = [&](const char *query, const char *text) {
        FdkObjectId child = xpath_FindFirst(doc, rule, query, nullptr, nullptr, 0);
        if (child)
            qf_SetElementText(doc, child, text, QF_LOC_CONTENT);
    };
    // 16 bytes hold any int written with %d.
    char number[16];
    char *style = qf_GetItemText(dlg, 30, kTable);
    FdkSprintf(number, sizeof number, "%d", vexa_StyleCodeFromName(style));
    qf_StrFree(&style);
    write("RuleSettings/Style", number);
    char *color = qf_GetItemText(dlg, 33, kTable);
    // The colour is compared in its table form, so a translated "None" is stored as "None". Any
    // other colour is stored exactly as shown.
    if (qf_StrIEqual(color, "None")) {
        write("RuleSettings/BkgdColor", "None");
    } else {
        char *asShown = qf_GetItemText(dlg, 33, "");
        write("RuleSettings/BkgdColor", asShown);
        qf_StrFree(&asShown);
    }
    qf_StrFree(&color);
    // Check states are stored as decimal numbers, which showRuleOptions reads back through
    // qf_StrToBool.
    FdkSprintf(number, sizeof number, "%d", qf_IsItemChecked(dlg, 35));
    write("RuleSettings/MatchAll", number);
    FdkSprintf(number, sizeof number, "%d", qf_IsItemChecked(dlg, 36));
    write("RuleSettings/Override", number);
    FdkErrno = 0;
}

// Shared by all three editors: the dialog's identity picks the list numbers, and the library's
// lists are addressed by position rather than by selection tree. Direction 1 moves up and 2 moves
// down.
void vexa_MoveSchemeItem(FdkObjectId dialog, int type, int direction) {
    if (!vexa_RequireSettingsDoc())
        return;
    FdkObjectId doc = vexa_mainSettingsDoc;
    bool classic = dialog && dialog == vexa_classicEditorDialog;
    bool xpath = dialog && dialog == vexa_xpathEditorDialog;
    bool library = dialog && dialog == vexa_attributeLibraryDialog;
    int list = 0;
    if (classic)
        list = listOf(type);
    else if (xpath)
        list = type == VEXA_ITEM_SCHEME ? 12 : type == VEXA_ITEM_RULE ? 24 : type == VEXA_ITEM_EXPRESSION ? 43 : 0;
    else if (library)
        list = type == VEXA_ITEM_ATTRIBUTE ? 3 : type == VEXA_ITEM_VALUE ? 10 : 0;
    if (!list || (direction != 1 && direction != 2))
        return;
    int i = qf_GetItemState(dialog, list), n = vexa_ListEntryCount(dialog, list);
    // At an end the move is refused. Example: with five entries, up at index 0 or down at index 4
    // does nothing.
    if (i < 0 || (direction == 1 && i == 0) || (direction == 2 && i >= n - 1))
        return;
    FdkObjectId element = 0;
    if (library) {
        char query[96];
        // A value move uses the selected attribute, and no attribute selection (-1 + 1 = 0) finds
        // no element.
        int attribute = (type == VEXA_ITEM_ATTRIBUTE ? i : qf_GetItemState(dialog, 3)) + 1;
        if (type == VEXA_ITEM_ATTRIBUTE)
            FdkSprintf(query, sizeof query, "//AttributeList/Attribute[%d]", attribute);
        else
            FdkSprintf(query, sizeof query, "//AttributeList/Attribute[%d]/Value[%d]", attribute, i + 1);
        element = attribute >= 1 ? xpath_FindFirst(doc, 0, query, nullptr, nullptr, 0) : 0;
    } else {
        element = vexa_GetSelectionElement(type, xpath ? VEXA_TREE_XPATH : VEXA_TREE_CLASSIC);
    }
    // A move the host refuses changes nothing, so the selection stays where it was.
    if (!element || qf_MoveElement(doc, element, direction) != 0) {
        FdkErrno = 0;
        return;
    }
    // The selection follows the moved entry before the refresh, so the kept selection lands on the
    // moved element.
    qf_SetItemState(dialog, list, direction == 1 ? i - 1 : i + 1);
    if (classic) {
        if (type == VEXA_ITEM_RULE)
            vexa_RenumberRules(FdkGetId(doc, element, FDK_P_ELEM_PARENT));
        vexa_RefreshClassicSchemeEditor(VEXA_KEEP_SELECTION, VEXA_KEEP_SELECTION, VEXA_KEEP_SELECTION, VEXA_KEEP_SELECTION);
    } else if (xpath) {
        vexa_RefreshXPathSchemeEditor(VEXA_KEEP_SELECTION, VEXA_KEEP_SELECTION, VEXA_KEEP_SELECTION);
    } else {
        vexa_RefreshAttributeLibrary();
    }
    FdkErrno = 0;
}

void vexa_OpenClassicSchemeEditor(int prepareOnly) {
    int writable = 0;
    // Refused while the library or the XPath editor is open, or when the settings document cannot
    // be held.
    if (vexa_RefuseSecondEditor(vexa_attributeLibraryDialog, vexa_xpathEditorDialog) ||
        !vexa_HoldSettingsForEditor(&writable))
        return;
    // Closes any instance of this resource still open before a new one is made.
    qf_CloseDialog(FdkOpenResource(FDK_RESOURCE_DIALOG, kResource));
    vexa_classicEditorDialog = 0;
    FdkErrno = 0;
    if (qf_debugMode == 1)
        qf_ActivateDoc(vexa_mainSettingsDoc);
    vexa_classicEditorDialog = vexa_OpenEditorResource(kResource, 1);
    if (!vexa_classicEditorDialog)
        return;
    FdkObjectId dlg = vexa_classicEditorDialog;
    vexa_InitClassicEditorLists();
    qf_StripDialogTildes(dlg);
    if (prepareOnly) {
        // The dialog stays for its texts to be read; the settings document is not kept.
        vexa_ReleaseMainSettingsDoc();
        return;
    }
    FdkSetString(0, dlg, FDK_P_LABEL, kTitle);
    qf_TranslateDialog(dlg, kTitle, kTable, 1, 0, 1, 0, 1, 1);
    // Starts with the first entry of every list.
    vexa_RefreshClassicSchemeEditor(0, 0, 0, 0);
    // Item 56 is enabled only when the held settings are writable.
    qf_SetItemEnabled(dlg, 56, writable != 0);
    // The dialog's item handlers run while this call lasts and edit the held settings document.
    FdkRunModalDialog(1, dlg);
    // Whatever ended the dialog, the editor is closed now; a settings document still held (the
    // dialog went away without OK, Cancel or its close box) is released unsaved.
    vexa_EndEditorRun(&vexa_classicEditorDialog);
}
