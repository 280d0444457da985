// Helpers the scheme editors share.
#include "vexa_editors.h"

#include <string.h>

#include <initializer_list>
#include <string>

#include "../doclib/qf_elements.h"
#include "../doclib/qf_ranges.h"
#include "../doclib/qf_session_docs.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk.h"
#include "../plugin/vexa_main_settings.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_scheme_tables.h"
#include "../xpath/xpath_entry.h"
#include "../xpath/xpath_eval.h"

// Classic names come first, then XPath names, with duplicates kept. Without a held document the
// list is empty.
FdkStrings vexa_ListCategoryNames(int classic, int xpath) {
    FdkStrings names{0, nullptr};
    FdkObjectId doc = vexa_mainSettingsDoc;
    if (!doc)
        return names;
    const char *queries[2] = {classic ? "//SchemeCategories/SchemeCategory/CategorySettings/Name" : nullptr,
                              xpath ? "//SchemeCategories_XPath/SchemeCategory/CategorySettings/Name" : nullptr};
    for (const char *query : queries) {
        if (!query)
            continue;
        FdkStrings found = xpath_FindAllValues(doc, 0, 0, query, 0);
        for (uint32_t i = 0; i < found.len; i++)
            qf_StrListAppend(&names, found.val[i]);
        qf_StrListFree(&found);
    }
    return names;
}

namespace {

// The query formatted with one name as a literal quoted with the quote kind it lacks, as a new
// string; null when the name holds both kinds or the query does not fit.
char *queryWithName(const char *format, const char *name) {
    // A null name is quoted as "". The result is null when a quote kind is missing or when the
    // formatted query reached the buffer size, which means it may have been cut.
    char *literal = vexa_XPathLiteral(name ? name : "");
    if (!literal)
        return nullptr;
    int n = FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, format, literal);
    qf_StrFree(&literal);
    return n > 0 && static_cast<size_t>(n) < sizeof qf_formatBuffer ? qf_StrCopy(qf_formatBuffer) : nullptr;
}

} // namespace

// A zero document or context gives 0, so chained lookups stop at the first missing level.
FdkObjectId vexa_FindBelow(FdkObjectId doc, FdkObjectId context, const char *query) {
    if (!doc || !context)
        return 0;
    return xpath_FindFirst(doc, context, query, nullptr, nullptr, 0);
}

// Positions are 1-based, as in XPath. Callers pass a list index + 1, so no selection (-1) gives 0
// and returns 0. For example, "Scheme" with 3 gives "Scheme[3]".
FdkObjectId vexa_NthBelow(FdkObjectId doc, FdkObjectId context, const char *tag, int position) {
    if (position < 1)
        return 0;
    char query[128];
    FdkSprintf(query, sizeof query, "%s[%d]", tag, position);
    return vexa_FindBelow(doc, context, query);
}

// Finds a category by its exact name in the XPath tree or the classic tree. An unquotable name
// finds nothing.
FdkObjectId vexa_FindCategoryElement(int tree, const char *name) {
    if (!vexa_mainSettingsDoc)
        return 0;
    char *query = queryWithName(tree == VEXA_TREE_XPATH
                                    ? "//SchemeCategories_XPath/SchemeCategory[CategorySettings/Name[.=%s]]"
                                    : "//SchemeCategories/SchemeCategory[CategorySettings/Name[.=%s]]",
                                name);
    FdkObjectId found = query ? xpath_FindFirst(vexa_mainSettingsDoc, 0, query, nullptr, nullptr, 0) : 0;
    qf_StrFree(&query);
    return found;
}

// Values stored for the attribute under //AttributeList in the held document; empty when there is
// no document or the name cannot be quoted.
FdkStrings vexa_LibraryValues(const char *attribute) {
    FdkStrings values{0, nullptr};
    char *query = queryWithName("//AttributeList/Attribute[Name=%s]/Value", attribute);
    if (query && vexa_mainSettingsDoc)
        values = xpath_FindAllValues(vexa_mainSettingsDoc, 0, 0, query, 0);
    qf_StrFree(&query);
    return values;
}

// Only a name that holds both a ' and a " is refused, because no literal can quote it.
int vexa_RefuseUnquotableName(const char *name) {
    if (!name || !strchr(name, '\'') || !strchr(name, '"'))
        return 0;
    vexa_ShowMessage("VEXA_MSG_STGS_EDIT_37");
    return 1;
}

namespace {

// The text of the message whose text takes one string, filled with the value (a new string).
char *messageWith(const char *id, const char *value) {
    // The message text itself is the format string; a null value is filled in as "".
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText(id), value ? value : "");
    return qf_StrCopy(qf_formatBuffer);
}

} // namespace

