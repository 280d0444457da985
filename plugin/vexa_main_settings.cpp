// The main settings document. Holding, releasing and moving it are not built yet: nothing is held.
#include "vexa_main_settings.h"

#include <string>

#include "../doclib/qf_elements.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_session_docs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_translate.h"
#include "../host/fdk_base.h"
#include "../host/fdk_props_doc.h"
#include "../host/fdk_ui.h"
#include "vexa_local_settings.h"
#include "vexa_messages.h"
#include "vexa_settings_dialogs.h"
#include "vexa_settings_paths.h"
#include "vexa_unavailable.h"

char *vexa_mainSettingsPath = nullptr;

namespace {

FdkObjectId childTagged(FdkObjectId doc, FdkObjectId parent, const char *tag) {
    for (FdkObjectId c = FdkGetId(doc, parent, FDK_P_ELEM_FIRST_CHILD); c; c = FdkGetId(doc, c, FDK_P_ELEM_NEXT_SIBLING)) {
        char *t = qf_GetElementTag(doc, c, 0);
        bool same = qf_StrEqual(t, tag);
        qf_StrFree(&t);
        if (same)
            return c;
    }
    return 0;
}

// The validity test: the highest-level element holds SchemeCategories_XPath / SchemeCategory /
// FilterSchemes.
bool isMainSettingsDoc(FdkObjectId doc) {
    FdkObjectId root = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_HIGHEST_ELEMENT);
    if (!root)
        return false;
    for (FdkObjectId tree = childTagged(doc, root, "SchemeCategories_XPath"); tree;) {
        for (FdkObjectId c = FdkGetId(doc, tree, FDK_P_ELEM_FIRST_CHILD); c; c = FdkGetId(doc, c, FDK_P_ELEM_NEXT_SIBLING)) {
            char *t = qf_GetElementTag(doc, c, 0);
            bool category = qf_StrEqual(t, "SchemeCategory");
            qf_StrFree(&t);
            if (category && childTagged(doc, c, "FilterSchemes"))
                return true;
        }
        break;
    }
    return false;
}

} // namespace

FdkObjectId vexa_mainSettingsDoc = 0;

FdkObjectId vexa_OpenMainSettingsDoc(int openFlagA, int askConvert, int openFlagB) {
    (void)openFlagA;
    (void)askConvert;
    (void)openFlagB;
    return static_cast<FdkObjectId>(vexa_NotAvailable("Opening the main settings document"));
}

int vexa_SetMainSettingsFileLocation(const char *path, int rewriteLocalSettings, int showMessages) {
    (void)path;
    (void)rewriteLocalSettings;
    (void)showMessages;
    return vexa_NotAvailable("Set Main Settings File Location");
}

void vexa_ReleaseMainSettingsDoc(void) {}

FdkObjectId vexa_OpenAndValidateMainSettings(const char *path, int closeAfter, int showAlert) {
    FdkObjectId doc = qf_StrIsEmpty(path) ? 0 : qf_GetDocId(path, 0, 0);
    if (!doc && !qf_StrIsEmpty(path))
        doc = qf_OpenDoc(path, 0, 1, vexa_suppressOpenAlerts, 1, 1, 1);
    if (doc && !isMainSettingsDoc(doc)) {
        qf_CloseDoc(doc, 0);
        doc = 0;
    }
    if (doc) {
        FdkObjectId saved = qf_SaveDocAs(doc, vexa_localCopyPath, -1, 1, 0, 0);
        if (saved && closeAfter) {
            qf_CloseDoc(saved, 0);
            return 1;
        }
        return saved;
    }
    if (showAlert) {
        if (qf_TranslationEnabled()) {
            FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText("VEXA_MSG_GEN_7"), path ? path : "");
            vexa_ShowMessage(qf_formatBuffer);
        } else {
            std::string text = std::string("--> VEXA message <--\n\nThe main settings file location specified in your local "
                                           "settings file:\n\n") + (path ? path : "") +
                               "\n\n...does not appear to be a valid path. If you are sure that the file exists, it may be "
                               "corrupt or you may be experiencing network issues. VEXA will reset the location to its "
                               "default local copy.\n\nThis could be a serious problem. See your User Guide for more "
                               "information.";
            FdkAlert(text.c_str(), FDK_ALERT_OK);
        }
    }
    return 0;
}
