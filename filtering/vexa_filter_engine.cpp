// The filter engine.
#include "vexa_filtering.h"


#include "../coloring/vexa_coloring_engine.h"
#include "../coloring/vexa_xpath_match.h"
#include "../doclib/qf_attributes.h"
#include "../doclib/qf_book_iter.h"
#include "../doclib/qf_cancel.h"
#include "../doclib/qf_elements.h"
#include "../doclib/qf_host_utils.h"
#include "../doclib/qf_ranges.h"
#include "../doclib/qf_session_docs.h"
#include "../doclib/qf_walk.h"
#include "../foundation/qf_debug_log.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_status_window.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "../plugin/vexa_active_schemes.h"
#include "../plugin/vexa_client_calls.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_startup.h"
#include "vexa_filter_engine.h"
#include "vexa_filter_mark.h"
#include "vexa_filter_options.h"
#include "vexa_filter_scheme.h"

FdkInts vexa_unlockedTextInsets = {0, nullptr};

namespace {

const char *const kNoValue = "<no value>";
const char *const kAnyValue = "<any value>";
const int kTitleMax = 50;
const char *const kLine = "\r\n**************************\r\n";

// 1 when this build keeps the ring-buffer log in place of the write log.
int ringLog(void) { return qf_debugLogOn && qf_debugLogMode == QF_DEBUG_RING_LOG; }

// Records a step of the filter in the write log (write-log mode only).
void logEvent(FdkObjectId doc, FdkObjectId object, const char *text) {
    if (!ringLog())
        qf_DebugLogEvent(doc, object, text, 0);
}

// A step of the walk: the write log records the text; the ring-buffer log only the walk's own
// three steps, with its own texts (ringText, null for none).
void logWalkEvent(FdkObjectId doc, FdkObjectId object, const char *text, const char *ringText) {
    if (ringLog()) {
        if (ringText)
            qf_RingLogEvent(doc, object, ringText);
    } else {
        qf_DebugLogEvent(doc, object, text, 0);
    }
}

// In the prompting debug mode: asks the question (a format filled with the text); the answer
// becomes the debug mode, so No ends the prompting. Without prompting: 1.
int debugPrompt(const char *format, const char *text) {
    if (qf_debugMode != QF_DEBUG_PROMPTING)
        return 1;
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, format, text ? text : "");
    int goOn = vexa_ConfirmMessage(qf_formatBuffer);
    qf_debugMode = goOn ? QF_DEBUG_PROMPTING : QF_DEBUG_OFF;
    return goOn;
}

int sameName(const char *a, const char *b) { return vexa_filterIgnoreCase ? qf_StrIEqual(a, b) : qf_StrEqual(a, b); }

int listHolds(const FdkStrings *list, const char *value, int ignoreCase) {
    for (uint32_t i = 0; list && list->val && i < list->len; i++)
        if (ignoreCase ? qf_StrIEqual(list->val[i], value) : qf_StrEqual(list->val[i], value))
            return 1;
    return 0;
}

// The expressions of the active XPath scheme (its single entry "Expressions").
const FdkStrings *schemeExpressions(void) {
    static const FdkStrings none = {0, nullptr};
    for (uint32_t i = 0; vexa_filterRows.val && i < vexa_filterRows.len; i++)
        if (qf_StrEqual(vexa_filterRows.val[i].name, VEXA_FILTER_EXPRESSIONS_ENTRY))
            return &vexa_filterRows.val[i].values;
    return vexa_filterRows.len > 0 && vexa_filterRows.val ? &vexa_filterRows.val[0].values : &none;
}

// The XPath verdict from whether the scheme's expressions select the element.
int xpathVerdict(int selected) { return vexa_filterNegativeLogic ? selected : !selected; }

int isSource(void) { return vexa_filterOptions.filterType != VEXA_FILTER_DUPLICATE; }

