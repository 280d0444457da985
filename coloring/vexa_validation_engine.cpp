// The validation engine: the validation commands, books, documents, element trees and single
// elements, the four checks and the findings they write.
#include "vexa_validation.h"

#include <string>
#include <vector>

#include "../doclib/qf_attributes.h"
#include "../doclib/qf_book_iter.h"
#include "../doclib/qf_cancel.h"
#include "../doclib/qf_elements.h"
#include "../doclib/qf_paths_files.h"
#include "../doclib/qf_ranges.h"
#include "../doclib/qf_session_docs.h"
#include "../doclib/qf_walk.h"
#include "../foundation/qf_status_window.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_translate.h"
#include "../host/fdk.h"
#include "../plugin/vexa_active_scheme_dialog.h"
#include "../plugin/vexa_local_settings.h"
#include "../plugin/vexa_messages.h"
#include "../plugin/vexa_report.h"
#include "vexa_color_scheme.h"
#include "vexa_coloring_engine.h"

int vexa_validationUserCancel = 0;

namespace {

const char *const kBlank = " ";
const int kTitleMax = 50;
enum { kNothingFound = -1 };

int noScheme(void) { return qf_StrIsEmpty(vexa_activeValidationScheme) || qf_StrIEqual(vexa_activeValidationScheme, VEXA_NONE); }

int sameText(const char *a, const char *b) { return vexa_valIgnoreCase ? qf_StrIEqual(a, b) : qf_StrEqual(a, b); }

int listHas(const FdkStrings &list, const char *value, int ignoreCase) {
    for (uint32_t i = 0; list.val && i < list.len; i++)
        if (ignoreCase ? qf_StrIEqual(list.val[i], value) : qf_StrEqual(list.val[i], value))
            return 1;
    return 0;
}

const FdkAttribute *findAttr(const FdkAttributes &attrs, const char *name) {
    for (uint32_t i = 0; attrs.val && i < attrs.len; i++)
        if (sameText(attrs.val[i].name, name))
            return &attrs.val[i];
    return nullptr;
}

std::string hostString(FdkObjectId doc, FdkObjectId obj, int prop) {
    char *s = FdkGetString(doc, obj, prop);
    std::string out = s ? s : "";
    FdkFreeString(s);
    return out;
}

std::string fileName(FdkObjectId obj, const char *path) {
    char *name = qf_GetFileName(obj, path);
    std::string out = qf_StrIsEmpty(name) ? "" : name;
    qf_StrFree(&name);
    return out;
}

// The ancestors of the elements one run validates, each one's attribute list read once while
// the run is inside its subtree: those on the walk's way down (the elements from the run's first
// element down to the parent of the current one), by depth, and those above the run's first
// element, read upward only as far as a check needs them. Valid during one run; freeLineage
// frees it at its end.
struct Link {
    FdkObjectId id;
    FdkAttributes attrs;
};

struct Lineage {
    FdkObjectId doc;
    std::vector<Link> along; // along[d]: the list of the way's element d, when read
    std::vector<Link> above; // the run's first element's ancestors read so far, nearest first
    FdkObjectId aboveNext;   // the next of them to read (0 none left)
};

// The lineage of a run from the element first.
Lineage startLineage(FdkObjectId doc, FdkObjectId first) {
    return Lineage{doc, {}, {}, FdkGetId(doc, first, FDK_P_ELEM_PARENT)};
}

// Where the element being validated stands: the way down to it from the run's first element
// (element, definition pairs, as the tagged walk keeps them; depth elements, 0 for the first).
struct Place {
    const int32_t *way;
    uint32_t depth;
};

void freeLineage(Lineage *lineage) {
    for (Link &l : lineage->along)
        FdkFreeAttributes(&l.attrs);
    for (Link &l : lineage->above)
        FdkFreeAttributes(&l.attrs);
    lineage->along.clear();
    lineage->above.clear();
}

// The element's list kept as that of the way's element at depth (the list of another element
// there goes).
void keepAlong(Lineage *lineage, uint32_t depth, FdkObjectId id, FdkAttributes *attrs) {
    if (lineage->along.size() <= depth)
        lineage->along.resize(depth + 1, Link{0, {0, nullptr}});
    Link &l = lineage->along[depth];
    FdkFreeAttributes(&l.attrs);
    l = Link{id, *attrs};
    *attrs = FdkAttributes{0, nullptr};
}

FdkAttributes readAttributes(FdkObjectId doc, FdkObjectId element) {
    FdkAttributes a{0, nullptr};
    qf_GetAttributes(doc, element, vexa_valIncludeEddDefaults, vexa_valSpaceDelimited, &a);
    return a;
}

// The attribute on the nearest ancestor of the element at place that has it, or null.
const FdkAttribute *nearest(Lineage *lineage, Place place, const char *name) {
    for (uint32_t d = place.depth; d-- > 0;) {
        FdkObjectId id = static_cast<FdkObjectId>(place.way[2 * d]);
        if (d >= lineage->along.size() || lineage->along[d].id != id) {
            FdkAttributes a = readAttributes(lineage->doc, id);
            keepAlong(lineage, d, id, &a);
        }
        if (const FdkAttribute *at = findAttr(lineage->along[d].attrs, name))
            return at;
    }
    for (const Link &l : lineage->above)
        if (const FdkAttribute *at = findAttr(l.attrs, name))
            return at;
    while (lineage->aboveNext) {
        FdkObjectId id = lineage->aboveNext;
        lineage->above.push_back(Link{id, readAttributes(lineage->doc, id)});
        lineage->aboveNext = FdkGetId(lineage->doc, id, FDK_P_ELEM_PARENT);
        if (const FdkAttribute *at = findAttr(lineage->above.back().attrs, name))
            return at;
    }
    return nullptr;
}

void writeBlankRow(void) { vexa_WriteReportLine(VEXA_ROW_NORMAL, 0, 0, 0, kBlank, kBlank, kBlank); }

void writeRuleRows(void) {
    vexa_WriteReportLine(VEXA_ROW_SINGLE_LINE, 0, 0, 0, "", "", "");
    vexa_WriteReportLine(VEXA_ROW_SINGLE_LINE, 0, 0, 0, "", "", "");
}

void writeSchemeRow(void) {
    vexa_WriteReportLine(VEXA_ROW_NORMAL, 0, 0, 0, "VEXA_MSG_VAL_REP_2", vexa_activeValidationScheme, kBlank);
}

void statusDocument(FdkObjectId doc) {
    char *shown = qf_StrCopy(hostString(0, doc, FDK_P_DOC_TITLE).c_str());
    qf_StrEllipsize(&shown, kTitleMax, 1); // "..." and the last bytes of a longer title
    qf_SetStatusLines("Please wait. Currently processing:", shown, "*", "Press Esc to cancel");
    qf_StrFree(&shown);
}

const char *noFindingsMessage(int kind) {
    switch (kind) {
    case VEXA_VALIDATE_SELECTION: return "VEXA_MSG_VAL_GEN_2";
    case VEXA_VALIDATE_DOC: return "VEXA_MSG_VAL_GEN_3";
    default: return "VEXA_MSG_VAL_GEN_4";
    }
}

// The four checks on one element at place in a run (its lineage); then its text struck through
// or an earlier strikethrough cleared. Its list stays in the lineage for its descendants.
int validateElement(FdkObjectId doc, FdkObjectId element, int kind, Lineage *lineage, Place place) {
    FdkAttributes attrs = readAttributes(doc, element);
    if (attrs.len == 0) {
        keepAlong(lineage, place.depth, element, &attrs);
        return kNothingFound;
    }
    int result = kNothingFound;
    for (uint32_t a = 0; a < attrs.len; a++) {
        const FdkAttribute &have = attrs.val[a];
        const FdkAttribute *allowed = findAttr(vexa_validationAttrs, have.name);
        if (!allowed)
            continue;
        if (have.values.len > 0) {
            if (vexa_valRuleEnabled[0]) {
                for (uint32_t v = 0; v < have.values.len; v++)
                    if (!listHas(allowed->values, have.values.val[v], vexa_valIgnoreCase)) {
                        vexa_ReportValidationHit(1, doc, element, have.name, have.values.val[v], kind);
                        result = 1;
                        break;
                    }
            }
            if (vexa_valRuleEnabled[1]) {
                const FdkAttribute *up = nearest(lineage, place, have.name);
                const char *last = nullptr;
                for (uint32_t v = 0; up && up->values.len > 0 && v < have.values.len; v++)
                    if (!listHas(up->values, have.values.val[v], vexa_valIgnoreCase))
                        last = have.values.val[v];
                if (last) {
                    vexa_ReportValidationHit(2, doc, element, have.name, last, kind);
                    result = 2;
                }
            }
            continue;
        }
        if (vexa_valRuleEnabled[2]) {
            const FdkAttribute *up = nearest(lineage, place, have.name);
            if (up && up->values.len > 0) {
                vexa_ReportValidationHit(3, doc, element, have.name, "", kind);
                result = 3;
            }
        }
        if (vexa_valRuleEnabled[3] && !listHas(allowed->values, VEXA_NO_VALUE, 1)) {
            vexa_ReportValidationHit(4, doc, element, have.name, "", kind);
            result = 4;
        }
    }
    keepAlong(lineage, place.depth, element, &attrs);
    if (vexa_valApplyStrikethrough && result != kNothingFound)
        qf_MarkElementText(doc, element);
    else
        qf_ClearTextMark(doc, element);
    return result;
}

} // namespace

