/* The scheme editors, the attribute library, the custom filter scheme editor, the colour list and
 * the expression tester: their dialog ids and the handlers the dialog-event routing calls. */
#ifndef VEXA_EDITORS_H
#define VEXA_EDITORS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* ---- classic scheme editor (dialog 1) */
void vexa_OpenClassicSchemeEditor(int prepareOnly);
extern FdkObjectId vexa_classicEditorDialog;
extern char *vexa_editorCategory;
/* Each index is the entry to select in its list; 666 keeps the current selection. */
void vexa_RefreshClassicSchemeEditor(int schemeIndex, int ruleIndex, int attributeIndex, int valueIndex);
void vexa_EditClassicSchemeItem(int type, const char *promptLabel);
void vexa_SaveRuleSettings(void);
/* Moves the selected item of the classic editor, the attribute library or the XPath editor. */
void vexa_MoveSchemeItem(FdkObjectId dialog, int type, int direction);

/* ---- creating, copying and deleting scheme items */
void vexa_AddSchemeCategory(int mode, int tree);
void vexa_AddClassicSchemeItem(int type, const char *promptLabel, int mode);
void vexa_DeleteClassicSchemeItem(int type);

/* ---- editor helpers */
/* The category names of the held main settings document: the classic tree's (classic) followed
 * by the XPath tree's (xpath), in document order, duplicates and empty names kept. */
FdkStrings vexa_ListCategoryNames(int classic, int xpath);

/* ---- closing an editor */
void vexa_SaveAndCloseEditor(int editor);
void vexa_CloseEditorWithoutSaving(int editor, int ask);

/* ---- scheme options (dialog 7) and moving a scheme */
/* 1 while the dialog edits an XPath scheme, 0 for a classic one. */
extern int vexa_optionsForXPath;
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
extern int vexa_testerFirstUse;
void vexa_RefreshXPathSchemeEditor(int schemeIndex, int ruleIndex, int expressionIndex);
void vexa_AddXPathSchemeItem(int type, const char *promptLabel, int mode);
void vexa_EditXPathSchemeItem(int type, const char *promptLabel);
void vexa_DeleteXPathSchemeItem(int type);
/* Refills the colour pop-ups 32 and 39, each with its own colour list. */
void vexa_RefillXPathColorPopups(void);

/* ---- expression tester (dialog 9) */
extern FdkObjectId vexa_testerDialog;
void vexa_OpenExpressionTester(int prepareOnly);
void vexa_RefreshExpressionTester(int resetMatches);
void vexa_TesterGetMatches(void);
void vexa_TesterPreviousMatch(void);
void vexa_TesterNextMatch(void);

FDK_END_DECLS

#endif
