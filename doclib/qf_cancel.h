/* The user-cancel flag shared by long runs. */
#ifndef QF_CANCEL_H
#define QF_CANCEL_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* 1 after the user confirmed a cancel; 0 after the user declined one. */
extern int qf_userAborted;

FDK_END_DECLS

#endif
