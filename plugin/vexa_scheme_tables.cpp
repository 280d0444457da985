// Scheme tables inside documents: their kinds, names and lookups, the remembered scheme-table
// documents, and the check of command 25.
#include "vexa_scheme_tables.h"

#include <string.h>

#include <string>
#include <unordered_map>

#include "../coloring/vexa_color_scheme.h"
#include "../coloring/vexa_validation.h"
#include "../doclib/qf_cancel.h"
#include "../doclib/qf_elements.h"
#include "../doclib/qf_paths_files.h"
#include "../doclib/qf_session_docs.h"
#include "../doclib/qf_table_parts.h"
#include "../doclib/qf_table_selection.h"
#include "../doclib/qf_text_cells.h"
#include "../foundation/qf_debug_log.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_translate.h"
#include "../filtering/vexa_filter_scheme.h"
#include "../host/fdk.h"
#include "../xpath/xpath_errors.h"
#include "../xpath/xpath_parser.h"
#include "vexa_active_schemes.h"
#include "vexa_messages.h"

// Ids of the documents that activateTable made active, each pushed once and narrowed to int;
// vexa_PruneSchemeDocs drops entries and vexa_FreeSchemeDocs empties the list.
FdkInts vexa_schemeDocs = {0, nullptr};
// Set by activateTable to the activated document's path, or to "" when the document has none.
char *vexa_configFileBrowsePath = nullptr;

namespace {

// Row k holds the title prefixes of kind k+1: coloring, filter, validation. kindOfTitle tries the
// rows in order and the first prefix that matches wins, so a title such as "VEXA Filtering Scheme:
// Main" gives 2.
const char *const kTitles[3][4] = {
    {"VEXA Color Scheme", "VEXA Coloring Scheme", "Color Scheme", "Coloring Scheme"},
    {"VEXA Filter Scheme", "VEXA Filtering Scheme", "Filter Scheme", "Filtering Scheme"},
    {"VEXA Validate Scheme", "VEXA Validation Scheme", "Validate Scheme", "Validation Scheme"},
};

// The title text: the first paragraph of the table's title, or, for a table without one, the
// beginning of the element that precedes the table's element.
char *titleText(FdkObjectId doc, FdkObjectId table) {
    // A table with a title paragraph is judged by that paragraph alone; the preceding element is
    // then never read.
    FdkObjectId pgf = FdkGetId(doc, table, FDK_P_TABLE_TITLE_PGF);
    char *text = nullptr;
    if (pgf) {
        text = qf_GetText(doc, pgf, 255, 0, 1);
    } else {
        FdkObjectId elem = FdkGetId(doc, table, FDK_P_ELEMENT_OF);
        FdkObjectId before = elem ? FdkGetId(doc, elem, FDK_P_ELEM_PREV_SIBLING) : 0;
        // With no containing element, or no element before it, the text is an empty copy, and the
        // trimmed result still goes to kindOfTitle.
        text = before ? qf_GetElementTextWithNumber(doc, before, 25, 0, 0, 0) : qf_StrCopy("");
        qf_StrTrim(&text);
    }
    // The lookups above can fail on an untitled table; the error is cleared so callers do not
    // inherit it.
    FdkErrno = 0;
    return text;
}

// Returns 1 to 3 for the first matching prefix row, otherwise VEXA_SCHEME_TABLE_NONE.
int kindOfTitle(const char *title) {
    for (int k = 0; k < 3; k++)
        for (const char *t : kTitles[k])
            if (qf_StrStartsWith(title, t, 0))
                return k + 1;
    return VEXA_SCHEME_TABLE_NONE;
}

// The names of the tables of the kind, in table order, empty names included.
FdkStrings namesOfKind(FdkObjectId doc, int kind, int subtype) {
    // Empty names are kept, so entry i names the i-th table of vexa_ListSchemeTables for the same
    // kind and subtype.
    FdkStrings names{0, nullptr};
    FdkInts tables = vexa_ListSchemeTables(doc, kind, subtype);
    for (uint32_t i = 0; i < tables.len; i++) {
        char *name = vexa_GetSchemeTableName(doc, static_cast<FdkObjectId>(tables.val[i]));
        qf_StrListAppend(&names, name);
        qf_StrFree(&name);
    }
    qf_IntListFree(&tables);
    return names;
}

} // namespace

