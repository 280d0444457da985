// The XPath scheme editor (dialog 8): the categories of the XPath tree, their coloring schemes
// (rules of a colour, a style, a background and a list of expressions) and filter schemes (a list
// of expressions). Every expression is checked by the XPath engine before it is stored, and the
// expressions entered are kept in two histories that the prompts offer again. Every change goes
// into the held main settings document at once; OK saves it with the history, Cancel drops it.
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
#include "../plugin/vexa_local_settings.h"
#include "../plugin/vexa_main_settings.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_scheme_tables.h"
#include "../xpath/xpath_entry.h"
#include "../xpath/xpath_errors.h"

// The open editor dialog, or 0 while it is closed. The functions below return early when it is 0.
FdkObjectId vexa_xpathEditorDialog = 0;
int vexa_testerFirstUse = 1;
// Expressions that parsed, newest first. This history is reloaded from the document's XPathHistory
// each time the editor opens.
FdkStrings vexa_parsableHistory = {0, nullptr};
// Expressions that failed to parse, newest first. Opening the editor does not reload it.
FdkStrings vexa_unparsableHistory = {0, nullptr};
FdkStrings vexa_editorColors = {0, nullptr};

namespace {

const char *const kTable = VEXA_SCHEME_EDITING_TABLE;
const char *const kResource = "kdr_Dialog_SchemeEditor_2";
const char *const kTitle = "VEXA Plugin - XPath Scheme Editor";
// Headings of the history blocks. isNoAnswer recognises them by "vvv", so choosing a heading adds
// or changes nothing.
const char *const kParsableHeading = " vvv   PARSABLE HISTORY   vvv";
const char *const kUnparsableHeading = " vvv   UNPARSABLE HISTORY   vvv";
// Item numbers of the scheme, rule and expression lists.
constexpr int kSchemes = 12, kRules = 24, kExpressions = 43;
// Prompt widths: the expression prompts use the widest, the others the normal one.
constexpr int kWidest = 4, kNormal = 1;
// The code of an expression that does not begin with "/".
constexpr int kNoInitialSlash = 50101;

FdkObjectId editor() { return vexa_xpathEditorDialog; }

// Maps an item type to its list item. A category or any other type gives 0, which callers treat as
// "no list".
int listOf(int type) {
    switch (type) {
    case VEXA_ITEM_SCHEME: return kSchemes;
    case VEXA_ITEM_RULE: return kRules;
    case VEXA_ITEM_EXPRESSION: return kExpressions;
    default: return 0;
    }
}

// The whole text of each match of the query below the context (expressions are never cut).
FdkStrings textsBelow(FdkObjectId context, const char *query) {
    // Without a settings document an empty list is returned.
    FdkStrings texts{0, nullptr};
    FdkObjectId doc = vexa_mainSettingsDoc;
    if (!doc)
        return texts;
    FdkInts found = xpath_FindAll(doc, context, query, 0, nullptr, 0);
    for (uint32_t i = 0; i < found.len; i++) {
        char *text = qf_GetElementText(doc, static_cast<FdkObjectId>(found.val[i]), 1, 0, 0, 0);
        qf_StrListAppend(&texts, text);
        qf_StrFree(&text);
    }
    FdkFreeInts(&found);
    FdkErrno = 0;
    return texts;
}

// Single texts such as names, styles and colours are read up to 255 characters.
char *textBelow(FdkObjectId context, const char *query) {
    return vexa_SettingsText(vexa_mainSettingsDoc, context, query, 255);
}

char *translated(const char *text) { return qf_DialogTranslate(kTable, text, 0); }

// The translated text, or the text itself, equal to the entry (ignoring case).
bool isShownAs(const char *entry, const char *english) {
    char *shown = translated(english);
    // Both the translated and the English form are accepted, since a field may show either.
    bool same = qf_StrIEqual(entry, shown) || qf_StrIEqual(entry, english);
    qf_StrFree(&shown);
    return same;
}

// The history blocks of the expression prompts: a blank entry, the heading, then the entries.
void appendHistoryBlocks(FdkStrings *choices) {
    // The parsable block comes before the unparsable one. An empty history adds neither a blank
    // line nor a heading.
    const FdkStrings *histories[] = {&vexa_parsableHistory, &vexa_unparsableHistory};
    const char *headings[] = {kParsableHeading, kUnparsableHeading};
    for (int h = 0; h < 2; h++) {
        if (!histories[h]->len)
            continue;
        // The blank entry separates the block from the entries before it.
        qf_StrListAppend(choices, " ");
        vexa_AppendTranslated(choices, headings[h]);
        for (uint32_t i = 0; i < histories[h]->len; i++)
            qf_StrListAppend(choices, histories[h]->val[i]);
    }
}

// A blank line or a heading of the history blocks is no answer.
bool isNoAnswer(const char *answer) {
    // Null is what prompt returns on Cancel. Any answer containing "vvv" counts as a heading.
    return !answer || !*answer || qf_StrEqual(answer, " ") || qf_StrFind(answer, "vvv", 0, 0) >= 0;
}

// The colour lists of the two colour pop-ups: "<from EDD>" and the colours; the translated
// "None" and the colours.
void fillColorPopups(FdkObjectId dlg) {
    FdkStrings colors{0, nullptr};
    vexa_ListColors(&colors, 0, 1);
    qf_SetPopupLabels(dlg, 32, &colors, "Label", "");
    qf_StrListFree(&vexa_editorColors);
    vexa_editorColors = colors;
    FdkStrings backgrounds{0, nullptr};
    // "None" is added translated before the colours, so it is the background pop-up's first entry.
    vexa_AppendTranslated(&backgrounds, "None");
    vexa_ListColors(&backgrounds, 0, 0);
    qf_SetPopupLabels(dlg, 39, &backgrounds, "Label", "");
    qf_StrListFree(&vexa_editorColors);
    vexa_editorColors = backgrounds;
}

// The list entry of a rule: position, colour, style and background.
char *ruleEntry(FdkObjectId rule, int position) {
    // A rule's colour is stored in its Name element.
    char *color = textBelow(rule, "RuleSettings/Name");
    char *style = textBelow(rule, "RuleSettings/Style");
    // The style is stored as a number in text. strtol turns a non-number into 0, so such a rule
    // shows the style name of code 0.
    char *styleName = translated(vexa_StyleNameFromCode(static_cast<int>(strtol(style, nullptr, 10))));
    char *background = textBelow(rule, "RuleSettings/BkgdColor");
    char *none = translated("None");
    // A second rule coloured Red with no background reads "2  Red :: <name of its style> :: None",
    // with None translated.
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%d  %s :: %s :: %s", position,
               *color ? color : "<no color>", styleName,
               !*background || qf_StrEqual(background, "None") ? none : background);
    char *entry = qf_StrCopy(qf_formatBuffer);
    qf_StrFree(&none);
    qf_StrFree(&background);
    qf_StrFree(&styleName);
    qf_StrFree(&style);
    qf_StrFree(&color);
    return entry;
}

