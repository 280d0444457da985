/* Opening, saving and closing documents and books through the host's open and save scripts,
 * the file-usable check before a visible open, and the fixed open and save variants. */
#ifndef QF_OPEN_SAVE_H
#define QF_OPEN_SAVE_H

#include "../host/fdk_types.h"

/* The file type a caller passes for RTF; below 0: chosen from the target's extension. */
#define QF_FILE_TYPE_RTF 100
#define QF_FILE_TYPE_BY_EXTENSION (-1)
/* The host's RTF filter hint (save parameter 16). */
#define QF_RTF_FILTER_HINT "0001ADBIRTF         Microsoft RTF1.6"

FDK_BEGIN_DECLS

/* The heading of the view-switch question ("--> client message <--\n\n" + text), null until set. */
extern char *qf_messageHeader;
/* How often the view-switch question is asked: 1 every time, 2 once (then 4), else never. */
extern int32_t qf_viewPromptMode;

/* Opens the path (or, with a document and useDocsOwnPath, the document's own path); a visible
 * open first asks qf_CheckFileUsable. The opened document's or book's id, 0 on failure. */
FdkObjectId qf_OpenDoc(const char *path, FdkObjectId doc, int useDocsOwnPath, int suppressAlerts,
                       int scriptOptionA, int invisible, int scriptOptionB);
/* Saves to the target ("path", "path::structure application"; an empty path part is the
 * document's own path). fileType below 0 is chosen by extension; QF_FILE_TYPE_RTF is RTF. */
FdkObjectId qf_SaveDocAs(FdkObjectId doc, const char *target, int fileType, int saveOptionA,
                         int saveOptionB, int saveOptionC);
/* Closes an open document or book without asking, first saving it in place with saveFirst.
 * 1 when closed; 0 for an id that is not open, a document whose property 122 is 0, or a failed
 * save (the object then stays open). */
int qf_CloseDoc(FdkObjectId docOrBook, int saveFirst);
/* A non-empty text sets qf_messageHeader; a promptMode of 0 or more sets qf_viewPromptMode. */
void qf_SetMessageHeader(const char *text, int promptMode);
/* 1 to go on with an open of the path, 0 to abandon it. */
int qf_CheckFileUsable(const char *path);

/* ---- operations that no live path calls */
FdkObjectId qf_OpenDocVariant1(const char *path);
FdkObjectId qf_OpenDocVariant2(const char *path);
FdkObjectId qf_OpenDocVariant3(const char *path);
FdkObjectId qf_OpenDocVariant4(const char *path);
FdkObjectId qf_OpenDocVariant5(const char *path);
FdkObjectId qf_OpenDocVariant6(const char *path, int invisible);
FdkObjectId qf_OpenDocVariant7(FdkObjectId doc, const char *path);
FdkObjectId qf_OpenDocVariant8(FdkObjectId doc, const char *path);
void qf_FillOpenScript1(FdkPropVals *script);
void qf_FillOpenScript2(FdkPropVals *script);
void qf_FillOpenScript3(FdkPropVals *script);
void qf_FillOpenScript4(FdkPropVals *script);
FdkObjectId qf_SaveDocVariant1(FdkObjectId doc, const char *target);
FdkObjectId qf_SaveDocVariant2(FdkObjectId doc, const char *target);
FdkObjectId qf_SaveDocVariant3(FdkObjectId doc, const char *target);
FdkObjectId qf_SaveDocVariant4(FdkObjectId doc, const char *target);
FdkObjectId qf_SaveDocVariant5(FdkObjectId doc, const char *target);

FDK_END_DECLS

#endif