int vexa_GetSchemeTableKind(FdkObjectId doc, FdkObjectId table, int *subtype) {
    // Without a document the active one is taken; without either the result is
    // VEXA_SCHEME_TABLE_NONE.
    if (!doc)
        doc = qf_ActivateDoc(0);
    if (!doc)
        return VEXA_SCHEME_TABLE_NONE;
    if (!table) {
        // Only the selection's start object is used to find the enclosing table part.
        FdkTextRange sel = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
        table = qf_GetTablePartOf(doc, sel.beg.objId, "$");
    }
    // A zero id or an id that is not a table both end here as "not a scheme table".
    if (FDK_KIND_OF(table) != FDK_KIND_TABLE)
        return VEXA_SCHEME_TABLE_NONE;
    char *title = titleText(doc, table);
    int kind = kindOfTitle(title);
    qf_StrFree(&title);
    // The subtype is written only for a recognised scheme table and only when a pointer is given;
    // otherwise *subtype keeps its old value.
    if (kind && subtype)
        *subtype = qf_FindRowByCellText(doc, table, 1, "Expressions", 0, 1) ? VEXA_SCHEME_TABLE_XPATH
                                                                              : VEXA_SCHEME_TABLE_CLASSIC;
    FdkErrno = 0;
    return kind;
}

FdkInts vexa_ListSchemeTables(FdkObjectId doc, int kind, int subtype) {
    FdkInts tables{0, nullptr};
    if (!doc)
        return tables;
    // Walks the document's tables in their chained order, so the result keeps table order.
    for (FdkObjectId t = FdkGetId(0, doc, FDK_P_DOC_FIRST_TABLE); t; t = FdkGetId(doc, t, FDK_P_TABLE_NEXT)) {
        int sub = 0;
        // Asking for kind 0 always yields an empty list, because non-scheme tables are never
        // collected.
        if (vexa_GetSchemeTableKind(doc, t, &sub) == kind && kind != VEXA_SCHEME_TABLE_NONE &&
            (subtype == VEXA_SCHEME_TABLE_ANY || sub == subtype))
            qf_IntListPush(&tables, static_cast<int>(t));
    }
    FdkErrno = 0;
    return tables;
}

char *vexa_GetSchemeTableName(FdkObjectId doc, FdkObjectId table) {
    // Uses a different fourth argument than vexa_FindSchemeTableByName, so the two may disagree
    // about which row counts as the Name row.
    FdkObjectId row = doc && table ? qf_FindRowByCellText(doc, table, 1, "Name", 0, 1) : 0;
    return row ? qf_GetCellText(doc, row, 2, 0, 0, 1) : qf_StrCopy("");
}

FdkObjectId vexa_FindSchemeTableByName(FdkObjectId doc, int kind, const char *name) {
    FdkInts tables = vexa_ListSchemeTables(doc, kind, VEXA_SCHEME_TABLE_ANY);
    FdkObjectId found = 0;
    // Stops at the first table whose Name cell equals the name exactly; a null name is compared as
    // "".
    for (uint32_t i = 0; i < tables.len && !found; i++) {
        FdkObjectId t = static_cast<FdkObjectId>(tables.val[i]);
        FdkObjectId row = qf_FindRowByCellText(doc, t, 1, "Name", 1, 1);
        if (!row)
            continue;
        char *have = qf_GetCellText(doc, row, 2, 0, 0, 1);
        if (qf_StrEqual(have, name ? name : ""))
            found = t;
        qf_StrFree(&have);
    }
    qf_IntListFree(&tables);
    return found;
}

