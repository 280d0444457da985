// Names the deliverable this library is; the build passes the name.
#include "../plugin/vexa_profile.h"

#ifndef VEXA_DELIVERABLE
#error "VEXA_DELIVERABLE names the deliverable"
#endif

const char *const vexa_deliverableName = VEXA_DELIVERABLE;