void showRule(FdkObjectId dlg, FdkObjectId rule) {
    char *color = textBelow(rule, "RuleSettings/Name");
    // A rule without a colour shows "<no color>", which the edit path recognises and does not
    // store.
    qf_SetItemText(dlg, 31, *color ? color : "<no color>", "");
    qf_StrFree(&color);
    char *style = textBelow(rule, "RuleSettings/Style");
    qf_SetItemText(dlg, 35, vexa_StyleNameFromCode(static_cast<int>(strtol(style, nullptr, 10))), kTable);
    qf_StrFree(&style);
    char *background = textBelow(rule, "RuleSettings/BkgdColor");
    // An empty or "None" background shows the translated None.
    if (!*background || qf_StrEqual(background, "None"))
        qf_SetItemText(dlg, 38, "None", kTable);
    else
        qf_SetItemText(dlg, 38, background, "");
    qf_StrFree(&background);
}

void clearRule(FdkObjectId dlg) {
    for (int item : {31, 35, 38})
        qf_SetItemText(dlg, item, "", "");
}

char *prompt(const char *title, const char *label, const char *defaultText, const FdkStrings *choices, int width) {
    int ok = qf_PromptDropDown(QF_DLG_DROP_DOWN, title, label, defaultText, choices, width, kTable, 0);
    // Returns null on Cancel, so isNoAnswer treats Cancel as no answer.
    return ok ? qf_StrCopy(qf_promptText) : nullptr;
}

