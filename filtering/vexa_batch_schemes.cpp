// The filter schemes of a batch's scheme data document.
#include "vexa_batch.h"

#include "../doclib/qf_paths_files.h"
#include "../doclib/qf_session_docs.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "../plugin/vexa_main_settings.h"
#include "../plugin/vexa_scheme_tables.h"
#include "../xpath/xpath_entry.h"

// Tells what scheme data an open document holds and lists its filter scheme names.
// vexa_GetConfigDocKind gives 0 for a null document or one with nothing found. It gives 2 when the
// XPath search for scheme names under FilterSchemes returns more than 100, and otherwise 1 when
// scheme tables of the asked kind exist. vexa_ListConfigSchemeNames reads scheme-table names for
// kind 1 or one category's Scheme names for kind 2, working out the kind when 0 is passed.
int vexa_GetConfigDocKind(FdkObjectId doc, int tableKind) {
    if (!doc)
        return 0;
    if (xpath_FindFirst(doc, 0, "/*//FilterSchemes/Scheme/SchemeSettings/Name", nullptr, nullptr, 0) > 100)
        return 2;
    FdkInts tables = vexa_ListSchemeTables(doc, tableKind, VEXA_SCHEME_TABLE_ANY);
    int kind = tables.len ? 1 : 0;
    FdkFreeInts(&tables);
    return kind;
}

FdkStrings vexa_ListConfigSchemeNames(FdkObjectId doc, const char *category, int kind, int tableKind, int subtype,
                                      int keepDuplicates, int reportDuplicates) {
    FdkStrings none{0, nullptr};
    if (!kind)
        kind = vexa_GetConfigDocKind(doc, tableKind);
    if (kind == 1)
        return vexa_ListSchemeTableNames(doc, tableKind, subtype, keepDuplicates, reportDuplicates);
    if (kind != 2)
        return none;
    // The category travels as a literal quoted with the quote kind it lacks.
    char *literal = vexa_XPathLiteral(category);
    // A category that cannot be quoted gives an empty list.
    if (!literal)
        return none;
    int n = FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer,
                       "//SchemeCategory[CategorySettings/Name[.=%s]]/FilterSchemes/Scheme/SchemeSettings/Name", literal);
    qf_StrFree(&literal);
    // A failed or truncated format leaves the query unrun and the list empty.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof qf_formatBuffer)
        return none;
    char *query = qf_StrCopy(qf_formatBuffer);
    FdkStrings names = xpath_FindAllValues(doc, 0, 0, query, 0);
    qf_StrFree(&query);
    return names;
}

FdkStrings vexa_ListOpenConfigDocs(int fileNames, int addLocal) {
    FdkStrings names{0, nullptr};
    // shown documents with a path: the held main settings document is hidden and not listed
    FdkInts docs = qf_GetOpenDocIds(1, 0, 0, 0);
    for (uint32_t i = 0; i < docs.len; i++) {
        FdkObjectId doc = static_cast<FdkObjectId>(docs.val[i]);
        int kind = vexa_GetConfigDocKind(doc, 2);
        if (kind != 1 && kind != 2)
            continue;
        // A file name from qf_GetFileName is freed with qf_StrFree and a path from FdkGetString
        // with FdkFreeString. A missing one is listed as an empty string.
        char *name = fileNames ? qf_GetFileName(doc, "") : FdkGetString(0, doc, FDK_P_DOC_PATH);
        qf_StrListAppend(&names, name ? name : "");
        if (fileNames)
            qf_StrFree(&name);
        else
            FdkFreeString(name);
    }
    qf_IntListFree(&docs);
    if (addLocal)
        qf_StrListAppend(&names, VEXA_LOCAL_MAIN_SETTINGS);
    return names;
}

int vexa_GetBatchSchemeTypes(void) {
    int classic = qf_IsItemChecked(vexa_batchFilterDialog1, 14);
    int xpath = qf_IsItemChecked(vexa_batchFilterDialog1, 15);
    // Both boxes give 3 and only item 14 gives 1. Only item 15, or neither, gives 2.
    return classic && xpath ? 3 : classic ? 1 : 2;
}
