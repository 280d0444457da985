/* Upkeep of the language documents that translate the plug-in's menus and dialogs: the template
 * they are made from, translation tables copied from its template table, rows added for labels a
 * table lacks, rows marked whose keys are no longer used, and the labels of the plug-in's menus
 * and dialogs collected. Everything does nothing (0, an empty list) while translation is off. */
#ifndef QF_LANGUAGE_UPKEEP_H
#define QF_LANGUAGE_UPKEEP_H

#include "../host/fdk_types.h"

/* The template table of a language document: its table format and its title. */
#define QF_TEMPLATE_TABLE_FORMAT "TranslationTableTemplate"
#define QF_TEMPLATE_TABLE_TITLE "Translation table template"
/* The character format of a row whose key is no longer used. */
#define QF_UNUSED_ROW_FORMAT "Red"

FDK_BEGIN_DECLS

/* The path of the template "QF_TranslationFileTemplate.fm" in the client folder (a new string). */
char *qf_TranslationTemplatePath(void);
/* Opens the template "QF_TranslationFileTemplate.fm" of the client folder (shown, without alerts)
 * and checks its template table; the document, or 0 after a translation alert. */
FdkObjectId qf_CheckTranslationTemplate(void);
/* 1 when the document holds a table of the template's table format. */
int qf_HasTranslationTemplate(FdkObjectId docId);
/* Copies the paragraph anchoring the template table, with the table, after the paragraph (0: the
 * main flow's last paragraph); the copy's table shows the title given. The new paragraph, or 0. */
FdkObjectId qf_InsertTranslationTable(FdkObjectId docId, FdkObjectId afterPgf, const char *title);
/* Adds one body row, key in column 1, for each non-empty label that no body row holds (ignoring
 * case) to the table (0: the table titled tableName, made from the template when missing). The
 * table, or 0. */
FdkObjectId qf_AddMissingTranslationRows(FdkObjectId docId, FdkObjectId tableId, const char *tableName,
                                         const FdkStrings *labels);
/* The number of body rows whose key is not among the labels (ignoring case); with mark their keys
 * take the character format QF_UNUSED_ROW_FORMAT. */
int qf_MarkUntranslatedRows(FdkObjectId docId, FdkObjectId tableId, const FdkStrings *labels, int mark);
/* The labels of the client's menus and commands, each once (ignoring case), none empty. */
FdkStrings qf_CollectMenuLabels(const char *prefix, int commands, int menus, int stripAmpersands);
/* The texts of a dialog: its title, list and pop-up entries, text-box texts (each when asked for)
 * and the labels of its boxes, labels, check boxes, radio buttons and buttons; each once, none
 * empty. Empty for an id that is no dialog. */
FdkStrings qf_CollectDialogLabels(FdkObjectId dlgId, int title, int lists, int popups, int textBoxes,
                                  int stripAmpersands);

FDK_END_DECLS

#endif
