// Table and object navigation.
#include "qf_table_nav.h"

#include <initializer_list>

#include "../foundation/qf_lists.h"
#include "../host/fdk.h"
#include "qf_text_cells.h"

namespace {

constexpr int kCellCompareBytes = 100;
// Property numbers only these climbs use.
constexpr int kFirstKind27 = 118, kNextKind27 = 1074, kClimbKind65 = 2200;
// Every climb goes one level up; a chain longer than this is a cycle.
constexpr int kMaxClimb = 100000;

bool same(const char *a, const char *b, int caseSensitive) {
    return (caseSensitive ? FdkStrCmp(a, b) : FdkStrICmp(a, b)) == 0;
}

bool cellHolds(FdkObjectId docId, FdkObjectId cell, const char *text, int caseSensitive) {
    FdkObjectId pgf = FdkGetId(docId, cell, FDK_P_FRAME_FIRST_PGF);
    char *have = pgf ? qf_GetText(docId, pgf, kCellCompareBytes, 0, 0) : FdkStrCopy("");
    bool match = same(have, text, caseSensitive);
    FdkFreeString(have);
    return match;
}

} // namespace

FdkObjectId qf_FindTableByCellText(FdkObjectId docId, const char *text, int column, const char *formatTag,
                                   int caseSensitive, FdkObjectId *rowOut) {
    if (!docId || !text)
        return 0;
    for (FdkObjectId t = FdkGetId(0, docId, FDK_P_DOC_FIRST_TABLE); t; t = FdkGetId(docId, t, FDK_P_TABLE_NEXT)) {
        if (formatTag && formatTag[0]) {
            char *tag = FdkGetString(docId, t, FDK_P_TABLE_FORMAT_NAME);
            bool match = same(tag, formatTag, caseSensitive);
            FdkFreeString(tag);
            if (!match)
                continue;
        }
        for (FdkObjectId r = FdkGetId(docId, t, FDK_P_TABLE_FIRST_ROW); r; r = FdkGetId(docId, r, FDK_P_ROW_NEXT)) {
            int col = 1;
            for (FdkObjectId c = FdkGetId(docId, r, FDK_P_ROW_FIRST_CELL); c; c = FdkGetId(docId, c, FDK_P_CELL_NEXT), col++) {
                if (column > 0 && col != column)
                    continue;
                if (cellHolds(docId, c, text, caseSensitive)) {
                    if (rowOut)
                        *rowOut = r;
                    return t;
                }
            }
        }
    }
    return 0;
}

void qf_ListFormatNames(FdkObjectId docId, int kind, FdkStrings *out) {
    if (!out)
        return;
    qf_StrListFree(out);
    int first, next, name;
    if (kind == FDK_KIND_TABLE_FORMAT) {
        first = FDK_P_DOC_FIRST_TABLE_FORMAT, next = FDK_P_TABLE_FORMAT_NEXT, name = FDK_P_TABLE_FORMAT_NAME;
    } else if (kind == FDK_KIND_KIND27) {
        first = kFirstKind27, next = kNextKind27, name = FDK_P_NAME;
    } else {
        return;
    }
    for (FdkObjectId o = docId ? FdkGetId(0, docId, first) : 0; o; o = FdkGetId(docId, o, next)) {
        char *s = FdkGetString(docId, o, name);
        qf_StrListAppend(out, s);
        FdkFreeString(s);
    }
}

void qf_UpdateBookGenerated(FdkObjectId book) {
    FdkPropVals params = FdkGetUpdateBookDefaultParams();
    auto set = [&params](int number, int value) {
        int i = FdkGetPropIndex(&params, number);
        if (i >= 0)
            params.val[i].propVal.u.ival = value;
    };
    for (int n : {1, 3, 6})
        set(n, 1);
    for (int n : {2, 4, 5, 7, 8, 9, 10, 11, 12})
        set(n, 0);
    FdkPropVals returned{0, nullptr};
    FdkUpdateBook(book, &params, &returned);
    FdkFreePropVals(&returned);
    FdkFreePropVals(&params);
}

FdkObjectId qf_GetPageOfObject(FdkObjectId docId, FdkObjectId objId) {
    FdkObjectId obj = objId;
    for (int steps = 0; obj && steps < kMaxClimb; steps++) {
        unsigned kind = FDK_KIND_OF(obj);
        if (kind >= FDK_KIND_BODY_PAGE && kind <= FDK_KIND_REF_PAGE)
            return obj;
        FdkObjectId up;
        if (kind == FDK_KIND_FOOTNOTE || kind == FDK_KIND_CELL) {
            up = FdkGetId(docId, obj, FDK_P_PGF_HOLDER);
        } else {
            up = FdkGetId(docId, obj, FDK_P_PARENT_FRAME);
            if (!up)
                up = FdkGetId(docId, obj, FDK_P_FRAME_PAGE);
        }
        obj = up;
    }
    return 0;
}

FdkObjectId qf_GetContainerPage(FdkObjectId docId, FdkObjectId objId) {
    if (!objId)
        return 0;
    FdkObjectId obj = objId;
    for (int steps = 0; steps < kMaxClimb; steps++) {
        unsigned kind = FDK_KIND_OF(obj);
        FdkObjectId up = 0;
        if (kind >= FDK_KIND_GRAPHIC_FIRST && kind <= FDK_KIND_GRAPHIC_LAST)
            up = FdkGetId(docId, obj, FDK_P_PARENT_FRAME);
        else if (kind == FDK_KIND_ANCHORED_FRAME || kind == FDK_KIND_PGF || kind == FDK_KIND_CELL)
            up = FdkGetId(docId, obj, FDK_P_PGF_FRAME);
        else if (kind == FDK_KIND_TABLE) {
            FdkObjectId row = FdkGetId(docId, obj, FDK_P_TABLE_FIRST_ROW);
            up = row ? FdkGetId(docId, row, FDK_P_ROW_FIRST_CELL) : 0;
        } else if (kind == FDK_KIND_ROW)
            up = FdkGetId(docId, obj, FDK_P_ROW_FIRST_CELL);
        else if (kind == FDK_KIND_KIND65)
            up = FdkGetId(docId, obj, kClimbKind65);
        if (!up)
            break;
        obj = up;
    }
    return FdkGetId(docId, obj, FDK_P_FRAME_PAGE);
}
