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

/* ---- validation runs. Four checks, each switched on in the local settings, run for every
 * attribute the element has and the scheme names: 1 a value not among the scheme's values, 2 a
 * value not among those of the nearest ancestor that has the attribute, 3 no value while that
 * ancestor has one, 4 no value while the scheme does not allow "<no value>". Findings go into
 * the plug-in report, or (kind 20) into alerts; the text of an element with findings is struck
 * through when VAL_APPLY_STRIKETHROUGH_TEXT is on, and an element without findings loses an
 * earlier strikethrough. Each returns -1 when nothing was found, else the number of the check of
 * the last finding. A confirmed cancel (Esc) sets vexa_runCancelled and vexa_validationUserCancel
 * and ends the run. */

/* 1 after the latest run ended with a cancel the user confirmed. */
extern int vexa_validationUserCancel;

/* Commands 11, 12 and 13: kind 21 (selection), 22 (document) or 23 (book); element 0: the
 * selected element. */
void vexa_RunValidationCommand(int kind, int showStatus, FdkObjectId element);
/* The book's open documents in book order; a closed one is listed in the report. */
int vexa_ValidateBook(FdkObjectId book);
/* kind 22 a document of its own, 23 a document of a book run. */
int vexa_ValidateDocument(FdkObjectId doc, int kind);
int vexa_ValidateSubtree(FdkObjectId doc, FdkObjectId element, int kind);
int vexa_ValidateElement(FdkObjectId doc, FdkObjectId element, int kind);
/* Writes one finding: an alert for kind 20, else a heading, a message and a link row. */
void vexa_ReportValidationHit(int check, FdkObjectId doc, FdkObjectId element, const char *attrName,
                              const char *value, int kind);

FDK_END_DECLS

#endif
