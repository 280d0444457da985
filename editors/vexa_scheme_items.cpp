// Creating, copying and deleting the items of the scheme editors in the held main settings
// document, and numbering the rules of classic coloring schemes.
#include "vexa_editors.h"

#include <string.h>

#include <initializer_list>

#include "../doclib/qf_elements.h"
#include "../doclib/qf_ranges.h"
#include "../foundation/qf_debug_log.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_prompts.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "../plugin/vexa_local_settings.h"
#include "../plugin/vexa_main_settings.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_scheme_tables.h"
#include "../xpath/xpath_entry.h"

namespace {

// The string table that every prompt and translated word of these editors is looked up in.
const char *const kTable = VEXA_SCHEME_EDITING_TABLE;
// Dialog item numbers of the classic editor's four lists (schemes, rules, attributes, values). The
// delete path reads the selection of each one; the add path counts the entries of the list of its
// own type.
constexpr int kSchemes = 12, kRules = 24, kAttributes = 43, kValues = 50;

// One child for appendTree to create: a tag and an optional text.
struct Child {
    const char *tag;
    const char *text; // null: the element holds elements (or nothing yet)
};

// Appends an element of the tag as the parent's last child; 0 when the host refuses.
FdkObjectId appendElement(FdkObjectId doc, FdkObjectId parent, const char *tag, const char *text) {
    FdkObjectId element = qf_InsertElement(doc, parent, tag, QF_LOC_END_OF_CONTENT);
    // Text is set only when it is non-empty, so a null or "" text leaves the element empty and
    // makes no second host call.
    if (element && text && *text)
        qf_SetElementText(doc, element, text, QF_LOC_CONTENT);
    return element;
}

// The element with its children in order; 0 (and nothing left behind) when one cannot be made.
FdkObjectId appendTree(FdkObjectId doc, FdkObjectId parent, const char *tag, const char *childParent,
                       std::initializer_list<Child> children, std::initializer_list<const char *> siblings) {
    // FdkErrno is cleared before and after, so an error from a refused insert is not left behind
    // for the caller's later host calls.
    FdkErrno = 0;
    FdkObjectId element = appendElement(doc, parent, tag, nullptr);
    if (!element)
        return 0;
    bool ok = true;
    // With a childParent tag the children go into that wrapper (Scheme/SchemeSettings/Name) while
    // the siblings go straight under the new element. Without one, both go under the element.
    FdkObjectId holder = childParent ? appendElement(doc, element, childParent, nullptr) : element;
    ok = holder != 0;
    // Once one append fails, && short-circuits, so no further elements are requested.
    for (const Child &c : children)
        ok = ok && appendElement(doc, holder, c.tag, c.text) != 0;
    for (const char *s : siblings)
        ok = ok && appendElement(doc, element, s, nullptr) != 0;
    // Deleting the top element takes every child made so far with it, so a half-built tree is
    // never left in the document.
    if (!ok) {
        FdkDeleteObject(doc, element);
        element = 0;
    }
    FdkErrno = 0;
    return element;
}

// Copies the element to the end of the parent, keeping the user's clipboard. The copy, or 0
// after a message when a step failed (then nothing was added).
FdkObjectId copyToEnd(FdkObjectId doc, FdkObjectId element, FdkObjectId parent) {
    FdkObjectId copy = vexa_CopyElementToEnd(doc, element, parent);
    // A failed copy is reported here, so callers that copy show no message of their own.
    if (!copy)
        vexa_ShowMessage("VEXA_MSG_STGS_EDIT_40");
    return copy;
}

// The text followed by "_" and the translated "COPY" (a new string).
char *copyName(const char *text) {
    // A null text gives just "_" and the word. "Base" becomes "Base_COPY" when the table has no
    // other wording for "COPY".
    char *name = qf_StrCopy(text ? text : "");
    char *word = qf_DialogTranslate(kTable, "COPY", 0);
    qf_StrAppend(&name, "_");
    qf_StrAppend(&name, word);
    qf_StrFree(&word);
    return name;
}

// The prompt's answer, trimmed or as typed; "" after Cancel. Trimmed first, an answer of blanks
// only is an empty one; kept as typed, it is a name of blanks.
char *ask(const char *title, const char *label, const char *defaultText, const FdkStrings *choices, bool trim) {
    // The prompt always gets a list: an empty one is passed when the caller has no choices.
    FdkStrings none{0, nullptr};
    int ok = qf_PromptDropDown(QF_DLG_DROP_DOWN, title, label, defaultText, choices ? choices : &none, 1, kTable, 0);
    // The answer is copied out of the shared prompt text, so the caller owns it and frees it.
    char *answer = qf_StrCopy(ok ? qf_promptText : "");
    if (trim)
        qf_StrTrim(&answer);
    return answer;
}

// A rule name's colour: the name after its number field ("1  ", "12 ", the placeholder "Hi!",
// and from rule 100 on the number and one blank).
const char *colorOfRuleName(const char *name) {
    size_t n = strlen(name);
    // This is checked first so that the placeholder is skipped whole: "Hi!Red" gives "Red".
    if (strncmp(name, "Hi!", 3) == 0)
        return name + 3;
    // Only three or more digits followed by a blank count as a widened field: "123 Red" gives
    // "Red". "12 Red" and "1  Red" fall through to the fixed three-character cut below, and both
    // give "Red".
    size_t digits = strspn(name, "0123456789");
    if (digits >= 3 && name[digits] == ' ')
        return name + digits + 1;
    // A name shorter than three characters yields its empty end: "ab" gives "".
    return n >= 3 ? name + 3 : name + n;
}

} // namespace

