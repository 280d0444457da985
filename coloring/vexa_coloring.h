/* Coloring: the active coloring scheme and its loading, the coloring runs. */
#ifndef VEXA_COLORING_H
#define VEXA_COLORING_H

#include "../host/fdk_types.h"
#include "vexa_color_scheme.h"   /* the active coloring scheme and its loading */
#include "vexa_coloring_engine.h" /* the coloring runs */

FDK_BEGIN_DECLS

/* Colors (10 selection, 14 document, 15 book) or uncolors (16 document, 17 book) the document or
 * book (0: the active one); the run's result code. */
int vexa_RunColoringCommand(FdkObjectId docOrBook, int code, int askScheme, int showStatus, int showMessages);

FDK_END_DECLS

#endif