void vexa_ShowMessageWith(const char *id, const char *value) {
    char *text = messageWith(id, value);
    vexa_ShowMessage(text);
    qf_StrFree(&text);
}

// A new copy that the caller frees. It is "" with no selection or with a selection past the end.
char *vexa_SelectedListEntry(FdkObjectId dlg, int list) {
    FdkStrings labels = qf_GetListLabels(dlg, list, "");
    int i = qf_GetItemState(dlg, list);
    char *entry = qf_StrCopy(i >= 0 && static_cast<uint32_t>(i) < labels.len ? labels.val[i] : "");
    qf_StrListFree(&labels);
    return entry;
}

// If the answer, or its translation back, matches a special case-insensitively, the answer becomes
// that special exactly, so later checks can compare against the English text.
void vexa_SpecialToEnglish(char **answer, const char *special1, const char *special2) {
    if (!answer || !*answer)
        return;
    char *back = qf_DialogTranslate(VEXA_SCHEME_EDITING_TABLE, *answer, 1);
    for (const char *special : {special1, special2})
        if (qf_StrIEqual(back, special) || qf_StrIEqual(*answer, special)) {
            qf_StrAssign(answer, special);
            break;
        }
    qf_StrFree(&back);
}

void vexa_AppendTranslated(FdkStrings *list, const char *text) {
    char *shown = qf_DialogTranslate(VEXA_SCHEME_EDITING_TABLE, text, 0);
    qf_StrListAppend(list, shown);
    qf_StrFree(&shown);
}

// Walks from the category named in item 3 down through the list selections and stops at the level
// asked for. Item 10 gives the kind, list 12 the scheme, list 24 the rule (coloring only), list 43
// the attribute or expression, and list 50 the value. For example, coloring with scheme 0 and rule
// 2 selected gives Scheme[1]/Rule[3].
FdkObjectId vexa_GetSelectionElement(int type, int tree) {
    FdkObjectId doc = vexa_mainSettingsDoc;
    FdkObjectId dlg = tree == VEXA_TREE_XPATH ? vexa_xpathEditorDialog : vexa_classicEditorDialog;
    if (!doc || !dlg)
        return 0;
    char *category = qf_GetItemText(dlg, 3, "");
    FdkObjectId element = vexa_FindCategoryElement(tree, category);
    qf_StrFree(&category);
    if (!element || type == VEXA_ITEM_CATEGORY)
        return element;
    // Only the three kinds name a container: a kind typed into the text box changes no query.
    char *kind = qf_GetItemText(dlg, 10, VEXA_SCHEME_EDITING_TABLE);
    const char *container = qf_StrEqual(kind, "Coloring")     ? VEXA_COLORING_SCHEMES
                            : qf_StrEqual(kind, "Filter")     ? VEXA_FILTER_SCHEMES
                            : qf_StrEqual(kind, "Validation") ? VEXA_VALIDATION_SCHEMES
                                                              : nullptr;
    bool coloring = qf_StrEqual(kind, "Coloring");
    qf_StrFree(&kind);
    element = container ? vexa_FindBelow(doc, element, container) : 0;
    if (!element || type == VEXA_ITEM_SCHEME_CONTAINER)
        return element;
    element = vexa_NthBelow(doc, element, "Scheme", qf_GetItemState(dlg, 12) + 1);
    if (!element || type == VEXA_ITEM_SCHEME)
        return element;
    if (coloring) {
        element = vexa_NthBelow(doc, element, "Rule", qf_GetItemState(dlg, 24) + 1);
        if (!element || type == VEXA_ITEM_RULE)
            return element;
    } else if (type == VEXA_ITEM_RULE) {
        return 0;
    }
    // XPath schemes keep expressions in XPathExpressions, not in Attribute elements.
    if (tree == VEXA_TREE_XPATH) {
        element = vexa_FindBelow(doc, element, "XPathExpressions");
        if (!element || type == VEXA_ITEM_EXPRESSIONS)
            return element;
        return type == VEXA_ITEM_EXPRESSION ? vexa_NthBelow(doc, element, "XPathExpression", qf_GetItemState(dlg, 43) + 1)
                                            : 0;
    }
    element = vexa_NthBelow(doc, element, "Attribute", qf_GetItemState(dlg, 43) + 1);
    if (!element || type == VEXA_ITEM_ATTRIBUTE)
        return element;
    return type == VEXA_ITEM_VALUE ? vexa_NthBelow(doc, element, "Value", qf_GetItemState(dlg, 50) + 1) : 0;
}

