// Replace all through the host's find.
#include "qf_replace_all.h"

#include "../host/fdk.h"

namespace {

constexpr int kFindText = 1;
constexpr int kFindConsiderCase = 16;

} // namespace

// The search starts at the first paragraph of the flow's first text frame, and each later search
// resumes where the previous replacement ended. Found text is selected, then cleared, and the
// replacement is added in its place.
int qf_ReplaceAll(FdkObjectId docId, FdkObjectId flow, const char *search, const char *replacement, int matchCase) {
    if (!docId)
        return 0;
    if (!flow)
        flow = FdkGetId(0, docId, FDK_P_DOC_MAIN_FLOW);
    // Each lookup in this chain is skipped once an earlier one gives 0, so a missing flow, frame
    // or paragraph all end at the single alert below.
    FdkObjectId frame = flow ? FdkGetId(docId, flow, FDK_P_FLOW_FIRST_FRAME) : 0;
    FdkObjectId pgf = frame ? FdkGetId(docId, frame, FDK_P_FRAME_FIRST_PGF) : 0;
    if (!pgf) {
        FdkAlert("Could not find a starting point for the search. Cannot continue.", FDK_ALERT_OK);
        return 0;
    }
    // An empty search text is checked only after the starting point, so a flow without a paragraph
    // still raises the alert for it.
    if (!search || !search[0])
        return 0;
    FdkPropVal entries[2]{};
    entries[0].propIdent = kFindText;
    entries[0].propVal.valType = FDK_VAL_STRING;
    entries[0].propVal.u.sval = const_cast<char *>(search);
    entries[1].propIdent = kFindConsiderCase;
    entries[1].propVal.valType = FDK_VAL_INT;
    entries[1].propVal.u.ival = matchCase ? 1 : 0;
    FdkPropVals script{2, entries};
    // Kept so that the user's selection can be restored after the loop, which changes the
    // selection for every hit.
    FdkTextRange saved = FdkGetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION);
    FdkTextLoc start{pgf, 0};
    FdkTextRange last{};
    int made = 0;
    while (made < QF_REPLACE_ALL_MAX) {
        // Cleared before each find so that an error left by an earlier call does not end the loop.
        FdkErrno = 0;
        FdkTextRange found = FdkFind(docId, &start, &script);
        if (FdkErrno != 0 || !found.beg.objId)
            break;
        FdkSetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION, &found);
        // A nonzero result means the document kept the text, so nothing is counted and the next
        // search starts behind the hit.
        if (FdkClearSelection(docId, 0) != 0) {
            // Text the document will not change (a locked inset): search on behind it.
            start = found.end;
            continue;
        }
        FdkTextLoc after = found.beg;
        // With an empty or null replacement the hit is only deleted, and the search resumes where
        // it began.
        if (replacement && replacement[0]) {
            after = FdkAddText(docId, &found.beg, replacement);
            if (FdkErrno != 0 || !after.objId)
                after = found.beg;
        }
        made++;
        last = FdkTextRange{found.beg, after};
        // The search resumes at the location that FdkAddText returned.
        start = after;
    }
    FdkSetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION, &saved);
    if (last.beg.objId)
        FdkScrollToText(docId, &last);
    return made;
}
