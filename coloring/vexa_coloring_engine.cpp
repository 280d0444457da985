// The coloring engine: the coloring command, coloring a document, a book and an element tree,
// choosing the rule, the classic rule test, applying a rule, and the uncolor step.
#include "vexa_coloring.h"

#include <string.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "../doclib/qf_attributes.h"
#include "../doclib/qf_book_iter.h"
#include "../doclib/qf_cancel.h"
#include "../doclib/qf_elements.h"
#include "../doclib/qf_paths_files.h"
#include "../doclib/qf_ranges.h"
#include "../doclib/qf_session_docs.h"
#include "../doclib/qf_walk.h"
#include "../foundation/qf_debug_log.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_status_window.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "../plugin/vexa_active_scheme_dialog.h"
#include "../plugin/vexa_local_settings.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_profile.h"
#include "../plugin/vexa_startup.h"
#include "vexa_coloring_engine.h"
#include "vexa_xpath_match.h"

int vexa_runCancelled = 0;

namespace {

const char *const kNoValue = "<no value>";
const char *const kAnyValue = "<any value>";
const char *const kNoBlack = "Error - VEXA attempted to perform a coloring action by setting all text to black, but "
                             "the color \"Black\" does not exist in the template. Cannot continue.";
const char *const kDebugQuestion = "Applying rule to element: %s.\n\nRule index: %d\nColor: %s\nStyle: %s\n\nKeep "
                                   "debugging?";
const int kTitleMax = 50;
const int32_t kOffsetEnd = 0x50000000;
const int kImportDefsFlags = 9;

// Debugging a run asks about each rule applied until the user answers No once.
int debugAsking = 1;

int noScheme(void) { return !vexa_activeColoringScheme || qf_StrEqual(vexa_activeColoringScheme, "<none>"); }

// The cancel question of the walks: its text is read only when it is asked, so a run that reads no
// other message opens no language document (its open was half of a coloring at 10,000 elements).
const char *const kCancelQuestion = "VEXA_MSG_GEN_14";

// Whether text is value (in any case with ignoreCase); a null text reads as "".
int textIs(const char *text, const char *value, int ignoreCase) {
    text = text ? text : "";
    value = value ? value : "";
    return ignoreCase ? qf_StrIEqual(text, value) : strcmp(text, value) == 0;
}

int listHas(const FdkStrings *list, const char *value, int ignoreCase) {
    for (uint32_t i = 0; list && list->val && i < list->len; i++)
        if (textIs(list->val[i], value, ignoreCase))
            return 1;
    return 0;
}

// The entry of the attribute name in attrs, -1 none; names compared as the scheme asks.
int findAttr(const FdkAttributes *attrs, const char *name) {
    for (uint32_t i = 0; attrs && attrs->val && i < attrs->len; i++)
        if (textIs(attrs->val[i].name, name, vexa_colorIgnoreCase))
            return static_cast<int>(i);
    return -1;
}

const FdkStrings kNoValues{0, nullptr};

// The text properties a rule sets.
const int kFormatProps[] = {FDK_TP_COLOR, FDK_TP_BACKGROUND, FDK_TP_OVERLINE, FDK_TP_STRIKE, FDK_TP_UNDERLINE,
                            FDK_TP_CHANGE_BAR};
const int kFormatPropCount = static_cast<int>(sizeof kFormatProps / sizeof kFormatProps[0]);

// ---- what a run works out once instead of for every element

// What the rule test needs to know about one attribute of a rule.
struct RuleAttrFacts {
    int slot;     // its name among the scheme's distinct attribute names
    int noValue;  // "<no value>" is among the accepted values
    int anyValue; // "<any value>" is among them
};

// The values of one attribute name that an element's rule tests judge, found at the first test
// that asks and shared by the others.
struct NameLookup {
    int done;
    int at;                   // the name's entry in the element's attributes, -1 none
    const FdkStrings *values; // the element's values, an ancestor's (in holder) or none
    FdkAttributes holder;
};

// The text property values a rule sets, as a run hands them to the host: made at the rule's first
// range and kept once every record they copy was read.
struct RuleProps {
    int kept;
    uint32_t n;
    FdkPropVal vals[4];
};

// The rules' attribute facts, the element-boundary display, the text property records a run sets,
// the definitions its walk meets, and the rule chosen for each set of attribute values met.
struct RunPlan {
    std::vector<RuleAttrFacts> facts; // every rule's attributes, rule after rule
    std::vector<size_t> firstFact;    // where each rule's attributes start in facts
    std::vector<const char *> names;  // the distinct attribute names, by slot
    std::vector<NameLookup> lookups;  // the current element's values, by slot
    int boundaries = -1;              // the document's element-boundary display, -1 unread
    FdkPropVal records[kFormatPropCount];
    int recordRead[kFormatPropCount]; // 1 when records[i] was read without failure
    std::vector<RuleProps> ruleProps; // by rule
    QfTaggedDefs tagged{};
    std::unordered_map<FdkObjectId, int> defTypes; // the element type of each definition's elements
    int keepsChoices = 0;                          // 1 when the run keeps rule choices
    std::unordered_map<std::string, int> choices;  // the rule (-1 none) for each choice key
    std::string key;                               // the current element's choice key
};

// A plan for the current rule table, keeping rule choices when keepChoices is 1 (a run meets the
// same attribute values again and again); free it with freePlan.
void planRun(RunPlan *plan, int keepChoices) {
    plan->keepsChoices = keepChoices;
    for (int i = 0; i < kFormatPropCount; i++) {
        plan->records[i] = FdkPropVal{0, nullptr, {0, {0}}};
        plan->recordRead[i] = 0;
    }
    plan->ruleProps.assign(static_cast<size_t>(vexa_colorRuleCount), RuleProps{0, 0, {}});
    for (int i = 0; i < vexa_colorRuleCount; i++) {
        const VexaColorRule &r = vexa_colorRules[i];
        plan->firstFact.push_back(plan->facts.size());
        for (uint32_t a = 0; r.attrs.val && a < r.attrs.len; a++) {
            const FdkAttribute &want = r.attrs.val[a];
            size_t slot = 0;
            while (slot < plan->names.size() && !qf_StrEqual(plan->names[slot], want.name))
                slot++;
            if (slot == plan->names.size())
                plan->names.push_back(want.name);
            plan->facts.push_back(RuleAttrFacts{static_cast<int>(slot), listHas(&want.values, kNoValue, 1),
                                                listHas(&want.values, kAnyValue, 1)});
        }
    }
    plan->lookups.assign(plan->names.size(), NameLookup{0, -1, &kNoValues, {0, nullptr}});
}

// Forgets the current element's values.
void forgetLookups(RunPlan *plan) {
    for (NameLookup &l : plan->lookups)
        if (l.done) {
            FdkFreeAttributes(&l.holder);
            l = NameLookup{0, -1, &kNoValues, {0, nullptr}};
        }
}

void freePlan(RunPlan *plan) {
    forgetLookups(plan);
    for (FdkPropVal &v : plan->records)
        FdkFreePropVal(&v);
    qf_FreeTaggedDefs(&plan->tagged);
}

int classicRule(FdkObjectId doc, FdkObjectId element, int climb, RunPlan *plan);
void applyRule(FdkObjectId doc, FdkObjectId element, int rule, int rangeKind, int textNode, RunPlan *plan);

// ---- the coloring command

const char *statusTitle(int code) {
    switch (code) {
    case VEXA_RUN_SELECTION: return "Coloring Selection...";
    case VEXA_RUN_DOCUMENT: return "Coloring Document...";
    case VEXA_RUN_BOOK: return "Coloring Book...";
    case VEXA_RUN_UNCOLOR_DOCUMENT: return "Uncoloring Document...";
    default: return "Uncoloring Book...";
    }
}

int colorSelection(FdkObjectId doc, int showMessages) {
    if (!doc) {
        if (showMessages)
            vexa_ShowMessage("VEXA_MSG_COLORING_2");
        return VEXA_RESULT_NO_DOCUMENT;
    }
    FdkTextRange selection = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
    FdkObjectId element = qf_GetSelectedElement(doc, 1, 1);
    if (!element) {
        if (showMessages)
            vexa_ShowMessage("VEXA_MSG_COLORING_3");
        return VEXA_RESULT_NO_SELECTION;
    }
    FdkSetId(doc, element, FDK_P_ELEM_DEF, FdkGetId(doc, element, FDK_P_ELEM_DEF));
    int result = vexa_ColorElementTree(doc, element, VEXA_RUN_SELECTION, 1, showMessages);
    if (selection.beg.objId) {
        FdkTextRange start{{selection.beg.objId, 0}, {selection.beg.objId, 0}};
        FdkScrollToText(doc, &start);
        FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &selection);
    }
    return result;
}

