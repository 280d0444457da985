/* The active scheme category and the active-scheme dialog. */
#ifndef VEXA_ACTIVE_SCHEME_H
#define VEXA_ACTIVE_SCHEME_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

extern char *vexa_activeCategory; /* "<none>" until a scheme is chosen */
extern int vexa_showColoringSchemeDialog;
extern int vexa_showValidationSchemeDialog;

/* The dialog for kind 18 coloring, 24 validation or 25 filter; the load result (1 loaded). */
int vexa_OpenActiveSchemeDialog(int kind);

FDK_END_DECLS

#endif