// A zero document falls back to the held one. Value and expression elements hold their own text
// and are therefore their own name.
FdkObjectId vexa_GetItemNameElement(FdkObjectId doc, FdkObjectId element, int type) {
    if (!doc)
        doc = vexa_mainSettingsDoc;
    if (!doc || !element)
        return 0;
    switch (type) {
    case VEXA_ITEM_CATEGORY: return vexa_FindBelow(doc, element, "CategorySettings/Name");
    case VEXA_ITEM_SCHEME: return vexa_FindBelow(doc, element, "SchemeSettings/Name");
    case VEXA_ITEM_RULE: return vexa_FindBelow(doc, element, "RuleSettings/Name");
    case VEXA_ITEM_ATTRIBUTE: return vexa_FindBelow(doc, element, "Name");
    case VEXA_ITEM_VALUE:
    case VEXA_ITEM_EXPRESSION: return element;
    default: return 0;
    }
}

// Appends without clearing the list. "<from EDD>" comes before "<skip>", and then the colours,
// each read with a limit of 255.
void vexa_ListColors(FdkStrings *list, int withSkip, int withFromEdd) {
    if (!list)
        return;
    FdkObjectId doc = vexa_mainSettingsDoc;
    FdkStrings colors{0, nullptr};
    if (withFromEdd)
        vexa_AppendTranslated(&colors, "<from EDD>");
    if (withSkip)
        vexa_AppendTranslated(&colors, "<skip>");
    if (doc) {
        FdkInts found = xpath_FindAll(doc, 0, "//ColorList/Color", 0, nullptr, 0);
        for (uint32_t i = 0; i < found.len; i++) {
            char *name = qf_GetElementText(doc, static_cast<FdkObjectId>(found.val[i]), 1, 255, 0, 0);
            qf_StrListAppend(&colors, name);
            qf_StrFree(&name);
        }
        FdkFreeInts(&found);
    }
    for (uint32_t i = 0; i < colors.len; i++)
        qf_StrListAppend(list, colors.val[i]);
    qf_StrListFree(&colors);
}

int vexa_IsReservedCategoryName(const char *name) {
    // Translating loads each table of the current language on first use.
    for (const char *table : {"VEXA - Filtering", "VEXA - Coloring And Validation"}) {
        char *prefix = qf_DialogTranslate(table, VEXA_CONFIG_FILE_PREFIX, 0);
        // An empty translation is skipped, because an empty prefix would match every name.
        bool reserved = *prefix && qf_StrStartsWith(name ? name : "", prefix, 0);
        qf_StrFree(&prefix);
        if (reserved)
            return 1;
    }
    return qf_StrStartsWith(name ? name : "", VEXA_CONFIG_FILE_PREFIX, 0) ? 1 : 0;
}

namespace {

FdkObjectId lastChild(FdkObjectId doc, FdkObjectId parent) {
    // FdkErrno is restored, so a parent without children does not disturb the caller's error
    // checks.
    int saved = FdkErrno;
    FdkObjectId last = FdkGetId(doc, parent, FDK_P_ELEM_LAST_CHILD);
    FdkErrno = saved;
    return last;
}

} // namespace

// Copies through the clipboard. The clipboard is pushed first and popped only if the push worked.
// The copy is recognised as a new last child of the parent, different from the one before and from
// the element itself; otherwise 0 is returned.
FdkObjectId vexa_CopyElementToEnd(FdkObjectId doc, FdkObjectId element, FdkObjectId parent) {
    if (!doc || !element || !parent)
        return 0;
    FdkObjectId before = lastChild(doc, parent);
    FdkErrno = 0;
    bool ok = FdkPushClipboard() == 0 && FdkErrno == 0;
    bool pushed = ok;
    ok = ok && qf_CopyElement(doc, element) == 0 && FdkErrno == 0;
    ok = ok && qf_SelectElementRange(doc, parent, QF_LOC_END_OF_CONTENT) && FdkErrno == 0;
    ok = ok && FdkPasteClipboard(doc, 0) == 0 && FdkErrno == 0;
    FdkErrno = 0;
    if (pushed)
        FdkPopClipboard();
    FdkObjectId copy = lastChild(doc, parent);
    if (!ok || !copy || copy == before || copy == element) {
        // Whatever a half-done paste left at the end goes again.
        if (copy && copy != before && copy != element)
            FdkDeleteObject(doc, copy);
        FdkErrno = 0;
        return 0;
    }
    FdkErrno = 0;
    return copy;
}