// Trims and checks an expression the user entered; it goes to the history of its outcome.
bool acceptExpression(char **answer) {
    // Trimming comes before the empty check, so an answer of blanks only returns false and adds no
    // history entry.
    qf_StrTrim(answer);
    if (!**answer)
        return false;
    // Every non-empty answer goes into one history, chosen by the parse result. Only a parsable
    // one is accepted.
    bool parses = vexa_CheckExpressionSyntax(*answer) <= XPATH_LAST_SEQUENCE_RESULT;
    vexa_AddToExpressionHistory(*answer, parses ? 0 : 1);
    return parses;
}

void showInDebugMode(FdkObjectId element) {
    if (qf_debugMode == 1 && element)
        qf_ShowObject(vexa_mainSettingsDoc, element);
}

} // namespace

void vexa_AddToExpressionHistory(const char *expression, int unparsable) {
    // The second argument picks the history: non-zero for unparsable, 0 for parsable.
    FdkStrings *history = unparsable ? &vexa_unparsableHistory : &vexa_parsableHistory;
    const char *text = expression ? expression : "";
    // Every equal entry is removed, not just the first. i advances only when nothing was removed,
    // since a removal shifts the next entry into place i.
    for (uint32_t i = 0; i < history->len;) {
        if (qf_StrEqual(history->val[i], text))
            qf_StrListRemoveAt(history, static_cast<int>(i));
        else
            i++;
    }
    // A negative maximum counts as 0.
    int max = vexa_xpathHistoryMaxLength < 0 ? 0 : vexa_xpathHistoryMaxLength;
    // The oldest entries sit at the end and are dropped first. The cut comes before the prepend:
    // with a maximum of 2, adding c to [a, b] gives [c, a, b], and adding d then gives [d, c, a].
    while (static_cast<int>(history->len) > max)
        qf_StrListRemoveAt(history, static_cast<int>(history->len) - 1);
    qf_StrListPrepend(history, text);
}

int vexa_CheckExpressionSyntax(const char *expression) {
    // A null expression, or one not starting with "/", is refused before the parser is called,
    // with its own message and code.
    if (!expression || expression[0] != '/') {
        vexa_ShowMessage("VEXA_MSG_STGS_EDIT_23");
        return kNoInitialSlash;
    }
    // The active document is read before the parse and handed to vexa_KeepActiveDocument
    // afterwards.
    FdkObjectId active = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    FdkErrno = 0;
    int code = xpath_Parse(expression, 1);
    vexa_KeepActiveDocument(active);
    // Codes up to XPATH_LAST_SEQUENCE_RESULT count as parsed. A higher code is reported here and
    // returned for the caller to compare.
    if (code > XPATH_LAST_SEQUENCE_RESULT)
        vexa_ShowMessage("VEXA_MSG_STGS_EDIT_24");
    return code;
}

void vexa_InitXPathEditorLists(int prepareOnly) {
    FdkObjectId dlg = editor();
    if (!dlg)
        return;
    // When only preparing, the colour pop-ups are left unfilled.
    if (!prepareOnly)
        fillColorPopups(dlg);
    if (!qf_StrIsEmpty(vexa_editorCategory) && !qf_StrIEqual(vexa_editorCategory, "<none>"))
        qf_SetItemText(dlg, 3, vexa_editorCategory, "");
    FdkStrings kinds{0, nullptr};
    // The XPath tree offers only these two kinds.
    for (const char *kind : {"Coloring", "Filter"})
        qf_StrListAppend(&kinds, kind);
    qf_SetPopupLabels(dlg, 11, &kinds, "Label", kTable);
    qf_StrListFree(&kinds);
    // A "Validation" kind left from the classic editor, or no kind yet, becomes "Filter". XPath
    // categories are made with filter and coloring containers only.
    if (qf_StrIEqual(vexa_editorKind, "Validation") || qf_StrIsEmpty(vexa_editorKind))
        qf_StrAssign(&vexa_editorKind, "Filter");
    qf_SetItemText(dlg, 10, vexa_editorKind, kTable);
    vexa_SetStylePopup(dlg, 36);
}

void vexa_RefillXPathColorPopups(void) {
    if (editor())
        fillColorPopups(editor());
}

