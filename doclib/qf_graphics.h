/* Graphics geometry: the page a graphic or frame lies on, the selected frame and graphic, and
 * showing a graphic or frame as the
 * only selected graphic. */
#ifndef QF_GRAPHICS_H
#define QF_GRAPHICS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* Climbs the parent frames from the object to the outermost one (a page frame) and gives its
 * page; 0 for an object of 0 or when there is none. */
FdkObjectId qf_GetGraphicPage(FdkObjectId docId, FdkObjectId objId);
/* The first selected graphic of the document (-1: the active document) described as an anchored
 * frame and the graphic it holds, or a graphic and its anchored frame (0 when its parent is none);
 * 1 when another graphic is selected after it (and for document 0, with both outputs 0). */
int qf_GetSelectedFrameAndGraphic(FdkObjectId docId, FdkObjectId *frame, FdkObjectId *graphic);
/* Brings the graphic or frame (or other) into view and makes it the only selected graphic. */
void qf_ShowGraphic(FdkObjectId docId, FdkObjectId graphicId, FdkObjectId otherId);

FDK_END_DECLS

#endif
