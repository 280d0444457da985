/* System utilities: random numbers. */
#ifndef QF_SYSTEM_H
#define QF_SYSTEM_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* low when low >= high; else rand () % high + 1, drawn again until it is at least low, divided by
 * divisor when divisor is not 0. */
double qf_RandomInRange(int low, int high, int divisor);

FDK_END_DECLS

#endif
