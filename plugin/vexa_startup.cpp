// The host's initialisation and notification callbacks.
#include "vexa_startup.h"

#include "../coloring/vexa_coloring.h"
#include "../coloring/vexa_validation.h"
#include "../coloring/vexa_xpath_match.h"
#include "../doclib/qf_attributes.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_ranges.h"
#include "../editors/vexa_editors.h"
#include "../filtering/vexa_filtering.h"
#include "../filtering/vexa_filter_options.h"
#include "../foundation/qf_debug_log.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_message_box.h"
#include "../foundation/qf_status_window.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_translate.h"
#include "../host/fdk.h"
#include "../xpath/xpath_parser.h"
#include "vexa_active_scheme_dialog.h"
#include "vexa_client_calls.h"
#include "vexa_install.h"
#include "vexa_local_settings.h"
#include "vexa_main_settings.h"
#include "vexa_menus.h"
#include "vexa_messages.h"
#include "vexa_profile.h"

// Owned copies of the build profile's version strings. setVersion frees the previous copies before
// taking new ones, so running the start-up again replaces them rather than keeping two.
char *vexa_versionMajor = nullptr;
char *vexa_versionMinor = nullptr;
int vexa_expectedHostMajor = 0;

// The rule-match cache: vexa_ruleMatches is an array of vexa_ruleMatchCount lists. The per-rule
// lists are freed only while vexa_ruleMatchesBuilt is set; the array itself is freed either way.
FdkInts *vexa_ruleMatches = nullptr;
int vexa_ruleMatchCount = 0;
int vexa_ruleMatchesBuilt = 0;

namespace {

const int kStatusDialog = 1224;
// The expression length for the first xpath_Init, which runs before the local settings are read.
// The second call replaces it with the limits those settings give.
const int kXPathDefaultExprLength = 1000;

// Each entry is registered with FdkRequestNotification during start-up. F_ApiNotify acts on the
// client call, document opened, element inserted, wrapped, dragged and changed, and attribute set;
// the other numbers fall to its default branch.
const int kRequestedNotifications[] = {
    VEXA_NOTE_ELEMENT_INSERTED, VEXA_NOTE_ELEMENT_WRAPPED,  VEXA_NOTE_ELEMENT_CHANGED, VEXA_NOTE_BEFORE_FUNCTION,
    VEXA_NOTE_AFTER_FUNCTION,   VEXA_NOTE_DOC_OPENED,       VEXA_NOTE_ELEMENT_DRAGGED, VEXA_NOTE_ATTRIBUTE_SET,
    VEXA_NOTE_DOC_CLOSED,       VEXA_NOTE_CLIENT_CALL};

// Takes two %s, category and then scheme, in the order loadActiveSchemes passes them to
// FdkSprintf.
const char *kBadValidationScheme =
    "You have auto-validation turned on, but VEXA was unable to read settings for the default  validation "
    "scheme:\n\nCategory: %s\nScheme: %s\n\nAuto-validation will not be functional  until you manually set a "
    "valid scheme.\n\nYou can eliminate this warning by specifying a valid default scheme  in your local "
    "settings file or by disabling the warning altogether (also in the local settings file).";

void setVersion(void) {
    const VexaBuildProfile *profile = vexa_Profile();
    qf_StrFree(&vexa_versionMajor);
    qf_StrFree(&vexa_versionMinor);
    vexa_versionMajor = FdkStrCopy(profile->versionMajor);
    vexa_versionMinor = FdkStrCopy(profile->versionMinor);
    vexa_expectedHostMajor = profile->expectedHostMajor;
}

// Only the second of the four status lines changes from step to step; the third always reads
// "Please wait...".
void status(const char *line) { qf_SetStatusLines("", line, "Please wait...", ""); }

// The active coloring and validation schemes from the main settings document, with the warning
// about an unreadable validation scheme when auto-validation depends on it.
// A scheme whose rules did not load is not active.
void loadActiveSchemes(void) {
    // When the main settings document cannot be opened, both active schemes become VEXA_NONE and
    // nothing loads. That early return is also why the release at the end sits only on the success
    // path.
    vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(1, 1, 1);
    if (!vexa_mainSettingsDoc) {
        qf_StrAssign(&vexa_activeColoringScheme, VEXA_NONE);
        qf_StrAssign(&vexa_activeValidationScheme, VEXA_NONE);
        return;
    }
    // Any result other than VEXA_SCHEME_LOADED, including a refusal or a scheme that was not
    // found, leaves no coloring scheme active.
    if (vexa_LoadColoringScheme(vexa_activeCategory, vexa_activeColoringScheme, 0) != VEXA_SCHEME_LOADED)
        qf_StrAssign(&vexa_activeColoringScheme, VEXA_NONE);
    char *scheme = qf_StrCopy(vexa_activeValidationScheme); // the loader resets the name on failure
    int loaded = vexa_LoadValidationScheme(vexa_activeCategory, vexa_activeValidationScheme, 0);
    // The validation loader signals success with 1, not VEXA_SCHEME_LOADED. The warning names the
    // saved copy, because the active name may already have been reset, and it appears only when
    // both auto-validation and its prompt are on.
    if (loaded != 1 && vexa_autoValidation && vexa_promptBadValScheme) {
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, kBadValidationScheme, vexa_activeCategory, scheme);
        vexa_ShowMessage(qf_formatBuffer);
    }
    // The scheme is cleared even when the warning was suppressed.
    if (loaded != 1)
        qf_StrAssign(&vexa_activeValidationScheme, VEXA_NONE);
    qf_StrFree(&scheme);
    vexa_ReleaseMainSettingsDoc();
}