int colorBookCommand(FdkObjectId book, int code, int showMessages) {
    if (!qf_AreAllComponentsOpen(book) && showMessages && !vexa_ConfirmMessage("VEXA_MSG_COLORING_5")) {
        vexa_runCancelled = 1;
        return VEXA_RESULT_CANCELLED;
    }
    return vexa_ColorBook(book, showMessages, code);
}

} // namespace

int vexa_RunColoringCommand(FdkObjectId docOrBook, int code, int askScheme, int showStatus, int showMessages) {
    vexa_runCancelled = 0;
    FdkErrno = 0;
    FdkObjectId doc = 0, book = 0;
    if (!docOrBook) {
        doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
        book = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_BOOK);
    } else if (qf_IsBook(docOrBook)) {
        book = docOrBook;
    } else {
        doc = docOrBook;
    }
    if (book && (code == VEXA_RUN_DOCUMENT || code == VEXA_RUN_UNCOLOR_DOCUMENT))
        return VEXA_RESULT_NOTHING_DONE;
    int bookRun = code == VEXA_RUN_BOOK || code == VEXA_RUN_UNCOLOR_BOOK;
    // A book run with a document's window in front names what it lacks: the active book.
    if ((!doc && !book) || (bookRun && !book)) {
        vexa_ShowMessage(doc ? "VEXA_MSG_GEN_50" : "VEXA_MSG_GEN_1");
        return VEXA_RESULT_NO_DOCUMENT;
    }
    int chosen = VEXA_SCHEME_LOADED;
    if (askScheme && code != VEXA_RUN_SELECTION && vexa_showColoringSchemeDialog) {
        chosen = vexa_OpenActiveSchemeDialog(code);
        qf_ActivateDoc(doc);
        if (!chosen)
            return VEXA_RESULT_NOTHING_DONE; // cancelled, or refused with its message
    }
    // OK on a choice that did not load (such as "<none>") leaves nothing to color with: the run
    // never goes on with a scheme other than the one just chosen.
    if (code != VEXA_RUN_UNCOLOR_DOCUMENT && code != VEXA_RUN_UNCOLOR_BOOK &&
        (noScheme() || chosen != VEXA_SCHEME_LOADED)) {
        if (showMessages)
            vexa_ShowMessage("VEXA_MSG_COLORING_1");
        return VEXA_RESULT_NO_SCHEME;
    }
    if (showStatus) {
        qf_OpenStatusDialog(VEXA_STATUS_DIALOG, statusTitle(code), 0, VEXA_STATUS_TABLE);
        qf_SetStatusLines("", "Please wait...", "", code == VEXA_RUN_UNCOLOR_DOCUMENT ? "" : "Press Esc to cancel");
    }
    int result;
    switch (code) {
    case VEXA_RUN_SELECTION: result = colorSelection(doc, showMessages); break;
    case VEXA_RUN_DOCUMENT: result = vexa_ColorDocument(doc, VEXA_RUN_DOCUMENT, showMessages); break;
    case VEXA_RUN_BOOK:
    case VEXA_RUN_UNCOLOR_BOOK: result = colorBookCommand(book, code, showMessages); break;
    default:
        vexa_UncolorDocument(doc, 1);
        result = VEXA_RESULT_DONE;
        break;
    }
    if (result == VEXA_RESULT_CANCELLED && showMessages)
        vexa_ShowMessage("VEXA_MSG_COLORING_6");
    if (showStatus)
        qf_CloseStatusDialog();
    if (result == VEXA_RESULT_DONE && code == VEXA_RUN_BOOK && showMessages)
        vexa_ShowMessage("VEXA_MSG_COLORING_7");
    return result;
}

