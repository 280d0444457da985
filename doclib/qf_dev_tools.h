/* Developer operations of the host utilities: replacing found text with the clipboard, reopening
 * the Structure View, listing the session's commands, debug prompts and client-call testers.
 * No live path of the plug-in calls them. */
#ifndef QF_DEV_TOOLS_H
#define QF_DEV_TOOLS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* Walks every occurrence of the text in the main flow from its first paragraph (at most 10000),
 * selecting each and, with paste, pasting the clipboard over it; the number of successful pastes.
 * A missing document, main flow, text frame or first paragraph is reported and gives 0. The
 * user's selection is put back at the end. */
int qf_ReplaceAllWithClipboard(FdkObjectId docId, const char *text, int paste);
/* Closes an open Structure View document without saving; when there is none and always is 0
 * gives 0, else runs host function code 4049 and gives the new Structure View document. */
FdkObjectId qf_ReopenStructureView(int always);
/* After the first "Body" paragraph of the active document's main flow, one "Body" paragraph
 * "%d:  %s" per command of the session that has a command number (not negative). */
void qf_ListSessionCommands(int ignored);

/* While the debug-prompt flag is on (off at start; nothing turns it on) show the client name, a
 * counter and the texts; No turns the flag off. */
extern int32_t qf_debugPromptOn;
void qf_DebugPrompt(void);
void qf_DebugPromptText(const char *text);
void qf_DebugPromptTexts(const char *text1, const char *text2);

/* Asks "Client?" and "Message?", sends the message and with showResult shows the result; with
 * remember the answers become the next defaults. 1 when both questions were answered. */
int qf_PromptAndCallClient(const char *defaultClient, const char *defaultMessage, int showResult, int remember);
/* Sends the plug-in's own client-call interface a fixed sequence of calls, each announced. */
void qf_TestClientCalls(void);

FDK_END_DECLS

#endif