int visitsTextNodes(void) { return vexa_filterIsXPath && vexa_filterOptions.considerTextNodes; }

// The walk's next element; walk (null: none) keeps the definitions' tags and the way down for a
// walk that changes no structure.
FdkObjectId step(FdkObjectId doc, FdkObjectId element, QfTaggedDefs *walk = nullptr) {
    return visitsTextNodes() ? qf_GetNextElementInOrder(doc, element) : qf_GetNextTaggedElementKnown(doc, element, walk);
}

// Builds the match cache of the flow walk: one list, the elements the scheme's expressions
// select in the flow that holds the element, sorted for lookup.
void buildMatchCache(FdkObjectId doc, FdkObjectId element) {
    vexa_FreeRuleMatchLists();
    vexa_ruleMatches = static_cast<FdkInts *>(FdkAlloc(sizeof(FdkInts)));
    vexa_ruleMatches[0] = vexa_EvaluateSchemeExpressions(doc, qf_GetFlowOf(doc, element), schemeExpressions(), 0);
    vexa_SortRuleMatchList(&vexa_ruleMatches[0]);
    vexa_ruleMatchCount = 1;
    vexa_ruleMatchesBuilt = 1;
}

// Where the walk from the element ends: its next sibling that the walk can stop at (a tagged one
// when text nodes are passed over), else its parent.
FdkObjectId walkEnd(FdkObjectId doc, FdkObjectId top) {
    for (FdkObjectId e = FdkGetId(doc, top, FDK_P_ELEM_NEXT_SIBLING); e; e = FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING))
        if (visitsTextNodes() || FdkGetId(doc, e, FDK_P_ELEM_DEF))
            return e;
    return FdkGetId(doc, top, FDK_P_ELEM_PARENT);
}

int exists(FdkObjectId doc, FdkObjectId element) { return element && FdkGetInt(doc, element, FDK_P_UNIQUE_ID) != 0; }

// Duplicate filtering: deletes the element and gives the element the walk goes on from (0 after
// a failed deletion, with *failed set). qf_walkLastMove is left as the walk needs it.
FdkObjectId deleteAndStep(FdkObjectId doc, FdkObjectId x, int showMessages, int *failed) {
    if (qf_debugMode == QF_DEBUG_PROMPTING) {
        qf_ShowObject(doc, x);
        char *tag = qf_GetElementTag(doc, x, 0);
        debugPrompt("Deleting: %s element.\n\nContinue debugging?", tag);
        qf_StrFree(&tag);
    }
    int type = FdkGetInt(doc, x, FDK_P_ELEM_TYPE);
    FdkObjectId parent = FdkGetId(doc, x, FDK_P_ELEM_PARENT);
    FdkObjectId next;
    if (visitsTextNodes() && parent && FdkGetId(doc, parent, FDK_P_ELEM_FIRST_CHILD) == x) {
        // The parent is judged again and the step after it descends to its new first child.
        next = parent;
        qf_walkLastMove = QF_MOVE_DOWN;
    } else {
        qf_walkLastMove = QF_MOVE_UP; // past the element's subtree
        next = step(doc, x);
    }
    int nextMove = qf_walkLastMove;
    // A table part can take the table with it (its last body row, its body): the walk then goes
    // on after the table. A row in a heading or footing can take that section with it: the walk
    // then goes on in the section after it.
    FdkObjectId table = 0, sectionAfter = 0;
    if (type == FDK_ELEM_TABLE_HEADING || type == FDK_ELEM_TABLE_BODY || type == FDK_ELEM_TABLE_FOOTING) {
        table = parent;
    } else if (type == FDK_ELEM_TABLE_ROW) {
        table = FdkGetId(doc, parent, FDK_P_ELEM_PARENT);
        sectionAfter = FdkGetId(doc, parent, FDK_P_ELEM_NEXT_SIBLING);
    }
    FdkObjectId tableAfter = table ? FdkGetId(doc, table, FDK_P_ELEM_NEXT_SIBLING) : 0;
    FdkObjectId tableParent = table ? FdkGetId(doc, table, FDK_P_ELEM_PARENT) : 0;
    logWalkEvent(doc, next, "Preparing to delete", "Preparing to delete (filter routine - element listed is next step)");
    int deleted = qf_DeleteElement(doc, x);
    logWalkEvent(doc, next, "Deleted element", "Deleted element (filter routine - element listed is next step)");
    if (!deleted) {
        qf_ShowObject(doc, x);
        if (showMessages)
            vexa_ShowMessage("VEXA_MSG_FILTER_31");
        *failed = 1;
        return 0;
    }
    qf_walkLastMove = nextMove;
    if (table && next && !exists(doc, next)) {
        if (exists(doc, table) && exists(doc, sectionAfter)) {
            next = sectionAfter;
            qf_walkLastMove = QF_MOVE_DOWN;
        } else if (exists(doc, table)) {
            next = table;
            qf_walkLastMove = QF_MOVE_UP;
        } else if (tableAfter) {
            next = tableAfter;
            qf_walkLastMove = QF_MOVE_DOWN;
        } else {
            next = tableParent; // already walked: go on after it
            qf_walkLastMove = QF_MOVE_UP;
        }
    }
    return next;
}

