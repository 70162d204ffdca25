#include "tazu/app/HeapPolicy.h"

#include <malloc.h>

void ShareHeapsAmongThreads()
{
    // Measured on long batches: no more CPU per page than with a heap per
    // thread (the threads allocate large blocks rarely), and flat memory.
    constexpr int kHeaps = 2;
    mallopt(M_ARENA_MAX, kHeaps);
}
