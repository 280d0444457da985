/* Validation: the active validation scheme and its loading, validation runs. */
#ifndef VEXA_VALIDATION_H
#define VEXA_VALIDATION_H

#include "../host/fdk_types.h"
#include "../plugin/vexa_active_schemes.h"

/* Validation kinds: an edited element, a selection, a document, a book. */
enum { VEXA_VALIDATE_EDITED = 20, VEXA_VALIDATE_SELECTION = 21, VEXA_VALIDATE_DOC = 22, VEXA_VALIDATE_BOOK = 23 };

FDK_BEGIN_DECLS

/* 1 loaded, 11 not found, 12 refused, 0 when no main settings document is held open. */
int vexa_LoadValidationScheme(const char *category, const char *scheme, int showError);
void vexa_PrintValSchemeParms(void);
/* -1 when nothing was found, else the number of the check of the element's last finding. */
int vexa_ValidateElement(FdkObjectId doc, FdkObjectId element, int kind);
void vexa_RunValidationCommand(int kind, int showStatus, FdkObjectId element);

FDK_END_DECLS

#endif
