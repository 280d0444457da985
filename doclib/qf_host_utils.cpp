// Host utilities.
#include "qf_host_utils.h"

#include "../host/fdk_base.h"
#include "../host/fdk_props.h"
#include "../host/fdk_props_doc.h"

FdkObjectId qf_GetFlowByName(FdkObjectId docId, const char *flowName, int caseSensitive) {
    if (!flowName || !flowName[0] || FdkStrICmp(flowName, "Main") == 0)
        return FdkGetId(0, docId, FDK_P_DOC_MAIN_FLOW);
    for (FdkObjectId f = FdkGetId(0, docId, FDK_P_DOC_FIRST_FLOW); f; f = FdkGetId(docId, f, FDK_P_FLOW_NEXT)) {
        char *name = FdkGetString(docId, f, FDK_P_NAME);
        int same = name[0] && (caseSensitive ? FdkStrCmp(name, flowName) : FdkStrICmp(name, flowName)) == 0;
        FdkFreeString(name);
        if (same)
            return f;
    }
    return 0;
}