// Source filtering of one element; 0 when the user refused to leave a table title shown (the
// run is then cancelled with the table's id).
int hideElement(FdkObjectId doc, FdkObjectId x, FdkObjectId condition, int showMessages) {
    logWalkEvent(doc, x, "Preparing to apply the hidden condition", nullptr);
    int type = FdkGetInt(doc, x, FDK_P_ELEM_TYPE);
    if (type == FDK_ELEM_TABLE_ROW) {
        vexa_ChangeRowCondition(doc, FdkGetId(doc, x, FDK_P_ELEM_FORMATTING), condition, 1);
    } else if (type == FDK_ELEM_TABLE_TITLE) {
        // Titles take no condition.
        if (showMessages && !vexa_ConfirmMessage("VEXA_MSG_FILTER_32")) {
            FdkSetId(0, 0, FDK_P_SESS_ACTIVE_DOC, doc);
            FdkSetInt(0, doc, FDK_P_DOC_FRONT, 1);
            vexa_runCancelled = static_cast<int>(FdkGetId(doc, x, FDK_P_ELEM_PARENT));
            return 0;
        }
    } else {
        // The highest element of a flow has no parent to select it in: its content, the whole
        // flow's text, takes the condition.
        if (FdkGetId(doc, x, FDK_P_ELEM_PARENT))
            qf_SelectElement(doc, x);
        else
            qf_SelectElementRange(doc, x, QF_LOC_CONTENT);
        FdkTextRange range = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
        vexa_ChangeRangeCondition(doc, &range, condition, 1);
    }
    logWalkEvent(doc, x, "Hidden condition applied", nullptr);
    qf_walkLastMove = QF_MOVE_UP; // the hidden element's subtree is not entered
    return 1;
}

void setConditionShown(FdkObjectId doc, FdkObjectId condition, int shown) {
    FdkSetInt(doc, condition, FDK_P_COND_SHOWN, shown);
    FdkSetInt(0, doc, FDK_P_DOC_SHOW_ALL_CONDITIONS, shown);
}

// Hides the filtered content when the filter type and the options say so.
void hideFiltered(FdkObjectId doc, FdkObjectId condition) {
    int type = vexa_filterOptions.filterType;
    int hide = type == VEXA_FILTER_SOURCE_RESTORE;
    if (type == VEXA_FILTER_SOURCE) {
        if (vexa_filterOptions.hideAfterNoRestore == 1)
            hide = 1;
        else if (vexa_filterOptions.hideAfterNoRestore == 2) {
            FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, vexa_GetMessageText("VEXA_MSG_FILTER_37"),
                       vexa_filterConditionTag ? vexa_filterConditionTag : "");
            hide = vexa_ConfirmMessage(qf_formatBuffer);
        }
    }
    if (!hide || !condition)
        return;
    logEvent(doc, 0, "Preparing to hide the Hidden condition");
    if (type == VEXA_FILTER_SOURCE)
        FdkSetInt(doc, condition, FDK_P_COND_SHOWN, 1);
    setConditionShown(doc, condition, 0);
    logEvent(doc, 0, "Done hiding the Hidden condition");
}

