#include "tazu/render/DisplayDevice.h"

#include "Almek/ProfilePath.h"
#include "platform/gdi/dc.h"

namespace {

HDC RasterDisplayDC(HDC dc)
{
    return dc && GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY ? dc : nullptr;
}

} // namespace

DisplayDevice::DisplayDevice(HDC dc) : DisplayDevice(dc, CColorManagement::GetSettings()) {}

DisplayDevice::DisplayDevice(HDC dc, const CColorManagement::SettingsPtr& settings)
    : RenderDevice(settings, RasterDisplayDC(dc), settings->softProof)
{
    // Read even from a DC that does not qualify: the profile says what the
    // screen shows, whether or not this device draws on it.
    if (dc && (!GetICMProfileName(dc, m_monitorProfile) || m_monitorProfile.IsEmpty()))
        m_monitorProfile = SrgbProfile::GetFileName();
}

HCOLORSPACE DisplayDevice::GetDefaultSpace()
{
    return GetOutputSpace()->GetHandle(GetSettings().renderingIntent);
}
