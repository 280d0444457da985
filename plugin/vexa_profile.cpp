// The ten build profiles.
#include "vexa_profile.h"

#include <cstring>

namespace {

// Listed in deliverable order. The first entry is also the fallback when no profile matches the
// deliverable's name.
const VexaBuildProfile kProfiles[] = {
    {"FM2022", 17, "3", "45", 345, 1, "Jul 21 2026", "11:21:52"},
    {"FM18", 18, "3", "45", 345, 1, __DATE__, __TIME__},
    {"FM2020", 16, "3", "44", 344, 1, __DATE__, __TIME__},
    {"FM2019", 15, "3", "44", 344, 1, __DATE__, __TIME__},
    {"FM2015", 13, "3", "30", 330, 0, __DATE__, __TIME__},
    {"FM12", 12, "3", "30", 330, 0, __DATE__, __TIME__},
    {"FM11", 11, "3", "30", 330, 0, __DATE__, __TIME__},
    {"FM10", 10, "3", "30", 330, 0, __DATE__, __TIME__},
    {"FM9", 9, "3", "30", 330, 0, __DATE__, __TIME__},
    {"FM8", 8, "3", "22 (beta 1)", 322, 0, __DATE__, __TIME__},
};

// An exact, case-sensitive name match. A null name matches nothing.
const VexaBuildProfile *findProfile(const char *name) {
    for (const VexaBuildProfile &p : kProfiles)
        if (name && std::strcmp(p.name, name) == 0)
            return &p;
    return nullptr;
}

const VexaBuildProfile *current = nullptr;

} // namespace

const VexaBuildProfile *vexa_Profile(void) {
    // Looked up from vexa_deliverableName on first use and cached. vexa_SetProfile replaces the
    // cached profile.
    if (!current)
        current = findProfile(vexa_deliverableName);
    // On an unknown name nothing is cached, so each call searches again and returns kProfiles[0].
    return current ? current : &kProfiles[0];
}

int vexa_SetProfile(const char *name) {
    const VexaBuildProfile *p = findProfile(name);
    if (!p)
        return 0;
    current = p;
    return 1;
}

const VexaBuildProfile *vexa_Profiles(int *count) {
    if (count)
        *count = static_cast<int>(sizeof kProfiles / sizeof kProfiles[0]);
    return kProfiles;
}
