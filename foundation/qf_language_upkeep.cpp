// The language documents of the menus and dialogs: their template, translation tables copied from
// the template table, rows added for missing labels and marked for keys no longer used, and the
// labels collected from the plug-in's menus and dialogs.
#include "qf_language_upkeep.h"

#include <string>

#include "../doclib/qf_host_utils.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_paragraphs_rows.h"
#include "../doclib/qf_text_cells.h"
#include "../host/fdk.h"
#include "qf_dialogs.h"
#include "qf_format_buffer.h"
#include "qf_lists.h"
#include "qf_stralgo.h"
#include "qf_strings.h"
#include "qf_translate.h"

namespace {

// Format for the alert given when the template document cannot be opened; its %s receives the full
// path built by qf_TranslationTemplatePath.
const char *const kNoTemplate =
    "The plugin was unable to locate the template for language translation files at:\n\n%s\n\nMake sure that this "
    "file exists and is not corrupt. This action will abort.";
// Format for the alert given when the document opens but holds no table of the template's table
// format; its %s receives only the template's file name, not the path.
const char *const kNoTemplateTable =
    "The plugin was unable to locate the necessary components in its language template  file. The file may have "
    "been manually altered. You may need to restore the original file from your  installation package. The file "
    "should be named:\n\n%s\n\n...and stored in the installation  area. This action will abort.";
// Row type of body rows, compared with FDK_P_ROW_TYPE so that other rows are skipped; it is also
// passed to qf_FindRowByCellText.
constexpr int kBodyRow = 1;

// An object id's kind sits in its top byte, so 0x05000012 gives 5; it is compared with
// FDK_KIND_DIALOG and with the dialog item kinds.
constexpr int kindOf(FdkObjectId id) { return static_cast<int>(id >> 24); }

// The text is copied out of the shared format buffer before the alert, following that buffer's
// rule that a formatted text is used or copied before the next formatting.
void alertWith(const char *format, const char *value) {
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, format, value);
    char *text = qf_StrCopy(qf_formatBuffer);
    qf_TranslationAlert(text);
    qf_StrFree(&text);
}

// Adds the text unless it is empty or already there (bytes, or ignoring case).
void addOnce(FdkStrings *list, const char *text, int stripAmpersands, int caseSensitive) {
    // A null text counts as "", so it is skipped like an empty one.
    char *t = qf_StrCopy(text ? text : "");
    // Ampersands go before the emptiness check, so "&File" is stored as "File" and a label made
    // only of "&" is skipped.
    if (stripAmpersands)
        qf_StrReplaceAll(&t, "&", "", 1);
    if (*t && qf_StrListIndexOf(list, t, caseSensitive) < 0)
        qf_StrListAppend(list, t);
    qf_StrFree(&t);
}

FdkObjectId firstCellPgf(FdkObjectId docId, FdkObjectId table, FdkObjectId row) {
    FdkObjectId cell = qf_GetTableCell(docId, table, 0, row, 0, 0, 0, 1);
    return cell ? FdkGetId(docId, cell, FDK_P_FRAME_FIRST_PGF) : 0;
}

} // namespace

// A null client folder still yields a path, one that starts with the backslash separator.
char *qf_TranslationTemplatePath(void) {
    char *folder = FdkGetClientDir();
    std::string path = std::string(folder ? folder : "") + "\\" + QF_TRANSLATION_TEMPLATE;
    FdkFreeString(folder);
    return qf_StrCopy(path.c_str());
}

FdkObjectId qf_CheckTranslationTemplate(void) {
    char *own = qf_TranslationTemplatePath();
    std::string path = own;
    qf_StrFree(&own);
    FdkObjectId doc = qf_OpenDoc(path.c_str(), 0, 0, 1, 1, 0, 1);
    // The error number is cleared after the open, so a failed open leaves no error behind for
    // later host calls.
    FdkErrno = 0;
    if (!doc) {
        alertWith(kNoTemplate, path.c_str());
        return 0;
    }
    if (!qf_HasTranslationTemplate(doc)) {
        alertWith(kNoTemplateTable, QF_TRANSLATION_TEMPLATE);
        return 0;
    }
    return doc;
}

