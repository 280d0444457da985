// The filter engine.
#include "vexa_filtering.h"

#include "../host/fdk.h"
#include "vexa_filter_scheme.h"

void vexa_PrintFilterSchemeParms(void) {
    const char *dashes = "-----------------------------------------------------------";
    FdkPrintf("\n\n%s\n%s", dashes, dashes);
    FdkPrintf("\nVEXA - Active Filter Scheme Parameters");
    FdkPrintf("\n(Current category - %s)", vexa_activeCategory ? vexa_activeCategory : "");
    FdkPrintf("\n%s", dashes);
    FdkPrintf("\n\nName: %s", vexa_activeFilterScheme ? vexa_activeFilterScheme : "");
    FdkPrintf(vexa_filterIsXPath ? "\nType: XPath scheme" : "\nType: \"Classic\" scheme");
    FdkPrintf("\n\nGeneral settings:");
    FdkPrintf(vexa_filterIncludeEddDefaults ? "\n\n - Include EDD defaults:  Yes" : "\n\n - Include EDD defaults:  No");
    if (!vexa_filterIsXPath) {
        FdkPrintf(vexa_filterIgnoreCase ? "\n - Ignore case:  Yes" : "\n - Ignore case:  No");
        FdkPrintf(vexa_filterSpaceDelimited ? "\n - Space delimited vals:  Yes" : "\n - Space delimited vals:  No");
    }
    FdkPrintf(vexa_filterAllFlows ? "\n - Process all flows:  Yes" : "\n - Process all flows:  No");
    FdkPrintf(vexa_filterNegativeLogic ? "\n - Use negative logic:  Yes" : "\n - Use negative logic:  No");
    if (vexa_filterIsXPath) {
        FdkPrintf("\n\nExpressions:\n");
        for (uint32_t a = 0; a < vexa_filterRows.len; a++)
            for (uint32_t v = 0; v < vexa_filterRows.val[a].values.len; v++)
                FdkPrintf("\n - %s", vexa_filterRows.val[a].values.val[v]);
    } else {
        FdkPrintf("\n\nScheme Attributes:");
        for (uint32_t a = 0; a < vexa_filterRows.len; a++) {
            const FdkAttribute *row = &vexa_filterRows.val[a];
            FdkPrintf("\n\n - Attribute:  %s", row->name ? row->name : "");
            for (uint32_t v = 0; v < row->values.len; v++)
                FdkPrintf("\n   - Value:  %s", row->values.val[v]);
        }
    }
    FdkPrintf("\n\n%s", dashes);
}