void vexa_RunValidationCommand(int kind, int showStatus, FdkObjectId element) {
    vexa_runCancelled = 0;
    vexa_validationUserCancel = 0;
    FdkObjectId doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    FdkObjectId book = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_BOOK);
    if (!doc && !book) {
        vexa_ShowMessage("VEXA_MSG_GEN_1");
        return;
    }
    if (doc && !element)
        element = qf_GetSelectedElement(doc, 1, 1);
    if (kind == VEXA_VALIDATE_SELECTION && (!element || !doc))
        return;
    // The target is checked before anything is created: a document run needs a document, a book
    // run a book.
    if ((kind == VEXA_VALIDATE_DOC && !doc) || (kind == VEXA_VALIDATE_BOOK && !book)) {
        vexa_ShowMessage(kind == VEXA_VALIDATE_BOOK ? "VEXA_MSG_GEN_50" : "VEXA_MSG_GEN_1");
        return;
    }
    int chosen = VEXA_SCHEME_LOADED;
    if (kind != VEXA_VALIDATE_SELECTION && vexa_showValidationSchemeDialog) {
        chosen = vexa_OpenActiveSchemeDialog(kind);
        qf_ActivateDoc(doc);
        if (!chosen)
            return; // cancelled, or refused with its message
    }
    // OK on a choice that did not load (such as "<none>") leaves nothing to validate with.
    if (noScheme() || chosen != VEXA_SCHEME_LOADED) {
        vexa_ShowMessage("VEXA_MSG_VAL_GEN_1");
        return;
    }
    vexa_CreateReport("");
    if (showStatus) {
        qf_OpenStatusDialog(VEXA_STATUS_DIALOG, kind == VEXA_VALIDATE_BOOK ? "Validating Book..." : "Validating Document...",
                            0, VEXA_STATUS_TABLE);
        qf_SetStatusLines("", "Please wait...", "", "Press Esc to cancel");
    }
    int result;
    qf_HoldGeneralStrings();
    switch (kind) {
    case VEXA_VALIDATE_SELECTION: result = vexa_ValidateSubtree(doc, element, VEXA_VALIDATE_SELECTION); break;
    case VEXA_VALIDATE_DOC: result = vexa_ValidateDocument(doc, VEXA_VALIDATE_DOC); break;
    default: result = vexa_ValidateBook(book); break;
    }
    qf_ReleaseGeneralStrings();
    if (showStatus)
        qf_CloseStatusDialog();
    // A cancel is reported as a cancel, never as a run without findings.
    if (vexa_validationUserCancel)
        vexa_ShowMessage("VEXA_MSG_VAL_GEN_8");
    else if (result == kNothingFound)
        vexa_ShowMessage(noFindingsMessage(kind));
    if (result == kNothingFound && kind != VEXA_VALIDATE_BOOK)
        vexa_CloseReport();
    // A report with findings stays open for the user; the plug-in forgets it.
    vexa_reportDoc = 0;
}