void vexa_RefreshXPathSchemeEditor(int schemeIndex, int ruleIndex, int expressionIndex) {
    FdkObjectId dlg = editor();
    if (!dlg || !vexa_mainSettingsDoc)
        return;
    // The requested indexes are resolved while the lists still hold their old entries, before the
    // refill below.
    int s = vexa_KeptIndex(dlg, kSchemes, schemeIndex), r = vexa_KeptIndex(dlg, kRules, ruleIndex);
    int e = vexa_KeptIndex(dlg, kExpressions, expressionIndex);

    // Reads the kind from the dialog into vexa_editorKind, which the rest of the refresh follows.
    vexa_ReadEditorKind(dlg, 0);
    bool coloring = qf_StrEqual(vexa_editorKind, "Coloring");

    FdkStrings categories = vexa_ListCategoryNames(0, 1);
    qf_SetPopupLabels(dlg, 4, &categories, "Label", "");
    if (categories.len) {
        char *shown = qf_GetItemText(dlg, 3, "");
        // A shown name that is missing from the list, such as that of a deleted category, falls
        // back to the first category.
        if (!*shown || qf_StrListIndexOf(&categories, shown, 1) < 0)
            qf_StrAssign(&vexa_editorCategory, categories.val[0]);
        else
            qf_StrAssign(&vexa_editorCategory, shown);
        qf_StrFree(&shown);
        qf_SetItemText(dlg, 3, vexa_editorCategory, "");
    } else {
        qf_StrAssign(&vexa_editorCategory, "<none>");
        qf_SetItemText(dlg, 3, "", "");
    }
    qf_StrListFree(&categories);
    FdkObjectId category = vexa_FindCategoryElement(VEXA_TREE_XPATH, vexa_editorCategory);
    char query[64];
    // The kind names its container: "Coloring" gives "ColoringSchemes".
    FdkSprintf(query, sizeof query, "%sSchemes", vexa_editorKind);
    FdkObjectId container = vexa_FindBelow(vexa_mainSettingsDoc, category, query);

    FdkStrings schemes = container ? textsBelow(container, "Scheme/SchemeSettings/Name") : FdkStrings{0, nullptr};
    s = vexa_FillListSelecting(dlg, kSchemes, &schemes, s);
    qf_StrListFree(&schemes);
    // vexa_NthBelow counts from 1 and the list from 0, so list entry 0 is the first Scheme. A
    // negative s means no scheme is selected.
    FdkObjectId scheme = s >= 0 ? vexa_NthBelow(vexa_mainSettingsDoc, container, "Scheme", s + 1) : 0;
    showInDebugMode(scheme);

    // In a filter scheme the expressions hang under the scheme; in a coloring scheme they hang
    // under the selected rule, which is set below.
    FdkObjectId owner = coloring ? 0 : scheme;
    if (coloring && scheme) {
        FdkInts rules = xpath_FindAll(vexa_mainSettingsDoc, scheme, "Rule", 0, nullptr, 0);
        FdkStrings entries{0, nullptr};
        for (uint32_t i = 0; i < rules.len; i++) {
            // Entries are numbered from 1 in document order.
            char *entry = ruleEntry(static_cast<FdkObjectId>(rules.val[i]), static_cast<int>(i) + 1);
            qf_StrListAppend(&entries, entry);
            qf_StrFree(&entry);
        }
        r = vexa_FillListSelecting(dlg, kRules, &entries, r);
        qf_StrListFree(&entries);
        // r indexes rules directly, because the list was filled from the same rules in the same
        // order.
        owner = r >= 0 ? static_cast<FdkObjectId>(rules.val[r]) : 0;
        FdkFreeInts(&rules);
        if (owner) {
            showRule(dlg, owner);
            showInDebugMode(owner);
        } else {
            clearRule(dlg);
        }
    } else {
        // Outside coloring, or without a scheme, the rule list and the rule fields are emptied.
        qf_ClearListItem(dlg, kRules);
        clearRule(dlg);
    }

    FdkObjectId expressions = vexa_FindBelow(vexa_mainSettingsDoc, owner, "XPathExpressions");
    FdkStrings texts = expressions ? textsBelow(expressions, "XPathExpression") : FdkStrings{0, nullptr};
    vexa_FillListSelecting(dlg, kExpressions, &texts, e);
    qf_StrListFree(&texts);
    FdkErrno = 0;

    // Button states follow the new selections, and an open tester is refreshed to match.
    vexa_EnableXPathEditorItems();
    if (vexa_testerDialog)
        vexa_RefreshExpressionTester(1);
}

