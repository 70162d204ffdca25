/*
 * Implements the byte sources behind the decoders. MemorySource reads from a span it does not own,
 * and FileSource reads from a Win32 handle it opens itself. Each source keeps its own position.
 * Seek refuses any position past Size(), so Read never starts beyond the data.
 */
#include "imagecore/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "platform/win32/file.h"
#include "platform/win32/hresult.h"
#include "platform/win32/last_error.h"

namespace imagecore {

std::size_t MemorySource::Read(void* buffer, std::size_t count)
{
    // The subtraction cannot wrap around, because Seek never lets position_ go past the size.
    const std::size_t n = std::min(count, bytes_.size() - position_);
    if (n)
        std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

bool MemorySource::Seek(std::uint64_t position)
{
    if (position > bytes_.size())
        return false;
    position_ = static_cast<std::size_t>(position);
    return true;
}

HRESULT FileSource::Open(std::u16string_view path)
{
    // Copied into a string so that the path passed to CreateFileW is null-terminated.
    const std::u16string terminated(path);
    HANDLE h = CreateFileW(terminated.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return HRESULT_FROM_WIN32(GetLastError());
    file_.Reset(h);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) {
        const HRESULT hr = HRESULT_FROM_WIN32(GetLastError());
        file_.Reset();
        return hr;
    }
    size_ = static_cast<std::uint64_t>(size.QuadPart);
    position_ = 0;
    return S_OK;
}

std::size_t FileSource::Read(void* buffer, std::size_t count)
{
    std::size_t total = 0;
    auto* out = static_cast<BYTE*>(buffer);
    // Once a read has failed, later reads return 0 bytes, so the first failure code is kept.
    while (total < count && !FAILED(readFailure_)) {
        // ReadFile takes a DWORD count, so large requests are split into pieces of at most 2^30
        // bytes.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - total, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file_.Get(), out + total, chunk, &got, nullptr)) {
            readFailure_ = HRESULT_FROM_WIN32(GetLastError());
            // Ensures that a failed ReadFile always leaves a failing code, even if the last error
            // held none.
            if (!FAILED(readFailure_))
                readFailure_ = E_FAIL;
            break;
        }
        // Zero bytes with success means the end of the file.
        if (got == 0)
            break;
        total += got;
    }
    position_ += total;
    return total;
}

bool FileSource::Seek(std::uint64_t position)
{
    // SetFilePointerEx takes a signed 64-bit offset.
    if (position > size_ || position > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max()))
        return false;
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(position);
    if (!SetFilePointerEx(file_.Get(), to, nullptr, FILE_BEGIN))
        return false;
    position_ = position;
    return true;
}

bool ReadExactly(ByteSource& source, void* buffer, std::size_t count)
{
    return source.Read(buffer, count) == count;
}

} // namespace imagecore
