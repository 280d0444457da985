/* The message box: a long message wrapped over 5, 12, 20 or 30 lines, OK/Cancel or Yes/No, and an
 * optional check box with a two-line label. */
#ifndef QF_MESSAGE_BOX_H
#define QF_MESSAGE_BOX_H

#include "../host/fdk_types.h"

#define QF_MSG_DEFAULT_TITLE "Quillfen Plugin Alert"
#define QF_MSG_TOO_LONG "<-- WARNING! This message was too long and has been partially truncated! -->"
#define QF_MSG_CHECK_TRUNCATED " <-- WARNING, TRUNCATED!"

FDK_BEGIN_DECLS

/* buttons 0, 1 and 3 show OK and Cancel (3 with Cancel greyed), any other value Yes and No.
 * 1 after OK or Yes, 0 after Cancel, No, the close box or a missing resource. checkState (may be
 * null) receives the check box's state. Every label is translated through table ("" none). */
int qf_ShowMessageDialog(const char *title, const char *text, const char *checkText, int buttons,
                         int *checkState, const char *table);
int qf_GetOkItem(void);
int qf_GetCancelItem(void);
void qf_MsgBoxOk(void);
void qf_MsgBoxCancel(void);

FDK_END_DECLS

#endif
