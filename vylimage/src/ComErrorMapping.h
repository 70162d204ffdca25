// The COM boundary of the library: what escapes the body of a COM method
// becomes the method's HRESULT, with error information as callers of the
// image interfaces expect it.
#pragma once

#include <new>

#include "platform/com/com_error.h"
#include "vylimage/src/OztException.h"

namespace vylimage {

// Error information for a library exception: its message (at most 1024
// characters) as the description, `source` (the kind's ProgID) as the
// source, the IID of IImage, no help file and help context -1. Answers the
// exception's HRESULT, or the failure of making the error information (the
// thread's error information is then cleared).
HRESULT ReportImageException(const COztException& exception, const char16_t* source) noexcept;
// Sets the thread's error information to that of a COM error (or clears it
// when it has none) and answers its HRESULT.
HRESULT ReportComError(const _com_error& error) noexcept;
// Clears the thread's error information and answers hr.
HRESULT ClearErrorInfo(HRESULT hr) noexcept;

// The methods of IImage, IImageEffectible, IImageFlags and the kind
// interfaces: a library exception gives its HRESULT with error information,
// a framework exception its conversion, a COM error its HRESULT and error
// information, anything else E_UNEXPECTED.
template <class Body>
HRESULT ImageMethod(const char16_t* source, Body&& body) noexcept
{
    try {
        body();
        return S_OK;
    } catch (const COztException& e) {
        return ReportImageException(e, source);
    } catch (const CException& e) {
        return COleException::Process(e);
    } catch (const _com_error& e) {
        return ReportComError(e);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// The methods of IImagePersistStream: the same codes with the error
// information cleared, except for a COM error, whose own is set; memory
// that runs out gives E_OUTOFMEMORY and anything else E_FAIL.
template <class Body>
HRESULT PersistMethod(Body&& body) noexcept
{
    try {
        body();
        return S_OK;
    } catch (const COztException& e) {
        return ClearErrorInfo(e.GetHResult());
    } catch (const CException& e) {
        return ClearErrorInfo(COleException::Process(e));
    } catch (const _com_error& e) {
        return ReportComError(e);
    } catch (const std::bad_alloc&) {
        return ClearErrorInfo(E_OUTOFMEMORY);
    } catch (...) {
        return ClearErrorInfo(E_FAIL);
    }
}

} // namespace vylimage
