/* Prompt dialogs: one text typed or picked from a drop-down, or two such texts and a check box.
 * The answers stay in the common result state (qf_dialogs.h): qf_dialogOk, qf_promptText,
 * qf_promptText2, qf_dialogCheckBox. Text arguments "*" (or null) leave that part of the dialog as
 * the resource has it; a table "*" keeps the table already current. */
#ifndef QF_PROMPTS_H
#define QF_PROMPTS_H

#include "../host/fdk_types.h"

/* Check state that leaves the check box as it is. */
#define QF_KEEP_CHECK_STATE 666

FDK_BEGIN_DECLS

/* Width 3 opens the wide prompt, 4 the really wide one, any other value the normal one. Without
 * choices the drop-down offers qf_defaultDropDownList. 1 after OK, 0 after Cancel, the close box
 * or a missing resource. */
int qf_PromptDropDown(int dialogNumber, const char *title, const char *label, const char *defaultText,
                      const FdkStrings *choices, int width, const char *table, int translateChoices);
/* Mode 1 opens and runs the dialog and returns qf_dialogOk; mode 0 only sets the items of the
 * dialog already up and returns 0. A choices list that is empty or starts with "*" is not set. */
int qf_PromptTwoDropDowns(int mode, const char *title, const char *label1, const char *text1,
                          const FdkStrings *choices1, const char *label2, const char *text2,
                          const FdkStrings *choices2, int checkState, const char *checkLine1,
                          const char *checkLine2, const char *table, int translateChoices);
/* One pair and a check box; check state 666 restores qf_dialogCheckBox, any other is set and
 * remembered in it. */
int qf_PromptOneDropDown(int mode, const char *title, const char *label, const char *text,
                         const FdkStrings *choices, int checkState, const char *checkLine1,
                         const char *checkLine2, const char *table, int translateChoices);

char *qf_GetPromptText(int translateBack);
char *qf_GetPromptText2(int translateBack);
int qf_GetCheckBoxResult(void);

/* Event handlers of the OK and Cancel buttons (dialogs 1222 and 1226). */
void qf_DropDownOk(void);
void qf_DropDownCancel(void);
void qf_TwoDropDownsOk(void);
void qf_TwoDropDownsCancel(void);

FDK_END_DECLS

#endif