FdkStrings vexa_ListSchemeTableNames(FdkObjectId doc, int kind, int subtype, int keepDuplicates,
                                     int reportDuplicates) {
    // Example: names A, "", B, A, A with keepDuplicates 0 give A, B and record A once as repeated.
    // With keepDuplicates 1 they give A, B, A, A and no alert.
    FdkStrings all = namesOfKind(doc, kind, subtype);
    FdkStrings names{0, nullptr};
    FdkStrings repeated{0, nullptr};
    std::unordered_map<std::string, int> seen;
    for (uint32_t i = 0; i < all.len; i++) {
        const char *name = all.val[i];
        // Empty names are neither listed nor counted as repeats.
        if (!*name)
            continue;
        int count = ++seen[name];
        if (keepDuplicates || count == 1)
            qf_StrListAppend(&names, name);
        else if (count == 2)
            qf_StrListAppend(&repeated, name);
    }
    if (!keepDuplicates && reportDuplicates && repeated.len > 0) {
        // The alert is the message text followed by one " - name" line for each repeated name.
        char *text = qf_StrCopy(vexa_GetMessageText("VEXA_MSG_STGS_EDIT_32"));
        for (uint32_t i = 0; i < repeated.len; i++) {
            qf_StrAppend(&text, " - ");
            qf_StrAppend(&text, repeated.val[i]);
            qf_StrAppend(&text, "\n");
        }
        vexa_ShowMessage(text);
        qf_StrFree(&text);
    }
    qf_StrListFree(&repeated);
    qf_StrListFree(&all);
    return names;
}

int vexa_IsSchemeTableNameDuplicate(FdkObjectId doc, FdkObjectId table, const char *name, int kind) {
    if (!doc)
        return 0;
    // With a table, the kind comes from that table and the kind argument is ignored. Without one,
    // there must already be a table of that kind with the name, or the answer is 0.
    if (table)
        kind = vexa_GetSchemeTableKind(doc, table, nullptr);
    else if (!vexa_FindSchemeTableByName(doc, kind, name))
        return 0;
    if (kind == VEXA_SCHEME_TABLE_NONE)
        return 0;
    FdkStrings names = namesOfKind(doc, kind, VEXA_SCHEME_TABLE_ANY);
    int count = 0;
    // Example: two filter tables named X give a count of 2, so 1 is returned; a single table named
    // X gives 0.
    for (uint32_t i = 0; i < names.len; i++)
        count += qf_StrEqual(names.val[i], name ? name : "");
    qf_StrListFree(&names);
    return count > 1 ? 1 : 0;
}

int vexa_FindDuplicateSchemeTableNames(FdkObjectId doc, int kind) {
    // Kind 0 scans kinds 1 to 3; any other value scans that kind only.
    for (int k = kind ? kind : 1; k <= (kind ? kind : 3); k++) {
        FdkStrings names = namesOfKind(doc, k, VEXA_SCHEME_TABLE_ANY);
        std::unordered_map<std::string, int> seen;
        int repeated = 0;
        for (uint32_t i = 0; i < names.len && !repeated; i++)
            repeated = *names.val[i] && ++seen[names.val[i]] > 1;
        qf_StrListFree(&names);
        if (repeated)
            return k;
    }
    return 0;
}

FdkObjectId vexa_FindSchemeDocByName(const char *name) {
    // An empty name matches nothing, even a remembered document that has no path.
    if (qf_StrIsEmpty(name))
        return 0;
    for (uint32_t i = 0; i < vexa_schemeDocs.len; i++) {
        FdkObjectId doc = static_cast<FdkObjectId>(vexa_schemeDocs.val[i]);
        char *path = FdkGetString(0, doc, FDK_P_DOC_PATH);
        char *file = qf_GetFileName(0, path ? path : "");
        // A match on either the whole path or the bare file name counts, both ignoring case.
        int same = (path && qf_StrIEqual(path, name)) || qf_StrIEqual(file, name);
        qf_StrFree(&file);
        FdkFreeString(path);
        // Clears any error the path lookup left before the next document is read.
        FdkErrno = 0;
        if (same)
            return doc;
    }
    return 0;
}

