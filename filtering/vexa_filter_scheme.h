/* The active filter scheme: its rows and settings, loaded from a filter scheme of the main
 * settings document or from a filter scheme table of a document, and the check of its XPath
 * expressions. Its name is vexa_activeFilterScheme ("<none>" for none), its category the shared
 * vexa_activeCategory (plugin/vexa_active_schemes.h). */
#ifndef VEXA_FILTER_SCHEME_H
#define VEXA_FILTER_SCHEME_H

#include "../host/fdk_types.h"
#include "../plugin/vexa_active_schemes.h"

/* The single entry of an XPath scheme's rows. */
#define VEXA_FILTER_EXPRESSIONS_ENTRY "Expressions"

FDK_BEGIN_DECLS

extern int vexa_filterIsXPath;            /* an XPath scheme, else classic */
extern int vexa_filterNegativeLogic;      /* the verdict of an XPath scheme is inverted */
extern int vexa_filterIncludeEddDefaults; /* IncludeEDDDefaults */
extern int vexa_filterSpaceDelimited;     /* SpaceDelimitedVals */
extern int vexa_filterIgnoreCase;         /* IgnoreCaseSensitivity */
extern int vexa_filterAllFlows;           /* ProcessAllFlows */
/* Classic: one entry per attribute row (its name, the values the row accepts); XPath: one entry
 * "Expressions" whose values are the expressions. */
extern FdkAttributes vexa_filterRows;

/* From the settings document (0: the held main settings document): 1 loaded; 0 without a
 * settings document or when an expression fails the check (the name becomes "<none>"); 12 for an
 * empty or "<none>" name or when there is no such scheme. The caller sets vexa_activeFilterScheme
 * on success. */
int vexa_LoadFilterScheme(FdkObjectId settingsDoc, const char *category, const char *scheme, int showError);
/* From a filter scheme table of the document (table 0: the filter table of that name); the
 * table's "Name" row names the active scheme. 1 loaded, 0 otherwise. print 1 prints it. */
int vexa_LoadFilterSchemeFromTable(FdkObjectId doc, FdkObjectId table, const char *name, int showError, int print);
/* 1 when the active scheme is classic, has no rows or every expression parses and begins with
 * "/"; else 0. Every expression is checked; the errors go to the XPath error report. */
int vexa_CheckFilterSchemeExpressions(int showError);
/* Frees the rows (the flags and the name stay). */
void vexa_FreeFilterRows(void);

FDK_END_DECLS

#endif
