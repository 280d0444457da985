// Loading the active coloring scheme into its rule table, resolving its colours for a document and
// printing it.
#include "vexa_color_scheme.h"

#include <stdlib.h>
#include <string.h>

#include "../doclib/qf_text_cells.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_stralgo.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "../plugin/vexa_active_schemes.h"
#include "../plugin/vexa_main_settings.h"
#include "../plugin/vexa_local_settings.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_scheme_tables.h"
#include "../foundation/qf_debug_log.h"
#include "../xpath/xpath_entry.h"

// The loaders fill this rule table and these flags, and ResolveRuleColors and the printer read
// them. All of it is global state shared across one scheme at a time.
VexaColorRule *vexa_colorRules = nullptr;
int vexa_colorRuleCount = 0;
// Set by newTable even for an empty table; only vexa_FreeColorRules clears it.
int vexa_colorLoaded = 0;
int vexa_colorSpaceDelimited = 0;
int vexa_colorIncludeEddDefaults = 0;
int vexa_colorIgnoreCase = 0;
int vexa_colorAllFlows = 0;
int vexa_colorIsXPath = 0;

namespace {

// The index into this array is the style code, so names and codes map both ways through it.
const char *const kStyleNames[8] = {"None",       "Overline",   "Strikethrough", "Underline",
                                    "Double UL",  "Change Bar", "Numeric UL",    "Num UL / Ch Bar"};

void setNoScheme(void) { qf_StrAssign(&vexa_activeColoringScheme, "<none>"); }

int refusedName(const char *name) {
    return qf_StrIsEmpty(name) || qf_StrIEqual(name, "<none>") || qf_StrEqual(name, QF_ERROR_SENTINEL);
}

// calloc zeroes each rule, so names start null, lists start empty and matchAll and override start
// off. A count of 0 leaves the table null but still marks it loaded. Callers free the old table
// first.
void newTable(int count) {
    vexa_colorRuleCount = count;
    vexa_colorRules = count > 0 ? static_cast<VexaColorRule *>(calloc(count, sizeof(VexaColorRule))) : nullptr;
    vexa_colorLoaded = 1;
}

FdkAttribute *addAttr(FdkAttributes *attrs, const char *name) {
    return qf_AttrListAddNamed(attrs, name);
}

// Prints when the caller asks, when debug mode is 1, or when the print-scheme setting is on.
void printIfAsked(int print) {
    if (print || qf_debugMode == 1 || vexa_printSchemeParms)
        vexa_PrintColoringSchemeParms();
}

// Appends a line break and the name while the list stays within its limit; longer lists keep
// their whole names and drop the rest.
void noteMissing(char **missing, const char *name) {
    // The +1 counts the line break. Each name is checked on its own, so a short name can still be
    // added after a longer one was dropped.
    size_t have = strlen(*missing);
    if (have + 1 + strlen(name) > VEXA_MISSING_COLORS_MAX)
        return;
    qf_StrAppend(missing, "\n");
    qf_StrAppend(missing, name);
}

} // namespace

// A null name is treated as empty. The short names are tried first, then the long spellings, all
// ignoring case; for example, "numeric underline" gives 6. An unknown name gives 0, which is None.
int vexa_StyleCodeFromName(const char *name) {
    static const struct {
        const char *name;
        int code;
    } longForms[] = {{"Double Underline", 4},
                     {"Numeric Underline", 6},
                     {"Numeric Underline / Change Bar", 7},
                     {"Numeric Underline/Change Bar", 7}};
    for (int i = 0; i < 8; i++)
        if (qf_StrIEqual(name ? name : "", kStyleNames[i]))
            return i;
    for (const auto &f : longForms)
        if (qf_StrIEqual(name ? name : "", f.name))
            return f.code;
    return 0;
}

// Codes outside 0 to 7 print as None.
const char *vexa_StyleNameFromCode(int code) { return code >= 0 && code < 8 ? kStyleNames[code] : "None"; }

