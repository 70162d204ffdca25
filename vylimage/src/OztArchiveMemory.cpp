/*
 * Keeps an archive's bytes in a growable vector, with one cursor that Read, Write, Seek and
 * BytesLeft share. Seek may move the cursor past the end. A later Write zero-fills that gap, while
 * Read and BytesLeft report nothing there.
 */
#include "vylimage/src/OztArchiveMemory.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/hresult.h"

namespace vylimage {

DWORD COztArchiveMemory::Read(void* buffer, DWORD count)
{
    // Past the end, n is 0, so the read returns 0 and leaves the buffer untouched; with 10 bytes
    // held, position 8 and count 5, only 2 bytes are copied.
    const size_t n = position_ >= bytes_.size() ? 0 : std::min<size_t>(count, bytes_.size() - position_);
    if (n)
        std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return static_cast<DWORD>(n);
}

DWORD COztArchiveMemory::Write(const void* buffer, DWORD count)
{
    if (count == 0)
        return 0;
    // A cursor seeked beyond the end first grows the vector up to it, so the gap holds zero bytes
    // before the new data follows.
    if (position_ > bytes_.size())
        bytes_.resize(position_);
    const size_t end = position_ + count;
    if (end > bytes_.size())
        bytes_.resize(end);
    std::memcpy(bytes_.data() + position_, buffer, count);
    position_ = end;
    return count;
}

DWORD COztArchiveMemory::Seek(LONG offset, DWORD origin)
{
    const LONGLONG base = origin == 0 ? 0 : origin == 1 ? static_cast<LONGLONG>(position_)
                                                        : static_cast<LONGLONG>(bytes_.size());
    const LONGLONG target = base + offset;
    if (origin > 2 || target < 0 || target > 0xFFFFFFFFll)
        ThrowOleException(STG_E_INVALIDFUNCTION, "ArchiveMemory", __LINE__);
    position_ = static_cast<size_t>(target);
    return static_cast<DWORD>(target);
}

LONGLONG COztArchiveMemory::BytesLeft()
{
    return position_ >= bytes_.size() ? 0 : static_cast<LONGLONG>(bytes_.size() - position_);
}

} // namespace vylimage
