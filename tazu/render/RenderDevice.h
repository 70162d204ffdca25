// Render devices: the colour-managed drawing targets of the page renderer.
//
// A render device wraps one device context and keeps its colour state
// through IcmBase. It takes a snapshot of the colour-management settings
// when it is made and answers the questions IcmBase asks while images are
// drawn: is this a printer, may this image bypass colour management, what is
// the image's source space, which profile describes the output, which one is
// simulated, and which space stands in for images that carry none.
//
// DisplayDevice draws on the screen (the preview of the page being printed);
// PrinterDevice draws into a printer DC or the memory DC of an image file.
// A device lives for one drawing job and belongs to the thread that made it;
// its caches take no lock.
#pragma once

#include <memory>

#include "Almek/IcmBase.h"
#include "platform/mfc/cstring.h"
#include "tazu/foundation/Icm.h"

class RenderDevice : private IcmBase {
public:
    ~RenderDevice() override;

    // Draws an image element through the source space with the device's
    // colour management; the arguments pass to IImage::Draw. E_FAIL when
    // the device keeps no DC. Exceptions of the colour look-ups pass through
    // (element-wise drawing turns them into the element's HRESULT).
    HRESULT DrawImage(IcmSourceSpace& source, IImage* image, const ImageDrawContext* context,
                      const oztImage::Geometry* geometry, const ImageClipFrame* clip, int drawFlags);
    // The same for a bitmap object; the arguments pass to IBitmap::Draw.
    HRESULT DrawBitmap(IcmSourceSpace& source, IBitmap* bitmap, const RECT* target, const RECT* sourceRect,
                       DWORD rop);

    // The DC drawn into; null when its technology does not qualify, and
    // then nothing can be drawn.
    HDC GetDC() const { return m_dc; }

    // The colour-management settings as they were when the device was made.
    const CColorManagement::Settings& GetSettings() const { return *m_settings; }

    // The output device's profile: the output profile of the active output
    // settings, copied once per device on first use into a temporary file.
    std::shared_ptr<ColorProfile> GetOutputProfile();
    // The colour space of that profile, made once per device.
    std::shared_ptr<ColorSpace> GetOutputSpace();

    // What the two kinds answer differently.
    virtual bool IsPrinting();
    virtual bool IsSameSpace(IcmSourceSpace& source, IUnknown* image);
    // The file name of the profile describing the drawn pixels.
    virtual CString GetProfileName() = 0;
    // The profile that soft proofing simulates. Raises CMyException
    // (E_UNEXPECTED) unless the device proofs.
    virtual std::shared_ptr<ColorProfile> GetProofProfile();
    // The space of images without one of their own. Raises CMyException
    // (E_UNEXPECTED) unless the device has one.
    virtual HCOLORSPACE GetDefaultSpace();

protected:
    // IcmBase gets the DC (null when it does not qualify), the soft-proof
    // flag and the settings' colour-management flag.
    RenderDevice(const CColorManagement::SettingsPtr& settings, HDC dc, bool softProof);

private:
    CColorManagement::SettingsPtr m_settings;
    HDC m_dc;
    std::shared_ptr<ColorProfile> m_outputProfile;
    std::shared_ptr<ColorSpace> m_outputSpace;
};

// What IcmBase asks during one draw call, answered by the device for the
// source space of that call. Made on the stack.
class TazuIcmTransform final : public IcmTransform {
public:
    TazuIcmTransform(RenderDevice& device, IcmSourceSpace& source) : m_device(device), m_source(source) {}

    bool IsPrinter() override;
    bool IsBypassed(IUnknown* image) override;
    HCOLORSPACE GetSourceSpace(IUnknown* image) override;
    CString GetOutputProfile() override;
    CString GetProofProfile() override;
    HCOLORSPACE GetDefaultSpace() override;

private:
    RenderDevice& m_device;
    IcmSourceSpace& m_source;
};
