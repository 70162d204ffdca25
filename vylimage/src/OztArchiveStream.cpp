/*
 * Forwards each archive call to the held IStream and turns every failed HRESULT into
 * COztOleException tagged "ArchiveStream". Read and Write return the count the stream reports,
 * which can be less than the count asked.
 */
#include "vylimage/src/OztArchiveStream.h"

#include "platform/win32/hresult.h"

namespace vylimage {

namespace {

constexpr char kSource[] = "ArchiveStream";

} // namespace

IStream* COztArchiveStream::Stream() const
{
    if (!stream_)
        ThrowOleException(E_NOINTERFACE, kSource, __LINE__);
    return stream_.Get();
}

DWORD COztArchiveStream::Read(void* buffer, DWORD count)
{
    ULONG done = 0;
    const HRESULT hr = Stream()->Read(buffer, count, &done);
    if (FAILED(hr))
        ThrowOleException(hr, kSource, __LINE__);
    return done;
}

DWORD COztArchiveStream::Write(const void* buffer, DWORD count)
{
    ULONG done = 0;
    const HRESULT hr = Stream()->Write(buffer, count, &done);
    if (FAILED(hr))
        ThrowOleException(hr, kSource, __LINE__);
    return done;
}

DWORD COztArchiveStream::Seek(LONG offset, DWORD origin)
{
    LARGE_INTEGER move{};
    move.QuadPart = offset;
    ULARGE_INTEGER position{};
    const HRESULT hr = Stream()->Seek(move, origin, &position);
    if (FAILED(hr))
        ThrowOleException(hr, kSource, __LINE__);
    // Only the low 32 bits of the new position come back, so a position at or beyond 4 GiB wraps.
    return position.u.LowPart;
}

LONGLONG COztArchiveStream::BytesLeft()
{
    IStream* stream = Stream();
    LARGE_INTEGER none{};
    ULARGE_INTEGER here{}, end{};
    // Origin 1 asks for the current position and origin 2 for the end; either query failing
    // answers -1.
    if (FAILED(stream->Seek(none, 1, &here)) || FAILED(stream->Seek(none, 2, &end)))
        return -1;
    LARGE_INTEGER back{};
    back.QuadPart = static_cast<LONGLONG>(here.QuadPart);
    // Puts back the cursor that the end query moved, so the caller's position is unchanged; if
    // this fails, E_UNEXPECTED is raised.
    if (FAILED(stream->Seek(back, 0, nullptr)))
        ThrowOleException(E_UNEXPECTED, kSource, __LINE__);
    // A cursor past the end gives 0 rather than a negative count.
    return end.QuadPart >= here.QuadPart ? static_cast<LONGLONG>(end.QuadPart - here.QuadPart) : 0;
}

} // namespace vylimage
