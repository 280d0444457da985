// The custom filter scheme editor (dialog 10): a library of the attributes and values that occur
// in the active document or book, the classic filter scheme built from it, and storing such a
// scheme in the category "Custom" of the main settings document.
#include "vexa_editors.h"

#include <string.h>

#include <string>

#include "../doclib/qf_attributes.h"
#include "../doclib/qf_ranges.h"
#include "../filtering/vexa_filter_scheme.h"
#include "../filtering/vexa_filtering.h"
#include "../foundation/qf_dialog_translation.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_prompts.h"
#include "../foundation/qf_status_window.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "../plugin/vexa_main_settings.h"
#include "../plugin/vexa_messages.h"
#include "../xpath/xpath_entry.h"

// The open custom scheme dialog, or 0 when none is open. Refresh does nothing while it is 0, and
// Open closes any dialog still held here before it opens a new one.
FdkObjectId vexa_customSchemeDialog = 0;
// Cleared to 0 each time the editor opens, after the first refresh.
int vexa_customSchemeChanged = 0;
// Copied from check box 12 on every refresh. When it is set, an attribute newly added to the
// scheme starts with the "<no value>" value.
int vexa_customAddNoValue = 0;
// The attributes and values scanned from the active document or book, sorted after each scan. They
// are shown as the rows of list 2.
FdkAttributes vexa_customLibrary = {0, nullptr};
// The scheme being built, shown as the rows of list 7, where every attribute is always expanded.
FdkAttributes vexa_customScheme = {0, nullptr};
// One flag per library attribute, matched by index (1 means expanded). Its length can fall behind
// the library when an attribute is appended, which Refresh detects and repairs.
FdkInts vexa_customExpanded = {0, nullptr};

namespace {

// Value rows start with exactly this indent, and a separator row is the indent alone, so
// isValueRow is also true for separators.
const char *const kIndent = "     "; // five blanks: value rows and separators
// Must equal the length of kIndent. Both the prefix test and the "row + kIndentLen" value
// extraction rely on it.
const size_t kIndentLen = 5;
const char *const kNoValue = "<no value>";

// Attribute rows start with "+ " or "- ", so only value and separator rows pass. A null row is
// false.
bool isValueRow(const char *row) { return row && strncmp(row, kIndent, kIndentLen) == 0; }

// Only list 2 is the library; every other list number maps to the scheme.
FdkAttributes *listOf(int list) { return list == 2 ? &vexa_customLibrary : &vexa_customScheme; }

// The selected row of list 2 or 7 as shown; "" without a selection.
char *selectedRow(int list) { return vexa_SelectedListEntry(vexa_customSchemeDialog, list); }

// A null text gives a row holding the prefix alone.
void appendRow(FdkStrings *rows, const char *prefix, const char *text) {
    std::string row = std::string(prefix) + (text ? text : "");
    qf_StrListAppend(rows, row.c_str());
}

// The rows of an attribute list: "+ name" collapsed or "- name" expanded (library), each expanded
// attribute followed by its value rows and a separator.
FdkStrings rowsOf(const FdkAttributes &attrs, int library) {
    // For example, a library attribute "lang" with values "en" and "fr", when expanded, gives "-
    // lang", "     <no value>", "     en", "     fr", "     ". The scheme gives the same rows
    // without the "<no value>" row.
    FdkStrings rows{0, nullptr};
    for (uint32_t i = 0; i < attrs.len; i++) {
        // A library attribute with no flag (index past the flag list) counts as collapsed.
        int expanded = !library || (i < vexa_customExpanded.len && vexa_customExpanded.val[i]);
        appendRow(&rows, expanded ? "- " : "+ ", attrs.val[i].name);
        if (!expanded)
            continue;
        if (library)
            appendRow(&rows, kIndent, kNoValue);
        for (uint32_t v = 0; v < attrs.val[i].values.len; v++)
            appendRow(&rows, kIndent, attrs.val[i].values.val[v]);
        qf_StrListAppend(&rows, kIndent);
    }
    return rows;
}

// Sets a list's rows, keeping its selection where the list is still long enough.
void setRows(FdkObjectId dlg, int item, const FdkStrings &rows) {
    // The old index is kept only while it still fits: selection 5 with 3 new rows becomes -1.
    int sel = qf_GetItemState(dlg, item);
    qf_SetListLabels(dlg, item, &rows);
    qf_SetItemState(dlg, item, sel >= 0 && static_cast<uint32_t>(sel) < rows.len ? sel : -1);
}

// The names of the expanded library attributes, to keep their flags over a rescan.
FdkStrings expandedNames(void) {
    FdkStrings names{0, nullptr};
    // Bounded by both lengths, because the flags can be shorter than the library.
    for (uint32_t i = 0; i < vexa_customLibrary.len && i < vexa_customExpanded.len; i++)
        if (vexa_customExpanded.val[i])
            qf_StrListAppend(&names, vexa_customLibrary.val[i].name);
    return names;
}

// Rebuilds exactly one flag per library attribute. With a null keep, every flag is 0.
void setExpandedFlags(const FdkStrings *keep) {
    qf_IntListFree(&vexa_customExpanded);
    for (uint32_t i = 0; i < vexa_customLibrary.len; i++)
        qf_IntListPush(&vexa_customExpanded,
                       keep && qf_StrListIndexOf(keep, vexa_customLibrary.val[i].name, 1) >= 0 ? 1 : 0);
}

// Appends an attribute with no values to the list; its index.
int appendAttribute(FdkAttributes *list, const char *name) {
    // The new attribute is taken to be the last entry. The index is valid only until the list is
    // sorted again.
    qf_AttrListAddNamed(list, name);
    return static_cast<int>(list->len - 1);
}

// The element inserted as the parent's last child, with the text when one is given.
FdkObjectId appendChild(FdkObjectId doc, FdkObjectId parent, const char *tag, const char *text) {
    // With no parent nothing is inserted and 0 is returned, so a chain of these calls stops
    // quietly once an earlier element could not be made. Empty text leaves the element without
    // content.
    FdkObjectId e = parent ? qf_InsertElement(doc, parent, tag, QF_LOC_END_OF_CONTENT) : 0;
    if (e && text && *text)
        qf_SetElementText(doc, e, text, QF_LOC_CONTENT);
    return e;
}

// Always returns 0, so callers can write "return refuse(...)".
int refuse(int showErrors, const char *id) {
    if (showErrors)
        vexa_ShowMessage(id);
    return 0;
}

} // namespace