void vexa_FreeColorRules(void) {
    // The null check lets a table sized 0 pass. A repeated call finds the count at 0 and frees a
    // null pointer, which does nothing.
    for (int i = 0; i < vexa_colorRuleCount && vexa_colorRules; i++) {
        qf_StrFree(&vexa_colorRules[i].colorName);
        qf_StrFree(&vexa_colorRules[i].bkgdColorName);
        qf_AttrListFree(&vexa_colorRules[i].attrs);
    }
    free(vexa_colorRules);
    vexa_colorRules = nullptr;
    vexa_colorRuleCount = 0;
    vexa_colorLoaded = 0;
}

int vexa_LoadColoringScheme(const char *category, const char *scheme, int showError) {
    // A refused name returns before the current rules are touched.
    if (refusedName(category) || refusedName(scheme))
        return VEXA_SCHEME_REFUSED;
    if (vexa_colorLoaded)
        vexa_FreeColorRules();
    FdkObjectId doc = vexa_mainSettingsDoc;
    FdkObjectId schemeElem = vexa_FindSchemeElement(doc, category, VEXA_COLORING_SCHEMES, scheme);
    if (!schemeElem) {
        if (showError) {
            vexa_ShowMessage("VEXA_MSG_COLORING_11");
        }
        setNoScheme();
        return VEXA_SCHEME_NOT_FOUND;
    }
    // The scheme counts as XPath only when the search for an ancestor SchemeCategories_XPath gives
    // a value above 100.
    vexa_colorIsXPath = xpath_FindFirst(doc, schemeElem, "ancestor::SchemeCategories_XPath", nullptr, nullptr, 0) > 100;
    vexa_colorIncludeEddDefaults = vexa_SettingsFlag(doc, schemeElem, "SchemeSettings/IncludeEDDDefaults");
    vexa_colorSpaceDelimited = vexa_SettingsFlag(doc, schemeElem, "SchemeSettings/SpaceDelimitedVals");
    vexa_colorIgnoreCase = vexa_SettingsFlag(doc, schemeElem, "SchemeSettings/IgnoreCaseSensitivity");
    vexa_colorAllFlows = vexa_SettingsFlag(doc, schemeElem, "SchemeSettings/ProcessAllFlows");
    if (vexa_colorIsXPath)
        xpath_SetUseAttrDefaults(vexa_colorIncludeEddDefaults);

    // Builds one table entry per Rule child of the scheme, in document order.
    FdkInts rules = xpath_FindAll(doc, schemeElem, "Rule", 0, nullptr, 0);
    newTable(static_cast<int>(rules.len));
    for (uint32_t i = 0; i < rules.len; i++) {
        VexaColorRule *r = &vexa_colorRules[i];
        FdkObjectId rule = rules.val[i];
        r->colorName = vexa_SettingsText(doc, rule, "RuleSettings/Name", 255);
        // A classic rule's name carries its number in front of the colour ("1  Red", "10 Red").
        if (!vexa_colorIsXPath)
            qf_StrChopLeft(&r->colorName, 3);
        char *style = vexa_SettingsText(doc, rule, "RuleSettings/Style", 4);
        // atoi turns non-numeric text into 0, and negative codes are reset to 0.
        r->style = atoi(style);
        if (r->style > 8 || r->style < 0)
            r->style = 0;
        qf_StrFree(&style);
        r->bkgdColorName = vexa_SettingsText(doc, rule, "RuleSettings/BkgdColor", 255);
        // An empty background becomes "None", which vexa_ResolveRuleColors treats as no
        // background.
        if (!*r->bkgdColorName)
            qf_StrAssign(&r->bkgdColorName, "None");
        r->matchAll = vexa_SettingsFlag(doc, rule, "RuleSettings/MatchAll");
        r->override = vexa_SettingsFlag(doc, rule, "RuleSettings/Override");
        // XPath rules keep their expressions as the values of a single pseudo-attribute, so both
        // kinds of rule share the same attrs list.
        if (vexa_colorIsXPath) {
            FdkAttribute *a = addAttr(&r->attrs, VEXA_XPATH_EXPRESSIONS_ATTR);
            a->values = xpath_FindAllValues(doc, rule, 0, "XPathExpressions/XPathExpression", 0);
        } else {
            // Each Attribute child adds one entry: its Name and all its Value children.
            FdkInts attrs = xpath_FindAll(doc, rule, "Attribute", 0, nullptr, 0);
            for (uint32_t k = 0; k < attrs.len; k++) {
                char *name = vexa_SettingsText(doc, attrs.val[k], "Name", 255);
                FdkAttribute *a = addAttr(&r->attrs, name);
                qf_StrFree(&name);
                a->values = xpath_FindAllValues(doc, attrs.val[k], 0, "Value", 0);
            }
            qf_IntListFree(&attrs);
        }
    }
    qf_IntListFree(&rules);
    vexa_colorLoaded = 1;
    printIfAsked(0);
    return VEXA_SCHEME_LOADED;
}

