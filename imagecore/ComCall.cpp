/*
 * Turns the exception currently being handled into an HRESULT plus COM error information.
 * Description rethrows the exception to read its message, and ReportCurrentException takes the
 * code from CurrentExceptionCode, then sets the source and description through CreateErrorInfo and
 * SetErrorInfo.
 */
#include "imagecore/ComCall.h"

#include <exception>
#include <string>

#include "imagecore/ImageError.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"
#include "platform/win32/unicode.h"

namespace imagecore {

namespace {

std::string Description()
{
    try {
        // Rethrowing the exception in flight lets the catch clauses below read its message, so
        // this must only run inside a catch block.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unexpected failure";
    }
}

} // namespace

HRESULT ReportCurrentException(const char16_t* source) noexcept
{
    // The code is taken before anything below can throw, so it stays the same whatever happens to
    // the description.
    const HRESULT hr = CurrentExceptionCode();
    try {
        ComPtr<ICreateErrorInfo> info;
        if (SUCCEEDED(CreateErrorInfo(&info))) {
            std::u16string text = Utf8ToWide(Description());
            std::u16string from(source);
            info->SetSource(from.data());
            info->SetDescription(text.data());
            ComPtr<IErrorInfo> error;
            if (SUCCEEDED(info.QueryInterface(error)))
                SetErrorInfo(0, error.Get());
        }
    } catch (...) {
        // The failure code matters more than its description.
    }
    return hr;
}

} // namespace imagecore
