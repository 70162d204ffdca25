/*
 * Turns failed HRESULTs into ImageError throws, and a handled exception back into an HRESULT.
 */
#include "imagecore/ImageError.h"

#include <exception>
#include <new>

#include "platform/win32/hresult.h"

namespace imagecore {

void Check(HRESULT hr, const char* what)
{
    if (FAILED(hr))
        throw ImageError(hr, what);
}

HRESULT CurrentExceptionCode() noexcept
{
    try {
        // Rethrows the handled exception so its type selects the code.
        throw;
    } catch (const ImageError& e) {
        return e.Code();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace imagecore
