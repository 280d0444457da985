/* The scheme editors, the attribute library, the custom filter scheme editor, the colour list and
 * the expression tester: their dialog ids and the handlers the dialog-event routing calls. */
#ifndef VEXA_EDITORS_H
#define VEXA_EDITORS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* The items of the scheme editors. */
typedef enum VexaSchemeItemType {
    VEXA_ITEM_CATEGORY = 1,
    VEXA_ITEM_SCHEME_CONTAINER = 2, /* FilterSchemes, ColoringSchemes or ValidationSchemes */
    VEXA_ITEM_SCHEME = 3,
    VEXA_ITEM_RULE = 4,
    VEXA_ITEM_ATTRIBUTE = 5,
    VEXA_ITEM_VALUE = 6,
    VEXA_ITEM_EXPRESSIONS = 7, /* XPathExpressions */
    VEXA_ITEM_EXPRESSION = 8
} VexaSchemeItemType;

/* Tree flags: the classic categories (SchemeCategories) and the XPath ones. */
enum { VEXA_TREE_CLASSIC = 0, VEXA_TREE_XPATH = 1 };
/* The editors' prompts and labels are translated through this table. */
#define VEXA_SCHEME_EDITING_TABLE "VEXA - Scheme Editing"
/* The index given to an editor's refresh that keeps the list's current selection. */
enum { VEXA_KEEP_SELECTION = 666 };

/* ---- classic scheme editor (dialog 1) */
void vexa_OpenClassicSchemeEditor(int prepareOnly);
extern FdkObjectId vexa_classicEditorDialog;
/* The category and the kind ("Coloring", "Filter" or "Validation") the editors show; they outlive
 * the dialogs for the session. */
extern char *vexa_editorCategory;
extern char *vexa_editorKind;
/* Each index is the entry to select in its list; VEXA_KEEP_SELECTION keeps the current selection. */
void vexa_RefreshClassicSchemeEditor(int schemeIndex, int ruleIndex, int attributeIndex, int valueIndex);
void vexa_EditClassicSchemeItem(int type, const char *promptLabel);
void vexa_SaveRuleSettings(void);
/* Sets the sensitivity of the items from the lists' selections. */
void vexa_EnableClassicEditorItems(void);
/* Fills the fixed pop-ups (kind, style, background colour) and the category shown. */
void vexa_InitClassicEditorLists(void);
/* Moves the selected item of the classic editor, the attribute library or the XPath editor. */
void vexa_MoveSchemeItem(FdkObjectId dialog, int type, int direction);

/* ---- creating, copying and deleting scheme items */
void vexa_AddSchemeCategory(int mode, int tree);
void vexa_AddClassicSchemeItem(int type, const char *promptLabel, int mode);
/* A new scheme (with its settings) or rule (with its settings) appended to the parent, or 0. */
FdkObjectId vexa_AppendNewScheme(FdkObjectId doc, FdkObjectId container);
FdkObjectId vexa_AppendNewRule(FdkObjectId doc, FdkObjectId scheme);
/* Copies the element to the parent's end through the clipboard, keeping the user's clipboard; the
 * copy, or 0 after a message (nothing added). */
FdkObjectId vexa_CopyItemToEnd(FdkObjectId doc, FdkObjectId element, FdkObjectId parent);
/* The text followed by "_" and the translated "COPY" (a new string). */
char *vexa_CopyItemName(const char *text);
void vexa_DeleteClassicSchemeItem(int type);
/* Writes each rule's number (its position from 1) into the 3-character field before its colour. */
void vexa_RenumberRules(FdkObjectId scheme);

/* ---- editor helpers */
/* The element of the item of that type selected in the classic editor (tree 0) or the XPath
 * editor (tree 1), or 0. */
FdkObjectId vexa_GetSelectionElement(int type, int tree);
/* The element holding the item's name (document 0: the held settings document), or 0. */
FdkObjectId vexa_GetItemNameElement(FdkObjectId doc, FdkObjectId element, int type);
/* Appends the colour list's names to the list, with the translated "<from EDD>" and "<skip>"
 * first when asked for. */
void vexa_ListColors(FdkStrings *list, int withSkip, int withFromEdd);
/* 1 when the name begins (ignoring case) with the reserved "CONFIG FILE: " prefix, English or
 * translated. */
int vexa_IsReservedCategoryName(const char *name);
/* The category element of that name in the tree of the held settings document, or 0 (also for a
 * name that cannot be written into a query). */
FdkObjectId vexa_FindCategoryElement(int tree, const char *name);
/* The attribute library's values of the attribute (empty for a name that cannot be looked up). */
FdkStrings vexa_LibraryValues(const char *attribute);
/* 1 after telling the user when the name holds both quote kinds (such a name cannot be looked up). */
int vexa_RefuseUnquotableName(const char *name);
/* Shows the message whose text takes one string, filled with the value. */
void vexa_ShowMessageWith(const char *id, const char *value);
/* The selected entry of a scroll list as shown, "" without a selection (a new string). */
char *vexa_SelectedListEntry(FdkObjectId dlg, int list);
/* An answer that is one of the two special entries (read back through the scheme-editing table,
 * ignoring case) becomes that entry in English. */
