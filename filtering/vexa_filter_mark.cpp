// The filter mark: adding and removing the filter condition without touching anything else.
#include "vexa_filter_mark.h"

#include "../foundation/qf_lists.h"
#include "../host/fdk.h"

namespace {

// The changed list, or 0 when the list needs no change.
int changeList(FdkInts *list, FdkObjectId condition, int add) {
    // A condition already in the list is not pushed again, and removing an absent one changes
    // nothing, so a repeated add or remove returns 0 and the caller skips the host call.
    int at = qf_IntListFind(list, static_cast<int>(condition));
    if (add && at < 0) {
        qf_IntListPush(list, static_cast<int>(condition));
        return 1;
    }
    if (!add && at >= 0) {
        qf_IntListRemove(list, 0, at);
        return 1;
    }
    return 0;
}

// Changes one run [from, to) of equal properties; 0 when the host refused the change.
int changeRun(FdkObjectId doc, const FdkTextLoc &from, const FdkTextLoc &to, FdkObjectId condition, int add) {
    // An empty run (no object, or start equal to end, as when a property change falls right on a
    // paragraph begin) counts as done without asking the host.
    if (!from.objId || (from.objId == to.objId && from.offset == to.offset))
        return 1;
    // Cleared first so the check below sees only this call's error.
    FdkErrno = 0;
    FdkPropVal v = FdkGetTextPropVal(doc, &from, FDK_TP_CONDITIONS);
    // Only an ints-typed conditions value is edited; an error or any other type fails the run.
    int ok = FdkErrno == 0 && v.propVal.valType == FDK_VAL_INTS;
    if (ok && changeList(&v.propVal.u.isval, condition, add)) {
        FdkTextRange run{from, to};
        FdkSetTextPropVal(doc, &run, &v);
        ok = FdkErrno == 0;
    }
    // Freed on every path, also when the list needed no change.
    FdkFreePropVal(&v);
    return ok;
}

} // namespace

int vexa_ChangeRangeCondition(FdkObjectId doc, const FdkTextRange *range, FdkObjectId condition, int add) {
    // Nothing to change counts as success here, unlike the row variant, which returns 0.
    if (!doc || !range || !range->beg.objId || !condition)
        return 1;
    FdkTextItems items =
        FdkGetTextForRange(doc, range, FDK_TEXT_PGF_BEGIN | FDK_TEXT_PGF_END | FDK_TEXT_CHAR_PROPS_CHANGE);
    int ok = 1;
    FdkTextLoc from = range->beg;
    // Whether a run is open; between a paragraph end and the next begin no text is changed.
    bool open = true;
    for (uint32_t i = 0; items.val && i < items.len; i++) {
        const FdkTextItem &item = items.val[i];
        FdkTextLoc at{static_cast<FdkObjectId>(item.u.idata), item.offset};
        switch (item.dataType) {
        case FDK_TEXT_PGF_BEGIN:
            from = at;
            open = true;
            break;
        // Items PGF_BEGIN at 0, CHAR_PROPS_CHANGE at 5 and PGF_END at 12 give the runs [0,5) and
        // [5,12).
        case FDK_TEXT_CHAR_PROPS_CHANGE:
            if (open && !changeRun(doc, from, at, condition, add))
                ok = 0;
            from = at;
            open = true;
            break;
        case FDK_TEXT_PGF_END:
            if (open && !changeRun(doc, from, at, condition, add))
                ok = 0;
            open = false;
            break;
        default: break;
        }
    }
    // The tail after the last item up to the range end, unless the range closed on a paragraph
    // end.
    if (open && !changeRun(doc, from, range->end, condition, add))
        ok = 0;
    FdkFreeTextItems(&items);
    return ok;
}

int vexa_ChangeRowCondition(FdkObjectId doc, FdkObjectId row, FdkObjectId condition, int add) {
    if (!doc || !row || !condition)
        return 0;
    FdkInts list = FdkGetInts(doc, row, FDK_P_ROW_CONDITIONS);
    // Returns 1 only when the list changed and the host accepted it.
    int changed = changeList(&list, condition, add);
    if (changed) {
        FdkErrno = 0;
        FdkSetInts(doc, row, FDK_P_ROW_CONDITIONS, &list);
        changed = FdkErrno == 0;
    }
    FdkFreeInts(&list);
    return changed;
}
