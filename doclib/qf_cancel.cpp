// The user-cancel flag.
#include "qf_cancel.h"

int qf_userAborted = 0;