void vexa_EnableXPathEditorItems(void) {
    FdkObjectId dlg = editor();
    if (!dlg)
        return;
    int s = qf_GetItemState(dlg, kSchemes), r = qf_GetItemState(dlg, kRules), e = qf_GetItemState(dlg, kExpressions);
    bool coloring = vexa_EditorShowsColoring(dlg);
    // Items 45 to 47 need both a selected expression and a selected scheme.
    qf_SetItemsEnabled(dlg, {45, 46, 47}, e >= 0 && s >= 0);
    // Items 42 to 44 need the owner of the expressions: a selected rule in coloring, a selected
    // scheme in filter.
    qf_SetItemsEnabled(dlg, {42, 43, 44}, (coloring && r >= 0) || (!coloring && s >= 0));
    // The rule controls are off outside coloring or without a scheme. Pop-ups 32, 36 and 39 are
    // switched off as well, but only for host major versions below 10.
    if (!coloring || s < 0) {
        qf_SetItemsEnabled(dlg, {21, 22, 23, 24, 25, 26, 27, 30, 31, 33, 34, 35, 37, 38, 40}, false);
        if (vexa_hostMajorVersion < 10)
            qf_SetItemsEnabled(dlg, {32, 36, 39}, false);
    } else {
        // Items 21 to 25 need only a coloring scheme; the rest also need a selected rule.
        qf_SetItemsEnabled(dlg, {21, 22, 23, 24, 25}, true);
        qf_SetItemsEnabled(dlg, {26, 27, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}, r >= 0);
    }
    // Without a scheme, items 23 to 25 are turned off again, together with 16 to 20.
    if (s < 0)
        qf_SetItemsEnabled(dlg, {23, 24, 25, 16, 17, 18, 19, 20}, false);
    else
        qf_SetItemsEnabled(dlg, {16, 17, 18, 19, 20}, true);
    // Each list's pair of move buttons is updated from that list's own selection.
    qf_UpdateMoveButtons(dlg, kSchemes, 14, 15);
    qf_UpdateMoveButtons(dlg, kRules, 28, 29);
    qf_UpdateMoveButtons(dlg, kExpressions, 48, 49);
}

