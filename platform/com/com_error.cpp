/*
 * Wraps a failed HRESULT and an optional IErrorInfo reference, reading descriptive text from that
 * reference on demand and building a message string once, cached until assignment. The issuing
 * helpers collect the calling thread's error information through GetErrorInfo and throw.
 */
#include "platform/com/com_error.h"

#include <cstdio>
#include <string>
#include <utility>

#include "platform/win32/unicode.h"
#include "platform/win32/messages.h"

_com_error::_com_error(HRESULT hr, IErrorInfo* info, bool addRef) noexcept : hr_(hr), info_(info)
{
    if (info_ && addRef)
        info_->AddRef();
}

_com_error::_com_error(const _com_error& other) noexcept : hr_(other.hr_), info_(other.info_)
{
    if (info_)
        info_->AddRef();
}

// AddRef comes before Release so an error that shares other's info never drops it to zero in
// between; the cached message is cleared because hr changes.
_com_error& _com_error::operator=(const _com_error& other) noexcept
{
    if (this != &other) {
        if (other.info_)
            other.info_->AddRef();
        if (info_)
            info_->Release();
        hr_ = other.hr_;
        info_ = other.info_;
        message_.clear();
    }
    return *this;
}

_com_error::~_com_error()
{
    if (info_)
        info_->Release();
}

IErrorInfo* _com_error::ErrorInfo() const noexcept
{
    if (info_)
        info_->AddRef();
    return info_;
}

namespace {

template <class Getter>
_bstr_t ReadText(IErrorInfo* info, Getter getter)
{
    BSTR text = nullptr;
    // The returned BSTR is taken over, not copied, so _bstr_t frees it; no info or a failed call
    // gives the null string.
    if (info && SUCCEEDED((info->*getter)(&text)))
        return _bstr_t(text, false);
    return _bstr_t();
}

} // namespace

_bstr_t _com_error::Description() const { return ReadText(info_, &IErrorInfo::GetDescription); }
_bstr_t _com_error::Source() const { return ReadText(info_, &IErrorInfo::GetSource); }
_bstr_t _com_error::HelpFile() const { return ReadText(info_, &IErrorInfo::GetHelpFile); }

DWORD _com_error::HelpContext() const noexcept
{
    DWORD context = 0;
    if (info_)
        info_->GetHelpContext(&context);
    return context;
}

::GUID _com_error::GUID() const noexcept
{
    ::GUID guid = GUID_NULL;
    if (info_ && FAILED(info_->GetGUID(&guid)))
        guid = GUID_NULL;
    return guid;
}

const WCHAR* _com_error::ErrorMessage() const
{
    if (message_.empty()) {
        std::u16string text;
        if (FormatSystemMessageW(static_cast<DWORD>(hr_), text))
            StripTrailingNewlines(text);
        // Example: 0x80040205 without system text has WCode 5 and reads "IDispatch error #5";
        // 0x80001234 lies outside the dispatch range and reads "Unknown error 0x80001234".
        if (text.empty()) {
            if (WCode() != 0) {
                text = u"IDispatch error #" + Utf8ToWide(std::to_string(WCode()));
            } else {
                char hex[16];
                std::snprintf(hex, sizeof hex, "%lX", static_cast<unsigned long>(static_cast<DWORD>(hr_)));
                text = u"Unknown error 0x" + Utf8ToWide(hex);
            }
        }
        message_ = std::move(text);
    }
    return message_.c_str();
}

HRESULT _com_error::WCodeToHRESULT(WORD wCode) noexcept
{
    // 0x80040200 + 0xFE00 would be 0x80050000, past the range, so every wCode from 0xFE00 up maps
    // to 0x8004FFFF.
    return wCode >= 0xFE00 ? static_cast<HRESULT>(0x8004FFFFu) : static_cast<HRESULT>(0x80040200u + wCode);
}

WORD _com_error::HRESULTToWCode(HRESULT hr) noexcept
{
    const DWORD code = static_cast<DWORD>(hr);
    // This is the inverse on the range, e.g. 0x8004FFFF gives 0xFDFF; 0x80040200 itself gives 0,
    // the same as a code outside it.
    return code >= 0x80040200u && code <= 0x8004FFFFu ? static_cast<WORD>(code - 0x80040200u) : 0;
}

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }

void _com_issue_errorex(HRESULT hr, IUnknown* object, REFIID riid)
{
    IErrorInfo* info = nullptr;
    ISupportErrorInfo* support = nullptr;
    if (object && SUCCEEDED(object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)))) {
        // Error information is taken only when the object reports support for riid; any answer of
        // GetErrorInfo other than S_OK leaves info null.
        if (support->InterfaceSupportsErrorInfo(riid) == S_OK && GetErrorInfo(0, &info) != S_OK)
            info = nullptr;
        support->Release();
    }
    throw _com_error(hr, info);
}

namespace com {

void RaiseWithErrorInfo(HRESULT hr)
{
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK)
        info = nullptr;
    throw _com_error(hr, info);
}

} // namespace com
