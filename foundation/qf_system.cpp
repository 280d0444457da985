// System utilities.
#include "qf_system.h"

#include <cstdlib>

#include "../host/fdk_doc.h"

double qf_RandomInRange(int low, int high, int divisor) {
    if (low >= high || high < 1) // a high below 1 leaves nothing to draw from
        return low;
    int value;
    do {
        value = std::rand() % high + 1;
    } while (value < low);
    return divisor ? static_cast<double>(value) / divisor : value;
}

int qf_FileExists(const char *path) {
    if (!path || !path[0])
        return 0;
    FdkFilePath *fp = FdkPathToFilePath(path);
    if (!fp)
        return 0;
    FdkChannel *ch = FdkOpenChannel(fp, "r");
    FdkFreeFilePath(fp);
    if (!ch)
        return 0;
    FdkCloseChannel(ch);
    return 1;
}
