// Loading the active filter scheme from the main settings document or from a filter scheme
// table, and checking its XPath expressions.
#include "vexa_filter_scheme.h"

#include "../doclib/qf_cancel.h"
#include "../doclib/qf_text_cells.h"
#include "../foundation/qf_debug_log.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "../plugin/vexa_local_settings.h"
#include "../plugin/vexa_main_settings.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_scheme_tables.h"
#include "../xpath/xpath_entry.h"
#include "../xpath/xpath_errors.h"
#include "vexa_filtering.h"

// Both loaders set all six flags on every successful load: the settings-document loader reads each
// from the scheme's settings, and the table loader clears them and then sets those its rows name.
int vexa_filterIsXPath = 0;
int vexa_filterNegativeLogic = 0;
int vexa_filterIncludeEddDefaults = 0;
int vexa_filterSpaceDelimited = 0;
int vexa_filterIgnoreCase = 0;
int vexa_filterAllFlows = 0;
// Freed at the start of each load. vexa_CheckFilterSchemeExpressions reads only the first entry.
FdkAttributes vexa_filterRows = {0, nullptr};

namespace {

int refusedName(const char *name) { return qf_StrIsEmpty(name) || qf_StrIEqual(name, VEXA_NONE); }

// Appends an entry under the name and returns it; every caller fills its values straight away.
FdkAttribute *addRow(const char *name) {
    return qf_AttrListAddNamed(&vexa_filterRows, name);
}

// Prints when the caller asks, when debug mode is 1, or when vexa_printSchemeParms is set.
void printIfAsked(int print) {
    if (print || qf_debugMode == 1 || vexa_printSchemeParms)
        vexa_PrintFilterSchemeParms();
}

// The expression check after a load: a failure names the scheme and leaves no active scheme.
int checkLoaded(const char *schemeName, int showError) {
    int valid = vexa_CheckFilterSchemeExpressions(showError);
    if (!valid) {
        if (showError) {
            FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText("VEXA_MSG_FILTER_36"),
                       schemeName ? schemeName : "");
            vexa_ShowMessage(qf_formatBuffer);
        }
        qf_StrAssign(&vexa_activeFilterScheme, VEXA_NONE);
    }
    return valid;
}

} // namespace

void vexa_FreeFilterRows(void) { qf_AttrListFree(&vexa_filterRows); }

void vexa_SetActiveFilterSchemeFlags(int spaceDelimited, int includeEddDefaults) {
    // Any non-zero argument is stored as 1, so the flags stay 0 or 1.
    vexa_filterSpaceDelimited = spaceDelimited ? 1 : 0;
    vexa_filterIncludeEddDefaults = includeEddDefaults ? 1 : 0;
}

