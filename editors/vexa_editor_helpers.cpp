// Helpers the scheme editors share.
#include "vexa_editors.h"

#include "../foundation/qf_lists.h"
#include "../plugin/vexa_main_settings.h"
#include "../xpath/xpath_entry.h"

FdkStrings vexa_ListCategoryNames(int classic, int xpath) {
    FdkStrings names{0, nullptr};
    FdkObjectId doc = vexa_mainSettingsDoc;
    if (!doc)
        return names;
    const char *queries[2] = {classic ? "//SchemeCategories/SchemeCategory/CategorySettings/Name" : nullptr,
                              xpath ? "//SchemeCategories_XPath/SchemeCategory/CategorySettings/Name" : nullptr};
    for (const char *query : queries) {
        if (!query)
            continue;
        FdkStrings found = xpath_FindAllValues(doc, 0, 0, query, 0);
        for (uint32_t i = 0; i < found.len; i++)
            qf_StrListAppend(&names, found.val[i]);
        qf_StrListFree(&found);
    }
    return names;
}