void vexa_AddXPathSchemeItem(int type, const char *promptLabel, int mode) {
    if (!vexa_RequireSettingsDoc())
        return;
    FdkObjectId doc = vexa_mainSettingsDoc;
    FdkObjectId dlg = editor();
    int list = listOf(type);
    if (!dlg || !list)
        return;
    bool coloring = vexa_EditorShowsColoring(dlg);
    const char *title = type == VEXA_ITEM_SCHEME ? "New Scheme" : type == VEXA_ITEM_RULE ? "New Rule" : "New Expression";
    // An expression's parent depends on the kind: the selected rule in coloring, the selected
    // scheme in filter.
    int parentType = type == VEXA_ITEM_SCHEME ? VEXA_ITEM_SCHEME_CONTAINER
                     : type == VEXA_ITEM_RULE ? VEXA_ITEM_SCHEME
                     : coloring             ? VEXA_ITEM_RULE
                                            : VEXA_ITEM_SCHEME;
    // Expressions are never copied. Mode 2 copies the selected scheme or rule.
    bool copy = mode == 2 && type != VEXA_ITEM_EXPRESSION;
    FdkObjectId parent = vexa_GetSelectionElement(parentType, VEXA_TREE_XPATH);
    FdkObjectId original = copy ? vexa_GetSelectionElement(type, VEXA_TREE_XPATH) : 0;
    // Rules exist only in coloring schemes, so adding a rule in the filter kind does nothing.
    if (!parent || (copy && !original) || (type == VEXA_ITEM_RULE && !coloring)) {
        FdkErrno = 0;
        return;
    }
    // Counted before the add: the new item is appended at the end, so its index equals this count.
    int oldCount = vexa_ListEntryCount(dlg, list);

    char *answer = nullptr;
    // A copied rule needs no prompt, since its colour and settings come with the copy.
    if (copy && type == VEXA_ITEM_RULE) {
        answer = qf_StrCopy("");
    } else {
        FdkStrings choices{0, nullptr};
        if (type == VEXA_ITEM_RULE)
            vexa_ListColors(&choices, 0, 1);
        else if (type == VEXA_ITEM_EXPRESSION) {
            // The expression prompt offers the current expressions, followed by the history
            // blocks.
            choices = qf_GetListLabels(dlg, kExpressions, "");
            appendHistoryBlocks(&choices);
        }
        char *suggested = nullptr;
        if (copy) {
            char *entry = vexa_SelectedListEntry(dlg, list);
            suggested = vexa_CopyItemName(entry);
            qf_StrFree(&entry);
        } else {
            suggested = choices.len ? qf_StrCopy(choices.val[0]) : translated("{new item}");
        }
        answer = prompt(title, promptLabel, suggested, &choices, type == VEXA_ITEM_EXPRESSION ? kWidest : kNormal);
        qf_StrFree(&suggested);
        qf_StrListFree(&choices);
        // Cancel, the blank entry or a heading ends here with nothing changed.
        if (isNoAnswer(answer)) {
            qf_StrFree(&answer);
            return;
        }
        bool go = true;
        if (type == VEXA_ITEM_EXPRESSION) {
            // An expression that fails to parse is not stored, but it stays in the unparsable
            // history.
            go = acceptExpression(&answer);
        } else {
            qf_StrTrim(&answer);
            go = *answer != 0;
        }
        // The special colour entries are stored in English, whatever language they were picked in.
        if (go && type == VEXA_ITEM_RULE)
            vexa_SpecialToEnglish(&answer, "<from EDD>", "<skip>");
        if (go && type == VEXA_ITEM_SCHEME) {
            FdkStrings names = qf_GetListLabels(dlg, kSchemes, "");
            // A scheme name must be unique in the shown list and must be quotable.
            go = !vexa_RefuseListedName(&names, answer, "VEXA_MSG_STGS_EDIT_1") && !vexa_RefuseUnquotableName(answer);
            qf_StrListFree(&names);
        }
        if (!go) {
            qf_StrFree(&answer);
            FdkErrno = 0;
            return;
        }
    }

    FdkObjectId made = 0, nameElement = 0;
    if (copy) {
        made = vexa_CopyItemToEnd(doc, original, parent);
        // A copied scheme gets the typed name; a copied rule keeps the original's name.
        nameElement = type == VEXA_ITEM_SCHEME ? vexa_GetItemNameElement(doc, made, VEXA_ITEM_SCHEME) : 0;
    } else if (type == VEXA_ITEM_SCHEME) {
        made = vexa_AppendNewScheme(doc, parent);
        nameElement = vexa_GetItemNameElement(doc, made, VEXA_ITEM_SCHEME);
    } else if (type == VEXA_ITEM_RULE) {
        made = vexa_AppendNewRule(doc, parent);
        nameElement = vexa_GetItemNameElement(doc, made, VEXA_ITEM_RULE);
    } else {
        // The XPathExpressions holder is made with the first expression. The expression element
        // itself takes the text, so it serves as the name element.
        FdkObjectId holder = vexa_FindBelow(vexa_mainSettingsDoc, parent, "XPathExpressions");
        if (!holder)
            holder = qf_InsertElement(doc, parent, "XPathExpressions", QF_LOC_END_OF_CONTENT);
        made = holder ? qf_InsertElement(doc, holder, "XPathExpression", QF_LOC_END_OF_CONTENT) : 0;
        nameElement = made;
    }
    if (nameElement)
        qf_SetElementText(doc, nameElement, answer, QF_LOC_CONTENT);
    qf_StrFree(&answer);
    FdkErrno = 0;
    // The host refused the new elements (a copy says so itself).
    if (!made && !copy)
        vexa_ShowMessage("VEXA_MSG_STGS_EDIT_46");
    if (!made)
        return;
    int index[3] = {VEXA_KEEP_SELECTION, VEXA_KEEP_SELECTION, VEXA_KEEP_SELECTION};
    // The slots are scheme, rule and expression. A fourth expression, for example, is selected at
    // index 3.
    index[type == VEXA_ITEM_SCHEME ? 0 : type == VEXA_ITEM_RULE ? 1 : 2] = oldCount;
    vexa_RefreshXPathSchemeEditor(index[0], index[1], index[2]);
    showInDebugMode(nameElement);
}