void openStartupFiles(void) {
    // Null entries and entries starting with ';' are skipped, so a line in the startup list can be
    // disabled by prefixing it with a semicolon.
    for (uint32_t i = 0; i < vexa_filesToOpenOnStartup.len; ++i) {
        const char *entry = vexa_filesToOpenOnStartup.val[i];
        if (!entry || entry[0] == ';')
            continue;
        qf_OpenDoc(entry, 0, 0, vexa_suppressOpenAlerts, 1, 0, 0);
    }
}

// A document opened that still carries hidden filter conditions: offer to restore it.
void offerRestore(FdkObjectId doc) {
    if (!vexa_promptPreviouslyFiltered || qf_StrIsEmpty(vexa_filterConditionTag))
        return;
    FdkObjectId cond = FdkGetNamedObject(doc, FDK_KIND_COND_FORMAT, vexa_filterConditionTag);
    // Asks only when three things hold: the named conditional format exists, it is hidden (shown
    // flag 0), and the document is not set to show all conditions.
    if (!cond || FdkGetInt(doc, cond, FDK_P_COND_SHOWN) != 0 || FdkGetInt(0, doc, FDK_P_DOC_SHOW_ALL_CONDITIONS) != 0)
        return;
    char *text = qf_StrCopy(vexa_GetMessageText("VEXA_MSG_GEN_26")); // each text copied before the next lookup
    char *checkLabel = qf_StrCopy(vexa_GetMessageText("VEXA_MSG_GEN_32"));
    int ticked = 0;
    // The texts are freed before acting on the answer. A ticked box turns the prompt off for the
    // rest of the session, independently of whether the user chose to restore.
    int yes = qf_ShowMessageDialog("VEXA Alert", text, checkLabel, 4, &ticked, "");
    qf_StrFree(&text);
    qf_StrFree(&checkLabel);
    if (ticked)
        vexa_promptPreviouslyFiltered = 0;
    if (yes)
        vexa_RestoreDocument(doc, 0, 0);
}

// Notification 2. Only documents the user can see count: the plug-in's own invisible working
// documents (settings, templates, reports, documents a query or a run opens) must not re-enter
// the expression tester or ask about restoring, whether or not the host reports their opening.
void documentOpened(FdkObjectId doc) {
    // A zero id or a document whose shown flag is 0 ends here.
    if (!doc || !FdkGetInt(0, doc, FDK_P_DOC_SHOWN))
        return;
    if (vexa_testerDialog)
        vexa_RefreshExpressionTester(1);
    offerRestore(doc);
}

} // namespace

// The closest-XPath rules are forgotten first, then the lists and the array. All three globals are
// zeroed afterwards, so the cache reads as empty and unbuilt.
void vexa_FreeRuleMatchLists(void) {
    vexa_ForgetClosestXPathRules();
    if (vexa_ruleMatchesBuilt && vexa_ruleMatches)
        for (int i = 0; i < vexa_ruleMatchCount; ++i)
            FdkFreeInts(&vexa_ruleMatches[i]);
    FdkFree(vexa_ruleMatches);
    vexa_ruleMatches = nullptr;
    vexa_ruleMatchCount = 0;
    vexa_ruleMatchesBuilt = 0;
}