namespace {

// ---- coloring a document

// The question about colours the document lacks, cut so that it never exceeds
// VEXA_QUESTION_MAX bytes: the file name gives way first (its end is kept), then the text.
void missingColorsQuestion(const char *fileName, const char *missing, char *out, size_t size) {
    const char *format = vexa_GetMessageText("VEXA_MSG_COLORING_9");
    int fixed = static_cast<int>(strlen(format)) - 4; // the two "%s"
    int room = VEXA_QUESTION_MAX - fixed - static_cast<int>(strlen(missing));
    char *name = qf_StrCopy(fileName);
    if (static_cast<int>(strlen(name)) > room)
        qf_StrEllipsize(&name, room > 3 ? room - 3 : 0, 1); // "..." and the end of the name
    FdkSprintf(out, size, format, name, missing);
    qf_StrFree(&name);
    out[qf_StrCharBoundary(out, static_cast<int>(strlen(out)))] = '\0';
}

// Resolves the rules' colours for the document and asks about missing ones; 0 when the user
// declined to go on (the run is then cancelled).
int resolveColors(FdkObjectId doc, int showMessages) {
    char *missing = nullptr;
    int all = vexa_ResolveRuleColors(doc, &missing);
    int goOn = 1;
    if (!all && vexa_promptBadColor && showMessages) {
        char question[VEXA_QUESTION_MAX + 1];
        char *name = qf_GetFileName(doc, nullptr);
        missingColorsQuestion(name, missing ? missing : "", question, sizeof question);
        FdkFreeString(name);
        goOn = vexa_ConfirmMessage(question);
    }
    qf_StrFree(&missing);
    if (!goOn)
        vexa_runCancelled = 1;
    return goOn;
}

int highestElement(FdkObjectId doc, FdkObjectId flow) { return flow ? static_cast<int>(FdkGetId(doc, flow, FDK_P_HIGHEST_ELEMENT)) : 0; }

void restoreSelection(FdkObjectId doc, const FdkTextRange *selection) {
    if (!selection->beg.objId)
        return;
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, selection);
    FdkScrollToText(doc, selection);
}

} // namespace

int vexa_ColorDocument(FdkObjectId doc, int code, int showMessages) {
    vexa_runCancelled = 0;
    if (noScheme()) {
        if (showMessages)
            vexa_ShowMessage("VEXA_MSG_COLORING_8");
        return VEXA_RESULT_NO_SCHEME;
    }
    char *title = FdkGetString(0, doc, FDK_P_DOC_TITLE);
    char *shown = qf_StrCopy(title ? title : "");
    FdkFreeString(title);
    qf_StrEllipsize(&shown, kTitleMax, 1); // "..." and the last bytes of a longer title
    qf_SetStatusLines("Please wait. Currently processing:", shown, "*", "Press Esc to cancel");
    qf_StrFree(&shown);
    if (!resolveColors(doc, showMessages))
        return VEXA_RESULT_CANCELLED;
    FdkObjectId flow = FdkGetId(0, doc, vexa_colorAllFlows ? FDK_P_DOC_FIRST_FLOW : FDK_P_DOC_MAIN_FLOW);
    if (!highestElement(doc, flow) && !vexa_colorAllFlows) {
        if (code == VEXA_RUN_DOCUMENT) {
            vexa_runCancelled = 1;
            if (showMessages)
                vexa_ShowMessage("VEXA_MSG_COLORING_10");
        }
        return VEXA_RESULT_NO_STRUCTURED_FLOW;
    }
    FdkTextRange selection = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
    vexa_UncolorDocument(doc, 0);
    for (; flow; flow = vexa_colorAllFlows ? FdkGetId(doc, flow, FDK_P_FLOW_NEXT) : 0) {
        FdkObjectId root = static_cast<FdkObjectId>(highestElement(doc, flow));
        if (!root)
            continue;
        int result = vexa_ColorElementTree(doc, root, code, 1, showMessages);
        if (result != VEXA_RESULT_DONE)
            return result;
    }
    FdkSetInt(0, doc, FDK_P_DOC_SHOWN, 1);
    restoreSelection(doc, &selection);
    FdkRedisplay(doc);
    return VEXA_RESULT_DONE;
}

