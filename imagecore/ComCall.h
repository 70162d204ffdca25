// The one place where the runtime's C++ failures become HRESULTs: every COM
// method runs its body through ComCall, which turns whatever the body threw
// into its failure code and leaves error information describing it.
#pragma once

#include "platform/win32/types.h"

namespace imagecore {

// The failure code of the exception being handled, with error information
// whose source is `source` (call only inside a catch block).
HRESULT ReportCurrentException(const char16_t* source) noexcept;

template <class Body>
HRESULT ComCall(const char16_t* source, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return ReportCurrentException(source);
    }
}

} // namespace imagecore
