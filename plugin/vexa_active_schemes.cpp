// The active scheme names.
#include "vexa_active_schemes.h"

#include "../host/fdk_base.h"

char *vexa_activeCategory = nullptr;
char *vexa_activeColoringScheme = nullptr;
char *vexa_activeFilterScheme = nullptr;
char *vexa_activeValidationScheme = nullptr;

// A null list prints only the heading. A nameless attribute prints an empty name, and an attribute
// without values prints only its name line.
void vexa_PrintSchemeAttributes(const FdkAttributes *attrs) {
    FdkPrintf("\n\nScheme Attributes:");
    for (uint32_t a = 0; attrs && a < attrs->len; a++) {
        const FdkAttribute *attr = &attrs->val[a];
        FdkPrintf("\n\n - Attribute:  %s", attr->name ? attr->name : "");
        for (uint32_t v = 0; v < attr->values.len; v++)
            FdkPrintf("\n   - Value:  %s", attr->values.val[v]);
    }
}