namespace {

int validateBook(FdkObjectId book) {
    vexa_runCancelled = 0;
    vexa_validationUserCancel = 0;
    std::string bookName = fileName(book, nullptr);
    writeBlankRow();
    writeRuleRows();
    writeBlankRow();
    vexa_WriteReportLine(VEXA_ROW_HEADING1, 0, 0, 0, "VEXA_MSG_VAL_REP_1", kBlank, kBlank);
    vexa_WriteReportLine(VEXA_ROW_LINK, book, 0, 1, bookName.c_str(), kBlank, kBlank);
    writeSchemeRow();
    vexa_WriteReportLine(VEXA_ROW_LONG_DATE, 0, 0, 0, "", "", "");
    writeBlankRow();
    writeRuleRows();
    int result = kNothingFound;
    for (FdkObjectId comp = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT); comp;
         comp = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT)) {
        FdkObjectId doc = qf_GetComponentDoc(book, comp, 0, 0, 0, 0, 0, nullptr);
        if (doc) {
            int r = vexa_ValidateDocument(doc, VEXA_VALIDATE_BOOK);
            if (r >= 0)
                result = r;
        } else {
            std::string path = hostString(book, comp, FDK_P_NAME);
            writeBlankRow();
            vexa_WriteReportLine(VEXA_ROW_NORMAL, 0, 0, 0, "VEXA_MSG_VAL_REP_12", fileName(0, path.c_str()).c_str(),
                                 "VEXA_MSG_VAL_REP_13");
        }
        if (vexa_validationUserCancel)
            break;
    }
    writeRuleRows();
    if (vexa_validationUserCancel)
        vexa_runCancelled = 1;
    return result;
}

