/*
 * Runs a row-range callback either on the calling thread or across several threads that pull bands
 * of rows from a shared atomic counter. ParallelThreads reads a process-wide override set by
 * SetParallelThreads and otherwise falls back to the core count, capped at 64. ParallelRows uses
 * that count to decide how many threads and bands to make, and joins every thread it starts before
 * returning.
 */
#include "platform/gdi/parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace gdi {
namespace {
std::atomic<int> g_threads{0};
} // namespace

int ParallelThreads()
{
    // Zero means no override is set; SetParallelThreads clamps negatives to zero, so a negative
    // request restores the core count.
    const int set = g_threads.load();
    if (set > 0)
        return set;
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, so one thread is the fallback.
    return cores == 0 ? 1 : static_cast<int>(std::min(cores, 64u));
}

void SetParallelThreads(int threads) { g_threads.store(std::max(0, threads)); }

void ParallelRows(int rows, long long width, const std::function<void(int, int)>& work, long long minPixels)
{
    if (rows <= 0)
        return;
    const int threads = std::min(ParallelThreads(), rows);
    // Small pictures run inline: 500 x 500 is 250000 pixels, below the default 262144, so work(0,
    // 500) is called once here.
    if (threads <= 1 || width * rows < minPixels) {
        work(0, rows);
        return;
    }
    // More bands than threads, taken in turn, so that an uneven band does not
    // hold the others up.
    const int bands = std::min(rows, threads * 4);
    std::atomic<int> next{0};
    auto run = [&] {
        for (int band = next++; band < bands; band = next++) {
            // Band edges are computed in long long so that rows * band cannot overflow. With rows
            // 10 and bands 4 the bands are [0,2), [2,5), [5,7) and [7,10).
            const int first = static_cast<int>(static_cast<long long>(rows) * band / bands);
            const int end = static_cast<int>(static_cast<long long>(rows) * (band + 1) / bands);
            if (first < end)
                work(first, end);
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(threads - 1));
    for (int i = 1; i < threads; ++i)
        pool.emplace_back(run);
    // The calling thread takes bands too, which is why only threads - 1 extra threads were
    // started.
    run();
    for (auto& t : pool)
        t.join();
}

} // namespace gdi