int vexa_LoadColoringSchemeFromTable(FdkObjectId doc, FdkObjectId table, const char *name, int showError,
                                     int print) {
    // Looks the table up by name only when `doc` is a document and no table id was given.
    if (FDK_KIND_OF(doc) == FDK_KIND_DOC && !table)
        table = vexa_FindSchemeTableByName(doc, VEXA_SCHEME_TABLE_COLORING, name);
    // On failure this returns 0 and leaves the previously loaded rules in place, since freeing
    // comes after this check.
    if (FDK_KIND_OF(doc) != FDK_KIND_DOC || FDK_KIND_OF(table) != FDK_KIND_TABLE) {
        if (showError) {
            vexa_ShowMessage("VEXA_MSG_GEN_30");
        }
        setNoScheme();
        return 0;
    }
    if (vexa_colorLoaded)
        vexa_FreeColorRules();
    // Settings start off, so a table without a setting row leaves that setting disabled.
    vexa_colorIncludeEddDefaults = vexa_colorIgnoreCase = vexa_colorSpaceDelimited = vexa_colorAllFlows = 0;
    vexa_colorLoaded = 1;

    FdkInts rows;
    qf_IntListInit(&rows, 0, 0);
    int classic = 0;
    // Row ids are kept in order so that rule rows can later be found by index and the rows after
    // them scanned.
    for (FdkObjectId row = FdkGetId(doc, table, FDK_P_TABLE_FIRST_ROW); row; row = FdkGetId(doc, row, FDK_P_ROW_NEXT)) {
        qf_IntListPush(&rows, static_cast<int>(row));
        // A single type-0 row whose fifth cell reads "Attribute", in any case, makes the table
        // classic; without one it is read as XPath.
        if (FdkGetInt(doc, row, FDK_P_ROW_TYPE) == 0) {
            char *fifth = qf_GetCellText(doc, row, 5, 0, 0, 0);
            classic = classic || qf_StrIEqual(fifth, "Attribute");
            qf_StrFree(&fifth);
        }
    }
    vexa_colorIsXPath = !classic;
    const char *delimiter = qf_StrIsEmpty(vexa_colorDelimiter) ? "," : vexa_colorDelimiter;

    // Settings and the rule rows, in order.
    FdkInts ruleRows;
    qf_IntListInit(&ruleRows, 0, 0);
    for (uint32_t i = 0; i < rows.len; i++) {
        FdkObjectId row = rows.val[i];
        // Only type-1 rows carry settings and rules.
        if (FdkGetInt(doc, row, FDK_P_ROW_TYPE) != 1)
            continue;
        char *label = qf_GetCellText(doc, row, 1, 0, 0, 1);
        char *value = qf_GetCellText(doc, row, 2, 0, 0, 1);
        // "Name" must match whole, ignoring case; the other settings match by their opening words.
        if (qf_StrIEqual(label, "Name"))
            qf_StrAssign(&vexa_activeColoringScheme, value);
        else if (qf_StrStartsWith(label, "Consider EDD", 0))
            vexa_colorIncludeEddDefaults = qf_StrToBool(value, 0);
        else if (qf_StrStartsWith(label, "Ignore case", 0))
            vexa_colorIgnoreCase = qf_StrToBool(value, 0);
        else if (qf_StrStartsWith(label, "Consider whitespace", 0))
            vexa_colorSpaceDelimited = qf_StrToBool(value, 0);
        else if (qf_StrStartsWith(label, "Process all flows", 0))
            vexa_colorAllFlows = qf_StrToBool(value, 0);
        else if (qf_StrIEqual(label, "Rule") && *value)
            qf_IntListPush(&ruleRows, static_cast<int>(i));
        qf_StrFree(&label);
        qf_StrFree(&value);
    }

    newTable(static_cast<int>(ruleRows.len));
    for (uint32_t n = 0; n < ruleRows.len; n++) {
        uint32_t at = static_cast<uint32_t>(ruleRows.val[n]);
        FdkObjectId row = rows.val[at];
        VexaColorRule *r = &vexa_colorRules[n];
        char *cell = qf_GetCellText(doc, row, 2, 0, 0, 1);
        // Without the delimiter, the whole cell is the text colour. With it, "Red, Blue" gives
        // text Red and background Blue, and any further parts are ignored.
        if (qf_StrFind(cell, delimiter, 0, 1) < 0) {
            r->colorName = qf_StrCopy(cell);
            r->bkgdColorName = qf_StrCopy("None");
        } else {
            FdkStrings parts = qf_StrSplit(cell, delimiter);
            qf_StrListTrim(&parts);
            r->colorName = qf_StrCopy(parts.len > 0 ? parts.val[0] : "None");
            r->bkgdColorName = qf_StrCopy(parts.len > 1 ? parts.val[1] : "None");
            qf_StrListFree(&parts);
        }
        // Empty parts become "None", which vexa_ResolveRuleColors leaves uncoloured.
        if (!*r->colorName)
            qf_StrAssign(&r->colorName, "None");
        if (!*r->bkgdColorName)
            qf_StrAssign(&r->bkgdColorName, "None");
        qf_StrFree(&cell);
        char *style = qf_GetCellText(doc, row, 3, 0, 0, 1);
        r->style = vexa_StyleCodeFromName(style);
        qf_StrFree(&style);
        // For XPath tables, cell 4 holds the expressions and quotes are straightened. matchAll is
        // forced off, and override stays at calloc's 0.
        if (vexa_colorIsXPath) {
            FdkAttribute *a = addAttr(&r->attrs, VEXA_XPATH_EXPRESSIONS_ATTR);
            a->values = qf_GetCellTexts(doc, row, 4, 0, 0, 0, 1);
            qf_StrListStraightenQuotes(&a->values, 0);
            r->matchAll = 0;
        } else {
            char *matchAll = qf_GetCellText(doc, row, 4, 0, 0, 1);
            r->matchAll = qf_StrToBool(matchAll, 0);
            qf_StrFree(&matchAll);
            // The rule row and the rows after it whose first cell is empty give its attributes.
            for (uint32_t k = at; k < rows.len; k++) {
                if (k > at) {
                    char *first = qf_GetCellText(doc, rows.val[k], 1, 0, 0, 1);
                    int more = !*first;
                    qf_StrFree(&first);
                    if (!more)
                        break;
                }
                char *attrName = qf_GetCellText(doc, rows.val[k], 5, 0, 0, 1);
                FdkAttribute *a = addAttr(&r->attrs, attrName);
                qf_StrFree(&attrName);
                a->values = qf_GetCellTexts(doc, rows.val[k], 6, 0, 0, 0, 1);
            }
        }
    }
    qf_IntListFree(&ruleRows);
    qf_IntListFree(&rows);
    // The XPath engine uses attribute defaults only when the table is XPath.
    if (vexa_colorIsXPath)
        xpath_SetUseAttrDefaults(vexa_colorIncludeEddDefaults);
    printIfAsked(print);
    return 1;
}