int qf_HasTranslationTemplate(FdkObjectId docId) {
    // The template is recognised here by its table format, but qf_InsertTranslationTable looks it
    // up by the title QF_TEMPLATE_TABLE_TITLE, so a document can pass this check and still give no
    // table there.
    int found = docId && qf_FindTable(docId, "", QF_TEMPLATE_TABLE_FORMAT, 1) ? 1 : 0;
    FdkErrno = 0;
    return found;
}

FdkObjectId qf_InsertTranslationTable(FdkObjectId docId, FdkObjectId afterPgf, const char *title) {
    if (!docId)
        return 0;
    FdkObjectId tmpl = qf_FindTable(docId, QF_TEMPLATE_TABLE_TITLE, "", 0);
    // Copying the paragraph that anchors the template table carries the table along with it.
    FdkObjectId anchor = tmpl ? FdkGetTextLoc(docId, tmpl, FDK_P_ANCHOR).objId : 0;
    if (!afterPgf)
        afterPgf = qf_GetLastPgfOfFlow(docId, "", 0);
    FdkObjectId pgf = anchor && afterPgf ? qf_CopyPgfToDoc(docId, anchor, docId, afterPgf, 2) : 0;
    FdkObjectId table = pgf ? qf_GetTableAnchoredAt(docId, pgf) : 0;
    if (!table) {
        FdkErrno = 0;
        return 0;
    }
    FdkSetInt(docId, table, FDK_P_TABLE_TITLE_SHOWN, 1);
    // The copy carries the template's title: it is replaced, so that the table is found by its own.
    FdkObjectId titlePgf = FdkGetId(docId, table, FDK_P_TABLE_TITLE_PGF);
    // An empty or null title leaves the template's title in place.
    if (titlePgf && title && *title)
        qf_InsertText(docId, titlePgf, titlePgf, 0, FDK_OFFSET_END, title);
    FdkErrno = 0;
    // The anchoring paragraph is returned, not the table; callers reach the table through
    // qf_GetTableAnchoredAt.
    return pgf;
}

FdkObjectId qf_AddMissingTranslationRows(FdkObjectId docId, FdkObjectId tableId, const char *tableName,
                                         const FdkStrings *labels) {
    if (!qf_TranslationEnabled() || !docId)
        return 0;
    FdkObjectId table = tableId ? tableId : qf_FindTable(docId, tableName, "", 0);
    // This is true only for a table just made from the template, whose placeholder row is removed
    // after the first row is added; when no label is added, the placeholder stays.
    bool fresh = false;
    if (!table) {
        FdkObjectId pgf = qf_InsertTranslationTable(docId, 0, tableName);
        table = pgf ? qf_GetTableAnchoredAt(docId, pgf) : 0;
        fresh = table != 0;
    }
    if (!table) {
        FdkErrno = 0;
        return 0;
    }
    for (uint32_t i = 0; labels && i < labels->len; i++) {
        const char *label = labels->val[i];
        // Each row is added before the next label is checked, so a label listed twice, such as
        // "Open" and "open", yields a single row.
        if (qf_StrIsEmpty(label) || qf_FindRowByCellText(docId, table, 1, label, 0, kBodyRow))
            continue;
        FdkObjectId row = qf_AddTableRows(docId, table, 0, 1);
        FdkObjectId cell = row ? qf_GetTableCell(docId, table, 0, row, 0, 0, 0, 1) : 0;
        if (cell)
            qf_SetCellText(docId, table, cell, 0, 1, label, 0);
        if (fresh && row) {
            // The template's placeholder row goes once the table holds a row of its own.
            FdkObjectId first = FdkGetId(docId, table, FDK_P_TABLE_FIRST_ROW);
            FdkObjectId placeholder = first ? FdkGetId(docId, first, FDK_P_ROW_NEXT) : 0;
            if (placeholder && placeholder != row)
                FdkDeleteRows(docId, table, placeholder, 1);
            fresh = false;
        }
    }
    FdkErrno = 0;
    return table;
}