void vexa_RenumberRules(FdkObjectId scheme) {
    FdkObjectId doc = vexa_mainSettingsDoc;
    if (!scheme || !doc) {
        vexa_ShowMessage("VEXA_MSG_GEN_5");
        return;
    }
    // Rules are numbered in document order, one Name per Rule of the scheme.
    FdkInts names = xpath_FindAll(doc, scheme, "Rule/RuleSettings/Name", 0, nullptr, 0);
    for (uint32_t i = 0; i < names.len; i++) {
        FdkObjectId name = static_cast<FdkObjectId>(names.val[i]);
        char *text = qf_GetElementText(doc, name, 1, 255, 0, 0);
        unsigned position = i + 1;
        char *numbered = nullptr;
        // Positions 1 to 9 get two blanks and 10 to 99 get one, so the number field is three
        // characters wide. From 100 on, the single blank makes it wider, which colorOfRuleName
        // recognises by the digit count. The third rule "1  Blue" becomes "3  Blue"; the twelfth
        // becomes "12 Blue".
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, position < 10 ? "%u  %s" : "%u %s", position,
                   colorOfRuleName(text));
        numbered = qf_StrCopy(qf_formatBuffer);
        // A name that is already correct is not rewritten, so unchanged rules cause no host write.
        if (!qf_StrEqual(numbered, text))
            qf_SetElementText(doc, name, numbered, QF_LOC_CONTENT);
        qf_StrFree(&numbered);
        qf_StrFree(&text);
    }
    FdkFreeInts(&names);
    FdkErrno = 0;
}

