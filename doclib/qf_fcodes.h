/* Host function codes: the commands a user would run. */
#ifndef QF_FCODES_H
#define QF_FCODES_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* Runs one host function code; 0 or the host's error. */
int qf_DoFcode(int code);

FDK_END_DECLS

#endif
