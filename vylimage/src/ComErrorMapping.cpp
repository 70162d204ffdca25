/*
 * Turns library and COM exceptions into HRESULTs and sets the thread's COM error information to
 * match. ReportImageException builds new information through ICreateErrorInfo, ReportComError
 * passes on what a _com_error carries, and ClearErrorInfo resets it.
 */
#include "vylimage/src/ComErrorMapping.h"

#include "oztImage/Image.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"

namespace vylimage {

namespace {

// What the error information keeps of a message.
constexpr size_t kMaxDescription = 1024;

} // namespace

HRESULT ClearErrorInfo(HRESULT hr) noexcept
{
    SetErrorInfo(0, nullptr);
    return hr;
}

HRESULT ReportComError(const _com_error& error) noexcept
{
    // Adopt takes over the reference that ErrorInfo() returns, so the reference is released when
    // info goes out of scope.
    ComPtr<IErrorInfo> info = ComPtr<IErrorInfo>::Adopt(error.ErrorInfo());
    SetErrorInfo(0, info.Get());
    return error.Error();
}

HRESULT ReportImageException(const COztException& exception, const char16_t* source) noexcept
{
    // The try keeps the function noexcept: a string copy that throws gives E_OUTOFMEMORY with the
    // information cleared.
    try {
        std::u16string description = exception.Message();
        if (description.size() > kMaxDescription)
            description.resize(kMaxDescription);
        std::u16string sourceText = source ? source : u"";
        ComPtr<ICreateErrorInfo> create;
        HRESULT hr = CreateErrorInfo(&create);
        if (SUCCEEDED(hr))
            hr = create->SetDescription(description.data());
        if (SUCCEEDED(hr))
            hr = create->SetSource(sourceText.data());
        if (SUCCEEDED(hr))
            hr = create->SetGUID(IID_IImage);
        if (SUCCEEDED(hr))
            hr = create->SetHelpContext(0xFFFFFFFFu);
        ComPtr<IErrorInfo> info;
        if (SUCCEEDED(hr))
            hr = create.QueryInterface(info);
        // Any failed step clears the thread's information, so no partly built information is left
        // set.
        if (FAILED(hr))
            return ClearErrorInfo(hr);
        SetErrorInfo(0, info.Get());
        return exception.GetHResult();
    } catch (...) {
        return ClearErrorInfo(E_OUTOFMEMORY);
    }
}

} // namespace vylimage