// With prepareOnly, the dialog resource is opened, stripped of tildes and closed without being
// shown.
void vexa_OpenCustomSchemeEditor(int resetScheme, int viewOnly, int prepareOnly) {
    if (vexa_customSchemeDialog)
        vexa_customSchemeDialog = qf_CloseDialog(vexa_customSchemeDialog);
    FdkObjectId dlg = FdkOpenResource(FDK_RESOURCE_DIALOG, "kdr_Dialog_DynamicScheme");
    if (!dlg) {
        FdkErrno = 0;
        vexa_ShowMessage("VEXA_MSG_GEN_9");
        return;
    }
    qf_StripDialogTildes(dlg);
    if (prepareOnly) {
        qf_CloseDialog(dlg);
        return;
    }
    vexa_customSchemeDialog = dlg;
    qf_TranslateDialog(dlg, "Custom Scheme Editor", VEXA_SCHEME_EDITING_TABLE, 0, 0, 1, 1, 1, 1);
    // A scheme taken up again keeps its scan options.
    if (!resetScheme) {
        // The check boxes are restored before the refresh below, because that refresh reads them
        // for its scan options.
        qf_SetItemChecked(dlg, 13, vexa_filterSpaceDelimited);
        qf_SetItemChecked(dlg, 14, vexa_filterIncludeEddDefaults);
    }
    // A full scan with every attribute collapsed runs before the modal dialog is shown. The dialog
    // id is cleared after the dialog closes, so later refreshes do nothing.
    vexa_RefreshCustomSchemeEditor(1, 1, resetScheme, viewOnly);
    vexa_customSchemeChanged = 0;
    qf_dialogAccepted = 0;
    FdkRunModalDialog(10, dlg);
    qf_CloseDialog(dlg);
    vexa_customSchemeDialog = 0;
}

