// One-shot queries, the match run and the resumable walk.
#include "xpath_entry.h"

#include <string>
#include <vector>

#include "../doclib/qf_attributes.h"
#include "../doclib/qf_elements.h"
#include "../doclib/qf_session_docs.h"
#include "../doclib/qf_walk.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "xpath_match_set.h"

namespace {

// Zero, negatives and values above XPATH_LAST_SEQUENCE_RESULT all count as a failed parse for the
// one-shot queries.
bool parsed(int sequence) { return sequence > 0 && sequence <= XPATH_LAST_SEQUENCE_RESULT; }

// These axes find their own starting point, so a run whose first axis is one of them makes a
// single pass with flow 0 instead of looping over flows.
bool needsNoFlow(int axis) {
    return (axis >= XPATH_AXIS_FMBOOK && axis <= XPATH_AXIS_FMFILE) ||
           (axis >= XPATH_AXIS_FLOW_ANY && axis <= XPATH_AXIS_FLOW_REF);
}

void showTooBroad(int sequence) {
    XPathRecord *s = xpath_Rec(sequence);
    std::string expression = s ? s->exprText : "";
    std::string head = "The following XPath expression is too broad and has exceeded the maximum number of "
                       "matches allowed in your preferences (" +
                       std::to_string(xpath_maxMatches) + "): \n\n";
    std::string tail = "\n\nTry to make the expression more specific so that it matches a smaller node set.\n\n"
                       "If you feel you have received this message in error, please contact Quillfen at " XPATH_SUPPORT_ADDRESS
                       ". Error function: xpath_MatchAll()";
    // An expression too long for the buffer is cut, at a character boundary.
    int room = QF_FORMAT_BUFFER_SIZE - 1 - static_cast<int>(head.size() + tail.size());
    // When head and tail alone fill the buffer, room is clamped to 0 and the expression is dropped
    // rather than resized by a negative count.
    if (room < 0)
        room = 0;
    if (static_cast<int>(expression.size()) > room)
        expression.resize(static_cast<size_t>(qf_StrCharBoundary(expression.c_str(), room)));
    FdkSprintf(qf_formatBuffer, QF_FORMAT_BUFFER_SIZE, "%s%s%s", head.c_str(), expression.c_str(), tail.c_str());
    xpath_ShowEngineMessage(qf_formatBuffer);
}

// The node, its attribute index (negative for the element itself, as xpath_FindAllValues reads it)
// and its document, narrowed to 32 bits for the kit's int lists.
struct Found {
    int32_t node, attr, doc;
};

// The matches of a run, taken as the walk finds them.
struct Run {
    std::vector<Found> *found;
    XPathMatchSet *seen;
    bool severalFlows;
    int maxCount, taken; // the caller's limit and the matches this pass took
    bool done, tooBroad;
};

// Callback for xpath_FindNodes, where 1 keeps walking and 0 stops this pass. A duplicate returns 1
// without counting toward taken. For example, with maxCount 3 a pass stops after its third new
// match, and the next flow starts again from taken 0.
int takeMatch(void *data, FdkObjectId node, FdkObjectId doc, int attr) {
    Run &run = *static_cast<Run *>(data);
    // Within a flow the walk returns each match once; across flows a match may come again.
    if (run.severalFlows && !xpath_MatchSetAdd(*run.seen, XPathMatchKey{node, attr, doc}))
        return 1;
    run.found->push_back(Found{static_cast<int32_t>(node), attr, static_cast<int32_t>(doc)});
    run.taken++;
    // The engine's limit ends the whole run; the caller's limit ends this pass (one flow).
    if (static_cast<int>(run.found->size()) == xpath_maxMatches) {
        run.tooBroad = true;
        run.done = true;
        return 0;
    }
    // A maxCount of 0 or less sets no per-pass limit.
    return run.maxCount > 0 && run.taken >= run.maxCount ? 0 : 1;
}

// One field of the matches as a list of the kit.
FdkInts intList(const std::vector<Found> &found, int32_t Found::*field) {
    // No matches gives length 0 and a null buffer with nothing allocated. Otherwise the buffer
    // comes from FdkAlloc and the caller frees it.
    FdkInts list{0, nullptr};
    if (found.empty())
        return list;
    list.val = static_cast<int32_t *>(FdkAlloc(found.size() * sizeof(int32_t)));
    for (const Found &f : found)
        list.val[list.len++] = f.*field;
    return list;
}

// The list is emptied on both paths, so its buffer is owned by exactly one place afterwards and
// never freed twice.
void replaceList(FdkInts *out, FdkInts *list) {
    if (out) {
        qf_IntListFree(out);
        *out = *list;
    } else {
        qf_IntListFree(list);
    }
    *list = FdkInts{0, nullptr};
}

} // namespace

