/* Validation: the active validation scheme and its loading, validation runs. */
#ifndef VEXA_VALIDATION_H
#define VEXA_VALIDATION_H

#include "../host/fdk_types.h"
#include "../plugin/vexa_active_schemes.h"

/* Validation kinds: an edited element, a selection, a document, a book. */
enum { VEXA_VALIDATE_EDITED = 20, VEXA_VALIDATE_SELECTION = 21, VEXA_VALIDATE_DOC = 22, VEXA_VALIDATE_BOOK = 23 };

/* The entry name a duplicate attribute row of a validation scheme table leaves behind. */
#define VEXA_INVALID_ATTR "<invalid>"
/* The value that allows an attribute to be empty. */
#define VEXA_NO_VALUE "<no value>"

FDK_BEGIN_DECLS

/* ---- the active validation scheme (its name: vexa_activeValidationScheme, "<none>" for none;
 * its category: the shared vexa_activeCategory) */
/* One entry per attribute of the scheme: its name and its allowed values. */
extern FdkAttributes vexa_validationAttrs;
extern int vexa_valSpaceDelimited;     /* SpaceDelimitedVals */
extern int vexa_valIncludeEddDefaults; /* IncludeEDDDefaults */
extern int vexa_valIgnoreCase;         /* IgnoreCaseSensitivity */
extern int vexa_valAllFlows;           /* ProcessAllFlows */

/* From the main settings document held in vexa_mainSettingsDoc: 1 loaded, 11 not found (the
 * name becomes "<none>"), 12 refused (empty or "<none>" names: nothing changed), 0 when no main
 * settings document is held. The caller records the category and the name on success. */
int vexa_LoadValidationScheme(const char *category, const char *scheme, int showError);
/* From a validation scheme table of the document (table 0: the validation table of that name);
 * the table's "Name" row names the active scheme. 1 loaded, 0 failed (the name becomes "<none>").
 * print 1 prints the scheme. */
int vexa_LoadValidationSchemeFromTable(FdkObjectId doc, FdkObjectId table, const char *name, int showError,
                                       int print);
/* Prints the active validation scheme to the host console. */
void vexa_PrintValSchemeParms(void);
/* Frees the attribute list and clears the settings (the name stays). */
void vexa_FreeValidationScheme(void);

/* -1 when nothing was found, else the number of the check of the element's last finding. */
int vexa_ValidateElement(FdkObjectId doc, FdkObjectId element, int kind);
void vexa_RunValidationCommand(int kind, int showStatus, FdkObjectId element);

FDK_END_DECLS

#endif