int vexa_PruneSchemeDocs(void) {
    FdkInts kept{0, nullptr};
    // A document stays only while it still reports a first table, so a document whose tables are
    // all gone is dropped too.
    for (uint32_t i = 0; i < vexa_schemeDocs.len; i++)
        if (FdkGetId(0, static_cast<FdkObjectId>(vexa_schemeDocs.val[i]), FDK_P_DOC_FIRST_TABLE))
            qf_IntListPush(&kept, vexa_schemeDocs.val[i]);
    FdkErrno = 0;
    qf_IntListFree(&vexa_schemeDocs);
    // The old list is freed and replaced by the kept one; the return value is the new length.
    vexa_schemeDocs = kept;
    return static_cast<int>(kept.len);
}

void vexa_FreeSchemeDocs(void) {
    qf_IntListFree(&vexa_schemeDocs);
    qf_StrFree(&vexa_configFileBrowsePath);
}

namespace {

// The check's findings over the rows of a table.
struct RowFindings {
    // Row counts per label. The empty flags are sticky: once set by one row, later rows cannot
    // clear them.
    int attributeRows = 0, ruleRows = 0, expressionRows = 0;
    int emptyName = 0, emptyColor = 0, emptyExpressions = 0;
    // Filled by gatherExpressions, which skips texts already present; freed by
    // vexa_CheckSchemeTable after parsing.
    FdkStrings expressions{0, nullptr}; // each once
};

void gatherExpressions(RowFindings *f, FdkObjectId doc, FdkObjectId row, int column) {
    // The cell's texts get straight quotes before they are compared and parsed.
    FdkStrings texts = qf_GetCellTexts(doc, row, column, 0, 0, 0, 1);
    qf_StrListStraightenQuotes(&texts, 0);
    // A cell with no texts marks the table as having an empty expression cell.
    if (texts.len == 0)
        f->emptyExpressions = 1;
    for (uint32_t i = 0; i < texts.len; i++)
        if (qf_StrListIndexOf(&f->expressions, texts.val[i], 1) < 0)
            qf_StrListAppend(&f->expressions, texts.val[i]);
    qf_StrListFree(&texts);
}

int cellIsEmpty(FdkObjectId doc, FdkObjectId row, int column) {
    char *t = qf_GetCellText(doc, row, column, 0, 0, 1);
    int empty = !*t;
    qf_StrFree(&t);
    return empty;
}

// The debug mode's step prompts, until the user answers No once.
struct DebugSteps {
    // Starts on only in debug mode 1; answering No to one prompt sets it to 0, which silences
    // later steps and the closing message.
    int on;
    void step(const char *what) {
        if (!on)
            return;
        std::string question = std::string(what) + "\n\nContinue debugging?";
        on = vexa_ConfirmMessage(question.c_str());
    }
};

// A message of the check with up to three values, shown when asked for.
void showFormatted(int show, const char *id, const char *a = "", const char *b = "", const char *c = "") {
    // The message text is the format, and the three strings fill its placeholders in order; unused
    // ones are ignored.
    if (!show)
        return;
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText(id), a, b, c);
    vexa_ShowMessage(qf_formatBuffer);
}

const char *kindWord(int kind) {
    // Any kind other than 1 or 2 is worded as "validation".
    return kind == VEXA_SCHEME_TABLE_COLORING ? "coloring" : kind == VEXA_SCHEME_TABLE_FILTER ? "filter" : "validation";
}

