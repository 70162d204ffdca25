// The job-level spool data of a RIP job file.
#include <algorithm>

#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/handle.h"
#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handle.h"
#include "tazu/ripfile/RIPJobFile.h"

namespace {

// The copy's buffer: large enough that a spool file of hundreds of
// megabytes is copied in few calls.
constexpr DWORD kCopyChunk = 1u << 20;

} // namespace

bool CRIPJobFile::WriteNoJobSpool()
{
    const DWORD none = 0;
    return Write(&none, sizeof none, __LINE__);
}

bool CRIPJobFile::CopyFileToJobFile(const CString& path, ULONGLONG offset)
{
    HANDLE opened = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        SetLastErrorText(__LINE__);
        return false;
    }
    win32::ScopedHandle source(opened);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(source.Get(), &size)) {
        SetLastErrorText(__LINE__);
        return false;
    }
    LARGE_INTEGER start{};
    start.QuadPart = static_cast<LONGLONG>(offset);
    if (offset > static_cast<ULONGLONG>(size.QuadPart) || !SetFilePointerEx(source.Get(), start, nullptr, FILE_BEGIN)) {
        m_errorText.SetFromCode(ERROR_NEGATIVE_SEEK, FormatSourceLine(__FILE__, __LINE__));
        return false;
    }
    const ULONGLONG length = static_cast<ULONGLONG>(size.QuadPart) - offset;
    if (!Fits32(length, __LINE__))
        return false;
    const DWORD length32 = static_cast<DWORD>(length);
    if (!Write(&length32, sizeof length32, __LINE__))
        return false;
    std::vector<BYTE> buffer(std::min<ULONGLONG>(length, kCopyChunk));
    for (ULONGLONG copied = 0; copied < length;) {
        const DWORD want = static_cast<DWORD>(std::min<ULONGLONG>(length - copied, kCopyChunk));
        DWORD got = 0;
        if (!ReadFile(source.Get(), buffer.data(), want, &got, nullptr)) {
            SetLastErrorText(__LINE__);
            return false;
        }
        // The file is held without sharing; it cannot shrink under the copy,
        // but a short read must not leave the length a lie.
        if (got == 0) {
            m_errorText.SetFromCode(ERROR_HANDLE_EOF, FormatSourceLine(__FILE__, __LINE__));
            return false;
        }
        if (!Write(buffer.data(), got, __LINE__))
            return false;
        copied += got;
    }
    return true;
}
