/* Translating an open dialog in place through a translation table, and stripping the "~" padding
 * from the labels of the plug-in's dialog resources. */
#ifndef QF_DIALOG_TRANSLATION_H
#define QF_DIALOG_TRANSLATION_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* Replaces the dialog's texts found in the table (ignoring case) by their translations: its title
 * (when dialogTitle is found) with title set, scroll-list entries with lists, pop-up entries with
 * popups, text-box texts with textBoxes, and the labels of boxes, labels, check boxes, radio
 * buttons and buttons (looked up without "&"). toEnglish turns a dialog already translated through
 * the table back into English. Runs only while translation is on, for a language other than
 * English or with toEnglish; returns the number of texts changed. */
int qf_TranslateDialog(FdkObjectId dlgId, const char *dialogTitle, const char *tableName, int reload,
                       int toEnglish, int title, int lists, int popups, int textBoxes);
/* Removes every "~" from the labels of the dialog's labels, check boxes, radio buttons and
 * buttons. */
void qf_StripDialogTildes(FdkObjectId dlgId);

FDK_END_DECLS

#endif
