// Host utilities.
#include "qf_host_utils.h"

#include "../host/fdk_base.h"
#include "../host/fdk_props.h"
#include "../host/fdk_props_doc.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_system.h"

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

char *qf_GetHostVersion(int withMinor) {
    int major = FdkGetInt(0, 0, FDK_P_SESS_HOST_MAJOR);
    if (withMinor)
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%d.%d", major, FdkGetInt(0, 0, FDK_P_SESS_HOST_MINOR));
    else
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%d", major);
    return FdkStrCopy(qf_formatBuffer);
}

char *qf_GetUserSettingsFolder(const char *variable, const char *subFolder, int trailingSeparator) {
    char *value = qf_GetEnvVar(variable && *variable ? variable : "APPDATA");
    if (!value || !*value) {
        FdkFreeString(value);
        value = FdkStrCopy(QF_UNSET_ENV_TEXT);
    }
    char *version = qf_GetHostVersion(FdkGetInt(0, 0, FDK_P_SESS_HOST_MINOR) != 0);
    const char *tail = trailingSeparator ? "\\" : "";
    if (subFolder && *subFolder)
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%s\\Adobe\\FrameMaker\\%s\\Quillfen\\%s%s", value,
                   version, subFolder, tail);
    else
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%s\\Adobe\\FrameMaker\\%s\\Quillfen%s", value, version,
                   tail);
    FdkFreeString(value);
    FdkFreeString(version);
    return FdkStrCopy(qf_formatBuffer);
}