void screenUpdatesOn(FdkObjectId doc) {
    if (!vexa_filterOptions.disableScreenUpdates)
        return;
    qf_SetSessionSwitches(1, 0, 1);
    FdkRedisplay(doc);
}

void relockInsets(FdkObjectId doc) {
    if (!vexa_filterTextInsets)
        return;
    logEvent(doc, 0, "Preparing to re-lock text insets");
    qf_SetFlagOnObjects(doc, &vexa_unlockedTextInsets);
    qf_IntListFree(&vexa_unlockedTextInsets);
    logEvent(doc, 0, "Text insets relocked");
}

void showStatus(FdkObjectId doc) {
    char *title = FdkGetString(0, doc, FDK_P_DOC_TITLE);
    char *shown = qf_StrCopy(title ? title : "");
    FdkFreeString(title);
    qf_StrEllipsize(&shown, kTitleMax, 1);
    qf_SetStatusLines("Please wait. Currently processing:", shown, ". . .", "Press Esc to cancel");
    qf_StrFree(&shown);
}

void logStart(FdkObjectId doc) {
    char text[200];
    if (vexa_filterOptions.filterType == VEXA_FILTER_DUPLICATE)
        FdkSprintf(text, sizeof text, "%s**LAUNCHING DUPLICATE FILE FILTER**%s", kLine, "\r\n**************************");
    else
        FdkSprintf(text, sizeof text, "%s**LAUNCHING SOURCE FILE FILTER - %s**%s", kLine,
                   vexa_filterOptions.filterType == VEXA_FILTER_SOURCE_RESTORE ? "Restore first" : "No restore",
                   "\r\n**************************");
    logEvent(doc, 0, text);
}

} // namespace

int vexa_FilterCheckAttributeRow(int row, const FdkAttributes *attrs) {
    if (row < 0 || !vexa_filterRows.val || static_cast<uint32_t>(row) >= vexa_filterRows.len || !attrs)
        return 0;
    const FdkAttribute &want = vexa_filterRows.val[row];
    const FdkAttribute *have = nullptr;
    for (uint32_t i = 0; attrs->val && i < attrs->len && !have; i++)
        if (sameName(attrs->val[i].name, want.name))
            have = &attrs->val[i];
    if (!have)
        return 0;
    if (want.values.len == 0)
        return 1;
    int noValue = listHolds(&want.values, kNoValue, 1);
    int anyValue = listHolds(&want.values, kAnyValue, 1);
    if (have->values.len == 0)
        return noValue ? 0 : 1;
    if (anyValue)
        return 0;
    for (uint32_t v = 0; have->values.val && v < have->values.len; v++)
        if (listHolds(&want.values, have->values.val[v], vexa_filterIgnoreCase))
            return 0;
    return 1;
}

int vexa_FilterCheckElement(FdkObjectId doc, FdkObjectId element) {
    if (!doc || !element)
        return 0;
    if (vexa_filterIsXPath)
        return xpathVerdict(vexa_RuleMatchesElement(0, element));
    FdkAttributes attrs{0, nullptr};
    qf_GetAttributes(doc, element, vexa_filterIncludeEddDefaults, vexa_filterSpaceDelimited, &attrs);
    int verdict = 0;
    for (uint32_t i = 0; attrs.len > 0 && vexa_filterRows.val && i < vexa_filterRows.len && !verdict; i++)
        verdict = vexa_FilterCheckAttributeRow(static_cast<int>(i), &attrs);
    FdkFreeAttributes(&attrs);
    return verdict;
}