int vexa_ColorBook(FdkObjectId book, int showMessages, int code) {
    vexa_runCancelled = 0;
    int result = VEXA_RESULT_DONE;
    const char *question = kCancelQuestion;
    for (FdkObjectId comp = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT); comp;
         comp = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT)) {
        FdkObjectId doc = qf_GetComponentDoc(book, comp, 0, 0, 0, 0, 0, nullptr);
        if (doc) {
            if (code == VEXA_RUN_UNCOLOR_BOOK) {
                vexa_UncolorDocument(doc, 1);
                result = VEXA_RESULT_DONE;
            } else {
                result = vexa_ColorDocument(doc, VEXA_RUN_BOOK, showMessages);
            }
        }
        if (!vexa_runCancelled && qf_CheckUserCancel(question))
            vexa_runCancelled = 1;
        if (vexa_runCancelled)
            break;
    }
    FdkSetId(0, 0, FDK_P_SESS_ACTIVE_BOOK, book);
    // A cancel is reported as such, whatever the last document gave.
    return vexa_runCancelled ? VEXA_RESULT_CANCELLED : result;
}

namespace {

// ---- coloring an element tree

// Where the walk from the element ends: its next sibling that the walk can stop at (a tagged one
// for a classic scheme, whose walk passes over text nodes), else its parent.
FdkObjectId walkEnd(FdkObjectId doc, FdkObjectId start) {
    for (FdkObjectId e = FdkGetId(doc, start, FDK_P_ELEM_NEXT_SIBLING); e;
         e = FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING))
        if (vexa_colorIsXPath || FdkGetId(doc, e, FDK_P_ELEM_DEF))
            return e;
    return FdkGetId(doc, start, FDK_P_ELEM_PARENT);
}

// The rule-choice code of an element type in a run of the code.
int choiceCode(int elemType, int code) {
    if (elemType == FDK_ELEM_TABLE_CELL)
        return VEXA_RUN_CELL;
    if (elemType == FDK_ELEM_TABLE_TITLE)
        return VEXA_RUN_TABLE_TITLE;
    if (elemType == FDK_ELEM_FOOTNOTE)
        return VEXA_RUN_TYPE5;
    return code;
}

// Whether the rule choice of a run code looks at ancestors.
int climbs(int code) { return code >= VEXA_RUN_SELECTION && code <= VEXA_RUN_TABLE_TITLE; }

// The element type of an element of the definition def: an element's type is its definition's
// kind, so the run reads it from the first element of each definition it meets.
int typeByDef(FdkObjectId doc, FdkObjectId element, FdkObjectId def, RunPlan *plan) {
    auto known = plan->defTypes.find(def);
    if (known != plan->defTypes.end())
        return known->second;
    int type = FdkGetInt(doc, element, FDK_P_ELEM_TYPE);
    if (FdkErrno == 0)
        plan->defTypes.emplace(def, type);
    return type;
}

void debugRule(FdkObjectId doc, FdkObjectId element, int rule) {
    if (qf_debugMode != 1 || !debugAsking)
        return;
    qf_ShowObject(doc, element);
    char *tag = qf_GetElementTag(doc, element, 0);
    const VexaColorRule &r = vexa_colorRules[rule];
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, kDebugQuestion, tag, rule, r.colorName ? r.colorName : "",
               vexa_StyleNameFromCode(r.style));
    qf_StrFree(&tag);
    debugAsking = vexa_ConfirmMessage(qf_formatBuffer);
}

// What the element tree's walk runs over: the tree from element up to end (not included), the run
// code, whether it goes past element, the kind of scheme, and the cancel question.
struct RunLoop {
    FdkObjectId doc;
    FdkObjectId element;
    FdkObjectId end;
    int code;
    int subtree;
    int xpath;
    const char *question;
};

// One element of the walk: its rule chosen and applied. The classic walk gives each element with
// its definition, the XPath run's walk with its type.
void colorElement(const RunLoop *run, FdkObjectId e, RunPlan *plan, VexaXPathRunWalk *walk) {
    const FdkObjectId doc = run->doc;
    const FdkObjectId def = plan->tagged.def; // the classic walk's definition of e, 0 when it read none
    int type = run->xpath ? vexa_XPathRunElementType(doc, e, walk)
               : def      ? typeByDef(doc, e, def, plan)
                          : FdkGetInt(doc, e, FDK_P_ELEM_TYPE);
    int climb = climbs(choiceCode(type, run->code));
    int rule = run->xpath ? vexa_XPathRunRule(doc, e, climb, walk) : classicRule(doc, e, climb, plan);
    if (rule < 0)
        return;
    debugRule(doc, e, rule);
    // An element the tagged walk stepped to is no text node; in an XPath run its type tells; any
    // other is looked up by its definition, whose tag the run reads once.
    int textNode = def ? 0 : run->xpath ? type == FDK_ELEM_TEXT : !qf_IsTaggedElementKnown(doc, e, &plan->tagged);
    applyRule(doc, e, rule, VEXA_RANGE_CONTENT, textNode, plan);
    if (type == FDK_ELEM_FOOTNOTE) {
        applyRule(doc, e, rule, VEXA_RANGE_OWN_TEXT, textNode, plan);
        applyRule(doc, e, rule, VEXA_RANGE_FORMATTING, textNode, plan);
    }
    if (vexa_colorRules[rule].override)
        qf_walkLastMove = QF_MOVE_UP;
}