int vexa_LoadFilterScheme(FdkObjectId settingsDoc, const char *category, const char *scheme, int showError) {
    // The settings document falls back to the held main settings document; with neither, the
    // answer is 0.
    FdkObjectId doc = settingsDoc ? settingsDoc : vexa_mainSettingsDoc;
    if (!doc)
        return 0;
    if (refusedName(category) || refusedName(scheme))
        return 12;
    FdkObjectId schemeElem = vexa_FindSchemeElement(doc, category, VEXA_FILTER_SCHEMES, scheme);
    if (!schemeElem) {
        if (showError)
            vexa_ShowMessage("VEXA_MSG_FILTER_3");
        return 12;
    }
    int isXPath = xpath_FindFirst(doc, schemeElem, "ancestor::SchemeCategories_XPath", nullptr, nullptr, 0) > 100;
    // The old rows are dropped before the new ones are read, so a scheme never mixes rows from two
    // loads.
    vexa_FreeFilterRows();
    vexa_filterIncludeEddDefaults = vexa_SettingsFlag(doc, schemeElem, "SchemeSettings/IncludeEDDDefaults");
    // Only an XPath scheme hands its EDD-defaults setting to the XPath engine; a classic scheme
    // leaves the engine's setting as it was.
    if (isXPath)
        xpath_SetUseAttrDefaults(vexa_filterIncludeEddDefaults);
    vexa_filterSpaceDelimited = vexa_SettingsFlag(doc, schemeElem, "SchemeSettings/SpaceDelimitedVals");
    vexa_filterIgnoreCase = vexa_SettingsFlag(doc, schemeElem, "SchemeSettings/IgnoreCaseSensitivity");
    vexa_filterAllFlows = vexa_SettingsFlag(doc, schemeElem, "SchemeSettings/ProcessAllFlows");
    vexa_filterNegativeLogic = vexa_SettingsFlag(doc, schemeElem, "SchemeSettings/UseNegativeLogic");
    vexa_filterIsXPath = isXPath;
    if (isXPath) {
        // One entry holds every XPathExpression value of the scheme.
        FdkAttribute *a = addRow(VEXA_FILTER_EXPRESSIONS_ENTRY);
        a->values = xpath_FindAllValues(doc, schemeElem, 0, "XPathExpressions/XPathExpression", 0);
    } else {
        // Each Attribute element becomes one row, named by its Name text (at most 255) and
        // accepting its Value texts. For example, Name "Audience" with Values "int" and "ext"
        // gives the row Audience → {int, ext}.
        FdkInts attrs = xpath_FindAll(doc, schemeElem, "Attribute", 0, nullptr, 0);
        for (uint32_t i = 0; i < attrs.len; i++) {
            char *name = vexa_SettingsText(doc, attrs.val[i], "Name", 255);
            FdkAttribute *a = addRow(name);
            qf_StrFree(&name);
            a->values = xpath_FindAllValues(doc, attrs.val[i], 0, "Value", 0);
        }
        qf_IntListFree(&attrs);
    }
    printIfAsked(0);
    // For a classic scheme the check always passes, so the answer is 1.
    return checkLoaded(scheme, showError);
}

