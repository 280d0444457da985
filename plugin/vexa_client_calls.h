/* The interface other clients call (notification 13). */
#ifndef VEXA_CLIENT_CALLS_H
#define VEXA_CLIENT_CALLS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* The code answered for a call the interface does not know. */
#define VEXA_CALL_UNKNOWN_COMMAND 101

/* Carries out one call; its result code, which the host receives. */
int vexa_HandleClientCall(const char *text);

FDK_END_DECLS

#endif
