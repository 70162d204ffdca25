/*
 * Turns a hot-folder period in seconds into a timer interval in milliseconds.
 */
#include "tazu/shell/HotPeriod.h"

#include <algorithm>

int HotTimerInterval(int period)
{
    if (period <= 0)
        return kDefaultHotInterval;
    // The period is capped at 86400 before it is multiplied, so the result is at most 86,400,000
    // and fits an int.
    return static_cast<int>(std::min<long long>(period, kMaxHotPeriod) * 1000LL);
}
