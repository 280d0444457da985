// Scheme tables inside documents.
#include "vexa_scheme_tables.h"

#include "vexa_unavailable.h"

int vexa_CheckSchemeTable(FdkObjectId doc, FdkObjectId table, int kind, int showMessages) {
    (void)doc;
    (void)table;
    (void)kind;
    (void)showMessages;
    return vexa_NotAvailable("Check Tabular Scheme Data");
}