void F_ApiInitialize(int initialization) {
    (void)initialization; // every call runs the whole start-up

    // Every string that crosses the host kit is UTF-8.
    FdkInitEncodings();
    // The encoding is set before any other host call, since every string passed from here on is
    // UTF-8.
    FdkEnableUnicode(1);
    FdkSetEncoding("UTF-8");

    setVersion();
    vexa_optionsForXPath = 0;

    qf_OpenStatusDialog(kStatusDialog, "Initializing the VEXA plugin...", 0, "bogus_translation_table");
    status("Initializing variables");

    vexa_InitGlobals();
    // With per-user settings, a failed install shows a message, closes the status dialog and
    // returns. No notifications are requested and no menus are defined, so the plug-in stays inert
    // for the session.
    if (vexa_settingsLocation == VEXA_SETTINGS_PER_USER && !vexa_InstallUserSettings()) {
        vexa_ShowMessage("VEXA cannot initialize.");
        qf_CloseStatusDialog();
        return;
    }

    xpath_Init(0, kXPathDefaultExprLength, 0);
    status("Retrieving local settings");
    vexa_ReadLocalSettings(1);
    // The ring log starts only for profile generations up to 330, and only when the debug mode
    // read from the local settings selects it.
    if (vexa_Profile()->generation <= 330 && qf_debugMode == QF_DEBUG_RING_LOG)
        qf_RingLogInit("VEXA", "", "", 10);
    // Re-initialised with the expression length and match limit the local settings supplied.
    xpath_Init(0, vexa_xpathExpressionMaxLength, vexa_xpathMaxMatches);
    qf_TranslationInit("VEXA", vexa_settingsFolder, vexa_language);

    // The message header is set after qf_TranslationInit, so its name comes from the chosen
    // language.
    char *name = qf_StrCopy(vexa_GetMessageText("VEXA_MSG_GEN_33"));
    qf_SetMessageHeader(name, -1);
    qf_StrFree(&name);

    status("Retrieving main settings");
    loadActiveSchemes();

    status("Creating menu paths");
    // Notifications are requested only after the schemes are loaded and before the startup files
    // open. The documents those files open therefore already reach documentOpened.
    for (int n : kRequestedNotifications)
        FdkRequestNotification(n, 1);
    vexa_DefineMenus();
    qf_CloseStatusDialog();

    openStartupFiles();
}

void F_ApiNotify(int notification, FdkObjectId docId, char *sparm, int iparm) {
    // A client call is answered before the docId fallback. A null string parameter becomes "", so
    // the handler always receives a string.
    if (notification == VEXA_NOTE_CLIENT_CALL) {
        // The caller always gets a result, also an error code.
        FdkSetReturnValue(vexa_HandleClientCall(sparm ? sparm : ""));
        return;
    }
    // A zero document id is replaced by the session's active document, which itself may be 0.
    if (!docId)
        docId = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    switch (notification) {
    case VEXA_NOTE_DOC_OPENED:
        documentOpened(docId);
        break;
    case VEXA_NOTE_ELEMENT_INSERTED:
    case VEXA_NOTE_ELEMENT_WRAPPED:
    case VEXA_NOTE_ELEMENT_DRAGGED:
        if (vexa_autoValidation)
            vexa_ValidateElement(docId, static_cast<FdkObjectId>(iparm), VEXA_VALIDATE_EDITED);
        break;
    case VEXA_NOTE_ELEMENT_CHANGED:
        if (vexa_autoValidation && docId)
            vexa_ValidateElement(docId, qf_GetSelectedElement(docId, 1, 1), VEXA_VALIDATE_EDITED);
        break;
    case VEXA_NOTE_ATTRIBUTE_SET:
        if (vexa_autoValidation) {
            FdkObjectId element = static_cast<FdkObjectId>(iparm);
            // The attribute name arrives in sparm; a null name is looked up as "".
            int type = qf_GetAttrType(docId, element, -1, sparm ? sparm : "");
            if (type != 7 && type != 8 && type != 9) // unique ids and id references never validate
                vexa_ValidateElement(docId, element, VEXA_VALIDATE_EDITED);
        }
        break;
    default: // 40, 42, 43 and every other number: nothing to do
        break;
    }
}
