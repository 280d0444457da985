// Loading the active validation scheme from the main settings document or from a validation
// scheme table, and printing it.
#include "vexa_validation.h"

#include "../doclib/qf_text_cells.h"
#include "../foundation/qf_debug_log.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "../plugin/vexa_local_settings.h"
#include "../plugin/vexa_active_schemes.h"
#include "../plugin/vexa_main_settings.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_scheme_tables.h"
#include "../xpath/xpath_entry.h"

// Attribute entries of the loaded validation scheme, each a name with its list of values; both
// loaders fill it and vexa_FreeValidationScheme empties it.
FdkAttributes vexa_validationAttrs = {0, nullptr};
// Set by whichever loader ran last; clearSettings sets this and the three flags below back to 0.
int vexa_valSpaceDelimited = 0;
int vexa_valIncludeEddDefaults = 0;
int vexa_valIgnoreCase = 0;
int vexa_valAllFlows = 0;

namespace {

// A category or scheme name is refused when it is empty or equals VEXA_NONE, compared without
// regard to case.
int refusedName(const char *name) {
    return qf_StrIsEmpty(name) || qf_StrIEqual(name, VEXA_NONE);
}

void clearSettings(void) {
    vexa_valSpaceDelimited = vexa_valIncludeEddDefaults = vexa_valIgnoreCase = vexa_valAllFlows = 0;
}

FdkAttribute *addEntry(const char *name) {
    return qf_AttrListAddNamed(&vexa_validationAttrs, name);
}

// The parameters print when the caller asks, when qf_debugMode is 1, or when vexa_printSchemeParms
// is set, so debug mode prints even when print is 0.
void printIfAsked(int print) {
    if (print || qf_debugMode == 1 || vexa_printSchemeParms)
        vexa_PrintValSchemeParms();
}

} // namespace

// Each loader calls this before filling, so a load replaces the earlier scheme instead of adding
// to it; vexa_activeValidationScheme is left untouched here.
void vexa_FreeValidationScheme(void) {
    qf_AttrListFree(&vexa_validationAttrs);
    clearSettings();
}

// Returns 1 when loaded, 0 without a main settings document, 12 for a refused category or scheme
// name, and 11 when no scheme element is found.
int vexa_LoadValidationScheme(const char *category, const char *scheme, int showError) {
    FdkObjectId doc = vexa_mainSettingsDoc;
    if (!doc)
        return 0;
    // Returns before anything is changed, so the active scheme name and the loaded entries stay as
    // they were.
    if (refusedName(category) || refusedName(scheme))
        return 12;
    FdkObjectId schemeElem = vexa_FindSchemeElement(doc, category, VEXA_VALIDATION_SCHEMES, scheme);
    if (!schemeElem) {
        if (showError)
            vexa_ShowMessage("VEXA_MSG_VAL_GEN_7");
        // Only this failure resets the active scheme name; the entries and flags already loaded
        // are freed only after a scheme element is found.
        qf_StrAssign(&vexa_activeValidationScheme, VEXA_NONE);
        return 11;
    }
    vexa_FreeValidationScheme();
    vexa_valIncludeEddDefaults = vexa_SettingsFlag(doc, schemeElem, "SchemeSettings/IncludeEDDDefaults");
    vexa_valSpaceDelimited = vexa_SettingsFlag(doc, schemeElem, "SchemeSettings/SpaceDelimitedVals");
    vexa_valIgnoreCase = vexa_SettingsFlag(doc, schemeElem, "SchemeSettings/IgnoreCaseSensitivity");
    vexa_valAllFlows = vexa_SettingsFlag(doc, schemeElem, "SchemeSettings/ProcessAllFlows");
    // Each Attribute child adds one entry, named by its Name text read up to 255 characters, with
    // the texts of its Value children as values.
    FdkInts attrs = xpath_FindAll(doc, schemeElem, "Attribute", 0, nullptr, 0);
    for (uint32_t i = 0; i < attrs.len; i++) {
        char *name = vexa_SettingsText(doc, attrs.val[i], "Name", 255);
        FdkAttribute *a = addEntry(name);
        qf_StrFree(&name);
        a->values = xpath_FindAllValues(doc, attrs.val[i], 0, "Value", 0);
    }
    qf_IntListFree(&attrs);
    printIfAsked(0);
    return 1;
}