// Walk state and the tag cache are taken before anything else and released at the single exit, so
// every path, the skipped search included, restores them in reverse order.
int xpath_MatchAll(FdkObjectId doc, FdkObjectId context, int initialAttr, int sequence, FdkObjectId flowMode,
                   int maxCount, FdkInts *nodes, FdkInts *attrs, FdkInts *docs) {
    FdkInts foundNodes{0, nullptr}, foundAttrs{0, nullptr}, foundDocs{0, nullptr};
    qf_PushWalkState();
    xpath_HoldTagCache(1);
    int32_t savedEnabled = qf_walkEnabled;
    qf_walkLastMove = QF_MOVE_UP;
    qf_walkEnabled = 1;
    // A non-sequence gives axis 0, which skips the search and returns empty lists.
    int axis = xpath_IsSequence(sequence) ? xpath_GetFirstAxis(sequence) : 0;
    // The file axis needs no document, and the root, book, file and flow axes need no context. So
    // an expression starting with the file axis runs even with doc 0 and context 0.
    bool needDoc = axis != XPATH_AXIS_FMFILE;
    bool needContext = !(axis == XPATH_AXIS_ROOT || axis == XPATH_AXIS_FMBOOK || axis == XPATH_AXIS_FMFILE ||
                         (axis >= XPATH_AXIS_FLOW_ANY && axis <= XPATH_AXIS_FLOW_REF));
    if (axis && (doc || !needDoc) && (context || !needContext)) {
        // The same cached sequence may be partway through another walk; its position is set aside
        // here and put back after every pass.
        XPathSavedWalk *saved = xpath_SaveWalkIfBusy(sequence);
        FdkInts flows{0, nullptr};
        bool anyRoot = context || needsNoFlow(axis) || (doc && qf_IsBook(doc));
        // flowMode 2 lists each flow of the document in turn, 0 takes the main flow, and any other
        // value is used as a flow id.
        if (anyRoot)
            qf_IntListPush(&flows, 0);
        else if (flowMode == 2)
            for (FdkObjectId f = FdkGetId(0, doc, FDK_P_DOC_FIRST_FLOW); f; f = FdkGetId(doc, f, FDK_P_FLOW_NEXT))
                qf_IntListPush(&flows, static_cast<int>(f));
        else
            qf_IntListPush(&flows, static_cast<int>(flowMode ? flowMode : FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW)));
        XPathMatchSet seen;
        std::vector<Found> found;
        bool done = false;
        for (uint32_t i = 0; i < flows.len && !done; i++) {
            FdkObjectId flow = static_cast<FdkObjectId>(flows.val[i]);
            // A flow with no highest element has no structure to walk, so it is skipped unless the
            // start does not depend on a flow.
            if (!anyRoot && (!flow || !FdkGetId(doc, flow, FDK_P_HIGHEST_ELEMENT)))
                continue;
            // Each pass resets the sequence and seeds its attribute index and context node before
            // the walk reads them.
            xpath_ResetSequence(sequence, 0);
            xpath_Rec(sequence)->attrIndex = initialAttr;
            xpath_Rec(sequence)->contextNode = context;
            // Duplicate filtering is on only when several flows are searched. found and seen
            // persist across passes, while taken starts again at 0 in each pass.
            Run run{&found, &seen, flows.len > 1, maxCount, 0, false, false};
            xpath_FindNodes(doc, sequence, context, flow, takeMatch, &run);
            // The message shows at most once, because done ends the flow loop.
            if (run.tooBroad)
                showTooBroad(sequence);
            done = run.done;
        }
        qf_IntListFree(&flows);
        xpath_RestoreWalk(saved);
        foundNodes = intList(found, &Found::node);
        foundAttrs = intList(found, &Found::attr);
        foundDocs = intList(found, &Found::doc);
    }
    if (nodes) {
        replaceList(nodes, &foundNodes);
    } else {
        qf_IntListFree(&foundNodes);
    }
    replaceList(attrs, &foundAttrs);
    replaceList(docs, &foundDocs);
    qf_walkEnabled = savedEnabled;
    xpath_HoldTagCache(0);
    qf_PopWalkState();
    // The result is 1 even when no search ran.
    return 1;
}

