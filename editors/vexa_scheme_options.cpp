// The advanced options of the scheme selected in the classic or the XPath scheme editor (dialog 7),
// and moving that scheme into another category of its tree. Both change the held main settings
// document; the editor's OK saves it.
#include "vexa_editors.h"

#include <string.h>

#include <initializer_list>

#include "../coloring/vexa_coloring_engine.h"
#include "../doclib/qf_elements.h"
#include "../doclib/qf_ranges.h"
#include "../foundation/qf_dialog_translation.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_prompts.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "../plugin/vexa_main_settings.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_scheme_tables.h"
#include "../xpath/xpath_entry.h"

int vexa_optionsForXPath = 0;
FdkObjectId vexa_schemeOptionsDialog = 0;

namespace {

const char *const kTable = VEXA_SCHEME_EDITING_TABLE;
const char *const kResource = "kdr_Dialog_SchemeOptions";
const char *const kTitle = "VEXA - Advanced Scheme Options";
constexpr int kSchemes = 12;
constexpr int kEddDefaults = 5, kIgnoreCase = 6, kSpaceDelimited = 7, kAllFlows = 8, kComment = 10;

FdkObjectId editorOf(int tree) { return tree == VEXA_TREE_XPATH ? vexa_xpathEditorDialog : vexa_classicEditorDialog; }

void setOption(FdkObjectId dlg, int item, FdkObjectId scheme, const char *query) {
    qf_SetItemChecked(dlg, item, vexa_SettingsFlag(vexa_mainSettingsDoc, scheme, query));
}

// The whole comment, its paragraphs joined by line ends: a comment is written back as it was
// read, so nothing of a long one is lost on save.
char *readComment(FdkObjectId scheme) {
    FdkObjectId comment = vexa_FindBelow(vexa_mainSettingsDoc, scheme, "SchemeSettings/Comment");
    if (!comment)
        return qf_StrCopy("");
    char *text = qf_GetElementText(vexa_mainSettingsDoc, comment, 0, 0, 0, 1);
    size_t n = strlen(text);
    if (n > 0 && text[n - 1] == '\n')
        text[n - 1] = 0; // the last paragraph's end
    return text;
}

// Writes the text into the settings element's child of that name, inserting the child as the
// first child when it is missing.
void writeOption(FdkObjectId doc, FdkObjectId settings, const char *tag, const char *text) {
    FdkObjectId child = vexa_FindBelow(doc, settings, tag);
    if (!child)
        child = qf_InsertElement(doc, settings, tag, QF_LOC_FIRST_CHILD);
    if (child)
        qf_SetElementText(doc, child, text, QF_LOC_CONTENT);
    FdkErrno = 0;
}

// The kind's container name ("ColoringSchemes", ...) for the editor's kind, or null for a kind
// that is none of the three.
const char *containerOf(FdkObjectId dlg) {
    char *kind = qf_GetItemText(dlg, 10, kTable);
    const char *container = qf_StrEqual(kind, "Coloring")     ? VEXA_COLORING_SCHEMES
                            : qf_StrEqual(kind, "Filter")     ? VEXA_FILTER_SCHEMES
                            : qf_StrEqual(kind, "Validation") ? VEXA_VALIDATION_SCHEMES
                                                              : nullptr;
    qf_StrFree(&kind);
    return container;
}

// 1 when the container holds a scheme of that name.
bool holdsScheme(FdkObjectId doc, FdkObjectId container, const char *name) {
    char *literal = vexa_XPathLiteral(name);
    if (!literal)
        return false;
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "Scheme/SchemeSettings/Name[.=%s]", literal);
    qf_StrFree(&literal);
    return vexa_FindBelow(doc, container, qf_formatBuffer) != 0;
}

// Moves the scheme to the end of the container: it is copied there through the clipboard (the
// user's clipboard is kept) and only then removed from where it was, so a failed step leaves it
// in place.
bool moveToEnd(FdkObjectId doc, FdkObjectId scheme, FdkObjectId container) {
    FdkObjectId copy = vexa_CopyElementToEnd(doc, scheme, container);
    if (!copy)
        return false;
    FdkErrno = 0;
    if (FdkDeleteObject(doc, scheme) != 0 || FdkErrno != 0) {
        FdkErrno = 0;
        FdkDeleteObject(doc, copy);
        FdkErrno = 0;
        return false;
    }
    return true;
}

void refreshEditor(int tree, int schemeIndex, int otherIndex) {
    if (tree == VEXA_TREE_XPATH)
        vexa_RefreshXPathSchemeEditor(schemeIndex, otherIndex, otherIndex);
    else
        vexa_RefreshClassicSchemeEditor(schemeIndex, otherIndex, otherIndex, otherIndex);
}

} // namespace