// The table made the active scheme of its kind, its document remembered.
void activateTable(FdkObjectId doc, FdkObjectId table, int kind) {
    if (kind == VEXA_SCHEME_TABLE_FILTER)
        vexa_LoadFilterSchemeFromTable(doc, table, "", 1, 0);
    else if (kind == VEXA_SCHEME_TABLE_COLORING)
        vexa_LoadColoringSchemeFromTable(doc, table, "", 1, 0);
    else
        vexa_LoadValidationSchemeFromTable(doc, table, "", 1, 0);
    // The active category becomes the translated config prefix followed by the document's file
    // name.
    char *category = qf_DialogTranslate("VEXA - Filtering", VEXA_CONFIG_FILE_PREFIX, 0);
    char *file = qf_GetFileName(doc, "");
    qf_StrAppend(&category, file);
    qf_StrFree(&file);
    qf_StrAssign(&vexa_activeCategory, category);
    qf_StrFree(&category);
    char *path = FdkGetString(0, doc, FDK_P_DOC_PATH);
    qf_StrAssign(&vexa_configFileBrowsePath, path ? path : "");
    FdkFreeString(path);
    int known = 0;
    // The document is remembered only if it is not in the list yet, so each id appears once.
    for (uint32_t i = 0; i < vexa_schemeDocs.len; i++)
        known = known || static_cast<FdkObjectId>(vexa_schemeDocs.val[i]) == doc;
    if (!known)
        qf_IntListPush(&vexa_schemeDocs, static_cast<int>(doc));
}

} // namespace

