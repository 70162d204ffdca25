/*
 * Writes a byte buffer to a file in bounded chunks and deletes the file if any write fails. Win32
 * errors are turned into HRESULTs carried by ImageError.
 */
#include "imagecore/FileOutput.h"

#include <algorithm>
#include <string>

#include "imagecore/ImageError.h"
#include "platform/win32/file.h"
#include "platform/win32/hresult.h"
#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handle.h"

namespace imagecore {

namespace {

HRESULT LastErrorCode()
{
    const HRESULT hr = HRESULT_FROM_WIN32(GetLastError());
    // A failure that leaves no last error set still gives a failing code, E_FAIL, rather than a
    // success HRESULT.
    return FAILED(hr) ? hr : E_FAIL;
}

} // namespace

void WriteFileBytes(std::u16string_view path, std::span<const BYTE> bytes)
{
    const std::u16string name(path);
    // Share mode 0 keeps others from opening the file while it is being written, and CREATE_ALWAYS
    // truncates any existing file.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw ImageError(LastErrorCode(), "creating the file");
    HRESULT failure = S_OK;
    {
        // The handle closes at the end of this block, before DeleteFileW is called on the path.
        win32::ScopedHandle file(h);
        while (!bytes.empty() && SUCCEEDED(failure)) {
            // WriteFile takes a DWORD length, so the data goes in pieces of at most 1 GiB; a 3 GiB
            // buffer takes three calls.
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
            DWORD written = 0;
            // A short write counts as a failure, just like a failed call.
            if (!WriteFile(file.Get(), bytes.data(), chunk, &written, nullptr) || written != chunk)
                failure = LastErrorCode();
            else
                bytes = bytes.subspan(chunk);
        }
    }
    if (FAILED(failure)) {
        DeleteFileW(name.c_str());
        throw ImageError(failure, "writing the file");
    }
}

} // namespace imagecore
