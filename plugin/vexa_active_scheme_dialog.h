/* The active-scheme dialog: choosing the active coloring, validation or filter scheme from a
 * category of the main settings document or from a document holding scheme tables (the active
 * names: vexa_active_schemes.h). The scheme list's refill after a category pick is
 * vexa_RefreshActiveSchemePopup (vexa_settings_dialogs.h). */
#ifndef VEXA_ACTIVE_SCHEME_DIALOG_H
#define VEXA_ACTIVE_SCHEME_DIALOG_H

#include "../host/fdk_types.h"

/* Kinds of the dialog: the coloring runs and command, the validation runs and command, the filter
 * command. */
enum { VEXA_ASD_COLOR_DOC = 14, VEXA_ASD_COLOR_BOOK = 15, VEXA_ASD_COLORING = 18, VEXA_ASD_VALIDATE_DOC = 22,
       VEXA_ASD_VALIDATE_BOOK = 23, VEXA_ASD_VALIDATION = 24, VEXA_ASD_FILTER = 25 };

FDK_BEGIN_DECLS

/* Show the dialog before coloring and validation runs: on at every start-up, changed only by the
 * dialog's check box. */
extern int vexa_showColoringSchemeDialog;
extern int vexa_showValidationSchemeDialog;

/* The dialog for one of the kinds above; the load result: 1 loaded, 0 refused or cancelled, or
 * the kind's loader's other result. */
int vexa_OpenActiveSchemeDialog(int kind);

FDK_END_DECLS

#endif