// The walk of vexa_ColorElementTree: an XPath scheme's run walks with its build's replay, a
// classic one with the tagged walk. VEXA_RESULT_DONE or VEXA_RESULT_CANCELLED.
int colorTree(const RunLoop *run, RunPlan *plan, VexaXPathRunWalk *walk) {
    const FdkObjectId doc = run->doc, end = run->end;
    const int code = run->code;
    int counter = 0;
    for (FdkObjectId e = run->element; e && e != end;) {
        if (qf_PollUserCancel(&counter, run->question)) {
            vexa_runCancelled = 1;
            return VEXA_RESULT_CANCELLED;
        }
        // An element climbed to is left alone. The tagged walk passes over those
        // (plan->tagged.passClimbs) and gives none but the end, where the loop stops.
        if (!run->xpath || qf_walkLastMove != QF_MOVE_UP)
            colorElement(run, e, plan, walk);
        // Without a document the tagged walk gives nothing after the first element.
        if (!run->subtree || (!run->xpath && !doc))
            break;
        if (run->xpath) {
            // The XPath run's walk passes over what the loop would leave alone, counting the polls.
            e = vexa_NextXPathRunElement(doc, e, walk);
            e = vexa_PassXPathRunSteps(doc, e, end, &counter, walk,
                                       [code](int type) { return !climbs(choiceCode(type, code)); });
        } else {
            // The steps to elements climbed to that the walk passed over are polled as the loop
            // would poll them.
            e = qf_StepTagged<true>(doc, e, &plan->tagged);
            if (plan->tagged.climbsPassed &&
                qf_PollUserCancelTimes(&counter, plan->tagged.climbsPassed, run->question)) {
                vexa_runCancelled = 1;
                return VEXA_RESULT_CANCELLED;
            }
        }
    }
    return VEXA_RESULT_DONE;
}

} // namespace

int vexa_ColorElementTree(FdkObjectId doc, FdkObjectId element, int code, int subtree, int showMessages) {
    vexa_runCancelled = 0;
    if (noScheme()) {
        if (showMessages)
            vexa_ShowMessage("VEXA_MSG_COLORING_8");
        return VEXA_RESULT_NO_SCHEME;
    }
    FdkTextRange selection{{0, 0}, {0, 0}};
    if (code == VEXA_RUN_SELECTION) {
        if (!resolveColors(doc, showMessages))
            return VEXA_RESULT_CANCELLED;
        selection = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
    }
    qf_walkEnabled = 1;
    qf_walkLastMove = QF_MOVE_DOWN;
    debugAsking = 1;
    FdkObjectId end = walkEnd(doc, element);
    const int xpath = vexa_colorIsXPath;
    if (xpath)
        vexa_BuildRuleMatchLists(doc, qf_GetFlowOf(doc, element));
    RunPlan plan;
    planRun(&plan, 1);
    plan.tagged.passClimbs = 1; // the loop leaves the elements climbed to alone, but for the end
    plan.tagged.stop = end;
    VexaXPathRunWalk xpathWalk{0, 0};
    if (xpath)
        vexa_StartXPathRunWalk(doc, element, &xpathWalk);
    RunLoop run{doc, element, end, code, subtree, xpath, kCancelQuestion};
    int result = colorTree(&run, &plan, &xpathWalk);
    freePlan(&plan);
    if (xpath)
        vexa_FreeRuleMatchLists();
    if (result == VEXA_RESULT_DONE && code == VEXA_RUN_SELECTION) {
        restoreSelection(doc, &selection);
        FdkRedisplay(doc);
    }
    return result;
}

namespace {

// ---- choosing the rule

// The key of the element's rule choice in *key: for each of the scheme's attribute names, the
// number of values the element has (0: it lacks the name), then the values, each closed by a zero.
// Elements with the same key get the same rule. 0 when the choice depends on more than the
// element's attributes: the rule test would read an ancestor's values (the element has a name
// without values, or lacks one in a run that climbs).
int choiceKey(const RunPlan *plan, const FdkAttributes *attrs, int climb, std::string *key) {
    key->clear();
    for (const char *name : plan->names) {
        int at = findAttr(attrs, name);
        if (at < 0 && climb)
            return 0;
        const FdkStrings *values = at >= 0 ? &attrs->val[at].values : &kNoValues;
        if (at >= 0 && values->len == 0)
            return 0;
        uint32_t n = values->len;
        key->append(reinterpret_cast<const char *>(&n), sizeof n);
        for (uint32_t v = 0; v < n; v++) {
            const char *value = values->val[v] ? values->val[v] : "";
            key->append(value, strlen(value) + 1);
        }
    }
    return 1;
}

int ruleTest(FdkObjectId doc, FdkObjectId element, int rule, const FdkAttributes *attrs, int climb, RunPlan *plan);

// The first classic rule that applies to the element, -1 none. A run keeps the choice for each
// key it meets: elements with the same attribute values take the rule chosen first.
int classicRule(FdkObjectId doc, FdkObjectId element, int climb, RunPlan *plan) {
    FdkAttributes attrs;
    if (!qf_GetAttributes(doc, element, vexa_colorIncludeEddDefaults, vexa_colorSpaceDelimited, &attrs))
        attrs = FdkAttributes{0, nullptr};
    int keyed = plan->keepsChoices && choiceKey(plan, &attrs, climb, &plan->key);
    auto kept = keyed ? plan->choices.find(plan->key) : plan->choices.end();
    int found = -1;
    if (kept != plan->choices.end()) {
        found = kept->second;
    } else {
        for (int i = 0; i < vexa_colorRuleCount && found < 0; i++)
            if (ruleTest(doc, element, i, &attrs, climb, plan) == 1)
                found = i;
        forgetLookups(plan);
        if (keyed)
            plan->choices.emplace(plan->key, found);
    }
    FdkFreeAttributes(&attrs);
    return found;
}

} // namespace

