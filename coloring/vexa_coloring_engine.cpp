// The coloring engine: the coloring commands, documents, books and element trees, the rule
// choice, the formats set over an element's text, and uncoloring.
#include <cctype>
#include "vexa_coloring.h"

#include <string.h>

#include <string>
#include <vector>

#include "../doclib/qf_attributes.h"
#include "../doclib/qf_book_iter.h"
#include "../doclib/qf_cancel.h"
#include "../doclib/qf_elements.h"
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

// Whether text is value (in any case with ignoreCase). Texts that differ in their first byte
// differ, in any case too when the value starts with an ASCII character other than a letter
// ("<no value>"): most texts are told apart there, without a full comparison. Texts alike there
// (the names and values a run looks up) go on to the C library's compare, which takes many bytes
// a step and reads neither text past its end.
int textIs(const char *text, const char *value, int ignoreCase) {
    text = text ? text : "";
    value = value ? value : "";
    unsigned char lead = static_cast<unsigned char>(value[0]);
    unsigned char folded = static_cast<unsigned char>(lead | 0x20);
    bool leadDecides = !ignoreCase || (lead < 0x80 && !(folded >= 'a' && folded <= 'z'));
    if (leadDecides && text[0] != value[0])
        return 0;
    if (ignoreCase)
        return qf_StrIEqual(text, value);
    return !lead || strcmp(text + 1, value + 1) == 0;
}

int listHas(const FdkStrings *list, const char *value, int ignoreCase) {
    for (uint32_t i = 0; list && list->val && i < list->len; i++)
        if (textIs(list->val[i], value, ignoreCase))
            return 1;
    return 0;
}

// Inline: the rule choice looks up the scheme's names in every element's attributes.
[[gnu::always_inline]] inline int findAttr(const FdkAttributes *attrs, const char *name) {
    const FdkAttribute *val = attrs ? attrs->val : nullptr;
    int ignoreCase = vexa_colorIgnoreCase;
    for (uint32_t i = 0, n = val ? attrs->len : 0; i < n; i++)
        if (textIs(val[i].name, name, ignoreCase))
            return static_cast<int>(i);
    return -1;
}

// The text of a message that the walks hand to the cancel question (the caller frees it).
char *cancelQuestion(void) { return qf_StrCopy(vexa_GetMessageText("VEXA_MSG_GEN_14")); }

const FdkStrings kNoValues{0, nullptr};

// The text properties a rule sets.
const int kFormatProps[] = {FDK_TP_COLOR, FDK_TP_BACKGROUND, FDK_TP_OVERLINE, FDK_TP_STRIKE, FDK_TP_UNDERLINE,
                            FDK_TP_CHANGE_BAR};
const int kFormatPropCount = static_cast<int>(sizeof kFormatProps / sizeof kFormatProps[0]);

// What the rule test worked out about one attribute of a rule.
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

// A rule choice kept by a run: the rule (-1 none) chosen for an element whose own attributes
// gave the key (see choiceKey).
struct KeptChoice {
    int rule;
    char lead;     // the first byte of the key's first value: keys that differ there differ
    char oneValue; // 1 when the key is of one name with one value
    std::string key;
};

const size_t kKeptChoices = 16;
// A run keeps choices for schemes of at most this many distinct attribute names.
const size_t kKeyNames = 16;
const unsigned kRecentDefs = 16; // a power of two

// What locateNames found: the choice depends on more than the element's attributes, the element
// has none of the scheme's names, or it has some of them, each with values.
enum { kUnkeyed, kNoName, kNamed };

// The text property values a rule sets, as a run hands them to the host: made at the rule's first
// range and kept once every record they copy was read.
struct RuleProps {
    int kept;
    uint32_t n;
    FdkPropVal vals[4];
};

