// System utilities.
#include "qf_system.h"

#include <cstdlib>

double qf_RandomInRange(int low, int high, int divisor) {
    if (low >= high || high < 1) // a high below 1 leaves nothing to draw from
        return low;
    int value;
    do {
        value = std::rand() % high + 1;
    } while (value < low);
    return divisor ? static_cast<double>(value) / divisor : value;
}
