#include "tazu/render/DisplayDevice.h"

#include <vector>

#include <QByteArray>

#include "Almek/MyException.h"
#include "Almek/ProfilePath.h"
#include "platform/gdi/dc.h"
#include "platform/icm/icm.h"
#include "platform/win32/last_error.h"

namespace {

HDC RasterDisplayDC(HDC dc)
{
    return dc && GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY ? dc : nullptr;
}

std::shared_ptr<ColorProfile> MakeSrgbProfile()
{
    LOGCOLORSPACEW space{};
    space.lcsSignature = LCS_SIGNATURE;
    space.lcsVersion = 0x400;
    space.lcsSize = sizeof(LOGCOLORSPACEW);
    space.lcsCSType = LCS_sRGB;
    space.lcsIntent = LCS_GM_IMAGES;
    std::vector<BYTE> bytes;
    if (!CreateProfileFromLogColorSpaceW(&space, bytes)) {
        const DWORD error = GetLastError();
        throw CMyException(error ? HRESULT_FROM_WIN32(error) : E_FAIL, nullptr, __FILE__, __LINE__);
    }
    return std::make_shared<ColorProfile>(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
}

} // namespace

const CString& GetDefaultMonitorProfile()
{
    static const std::shared_ptr<ColorProfile> profile = MakeSrgbProfile();
    return profile->GetFileName();
}

DisplayDevice::DisplayDevice(HDC dc) : DisplayDevice(dc, CColorManagement::GetSettings()) {}

DisplayDevice::DisplayDevice(HDC dc, const CColorManagement::SettingsPtr& settings)
    : RenderDevice(settings, RasterDisplayDC(dc), settings->softProof)
{
    // Read even from a DC that does not qualify: the profile says what the
    // screen shows, whether or not this device draws on it.
    if (dc && (!GetICMProfileName(dc, m_monitorProfile) || m_monitorProfile.IsEmpty()))
        m_monitorProfile = GetDefaultMonitorProfile();
}

HCOLORSPACE DisplayDevice::GetDefaultSpace()
{
    return GetOutputSpace()->GetHandle(GetSettings().renderingIntent);
}