int vexa_CheckSchemeTable(FdkObjectId doc, FdkObjectId table, int kind, int showMessages) {
    // Here doc 0 means the session's active document; vexa_GetSchemeTableKind instead resolves doc
    // 0 through qf_ActivateDoc.
    if (!doc)
        doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (!doc)
        return 0;
    if (!table)
        table = qf_GetSelectedTablePart(doc, 1, FDK_KIND_TABLE);
    int tableKind = table ? vexa_GetSchemeTableKind(doc, table, nullptr) : VEXA_SCHEME_TABLE_NONE;
    FdkErrno = 0;
    // A table that is not a scheme table, or one of another kind than asked for, gets message 1
    // and no further checks.
    if (tableKind == VEXA_SCHEME_TABLE_NONE || (kind && tableKind != kind)) {
        showFormatted(showMessages, "VEXA_MSG_STGS_CHECK_1");
        return 0;
    }
    const char *word = kindWord(tableKind);
    DebugSteps debug{qf_debugMode == 1};
    int problems = 0;

    debug.step("Getting scheme name.");
    char *name = vexa_GetSchemeTableName(doc, table);
    if (!*name) {
        showFormatted(showMessages, "VEXA_MSG_STGS_CHECK_2");
        // A missing name counts as a problem, and the placeholder text stands in for it in the
        // closing messages.
        qf_StrAssign(&name, vexa_GetMessageText("VEXA_MSG_STGS_CHECK_3"));
        problems++;
    } else if (vexa_IsSchemeTableNameDuplicate(doc, table, name, tableKind)) {
        showFormatted(showMessages, "VEXA_MSG_STGS_CHECK_4", name);
        problems++;
    }

    RowFindings f;
    // Row labels are compared ignoring case; rows with any other label are passed over.
    for (FdkObjectId row = FdkGetId(doc, table, FDK_P_TABLE_FIRST_ROW); row; row = FdkGetId(doc, row, FDK_P_ROW_NEXT)) {
        char *label = qf_GetCellText(doc, row, 1, 0, 0, 1);
        if (qf_StrIEqual(label, "Attribute")) {
            debug.step("Reading Attribute row.");
            f.attributeRows++;
            f.emptyName = f.emptyName || cellIsEmpty(doc, row, 2);
        } else if (qf_StrIEqual(label, "Expressions") || qf_StrIEqual(label, "XPath Expressions")) {
            debug.step("Reading Expressions row.");
            f.expressionRows++;
            gatherExpressions(&f, doc, row, 2);
        } else if (qf_StrIEqual(label, "Rule")) {
            debug.step("Reading Rule row.");
            f.ruleRows++;
            f.emptyColor = f.emptyColor || cellIsEmpty(doc, row, 2);
            // When a cell is found with this last argument 6, column 5 of the rule row is checked
            // as a name. Otherwise column 4 is read as expressions.
            if (qf_GetTableCell(doc, table, 0, row, 0, 0, 0, 6))
                f.emptyName = f.emptyName || cellIsEmpty(doc, row, 5);
            else
                gatherExpressions(&f, doc, row, 4);
        }
        qf_StrFree(&label);
    }
    FdkErrno = 0;

    debug.step("Done reading rows, ready to check data.");
    // Coloring tables need Rule rows and no Attribute or Expressions rows. The other kinds need
    // exactly one of Attribute or Expressions rows. Example: a filter table with one Attribute and
    // two Expressions rows raises CHECK_10 and, below, CHECK_15.
    int coloring = tableKind == VEXA_SCHEME_TABLE_COLORING;
    struct {
        bool when;
        const char *id;
    } structure[] = {
        {!coloring && f.ruleRows > 0, "VEXA_MSG_STGS_CHECK_5"},
        {coloring && f.attributeRows > 0, "VEXA_MSG_STGS_CHECK_6"},
        {coloring && f.expressionRows > 0, "VEXA_MSG_STGS_CHECK_7"},
        {!coloring && f.attributeRows == 0 && f.expressionRows == 0, "VEXA_MSG_STGS_CHECK_8"},
        {coloring && f.ruleRows == 0, "VEXA_MSG_STGS_CHECK_9"},
        {!coloring && f.attributeRows > 0 && f.expressionRows > 0, "VEXA_MSG_STGS_CHECK_10"},
    };
    for (const auto &s : structure)
        if (s.when) {
            showFormatted(showMessages, s.id, word);
            problems++;
        }
    struct {
        bool when;
        const char *id;
    } cells[] = {
        {f.emptyName != 0, "VEXA_MSG_STGS_CHECK_11"},
        {f.emptyExpressions != 0, coloring ? "VEXA_MSG_STGS_CHECK_13" : "VEXA_MSG_STGS_CHECK_14"},
        {f.expressionRows > 1, "VEXA_MSG_STGS_CHECK_15"},
        {f.emptyColor != 0, "VEXA_MSG_STGS_CHECK_16"},
    };
    for (const auto &c : cells)
        if (c.when) {
            showFormatted(showMessages, c.id);
            problems++;
        }

    debug.step("Preparing to parse XPath expressions.");
    // A failed parse is no cancel of the user's: the cancel flag stays as it was.
    int aborted = qf_userAborted;
    int badExpression = 0;
    for (uint32_t i = 0; i < f.expressions.len; i++) {
        const char *expression = f.expressions.val[i];
        // A parse result above XPATH_LAST_SEQUENCE_RESULT counts as failure; the parser shows its
        // own errors only when showMessages is set.
        if (xpath_Parse(expression, showMessages) > XPATH_LAST_SEQUENCE_RESULT)
            badExpression = 1;
        // The missing-slash error is shown even when showMessages is 0. However many expressions
        // fail, only one problem is counted.
        if (expression[0] != '/') {
            xpath_ShowError(expression, 0, XPATH_ERR_NO_INITIAL_SLASH);
            badExpression = 1;
        }
    }
    qf_userAborted = aborted;
    if (badExpression) {
        showFormatted(showMessages, "VEXA_MSG_STGS_CHECK_17");
        problems++;
    }
    qf_StrListFree(&f.expressions);

    debug.step("Done checking data, preparing to report.");
    if (showMessages) {
        if (!problems) {
            FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText("VEXA_MSG_STGS_CHECK_18"), name,
                       word, word);
            // Only a table without problems, and with the user's confirmation, becomes the active
            // scheme.
            if (vexa_ConfirmMessage(qf_formatBuffer)) {
                debug.step("Setting the active scheme.");
                activateTable(doc, table, tableKind);
            }
        } else {
            showFormatted(showMessages, "VEXA_MSG_STGS_CHECK_19", name, word);
        }
    }
    if (debug.on)
        vexa_ShowMessage("Done. Deallocation and cleanup.");
    qf_StrFree(&name);
    // The kind is returned for a table without problems, whether or not the user agreed to
    // activate it.
    return problems ? 0 : tableKind;
}
