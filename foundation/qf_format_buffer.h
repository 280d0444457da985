/* The shared 4096-byte target of FdkSprintf for messages and paths: a text formatted there is
 * used or copied before the next formatting. */
#ifndef QF_FORMAT_BUFFER_H
#define QF_FORMAT_BUFFER_H

#include "../host/fdk_types.h"

#define QF_FORMAT_BUFFER_SIZE 4096

FDK_BEGIN_DECLS

extern char qf_formatBuffer[QF_FORMAT_BUFFER_SIZE];

FDK_END_DECLS

#endif