void vexa_RefreshCustomSchemeEditor(int scan, int resetExpanded, int resetScheme, int viewOnly) {
    FdkObjectId dlg = vexa_customSchemeDialog;
    if (!dlg)
        return;
    // With neither an active document nor an active book, a scan yields an empty library.
    FdkObjectId doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (!doc)
        doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_BOOK);
    FdkErrno = 0;
    // Item 11 skips ids, item 13 splits space-delimited values and item 14 includes EDD defaults;
    // all are read on every refresh.
    int skipIds = qf_IsItemChecked(dlg, 11), tokenized = qf_IsItemChecked(dlg, 13), defaults = qf_IsItemChecked(dlg, 14);
    vexa_customAddNoValue = qf_IsItemChecked(dlg, 12);

    // A view-only refresh never rescans, so the library stays as it was.
    if (scan && !viewOnly) {
        // Names are taken before the library is freed, because the flags are matched by index and
        // would be lost with it.
        FdkStrings keep = expandedNames();
        qf_OpenStatusDialog(QF_DLG_STATUS, "Please wait...", 0, VEXA_SCHEME_EDITING_TABLE);
        qf_SetStatusLines("", "Scanning attributes and values. Please wait...", "", "");
        qf_AttrListFree(&vexa_customLibrary);
        vexa_customLibrary = doc ? qf_CollectAttrValues(doc, 1, defaults, tokenized, skipIds) : FdkAttributes{0, nullptr};
        qf_SortAttrList(&vexa_customLibrary, 1, 1);
        qf_CloseStatusDialog();
        // The flags follow the attributes by name, so a rescan that finds other attributes keeps
        // each flag with its own attribute.
        setExpandedFlags(resetExpanded ? nullptr : &keep);
        qf_StrListFree(&keep);
    } else if (resetExpanded || vexa_customExpanded.len != vexa_customLibrary.len) {
        FdkStrings keep = expandedNames();
        setExpandedFlags(resetExpanded ? nullptr : &keep);
        qf_StrListFree(&keep);
    }
    if (resetScheme)
        qf_AttrListFree(&vexa_customScheme);

    FdkStrings library{0, nullptr};
    // The library list shows a single translated placeholder row instead of attributes.
    if (viewOnly) {
        char *shown = qf_DialogTranslate(VEXA_SCHEME_EDITING_TABLE, "n/a (view-only scheme)", 0);
        qf_StrListAppend(&library, shown);
        qf_StrFree(&shown);
    } else {
        library = rowsOf(vexa_customLibrary, 1);
    }
    FdkStrings scheme = rowsOf(vexa_customScheme, 0);
    setRows(dlg, 2, library);
    setRows(dlg, 7, scheme);
    qf_StrListFree(&library);
    qf_StrListFree(&scheme);

    // Returns before the enabling below, so view-only items stay disabled.
    if (viewOnly) {
        for (int item : {2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 14, 15})
            qf_DisableItem(dlg, item);
        return;
    }
    for (int item : {2, 7, 8, 11, 12, 13, 14, 15})
        qf_EnableItem(dlg, item);
    char *row = selectedRow(2);
    int selected = qf_GetItemState(dlg, 2) >= 0;
    // For example, selecting "     en" enables item 3, selecting "- lang" enables item 5, and any
    // selected library row enables item 9. Item 4 needs a selected row in list 7.
    int valueRow = selected && isValueRow(row);
    qf_SetItemEnabled(dlg, 3, valueRow);
    qf_SetItemEnabled(dlg, 5, selected && !valueRow);
    qf_SetItemEnabled(dlg, 9, selected);
    qf_SetItemEnabled(dlg, 4, qf_GetItemState(dlg, 7) >= 0);
    qf_StrFree(&row);
}

// Walks up from the selected row over value rows to its attribute row, then looks up the name
// after the two-character "+ "/"- " prefix. Kind is 5 for an attribute row and 6 for a value or
// separator row; it is written even when -1 is returned. For example, with rows "- lang", "
// en" and selection 1, i becomes 0, kind is 6 and "lang" is looked up.
int vexa_CustomRowToAttribute(int *rowKind, int list) {
    int kind = 5;
    int found = -1;
    FdkStrings rows = qf_GetListLabels(vexa_customSchemeDialog, list, "");
    int i = qf_GetItemState(vexa_customSchemeDialog, list);
    // A selection past the end of the rows is treated as no selection.
    if (i >= static_cast<int>(rows.len))
        i = -1;
    while (i >= 0 && isValueRow(rows.val[i])) {
        i--;
        kind = 6;
    }
    // The length check keeps "+ 2" within the string.
    if (i >= 0 && strlen(rows.val[i]) >= 2)
        found = qf_FindAttrInList(listOf(list), rows.val[i] + 2, 1);
    qf_StrListFree(&rows);
    if (rowKind)
        *rowKind = kind;
    return found;
}