int validateDocument(FdkObjectId doc, int kind) {
    vexa_runCancelled = 0;
    if (noScheme()) {
        vexa_ShowMessage("VEXA_MSG_VAL_GEN_5");
        return kNothingFound;
    }
    writeBlankRow();
    statusDocument(doc);
    writeBlankRow();
    vexa_WriteReportLine(VEXA_ROW_SINGLE_LINE, 0, 0, 0, "", "", "");
    vexa_WriteReportLine(VEXA_ROW_HEADING2_LINK, doc, 0, 1, "VEXA_MSG_VAL_REP_14", fileName(doc, nullptr).c_str(), kBlank);
    if (kind == VEXA_VALIDATE_DOC)
        writeSchemeRow();
    writeBlankRow();
    FdkObjectId flow = FdkGetId(0, doc, vexa_valAllFlows ? FDK_P_DOC_FIRST_FLOW : FDK_P_DOC_MAIN_FLOW);
    if (!(flow ? FdkGetId(doc, flow, FDK_P_HIGHEST_ELEMENT) : 0) && !vexa_valAllFlows) {
        if (kind == VEXA_VALIDATE_DOC) {
            vexa_ShowMessage("VEXA_MSG_VAL_GEN_6");
            vexa_runCancelled = 1;
        }
        return kNothingFound;
    }
    FdkTextRange selection = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
    int result = kNothingFound;
    for (; flow; flow = vexa_valAllFlows ? FdkGetId(doc, flow, FDK_P_FLOW_NEXT) : 0) {
        FdkObjectId root = FdkGetId(doc, flow, FDK_P_HIGHEST_ELEMENT);
        if (!root)
            continue;
        int r = vexa_ValidateSubtree(doc, root, kind);
        if (r >= 0)
            result = r;
        // A cancel in one flow ends the document: the next flow's walk would clear it.
        if (vexa_validationUserCancel)
            break;
    }
    if (selection.beg.objId) {
        FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &selection);
        FdkScrollToText(doc, &selection);
    }
    FdkRedisplay(doc);
    if (vexa_validationUserCancel)
        vexa_runCancelled = 1;
    else if (result == kNothingFound)
        vexa_WriteReportLine(VEXA_ROW_NORMAL, 0, 0, 0, "VEXA_MSG_VAL_REP_15", kBlank, kBlank);
    vexa_WriteReportLine(VEXA_ROW_SINGLE_LINE, 0, 0, 0, "", "", "");
    return result;
}

} // namespace

