/* The filter dialog and the batch filter dialogs: their dialog ids and the handlers the
 * dialog-event routing calls. */
#ifndef VEXA_FILTERING_H
#define VEXA_FILTERING_H

#include "../host/fdk_types.h"
#include "../plugin/vexa_active_schemes.h"
#include "vexa_batch.h"

FDK_BEGIN_DECLS

/* ---- the active filter scheme and the filter engine */
/* Prints the active filter scheme to the console. */
void vexa_PrintFilterSchemeParms(void);

/* ---- restoring */
/* Takes the named condition off the document's table rows and text (leaving their other
 * conditions) and shows all conditional text; a confirmed cancel sets qf_userAborted. */
void vexa_RestoreFilteredContent(FdkObjectId doc, const char *conditionName);
/* Restores the document (0: the active one), with ask 1 after asking first, with notify 1
 * telling the registered client; 1 when restored to the end. */
int vexa_RestoreDocument(FdkObjectId doc, int ask, int notify);
/* Restores every open document of the book (0: the active one); 1 when restored to the end. */
int vexa_RestoreBook(FdkObjectId book, int ask);

/* ---- filter scheme options */
/* The active filter scheme's space-delimited-values and EDD-defaults flags. */
void vexa_SetActiveFilterSchemeFlags(int spaceDelimited, int includeEddDefaults);

/* ---- filter dialog (dialog 5) */
extern FdkObjectId vexa_filterDialog;
/* The filter dialog for a document (4) or a book (5). */
void vexa_OpenFilterDialog(int kind, int prepareOnly);
void vexa_ChooseFilterConfigFile(FdkObjectId dialog, int selectOpen);
/* The dialog's items from the active scheme and the filter options. */
void vexa_InitFilterDialog(void);
void vexa_FillFilterSchemePopup(void);
void vexa_EditCustomFilterScheme(int isNew);
void vexa_BrowseFilterTargetFolder(void);
/* 1 accepted, 0 the dialog stays. */
int vexa_AcceptFilterDialog(void);
void vexa_CloseFilterDialog(void);

/* ---- batch filter dialogs (dialogs 12 and 13) */
/* The dialog ids and the batch globals: vexa_batch.h. */
void vexa_OpenBatchFilterDialog(int prepareOnly);
void vexa_BrowseBatchFilterFile(int item);
void vexa_RefreshBatchFilterDialog(void);
void vexa_ViewBatchFilterSchemes(void);
/* Non-zero when the batch run went ahead. */
int vexa_ContinueBatchFilter(void);
void vexa_CloseBatchFilterDialog(void);
/* Batch Filter (2), run nested in Continue: 1 when the dialog ran (its items stay readable until
 * it is closed), 0 when its resource is missing or with prepareOnly. */
int vexa_OpenBatchFilterOptions(int prepareOnly);
void vexa_RefreshBatchFilterOptions(void);
void vexa_BrowseVariableTemplatesFolder(int item);
int vexa_CheckVariableTemplates(int showResult);

FDK_END_DECLS

#endif