int vexa_LoadFilterSchemeFromTable(FdkObjectId doc, FdkObjectId table, const char *name, int showError, int print) {
    // A table of 0 is looked up by name, but only when doc really is a document.
    if (FDK_KIND_OF(doc) == FDK_KIND_DOC && !table)
        table = vexa_FindSchemeTableByName(doc, VEXA_SCHEME_TABLE_FILTER, name);
    // A wrong kind of doc, or no table found, clears the active name and answers 0.
    if (FDK_KIND_OF(doc) != FDK_KIND_DOC || FDK_KIND_OF(table) != FDK_KIND_TABLE) {
        if (showError)
            vexa_ShowMessage("VEXA_MSG_GEN_30");
        qf_StrAssign(&vexa_activeFilterScheme, VEXA_NONE);
        return 0;
    }
    vexa_FreeFilterRows();
    // Every flag starts at 0, so a setting the table has no row for counts as off.
    vexa_filterIncludeEddDefaults = vexa_filterIgnoreCase = vexa_filterSpaceDelimited = vexa_filterAllFlows = 0;
    vexa_filterNegativeLogic = vexa_filterIsXPath = 0;

    FdkInts attrRows;
    qf_IntListInit(&attrRows, 0, 0);
    for (FdkObjectId row = FdkGetId(doc, table, FDK_P_TABLE_FIRST_ROW); row; row = FdkGetId(doc, row, FDK_P_ROW_NEXT)) {
        // Only rows of type 1 are read. Column 1 holds the label and column 2 the value.
        if (FdkGetInt(doc, row, FDK_P_ROW_TYPE) != 1)
            continue;
        char *label = qf_GetCellText(doc, row, 1, 0, 0, 1);
        char *value = qf_GetCellText(doc, row, 2, 0, 0, 1);
        // Here the table itself names the active scheme; the settings-document loader leaves that
        // to its caller.
        if (qf_StrIEqual(label, "Name")) {
            qf_StrAssign(&vexa_activeFilterScheme, value);
        } else if (qf_StrStartsWith(label, "Consider EDD", 0)) {
            vexa_filterIncludeEddDefaults = qf_StrToBool(value, 0);
        } else if (qf_StrStartsWith(label, "Ignore case", 0)) {
            vexa_filterIgnoreCase = qf_StrToBool(value, 0);
        } else if (qf_StrStartsWith(label, "Consider whitespace", 0)) {
            vexa_filterSpaceDelimited = qf_StrToBool(value, 0);
        } else if (qf_StrStartsWith(label, "Process all flows", 0)) {
            vexa_filterAllFlows = qf_StrToBool(value, 0);
        } else if (qf_StrStartsWith(label, "Use negative logic", 0)) {
            vexa_filterNegativeLogic = qf_StrToBool(value, 0);
        } else if (qf_StrStartsWith(label, "Expressions", 0) || qf_StrStartsWith(label, "XPath expressions", 0)) {
            // The first expressions row gives the expressions.
            if (vexa_filterRows.len == 0) {
                FdkAttribute *a = addRow(VEXA_FILTER_EXPRESSIONS_ENTRY);
                a->values = qf_GetCellTexts(doc, row, 2, 0, 0, 0, 1);
                // Quotes in the cell texts are straightened before the expressions reach the
                // parser.
                qf_StrListStraightenQuotes(&a->values, 0);
            }
            // Every expressions row marks the scheme as XPath, not only the first.
            vexa_filterIsXPath = 1;
        } else if (qf_StrIEqual(label, "Attribute") && *value) {
            // Attribute rows with a value are kept and read only after the whole table. An
            // expressions row anywhere in the table makes the scheme XPath, and they are then
            // ignored.
            qf_IntListPush(&attrRows, static_cast<int>(row));
        }
        qf_StrFree(&label);
        qf_StrFree(&value);
    }
    if (!vexa_filterIsXPath) {
        for (uint32_t i = 0; i < attrRows.len; i++) {
            FdkObjectId row = static_cast<FdkObjectId>(attrRows.val[i]);
            char *attrName = qf_GetCellText(doc, row, 2, 0, 0, 1);
            FdkAttribute *a = addRow(attrName);
            qf_StrFree(&attrName);
            // Column 2 names the attribute, and the texts of column 3 are the values it accepts.
            a->values = qf_GetCellTexts(doc, row, 3, 0, 0, 0, 1);
        }
    } else {
        xpath_SetUseAttrDefaults(vexa_filterIncludeEddDefaults);
    }
    qf_IntListFree(&attrRows);
    printIfAsked(print);
    // Without a "Name" row, the check reports under whatever name was active before.
    return checkLoaded(vexa_activeFilterScheme, showError);
}

int vexa_CheckFilterSchemeExpressions(int showError) {
    // A classic scheme, or one with no rows, passes without parsing.
    if (!vexa_filterIsXPath || vexa_filterRows.len == 0)
        return 1;
    // A failed parse is no cancel of the user's: the cancel flag stays as it was.
    int aborted = qf_userAborted;
    int valid = 1;
    const FdkStrings *expressions = &vexa_filterRows.val[0].values;
    // The loop goes on after a failure, so every bad expression is reported and not just the
    // first.
    for (uint32_t i = 0; i < expressions->len; i++) {
        const char *expression = expressions->val[i] ? expressions->val[i] : "";
        int sequence = xpath_Parse(expression, showError);
        // A parse result above XPATH_LAST_SEQUENCE_RESULT counts as a failure.
        if (sequence > XPATH_LAST_SEQUENCE_RESULT)
            valid = 0;
        // Each expression must begin with "/". A missing expression is read as "" and fails here;
        // "//Para" passes and "Para" fails.
        if (expression[0] != '/') {
            xpath_ShowError(expression, 1, XPATH_ERR_NO_INITIAL_SLASH);
            valid = 0;
        }
    }
    qf_userAborted = aborted;
    return valid;
}
