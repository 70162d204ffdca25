// Splits work on the rows of a picture into bands run on several cores.
#pragma once

#include <functional>

namespace gdi {

// Calls work(first, end) for consecutive bands covering rows [0, rows).
// Bands run on up to the machine's core count of threads when the picture
// has at least minPixels pixels (width x rows), else on the calling thread.
// work must be safe to run concurrently on different bands.
void ParallelRows(int rows, long long width, const std::function<void(int first, int end)>& work,
                  long long minPixels = 1 << 18);

// The number of threads ParallelRows uses at most (tests may lower it).
int ParallelThreads();
void SetParallelThreads(int threads);

} // namespace gdi