int vexa_LoadValidationSchemeFromTable(FdkObjectId doc, FdkObjectId table, const char *name, int showError,
                                       int print) {
    // A document with no table given falls back to finding the validation scheme table by name; a
    // table that is given is used as it is.
    if (FDK_KIND_OF(doc) == FDK_KIND_DOC && !table)
        table = vexa_FindSchemeTableByName(doc, VEXA_SCHEME_TABLE_VALIDATION, name);
    if (FDK_KIND_OF(doc) != FDK_KIND_DOC || FDK_KIND_OF(table) != FDK_KIND_TABLE) {
        if (showError)
            vexa_ShowMessage("VEXA_MSG_GEN_30");
        qf_StrAssign(&vexa_activeValidationScheme, VEXA_NONE);
        return 0;
    }
    vexa_FreeValidationScheme();

    // Settings and the attribute rows, in order.
    FdkInts attrRows;
    qf_IntListInit(&attrRows, 0, 0);
    for (FdkObjectId row = FdkGetId(doc, table, FDK_P_TABLE_FIRST_ROW); row; row = FdkGetId(doc, row, FDK_P_ROW_NEXT)) {
        // Rows whose FDK_P_ROW_TYPE is not 1 are passed over.
        if (FdkGetInt(doc, row, FDK_P_ROW_TYPE) != 1)
            continue;
        // Column 1 holds the label that picks the setting and column 2 its value; for Attribute
        // rows column 2 is the attribute name.
        char *label = qf_GetCellText(doc, row, 1, 0, 0, 1);
        char *value = qf_GetCellText(doc, row, 2, 0, 0, 1);
        if (qf_StrIEqual(label, "Name"))
            qf_StrAssign(&vexa_activeValidationScheme, value);
        else if (qf_StrStartsWith(label, "Consider EDD", 0))
            vexa_valIncludeEddDefaults = qf_StrToBool(value, 0);
        else if (qf_StrStartsWith(label, "Ignore case", 0))
            vexa_valIgnoreCase = qf_StrToBool(value, 0);
        else if (qf_StrStartsWith(label, "Consider whitespace", 0))
            vexa_valSpaceDelimited = qf_StrToBool(value, 0);
        else if (qf_StrStartsWith(label, "Process all flows", 0))
            vexa_valAllFlows = qf_StrToBool(value, 0);
        else if (qf_StrIEqual(label, "Attribute") && *value)
            qf_IntListPush(&attrRows, static_cast<int>(row));
        qf_StrFree(&label);
        qf_StrFree(&value);
    }

    // One entry per attribute row; a row that repeats an earlier row's attribute adds its values
    // to that entry and stays in place as "<invalid>" without values.
    for (uint32_t i = 0; i < attrRows.len; i++)
        addEntry(VEXA_INVALID_ATTR);
    for (uint32_t i = 0; i < attrRows.len; i++) {
        FdkObjectId row = static_cast<FdkObjectId>(attrRows.val[i]);
        char *attrName = qf_GetCellText(doc, row, 2, 0, 0, 1);
        FdkStrings values = qf_GetCellTexts(doc, row, 3, 0, 0, 0, 1);
        uint32_t earlier = i;
        for (uint32_t k = 0; k < i; k++)
            if (qf_StrEqual(vexa_validationAttrs.val[k].name, attrName)) {
                earlier = k;
                break;
            }
        FdkAttribute *entry = &vexa_validationAttrs.val[earlier];
        // Only the first row for a name reaches this branch and takes over its value list as read,
        // empty texts included; such lists must not be freed here.
        if (earlier == i) {
            qf_StrAssign(&entry->name, attrName);
            qf_StrListFree(&entry->values);
            entry->values = values;
        } else {
            // Example: rows A(x,y), B(z), A(y,w) give A{x,y,w}, B{z} and a third entry still named
            // VEXA_INVALID_ATTR. Values that are empty or already in the list are skipped.
            for (uint32_t v = 0; v < values.len; v++)
                if (*values.val[v] && qf_StrListIndexOf(&entry->values, values.val[v], 1) < 0)
                    qf_StrListAppend(&entry->values, values.val[v]);
            // In this branch the row's list is not kept by any entry, so it is freed.
            qf_StrListFree(&values);
        }
        qf_StrFree(&attrName);
    }
    qf_IntListFree(&attrRows);
    printIfAsked(print);
    return 1;
}

void vexa_PrintValSchemeParms(void) {
    const char *dashes = "-----------------------------------------------------------";
    FdkPrintf("\n\n%s\n%s", dashes, dashes);
    FdkPrintf("\nVEXA - Active Validation Scheme Parameters");
    // The category and the scheme name may be null, and each is then printed as an empty string.
    FdkPrintf("\n(Current category - %s)", vexa_activeCategory ? vexa_activeCategory : "");
    FdkPrintf("\n%s", dashes);
    FdkPrintf("\n\nName: %s", vexa_activeValidationScheme ? vexa_activeValidationScheme : "");
    // Both loaders print the same type line.
    FdkPrintf("\nType: \"Classic\" scheme");
    FdkPrintf("\n\nGeneral settings:");
    FdkPrintf(vexa_valIncludeEddDefaults ? "\n\n - Include EDD defaults:  Yes" : "\n\n - Include EDD defaults:  No");
    FdkPrintf(vexa_valIgnoreCase ? "\n - Ignore case:  Yes" : "\n - Ignore case:  No");
    FdkPrintf(vexa_valSpaceDelimited ? "\n - Space delimited vals:  Yes" : "\n - Space delimited vals:  No");
    FdkPrintf(vexa_valAllFlows ? "\n - Process all flows:  Yes" : "\n - Process all flows:  No");
    vexa_PrintSchemeAttributes(&vexa_validationAttrs);
    FdkPrintf("\n\n%s", dashes);
}
