/* The filter options and the filter condition. */
#ifndef VEXA_FILTER_OPTIONS_H
#define VEXA_FILTER_OPTIONS_H

#include "../host/fdk_types.h"

/* Filter types: source file after a restore, source file without one, a duplicate file. */
enum { VEXA_FILTER_SOURCE_RESTORE = 1, VEXA_FILTER_SOURCE = 2, VEXA_FILTER_DUPLICATE = 3 };

typedef struct VexaFilterOptions {
    int filterType;
    int removeColoring;
    int considerTextNodes;
    int disableScreenUpdates;
    int showAllBeforeRestore;
    int hideAfterNoRestore; /* 1 yes, 2 ask, 3 no */
    int deleteBookEmpties;
} VexaFilterOptions;

FDK_BEGIN_DECLS

extern VexaFilterOptions vexa_filterOptions;
/* The condition format that source filtering hides content with (heap string). */
extern char *vexa_filterConditionTag;
extern int vexa_filterTextInsets;

FDK_END_DECLS

#endif
