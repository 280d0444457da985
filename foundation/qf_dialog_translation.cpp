// Dialog translation: an open dialog's texts replaced through a cached translation table, and the
// label padding of the dialog resources removed.
#include "qf_dialog_translation.h"

#include <string.h>

#include "../host/fdk.h"
#include "qf_dialogs.h"
#include "qf_lists.h"
#include "qf_strings.h"
#include "qf_translate.h"

namespace {

// The kind sits in the id's top byte, so id 0x05000012 gives kind 5.
constexpr int kindOf(FdkObjectId id) { return static_cast<int>(id >> 24); }

bool isDialog(FdkObjectId dlg) { return dlg && kindOf(dlg) == FDK_KIND_DIALOG; }

// The item-count read may set FdkErrno; it is restored so that probing the dialog reports no
// error.
int itemCount(FdkObjectId dlg) {
    int saved = FdkErrno;
    int n = FdkGetInt(0, dlg, FDK_P_DLG_ITEM_COUNT);
    FdkErrno = saved;
    return n;
}

FdkObjectId itemAt(FdkObjectId dlg, int item) {
    int saved = FdkErrno;
    FdkObjectId id = FdkGetDialogItemId(dlg, item);
    FdkErrno = saved;
    return id;
}

// The text without its "&" marks (a new string).
char *withoutAmpersands(const char *text) {
    // The ampersands are removed in place on the copy: a read pointer and a write pointer walk the
    // string, and the writer skips each "&". "&Cancel" becomes "Cancel".
    char *out = qf_StrCopy(text ? text : "");
    char *w = out;
    for (const char *r = out; *r; r++)
        if (*r != '&')
            *w++ = *r;
    *w = 0;
    return out;
}

// The position of the text among the search keys (ignoring case), or -1.
int lookup(const FdkStrings &from, const FdkStrings &to, const char *text) {
    int i = qf_StrListIndexOf(&from, text ? text : "", 0);
    // The index is also checked against the replacement list's length, so a key without a matching
    // translation counts as not found.
    return i >= 0 && static_cast<uint32_t>(i) < to.len ? i : -1;
}

// Replaces the entries found; 1 when any was replaced.
int translateEntries(FdkStrings *entries, const FdkStrings &from, const FdkStrings &to, uint32_t first) {
    int changed = 0;
    for (uint32_t e = first; e < entries->len; e++) {
        int i = lookup(from, to, entries->val[e]);
        if (i < 0)
            continue;
        qf_StrAssign(&entries->val[e], to.val[i]);
        changed++;
    }
    return changed;
}

} // namespace