// What a run works out once instead of for every element: the rules' attribute facts, the
// element-boundary display, the text property records it sets, the tags of the element
// definitions its walk meets and the rules chosen for the attribute values met so far.
struct RunPlan {
    std::vector<RuleAttrFacts> facts; // every rule's attributes, rule after rule
    std::vector<size_t> firstFact;    // where each rule's attributes start in facts
    std::vector<const char *> names;  // the distinct attribute names, by slot
    std::vector<NameLookup> lookups;  // the current element's values, by slot
    int boundaries;                   // the document's element-boundary display, -1 unread
    FdkPropVal records[kFormatPropCount];
    int recordRead[kFormatPropCount]; // 1 when records[i] was read without failure
    std::vector<RuleProps> ruleProps; // by rule
    QfTaggedDefs tagged;
    std::vector<std::pair<FdkObjectId, int>> defTypes; // element type of each definition's elements
    // The definitions whose types were looked up last, by the low bits of their ids (0: empty).
    FdkObjectId recentDefs[kRecentDefs];
    int recentTypes[kRecentDefs];
    int keeps;                        // 1 when the plan keeps choices (at most kKeyNames names)
    int oneName;                      // 1 when it keeps them for one name
    int noNameRule;                   // the choice for elements with none of the names, when known
    int noNameKnown;
    KeptChoice kept[kKeptChoices];    // the other choices, the oldest replaced first
    size_t keptCount;
    size_t keptNext;                  // the entry replaced next once kept is full
    size_t nameCount;                 // the number of names
    // The current element's number of values of each name and the values (locateNames), by slot.
    uint32_t counts[kKeyNames];
    char *const *values[kKeyNames];
    char lead; // the first byte of the first of these values
};

int sameName(const char *a, const char *b) { return qf_StrEqual(a, b); }

// A plan for the current rule table; free it with freePlan.
void planRun(RunPlan *plan) {
    plan->boundaries = -1;
    plan->keeps = 0;
    plan->oneName = 0;
    plan->noNameRule = -1;
    plan->noNameKnown = 0;
    plan->keptCount = 0;
    plan->keptNext = 0;
    for (int i = 0; i < kFormatPropCount; i++) {
        plan->records[i] = FdkPropVal{0, nullptr, {0, {0}}};
        plan->recordRead[i] = 0;
    }
    plan->tagged = QfTaggedDefs{};
    for (unsigned i = 0; i < kRecentDefs; i++) {
        plan->recentDefs[i] = 0;
        plan->recentTypes[i] = 0;
    }
    plan->ruleProps.assign(static_cast<size_t>(vexa_colorRuleCount), RuleProps{0, 0, {}});
    for (int i = 0; i < vexa_colorRuleCount; i++) {
        const VexaColorRule &r = vexa_colorRules[i];
        plan->firstFact.push_back(plan->facts.size());
        for (uint32_t a = 0; r.attrs.val && a < r.attrs.len; a++) {
            const FdkAttribute &want = r.attrs.val[a];
            size_t slot = 0;
            while (slot < plan->names.size() && !sameName(plan->names[slot], want.name))
                slot++;
            if (slot == plan->names.size())
                plan->names.push_back(want.name);
            plan->facts.push_back(RuleAttrFacts{static_cast<int>(slot), listHas(&want.values, kNoValue, 1),
                                                listHas(&want.values, kAnyValue, 1)});
        }
    }
    plan->nameCount = plan->names.size();
    plan->lookups.assign(plan->nameCount, NameLookup{0, -1, &kNoValues, {0, nullptr}});
}

