// The filter engine.
#include "vexa_filtering.h"

#include "../plugin/vexa_unavailable.h"

void vexa_PrintFilterSchemeParms(void) { vexa_NotAvailable("Printing the filter scheme"); }
