// The layout upgrades. Not built yet: an old layout is reported as not convertible.
#include "vexa_settings_convert.h"

#include "../foundation/qf_strings.h"

namespace {
char *notAvailable(FdkObjectId doc, FdkObjectId *docOut) {
    if (docOut)
        *docOut = doc;
    return qf_StrCopy("Converting an older main settings document is not available in this build.");
}
} // namespace

char *vexa_ConvertMainSettingsTo300(FdkObjectId doc, const char *, int, int, FdkObjectId *docOut) {
    return notAvailable(doc, docOut);
}

char *vexa_ConvertMainSettingsTo304(FdkObjectId doc, const char *, int, int, FdkObjectId *docOut) {
    return notAvailable(doc, docOut);
}
