// Developer operations of the host utilities.
#include "qf_dev_tools.h"

#include <string>

#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "qf_cancel.h"
#include "qf_fcodes.h"
#include "qf_session_docs.h"
#include "qf_text_cells.h"

namespace {

// The cap on searches, so a find that keeps matching cannot loop without end.
constexpr int kMaxReplacements = 10000;
// The function code passed to qf_DoFcode to open the Structure View again.
constexpr int kStructureViewFcode = 4049;

// Shows the message and gives 0, so each failed lookup below returns in one line.
int stop(const char *message) {
    FdkAlert(message, FDK_ALERT_OK);
    return 0;
}

} // namespace

int qf_ReplaceAllWithClipboard(FdkObjectId docId, const char *text, int paste) {
    if (!docId)
        return stop("No document ID sent. Can't continue.");
    FdkObjectId flow = FdkGetId(0, docId, FDK_P_DOC_MAIN_FLOW);
    if (!flow)
        return stop("Couldn't find the main flow.");
    FdkObjectId frame = FdkGetId(docId, flow, FDK_P_FLOW_FIRST_FRAME);
    if (!frame)
        return stop("Couldn't find the first text frame of the main flow.");
    FdkObjectId pgf = FdkGetId(docId, frame, FDK_P_FRAME_FIRST_PGF);
    if (!pgf)
        return stop("Couldn't find the first paragraph in the flow.");
    FdkTextRange saved = FdkGetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION);
    // The search starts at offset 0 of the first paragraph of the main flow's first text frame;
    // the user's selection is saved just before so it can be put back.
    FdkTextRange here{{pgf, 0}, {pgf, 0}};
    FdkSetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION, &here);
    // The entries are value-initialised: entry 0 carries the search text as a string, and entry 1
    // is an int left at 0.
    FdkPropVal entries[2]{};
    entries[0].propIdent = 1;
    entries[0].propVal.valType = FDK_VAL_STRING;
    entries[0].propVal.u.sval = const_cast<char *>(text ? text : "");
    entries[1].propIdent = 16;
    entries[1].propVal.valType = FDK_VAL_INT;
    FdkPropVals script{2, entries};
    FdkTextLoc start = here.beg;
    int pastes = 0;
    // Each pass searches from `start`. The loop ends at the first host error, at a find with no
    // start object, or after 10000 searches.
    for (int searches = 1; searches <= kMaxReplacements; searches++) {
        FdkTextRange found = FdkFind(docId, &start, &script);
        if (FdkErrno != 0 || !found.beg.objId)
            break;
        FdkSetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION, &found);
        if (paste) {
            FdkPasteClipboard(docId, 0);
            if (FdkErrno == 0)
                pastes++;
            // After a paste, the search goes on from the end of the new selection, so pasted text
            // is not searched again; with no selection end it falls back to the end of the match.
            FdkTextRange after = FdkGetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION);
            start = after.end.objId ? after.end : found.end;
        } else {
            start = found.end;
        }
        // The cancel check runs on searches 10, 20, 30 and so on, so a cancel can lag by up to
        // nine finds.
        if (searches % 10 == 0 && qf_CheckUserCancel(""))
            break;
    }
    // The saved selection is restored and scrolled to on every exit from the loop, including a
    // cancel or the cap.
    FdkSetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION, &saved);
    FdkScrollToText(docId, &saved);
    return pastes;
}

FdkObjectId qf_ReopenStructureView(int always) {
    FdkObjectId view = qf_GetStructureViewDoc();
    // An existing view is closed without saving before the function code reopens it.
    if (view)
        FdkClose(view, 1);
    else if (!always)
        return 0;
    qf_DoFcode(kStructureViewFcode);
    return qf_GetStructureViewDoc();
}

void qf_ListSessionCommands(int ignored) {
    (void)ignored;
    FdkObjectId doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    FdkObjectId pgf = qf_FindParagraph(doc, 0, "", "Body", "", 1, 1);
    if (!pgf)
        return;
    for (FdkObjectId c = FdkGetId(0, 0, FDK_P_SESS_FIRST_COMMAND); c; c = FdkGetId(0, c, FDK_P_CMD_NEXT)) {
        int number = FdkGetInt(0, c, FDK_P_CMD_NUMBER);
        // Commands with a negative number are skipped, so every listed line has a usable number,
        // such as "12:  Save".
        if (number < 0)
            continue;
        char *label = FdkGetString(0, c, FDK_P_LABEL);
        std::string line = std::to_string(number) + ":  " + label;
        FdkFreeString(label);
        FdkObjectId added = qf_AddParagraphAfter(doc, pgf, "Body", line.c_str());
        // Each added paragraph becomes the anchor for the next, which keeps the list in session
        // order; the first failed add ends the listing.
        if (!added)
            return;
        pgf = added;
    }
}

// ---------------------------------------------------------------- debug prompts

int32_t qf_debugPromptOn = 0;