// Deletes children from the last one until none are left, then inserts one element per entry, in
// order. It stops at the first failure and returns 0, possibly leaving a partly written list. Null
// entries only clear the list.
int vexa_WriteListElements(FdkObjectId doc, FdkObjectId parent, const char *tag, const FdkStrings *entries) {
    if (!doc || !parent)
        return 0;
    bool ok = true;
    FdkErrno = 0;
    for (FdkObjectId child = lastChild(doc, parent); child && ok; child = lastChild(doc, parent))
        ok = FdkDeleteObject(doc, child) == 0;
    for (uint32_t i = 0; ok && entries && i < entries->len; i++) {
        FdkObjectId entry = qf_InsertElement(doc, parent, tag, QF_LOC_END_OF_CONTENT);
        ok = entry && qf_SetElementText(doc, entry, entries->val[i], QF_LOC_CONTENT) && FdkErrno == 0;
    }
    FdkErrno = 0;
    return ok ? 1 : 0;
}

// Activates the document only when it is open and not already active.
void vexa_KeepActiveDocument(FdkObjectId doc) {
    FdkObjectId active = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (doc && active != doc && qf_IsDocOpen(doc))
        qf_ActivateDoc(doc);
    FdkErrno = 0;
}

int vexa_KeptIndex(FdkObjectId dlg, int list, int index) {
    return index == VEXA_KEEP_SELECTION ? qf_GetItemState(dlg, list) : index;
}

// Matches item 10 case-insensitively. An unknown kind becomes "Filter" and is written back. With
// respell, a case difference is also written back, for example "coloring" becomes "Coloring".
void vexa_ReadEditorKind(FdkObjectId dlg, int respell) {
    char *kind = qf_GetItemText(dlg, 10, VEXA_SCHEME_EDITING_TABLE);
    const char *known = nullptr;
    for (const char *k : {"Filter", "Coloring", "Validation"})
        if (qf_StrIEqual(kind, k))
            known = k;
    qf_StrAssign(&vexa_editorKind, known ? known : "Filter");
    if (!known || (respell && !qf_StrEqual(kind, vexa_editorKind)))
        qf_SetItemText(dlg, 10, vexa_editorKind, VEXA_SCHEME_EDITING_TABLE);
    qf_StrFree(&kind);
}

int vexa_ListEntryCount(FdkObjectId dlg, int list) {
    FdkStrings labels = qf_GetListLabels(dlg, list, "");
    int n = static_cast<int>(labels.len);
    qf_StrListFree(&labels);
    return n;
}

// Case-sensitive, unlike vexa_ReadEditorKind.
int vexa_EditorShowsColoring(FdkObjectId dlg) {
    char *kind = qf_GetItemText(dlg, 10, VEXA_SCHEME_EDITING_TABLE);
    bool coloring = qf_StrEqual(kind, "Coloring");
    qf_StrFree(&kind);
    return coloring ? 1 : 0;
}

// Clamps the index to -1..n-1: 5 with 3 entries becomes 2, and an empty list gives -1. Returns the
// index actually set.
int vexa_FillListSelecting(FdkObjectId dlg, int list, const FdkStrings *entries, int index) {
    qf_SetListLabels(dlg, list, entries);
    int n = static_cast<int>(entries->len);
    if (index > n - 1)
        index = n - 1;
    if (index < -1)
        index = -1;
    qf_SetItemState(dlg, list, index);
    return index;
}

void vexa_SetStylePopup(FdkObjectId dlg, int popup) {
    static const char *const styleNames[] = {"None",      "Underline",  "Overline",   "Strikethrough",
                                             "Double UL", "Change Bar", "Numeric UL", "Num UL / Ch Bar"};
    FdkStrings styles{0, nullptr};
    for (const char *style : styleNames)
        qf_StrListAppend(&styles, style);
    qf_SetPopupLabels(dlg, popup, &styles, "Label", VEXA_SCHEME_EDITING_TABLE);
    qf_StrListFree(&styles);
}

// The two translated specials always come first, followed by the library values of the attribute
// selected in the given list.
FdkStrings vexa_ValueChoices(FdkObjectId dlg, int attributeList) {
    FdkStrings choices{0, nullptr};
    vexa_AppendTranslated(&choices, "<no value>");
    vexa_AppendTranslated(&choices, "<any value>");
    char *attribute = vexa_SelectedListEntry(dlg, attributeList);
    FdkStrings library = vexa_LibraryValues(attribute);
    qf_StrListAppendList(&choices, &library, 1, 1);
    qf_StrListFree(&library);
    qf_StrFree(&attribute);
    return choices;
}