// Parses through the cache. An expression that fails to parse returns 0 and leaves docOut and
// attrOut untouched.
FdkObjectId xpath_FindFirst(FdkObjectId doc, FdkObjectId context, const char *expression, FdkObjectId *docOut,
                            int *attrOut, int reportErrors) {
    int sequence = xpath_ParseQuery(expression, reportErrors);
    if (!parsed(sequence))
        return 0;
    XPathSavedWalk *saved = xpath_SaveWalkIfBusy(sequence);
    xpath_ResetSequence(sequence, 1);
    FdkObjectId matchDoc = 0;
    int matchAttr = -1;
    FdkObjectId node = qf_FindNextNodeWithXpath(doc, sequence, context, 0, &matchDoc, &matchAttr);
    xpath_RestoreWalk(saved);
    // Only results above 100 are nodes, so smaller results return without touching the out
    // parameters.
    if (node > 100) {
        if (docOut)
            *docOut = matchDoc;
        if (attrOut)
            *attrOut = matchAttr;
    }
    return node;
}

// Searches only the main flow (flowMode 0), discards attribute indexes and fills docsOut when it
// is given. A parse failure returns an empty list.
FdkInts xpath_FindAll(FdkObjectId doc, FdkObjectId context, const char *expression, int maxCount,
                      FdkInts *docsOut, int reportErrors) {
    FdkInts list{0, nullptr};
    int sequence = xpath_ParseQuery(expression, reportErrors);
    if (!parsed(sequence))
        return list;
    XPathSavedWalk *saved = xpath_SaveWalkIfBusy(sequence);
    xpath_ResetSequence(sequence, 1);
    xpath_MatchAll(doc, context, -1, sequence, 0, maxCount, &list, nullptr, docsOut);
    xpath_RestoreWalk(saved);
    return list;
}

FdkStrings xpath_FindAllValues(FdkObjectId doc, FdkObjectId context, FdkObjectId flow, const char *expression,
                               int reportErrors) {
    FdkStrings values{0, nullptr};
    // Without a context, the root element of the given flow (or of the main flow when flow is 0)
    // becomes the context.
    if (!context)
        context = flow ? qf_GetRootElement(doc, "", flow) : qf_GetRootElement(doc, "Main", 0);
    int sequence = xpath_ParseQuery(expression, reportErrors);
    if (!parsed(sequence))
        return values;
    XPathSavedWalk *saved = xpath_SaveWalkIfBusy(sequence);
    xpath_ResetSequence(sequence, 1);
    FdkInts nodes{0, nullptr}, attrs{0, nullptr}, docs{0, nullptr};
    // A maxCount of 0 collects every match, and all three lists are owned and freed here.
    xpath_MatchAll(doc, context, -1, sequence, 0, 0, &nodes, &attrs, &docs);
    xpath_RestoreWalk(saved);
    for (uint32_t i = 0; i < nodes.len; i++) {
        FdkObjectId node = static_cast<FdkObjectId>(nodes.val[i]);
        // A document entry of 0 falls back to the queried document.
        FdkObjectId matchDoc = docs.val[i] ? static_cast<FdkObjectId>(docs.val[i]) : doc;
        char *text = nullptr;
        // A negative attribute index means the element itself, whose text is read; otherwise that
        // attribute's value is read into a fresh string.
        if (attrs.val[i] < 0) {
            text = qf_GetElementText(matchDoc, node, 1, 1000, 0, 0);
        } else {
            text = qf_StrCopy("");
            qf_GetAttrValueByIndex(matchDoc, node, attrs.val[i], &text);
        }
        qf_StrListAppend(&values, text);
        qf_StrFree(&text);
    }
    qf_IntListFree(&nodes);
    qf_IntListFree(&attrs);
    qf_IntListFree(&docs);
    return values;
}

// Does no parse, reset or walk saving, so the caller must have reset the sequence and handles any
// overlap with other walks.
FdkObjectId xpath_FindNext(FdkObjectId doc, FdkObjectId context, int sequence, FdkObjectId flow) {
    return qf_FindNextNodeWithXpath(doc, sequence, context, flow, nullptr, nullptr);
}
