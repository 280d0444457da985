/* Scheme tables inside documents (command 25). */
#ifndef VEXA_SCHEME_TABLES_H
#define VEXA_SCHEME_TABLES_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* 0 when the table has problems, else its kind. */
int vexa_CheckSchemeTable(FdkObjectId doc, FdkObjectId table, int kind, int showMessages);

FDK_END_DECLS

#endif
