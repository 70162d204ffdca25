// The library's exceptions. COztException carries where it was raised (a
// source name such as "ImageBase" and a line) and a code whose meaning its
// subclass gives; every COM method of the library turns it into its
// HRESULT (ComErrorMapping.h).
#pragma once

#include <string>

#include "platform/mfc/exceptions.h"
#include "platform/win32/types.h"

namespace vylimage {

class COztException : public CException {
public:
    // "Unexpected exception: <source>(<line>)".
    BOOL GetErrorMessage(LPWSTR buffer, UINT size, UINT* helpContext = nullptr) const override;
    virtual HRESULT GetHResult() const = 0;

    // The message as a string (empty when there is none).
    std::u16string Message() const;
    const std::u16string& Source() const { return source_; }
    int Line() const { return line_; }
    LONG Code() const { return code_; }

protected:
    // The source name is kept to at most 259 characters.
    COztException(const char* source, int line, LONG code);

private:
    std::u16string source_;
    int line_;
    LONG code_;
};

// A failure with an HRESULT; its message is the system's text for the code.
class COztOleException : public COztException {
public:
    COztOleException(HRESULT hr, const char* source, int line) : COztException(source, line, hr) {}

    // The system's text of the code, cut to the buffer; false (and the empty
    // text) when the system has none.
    BOOL GetErrorMessage(LPWSTR buffer, UINT size, UINT* helpContext = nullptr) const override;
    HRESULT GetHResult() const override { return static_cast<HRESULT>(Code()); }
};

[[noreturn]] void ThrowOleException(HRESULT hr, const char* source, int line);

// Copies text into a caller's buffer, cut to its size with the terminator.
void CopyMessage(std::u16string_view text, LPWSTR buffer, UINT size);

} // namespace vylimage