int qf_TranslateDialog(FdkObjectId dlgId, const char *dialogTitle, const char *tableName, int reload,
                       int toEnglish, int title, int lists, int popups, int textBoxes) {
    if (!qf_TranslationEnabled() || !isDialog(dlgId))
        return 0;
    // Translating into English needs no pass when the current language is already English, but
    // translating back with toEnglish still runs.
    if (!toEnglish && qf_StrIEqual(qf_currentLanguage, "English"))
        return 0;
    int t = qf_FindCachedTable(tableName);
    // Only a forward translation loads the table, either when it is not cached or when reload asks
    // for a fresh copy. The index is looked up again because loading can change the cache.
    if (!toEnglish && (t < 0 || reload)) {
        qf_LoadTranslationTable(0, qf_currentLanguage, 0, tableName, "", 0);
        t = qf_FindCachedTable(tableName);
    }
    // word1 is set only at the end of a forward or backward pass. So translating back needs a
    // table that has already been through a pass, and a table missing from the cache stops both
    // directions.
    if (t < 0 || (toEnglish && !qf_translationCache.val[t].word1))
        return 0;
    QfTranslationTable &table = qf_translationCache.val[t];
    // The two lists swap roles by direction: forward maps the table's defValues to choices, and
    // toEnglish maps choices back to defValues.
    const FdkStrings &from = toEnglish ? table.defValues : table.choices;
    const FdkStrings &to = toEnglish ? table.choices : table.defValues;
    int count = 0;
    if (title) {
        int i = lookup(from, to, dialogTitle);
        if (i >= 0) {
            FdkSetString(0, dlgId, FDK_P_LABEL, to.val[i]);
            count++;
        }
    }
    int n = itemCount(dlgId);
    // Item numbers run from 0 through the reported count inclusive. Numbers that give no item are
    // skipped by the id check.
    for (int item = 0; item <= n; item++) {
        FdkObjectId id = itemAt(dlgId, item);
        if (!id)
            continue;
        switch (kindOf(id)) {
        case FDK_KIND_DLG_SCROLLLIST:
        case FDK_KIND_DLG_POPUP: {
            bool popup = kindOf(id) == FDK_KIND_DLG_POPUP;
            if (popup ? !popups : !lists)
                break;
            FdkStrings entries = FdkGetStrings(0, id, FDK_P_ITEM_ENTRIES);
            int changed = translateEntries(&entries, from, to, popup ? 1 : 0);
            if (changed) {
                // A pop-up's first entry is its heading, never a choice: it becomes a blank.
                if (popup && entries.len > 0)
                    qf_StrAssign(&entries.val[0], " ");
                // The selected position is read before the entries are replaced and written back
                // after, so the selection stays at the same position.
                int state = FdkGetInt(0, id, FDK_P_ITEM_STATE);
                FdkSetStrings(0, id, FDK_P_ITEM_ENTRIES, &entries);
                FdkSetInt(0, id, FDK_P_ITEM_STATE, state);
                count += changed;
            }
            FdkFreeStrings(&entries);
            break;
        }
        case FDK_KIND_DLG_TEXTBOX: {
            if (!textBoxes)
                break;
            char *text = FdkGetString(0, id, FDK_P_ITEM_TEXT);
            int i = lookup(from, to, text);
            if (i >= 0) {
                FdkSetString(0, id, FDK_P_ITEM_TEXT, to.val[i]);
                count++;
            }
            FdkFreeString(text);
            break;
        }
        case FDK_KIND_DLG_BOX:
        case FDK_KIND_DLG_LABEL:
        case FDK_KIND_DLG_CHECKBOX:
        case FDK_KIND_DLG_RADIO:
        case FDK_KIND_DLG_BUTTON: {
            char *label = FdkGetString(0, id, FDK_P_LABEL);
            // Labels are looked up without their access-key marks, and the translation replaces
            // the whole label, marks included.
            char *key = withoutAmpersands(label);
            int i = lookup(from, to, key);
            if (i >= 0) {
                FdkSetString(0, id, FDK_P_LABEL, to.val[i]);
                count++;
            }
            qf_StrFree(&key);
            FdkFreeString(label);
            break;
        }
        default: break;
        }
    }
    // Marks the table as used by a dialog pass, which the toEnglish check above requires.
    table.word1 = 1;
    // Failed property reads on items of other kinds may leave FdkErrno set; clearing it keeps the
    // pass from reporting an error.
    FdkErrno = 0;
    return count;
}

void qf_StripDialogTildes(FdkObjectId dlgId) {
    if (!isDialog(dlgId))
        return;
    int n = itemCount(dlgId);
    for (int item = 0; item <= n; item++) {
        FdkObjectId id = itemAt(dlgId, item);
        int kind = kindOf(id);
        // Boxes, text boxes, pop-ups and scroll lists keep their text; only these four kinds have
        // their labels stripped.
        if (!id || (kind != FDK_KIND_DLG_LABEL && kind != FDK_KIND_DLG_CHECKBOX && kind != FDK_KIND_DLG_RADIO &&
                    kind != FDK_KIND_DLG_BUTTON))
            continue;
        char *label = FdkGetString(0, id, FDK_P_LABEL);
        // A label is written back only when it holds a tilde, for example "~~Name~~" becomes
        // "Name". Labels without one cause no write.
        if (label && strchr(label, '~')) {
            char *w = label;
            for (const char *r = label; *r; r++)
                if (*r != '~')
                    *w++ = *r;
            *w = 0;
            FdkSetString(0, id, FDK_P_LABEL, label);
        }
        FdkFreeString(label);
    }
    FdkErrno = 0;
}