int vexa_FindMatchingRule(FdkObjectId doc, FdkObjectId element, int code) {
    int climb = climbs(code);
    if (vexa_colorIsXPath)
        return vexa_ClosestXPathRule(doc, element, climb);
    RunPlan plan;
    planRun(&plan, 0);
    int found = classicRule(doc, element, climb, &plan);
    freePlan(&plan);
    return found;
}

namespace {

// ---- the classic rule test

// The values of the attribute on the nearest ancestor that has it with values, read like the
// element's; *holder keeps them (the caller frees it). Null when none has.
const FdkStrings *ancestorValues(FdkObjectId doc, FdkObjectId element, const char *name, FdkAttributes *holder) {
    for (FdkObjectId e = FdkGetId(doc, element, FDK_P_ELEM_PARENT); e; e = FdkGetId(doc, e, FDK_P_ELEM_PARENT)) {
        FdkAttributes attrs{0, nullptr};
        qf_GetAttributes(doc, e, vexa_colorIncludeEddDefaults, vexa_colorSpaceDelimited, &attrs);
        int i = findAttr(&attrs, name);
        if (i >= 0 && attrs.val[i].values.len > 0) {
            *holder = attrs;
            return &holder->val[i].values;
        }
        FdkFreeAttributes(&attrs);
    }
    return nullptr;
}

// The values of the attribute that the rule tests judge (the element's own, else with climb or
// without values of its own the nearest ancestor's, else none), looked up once per element.
const NameLookup &lookUp(FdkObjectId doc, FdkObjectId element, const char *name, const FdkAttributes *attrs, int climb,
                         NameLookup *l) {
    if (l->done)
        return *l;
    l->done = 1;
    l->at = findAttr(attrs, name);
    l->values = &kNoValues;
    if ((l->at < 0 && climb) || (l->at >= 0 && attrs->val[l->at].values.len == 0)) {
        const FdkStrings *up = ancestorValues(doc, element, name, &l->holder);
        if (up)
            l->values = up;
    } else if (l->at >= 0) {
        l->values = &attrs->val[l->at].values;
    }
    return *l;
}

// The classic test of one rule on an element with the attributes attrs: 1 or 0.
int ruleTest(FdkObjectId doc, FdkObjectId element, int rule, const FdkAttributes *attrs, int climb, RunPlan *plan) {
    const VexaColorRule &r = vexa_colorRules[rule];
    const RuleAttrFacts *facts = plan->facts.data() + plan->firstFact[static_cast<size_t>(rule)];
    int nothingFound = 1;
    int result = 0;
    for (uint32_t a = 0; r.attrs.val && a < r.attrs.len; a++) {
        const FdkAttribute &want = r.attrs.val[a];
        const RuleAttrFacts &f = facts[a];
        const NameLookup &found =
            lookUp(doc, element, want.name, attrs, climb, &plan->lookups[static_cast<size_t>(f.slot)]);
        const FdkStrings *values = found.values;
        if (found.at >= 0 || values->len > 0)
            nothingFound = 0;
        if (nothingFound) {
            if (r.matchAll)
                return 0;
            continue;
        }
        int none = values->len == 0;
        if (f.noValue && f.anyValue)
            return r.matchAll ? 0 : 1;
        if ((none && f.noValue) || (!none && f.anyValue)) {
            result = 1;
            if (!r.matchAll)
                return 1;
        } else if (none) {
            result = 0;
            if (r.matchAll)
                return 0;
        } else {
            int anyPresent = 0, anyAbsent = 0;
            for (uint32_t v = 0; want.values.val && v < want.values.len; v++) {
                const char *accepted = want.values.val[v];
                if (textIs(accepted, kNoValue, 1) || listHas(values, accepted, vexa_colorIgnoreCase))
                    anyPresent = 1;
                else
                    anyAbsent = 1;
            }
            if (anyPresent)
                result = 1;
            if (r.matchAll && anyAbsent)
                return 0;
            if (!r.matchAll && anyPresent)
                return 1;
        }
    }
    return result;
}

} // namespace