// Adds only from a value row with text after the indent, so a separator row fails the length test.
// The "<no value>" row adds the value "<no value>". Sorting afterwards can move indices.
void vexa_AddToCustomScheme(void) {
    int kind = 0;
    int index = vexa_CustomRowToAttribute(&kind, 2);
    char *row = selectedRow(2);
    if (index >= 0 && kind == 6 && strlen(row) > kIndentLen) {
        const char *name = vexa_customLibrary.val[index].name;
        int at = qf_FindAttrInList(&vexa_customScheme, name, 1);
        if (at < 0) {
            at = appendAttribute(&vexa_customScheme, name);
            if (vexa_customAddNoValue)
                qf_StrListAppend(&vexa_customScheme.val[at].values, kNoValue);
        }
        // The value is the row text after the indent.
        qf_AttrListAddValue(&vexa_customScheme, at, name, row + kIndentLen, 0);
        qf_SortAttrList(&vexa_customScheme, 1, 1);
    }
    qf_StrFree(&row);
}

// A separator row changes nothing. An attribute row (kind 5) removes the whole attribute, and a
// value row removes every value equal to its text.
void vexa_RemoveFromCustomScheme(void) {
    char *row = selectedRow(7);
    int kind = 0;
    int index = qf_StrEqual(row, kIndent) ? -1 : vexa_CustomRowToAttribute(&kind, 7);
    if (index >= 0 && kind == 5) {
        qf_AttrListRemove(&vexa_customScheme, index, nullptr);
    } else if (index >= 0) {
        // A reference, so that assigning kept below replaces the attribute's own values.
        FdkStrings &values = vexa_customScheme.val[index].values;
        FdkStrings kept{0, nullptr};
        for (uint32_t i = 0; i < values.len; i++)
            if (!qf_StrEqual(values.val[i], row + kIndentLen))
                qf_StrListAppend(&kept, values.val[i]);
        qf_StrListFree(&values);
        values = kept;
    }
    if (index >= 0)
        qf_SortAttrList(&vexa_customScheme, 1, 1);
    qf_StrFree(&row);
}

// Only attribute rows with a flag can be toggled. A "+" (collapsed) row becomes 1 and a "-" row
// becomes 0. The rows change only at the next refresh.
void vexa_ToggleCustomAttribute(void) {
    int kind = 0;
    int index = vexa_CustomRowToAttribute(&kind, 2);
    if (index < 0 || kind != 5 || static_cast<uint32_t>(index) >= vexa_customExpanded.len)
        return;
    char *row = selectedRow(2);
    vexa_customExpanded.val[index] = row[0] == '+' ? 1 : 0;
    qf_StrFree(&row);
}

// A cancelled prompt, or an answer that is blank after trimming, returns without a message. A new
// attribute is appended unsorted and collapsed. A new value goes to the attribute of the selected
// list 2 row. An existing attribute name, or a 0 from qf_AttrListAddValue, shows STGS_EDIT_22.
void vexa_AddCustomLibraryItem(int type) {
    int attribute = type == VEXA_ITEM_ATTRIBUTE;
    qf_SetDefaultDropDownList(nullptr);
    int ok = qf_PromptDropDown(QF_DLG_DROP_DOWN, attribute ? "New Attribute" : "New Value",
                               attribute ? "New attribute name?" : "New value?", attribute ? "(attribute)" : "(value)",
                               nullptr, 0, VEXA_SCHEME_EDITING_TABLE, 0);
    char *answer = ok ? qf_GetPromptText(0) : qf_StrCopy("");
    qf_StrTrim(&answer);
    if (!*answer) {
        qf_StrFree(&answer);
        return;
    }
    int added = 0;
    if (attribute) {
        if (qf_FindAttrInList(&vexa_customLibrary, answer, 1) < 0) {
            appendAttribute(&vexa_customLibrary, answer);
            added = 1;
        }
    } else {
        int kind = 0;
        int index = vexa_CustomRowToAttribute(&kind, 2);
        if (index < 0) {
            vexa_ShowMessage("VEXA_MSG_GEN_6");
            qf_StrFree(&answer);
            return;
        }
        added = qf_AttrListAddValue(&vexa_customLibrary, index, vexa_customLibrary.val[index].name, answer, 0);
    }
    if (!added)
        vexa_ShowMessage("VEXA_MSG_STGS_EDIT_22");
    qf_StrFree(&answer);
}

