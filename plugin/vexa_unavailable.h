/* What an operation that this build does not carry yet shows. */
#ifndef VEXA_UNAVAILABLE_H
#define VEXA_UNAVAILABLE_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* Shows "<operation> is not available in this build." through vexa_ShowMessage; returns 0. */
int vexa_NotAvailable(const char *operation);

FDK_END_DECLS

#endif