void vexa_EditXPathSchemeItem(int type, const char *promptLabel) {
    if (!vexa_RequireSettingsDoc())
        return;
    FdkObjectId doc = vexa_mainSettingsDoc;
    FdkObjectId dlg = editor();
    int list = listOf(type);
    if (!dlg || (type != VEXA_ITEM_CATEGORY && !list))
        return;
    // The old value is the category box text or the selected list entry. An answer equal to it
    // changes nothing.
    char *old = type == VEXA_ITEM_CATEGORY ? qf_GetItemText(dlg, 3, "") : vexa_SelectedListEntry(dlg, list);
    char *answer = nullptr;
    bool go = true;
    // A rule is edited through the dialog's fields rather than a prompt, so its answer stays "".
    if (type == VEXA_ITEM_RULE) {
        answer = qf_StrCopy("");
    } else {
        FdkStrings choices{0, nullptr};
        // Editing an expression offers only the history blocks, not the other expressions.
        if (type == VEXA_ITEM_EXPRESSION)
            appendHistoryBlocks(&choices);
        answer = prompt("Edit Item", promptLabel, old, &choices, type == VEXA_ITEM_EXPRESSION ? kWidest : kNormal);
        qf_StrListFree(&choices);
        // The answer is compared with the old value both before and after trimming, so "x " given
        // for "x" is no change.
        go = !isNoAnswer(answer) && !qf_StrEqual(answer, old);
        if (go && type == VEXA_ITEM_EXPRESSION) {
            go = acceptExpression(&answer);
        } else if (go) {
            qf_StrTrim(&answer);
            go = *answer && !qf_StrEqual(answer, old);
        }
    }
    if (go && type == VEXA_ITEM_SCHEME) {
        FdkStrings names = qf_GetListLabels(dlg, kSchemes, "");
        go = !vexa_RefuseListedName(&names, answer, "VEXA_MSG_STGS_EDIT_1");
        qf_StrListFree(&names);
    } else if (go && type == VEXA_ITEM_CATEGORY) {
        // The duplicate check covers category names from both trees.
        FdkStrings names = vexa_ListCategoryNames(1, 1);
        go = !vexa_RefuseCategoryName(&names, answer);
        qf_StrListFree(&names);
    }
    if (go && (type == VEXA_ITEM_SCHEME || type == VEXA_ITEM_CATEGORY) && vexa_RefuseUnquotableName(answer))
        go = false;
    // The element is looked up only after every check has passed. A refused answer leaves
    // nameElement 0, so nothing is written or refreshed.
    FdkObjectId element = go ? vexa_GetSelectionElement(type, VEXA_TREE_XPATH) : 0;
    FdkObjectId nameElement = vexa_GetItemNameElement(doc, element, type);
    if (nameElement && type == VEXA_ITEM_RULE) {
        auto write = [&](const char *query, const char *text) {
            FdkObjectId child = vexa_FindBelow(vexa_mainSettingsDoc, element, query);
            if (child)
                qf_SetElementText(doc, child, text, QF_LOC_CONTENT);
        };
        // The colour as shown; the placeholder of a rule without colour leaves the colour alone.
        char *color = qf_GetItemText(dlg, 31, "");
        qf_StrTrim(&color);
        // The "<no color>" placeholder, in either language, leaves the stored colour alone.
        if (!isShownAs(color, "<no color>")) {
            // An empty field is stored as "<skip>", and translated special entries are stored in
            // English.
            if (!*color || isShownAs(color, "<skip>"))
                qf_StrAssign(&color, "<skip>");
            else if (isShownAs(color, "<from EDD>"))
                qf_StrAssign(&color, "<from EDD>");
            qf_SetElementText(doc, nameElement, color, QF_LOC_CONTENT);
        }
        qf_StrFree(&color);
        // The style pop-up's text is read through the table and turned back into its code; the
        // name of code 0 is written as "0".
        char *style = qf_GetItemText(dlg, 35, kTable);
        char number[16];
        FdkSprintf(number, sizeof number, "%d", vexa_StyleCodeFromName(style));
        qf_StrFree(&style);
        write("RuleSettings/Style", number);
        char *background = qf_GetItemText(dlg, 38, "");
        qf_StrTrim(&background);
        // An empty or "None" background is stored as "None", the same form a new rule gets.
        if (!*background || isShownAs(background, "None"))
            qf_StrAssign(&background, "None");
        write("RuleSettings/BkgdColor", background);
        qf_StrFree(&background);
    } else if (nameElement) {
        qf_SetElementText(doc, nameElement, answer, QF_LOC_CONTENT);
    }
    FdkErrno = 0;
    if (nameElement) {
        // Nothing was added or removed, so every list keeps its selection.
        vexa_RefreshXPathSchemeEditor(VEXA_KEEP_SELECTION, VEXA_KEEP_SELECTION, VEXA_KEEP_SELECTION);
        showInDebugMode(nameElement);
    }
    qf_StrFree(&answer);
    qf_StrFree(&old);
}

