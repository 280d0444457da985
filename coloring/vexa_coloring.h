/* Coloring: the active coloring scheme and its loading, the coloring runs. */
#ifndef VEXA_COLORING_H
#define VEXA_COLORING_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

extern char *vexa_activeColoringScheme; /* "<none>" until one is loaded */

/* Loads the scheme from the held main settings document: 1 loaded, 11 not found, 12 refused. */
int vexa_LoadColoringScheme(const char *category, const char *scheme, int showError);
/* Prints the active coloring scheme to the console. */
void vexa_PrintColoringSchemeParms(void);
/* Colors (10 selection, 14 document, 15 book) or uncolors (16 document, 17 book) the document or
 * book (0: the active one); the run's result code. */
int vexa_RunColoringCommand(FdkObjectId docOrBook, int code, int askScheme, int showStatus, int showMessages);

FDK_END_DECLS

#endif