int vexa_FilterCheckDocumentRoot(FdkObjectId doc) {
    FdkObjectId flow = doc ? FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW) : 0;
    FdkObjectId top = flow ? FdkGetId(doc, flow, FDK_P_HIGHEST_ELEMENT) : 0;
    if (!top)
        return 0;
    if (!vexa_filterIsXPath)
        return vexa_FilterCheckElement(doc, top);
    FdkInts matches = vexa_EvaluateSchemeExpressions(doc, flow, schemeExpressions(), 0);
    int verdict = xpathVerdict(qf_IntListFind(&matches, static_cast<int>(top)) >= 0);
    qf_IntListFree(&matches);
    return verdict;
}

void vexa_FilterElementTree(FdkObjectId doc, FdkObjectId top, int fileKind, int showMessages) {
    (void)fileKind;
    vexa_runCancelled = 0;
    if (!doc || !top) {
        if (showMessages)
            vexa_ShowMessage("VEXA_MSG_FILTER_30");
        vexa_runCancelled = 1;
        return;
    }
    qf_walkLastMove = QF_MOVE_DOWN;
    qf_walkEnabled = 1;
    int source = isSource();
    FdkObjectId condition = 0;
    if (source) {
        condition = FdkGetNamedObject(doc, FDK_KIND_COND_FORMAT, vexa_filterConditionTag);
        if (!condition)
            debugPrompt("Failed to retrieve the Hidden condition!\n\nContinue debug prompts?", nullptr);
    }
    if (vexa_filterIsXPath)
        buildMatchCache(doc, top);
    FdkObjectId end = walkEnd(doc, top);
    // Read when asked (qf_ConfirmCancel): a filter reads no message otherwise (the language
    // document's open was 40% of a hide at 10,000 elements).
    const char *question = "VEXA_MSG_FILTER_20";
    int counter = 0;
    // A source filter only hides: its walk keeps the definitions' tags and its way down (saves
    // 15% of the instructions of a hide in memory at 10,000 elements). Deletions change the tree
    // and step without it.
    QfTaggedDefs walk{};
    for (FdkObjectId x = top; x && x != end;) {
        if (qf_PollUserCancel(&counter, question)) {
            vexa_runCancelled = 1;
            vexa_bfCancelled = 1;
            FdkSetInt(0, doc, FDK_P_DOC_SHOWN, 1);
            break;
        }
        // An element the walk climbed back to was judged (and kept) on the way down.
        int verdict = 0;
        if (qf_walkLastMove != QF_MOVE_UP) {
            logWalkEvent(doc, x, "Preparing for filter check", nullptr);
            verdict = vexa_FilterCheckElement(doc, x);
            if (verdict)
                logWalkEvent(doc, x, "Filter check complete. Verdict - DELETE", "Filter check complete. Verdict - DELETE");
            else
                logWalkEvent(doc, x, "Filter check complete. Verdict - KEEP", nullptr);
        }
        if (verdict && !source) {
            int failed = 0;
            x = deleteAndStep(doc, x, showMessages, &failed);
            if (failed) {
                vexa_runCancelled = 1;
                break;
            }
            continue; // the walk goes on from the element chosen before the deletion
        }
        if (verdict && !hideElement(doc, x, condition, showMessages))
            break;
        x = step(doc, x, source ? &walk : nullptr);
    }
    qf_FreeTaggedDefs(&walk);
    if (vexa_filterIsXPath)
        vexa_FreeRuleMatchLists();
}