void vexa_SpecialToEnglish(char **answer, const char *special1, const char *special2);
/* Appends the text translated through the scheme-editing table. */
void vexa_AppendTranslated(FdkStrings *list, const char *text);
/* The category names of the held main settings document: the classic tree's (classic) followed
 * by the XPath tree's (xpath), in document order, duplicates and empty names kept. */
FdkStrings vexa_ListCategoryNames(int classic, int xpath);
/* Copies the element to the end of the parent's content through the clipboard, keeping the
 * user's clipboard: the copy, or 0 when a step failed (then nothing was added). */
FdkObjectId vexa_CopyElementToEnd(FdkObjectId doc, FdkObjectId element, FdkObjectId parent);
/* Replaces the parent's children by one element of the tag per entry, in order: 1 when every
 * step succeeded. */
int vexa_WriteListElements(FdkObjectId doc, FdkObjectId parent, const char *tag, const FdkStrings *entries);
/* Makes the document active again when something since (the XPath error report, which comes up
 * when an expression does not parse) took its place: the user's document stays the one the
 * tester queries and the commands act on. */
void vexa_KeepActiveDocument(FdkObjectId doc);

/* The first element the query finds below the context, or 0 (also without document or context). */
FdkObjectId vexa_FindBelow(FdkObjectId doc, FdkObjectId context, const char *query);
/* The context's child "tag[position]" (position from 1), or 0. */
FdkObjectId vexa_NthBelow(FdkObjectId doc, FdkObjectId context, const char *tag, int position);
/* The list's selection for VEXA_KEEP_SELECTION, else the index. */
int vexa_KeptIndex(FdkObjectId dlg, int list, int index);
/* Reads an editor's kind (item 10) into vexa_editorKind: "Filter", "Coloring" or "Validation"
 * in that spelling, whatever the case typed; anything else becomes "Filter" and is shown so.
 * respell 1 also shows a kind typed in another case in its own spelling. */
void vexa_ReadEditorKind(FdkObjectId dlg, int respell);
/* The number of entries of the dialog's list. */
int vexa_ListEntryCount(FdkObjectId dlg, int list);
/* 1 when an editor's kind (item 10, read back through the scheme-editing table) is "Coloring". */
int vexa_EditorShowsColoring(FdkObjectId dlg);
/* Fills the list and selects the index clamped to its last entry (-1 for an empty list): the
 * index selected. */
int vexa_FillListSelecting(FdkObjectId dlg, int list, const FdkStrings *entries, int index);
/* Fills a style pop-up with the style names in the editors' order (translated). */
void vexa_SetStylePopup(FdkObjectId dlg, int popup);
/* The choices of a value prompt: the translated "<no value>" and "<any value>", then the
 * library's values of the attribute selected in the list. */
FdkStrings vexa_ValueChoices(FdkObjectId dlg, int attributeList);
/* 1 while the main settings document is held; 0 after telling the user it is not. */
int vexa_RequireSettingsDoc(void);
/* Asks the question whose text takes one string, filled with the value: 1 for yes. */
int vexa_ConfirmMessageWith(const char *id, const char *value);
/* 1 after showing the message when the name is one of the names (case-sensitive). */
int vexa_RefuseListedName(const FdkStrings *names, const char *name, const char *messageId);
/* 1 after telling the user when a new category name is taken or reserved. */
int vexa_RefuseCategoryName(const FdkStrings *names, const char *name);
/* 1 (after a message) when a category name is longer than the XPath comparisons that find a
 * category read of its name. */
int vexa_RefuseLongCategoryName(const char *name);
/* 1 after telling the user when the category pop-up holds fewer than two categories (the last
 * category is never deleted). */
int vexa_RefuseLastCategory(FdkObjectId dlg);

/* ---- opening an editor */
/* 1 after telling the user when one of the other editors' dialogs is open: one main settings
 * editor at a time. */
int vexa_RefuseSecondEditor(FdkObjectId other1, FdkObjectId other2);
/* Holds the main settings document for an editor: 1 held (*writable tells whether the master can
 * be written; the user is told when not), 0 after a message. */
int vexa_HoldSettingsForEditor(int *writable);
/* Notes which active schemes of the active category the document holds as an editor takes it;
 * after the editor's OK, one of them that the saved document no longer holds is made inactive. */
void vexa_NoteActiveSchemes(FdkObjectId doc);
/* Opens the editor's dialog resource: the dialog, or 0 after a message (then the held settings
 * document is released when releaseSettings). */
FdkObjectId vexa_OpenEditorResource(const char *resource, int releaseSettings);
/* After an editor's modal run: closes its dialog when still open and releases a settings
 * document still held, unsaved. */
void vexa_EndEditorRun(FdkObjectId *dialog);

