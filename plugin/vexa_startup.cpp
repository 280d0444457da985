// The host's initialisation and notification callbacks.
#include "vexa_startup.h"

#include "../host/fdk.h"
#include "vexa_profile.h"

char *vexa_versionMajor = nullptr;
char *vexa_versionMinor = nullptr;
int vexa_expectedHostMajor = 0;

FdkInts *vexa_ruleMatches = nullptr;
int vexa_ruleMatchCount = 0;
int vexa_ruleMatchesBuilt = 0;

static void setVersion(void) {
    const VexaBuildProfile *profile = vexa_Profile();
    FdkFreeString(vexa_versionMajor);
    FdkFreeString(vexa_versionMinor);
    vexa_versionMajor = FdkStrCopy(profile->versionMajor);
    vexa_versionMinor = FdkStrCopy(profile->versionMinor);
    vexa_expectedHostMajor = profile->expectedHostMajor;
}

void vexa_FreeRuleMatchLists(void) {
    if (vexa_ruleMatchesBuilt && vexa_ruleMatches)
        for (int i = 0; i < vexa_ruleMatchCount; ++i)
            FdkFreeInts(&vexa_ruleMatches[i]);
    FdkFree(vexa_ruleMatches);
    vexa_ruleMatches = nullptr;
    vexa_ruleMatchCount = 0;
    vexa_ruleMatchesBuilt = 0;
}

void F_ApiInitialize(int initialization) {
    (void)initialization; // every call runs the whole start-up
    // Every string that crosses the host kit is UTF-8.
    FdkInitEncodings();
    FdkEnableUnicode(1);
    FdkSetEncoding("UTF-8");
    setVersion();
}

void F_ApiNotify(int notification, FdkObjectId docId, char *sparm, int iparm) {
    (void)notification;
    (void)docId;
    (void)sparm;
    (void)iparm;
}