// Fills colorId and bkgdColorId for every rule and returns 1 only when every named colour exists
// in the document. The missing names collect in `*missing`, text colours first and then
// backgrounds, repeats kept; the caller frees that string, which is empty when nothing is missing.
int vexa_ResolveRuleColors(FdkObjectId doc, char **missing) {
    char *list = qf_StrCopy("");
    int all = 1;
    for (int i = 0; i < vexa_colorRuleCount; i++) {
        VexaColorRule *r = &vexa_colorRules[i];
        const char *name = r->colorName ? r->colorName : "";
        // "None" and "<skip>" leave the text colour as it is, and "<from EDD>" takes it from the
        // element definitions; any other name is looked up as a colour.
        if (qf_StrIEqual(name, "None") || qf_StrIEqual(name, "<skip>")) {
            r->colorId = VEXA_COLOR_LEAVE;
        } else if (qf_StrIEqual(name, "<from EDD>")) {
            r->colorId = VEXA_COLOR_FROM_EDD;
        } else {
            r->colorId = FdkGetNamedObject(doc, FDK_KIND_COLOR, name);
            if (!r->colorId) {
                all = 0;
                noteMissing(&list, name);
            }
        }
    }
    for (int i = 0; i < vexa_colorRuleCount; i++) {
        VexaColorRule *r = &vexa_colorRules[i];
        const char *name = r->bkgdColorName ? r->bkgdColorName : "";
        // Reset first, so a "None" or empty background leaves 0.
        r->bkgdColorId = 0;
        if (!*name || qf_StrIEqual(name, "None"))
            continue;
        r->bkgdColorId = FdkGetNamedObject(doc, FDK_KIND_COLOR, name);
        if (!r->bkgdColorId) {
            all = 0;
            noteMissing(&list, name);
        }
    }
    // Leaves FdkErrno at 0 whatever the failed lookups set.
    FdkErrno = 0;
    if (missing)
        *missing = list;
    else
        qf_StrFree(&list);
    return all;
}