int vexa_ClassicRuleMatches(FdkObjectId doc, FdkObjectId element, int rule, const FdkAttributes *attrs, int climb) {
    if (rule < 0 || rule >= vexa_colorRuleCount)
        return 0;
    if (vexa_colorIsXPath)
        return vexa_XPathRuleDistance(doc, element, rule, climb);
    RunPlan plan;
    planRun(&plan, 0);
    int matches = ruleTest(doc, element, rule, attrs, climb, &plan);
    freePlan(&plan);
    return matches;
}


namespace {

// ---- applying a rule

// The paragraphs of an element's formatting object, from the first one's start to the last
// one's end; 0 when it has none.
int formattingRange(FdkObjectId doc, FdkObjectId element, FdkTextRange *out) {
    FdkObjectId fo = FdkGetId(doc, element, FDK_P_ELEM_FORMATTING);
    FdkObjectId first = fo ? FdkGetId(doc, fo, FDK_P_FRAME_FIRST_PGF) : 0;
    FdkObjectId last = fo ? FdkGetId(doc, fo, FDK_P_FRAME_LAST_PGF) : 0;
    if (!first || !last)
        return 0;
    *out = FdkTextRange{{first, 0}, {last, kOffsetEnd}};
    return 1;
}

// An element location range as text locations; 0 when it has none. textNode and walk (null
// for none) as qf_GetElementRangeInWalk has them.
int elementTextRange(FdkObjectId doc, FdkObjectId element, int locType, int textNode, QfTaggedDefs *walk,
                     FdkTextRange *out) {
    FdkElementRange er;
    if (!qf_GetElementRangeInWalk(doc, element, locType, textNode, walk, &er))
        return 0;
    out->beg = FdkElementLocToTextLoc(doc, &er.beg);
    out->end = FdkElementLocToTextLoc(doc, &er.end);
    return out->beg.objId && out->end.objId;
}

// The range of one kind, moved past the element's boundary mark when boundaries are shown (the
// document's display read once a run).
int ruleRange(FdkObjectId doc, FdkObjectId element, int rangeKind, int textNode, RunPlan *plan, FdkTextRange *out) {
    int ok;
    if (rangeKind == VEXA_RANGE_FORMATTING) {
        ok = formattingRange(doc, element, out);
    } else if (rangeKind == VEXA_RANGE_OWN_TEXT) {
        *out = FdkGetTextRange(doc, element, FDK_P_ELEM_TEXT_RANGE);
        ok = out->beg.objId != 0;
    } else {
        ok = elementTextRange(doc, element, QF_LOC_CONTENT, textNode, &plan->tagged, out);
    }
    if (ok && plan->boundaries < 0)
        plan->boundaries = FdkGetInt(0, doc, FDK_P_ELEMENT_BOUNDARIES);
    if (ok && plan->boundaries == 1)
        out->beg.offset++;
    return ok;
}

// The value record of a text property with its value replaced, in *out. The record is read at the
// start of the first range the run sets the property over and kept: its shape is the property's.
// 1 when the record was read without failure (it is read again next time otherwise).
int propRecord(RunPlan *plan, FdkObjectId doc, const FdkTextLoc *at, int prop, int value, FdkPropVal *out) {
    int i = 0;
    while (kFormatProps[i] != prop)
        i++;
    if (!plan->recordRead[i]) {
        FdkFreePropVal(&plan->records[i]);
        plan->records[i] = FdkGetTextPropVal(doc, at, prop);
        plan->recordRead[i] = FdkErrno == 0;
    }
    *out = plan->records[i];
    out->propIdent = prop;
    out->propVal.u.ival = value;
    return plan->recordRead[i];
}

// The text property values the rule sets (its colour, its background, then its style), in props,
// from records read at the location at; 1 when every record was read without failure.
int ruleValues(FdkObjectId doc, const VexaColorRule &r, const FdkTextLoc *at, RunPlan *plan, RuleProps *props) {
    uint32_t n = 0;
    int allRead = 1;
    auto add = [&](int prop, int value) {
        if (!propRecord(plan, doc, at, prop, value, &props->vals[n++]))
            allRead = 0;
    };
    if (r.colorId && r.colorId != VEXA_COLOR_LEAVE && r.colorId != VEXA_COLOR_FROM_EDD)
        add(FDK_TP_COLOR, static_cast<int>(r.colorId));
    if (r.bkgdColorId && r.bkgdColorId != VEXA_COLOR_LEAVE)
        add(FDK_TP_BACKGROUND, static_cast<int>(r.bkgdColorId));
    switch (r.style) {
    case 1: add(FDK_TP_OVERLINE, 1); break;
    case 2: add(FDK_TP_STRIKE, 1); break;
    case 3: add(FDK_TP_UNDERLINE, 1); break;
    case 4: add(FDK_TP_UNDERLINE, 2); break;
    case 6: add(FDK_TP_UNDERLINE, 3); break;
    case 5: add(FDK_TP_CHANGE_BAR, 1); break;
    case 7:
        add(FDK_TP_CHANGE_BAR, 1);
        add(FDK_TP_UNDERLINE, 3);
        break;
    default: break;
    }
    props->n = n;
    return allRead;
}

// Sets the text properties over the range in one call; when the host refuses the list, one by
// one, so that every value it takes is still set.
void setTextProps(FdkObjectId doc, const FdkTextRange *range, FdkPropVal *vals, uint32_t n) {
    if (n > 1) {
        FdkPropVals list{n, vals};
        FdkSetTextProps(doc, range, &list);
        if (FdkErrno == 0)
            return;
    }
    for (uint32_t i = 0; i < n; i++)
        FdkSetTextPropVal(doc, range, &vals[i]);
}

// vexa_ApplyRuleFormat within a run; textNode as qf_GetElementRangeKnown has it.
void applyRule(FdkObjectId doc, FdkObjectId element, int rule, int rangeKind, int textNode, RunPlan *plan) {
    if (rule < 0 || rule >= vexa_colorRuleCount)
        return;
    FdkTextRange range;
    if (!ruleRange(doc, element, rangeKind, textNode, plan, &range))
        return;
    const VexaColorRule &r = vexa_colorRules[rule];
    if (r.colorId == VEXA_COLOR_FROM_EDD)
        FdkSetId(doc, element, FDK_P_ELEM_DEF, FdkGetId(doc, element, FDK_P_ELEM_DEF));
    RuleProps &props = plan->ruleProps[static_cast<size_t>(rule)];
    if (!props.kept)
        props.kept = ruleValues(doc, r, &range.beg, plan, &props);
    setTextProps(doc, &range, props.vals, props.n);
}

// ---- the uncolor step

// Sets colour, underlining and background (as asked) over the range.
void uncolorRange(FdkObjectId doc, const FdkTextRange *range, const FdkPropVal vals[3], const int use[3]) {
    for (int i = 0; i < 3; i++)
        if (use[i])
            FdkSetTextPropVal(doc, range, &vals[i]);
}

} // namespace