void vexa_AddSchemeCategory(int mode, int tree) {
    if (!vexa_RequireSettingsDoc())
        return;
    FdkObjectId doc = vexa_mainSettingsDoc;
    bool xpath = tree == VEXA_TREE_XPATH;
    FdkObjectId dlg = xpath ? vexa_xpathEditorDialog : vexa_classicEditorDialog;
    FdkObjectId category = vexa_GetSelectionElement(VEXA_ITEM_CATEGORY, tree);
    // A tree without categories still has its root for the first one.
    FdkObjectId root = category ? FdkGetId(doc, category, FDK_P_ELEM_PARENT)
                                : xpath_FindFirst(doc, 0, xpath ? "//SchemeCategories_XPath" : "//SchemeCategories",
                                                  nullptr, nullptr, 0);
    FdkErrno = 0;
    // Mode 2 copies the selected category, so it needs a selection. Any other mode makes an empty
    // category and needs only the root.
    bool copy = mode == 2;
    if (!root || (copy && !category))
        return;
    // Item 3 holds the shown category's name, which is the base of a copy's suggested name.
    char *shown = qf_GetItemText(dlg, 3, "");
    char *suggested = copy ? copyName(shown) : qf_StrCopy("{new item}");
    qf_StrFree(&shown);
    // Names from both trees are listed, so a new category name is checked against classic and
    // XPath categories alike.
    FdkStrings names = vexa_ListCategoryNames(1, 1);
    // A category's name is kept as typed; the duplicate check compares it so.
    char *answer = ask("New Category", "New category name?", suggested, &names, false);
    qf_StrFree(&suggested);
    // An empty answer, Cancel included, or a refused duplicate stops here. Unquotable names are
    // refused next.
    bool go = *answer != 0 && !vexa_RefuseCategoryName(&names, answer);
    qf_StrListFree(&names);
    if (go && vexa_RefuseUnquotableName(answer))
        go = false;
    FdkObjectId made = 0;
    // A copy brings the whole category, its schemes included, to the end of the root.
    if (go && copy)
        made = copyToEnd(doc, category, root);
    else if (go && xpath)
        made = appendTree(doc, root, "SchemeCategory", "CategorySettings", {{"Name", nullptr}},
                          {VEXA_FILTER_SCHEMES, VEXA_COLORING_SCHEMES});
    else if (go)
        made = appendTree(doc, root, "SchemeCategory", "CategorySettings", {{"Name", nullptr}},
                          {VEXA_FILTER_SCHEMES, VEXA_COLORING_SCHEMES, VEXA_VALIDATION_SCHEMES});
    // A failed copy has already been reported by copyToEnd.
    if (go && !copy && !made)
        vexa_ShowMessage("VEXA_MSG_STGS_EDIT_46");
    // Finding the name through `made` also covers a copy, whose name element holds the original's
    // name until it is overwritten here.
    FdkObjectId nameElement = vexa_GetItemNameElement(doc, made, VEXA_ITEM_CATEGORY);
    if (nameElement) {
        qf_SetElementText(doc, nameElement, answer, QF_LOC_CONTENT);
        qf_StrAssign(&vexa_editorCategory, answer);
        // The new category is the one shown: the XPath editor's refresh keeps the category its
        // text box names, so without this a new scheme would land in the category shown before.
        qf_SetItemText(dlg, 3, answer, "");
        if (xpath)
            vexa_RefreshXPathSchemeEditor(0, 0, 0);
        else
            vexa_RefreshClassicSchemeEditor(0, 0, 0, 0);
    }
    FdkErrno = 0;
    qf_StrFree(&answer);
}

