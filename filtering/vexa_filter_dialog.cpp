// The filter dialog (dialog 5). Not built yet beyond choosing a config file: the other handlers
// do nothing.
#include "vexa_filtering.h"

#include "../doclib/qf_open_save.h"
#include "../doclib/qf_paths_files.h"
#include "../doclib/qf_session_docs.h"
#include "../foundation/qf_dialogs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "../plugin/vexa_local_settings.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_scheme_tables.h"
#include "../plugin/vexa_unavailable.h"

FdkObjectId vexa_filterDialog = 0;

namespace {

const char *const kFilteringTable = "VEXA - Filtering";

// An open document picked from the list of the shown ones; 0 when cancelled.
FdkObjectId pickOpenDocument(void) {
    FdkStrings paths = qf_GetOpenDocPaths(1, 0, 0, 1, 0);
    char *title = qf_DialogTranslate(kFilteringTable, "Select Open Configuration File", 0);
    int index = paths.len ? FdkChooseFromList(title, &paths) : -1;
    FdkObjectId doc = index >= 0 && static_cast<uint32_t>(index) < paths.len ? qf_GetDocId(paths.val[index], 0, 0) : 0;
    qf_StrFree(&title);
    qf_StrListFree(&paths);
    return doc;
}

// A document chosen in the file chooser, opened after the user agrees when it is not open yet;
// 0 when cancelled, declined or not opened. *path receives the chosen path.
FdkObjectId browseDocument(FdkObjectId activeDoc, char **path) {
    char *start = qf_StrIsEmpty(vexa_configFileBrowsePath) ? qf_StrCopy("") : qf_StrCopy(vexa_configFileBrowsePath);
    char *name = qf_StrIsEmpty(start) ? qf_StrCopy("") : qf_GetFileName(0, start);
    int chosen = qf_ChooseFile(0, "Browse for configuration file", start, name, path, 0, kFilteringTable);
    qf_StrFree(&start);
    qf_StrFree(&name);
    if (!chosen)
        return 0;
    FdkObjectId doc = qf_GetDocByPath(*path);
    if (doc)
        return doc;
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText("VEXA_MSG_FILTER_5"), *path);
    if (!vexa_ConfirmMessage(qf_formatBuffer))
        return 0;
    doc = qf_OpenDoc(*path, 0, 0, vexa_suppressOpenAlerts, 0, 0, 0);
    if (activeDoc)
        qf_ActivateDoc(activeDoc);
    if (!doc)
        vexa_ShowMessage("VEXA_MSG_FILTER_6");
    return doc;
}

} // namespace

void vexa_ChooseFilterConfigFile(FdkObjectId dialog, int selectOpen) {
    int textItem = 0, popup = 0;
    if (dialog && dialog == vexa_filterDialog) {
        textItem = 5;
        popup = 6;
    } else if (dialog && dialog == qf_twoDropDownsDialog) {
        textItem = 2;
        popup = 3;
    } else {
        return;
    }
    FdkObjectId activeDoc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    FdkErrno = 0;
    char *path = qf_StrCopy("");
    FdkObjectId doc = selectOpen ? pickOpenDocument() : browseDocument(activeDoc, &path);
    if (!doc) {
        qf_SetItemText(dialog, textItem, vexa_activeCategory ? vexa_activeCategory : "", "");
        qf_StrFree(&path);
        return;
    }
    if (!selectOpen)
        qf_StrAssign(&vexa_configFileBrowsePath, path);
    qf_StrFree(&path);

    char *entry = qf_DialogTranslate(kFilteringTable, VEXA_CONFIG_FILE_PREFIX, 0);
    char *file = qf_GetFileName(doc, "");
    qf_StrAppend(&entry, file);
    qf_StrFree(&file);
    qf_SetItemText(dialog, textItem, entry, "");
    int known = 0;
    for (uint32_t i = 0; i < vexa_schemeDocs.len; i++)
        known = known || static_cast<FdkObjectId>(vexa_schemeDocs.val[i]) == doc;
    if (!known) {
        qf_IntListPush(&vexa_schemeDocs, static_cast<int>(doc));
        // The present entries less the two special ones, the new entry, the special ones again.
        FdkStrings labels = qf_GetPopupLabels(dialog, popup, "");
        FdkStrings rebuilt{0, nullptr};
        for (uint32_t i = 0; i + 2 < labels.len; i++)
            qf_StrListAppend(&rebuilt, labels.val[i]);
        qf_StrListAppend(&rebuilt, entry);
        for (uint32_t i = labels.len >= 2 ? labels.len - 2 : 0; i < labels.len; i++)
            qf_StrListAppend(&rebuilt, labels.val[i]);
        qf_SetPopupLabels(dialog, popup, &rebuilt, " ", "");
        qf_StrListFree(&rebuilt);
        qf_StrListFree(&labels);
    }
    qf_StrFree(&entry);
}

void vexa_FillFilterSchemePopup(void) {}

void vexa_EditCustomFilterScheme(int isNew) {
    (void)isNew;
}

void vexa_BrowseFilterTargetFolder(void) {}

int vexa_AcceptFilterDialog(void) {
    return 0;
}

void vexa_CloseFilterDialog(void) {}

void vexa_OpenFilterDialog(int kind, int prepareOnly) {
    (void)prepareOnly;
    vexa_NotAvailable(kind == 5 ? "Filter Book" : "Filter Document");
}
