// The exception of the runtime's internals: a failure code and what failed.
// Every COM method turns it (and anything else) back into an HRESULT.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/win32/types.h"

namespace imagecore {

class ImageError : public std::runtime_error {
public:
    ImageError(HRESULT code, const std::string& what) : std::runtime_error(what), code_(code) {}
    HRESULT Code() const { return code_; }

private:
    HRESULT code_;
};

// Throws ImageError(hr) when hr is a failure.
void Check(HRESULT hr, const char* what);

// The HRESULT of the exception being handled: an ImageError's code,
// E_OUTOFMEMORY for bad_alloc, E_FAIL for anything else. Call only inside
// a catch block.
HRESULT CurrentExceptionCode() noexcept;

} // namespace imagecore