// The report's messages are read one by one from the general-strings document, held open for
// the run (qf_HoldGeneralStrings).
int vexa_ValidateBook(FdkObjectId book) {
    qf_HoldGeneralStrings();
    int result = validateBook(book);
    qf_ReleaseGeneralStrings();
    return result;
}

int vexa_ValidateDocument(FdkObjectId doc, int kind) {
    qf_HoldGeneralStrings();
    int result = validateDocument(doc, kind);
    qf_ReleaseGeneralStrings();
    return result;
}

int vexa_ValidateSubtree(FdkObjectId doc, FdkObjectId element, int kind) {
    vexa_runCancelled = 0;
    vexa_validationUserCancel = 0;
    // The walk ends at the first tagged element after the element's subtree.
    qf_walkEnabled = 1;
    qf_walkLastMove = QF_MOVE_UP;
    FdkObjectId end = qf_GetNextTaggedElement(doc, element);
    qf_walkLastMove = QF_MOVE_DOWN;
    const char *question = "VEXA_MSG_GEN_14"; // read when asked (qf_ConfirmCancel)
    // The walk keeps its way down, which gives each element's ancestors in the subtree, and
    // passes over the elements it climbs to, which the loop leaves alone, but for the end.
    QfTaggedDefs walk{};
    walk.passClimbs = 1;
    walk.stop = end;
    Lineage lineage = startLineage(doc, element);
    int counter = 0;
    int result = kNothingFound;
    int scheme = !noScheme();
    for (FdkObjectId e = element; e && e != end; e = qf_GetNextTaggedElementKnown(doc, e, &walk)) {
        // The elements climbed to that the walk passed over are polled as the loop would poll them.
        if (qf_PollUserCancelTimes(&counter, walk.climbsPassed, question) || qf_PollUserCancel(&counter, question)) {
            vexa_runCancelled = 1;
            vexa_validationUserCancel = 1;
            break;
        }
        if (qf_walkLastMove == QF_MOVE_UP || !doc || !scheme)
            continue;
        Place place = e == walk.at ? Place{walk.up.val, walk.up.len / 2} : Place{nullptr, 0};
        int r = validateElement(doc, e, kind, &lineage, place);
        if (r >= 0)
            result = r;
    }
    freeLineage(&lineage);
    qf_FreeTaggedDefs(&walk);
    return result;
}

int vexa_ValidateElement(FdkObjectId doc, FdkObjectId element, int kind) {
    // After a failed load the attributes stay in memory, but no scheme is active.
    if (!doc || !element || noScheme())
        return kNothingFound;
    Lineage lineage = startLineage(doc, element);
    int result = validateElement(doc, element, kind, &lineage, Place{nullptr, 0});
    freeLineage(&lineage);
    return result;
}

void vexa_ReportValidationHit(int check, FdkObjectId doc, FdkObjectId element, const char *attrName,
                              const char *value, int kind) {
    if (check < 1 || check > 4)
        return;
    const char *name = attrName ? attrName : "";
    const char *val = value ? value : "";
    if (kind == VEXA_VALIDATE_EDITED) {
        static const char *const ids[] = {"VEXA_MSG_VAL_REP_16", "VEXA_MSG_VAL_REP_17", "VEXA_MSG_VAL_REP_18",
                                          "VEXA_MSG_VAL_REP_19"};
        const char *scheme = vexa_activeValidationScheme ? vexa_activeValidationScheme : "";
        char *text = check <= 2 ? vexa_FillMessageText(ids[check - 1], VEXA_QUESTION_MAX, val, name, scheme)
                                : vexa_FillMessageText(ids[check - 1], VEXA_QUESTION_MAX, name, scheme, nullptr);
        vexa_ShowMessage(text);
        qf_StrFree(&text);
        return;
    }
    vexa_WriteReportLine(2 * check, 0, 0, 0, "", "", "");
    vexa_WriteReportLine(2 * check + 1, doc, element, 0, name, check <= 2 ? val : "", "");
    vexa_WriteReportLine(VEXA_ROW_GO_TO_ELEMENT, doc, element, 1, "", "", "");
}
