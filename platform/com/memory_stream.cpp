/*
 * Implements IStream over a growable byte buffer held by shared_ptr, and also provides the
 * CopyStream loop that other streams reuse. Each MemoryStream has its own position, but Clone
 * shares the buffer, so writes through one stream are seen by its clones. Sizes are capped at 32
 * bits, and a failed allocation is reported as STG_E_MEDIUMFULL rather than thrown. AsMemoryStream
 * recovers the concrete type from an IStream.
 */
#include "platform/com/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace com {
namespace {

// Streams on global memory are limited to 32-bit sizes; so is this one.
constexpr ULONGLONG kMaxSize = 0xFFFFFFFFull;

} // namespace

MemoryStream::MemoryStream() : buffer_(std::make_shared<Buffer>()) {}
MemoryStream::MemoryStream(std::shared_ptr<Buffer> buffer) : buffer_(std::move(buffer)) {}

HRESULT MemoryStream::Read(void* buffer, ULONG count, ULONG* read)
{
    if (read)
        *read = 0;
    if (!buffer && count)
        return STG_E_INVALIDPOINTER;
    const ULONGLONG size = buffer_->size();
    // After a Seek the position may lie past the end; then nothing is read and S_OK comes back
    // with 0 bytes. For example, with size 10, position 8 and count 5, 2 bytes are read.
    const ULONG n = position_ >= size ? 0 : static_cast<ULONG>(std::min<ULONGLONG>(count, size - position_));
    if (n)
        std::memcpy(buffer, buffer_->data() + position_, n);
    position_ += n;
    if (read)
        *read = n;
    return S_OK;
}

HRESULT MemoryStream::Write(const void* buffer, ULONG count, ULONG* written)
{
    if (written)
        *written = 0;
    if (!buffer && count)
        return STG_E_INVALIDPOINTER;
    if (count == 0)
        return S_OK;
    // After Seek the position is at most the largest long long, so adding a 32-bit count cannot
    // wrap.
    const ULONGLONG end = position_ + count;
    if (end > kMaxSize)
        return STG_E_MEDIUMFULL;
    try {
        // Writing past the end grows the buffer to the end of the write, covering any gap left by
        // an earlier seek. For example, size 10, position 20 and count 4 make the size 24.
        if (end > buffer_->size())
            buffer_->resize(end);
    } catch (const std::bad_alloc&) {
        return STG_E_MEDIUMFULL;
    }
    std::memcpy(buffer_->data() + position_, buffer, count);
    position_ = end;
    if (written)
        *written = count;
    return S_OK;
}

HRESULT MemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition)
{
    long long base = 0;
    switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<long long>(position_); break;
    case STREAM_SEEK_END: base = static_cast<long long>(buffer_->size()); break;
    default: return STG_E_INVALIDFUNCTION;
    }
    long long target = 0;
    // The signed move is added with an overflow check. An overflow or a result below zero is
    // refused and leaves the position unchanged.
    if (__builtin_add_overflow(base, move.QuadPart, &target) || target < 0)
        return STG_E_INVALIDFUNCTION;
    position_ = static_cast<ULONGLONG>(target);
    if (newPosition)
        newPosition->QuadPart = position_;
    return S_OK;
}

HRESULT MemoryStream::SetSize(ULARGE_INTEGER newSize)
{
    if (newSize.QuadPart > kMaxSize)
        return STG_E_MEDIUMFULL;
    try {
        // Shrinking below the position is allowed; the position stays where it is and later reads
        // return nothing.
        buffer_->resize(newSize.QuadPart);
    } catch (const std::bad_alloc&) {
        return STG_E_MEDIUMFULL;
    }
    return S_OK;
}

HRESULT MemoryStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written)
{
    return CopyStream(this, target, count.QuadPart, read, written);
}

HRESULT MemoryStream::Commit(DWORD) { return S_OK; }
HRESULT MemoryStream::Revert() { return S_OK; }
HRESULT MemoryStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT MemoryStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT MemoryStream::Stat(STATSTG* stat, DWORD)
{
    if (!stat)
        return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = buffer_->size();
    // Read-write is reported whatever the creator asked for.
    stat->grfMode = STGM_READWRITE;
    return S_OK;
}

HRESULT MemoryStream::Clone(IStream** clone)
{
    if (!clone)
        return STG_E_INVALIDPOINTER;
    // The clone shares this buffer rather than a copy and starts at this stream's position. From
    // then on the two positions move independently.
    MemoryStream* copy = new (std::nothrow) MemoryStream(buffer_);
    if (!copy)
        return E_OUTOFMEMORY;
    copy->position_ = position_;
    *clone = copy;
    return S_OK;
}

HRESULT CopyStream(IStream* source, IStream* target, ULONGLONG count, ULARGE_INTEGER* read, ULARGE_INTEGER* written)
{
    if (!target)
        return STG_E_INVALIDPOINTER;
    // Each Read and Write moves at most one 64 KiB chunk held on the stack.
    BYTE chunk[64 * 1024];
    ULONGLONG totalRead = 0;
    ULONGLONG totalWritten = 0;
    HRESULT hr = S_OK;
    while (totalRead < count) {
        const ULONG want = static_cast<ULONG>(std::min<ULONGLONG>(sizeof chunk, count - totalRead));
        ULONG got = 0;
        hr = source->Read(chunk, want, &got);
        // A read of zero bytes marks the end of the source and stops the copy with the result so
        // far.
        if (FAILED(hr) || got == 0)
            break;
        totalRead += got;
        ULONG put = 0;
        hr = target->Write(chunk, got, &put);
        totalWritten += put;
        if (FAILED(hr))
            break;
        // A short write that still reports success stops the copy and is reported as
        // STG_E_MEDIUMFULL.
        if (put < got) {
            hr = STG_E_MEDIUMFULL;
            break;
        }
    }
    if (read)
        read->QuadPart = totalRead;
    if (written)
        written->QuadPart = totalWritten;
    // Success codes other than S_OK from the last Read or Write are reported as S_OK, and both
    // counts are filled in either way.
    return FAILED(hr) ? hr : S_OK;
}

} // namespace com

HRESULT CreateMemoryStream(IStream** stream)
{
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    com::MemoryStream* created = new (std::nothrow) com::MemoryStream();
    if (!created)
        return E_OUTOFMEMORY;
    *stream = created;
    return S_OK;
}

HRESULT CreateMemoryStreamOnBytes(const void* data, ULONG size, IStream** stream)
{
    HRESULT hr = CreateMemoryStream(stream);
    if (FAILED(hr))
        return hr;
    ULONG written = 0;
    // The bytes are written at position 0, then the stream is rewound so reading starts at the
    // data. On any failure the half-made stream is released and *stream is left null.
    hr = (*stream)->Write(data, size, &written);
    LARGE_INTEGER start{};
    if (SUCCEEDED(hr))
        hr = (*stream)->Seek(start, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) {
        (*stream)->Release();
        *stream = nullptr;
    }
    return hr;
}

// Gives null when stream is null or is another IStream implementation, so callers can use
// MemoryStream's own members only when the cast succeeds.
com::MemoryStream* AsMemoryStream(IStream* stream) { return dynamic_cast<com::MemoryStream*>(stream); }
