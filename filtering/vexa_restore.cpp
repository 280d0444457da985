// Restoring filtered documents and books.
#include "vexa_filtering.h"

#include "../plugin/vexa_unavailable.h"

int vexa_RestoreDocument(FdkObjectId doc, int ask, int notify) {
    (void)doc;
    (void)ask;
    (void)notify;
    return vexa_NotAvailable("Restore Document");
}

int vexa_RestoreBook(FdkObjectId book, int ask) {
    (void)book;
    (void)ask;
    return vexa_NotAvailable("Restore Book");
}