void vexa_OpenSchemeOptionsDialog(int xpathScheme, int prepareOnly) {
    FdkErrno = 0;
    qf_CloseDialog(FdkOpenResource(FDK_RESOURCE_DIALOG, kResource));
    vexa_schemeOptionsDialog = FdkOpenResource(FDK_RESOURCE_DIALOG, kResource);
    FdkObjectId dlg = vexa_schemeOptionsDialog;
    if (!dlg) {
        FdkErrno = 0;
        vexa_ShowMessage("VEXA_MSG_GEN_9");
        return;
    }
    qf_StripDialogTildes(dlg);
    if (prepareOnly)
        return;
    qf_TranslateDialog(dlg, kTitle, kTable, 1, 0, 0, 0, 1, 0);
    int tree = xpathScheme ? VEXA_TREE_XPATH : VEXA_TREE_CLASSIC;
    FdkObjectId scheme = vexa_GetSelectionElement(VEXA_ITEM_SCHEME, tree);
    if (!scheme) {
        vexa_schemeOptionsDialog = qf_CloseDialog(dlg);
        vexa_ShowMessage("VEXA_MSG_GEN_5");
        return;
    }
    setOption(dlg, kEddDefaults, scheme, "SchemeSettings/IncludeEDDDefaults");
    setOption(dlg, kAllFlows, scheme, "SchemeSettings/ProcessAllFlows");
    char *comment = readComment(scheme);
    qf_SetItemText(dlg, kComment, comment, "");
    qf_StrFree(&comment);
    if (xpathScheme) {
        // XPath expressions decide case and value splitting themselves.
        for (int item : {kIgnoreCase, kSpaceDelimited}) {
            qf_SetItemChecked(dlg, item, 0);
            qf_DisableItem(dlg, item);
        }
    } else {
        qf_EnableItem(dlg, kIgnoreCase);
        setOption(dlg, kIgnoreCase, scheme, "SchemeSettings/IgnoreCaseSensitivity");
        qf_EnableItem(dlg, kSpaceDelimited);
        setOption(dlg, kSpaceDelimited, scheme, "SchemeSettings/SpaceDelimitedVals");
    }
    char *heading = qf_DialogTranslate(kTable, "Advanced Options:", 0);
    char *name = vexa_SelectedListEntry(editorOf(tree), kSchemes);
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%s %s", heading, name);
    FdkSetString(0, dlg, FDK_P_LABEL, qf_formatBuffer);
    qf_StrFree(&name);
    qf_StrFree(&heading);
    vexa_optionsForXPath = xpathScheme ? 1 : 0;
    FdkRunModalDialog(7, dlg);
    vexa_schemeOptionsDialog = qf_CloseDialog(dlg);
    FdkErrno = 0;
}

void vexa_SaveSchemeOptions(void) {
    FdkObjectId doc = vexa_mainSettingsDoc;
    FdkObjectId dlg = vexa_schemeOptionsDialog;
    FdkObjectId scheme = vexa_GetSelectionElement(VEXA_ITEM_SCHEME, vexa_optionsForXPath);
    FdkObjectId settings = vexa_FindBelow(doc, scheme, "SchemeSettings");
    if (!dlg || !settings)
        return;
    auto flag = [&](const char *tag, int item) {
        writeOption(doc, settings, tag, qf_IsItemChecked(dlg, item) ? "True" : "False");
    };
    flag("IncludeEDDDefaults", kEddDefaults);
    flag("ProcessAllFlows", kAllFlows);
    if (!vexa_optionsForXPath) {
        flag("IgnoreCaseSensitivity", kIgnoreCase);
        flag("SpaceDelimitedVals", kSpaceDelimited);
    }
    char *comment = qf_GetItemText(dlg, kComment, "");
    writeOption(doc, settings, "Comment", comment);
    qf_StrFree(&comment);
}

void vexa_MoveSchemeToCategory(int tree) {
    vexa_runCancelled = 0;
    FdkObjectId doc = vexa_mainSettingsDoc;
    FdkObjectId dlg = editorOf(tree);
    if (!doc) {
        vexa_ShowMessage("VEXA_MSG_GEN_2");
        return;
    }
    const char *container = containerOf(dlg);
    int index = qf_GetItemState(dlg, kSchemes);
    FdkStrings schemes = qf_GetListLabels(dlg, kSchemes, "");
    int count = static_cast<int>(schemes.len);
    char *name = qf_StrCopy(index >= 0 && index < count ? schemes.val[index] : "");
    qf_StrListFree(&schemes);
    FdkObjectId scheme = container ? vexa_GetSelectionElement(VEXA_ITEM_SCHEME, tree) : 0;
    if (!scheme) {
        qf_StrFree(&name);
        vexa_ShowMessage("VEXA_MSG_GEN_5");
        return;
    }
    FdkStrings categories = vexa_ListCategoryNames(tree == VEXA_TREE_CLASSIC, tree == VEXA_TREE_XPATH);
    char *start = qf_StrCopy(categories.len > 0 ? categories.val[0] : "");
    FdkObjectId target = 0;
    char *answer = nullptr;
    for (;;) {
        if (!qf_PromptDropDown(QF_DLG_DROP_DOWN, "Move Scheme", "Category to move to?", start, &categories, 1, kTable,
                               0)) {
            vexa_runCancelled = 1;
            break;
        }
        qf_StrAssign(&answer, qf_promptText);
        FdkObjectId category = vexa_FindCategoryElement(tree, answer);
        if (!category) {
            vexa_ShowMessage("VEXA_MSG_STGS_EDIT_3");
            continue;
        }
        target = vexa_FindBelow(doc, category, container);
        if (target && holdsScheme(doc, target, name)) {
            char *text = vexa_FillMessageText("VEXA_MSG_STGS_EDIT_2", 4000, name, answer, nullptr);
            vexa_ShowMessage(text);
            qf_StrFree(&text);
            target = 0;
            continue;
        }
        break;
    }
    qf_StrListFree(&categories);
    qf_StrFree(&start);
    if (!vexa_runCancelled) {
        // A category without the kind's container (a document edited by other means) takes no
        // scheme of that kind.
        if (!target || !moveToEnd(doc, scheme, target)) {
            vexa_ShowMessage("VEXA_MSG_GEN_6");
            vexa_runCancelled = 1;
        } else if (index == count - 1) {
            refreshEditor(tree, index, 0);
        } else {
            refreshEditor(tree, VEXA_KEEP_SELECTION, VEXA_KEEP_SELECTION);
        }
    }
    qf_StrFree(&answer);
    qf_StrFree(&name);
    FdkErrno = 0;
}