void vexa_DeleteXPathSchemeItem(int type) {
    FdkObjectId doc = vexa_mainSettingsDoc;
    FdkObjectId dlg = editor();
    if (!vexa_RequireSettingsDoc() || !dlg || (type == VEXA_ITEM_CATEGORY && vexa_RefuseLastCategory(dlg)))
        return;
    int list = listOf(type);
    if (type != VEXA_ITEM_CATEGORY && !list)
        return;
    // The selections are read before the delete and handed back to the refresh.
    int s = qf_GetItemState(dlg, kSchemes), r = qf_GetItemState(dlg, kRules), e = qf_GetItemState(dlg, kExpressions);
    FdkObjectId element = vexa_GetSelectionElement(type, VEXA_TREE_XPATH);
    if (!element) {
        FdkErrno = 0;
        return;
    }
    char *name = type == VEXA_ITEM_CATEGORY ? qf_GetItemText(dlg, 3, "") : vexa_SelectedListEntry(dlg, list);
    bool go = true;
    // Expressions are deleted without asking. Other types ask only while the confirm setting is
    // on.
    if (type != VEXA_ITEM_EXPRESSION && vexa_promptDeleteSchemeItem)
        go = vexa_ConfirmMessageWith("VEXA_MSG_STGS_EDIT_7", name) != 0;
    qf_StrFree(&name);
    if (!go)
        return;
    FdkErrno = 0;
    FdkDeleteObject(doc, element);
    FdkErrno = 0;
    if (type == VEXA_ITEM_CATEGORY) {
        FdkStrings names = vexa_ListCategoryNames(0, 1);
        if (names.len)
            qf_StrAssign(&vexa_editorCategory, names.val[0]);
        qf_StrListFree(&names);
    }
    vexa_RefreshXPathSchemeEditor(s, r, e);
}

void vexa_OpenXPathSchemeEditor(int prepareOnly) {
    int writable = 0;
    // Only one editor may be open at a time, and the settings document must be held. writable
    // reports whether it can be saved.
    if (vexa_RefuseSecondEditor(vexa_classicEditorDialog, vexa_attributeLibraryDialog) ||
        !vexa_HoldSettingsForEditor(&writable))
        return;
    // Any earlier instance of the dialog is closed before a new one is opened.
    qf_CloseDialog(FdkOpenResource(FDK_RESOURCE_DIALOG, kResource));
    vexa_xpathEditorDialog = 0;
    FdkErrno = 0;
    qf_StrListFree(&vexa_parsableHistory);
    // The parsable history is reloaded from the document; the unparsable one is kept from earlier
    // in the session.
    vexa_parsableHistory = textsBelow(0, "//XPathHistory/XPathExpression");
    if (qf_debugMode == 1)
        qf_ActivateDoc(vexa_mainSettingsDoc);
    vexa_xpathEditorDialog = vexa_OpenEditorResource(kResource, 1);
    if (!vexa_xpathEditorDialog)
        return;
    FdkObjectId dlg = vexa_xpathEditorDialog;
    qf_StripDialogTildes(dlg);
    vexa_InitXPathEditorLists(prepareOnly);
    if (prepareOnly) {
        // The dialog stays for its texts to be read; the settings document is not kept.
        vexa_ReleaseMainSettingsDoc();
        return;
    }
    FdkSetString(0, dlg, FDK_P_LABEL, kTitle);
    qf_TranslateDialog(dlg, kTitle, kTable, 1, 0, 1, 0, 1, 1);
    // The refresh selects the first scheme, rule and expression.
    vexa_RefreshXPathSchemeEditor(0, 0, 0);
    // Item 50 is enabled only when the settings can be written.
    qf_SetItemEnabled(dlg, 50, writable != 0);
    FdkRunModalDialog(8, dlg);
    // Whatever ended the dialog, the editor and its tester are closed now; a settings document
    // still held is released unsaved.
    if (vexa_testerDialog)
        vexa_testerDialog = qf_CloseDialog(vexa_testerDialog);
    vexa_testerDialog = 0;
    vexa_EndEditorRun(&vexa_xpathEditorDialog);
}
