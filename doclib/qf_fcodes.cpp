// Host function codes.
#include "qf_fcodes.h"

#include "../host/fdk_ui.h"

int qf_DoFcode(int code) {
    // The host call takes a list and a count, so the one code goes in a one-element array.
    int32_t codes[1] = {code};
    return FdkExecuteFcodes(codes, 1);
}