// Has the plan keep rule choices: a run meets few keys, so elements with the same attributes
// take the rule chosen first.
void keepChoices(RunPlan *plan) {
    plan->keeps = plan->nameCount <= kKeyNames;
    plan->oneName = plan->nameCount == 1;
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

// The value record of a text property with its value replaced, in *out. The record is read at the start
// of the first range the run sets the property over and kept: its shape is the property's. 1 when
// the record was read without failure (it is read again next time otherwise).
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
// for none) as qf_GetElementRangeInWalk has them. Inline in the run's loop with applyRule.
[[gnu::always_inline]] inline int elementTextRange(FdkObjectId doc, FdkObjectId element, int locType, int textNode,
                                                   QfTaggedDefs *walk, FdkTextRange *out) {
    FdkElementRange er;
    if (!qf_GetElementRangeInWalk(doc, element, locType, textNode, walk, &er))
        return 0;
    out->beg = FdkElementLocToTextLoc(doc, &er.beg);
    out->end = FdkElementLocToTextLoc(doc, &er.end);
    return out->beg.objId && out->end.objId;
}

// The range of one kind, moved past the element's boundary mark when boundaries are shown.
[[gnu::always_inline]] inline int ruleRange(FdkObjectId doc, FdkObjectId element, int rangeKind, int textNode,
                                            RunPlan *plan, FdkTextRange *out) {
    int ok;
    if (rangeKind == VEXA_RANGE_FORMATTING)
        ok = formattingRange(doc, element, out);
    else if (rangeKind == VEXA_RANGE_OWN_TEXT) {
        *out = FdkGetTextRange(doc, element, FDK_P_ELEM_TEXT_RANGE);
        ok = out->beg.objId != 0;
    } else
        ok = elementTextRange(doc, element, QF_LOC_CONTENT, textNode, &plan->tagged, out);
    if (ok && plan->boundaries) { // 0 (not shown) once read, for most documents
        if (plan->boundaries < 0)
            plan->boundaries = FdkGetInt(0, doc, FDK_P_ELEMENT_BOUNDARIES);
        if (plan->boundaries == 1)
            out->beg.offset++;
    }
    return ok;
}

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

// typeByDef (below) for a definition that is not among the recent ones.
[[gnu::noinline]] int typeByDefListed(FdkObjectId doc, FdkObjectId element, FdkObjectId def, RunPlan *plan) {
    unsigned recent = def & (kRecentDefs - 1);
    for (const auto &known : plan->defTypes)
        if (known.first == def) {
            plan->recentDefs[recent] = def;
            plan->recentTypes[recent] = known.second;
            return known.second;
        }
    int type = FdkGetInt(doc, element, FDK_P_ELEM_TYPE);
    if (FdkErrno == 0)
        plan->defTypes.emplace_back(def, type);
    return type;
}

// The element type of an element of the definition def: an element's type is its definition's
// kind, so the run reads it from the first element of each definition it meets. Inline: the run
// asks it for every element.
[[gnu::always_inline]] inline int typeByDef(FdkObjectId doc, FdkObjectId element, FdkObjectId def, RunPlan *plan) {
    unsigned recent = def & (kRecentDefs - 1);
    if (plan->recentDefs[recent] == def)
        return plan->recentTypes[recent];
    return typeByDefListed(doc, element, def, plan);
}

// Whether the rule choice of a run code looks at ancestors.
int climbs(int code) { return code >= VEXA_RUN_SELECTION && code <= VEXA_RUN_TABLE_TITLE; }

// The numbers of values the element has for each of the scheme's attribute names (0: it has no
// such attribute) and the values, by slot in plan->counts and plan->values. kUnkeyed when the rule
// tests would read an ancestor's values (the element has the name without values, or lacks it in a
// run that climbs): the choice then depends on more than the element's attributes.
int locateNames(RunPlan *plan, const FdkAttributes *attrs, int climb) {
    size_t names = plan->nameCount;
    int found = kNoName;
    for (size_t slot = 0; slot < names; slot++) {
        int at = findAttr(attrs, plan->names[slot]);
        if (at < 0 && climb)
            return kUnkeyed;
        uint32_t n = 0;
        if (at >= 0) {
            n = attrs->val[at].values.len;
            if (n == 0)
                return kUnkeyed;
            plan->values[slot] = attrs->val[at].values.val;
            if (found == kNoName) {
                const char *first = plan->values[slot][0];
                plan->lead = first ? first[0] : '\0';
            }
            found = kNamed;
        }
        plan->counts[slot] = n;
    }
    return found;
}

// The key of an element's rule choice, from what locateNames found: the number of values the
// element has for each of the scheme's attribute names (0: it has no such attribute), name after
// name, then the values, name after name, each as its length in bytes (four bytes) and its text with
// its closing zero. Elements with the same key get the same rule.
void choiceKey(const RunPlan *plan, std::string *key) {
    size_t names = plan->nameCount;
    key->assign(reinterpret_cast<const char *>(plan->counts), names * sizeof(uint32_t));
    for (size_t slot = 0; slot < names; slot++)
        for (uint32_t v = 0; v < plan->counts[slot]; v++) {
            const char *value = plan->values[slot][v] ? plan->values[slot][v] : "";
            uint32_t n = static_cast<uint32_t>(strlen(value));
            key->append(reinterpret_cast<const char *>(&n), sizeof n);
            key->append(value, n + size_t{1});
        }
}

// Whether choiceKey would give key for the element, compared in place without building it. Every
// key of the plan starts with the counts of its names. Out of line: keptRule asks it only about the
// keys whose lead is the element's, mostly the one that matches.
[[gnu::noinline]] bool isChoiceKey(const RunPlan *plan, const std::string &key) {
    size_t names = plan->nameCount;
    const char *k = key.data();
    for (size_t slot = 0; slot < names; slot++) {
        uint32_t n;
        memcpy(&n, k + slot * sizeof n, sizeof n);
        if (n != plan->counts[slot])
            return false;
    }
    k += names * sizeof(uint32_t);
    // With the counts alike, the key holds a length and a text for each of the element's values:
    // a compare that stops at either text's end stays within the key, and a text found equal is
    // passed by its length.
    for (size_t slot = 0; slot < names; slot++) {
        uint32_t n = plan->counts[slot];
        char *const *values = n ? plan->values[slot] : nullptr; // set for the slots with values only
        for (uint32_t v = 0; v < n; v++) {
            uint32_t length;
            memcpy(&length, k, sizeof length);
            k += sizeof length;
            if (!textIs(k, values[v], 0))
                return false;
            k += length + size_t{1};
        }
    }
    return k == key.data() + key.size();
}

// The rule (-1 none) kept for an element that locateNames found keyed so, kNotKept when none is
// kept yet.
const int kNotKept = -2;
inline int keptRule(const RunPlan *plan, int keyed) {
    if (keyed == kNoName)
        return plan->noNameKnown ? plan->noNameRule : kNotKept;
    if (keyed == kNamed)
        for (size_t i = 0; i < plan->keptCount; i++)
            if (plan->kept[i].lead == plan->lead && isChoiceKey(plan, plan->kept[i].key))
                return plan->kept[i].rule;
    return kNotKept;
}

// The shape most runs meet: a plan of one name, and an element with one value of it in a run that
// does not climb. Gives what locateNames and keptRule give then, without their loops. A kept key of
// one value (oneValue) holds its count, its length, then its text, whose first byte is the choice's
// lead: with the leads alike, the texts are compared from their second bytes on, as textIs does. On
// a miss the plan holds what locateNames would have left there for chooseRule to keep.
int keptOneValue(RunPlan *plan, char *const *values) {
    const char *value = values[0] ? values[0] : "";
    char lead = value[0];
    for (size_t i = 0; i < plan->keptCount; i++) {
        const KeptChoice &c = plan->kept[i];
        if (c.lead == lead && c.oneValue && (!lead || strcmp(c.key.data() + 2 * sizeof(uint32_t) + 1, value + 1) == 0))
            return c.rule;
    }
    plan->counts[0] = 1;
    plan->values[0] = values;
    plan->lead = lead;
    return kNotKept;
}

// The first rule whose test the element passes, -1 none, kept in the plan as keyed tells.
[[gnu::noinline]] int chooseRule(FdkObjectId doc, FdkObjectId element, const FdkAttributes *attrs, int climb, int keyed,
                                 RunPlan *plan) {
    int found = -1;
    for (int i = 0; i < vexa_colorRuleCount && found < 0; i++)
        if (ruleTest(doc, element, i, attrs, climb, plan) == 1)
            found = i;
    forgetLookups(plan);
    if (keyed == kNoName) {
        plan->noNameRule = found;
        plan->noNameKnown = 1;
    } else if (keyed == kNamed) {
        size_t i = plan->keptCount;
        if (i < kKeptChoices) {
            plan->keptCount++;
        } else {
            i = plan->keptNext;
            plan->keptNext = (i + 1) % kKeptChoices;
        }
        plan->kept[i].rule = found;
        plan->kept[i].lead = plan->lead;
        plan->kept[i].oneValue = plan->nameCount == 1 && plan->counts[0] == 1;
        choiceKey(plan, &plan->kept[i].key);
    }
    return found;
}

// What locateNames and keptRule give an element, with its keying in *keyed (kUnkeyed when the plan
// keeps no choices). Out of line: the common shapes take keptOneName.
[[gnu::noinline]] int keptOther(RunPlan *plan, const FdkAttributes *attrs, int climb, int *keyed) {
    *keyed = plan->keeps ? locateNames(plan, attrs, climb) : kUnkeyed;
    return keptRule(plan, *keyed);
}

// What keptOther gives with a plan of one name, in a run that does not climb: an element without
// the name takes the choice for none, one with one value of it is compared with the kept choices
// directly.
[[gnu::always_inline]] inline int keptOneName(RunPlan *plan, const FdkAttributes *attrs, int *keyed) {
    int at = findAttr(attrs, plan->names[0]);
    if (at < 0) {
        *keyed = kNoName;
        return plan->noNameKnown ? plan->noNameRule : kNotKept;
    }
    if (attrs->val[at].values.len == 1) {
        *keyed = kNamed;
        return keptOneValue(plan, attrs->val[at].values.val);
    }
    return keptOther(plan, attrs, 0, keyed);
}

// The first classic rule that applies to the element, -1 none. Inline: the run's loop asks it for
// every element it colors, and an element without attributes is decided at once.
[[gnu::always_inline]] inline int classicRule(FdkObjectId doc, FdkObjectId element, int climb, RunPlan *plan) {
    FdkAttributes attrs;
    if (!qf_GetAttributes(doc, element, vexa_colorIncludeEddDefaults, vexa_colorSpaceDelimited, &attrs))
        attrs = FdkAttributes{0, nullptr};
    // A run meets few keys: a look along the kept ones beats hashing each key.
    int keyed = kNoName;
    int rule;
    if (!attrs.len && plan->keeps && !(climb && plan->nameCount))
        rule = plan->noNameKnown ? plan->noNameRule : kNotKept; // none of the names, nothing to climb for
    else if (plan->oneName && !climb)
        rule = keptOneName(plan, &attrs, &keyed);
    else
        rule = keptOther(plan, &attrs, climb, &keyed);
    if (rule == kNotKept)
        rule = chooseRule(doc, element, &attrs, climb, keyed, plan);
    if (attrs.val) // a list without an array holds nothing to give back
        FdkFreeAttributes(&attrs);
    return rule;
}

// applyRule for a rule whose property values the run has not kept yet: they are made (and kept
// once every record they copy was read) and set over the range.
[[gnu::noinline]] void applyRuleFirst(FdkObjectId doc, const VexaColorRule &r, RuleProps &props, RunPlan *plan,
                                      FdkTextRange range) {
    FdkPropVal *vals = props.vals;
    uint32_t n = 0;
    int allRead = 1;
    auto add = [&](int prop, int value) {
        if (!propRecord(plan, doc, &range.beg, prop, value, &vals[n++]))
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
    props.n = n;
    props.kept = allRead;
    setTextProps(doc, &range, vals, n);
}

// vexa_ApplyRuleFormat within a run; textNode as qf_GetElementRangeKnown has it. Inline in the
// run's loop, which applies a rule to every element it colors: the rule's kept values are set
// with the loop's registers and frame.
[[gnu::always_inline]] inline void applyRule(FdkObjectId doc, FdkObjectId element, int rule, int rangeKind,
                                             int textNode, RunPlan *plan) {
    if (rule < 0 || rule >= vexa_colorRuleCount)
        return;
    FdkTextRange range;
    if (!ruleRange(doc, element, rangeKind, textNode, plan, &range))
        return;
    const VexaColorRule &r = vexa_colorRules[rule];
    if (r.colorId == VEXA_COLOR_FROM_EDD)
        FdkSetId(doc, element, FDK_P_ELEM_DEF, FdkGetId(doc, element, FDK_P_ELEM_DEF));
    RuleProps &props = plan->ruleProps[static_cast<size_t>(rule)];
    if (props.kept) {
        setTextProps(doc, &range, props.vals, props.n);
        return;
    }
    applyRuleFirst(doc, r, props, plan, range);
}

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
        char *path = FdkGetString(0, doc, FDK_P_DOC_PATH);
        missingColorsQuestion(path ? path : "", missing ? missing : "", question, sizeof question);
        FdkFreeString(path);
        goOn = vexa_ConfirmMessage(question);
    }
    qf_StrFree(&missing);
    if (!goOn)
        vexa_runCancelled = 1;
    return goOn;
}