int vexa_FilterDocument(FdkObjectId doc, int fileKind, int showMessages) {
    vexa_runCancelled = 0;
    showStatus(doc);
    if (vexa_filterOptions.disableScreenUpdates) {
        qf_SetSessionSwitches(0, 0, 1);
    } else {
        FdkSetId(0, 0, FDK_P_SESS_ACTIVE_DOC, doc);
        FdkSetInt(0, doc, FDK_P_DOC_FRONT, 1);
    }
    logStart(doc);
    int source = isSource();
    FdkObjectId condition = 0;
    FdkTextRange selection{{0, 0}, {0, 0}};
    if (source) {
        condition = FdkGetNamedObject(doc, FDK_KIND_COND_FORMAT, vexa_filterConditionTag);
        if (!condition) {
            debugPrompt("Creating '%s' condition.\n\nKeep debugging?", vexa_filterConditionTag);
            condition = FdkNewNamedObject(doc, FDK_KIND_COND_FORMAT, vexa_filterConditionTag);
        }
        if (vexa_filterOptions.filterType == VEXA_FILTER_SOURCE_RESTORE) {
            vexa_NotifyClient(VEXA_NOTE_RESTORE_DOC_START);
            logEvent(doc, 0, "Preparing to restore document from previous filter");
            vexa_RestoreFilteredContent(doc, vexa_filterConditionTag);
            logEvent(doc, 0, "Document restoration complete");
            vexa_NotifyClient(VEXA_NOTE_RESTORE_DOC_COMPLETE);
            if (qf_userAborted) {
                // A cancel confirmed while restoring ends the filter as a cancel.
                vexa_runCancelled = 1;
                screenUpdatesOn(doc);
                return 0;
            }
        } else if (vexa_filterOptions.showAllBeforeRestore) {
            setConditionShown(doc, condition, 1);
        }
        selection = FdkGetTextRange(0, vexa_filterSource, FDK_P_DOC_TEXT_SELECTION);
    }
    int wasVisible = FdkGetInt(0, doc, FDK_P_DOC_SHOWN);
    if (vexa_filterTextInsets) {
        logEvent(doc, 0, "Preparing to unlock text insets");
        qf_IntListFree(&vexa_unlockedTextInsets);
        vexa_unlockedTextInsets = qf_UnlockTextInsets(doc);
        logEvent(doc, 0, "Text insets unlocked");
    }
    // A table whose title the user would not leave shown is remembered over the later flows.
    int refusedTable = 0;
    for (FdkObjectId flow = FdkGetId(0, doc, vexa_filterAllFlows ? FDK_P_DOC_FIRST_FLOW : FDK_P_DOC_MAIN_FLOW); flow;
         flow = vexa_filterAllFlows ? FdkGetId(doc, flow, FDK_P_FLOW_NEXT) : 0) {
        if (qf_debugMode == QF_DEBUG_PROMPTING) {
            char *name = FdkGetString(doc, flow, FDK_P_NAME);
            debugPrompt("Flow name: %s.\n\nKeep debugging?", name);
            FdkFreeString(name);
        }
        FdkObjectId top = FdkGetId(doc, flow, FDK_P_HIGHEST_ELEMENT);
        if (!top)
            continue;
        if (qf_debugMode == QF_DEBUG_PROMPTING) {
            char *tag = qf_GetElementTag(doc, top, 0);
            debugPrompt("HLE tag: %s\n\nKeep debugging?", tag);
            qf_StrFree(&tag);
        }
        vexa_FilterElementTree(doc, top, fileKind, showMessages);
        if (vexa_runCancelled == 1) {
            if (wasVisible)
                FdkSetInt(0, doc, FDK_P_DOC_SHOWN, 1);
            screenUpdatesOn(doc);
            relockInsets(doc);
            return 0;
        }
        if (vexa_runCancelled && !refusedTable)
            refusedTable = vexa_runCancelled;
    }
    if (source)
        hideFiltered(doc, condition);
    if (vexa_filterOptions.removeColoring)
        vexa_UncolorDocument(doc, 0);
    if (source && selection.beg.objId) {
        FdkSetTextRange(0, vexa_filterSource, FDK_P_DOC_TEXT_SELECTION, &selection);
        FdkScrollToText(vexa_filterSource, &selection);
    }
    screenUpdatesOn(doc);
    relockInsets(doc);
    char done[120];
    FdkSprintf(done, sizeof done, "%s**FILTER COMPLETE**%s", kLine, "\r\n**************************");
    logEvent(doc, 0, done);
    vexa_runCancelled = refusedTable;
    return 1;
}

