#include "tazu/app/HeapPolicy.h"

#include <malloc.h>

void KeepLargeBlocksMapped()
{
    // Setting the threshold at all turns its adjustment off.
    constexpr int kMapThreshold = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
}