// Stores the current filter rows and the four filter flags (not vexa_customScheme) as a classic
// scheme in the held document. Every refusal happens before the document is changed, and the old
// scheme is deleted only once its category exists. Returns 1 only when the Scheme and
// SchemeSettings elements were made without an error.
int vexa_SaveCustomFilterScheme(const char *category, const char *scheme, int createCategory, int overwrite,
                                int showErrors) {
    FdkObjectId doc = vexa_mainSettingsDoc;
    if (!doc)
        return refuse(showErrors, "VEXA_MSG_GEN_3");
    if (vexa_filterIsXPath)
        return refuse(showErrors, "VEXA_MSG_STGS_EDIT_9");
    FdkObjectId categories = xpath_FindFirst(doc, 0, "//SchemeCategories", nullptr, nullptr, 0);
    if (!categories)
        return refuse(showErrors, "VEXA_MSG_STGS_EDIT_10");
    // Names are written into the lookups as literals quoted with the kind they lack; a name that
    // holds both kinds could never be found again, so it is not stored.
    char *literal = vexa_XPathLiteral(category);
    char *schemeLiteral = vexa_XPathLiteral(scheme);
    int quotable = literal && schemeLiteral;
    qf_StrFree(&literal);
    qf_StrFree(&schemeLiteral);
    if (!quotable)
        return refuse(showErrors, "VEXA_MSG_STGS_EDIT_11");

    FdkObjectId existing = vexa_FindSchemeElement(doc, category, VEXA_FILTER_SCHEMES, scheme);
    if (existing && !overwrite)
        return refuse(showErrors, "VEXA_MSG_STGS_EDIT_12");
    // Looked up in the classic tree, the same tree whose SchemeCategories element is checked
    // above.
    FdkObjectId categoryElem = vexa_FindCategoryElement(VEXA_TREE_CLASSIC, category);
    if (!categoryElem && !createCategory)
        return refuse(showErrors, "VEXA_MSG_STGS_EDIT_11");
    FdkErrno = 0;
    if (!categoryElem) {
        // A new category gets CategorySettings/Name first, followed by the three empty scheme
        // containers.
        categoryElem = appendChild(doc, categories, "SchemeCategory", nullptr);
        FdkObjectId settings = categoryElem ? qf_InsertElement(doc, categoryElem, "CategorySettings", QF_LOC_FIRST_CHILD) : 0;
        FdkObjectId name = settings ? qf_InsertElement(doc, settings, "Name", QF_LOC_FIRST_CHILD) : 0;
        if (name)
            qf_SetElementText(doc, name, category, QF_LOC_CONTENT);
        for (const char *container : {VEXA_FILTER_SCHEMES, VEXA_COLORING_SCHEMES, VEXA_VALIDATION_SCHEMES})
            appendChild(doc, categoryElem, container, nullptr);
    }
    if (existing)
        FdkDeleteObject(doc, existing);
    // When the category has no filter container, this is 0 and each appendChild below returns 0,
    // so stored is 0.
    FdkObjectId filters = xpath_FindFirst(doc, categoryElem, VEXA_FILTER_SCHEMES, nullptr, nullptr, 0);
    FdkObjectId schemeElem = appendChild(doc, filters, "Scheme", nullptr);
    FdkObjectId settings = appendChild(doc, schemeElem, "SchemeSettings", nullptr);
    appendChild(doc, settings, "Name", scheme);
    const struct {
        const char *tag;
        int on;
    } flags[] = {{"SpaceDelimitedVals", vexa_filterSpaceDelimited},
                 {"IncludeEDDDefaults", vexa_filterIncludeEddDefaults},
                 {"IgnoreCaseSensitivity", vexa_filterIgnoreCase},
                 {"ProcessAllFlows", vexa_filterAllFlows}};
    for (const auto &f : flags)
        appendChild(doc, settings, f.tag, f.on ? "True" : "False");
    appendChild(doc, settings, "Comment", nullptr);
    // Each filter row becomes one Attribute with a Name and one Value per value.
    for (uint32_t i = 0; i < vexa_filterRows.len; i++) {
        FdkObjectId attr = appendChild(doc, schemeElem, "Attribute", nullptr);
        appendChild(doc, attr, "Name", vexa_filterRows.val[i].name);
        for (uint32_t v = 0; v < vexa_filterRows.val[i].values.len; v++)
            appendChild(doc, attr, "Value", vexa_filterRows.val[i].values.val[v]);
    }
    int stored = schemeElem && settings && FdkErrno == 0;
    FdkErrno = 0;
    return stored;
}
