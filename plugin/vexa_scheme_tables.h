/* Schemes written as tables inside ordinary documents (scheme tables; a document that holds them
 * is a config file in the dialogs): telling a scheme table and its kind from its title, finding
 * tables and their names, the documents whose tables were made active, and the check of command
 * 25. The loaders that turn a table into the active scheme belong to each scheme kind. */
#ifndef VEXA_SCHEME_TABLES_H
#define VEXA_SCHEME_TABLES_H

#include "../host/fdk_types.h"

/* Scheme-table kinds (0: not a scheme table) and subtypes (3: either, in queries). */
enum { VEXA_SCHEME_TABLE_NONE = 0, VEXA_SCHEME_TABLE_COLORING = 1, VEXA_SCHEME_TABLE_FILTER = 2,
       VEXA_SCHEME_TABLE_VALIDATION = 3 };
enum { VEXA_SCHEME_TABLE_CLASSIC = 1, VEXA_SCHEME_TABLE_XPATH = 2, VEXA_SCHEME_TABLE_ANY = 3 };
/* The category prefix of a scheme-table document (translated through "VEXA - Filtering" or the
 * active-scheme dialog's table). */
#define VEXA_CONFIG_FILE_PREFIX "CONFIG FILE: "

FDK_BEGIN_DECLS

/* The documents whose tables the check command made active. */
extern FdkInts vexa_schemeDocs;
/* The path of the last such document (heap string; shared with the filter dialogs). */
extern char *vexa_configFileBrowsePath;

/* The table's kind 0..3 by its title (doc 0: the active document; table 0: the table that holds
 * the document's text selection); *subtype (when given) is written for a scheme table: 2 when a
 * body row is labelled "Expressions", else 1. */
int vexa_GetSchemeTableKind(FdkObjectId doc, FdkObjectId table, int *subtype);
/* The document's tables of that kind (and subtype, unless 3) in the document's table order. */
FdkInts vexa_ListSchemeTables(FdkObjectId doc, int kind, int subtype);
/* New string: the second cell of the first body row labelled "Name" (any case); "" when none. */
char *vexa_GetSchemeTableName(FdkObjectId doc, FdkObjectId table);
/* The first table of the kind whose "Name" row (label compared exactly) names it exactly; 0. */
FdkObjectId vexa_FindSchemeTableByName(FdkObjectId doc, int kind, const char *name);
/* The names of those tables in table order, empty names left out; keepDuplicates 0 lists each
 * name once, and reportDuplicates 1 then shows one alert listing the repeated names. */
FdkStrings vexa_ListSchemeTableNames(FdkObjectId doc, int kind, int subtype, int keepDuplicates,
                                     int reportDuplicates);
/* 1 when more than one table of the table's kind (table 0: of the kind given) has that name. */
int vexa_IsSchemeTableNameDuplicate(FdkObjectId doc, FdkObjectId table, const char *name, int kind);
/* The first remembered document whose file name or whole path equals the name (any case); 0. */
FdkObjectId vexa_FindSchemeDocByName(const char *name);
/* Drops every remembered document that no longer gives a first table; the count left. */
int vexa_PruneSchemeDocs(void);
/* 0 when the table has problems, else its kind (doc 0: the active document; table 0: the table
 * of the selection; kind 0: any). With showMessages the problems are shown and a sound table can
 * be made the active scheme of its kind. */
int vexa_CheckSchemeTable(FdkObjectId doc, FdkObjectId table, int kind, int showMessages);
/* For the kind given, or for kinds 1, 2 and 3 in turn: the first kind in which a table name
 * occurs more than once; 0 when none. */
int vexa_FindDuplicateSchemeTableNames(FdkObjectId doc, int kind);
/* Frees the remembered documents and the browse path (end of a session). */
void vexa_FreeSchemeDocs(void);

FDK_END_DECLS

#endif
