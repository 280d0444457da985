// The colour list of the main settings document (//ColorList), edited in the strings-list editor.
// On its own (command 4) it opens, saves and releases the settings document; from the XPath
// editor it changes only the document that editor holds.
#include "vexa_editors.h"

#include "../doclib/qf_elements.h"
#include "../doclib/qf_session_docs.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_list_editor.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk.h"
#include "../plugin/vexa_main_settings.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_settings_paths.h"
#include "../xpath/xpath_entry.h"

namespace {

const char *const kOtherEditorOpen = "Only one main settings editor may be open at the same time... Cannot continue.";

// The colour names, each trimmed and whole: OK writes every name back, so a name cut here would
// be cut in the file.
FdkStrings readColors(FdkObjectId doc) {
    FdkStrings names{0, nullptr};
    FdkInts found = xpath_FindAll(doc, 0, "//ColorList/Color", 0, nullptr, 0);
    for (uint32_t i = 0; i < found.len; i++) {
        char *name = qf_GetElementText(doc, static_cast<FdkObjectId>(found.val[i]), 1, 0, 0, 0);
        qf_StrTrim(&name);
        qf_StrListAppend(&names, name);
        qf_StrFree(&name);
    }
    FdkFreeInts(&found);
    FdkErrno = 0;
    return names;
}

// Saves the held document under the master path and refreshes the local copy. 1 when the master
// was written (a local copy that cannot be written is reported).
int saveBoth(void) {
    int saved = vexa_SaveMainSettingsAndLocalCopy(vexa_mainSettingsDoc);
    if (saved == VEXA_SAVED_NOTHING) {
        vexa_ShowMessageWith("VEXA_MSG_STGS_EDIT_38", vexa_mainSettingsPath);
        return 0;
    }
    if (saved == VEXA_SAVED_MASTER)
        vexa_ShowMessageWith("VEXA_MSG_STGS_EDIT_39", vexa_localCopyPath);
    return 1;
}

} // namespace

void vexa_EditMasterColorList(int fromEditor) {
    if (!fromEditor && (vexa_classicEditorDialog || vexa_attributeLibraryDialog || vexa_xpathEditorDialog)) {
        vexa_ShowMessage(kOtherEditorOpen);
        return;
    }
    int writable = qf_FileIsWritable(vexa_mainSettingsPath);
    vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(0, 1, 1);
    FdkErrno = 0;
    FdkObjectId doc = vexa_mainSettingsDoc;
    if (!doc) {
        vexa_ShowMessage("VEXA_MSG_GEN_2");
        return;
    }
    // On its own the colour list keeps a master the user has open for its Cancel; from the XPath
    // editor, that editor kept it.
    if (!fromEditor && !vexa_KeepMainSettingsWindow()) {
        vexa_ReleaseMainSettingsDoc();
        return;
    }
    bool readOnly = !fromEditor && !writable;
    if (readOnly)
        vexa_ShowMessageWith("VEXA_MSG_GEN_35", vexa_mainSettingsPath);
    FdkStrings colors = readColors(doc);
    // A save that fails shows the editor again with the edited list, so the user can put the
    // file right and choose OK again, or cancel the edits.
    for (bool done = false; !done;) {
        qf_EditStringList(QF_DLG_LIST_EDITOR, "Master Color List", &colors, -1, 1, readOnly ? 1 : 0,
                          VEXA_SCHEME_EDITING_TABLE);
        if (!qf_dialogAccepted)
            break;
        qf_StrListFree(&colors);
        colors = qf_listEditorResult;
        qf_listEditorResult = FdkStrings{0, nullptr};
        FdkObjectId list = xpath_FindFirst(doc, 0, "//ColorList", nullptr, nullptr, 0);
        if (!list || !vexa_WriteListElements(doc, list, "Color", &colors)) {
            FdkErrno = 0;
            vexa_ShowMessage("VEXA_MSG_GEN_6");
            break;
        }
        done = fromEditor || saveBoth();
    }
    qf_StrListFree(&colors);
    if (!fromEditor)
        vexa_ReleaseMainSettingsDoc();
    FdkErrno = 0;
}
