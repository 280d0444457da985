// The ini file beside the plug-in: where the settings files live.
#include "../foundation/qf_settings_values.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk_base.h"
#include "vexa_install.h"

// The lines are trimmed on a copy, so the caller's list stays untouched, and null lines are read
// as an empty list. A missing key defaults to USER_PROFILE, which is per-user; only a value
// starting with "IN" selects the client folder.
int vexa_SettingsLocationFromIni(const FdkStrings *lines) {
    FdkStrings trimmed = lines ? FdkCopyStrings(lines) : FdkStrings{0, nullptr};
    for (uint32_t i = 0; i < trimmed.len; ++i)
        qf_StrTrim(&trimmed.val[i]);
    char *value = qf_SettingsGetString(&trimmed, "SETTINGS_LOCATION", 0, "=", 1, "USER_PROFILE");
    int location = qf_StrStartsWith(value, "IN", 0) ? VEXA_SETTINGS_IN_CLIENT_FOLDER : VEXA_SETTINGS_PER_USER;
    qf_StrFree(&value);
    FdkFreeStrings(&trimmed);
    return location;
}