void vexa_AddClassicSchemeItem(int type, const char *promptLabel, int mode) {
    if (!vexa_RequireSettingsDoc())
        return;
    FdkObjectId doc = vexa_mainSettingsDoc;
    FdkObjectId dlg = vexa_classicEditorDialog;
    if (!dlg)
        return;
    bool coloring = vexa_EditorShowsColoring(dlg) != 0;
    int list = 0, parentType = 0;
    const char *title = "";
    FdkStrings choices{0, nullptr};
    switch (type) {
    case VEXA_ITEM_SCHEME:
        list = kSchemes, title = "New Scheme", parentType = VEXA_ITEM_SCHEME_CONTAINER;
        break;
    case VEXA_ITEM_RULE:
        list = kRules, title = "New Rule", parentType = VEXA_ITEM_SCHEME;
        vexa_ListColors(&choices, 1, 1);
        break;
    case VEXA_ITEM_ATTRIBUTE:
        // In the coloring kind an attribute belongs to the selected rule; otherwise it goes
        // straight under the selected scheme.
        list = kAttributes, title = "New Attribute", parentType = coloring ? VEXA_ITEM_RULE : VEXA_ITEM_SCHEME;
        // Every attribute name in the document's attribute list is offered.
        choices = xpath_FindAllValues(doc, 0, 0, "//AttributeList/Attribute/Name", 0);
        break;
    case VEXA_ITEM_VALUE:
        list = kValues, title = "New Value", parentType = VEXA_ITEM_ATTRIBUTE;
        choices = vexa_ValueChoices(dlg, kAttributes);
        break;
    default: return;
    }
    // Only schemes are copied in this editor. Mode 2 with any other type adds a new item.
    bool copy = mode == 2 && type == VEXA_ITEM_SCHEME;
    FdkObjectId parent = vexa_GetSelectionElement(parentType, VEXA_TREE_CLASSIC);
    FdkObjectId original = copy ? vexa_GetSelectionElement(VEXA_ITEM_SCHEME, VEXA_TREE_CLASSIC) : 0;
    if (!parent || (copy && !original)) {
        qf_StrListFree(&choices);
        return;
    }
    char *suggested = nullptr;
    // The suggestion is, in order of preference: the copy name of the selected entry, the first
    // choice, or the translated "{new item}".
    if (copy) {
        char *entry = vexa_SelectedListEntry(dlg, list);
        suggested = copyName(entry);
        qf_StrFree(&entry);
    } else if (choices.len) {
        suggested = qf_StrCopy(choices.val[0]);
    } else {
        suggested = qf_DialogTranslate(kTable, "{new item}", 0);
    }
    // The answer is trimmed, so an answer of blanks only is empty and stops at the check below.
    char *answer = ask(title, promptLabel, suggested, &choices, true);
    qf_StrFree(&suggested);
    qf_StrListFree(&choices);
    // The special entries are stored in English, whatever language the user picked them in.
    if (type == VEXA_ITEM_RULE)
        vexa_SpecialToEnglish(&answer, "<from EDD>", "<skip>");
    else if (type == VEXA_ITEM_VALUE)
        vexa_SpecialToEnglish(&answer, "<no value>", "<any value>");
    bool go = *answer != 0;
    // Scheme and value names must be unique within their shown list; rules and attributes may
    // repeat.
    if (go && (type == VEXA_ITEM_SCHEME || type == VEXA_ITEM_VALUE)) {
        FdkStrings entries = qf_GetListLabels(dlg, list, "");
        go = !vexa_RefuseListedName(&entries, answer, "VEXA_MSG_STGS_EDIT_1");
        qf_StrListFree(&entries);
    }
    if (go && (type == VEXA_ITEM_SCHEME || type == VEXA_ITEM_ATTRIBUTE) && vexa_RefuseUnquotableName(answer))
        go = false;
    // Counted before the add: the new item is appended at the end, so its index equals this count.
    int oldCount = vexa_ListEntryCount(dlg, list);
    FdkObjectId made = 0;
    if (go && copy) {
        made = copyToEnd(doc, original, parent);
    } else if (go) {
        switch (type) {
        case VEXA_ITEM_SCHEME: made = vexa_AppendNewScheme(doc, parent); break;
        case VEXA_ITEM_RULE: made = vexa_AppendNewRule(doc, parent); break;
        case VEXA_ITEM_ATTRIBUTE: made = appendTree(doc, parent, "Attribute", nullptr, {{"Name", nullptr}}, {}); break;
        default: made = appendTree(doc, parent, "Value", nullptr, {}, {}); break;
        }
        // The host refused the new elements (a copy says so itself).
        if (!made)
            vexa_ShowMessage("VEXA_MSG_STGS_EDIT_46");
    }
    FdkObjectId nameElement = vexa_GetItemNameElement(doc, made, type);
    if (nameElement) {
        // The new rule gets a provisional "1  " number field, which colorOfRuleName cuts off.
        // Renumbering then gives the rule its real position: "1  Red" added as the fourth rule
        // becomes "4  Red".
        if (type == VEXA_ITEM_RULE)
            qf_StrPrepend(&answer, "1  ");
        qf_SetElementText(doc, nameElement, answer, QF_LOC_CONTENT);
        if (type == VEXA_ITEM_RULE)
            vexa_RenumberRules(parent);
        if (qf_debugMode == 1)
            qf_ShowObject(doc, nameElement);
        // Only the new item's list is told which index to select; the others keep their selection.
        // With three entries before the add, the new one is selected at index 3.
        int index[4] = {VEXA_KEEP_SELECTION, VEXA_KEEP_SELECTION, VEXA_KEEP_SELECTION, VEXA_KEEP_SELECTION};
        index[type - VEXA_ITEM_SCHEME] = oldCount;
        vexa_RefreshClassicSchemeEditor(index[0], index[1], index[2], index[3]);
    } else if (made) {
        FdkDeleteObject(doc, made);
    }
    FdkErrno = 0;
    qf_StrFree(&answer);
}