void vexa_PrintColoringSchemeParms(void) {
    const char *dashes = "-----------------------------------------------------------";
    const char *yes = "Yes", *no = "No";
    FdkPrintf("\n\n%s\n%s", dashes, dashes);
    FdkPrintf("\nVEXA - Active Coloring Scheme Parameters");
    FdkPrintf("\n(Current category - %s)", vexa_activeCategory ? vexa_activeCategory : "");
    FdkPrintf("\n%s", dashes);
    FdkPrintf("\n\nName: %s", vexa_activeColoringScheme ? vexa_activeColoringScheme : "");
    FdkPrintf(vexa_colorIsXPath ? "\nType: XPath scheme" : "\nType: \"Classic\" scheme");
    FdkPrintf("\n\nGeneral settings:");
    FdkPrintf("\n\n - Include EDD defaults:  %s", vexa_colorIncludeEddDefaults ? yes : no);
    // Ignore case and space-delimited values print only for classic schemes.
    if (!vexa_colorIsXPath) {
        FdkPrintf("\n - Ignore case:  %s", vexa_colorIgnoreCase ? yes : no);
        FdkPrintf("\n - Space delimited vals:  %s", vexa_colorSpaceDelimited ? yes : no);
    }
    FdkPrintf("\n - Process all flows:  %s", vexa_colorAllFlows ? yes : no);
    for (int i = 0; i < vexa_colorRuleCount; i++) {
        const VexaColorRule *r = &vexa_colorRules[i];
        FdkPrintf("\n\n____ Rule #%u ____", static_cast<unsigned>(i + 1));
        FdkPrintf("\n\n - Color:  %s", r->colorName ? r->colorName : "");
        FdkPrintf("\n - Style: %s", vexa_StyleNameFromCode(r->style));
        FdkPrintf("\n\n - Background color:  %s", r->bkgdColorName ? r->bkgdColorName : "");
        // XPath rules print only their expressions, not Match all or Override.
        if (vexa_colorIsXPath) {
            FdkPrintf("\n\n  Expressions:\n");
            for (uint32_t a = 0; a < r->attrs.len; a++)
                for (uint32_t v = 0; v < r->attrs.val[a].values.len; v++)
                    FdkPrintf("\n   - %s", r->attrs.val[a].values.val[v]);
            continue;
        }
        FdkPrintf("\n - Match all:  %s", r->matchAll ? yes : no);
        FdkPrintf("\n - Override:  %s", r->override ? yes : no);
        for (uint32_t a = 0; a < r->attrs.len; a++) {
            FdkPrintf("\n\n  Rule attributes:");
            FdkPrintf("\n\n   - Attribute:  %s", r->attrs.val[a].name ? r->attrs.val[a].name : "");
            for (uint32_t v = 0; v < r->attrs.val[a].values.len; v++)
                FdkPrintf("\n     - Value:  %s", r->attrs.val[a].values.val[v]);
        }
    }
    FdkPrintf("\n\n%s", dashes);
}