void vexa_ApplyRuleFormat(FdkObjectId doc, FdkObjectId element, int rule, int rangeKind) {
    RunPlan plan;
    planRun(&plan, 0);
    applyRule(doc, element, rule, rangeKind, -1, &plan);
    freePlan(&plan);
}

void vexa_UncolorDocument(FdkObjectId doc, int manual) {
    // The builds for the older hosts uncolor only by re-importing the element definitions.
    if (vexa_uncolorImportElemDefs || vexa_Profile()->generation <= 330)
        FdkImportElementDefs(doc, doc, kImportDefsFlags);
    else
        vexa_UncolorDocumentText(doc, vexa_uncolorApplyBlack, vexa_uncolorRemoveUnderlining,
                                 vexa_uncolorRemoveHighlighting);
    if (manual ? vexa_removeChangeBarsOnManualUncolor : vexa_removeChangeBarsOnAutoUncolor)
        FdkClearAllChangeBars(doc);
}

int vexa_UncolorDocumentText(FdkObjectId doc, int applyBlack, int removeUnderline, int removeBackground) {
    FdkObjectId black = FdkGetNamedObject(doc, FDK_KIND_COLOR, "Black");
    if (!black) {
        vexa_ShowMessage(kNoBlack);
        return 0;
    }
    FdkTextLoc first{FdkGetId(0, doc, FDK_P_DOC_FIRST_PGF), 0};
    FdkPropVal vals[3] = {FdkGetTextPropVal(doc, &first, FDK_TP_COLOR), FdkGetTextPropVal(doc, &first, FDK_TP_UNDERLINE),
                          FdkGetTextPropVal(doc, &first, FDK_TP_BACKGROUND)};
    const int props[3] = {FDK_TP_COLOR, FDK_TP_UNDERLINE, FDK_TP_BACKGROUND};
    const int values[3] = {static_cast<int>(black), 0, 0};
    const int use[3] = {applyBlack, removeUnderline, removeBackground};
    for (int i = 0; i < 3; i++) {
        vals[i].propIdent = props[i];
        vals[i].propVal.u.ival = values[i];
    }
    // The flows a coloring run colors: the main flow, or every structured flow when the scheme
    // processes all flows; formatting the user gave text in other flows stays as it is.
    for (FdkObjectId flow = FdkGetId(0, doc, vexa_colorAllFlows ? FDK_P_DOC_FIRST_FLOW : FDK_P_DOC_MAIN_FLOW); flow;
         flow = vexa_colorAllFlows ? FdkGetId(doc, flow, FDK_P_FLOW_NEXT) : 0) {
        FdkObjectId root = static_cast<FdkObjectId>(highestElement(doc, flow));
        qf_walkEnabled = 1;
        qf_walkLastMove = QF_MOVE_DOWN;
        for (FdkObjectId e = root; e; e = qf_GetNextElementInOrder(doc, e)) {
            if (qf_walkLastMove == QF_MOVE_UP)
                continue;
            int type = FdkGetInt(doc, e, FDK_P_ELEM_TYPE);
            int textNode = FdkGetId(doc, e, FDK_P_ELEM_DEF) == 0;
            int emptyCell = type == FDK_ELEM_TABLE_CELL && !FdkGetId(doc, e, FDK_P_ELEM_FIRST_CHILD);
            if (!textNode && !emptyCell && type != FDK_ELEM_CONTAINER && type != FDK_ELEM_FOOTNOTE)
                continue;
            FdkTextRange range;
            if (emptyCell ? formattingRange(doc, e, &range) : elementTextRange(doc, e, QF_LOC_WHOLE, -1, nullptr, &range))
                uncolorRange(doc, &range, vals, use);
            if (type == FDK_ELEM_FOOTNOTE && formattingRange(doc, e, &range))
                uncolorRange(doc, &range, vals, use);
        }
    }
    for (FdkPropVal &v : vals)
        FdkFreePropVal(&v);
    return 1;
}