namespace {

// Counts every prompt shown, over all three entry points, and is never reset.
int32_t debugPromptCount = 0;

void debugPrompt(const char *text1, const char *text2) {
    if (!qf_debugPromptOn)
        return;
    char *client = FdkGetClientName();
    std::string message = std::string(client) + " debug prompt: " + std::to_string(debugPromptCount++) + "\n\n";
    FdkFreeString(client);
    if (text1)
        message += std::string(text1) + "\n\n";
    if (text2)
        message += std::string(text2) + "\n\n";
    message += "Click No to abort debug mode.";
    // The alert offers Yes as its default. Any nonzero answer (No) turns the flag off, so no later
    // prompt is shown until the flag is set again.
    if (FdkAlert(message.c_str(), FDK_ALERT_YES_NO_YES) != 0)
        qf_debugPromptOn = 0;
}

} // namespace

void qf_DebugPrompt(void) { debugPrompt(nullptr, nullptr); }
// Null is mapped to "", so a text block of blank lines is still added. qf_DebugPrompt passes nulls
// and adds no text block at all.
void qf_DebugPromptText(const char *text) { debugPrompt(text ? text : "", nullptr); }
void qf_DebugPromptTexts(const char *text1, const char *text2) {
    debugPrompt(text1 ? text1 : "", text2 ? text2 : "");
}

// ---------------------------------------------------------------- client calls

int qf_PromptAndCallClient(const char *defaultClient, const char *defaultMessage, int showResult, int remember) {
    // Statics keep the last answers across calls. They are used as defaults only after a call with
    // remember set.
    static std::string keptClient, keptMessage;
    static bool kept = false;
    char *client = nullptr, *message = nullptr;
    // A nonzero prompt result ends the call with 0, and nothing is sent; the first answer is freed
    // when the second prompt fails.
    if (FdkPromptString(&client, kept ? keptClient.c_str() : (defaultClient ? defaultClient : ""), "Client?") != 0)
        return 0;
    if (FdkPromptString(&message, kept ? keptMessage.c_str() : (defaultMessage ? defaultMessage : ""), "Message?") != 0) {
        FdkFreeString(client);
        return 0;
    }
    int result = FdkCallClient(client, message);
    if (showResult) {
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "Return value:\n\n%d", result);
        FdkAlert(qf_formatBuffer, FDK_ALERT_OK);
    }
    if (remember) {
        keptClient = client;
        keptMessage = message;
        kept = true;
    }
    FdkFreeString(client);
    FdkFreeString(message);
    return 1;
}

namespace {

// The client name under which the plug-in answers its own calls.
constexpr const char *kOwnClient = "VEXA";

// Each message is shown first, so a tester sees every call before it is sent.
int announceAndCall(const std::string &message) {
    FdkAlert(message.c_str(), FDK_ALERT_OK);
    return FdkCallClient(kOwnClient, message.c_str());
}

void filterAndColorDuplicate() {
    int result = announceAndCall("FilterFile---External_Calls_Sample.fm---False");
    // A result above 1000 is taken as the id of the filtered copy, which is coloured and then
    // closed without saving.
    if (result > 1000) {
        announceAndCall("ColorFile---" + std::to_string(result) + "---False");
        FdkClose(static_cast<FdkObjectId>(result), 1);
    }
}

} // namespace

void qf_TestClientCalls(void) {
    FdkObjectId doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (!doc)
        return;
    announceAndCall("SetScheme---C---BogusCategory---BogusScheme");
    announceAndCall("SetScheme---C---Samples---External_Call_Sample");
    announceAndCall("ColorFile---External_Calls_Sample.fm---False");
    announceAndCall("SetScheme---F---Samples---External_Call_Sample");
    announceAndCall("SetParm---Filter_Type---D");
    announceAndCall("SetParm---Filter_SaveFirst---0");
    filterAndColorDuplicate();
    announceAndCall("SetParm---Filter_Type---S");
    filterAndColorDuplicate();
    announceAndCall("RestoreFile---External_Calls_Sample.fm");
    // Finds the root element of the active document's main flow; 0 when either lookup fails.
    FdkObjectId root = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_HIGHEST_ELEMENT);
    FdkObjectId child = root ? FdkGetId(doc, root, FDK_P_ELEM_FIRST_CHILD) : 0;
    // Five steps from the first child reach the sixth child, and `seventh` is the one after it.
    // Either is skipped when the document has fewer children.
    for (int i = 1; child && i < 6; i++)
        child = FdkGetId(doc, child, FDK_P_ELEM_NEXT_SIBLING);
    FdkObjectId seventh = child ? FdkGetId(doc, child, FDK_P_ELEM_NEXT_SIBLING) : 0;
    for (FdkObjectId e : {child, seventh}) {
        if (!e)
            continue;
        announceAndCall("ColorElement---" + std::to_string(doc) + "---" + std::to_string(e) + "---True---False");
        announceAndCall("FilterCheckElement---" + std::to_string(doc) + "---" + std::to_string(e));
    }
    FdkAlert("All done!", FDK_ALERT_OK);
}
