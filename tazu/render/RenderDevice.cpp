/*
 * Serves as the base render device. It keeps the colour settings and the DC, which may be null
 * when a subclass refuses the DC. It builds the output profile and space from the output settings
 * on first use and caches them. Each image or bitmap draw is wrapped in a TazuIcmTransform, which
 * asks the device back for spaces, profiles and bypass decisions. The base throws E_UNEXPECTED for
 * GetProofProfile and GetDefaultSpace.
 */
#include "tazu/render/RenderDevice.h"

#include <climits>

#include <QByteArray>

#include "Almek/MyException.h"
#include "platform/win32/error_codes.h"
#include "tazu/output/OutputSettings.h"

RenderDevice::RenderDevice(const CColorManagement::SettingsPtr& settings, HDC dc, bool softProof)
    : IcmBase(dc, softProof, settings->colorManagement), m_settings(settings), m_dc(dc)
{
}

// The caches go before IcmBase restores the DC.
RenderDevice::~RenderDevice() = default;

HRESULT RenderDevice::DrawImage(IcmSourceSpace& source, IImage* image, const ImageDrawContext* context,
                                const oztImage::Geometry* geometry, const ImageClipFrame* clip, int drawFlags)
{
    // A transform is made for each call and is bound to this device and the given source.
    TazuIcmTransform transform(*this, source);
    return IcmBase::DrawImage(transform, image, context, geometry, clip, drawFlags);
}

HRESULT RenderDevice::DrawBitmap(IcmSourceSpace& source, IBitmap* bitmap, const RECT* target, const RECT* sourceRect,
                                 DWORD rop)
{
    TazuIcmTransform transform(*this, source);
    return IcmBase::DrawBitmap(transform, bitmap, target, sourceRect, rop);
}

std::shared_ptr<ColorProfile> RenderDevice::GetOutputProfile()
{
    // The profile is built once for each device, so later changes to the settings do not reach it.
    if (!m_outputProfile) {
        // The run's active settings, copied under their lock: the GUI thread
        // may replace the received ones at any refresh.
        const OutputSettings settings = GetOutputSettings();
        const std::vector<BYTE>& bytes = settings.outputProfile;
        // QByteArray counts in int; no profile of that size is a valid one.
        if (bytes.size() > static_cast<size_t>(INT_MAX))
            throw CMyException(HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE), nullptr, __FILE__, __LINE__);
        m_outputProfile = std::make_shared<ColorProfile>(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
    }
    return m_outputProfile;
}

std::shared_ptr<ColorSpace> RenderDevice::GetOutputSpace()
{
    // The space is built from the cached profile, so both describe the same bytes.
    if (!m_outputSpace)
        m_outputSpace = ColorSpace::CreateFromProfile(GetOutputProfile());
    return m_outputSpace;
}

bool RenderDevice::IsPrinting() { return true; }

bool RenderDevice::IsSameSpace(IcmSourceSpace&, IUnknown*) { return false; }

std::shared_ptr<ColorProfile> RenderDevice::GetProofProfile()
{
    // Only devices that proof override this, as DisplayDevice does.
    throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", __FILE__, __LINE__);
}

HCOLORSPACE RenderDevice::GetDefaultSpace()
{
    throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", __FILE__, __LINE__);
}

// ---- TazuIcmTransform ----------------------------------------------------------

bool TazuIcmTransform::IsPrinter() { return m_device.IsPrinting(); }

// When the device reports the same space, the image is drawn without a transform; the base device
// never does.
bool TazuIcmTransform::IsBypassed(IUnknown* image) { return m_device.IsSameSpace(m_source, image); }

HCOLORSPACE TazuIcmTransform::GetSourceSpace(IUnknown* image)
{
    return m_source.GetColorSpaceHandle(m_device.GetSettings(), image);
}

CString TazuIcmTransform::GetOutputProfile() { return m_device.GetProfileName(); }

CString TazuIcmTransform::GetProofProfile() { return m_device.GetProofProfile()->GetFileName(); }

HCOLORSPACE TazuIcmTransform::GetDefaultSpace() { return m_device.GetDefaultSpace(); }
