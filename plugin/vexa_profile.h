/* The build profile: what differs between the deliverables built from the one code base. */
#ifndef VEXA_PROFILE_H
#define VEXA_PROFILE_H

typedef struct VexaBuildProfile {
    const char *name;            /* deliverable suffix: "FM2022", "FM18", ..., "FM8" */
    int expectedHostMajor;       /* host major version the build is made for */
    const char *versionMajor;    /* plug-in version strings */
    const char *versionMinor;
    int generation;              /* 322, 330, 344 or 345: selects the behaviours that differ */
    int is64Bit;
    const char *buildDate;       /* shown in the About box */
    const char *buildTime;
} VexaBuildProfile;

/* The profile in force: the deliverable's own unless a test switched it. */
const VexaBuildProfile *vexa_Profile(void);
/* Switches to the named profile (tests run every build's behaviour); 0 when the name is unknown. */
int vexa_SetProfile(const char *name);
/* All profiles, in deliverable order; count through *count. */
const VexaBuildProfile *vexa_Profiles(int *count);

/* Set by the one object each deliverable adds to the plug-in's code. */
extern const char *const vexa_deliverableName;

#endif
