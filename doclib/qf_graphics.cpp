// Graphics geometry.
#include "qf_graphics.h"

#include "../host/fdk_base.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props.h"
#include "../host/fdk_props_doc.h"

FdkObjectId qf_GetGraphicPage(FdkObjectId docId, FdkObjectId objId) {
    if (!objId)
        return 0;
    FdkObjectId frame = objId;
    for (FdkObjectId up = FdkGetId(docId, frame, FDK_P_PARENT_FRAME); up; up = FdkGetId(docId, frame, FDK_P_PARENT_FRAME))
        frame = up;
    return FdkGetId(docId, frame, FDK_P_FRAME_PAGE);
}

void qf_ShowGraphic(FdkObjectId docId, FdkObjectId graphicId, FdkObjectId otherId) {
    if (!docId || (!graphicId && !otherId))
        return;
    FdkObjectId page = qf_GetGraphicPage(docId, graphicId);
    FdkObjectId frame = 0;
    if (graphicId && !otherId) {
        if (FDK_KIND_OF(graphicId) == FDK_KIND_ANCHORED_FRAME)
            frame = graphicId;
        else if (FDK_KIND_OF(FdkGetId(docId, graphicId, FDK_P_PARENT_FRAME)) == FDK_KIND_ANCHORED_FRAME)
            frame = FdkGetId(docId, graphicId, FDK_P_PARENT_FRAME);
    }
    FdkTextLoc place{};
    if (frame) {
        FdkObjectId current = FdkGetId(0, docId, FDK_P_DOC_CURRENT_PAGE);
        unsigned kind = FDK_KIND_OF(page);
        if (kind != FDK_KIND_OF(current)) {
            int first = kind == FDK_KIND_MASTER_PAGE ? FDK_P_DOC_FIRST_MASTER_PAGE
                        : kind == FDK_KIND_REF_PAGE  ? FDK_P_DOC_FIRST_REF_PAGE
                                                     : FDK_P_DOC_FIRST_BODY_PAGE;
            FdkSetId(0, docId, FDK_P_DOC_CURRENT_PAGE, FdkGetId(0, docId, first));
        }
        place = FdkGetTextLoc(docId, frame, FDK_P_ANCHOR);
    } else {
        if (page)
            FdkSetId(0, docId, FDK_P_DOC_CURRENT_PAGE, page);
        FdkObjectId parent = FdkGetId(docId, graphicId, FDK_P_PARENT_FRAME);
        place = FdkTextLoc{FdkGetId(docId, parent, FDK_P_FRAME_FIRST_PGF), 0};
    }
    FdkTextRange there{place, place};
    FdkScrollToText(docId, &there);
    bool among = false;
    for (FdkObjectId g = FdkGetId(0, docId, FDK_P_DOC_FIRST_SELECTED_GRAPHIC); g;) {
        FdkObjectId next = FdkGetId(docId, g, FDK_P_GRAPHIC_NEXT_SELECTED);
        if (g == graphicId || g == otherId)
            among = true;
        else
            FdkSetInt(docId, g, FDK_P_GRAPHIC_SELECTED, 0);
        g = next;
    }
    if (!among)
        FdkSetInt(docId, graphicId ? graphicId : otherId, FDK_P_GRAPHIC_SELECTED, 1);
}

int qf_GetSelectedFrameAndGraphic(FdkObjectId docId, FdkObjectId *frame, FdkObjectId *graphic) {
    FdkObjectId f = 0, g = 0;
    int more = 1;
    if (docId == static_cast<FdkObjectId>(-1))
        docId = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (docId) {
        more = 0;
        FdkObjectId first = FdkGetId(0, docId, FDK_P_DOC_FIRST_SELECTED_GRAPHIC);
        if (first) {
            if (FDK_KIND_OF(first) == FDK_KIND_ANCHORED_FRAME) {
                f = first;
                g = FdkGetId(docId, first, FDK_P_FRAME_FIRST_GRAPHIC);
            } else {
                g = first;
                FdkObjectId parent = FdkGetId(docId, first, FDK_P_PARENT_FRAME);
                f = FDK_KIND_OF(parent) == FDK_KIND_ANCHORED_FRAME ? parent : 0;
            }
            more = FdkGetId(docId, first, FDK_P_GRAPHIC_NEXT_SELECTED) ? 1 : 0;
        }
    }
    if (frame)
        *frame = f;
    if (graphic)
        *graphic = g;
    return more;
}
