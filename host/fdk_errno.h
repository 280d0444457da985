/* Host kit: the outcome word of the latest operation. */
#ifndef FDK_ERRNO_H
#define FDK_ERRNO_H

#include "fdk_types.h"

/* 0 success, else the host's error code. The plug-in reads, clears and writes it. */
FDK_BEGIN_DECLS
extern __attribute__((visibility("default"))) int FdkErrno;
FDK_END_DECLS

enum {
    FDK_E_OK = 0,
    FDK_E_NO_CONNECTION = -1,
    FDK_E_CELL_REFUSED = -3, /* written by the plug-in itself */
    FDK_E_BUSY = -88,
    FDK_E_NOT_FOUND = -95, /* a find found nothing (more) */
    /* The kit's own codes. */
    FDK_E_BAD_OBJECT = -1001,
    FDK_E_BAD_PROPERTY = -1002,
    FDK_E_BAD_DOCID = -1003,
    FDK_E_BAD_ARGUMENT = -1004,
    FDK_E_READ_ONLY = -1005,
    FDK_E_REFUSED = -1006,
    FDK_E_FILE_NOT_FOUND = -1007,
    FDK_E_FILE_IO = -1008,
    FDK_E_NOT_A_DOCUMENT = -1009,
    FDK_E_OBJECT_BUSY = -1010,
    FDK_E_UNKNOWN_CLIENT = -1011,
    FDK_E_UNSUPPORTED = -1012
};

#endif