int qf_MarkUntranslatedRows(FdkObjectId docId, FdkObjectId tableId, const FdkStrings *labels, int mark) {
    if (!qf_TranslationEnabled() || !docId || !tableId)
        return 0;
    int count = 0;
    // Null labels act as an empty list, so every body row counts: five body rows give 5.
    FdkStrings none{0, nullptr};
    for (FdkObjectId row = FdkGetId(docId, tableId, FDK_P_TABLE_FIRST_ROW); row;
         row = FdkGetId(docId, row, FDK_P_ROW_NEXT)) {
        // Heading and footing rows hold no key and are neither counted nor marked.
        if (FdkGetInt(docId, row, FDK_P_ROW_TYPE) != kBodyRow)
            continue;
        char *key = qf_GetCellText(docId, row, 1, 0, 0, 0);
        if (qf_StrListIndexOf(labels ? labels : &none, key, 0) < 0) {
            count++;
            if (mark)
                qf_ApplyCharFormat(docId, firstCellPgf(docId, tableId, row), QF_UNUSED_ROW_FORMAT);
        }
        qf_StrFree(&key);
    }
    FdkErrno = 0;
    return count;
}

FdkStrings qf_CollectMenuLabels(const char *prefix, int commands, int menus, int stripAmpersands) {
    FdkStrings labels{0, nullptr};
    if (!qf_TranslationEnabled())
        return labels;
    FdkInts ids = qf_GetClientMenuItemIds(prefix, commands, menus);
    for (uint32_t i = 0; i < ids.len; i++) {
        char *label = FdkGetString(0, static_cast<FdkObjectId>(ids.val[i]), FDK_P_LABEL);
        // Menu labels are compared ignoring case, so "Save" and "save" give one entry; the dialog
        // labels below compare bytes and would keep both.
        addOnce(&labels, label, stripAmpersands, 0);
        FdkFreeString(label);
    }
    qf_IntListFree(&ids);
    FdkErrno = 0;
    return labels;
}

FdkStrings qf_CollectDialogLabels(FdkObjectId dlgId, int title, int lists, int popups, int textBoxes,
                                  int stripAmpersands) {
    FdkStrings labels{0, nullptr};
    // Any id whose top byte is not the dialog kind returns the empty list.
    if (!dlgId || kindOf(dlgId) != FDK_KIND_DIALOG)
        return labels;
    if (title) {
        char *text = FdkGetString(0, dlgId, FDK_P_LABEL);
        addOnce(&labels, text, stripAmpersands, 1);
        FdkFreeString(text);
    }
    int n = FdkGetInt(0, dlgId, FDK_P_DLG_ITEM_COUNT);
    // An item number that yields no id gets kind 0 and falls to the default case, so it adds
    // nothing.
    for (int item = 0; item <= n; item++) {
        FdkObjectId id = FdkGetDialogItemId(dlgId, item);
        FdkStrings entries{0, nullptr};
        char *text = nullptr;
        switch (id ? kindOf(id) : 0) {
        case FDK_KIND_DLG_SCROLLLIST:
            if (lists)
                entries = qf_GetListLabels(dlgId, item, "");
            break;
        case FDK_KIND_DLG_POPUP:
            if (popups)
                entries = qf_GetPopupLabels(dlgId, item, "");
            break;
        case FDK_KIND_DLG_TEXTBOX:
            if (textBoxes)
                text = FdkGetString(0, id, FDK_P_ITEM_TEXT);
            break;
        case FDK_KIND_DLG_BOX:
        case FDK_KIND_DLG_LABEL:
        case FDK_KIND_DLG_CHECKBOX:
        case FDK_KIND_DLG_RADIO:
        // These kinds add their label whatever flags are passed; only lists, pop-ups and text
        // boxes depend on their flags.
        case FDK_KIND_DLG_BUTTON: text = FdkGetString(0, id, FDK_P_LABEL); break;
        default: break;
        }
        for (uint32_t i = 0; i < entries.len; i++)
            addOnce(&labels, entries.val[i], stripAmpersands, 1);
        qf_StrListFree(&entries);
        if (text)
            addOnce(&labels, text, stripAmpersands, 1);
        FdkFreeString(text);
    }
    FdkErrno = 0;
    return labels;
}