int vexa_RequireSettingsDoc(void) {
    if (vexa_mainSettingsDoc)
        return 1;
    vexa_ShowMessage("VEXA_MSG_GEN_2");
    return 0;
}

int vexa_ConfirmMessageWith(const char *id, const char *value) {
    char *question = messageWith(id, value);
    int yes = vexa_ConfirmMessage(question) != 0 ? 1 : 0;
    qf_StrFree(&question);
    return yes;
}

int vexa_RefuseListedName(const FdkStrings *names, const char *name, const char *messageId) {
    if (qf_StrListIndexOf(names, name, 1) < 0)
        return 0;
    vexa_ShowMessage(messageId);
    return 1;
}

int vexa_RefuseLongCategoryName(const char *name) {
    // A category is found again by comparing its name in the settings document, of which the
    // comparison reads this many characters: a longer name could never be found again (shown,
    // renamed, deleted or loaded).
    if (qf_StrCharCount(name ? name : "") <= xpath_textReadLimit)
        return 0;
    vexa_ShowMessageWith("VEXA_MSG_STGS_EDIT_41", std::to_string(xpath_textReadLimit).c_str());
    return 1;
}

// Checked in order: a name already listed, a name too long, then the reserved prefix. Only the
// first failing check shows its message.
int vexa_RefuseCategoryName(const FdkStrings *names, const char *name) {
    if (vexa_RefuseListedName(names, name, "VEXA_MSG_STGS_EDIT_8") || vexa_RefuseLongCategoryName(name))
        return 1;
    if (!vexa_IsReservedCategoryName(name))
        return 0;
    vexa_ShowMessageWith("VEXA_MSG_STGS_EDIT_36", VEXA_CONFIG_FILE_PREFIX);
    return 1;
}

// Refuses when popup 4 lists fewer than two categories.
int vexa_RefuseLastCategory(FdkObjectId dlg) {
    FdkStrings categories = qf_GetPopupLabels(dlg, 4, "");
    uint32_t n = categories.len;
    qf_StrListFree(&categories);
    if (n >= 2)
        return 0;
    vexa_ShowMessage("VEXA_MSG_STGS_EDIT_6");
    return 1;
}

int vexa_RefuseSecondEditor(FdkObjectId other1, FdkObjectId other2) {
    if (!other1 && !other2)
        return 0;
    vexa_ShowMessage("Only one main settings editor may be open at the same time... Cannot continue.");
    return 1;
}

// Writability is checked before the document is opened. The active schemes are noted after the
// window is kept, so that a later save can tell which ones the editor removed. A read-only master
// only warns, and the result is still 1.
int vexa_HoldSettingsForEditor(int *writable) {
    int canWrite = qf_FileIsWritable(vexa_mainSettingsPath);
    vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(0, 1, 1);
    FdkErrno = 0;
    if (!vexa_mainSettingsDoc) {
        vexa_ShowMessage("VEXA_MSG_GEN_2");
        return 0;
    }
    // A master the user has open in a window is edited there: what it holds now is kept, so
    // that a Cancel leaves the window as the editor found it.
    if (!vexa_KeepMainSettingsWindow()) {
        vexa_ReleaseMainSettingsDoc();
        return 0;
    }
    vexa_NoteActiveSchemes(vexa_mainSettingsDoc);
    if (!canWrite)
        vexa_ShowMessageWith("VEXA_MSG_GEN_35", vexa_mainSettingsPath);
    if (writable)
        *writable = canWrite;
    FdkErrno = 0;
    return 1;
}

// When the resource cannot be opened, returns 0 and, if asked, releases the settings document.
FdkObjectId vexa_OpenEditorResource(const char *resource, int releaseSettings) {
    FdkObjectId dlg = FdkOpenResource(FDK_RESOURCE_DIALOG, resource);
    if (!dlg) {
        FdkErrno = 0;
        vexa_ShowMessage("VEXA_MSG_GEN_9");
        if (releaseSettings)
            vexa_ReleaseMainSettingsDoc();
    }
    return dlg;
}

// Closes the dialog and releases the settings document if it is still held, so it can follow
// either a save or a cancel.
void vexa_EndEditorRun(FdkObjectId *dialog) {
    if (*dialog)
        *dialog = qf_CloseDialog(*dialog);
    *dialog = 0;
    if (vexa_mainSettingsDoc)
        vexa_ReleaseMainSettingsDoc();
    FdkErrno = 0;
}
