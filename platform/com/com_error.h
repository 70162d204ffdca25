// _com_error: a failed HRESULT raised as an exception, with the error
// information the callee left (when any).
#pragma once

#include <string>

#include "platform/com/bstr_t.h"
#include "platform/com/error_info.h"

class _com_error {
public:
    // Takes over info's reference, or adds one when addRef is true.
    explicit _com_error(HRESULT hr, IErrorInfo* info = nullptr, bool addRef = false) noexcept;
    _com_error(const _com_error& other) noexcept;
    _com_error& operator=(const _com_error& other) noexcept;
    virtual ~_com_error();

    HRESULT Error() const noexcept { return hr_; }
    // hr - 0x80040200 for the dispatch range 0x80040200..0x8004FFFF, else 0.
    WORD WCode() const noexcept { return HRESULTToWCode(hr_); }
    // The error information with a new reference, or null.
    IErrorInfo* ErrorInfo() const noexcept;

    // From the error information; empty (or GUID_NULL, 0) without one.
    _bstr_t Description() const;
    _bstr_t Source() const;
    _bstr_t HelpFile() const;
    DWORD HelpContext() const noexcept;
    ::GUID GUID() const noexcept;

    // The system text of the HRESULT without its line end; for a code
    // without one "IDispatch error #<wcode>" in the dispatch range, else
    // "Unknown error 0x<hr>".
    const WCHAR* ErrorMessage() const;

    static HRESULT WCodeToHRESULT(WORD wCode) noexcept;
    static WORD HRESULTToWCode(HRESULT hr) noexcept;

private:
    HRESULT hr_;
    IErrorInfo* info_;
    mutable std::u16string message_;
};

// Raises _com_error(hr) without error information.
[[noreturn]] void _com_issue_error(HRESULT hr);
// Raises _com_error(hr) with the calling thread's error information, when
// the object answers ISupportErrorInfo for riid.
[[noreturn]] void _com_issue_errorex(HRESULT hr, IUnknown* object, REFIID riid);

namespace com {

// The one check for COM calls whose failure the caller does not handle: a
// failed hr is raised at once as _com_error carrying it and the error
// information the callee left on this thread.
inline HRESULT Check(HRESULT hr);
[[noreturn]] void RaiseWithErrorInfo(HRESULT hr);

inline HRESULT Check(HRESULT hr)
{
    if (FAILED(hr))
        RaiseWithErrorInfo(hr);
    return hr;
}

} // namespace com
