#include "tazu/render/PrinterDevice.h"

#include "platform/gdi/dc.h"

namespace {

// Plotters, raster displays and raster printers; a memory DC reports a
// raster display.
HDC PrinterCapableDC(HDC dc)
{
    return dc && GetDeviceCaps(dc, TECHNOLOGY) < DT_RASCAMERA ? dc : nullptr;
}

} // namespace

PrinterDevice::PrinterDevice(HDC dc) : PrinterDevice(dc, CColorManagement::GetSettings()) {}

PrinterDevice::PrinterDevice(HDC dc, const CColorManagement::SettingsPtr& settings)
    : RenderDevice(settings, PrinterCapableDC(dc), false)
{
}

bool PrinterDevice::IsSameSpace(IcmSourceSpace& source, IUnknown* image)
{
    return source.IsSameSpace(GetSettings(), image, GetOutputSpace());
}
