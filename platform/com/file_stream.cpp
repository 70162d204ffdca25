/*
 * Wraps a Win32 file handle as an IStream. CreateFileStream turns STGM mode bits into CreateFileW
 * access, share and disposition arguments, then gives the new handle to a FileStream that closes
 * it. CreateFileStreamOnHandle wraps a caller's handle without taking ownership. Reads, writes and
 * seeks use the handle's own file position, so the stream shares one position with any other user
 * of that handle. CopyTo goes through the shared CopyStream loop.
 */
#include "platform/com/file_stream.h"

#include <new>

#include "platform/com/object.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/handle.h"
#include "platform/win32/last_error.h"

namespace com {
namespace {

// Turns the thread's last Win32 error into an HRESULT. It must run right after the failing call,
// before anything else can change the last error.
HRESULT LastErrorResult() { return HRESULT_FROM_WIN32(GetLastError()); }

class FileStream : public Object<FileStream, IStream> {
public:
    // owned: the stream closes the handle when it goes.
    FileStream(HANDLE file, DWORD mode, bool owned) : file_(file), mode_(mode), owned_(owned) {}
    ~FileStream() override
    {
        if (owned_)
            CloseHandle(file_);
    }

    // The read is synchronous (no OVERLAPPED). Reading at end of file succeeds with *read set to
    // 0, and the byte count is reported even when the call fails.
    STDMETHOD(Read)(void* buffer, ULONG count, ULONG* read) override
    {
        DWORD got = 0;
        const BOOL ok = ::ReadFile(file_, buffer, count, &got, nullptr);
        if (read)
            *read = got;
        return ok ? S_OK : LastErrorResult();
    }

    STDMETHOD(Write)(const void* buffer, ULONG count, ULONG* written) override
    {
        DWORD put = 0;
        const BOOL ok = ::WriteFile(file_, buffer, count, &put, nullptr);
        if (written)
            *written = put;
        return ok ? S_OK : LastErrorResult();
    }

    STDMETHOD(Seek)(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        // Only the three STREAM_SEEK values are accepted. origin is then passed unchanged as
        // SetFilePointerEx's move method.
        if (origin > STREAM_SEEK_END)
            return STG_E_INVALIDFUNCTION;
        LARGE_INTEGER position{};
        if (!SetFilePointerEx(file_, move, &position, origin))
            return GetLastError() == ERROR_NEGATIVE_SEEK ? STG_E_INVALIDFUNCTION : LastErrorResult();
        if (newPosition)
            newPosition->QuadPart = static_cast<ULONGLONG>(position.QuadPart);
        return S_OK;
    }

    STDMETHOD(SetSize)(ULARGE_INTEGER newSize) override
    {
        // The current position is saved first because resizing needs the file pointer at the new
        // end. It is put back afterwards whether or not the resize worked, so hr reflects the
        // resize and callers see an unchanged position.
        LARGE_INTEGER here{};
        LARGE_INTEGER zero{};
        if (!SetFilePointerEx(file_, zero, &here, FILE_CURRENT))
            return LastErrorResult();
        LARGE_INTEGER target{};
        target.QuadPart = static_cast<LONGLONG>(newSize.QuadPart);
        const bool ok = SetFilePointerEx(file_, target, nullptr, FILE_BEGIN) && SetEndOfFile(file_);
        const HRESULT hr = ok ? S_OK : LastErrorResult();
        SetFilePointerEx(file_, here, nullptr, FILE_BEGIN);
        return hr;
    }

    STDMETHOD(CopyTo)(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override
    {
        return CopyStream(this, target, count.QuadPart, read, written);
    }

    STDMETHOD(Commit)(DWORD) override { return FlushFileBuffers(file_) ? S_OK : LastErrorResult(); }
    // The stream buffers nothing itself, so there is nothing to discard.
    STDMETHOD(Revert)() override { return S_OK; }
    STDMETHOD(LockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHOD(UnlockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    STDMETHOD(Stat)(STATSTG* stat, DWORD) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file_, &size))
            return LastErrorResult();
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = static_cast<ULONGLONG>(size.QuadPart);
        stat->grfMode = mode_;
        // The file times stay zero if GetFileTime fails, because the record was cleared first.
        GetFileTime(file_, &stat->ctime, &stat->atime, &stat->mtime);
        return S_OK;
    }

    STDMETHOD(Clone)(IStream** clone) override
    {
        if (clone)
            *clone = nullptr;
        return E_NOTIMPL;
    }

private:
    HANDLE file_;
    DWORD mode_;
    bool owned_;
};

DWORD ShareModeOf(DWORD mode)
{
    // Masks the share bits of the mode and compares them with the STGM_SHARE_ constants. Any other
    // value, including no share bits at all, lets others both read and write.
    switch (mode & 0x70) {
    case STGM_SHARE_EXCLUSIVE: return 0;
    case STGM_SHARE_DENY_WRITE: return FILE_SHARE_READ;
    case STGM_SHARE_DENY_READ: return FILE_SHARE_WRITE;
    default: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    }
}

} // namespace
} // namespace com

HRESULT CreateFileStream(LPCWSTR path, DWORD mode, IStream** stream)
{
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    // The low two bits pick the access: STGM_READWRITE gives read and write, STGM_WRITE gives
    // write only, and anything else gives read only.
    const DWORD access = (mode & 3) == STGM_READWRITE ? GENERIC_READ | GENERIC_WRITE
                       : (mode & 3) == STGM_WRITE     ? GENERIC_WRITE
                                                      : GENERIC_READ;
    const DWORD disposition = (mode & STGM_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING;
    HANDLE file = CreateFileW(path, access, com::ShareModeOf(mode), nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return HRESULT_FROM_WIN32(GetLastError());
    auto* created = new (std::nothrow) com::FileStream(file, mode, true);
    // No stream owns the handle yet, so it is closed here so that it does not leak.
    if (!created) {
        CloseHandle(file);
        return E_OUTOFMEMORY;
    }
    *stream = created;
    return S_OK;
}

HRESULT CreateFileStreamOnHandle(HANDLE file, DWORD mode, IStream** stream)
{
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    if (file == nullptr || file == INVALID_HANDLE_VALUE)
        return E_HANDLE;
    // owned is false, so the stream never closes this handle, and the caller must keep it open for
    // the stream's whole life.
    auto* created = new (std::nothrow) com::FileStream(file, mode, false);
    if (!created)
        return E_OUTOFMEMORY;
    *stream = created;
    return S_OK;
}
