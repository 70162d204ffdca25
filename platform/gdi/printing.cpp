/*
 * Carries out the document, page, escape and abort-procedure calls for printer DCs by forwarding
 * each one to the PrinterDriver held on the DC. DriverOf turns a handle into that driver. Abort
 * procedures live in a process-wide map, keyed by DC handle and guarded by a mutex. StartPage
 * whites out the DC's surface before the driver sees the page.
 */
#include "platform/gdi/printing.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/device_context.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace gdi {
namespace {

// Returns null both for a handle LookupDC does not find and for a DC with no driver, setting
// ERROR_INVALID_HANDLE here only in the second case. When out is given, it receives the DC so that
// callers can reach its surface.
std::shared_ptr<PrinterDriver> DriverOf(HDC hdc, std::shared_ptr<DeviceContext>* out = nullptr)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return nullptr;
    if (!dc->driver) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (out)
        *out = dc;
    return dc->driver;
}

struct AbortProcs {
    std::mutex mutex;
    std::unordered_map<HDC, ABORTPROC> procs;
};

AbortProcs& Procs()
{
    // The map is allocated once and never deleted, so it stays usable during static destruction.
    static AbortProcs* procs = new AbortProcs;
    return *procs;
}

} // namespace
} // namespace gdi

using namespace gdi;

int StartDocW(HDC hdc, const DOCINFOW* info)
{
    auto driver = DriverOf(hdc);
    if (!driver || !info) {
        // A null info with a valid driver sets ERROR_INVALID_PARAMETER; when DriverOf failed, no
        // further error is set here.
        if (driver)
            SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return driver->StartDoc(hdc, *info);
}

int EndDoc(HDC hdc)
{
    auto driver = DriverOf(hdc);
    // -1 is SP_ERROR, the failure answer for document and page calls.
    return driver ? driver->EndDoc(hdc) : -1;
}

int AbortDoc(HDC hdc)
{
    auto driver = DriverOf(hdc);
    return driver ? driver->AbortDoc(hdc) : -1;
}

int StartPage(HDC hdc)
{
    std::shared_ptr<DeviceContext> dc;
    auto driver = DriverOf(hdc, &dc);
    if (!driver)
        return 0;
    // 0xFF in every byte is white in both the 24-bit and the 32-bit layout.
    if (Raster* raster = dc->Surface())
        std::memset(raster->Bits(), 0xFF, raster->SizeBytes());
    return driver->StartPage(hdc);
}

int EndPage(HDC hdc)
{
    auto driver = DriverOf(hdc);
    return driver ? driver->EndPage(hdc) : -1;
}

int SetAbortProc(HDC hdc, ABORTPROC proc)
{
    // Only the handle is checked, so any known DC, printer or not, may hold an abort procedure. A
    // null proc removes the entry.
    if (!LookupDC(hdc))
        return -1;
    auto& procs = Procs();
    std::lock_guard lock(procs.mutex);
    if (proc)
        procs.procs[hdc] = proc;
    else
        procs.procs.erase(hdc);
    return 1;
}

ABORTPROC GetAbortProc(HDC hdc)
{
    auto& procs = Procs();
    std::lock_guard lock(procs.mutex);
    auto it = procs.procs.find(hdc);
    return it == procs.procs.end() ? nullptr : it->second;
}

int ExtEscape(HDC hdc, int escape, int inputSize, LPCSTR input, int outputSize, LPSTR output)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return -1;
    if (inputSize < 0 || outputSize < 0 || (inputSize > 0 && !input) || (outputSize > 0 && !output)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!dc->driver)
        return 0; // not a printer: no escape is known
    return dc->driver->Escape(hdc, escape, inputSize, input, outputSize, output);
}

int Escape(HDC hdc, int escape, int inputSize, LPCSTR input, LPVOID output)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return -1;
    if (inputSize < 0 || (inputSize > 0 && !input)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!dc->driver)
        return 0;
    // This form carries no output size: the escape itself defines it.
    return dc->driver->Escape(hdc, escape, inputSize, input, output ? -1 : 0, static_cast<LPSTR>(output));
}

HDC ResetDCW(HDC hdc, const DEVMODEW* mode)
{
    std::shared_ptr<DeviceContext> dc;
    auto driver = DriverOf(hdc, &dc);
    if (!driver)
        return nullptr;
    // On success the same handle is returned; the DC is not replaced.
    return driver->Reset(hdc, mode) ? hdc : nullptr;
}
