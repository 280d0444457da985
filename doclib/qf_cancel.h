/* The user's cancel of a long run (Esc, then a confirmation), the screen-update switches, the
 * element-boundary display, unlocking text insets, the book update, and a group of document
 * utilities that no live path calls. */
#ifndef QF_CANCEL_H
#define QF_CANCEL_H

#include "../host/fdk_types.h"

/* The confirmation asked when a caller gives no text. */
#define QF_CANCEL_QUESTION "Are you sure you want to cancel this operation?"
/* Long runs poll for a cancel on every (QF_CANCEL_POLL_EVERY + 1)th element. */
#define QF_CANCEL_POLL_EVERY 101

FDK_BEGIN_DECLS

/* 1 after the user confirmed a cancel, 0 after the user declined one. */
extern int32_t qf_userAborted;

/* Asks Yes/No (Yes the default) with the question (the text of a message id given: runs pass the
 * id, so that a run the user does not cancel reads no message for it), or QF_CANCEL_QUESTION when
 * it is empty; qf_userAborted and the result: 1 Yes, 0 No. */
int qf_ConfirmCancel(const char *question);
/* When the user pressed Esc since the last check, asks qf_ConfirmCancel (text); 1 (and
 * qf_lastError 210) when the cancel was confirmed, else 0. No Esc: 0 without a question. */
int qf_CheckUserCancel(const char *text);
/* The poll of a long run: *counter counts the elements up to QF_CANCEL_POLL_EVERY; the next one
 * restarts it and checks for a cancel (qf_CheckUserCancel (text)). Inline: runs call it for
 * every element. */
static inline int qf_PollUserCancel(int *counter, const char *text) {
    if (counter && *counter < QF_CANCEL_POLL_EVERY) {
        ++*counter;
        return 0;
    }
    if (counter)
        *counter = 0;
    return qf_CheckUserCancel(text);
}
/* times polls (qf_PollUserCancel) one after the other: 1 at the first that gives 1, the rest
 * left out. */
static inline int qf_PollUserCancelTimes(int *counter, uint32_t times, const char *text) {
    if (counter && times <= QF_CANCEL_POLL_EVERY && *counter <= QF_CANCEL_POLL_EVERY - (int)times) {
        *counter += (int)times;
        return 0;
    }
    for (; times; times--)
        if (qf_PollUserCancel(counter, text))
            return 1;
    return 0;
}

/* Session properties 92, 91 and 93 from a, b and c, each set only when it is not negative and
 * differs from the current value. The builds for hosts up to 2015 switch 92 and 91 only. */
void qf_SetSessionSwitches(int a, int b, int c);
/* Brings the document's element-boundary display (0 none, 1 boundaries, 2 as tags) to the
 * wanted value through the host's toggle commands; an invalid document is ignored. */
void qf_SetElementBoundaryDisplay(FdkObjectId doc, int wanted);
/* Unlocks the document's locked text insets; the list of those unlocked (the caller's). */
FdkInts qf_UnlockTextInsets(FdkObjectId doc);
/* Runs the host's book update with the parameters set from the flags (exactly 1 sets one);
 * 1 when the update ran without a host error, 0 for book 0 or a failed update. */
int qf_UpdateBook(FdkObjectId book, int updateGenerated, int updateMasterPages, int updateNumbering,
                  int updateOleRefs, int updateTextInsets, int updateXrefs, int showErrorLog);

/* ---- operations that no live path calls */
/* The first of path, folder + "\" + path, and path made absolute against the base folder that
 * names an existing file; "" when none does. */
char *qf_LocateFile(const char *path, const char *baseFolder, const char *folder);
/* Rounds half up at a decimal position: -1 units, -2 tenths, -n the (n-1)th decimal, 1 tens,
 * 2 hundreds; a value or position of 0 is returned as it is. */
double qf_RoundAtDigit(double value, int position);
int qf_RoundToInt(double value);
/* Sets flag 722 of the paragraph where the element's text begins; 1 when it was 0. */
int qf_MarkElementParagraph(FdkObjectId doc, FdkObjectId element);
/* Upper-cases the ASCII letters of every imported graphic's file path; the number rewritten. */
int qf_UppercaseInsetPaths(FdkObjectId doc);
/* Replaces ".tiff", then ".tif", by ".png" in the file name of every imported graphic; the
 * number rewritten. Folder names are left as they are. */
int qf_RenameTiffInsetsToPng(FdkObjectId doc);
/* Sets an attribute of the main flow's first element of the tag that has it, by kind: 1 "True"
 * or "False" from number, 2 the number, 3 the text, 4 "Never" (0), "Once" (2) or "Always", 5 the
 * values of the list editor's last result (qf_listEditorResult); other kinds change nothing. */
void qf_SetElementAttrByKind(FdkObjectId doc, const char *tag, const char *attrName, int number,
                             const char *text, int kind);
/* Developer check of the cross-reference source paths; the number of paths handled. */
int qf_DebugXrefPaths(FdkObjectId doc);
/* Shows (mode 1) or hides (mode 2) the named conditions, with show-all off; 0 and qf_lastError
 * 200 without a document, else 1. */
int qf_SetConditionsShown(FdkObjectId doc, const FdkStrings *conditions, int mode);
/* Inverts the change bar of an element's (or the) paragraph; the new value, -1 for other kinds. */
int qf_ToggleChangeBar(FdkObjectId doc, FdkObjectId elementOrPgf);
/* Installation step: merges a new settings document into an old one (see the code). */
FdkObjectId qf_MergeSettingsDocs(const char *oldPath, const char *newPath, const char *product,
                                 const char *version);
void qf_AlertInteger(int n);

FDK_END_DECLS

#endif
