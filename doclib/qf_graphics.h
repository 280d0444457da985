/* Graphics geometry: the page a graphic or frame lies on, and showing a graphic or frame as the
 * only selected graphic. */
#ifndef QF_GRAPHICS_H
#define QF_GRAPHICS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* Climbs the parent frames from the object to the outermost one (a page frame) and gives its
 * page; 0 for an object of 0 or when there is none. */
FdkObjectId qf_GetGraphicPage(FdkObjectId docId, FdkObjectId objId);
/* Brings the graphic or frame (or other) into view and makes it the only selected graphic. */
void qf_ShowGraphic(FdkObjectId docId, FdkObjectId graphicId, FdkObjectId otherId);

FDK_END_DECLS

#endif