int vexa_FilterBookComponents(FdkObjectId book) {
    vexa_runCancelled = 0;
    // A table whose title the user would not leave shown ends only its document's filtering; the
    // first such table is carried to the run, so that the book never reads as filtered whole.
    int refusedTable = 0;
    for (FdkObjectId doc = qf_GetFirstComponentDoc(book, 0, 1); doc; doc = qf_GetNextComponentDoc(book, doc, 0, 0, 1)) {
        int result = vexa_FilterDocument(doc, VEXA_FILTER_FILE_BOOK, 1);
        // A cancel ends the book's filtering, and the document the run stopped in is put back as
        // it was, as a cancelled document run puts it back: never left partly under the
        // condition. A refused table title ends only its document's filtering.
        if (vexa_runCancelled == 1) {
            if (isSource())
                vexa_RestoreDocument(doc, 0, 1);
            vexa_runCancelled = 1;
            return result;
        }
        if (vexa_runCancelled && !refusedTable)
            refusedTable = vexa_runCancelled;
    }
    if (vexa_filterOptions.deleteBookEmpties)
        qf_DeleteEmptyBookFolders(book, 1, 1);
    qf_SetStatusLines("Updating the new book...", "Please wait...", "", "");
    int updated = qf_UpdateBook(book, 0, 0, 0, 0, 0, 0, 0);
    vexa_runCancelled = refusedTable;
    return updated;
}

void vexa_PrintFilterSchemeParms(void) {
    const char *dashes = "-----------------------------------------------------------";
    FdkPrintf("\n\n%s\n%s", dashes, dashes);
    FdkPrintf("\nVEXA - Active Filter Scheme Parameters");
    FdkPrintf("\n(Current category - %s)", vexa_activeCategory ? vexa_activeCategory : "");
    FdkPrintf("\n%s", dashes);
    FdkPrintf("\n\nName: %s", vexa_activeFilterScheme ? vexa_activeFilterScheme : "");
    FdkPrintf(vexa_filterIsXPath ? "\nType: XPath scheme" : "\nType: \"Classic\" scheme");
    FdkPrintf("\n\nGeneral settings:");
    FdkPrintf(vexa_filterIncludeEddDefaults ? "\n\n - Include EDD defaults:  Yes" : "\n\n - Include EDD defaults:  No");
    if (!vexa_filterIsXPath) {
        FdkPrintf(vexa_filterIgnoreCase ? "\n - Ignore case:  Yes" : "\n - Ignore case:  No");
        FdkPrintf(vexa_filterSpaceDelimited ? "\n - Space delimited vals:  Yes" : "\n - Space delimited vals:  No");
    }
    FdkPrintf(vexa_filterAllFlows ? "\n - Process all flows:  Yes" : "\n - Process all flows:  No");
    FdkPrintf(vexa_filterNegativeLogic ? "\n - Use negative logic:  Yes" : "\n - Use negative logic:  No");
    if (vexa_filterIsXPath) {
        FdkPrintf("\n\nExpressions:\n");
        for (uint32_t a = 0; a < vexa_filterRows.len; a++)
            for (uint32_t v = 0; v < vexa_filterRows.val[a].values.len; v++)
                FdkPrintf("\n - %s", vexa_filterRows.val[a].values.val[v]);
    } else {
        vexa_PrintSchemeAttributes(&vexa_filterRows);
    }
    FdkPrintf("\n\n%s", dashes);
}
