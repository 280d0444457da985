// The shared format buffer.
#include "qf_format_buffer.h"

char qf_formatBuffer[QF_FORMAT_BUFFER_SIZE];
