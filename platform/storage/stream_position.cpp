/*
 * Computes a seek's landing position from an origin and a signed offset, refusing overflow and
 * negative results.
 */
#include "platform/storage/stream_position.h"

namespace storage {

bool SeekTarget(ULONGLONG position, ULONGLONG size, LARGE_INTEGER move, DWORD origin, ULONGLONG& target)
{
    long long base = 0;
    switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<long long>(position); break;
    case STREAM_SEEK_END: base = static_cast<long long>(size); break;
    default: return false;
    }
    long long result = 0;
    // For example, at position 10 a STREAM_SEEK_CUR move of -4 gives 6, while -11 would give -1
    // and is refused, as is any sum that overflows.
    if (__builtin_add_overflow(base, move.QuadPart, &result) || result < 0)
        return false;
    target = static_cast<ULONGLONG>(result);
    return true;
}

} // namespace storage