void buildRuleMatchCache(FdkObjectId doc, FdkObjectId start) {
    vexa_BuildRuleMatchLists(doc, qf_GetFlowOf(doc, start));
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

// Whether the rule choice climbs for an element of each type below 32 in a run of the code, a bit
// for each type: the run works it out once.
uint32_t climbingTypes(int code) {
    uint32_t bits = 0;
    for (int type = 0; type < 32; type++)
        if (climbs(choiceCode(type, code)))
            bits |= 1u << type;
    return bits;
}

// climbs (choiceCode (type, code)), from the bits of climbingTypes (code).
inline int typeClimbs(uint32_t climbing, int type, int code) {
    if (__builtin_expect(static_cast<unsigned>(type) < 32, 1))
        return static_cast<int>((climbing >> type) & 1);
    return climbs(choiceCode(type, code));
}

// Where the walk from the element ends: its next sibling that the walk can stop at (a tagged one
// for a classic scheme, whose walk passes over text nodes), else its parent.
FdkObjectId walkEnd(FdkObjectId doc, FdkObjectId start) {
    for (FdkObjectId e = FdkGetId(doc, start, FDK_P_ELEM_NEXT_SIBLING); e;
         e = FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING))
        if (vexa_colorIsXPath || FdkGetId(doc, e, FDK_P_ELEM_DEF))
            return e;
    return FdkGetId(doc, start, FDK_P_ELEM_PARENT);
}

