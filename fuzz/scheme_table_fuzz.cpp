// Fuzz target of the scheme tables in documents: any document is searched for scheme tables, each
// table told by its title, named, checked as Check Tabular Scheme Data checks it (a sound table is
// made the active scheme of its kind) and read by the loader of each kind; never a crash, hang,
// leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>

#include "coloring/vexa_color_scheme.h"
#include "coloring/vexa_validation.h"
#include "filtering/vexa_filter_scheme.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "fuzz_session.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/fdk.h"
#include "plugin/vexa_messages.h"
#include "plugin/vexa_scheme_tables.h"

namespace {

constexpr int kMostTables = 8; // each check reads the whole table again

void freeActiveSchemes() {
    vexa_FreeColorRules();
    vexa_FreeFilterRows();
    vexa_FreeValidationScheme();
}

void readTables(FdkObjectId doc) {
    int n = 0;
    for (FdkObjectId table = FdkGetId(0, doc, FDK_P_DOC_FIRST_TABLE); table && n < kMostTables;
         table = FdkGetId(doc, table, FDK_P_TABLE_NEXT), n++) {
        int subtype = 0;
        int kind = vexa_GetSchemeTableKind(doc, table, &subtype);
        if (kind < VEXA_SCHEME_TABLE_NONE || kind > VEXA_SCHEME_TABLE_VALIDATION)
            fuzz::fault("scheme table", "a table of kind " + std::to_string(kind));
        char *name = vexa_GetSchemeTableName(doc, table);
        vexa_IsSchemeTableNameDuplicate(doc, table, name, kind);
        int checked = vexa_CheckSchemeTable(doc, table, 0, 1);
        if (checked && checked != kind)
            fuzz::fault("scheme table", "a table of kind " + std::to_string(kind) + " checked as kind " +
                                            std::to_string(checked));
        freeActiveSchemes();
        if (kind == VEXA_SCHEME_TABLE_COLORING)
            vexa_LoadColoringSchemeFromTable(doc, table, name, 1, 1);
        else if (kind == VEXA_SCHEME_TABLE_FILTER && vexa_LoadFilterSchemeFromTable(doc, table, name, 1, 1) == 1)
            vexa_CheckFilterSchemeExpressions(1);
        else if (kind == VEXA_SCHEME_TABLE_VALIDATION)
            vexa_LoadValidationSchemeFromTable(doc, table, name, 1, 1);
        freeActiveSchemes();
        // A table found by its name is one of its kind.
        if (kind && *name) {
            FdkObjectId found = vexa_FindSchemeTableByName(doc, kind, name);
            if (found && vexa_GetSchemeTableKind(doc, found, nullptr) != kind)
                fuzz::fault("scheme table", "a table found by name is of another kind");
        }
        qf_StrFree(&name);
    }
    for (int kind = VEXA_SCHEME_TABLE_COLORING; kind <= VEXA_SCHEME_TABLE_VALIDATION; kind++) {
        FdkStrings names = vexa_ListSchemeTableNames(doc, kind, VEXA_SCHEME_TABLE_ANY, 0, 1);
        qf_StrListFree(&names);
        FdkInts tables = vexa_ListSchemeTables(doc, kind, VEXA_SCHEME_TABLE_ANY);
        FdkFreeInts(&tables);
    }
    vexa_FindDuplicateSchemeTableNames(doc, 0);
    vexa_FreeSchemeDocs();
}

} // namespace


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::nextInput();
    std::string text(reinterpret_cast<const char *>(data), size);
    FdkObjectId doc = emu::openFromText(text, "C:\\VEXA\\tables.fm");
    if (doc) {
        // Caches fill on the first reading (translated labels, messages): a second reading of the
        // same tables keeps no more host-kit blocks than the first. The latest message texts are
        // kept in a ring of their own, emptied before each count.
        readTables(doc);
        vexa_FreeMessageTexts();
        long live = emu::liveBlocks();
        readTables(doc);
        vexa_FreeMessageTexts();
        if (emu::liveBlocks() != live)
            fuzz::fault("scheme table", "host-kit blocks left unfreed: " + std::to_string(emu::liveBlocks() - live));
    }
    fuzz::closeEverything();
    return 0;
}
