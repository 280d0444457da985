/* The active-scheme dialog (the active names: vexa_active_schemes.h). */
#ifndef VEXA_ACTIVE_SCHEME_DIALOG_H
#define VEXA_ACTIVE_SCHEME_DIALOG_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

extern int vexa_showColoringSchemeDialog;
extern int vexa_showValidationSchemeDialog;

/* The dialog for kind 18 coloring, 24 validation or 25 filter; the load result (1 loaded). */
int vexa_OpenActiveSchemeDialog(int kind);

FDK_END_DECLS

#endif
