// The COM boundary of the composition classes: ComCall, with the COM
// support classes' _com_error (raised by _variant_t and ComPtr) given back
// as its own failure code instead of a generic one.
#pragma once

#include "imagecore/ComCall.h"
#include "imagecore/ImageError.h"
#include "platform/com/com_error.h"

namespace imagecore {

template <class Body>
HRESULT CompositionCall(const char16_t* source, Body&& body) noexcept
{
    return ComCall(source, [&]() -> HRESULT {
        try {
            return body();
        } catch (const _com_error& e) {
            throw ImageError(e.Error(), "a COM call failed");
        }
    });
}

} // namespace imagecore
