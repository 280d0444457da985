/* Host utilities: flows by name. */
#ifndef QF_HOST_UTILS_H
#define QF_HOST_UTILS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* The main flow for "" or "Main" (any case); else the first flow whose non-empty name equals the
 * name (bytes with caseSensitive, else ignoring case); 0 when none. */
FdkObjectId qf_GetFlowByName(FdkObjectId docId, const char *flowName, int caseSensitive);

FDK_END_DECLS

#endif
