/*
 * Splits a draw rectangle into horizontal bands sized from the machine's physical memory.
 * BandCount divides the size of the rectangle's 3-byte-a-pixel buffer by a hundredth of that
 * memory, rounding up and capping at the row count. BandRect gives each band's rows by
 * proportional rounding, so consecutive bands share their edges. The memory figure comes from the
 * system unless a test has stored an override in an atomic value.
 */
#include "vylimage/src/BandPlan.h"

#include <atomic>
#include <cstdlib>

#include "platform/win32/memory_status.h"

namespace vylimage {

namespace {

// 0 means no override.
std::atomic<ULONGLONG> memoryForTesting{0};

// Without a figure from the system, bands are sized for 1 GiB.
constexpr ULONGLONG kFallbackMemory = 1ull << 30;

ULONGLONG Span(LONG from, LONG to)
{
    // The difference is taken in 64 bits so that extreme LONG edges cannot overflow, and made
    // absolute so that a reversed rectangle has the same size.
    return static_cast<ULONGLONG>(std::llabs(static_cast<LONGLONG>(to) - from));
}

// n * index / count rounded half away from zero, without overflow: the
// product of two 33-bit values needs more than 64 bits.
LONGLONG RoundedShare(LONGLONG n, LONGLONG index, LONGLONG count)
{
    // Worked example: n 5, index 1, count 2 gives (5 + 1) / 2 = 3, and n -5 gives (-5 - 1) / 2 =
    // -3.
    const __int128 product = static_cast<__int128>(n) * index;
    const __int128 half = count / 2;
    const __int128 rounded = product >= 0 ? (product + half) / count : (product - half) / count;
    return static_cast<LONGLONG>(rounded);
}

} // namespace

ULONGLONG BandingMemory()
{
    if (const ULONGLONG forced = memoryForTesting.load())
        return forced;
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    // A failed call and a reported total of zero both fall back to 1 GiB.
    if (!GlobalMemoryStatusEx(&status) || status.ullTotalPhys == 0)
        return kFallbackMemory;
    return status.ullTotalPhys;
}

void SetBandingMemoryForTesting(ULONGLONG bytes)
{
    memoryForTesting = bytes;
}

LONGLONG BandCount(const RECT& rect)
{
    const ULONGLONG width = Span(rect.left, rect.right);
    const ULONGLONG height = Span(rect.top, rect.bottom);
    if (width == 0 || height == 0)
        return 0;
    // For 1 GiB this is 10737418 bytes per band.
    ULONGLONG share = BandingMemory() / 100;
    if (share == 0)
        share = 1;
    // Computed in 128 bits because 3 * width fits in 64 bits but multiplying by a height near 2^32
    // can exceed them.
    const unsigned __int128 bytes = static_cast<unsigned __int128>(3 * width) * height;
    // A ceiling division: a 10000 x 10000 rectangle needs 300000000 bytes, and 300000000 /
    // 10737418 is about 27.9, giving 28 bands.
    const unsigned __int128 bands = (bytes + share - 1) / share;
    // Capped at the row count, so no band is less than one row high.
    return static_cast<LONGLONG>(bands > height ? height : bands);
}

RECT BandRect(const RECT& rect, LONGLONG index, LONGLONG count)
{
    // Signed here, so a rectangle whose bottom is above its top yields bands running upward.
    const LONGLONG span = static_cast<LONGLONG>(rect.bottom) - rect.top;
    RECT band = rect;
    // For example, span 10 and count 3 give rows 0-3, 3-7 and 7-10, since (10 + 1) / 3 = 3, (20 +
    // 1) / 3 = 7 and (30 + 1) / 3 = 10.
    band.top = static_cast<LONG>(rect.top + RoundedShare(span, index, count));
    band.bottom = static_cast<LONG>(rect.top + RoundedShare(span, index + 1, count));
    return band;
}

} // namespace vylimage
