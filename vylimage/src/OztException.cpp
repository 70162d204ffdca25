/*
 * The base exception keeps a UTF-16 source name, a line and a code, and gives a generic message
 * built from them. COztOleException replaces that message with the system text for its HRESULT.
 * Both write into the caller's buffer through CopyMessage. ThrowOleException builds and throws the
 * OLE form.
 */
#include "vylimage/src/OztException.h"

#include <algorithm>
#include <vector>

#include "platform/win32/messages.h"
#include "platform/win32/unicode.h"

namespace vylimage {

namespace {

// The source name fits a Windows path buffer with its terminator.
constexpr size_t kMaxSourceName = 259;

} // namespace

void CopyMessage(std::u16string_view text, LPWSTR buffer, UINT size)
{
    if (!buffer || size == 0)
        return;
    // With size 5 and a 10-character text, 4 characters are copied and the fifth slot takes the
    // terminator.
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = u'\0';
}

COztException::COztException(const char* source, int line, LONG code)
    : source_(Utf8ToWide(source ? source : "")), line_(line), code_(code)
{
    // The cut comes after conversion, so the limit counts UTF-16 units, not UTF-8 bytes.
    if (source_.size() > kMaxSourceName)
        source_.resize(kMaxSourceName);
}

BOOL COztException::GetErrorMessage(LPWSTR buffer, UINT size, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    const std::u16string text =
        u"Unexpected exception: " + source_ + u"(" + Utf8ToWide(std::to_string(line_)) + u")";
    CopyMessage(text, buffer, size);
    return TRUE;
}

std::u16string COztException::Message() const
{
    // Messages of the library are short; the error information keeps 1024.
    std::vector<char16_t> buffer(1025, u'\0');
    // The 1025 slots hold up to 1024 characters plus the terminator; a failed message gives an
    // empty string.
    if (!GetErrorMessage(buffer.data(), static_cast<UINT>(buffer.size())))
        return {};
    return std::u16string(buffer.data());
}

BOOL COztOleException::GetErrorMessage(LPWSTR buffer, UINT size, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    std::u16string text;
    if (!FormatSystemMessageW(static_cast<DWORD>(GetHResult()), text)) {
        // The caller's buffer is left holding an empty string even on failure.
        CopyMessage(u"", buffer, size);
        return FALSE;
    }
    CopyMessage(text, buffer, size);
    return TRUE;
}

void ThrowOleException(HRESULT hr, const char* source, int line)
{
    throw COztOleException(hr, source, line);
}

} // namespace vylimage