/* ---- closing an editor */
/* Editor numbers: 1 the classic editor, 2 the attribute library, 8 the XPath editor (with the
 * expression tester). Saving writes the held settings document to the master path, then over the
 * local copy, and closes it; a master that cannot be written is reported and the editor stays
 * open with its changes. */
void vexa_SaveAndCloseEditor(int editor);
/* Releases the held settings document unsaved; closeDialog 1 also closes the editor's dialog. */
void vexa_CloseEditorWithoutSaving(int editor, int closeDialog);

/* ---- scheme options (dialog 7) and moving a scheme */
/* 1 while the dialog edits an XPath scheme, 0 for a classic one. */
extern int vexa_optionsForXPath;
extern FdkObjectId vexa_schemeOptionsDialog;
void vexa_OpenSchemeOptionsDialog(int xpathScheme, int prepareOnly);
void vexa_SaveSchemeOptions(void);
void vexa_MoveSchemeToCategory(int tree);

/* ---- attribute library (dialog 2) */
void vexa_OpenAttributeLibrary(int prepareOnly);
extern FdkObjectId vexa_attributeLibraryDialog;
void vexa_EditAttributeLibraryItem(int type, int mode, const char *promptLabel);
void vexa_RefreshAttributeLibrary(void);
void vexa_DeleteAttributeLibraryItem(int type);

/* ---- custom filter scheme editor (dialog 10) */
extern FdkObjectId vexa_customSchemeDialog;
extern int vexa_customSchemeChanged;
extern int vexa_customAddNoValue;
extern FdkAttributes vexa_customLibrary;
/* The scheme being built (sorted like the library) and the library attributes shown expanded. */
extern FdkAttributes vexa_customScheme;
extern FdkInts vexa_customExpanded;
/* resetScheme 1 starts from an empty scheme; viewOnly 1 only shows it (Cancel alone works). */
void vexa_OpenCustomSchemeEditor(int resetScheme, int viewOnly, int prepareOnly);
/* Stores the active filter scheme (classic) as the scheme of the category in the held settings
 * document: 1 stored, 0 refused (with its message when showErrors). */
int vexa_SaveCustomFilterScheme(const char *category, const char *scheme, int createCategory, int overwrite,
                                int showErrors);
void vexa_RefreshCustomSchemeEditor(int scan, int resetExpanded, int resetScheme, int viewOnly);
void vexa_AddCustomLibraryItem(int type);
void vexa_AddToCustomScheme(void);
void vexa_ToggleCustomAttribute(void);
void vexa_RemoveFromCustomScheme(void);
/* The attribute index of the selected row in the library (list 2) or the scheme (list 7), -1
 * none; *rowKind becomes 5 for an attribute row, 6 for a value row. */
int vexa_CustomRowToAttribute(int *rowKind, int list);

/* ---- colour list */
void vexa_EditMasterColorList(int fromEditor);

/* ---- XPath scheme editor (dialog 8) */
void vexa_OpenXPathSchemeEditor(int prepareOnly);
extern FdkObjectId vexa_xpathEditorDialog;
/* The expressions entered in the XPath editor this session, written back to //XPathHistory when
 * the editor saves. */
extern FdkStrings vexa_parsableHistory;
/* The expressions that failed the syntax check this session, most recent first (never saved). */
extern FdkStrings vexa_unparsableHistory;
/* The colour list last given to a colour pop-up of the XPath editor. */
extern FdkStrings vexa_editorColors;
/* 1 from start-up until the Test... button is first pressed. */
extern int vexa_testerFirstUse;
/* Puts the expression first in the parsable (unparsable 0) or unparsable history, without
 * repeats and with at most XPATH_HISTORY_MAX_LENGTH + 1 entries. */
void vexa_AddToExpressionHistory(const char *expression, int unparsable);
/* Checks that the expression begins with "/" and parses (errors go to the XPath error report);
 * the parser's result: above 50098 an error code. */
int vexa_CheckExpressionSyntax(const char *expression);
void vexa_EnableXPathEditorItems(void);
void vexa_InitXPathEditorLists(int prepareOnly);
void vexa_RefreshXPathSchemeEditor(int schemeIndex, int ruleIndex, int expressionIndex);
void vexa_AddXPathSchemeItem(int type, const char *promptLabel, int mode);
void vexa_EditXPathSchemeItem(int type, const char *promptLabel);
void vexa_DeleteXPathSchemeItem(int type);
/* Refills the colour pop-ups 32 and 39, each with its own colour list. */
void vexa_RefillXPathColorPopups(void);

/* ---- expression tester (dialog 9) */
extern FdkObjectId vexa_testerDialog;
/* The document queried, the matches of the last evaluation (document order, main flow) and the
 * index of the match shown (-1 none). */
extern FdkObjectId vexa_testerDoc;
extern FdkInts vexa_testerMatches;
extern int vexa_testerMatchIndex;
void vexa_OpenExpressionTester(int prepareOnly);
void vexa_RefreshExpressionTester(int resetMatches);
void vexa_TesterGetMatches(void);
void vexa_TesterPreviousMatch(void);
void vexa_TesterNextMatch(void);

FDK_END_DECLS

#endif