void vexa_DeleteClassicSchemeItem(int type) {
    FdkObjectId doc = vexa_mainSettingsDoc;
    FdkObjectId dlg = vexa_classicEditorDialog;
    if (!vexa_RequireSettingsDoc() || !dlg || (type == VEXA_ITEM_CATEGORY && vexa_RefuseLastCategory(dlg)))
        return;
    // The four selections are read before the delete and handed back to the refresh, so each list
    // reselects the same index.
    int s = qf_GetItemState(dlg, kSchemes), r = qf_GetItemState(dlg, kRules);
    int a = qf_GetItemState(dlg, kAttributes), v = qf_GetItemState(dlg, kValues);
    // A category has no list here. Any type other than these four and a category is ignored below.
    int list = type == VEXA_ITEM_SCHEME ? kSchemes
               : type == VEXA_ITEM_RULE ? kRules
               : type == VEXA_ITEM_ATTRIBUTE ? kAttributes
               : type == VEXA_ITEM_VALUE ? kValues
                                         : 0;
    if (type != VEXA_ITEM_CATEGORY && !list)
        return;
    FdkObjectId element = vexa_GetSelectionElement(type, VEXA_TREE_CLASSIC);
    if (!element)
        return;
    // The confirm message shows the category box text for a category, or the selected list entry
    // otherwise.
    char *name = type == VEXA_ITEM_CATEGORY ? qf_GetItemText(dlg, 3, "") : vexa_SelectedListEntry(dlg, list);
    bool go = true;
    if (type <= VEXA_ITEM_RULE && vexa_promptDeleteSchemeItem)
        go = vexa_ConfirmMessageWith("VEXA_MSG_STGS_EDIT_7", name) != 0;
    qf_StrFree(&name);
    if (!go)
        return;
    // The scheme is read before the delete so its remaining rules can be renumbered afterwards.
    // Deleting rule 2 of 3 turns "3  Red" into "2  Red".
    FdkObjectId scheme = type == VEXA_ITEM_RULE ? FdkGetId(doc, element, FDK_P_ELEM_PARENT) : 0;
    FdkErrno = 0;
    FdkDeleteObject(doc, element);
    FdkErrno = 0;
    if (type == VEXA_ITEM_CATEGORY) {
        // Once a category is gone, the first remaining classic category becomes the edited one.
        char *first = vexa_SettingsText(doc, 0, "//SchemeCategories/SchemeCategory/CategorySettings/Name", 1000);
        qf_StrAssign(&vexa_editorCategory, first);
        qf_StrFree(&first);
    } else if (type == VEXA_ITEM_RULE) {
        vexa_RenumberRules(scheme);
    }
    vexa_RefreshClassicSchemeEditor(s, r, a, v);
}

FdkObjectId vexa_AppendNewScheme(FdkObjectId doc, FdkObjectId container) {
    // A new scheme starts with every flag "False", an empty name and an empty comment.
    return appendTree(doc, container, "Scheme", "SchemeSettings",
                      {{"Name", nullptr},
                       {"SpaceDelimitedVals", "False"},
                       {"IncludeEDDDefaults", "False"},
                       {"IgnoreCaseSensitivity", "False"},
                       {"ProcessAllFlows", "False"},
                       {"Comment", nullptr}},
                      {});
}

FdkObjectId vexa_AppendNewRule(FdkObjectId doc, FdkObjectId scheme) {
    // A new rule starts with style 0, match-all and override off, and background "None".
    return appendTree(doc, scheme, "Rule", "RuleSettings",
                      {{"Name", nullptr}, {"Style", "0"}, {"MatchAll", "False"}, {"Override", "False"}, {"BkgdColor", "None"}},
                      {});
}

// Exported so the XPath editor copies items with the same clipboard handling and failure message.
FdkObjectId vexa_CopyItemToEnd(FdkObjectId doc, FdkObjectId element, FdkObjectId parent) {
    return copyToEnd(doc, element, parent);
}

char *vexa_CopyItemName(const char *text) { return copyName(text); }