void restoreSelection(FdkObjectId doc, const FdkTextRange *selection) {
    if (!selection->beg.objId)
        return;
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, selection);
    FdkScrollToText(doc, selection);
}

int highestElement(FdkObjectId doc, FdkObjectId flow) { return flow ? static_cast<int>(FdkGetId(doc, flow, FDK_P_HIGHEST_ELEMENT)) : 0; }

// Sets colour, underlining and background (as asked) over the range.
void uncolorRange(FdkObjectId doc, const FdkTextRange *range, const FdkPropVal vals[3], const int use[3]) {
    for (int i = 0; i < 3; i++)
        if (use[i])
            FdkSetTextPropVal(doc, range, &vals[i]);
}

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

// What the element tree's loop runs over: the tree from element up to end (not included), the run
// code, whether it goes past element, and the cancel question.
struct RunLoop {
    FdkObjectId doc;
    FdkObjectId element;
    FdkObjectId end;
    int code;
    int subtree;
    const char *question;
};

// The loop of vexa_ColorElementTree, one for each kind of scheme: an XPath scheme's run walks with
// its build's replay, a classic one with the tagged walk. VEXA_RESULT_DONE or VEXA_RESULT_CANCELLED.
template <bool xpath> [[gnu::noinline]] int colorTree(const RunLoop *run, RunPlan *planOf, VexaXPathRunWalk *walk) {
    const FdkObjectId doc = run->doc, end = run->end;
    const int code = run->code;
    const char *question = run->question;
    RunPlan &plan = *planOf;
    VexaXPathRunWalk &xpathWalk = *walk;
    const uint32_t climbing = climbingTypes(code);
    int counter = 0;
    auto cancelled = [] {
        vexa_runCancelled = 1;
        return VEXA_RESULT_CANCELLED;
    };
    // One element (0: the run was cancelled at its poll).
    auto color = [&](FdkObjectId e) -> FdkObjectId {
        const FdkObjectId def = plan.tagged.def; // the classic walk's definition of e, 0 when it read none
        if (qf_PollUserCancel(&counter, question))
            return 0;
        // An element climbed to is left alone. The tagged walk passes over those (plan.tagged.passClimbs)
        // and gives none but the end, where the loop stops.
        if (!xpath || qf_walkLastMove != QF_MOVE_UP) {
            // The classic walk gives each element with its definition, the XPath run's walk its type.
            int type = xpath ? vexa_XPathRunElementType(doc, e, &xpathWalk)
                       : def ? typeByDef(doc, e, def, &plan)
                             : FdkGetInt(doc, e, FDK_P_ELEM_TYPE);
            int climb = typeClimbs(climbing, type, code);
            int rule = xpath ? vexa_XPathRunRule(doc, e, climb, &xpathWalk) : classicRule(doc, e, climb, &plan);
            if (rule >= 0) {
                debugRule(doc, e, rule);
                // An element the tagged walk stepped to is no text node; in an XPath run its type
                // tells; any other is looked up by its definition, whose tag the run reads once.
                int textNode = def     ? 0
                               : xpath ? type == FDK_ELEM_TEXT
                                       : !qf_IsTaggedElementKnown(doc, e, &plan.tagged);
                applyRule(doc, e, rule, VEXA_RANGE_CONTENT, textNode, &plan);
                if (type == FDK_ELEM_FOOTNOTE) {
                    applyRule(doc, e, rule, VEXA_RANGE_OWN_TEXT, textNode, &plan);
                    applyRule(doc, e, rule, VEXA_RANGE_FORMATTING, textNode, &plan);
                }
                if (vexa_colorRules[rule].override)
                    qf_walkLastMove = QF_MOVE_UP;
            }
        }
        return e;
    };
    // Without a document the tagged walk gives nothing after the first element.
    if (!run->subtree || (!xpath && !doc))
        return !run->element || run->element == end || color(run->element) ? VEXA_RESULT_DONE : cancelled();
    for (FdkObjectId e = run->element; e && e != end;) {
        if (!color(e))
            return cancelled();
        e = xpath ? vexa_NextXPathRunElement(doc, e, &xpathWalk) : qf_StepTagged<true>(doc, e, &plan.tagged);
        // The XPath run's walk passes over what the loop would leave alone, counting the polls.
        if (xpath)
            e = vexa_PassXPathRunSteps(doc, e, end, &counter, &xpathWalk,
                                       [code](int type) { return !climbs(choiceCode(type, code)); });
        // The steps to elements climbed to that the walk passed over are polled as the loop
        // would poll them.
        if (!xpath && plan.tagged.climbsPassed && qf_PollUserCancelTimes(&counter, plan.tagged.climbsPassed, question))
            return cancelled();
    }
    return VEXA_RESULT_DONE;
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
    if ((!doc && !book) || (bookRun && !book)) {
        vexa_ShowMessage("VEXA_MSG_GEN_1");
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
    char *question = cancelQuestion();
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
    qf_StrFree(&question);
    FdkSetId(0, 0, FDK_P_SESS_ACTIVE_BOOK, book);
    // A cancel is reported as such, whatever the last document gave.
    return vexa_runCancelled ? VEXA_RESULT_CANCELLED : result;
}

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
    if (vexa_colorIsXPath)
        buildRuleMatchCache(doc, element);
    RunPlan plan;
    planRun(&plan);
    keepChoices(&plan);
    plan.tagged.passClimbs = 1; // the loop leaves the elements climbed to alone, but for the end
    plan.tagged.stop = end;
    VexaXPathRunWalk xpathWalk{0, 0};
    if (vexa_colorIsXPath)
        vexa_StartXPathRunWalk(doc, element, &xpathWalk);
    char *question = cancelQuestion();
    const int xpath = vexa_colorIsXPath; // read once: the loop calls out for every element
    RunLoop run{doc, element, end, code, subtree, question};
    int result = xpath ? colorTree<true>(&run, &plan, &xpathWalk) : colorTree<false>(&run, &plan, &xpathWalk);
    freePlan(&plan);
    qf_StrFree(&question);
    if (xpath)
        vexa_FreeRuleMatchLists();
    if (result == VEXA_RESULT_DONE && code == VEXA_RUN_SELECTION) {
        restoreSelection(doc, &selection);
        FdkRedisplay(doc);
    }
    return result;
}

int vexa_FindMatchingRule(FdkObjectId doc, FdkObjectId element, int code) {
    int climb = climbs(code);
    if (vexa_colorIsXPath)
        return vexa_ClosestXPathRule(doc, element, climb);
    RunPlan plan;
    planRun(&plan);
    int found = classicRule(doc, element, climb, &plan);
    freePlan(&plan);
    return found;
}

int vexa_ClassicRuleMatches(FdkObjectId doc, FdkObjectId element, int rule, const FdkAttributes *attrs, int climb) {
    if (rule < 0 || rule >= vexa_colorRuleCount)
        return 0;
    if (vexa_colorIsXPath)
        return vexa_XPathRuleDistance(doc, element, rule, climb);
    RunPlan plan;
    planRun(&plan);
    int matches = ruleTest(doc, element, rule, attrs, climb, &plan);
    freePlan(&plan);
    return matches;
}

void vexa_ApplyRuleFormat(FdkObjectId doc, FdkObjectId element, int rule, int rangeKind) {
    RunPlan plan;
    planRun(&plan);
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
