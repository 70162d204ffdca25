// DisplayDevice: a render device on the screen, for the preview of the page
// being printed. The pixels drawn are in the monitor's profile; soft
// proofing simulates the output device, and images without a colour space
// of their own are taken to be in the output device's space.
#pragma once

#include "tazu/render/RenderDevice.h"

class DisplayDevice final : public RenderDevice {
public:
    // Draws only on a raster display (a memory DC counts as one). The
    // monitor profile is the DC's ICM profile; a DC without one (no monitor
    // profile is the rule on this platform) is taken to show sRGB.
    explicit DisplayDevice(HDC dc);

    bool IsPrinting() override { return false; }
    CString GetProfileName() override { return m_monitorProfile; }
    std::shared_ptr<ColorProfile> GetProofProfile() override { return GetOutputProfile(); }
    // The output device's space for the settings' rendering intent.
    HCOLORSPACE GetDefaultSpace() override;

private:
    DisplayDevice(HDC dc, const CColorManagement::SettingsPtr& settings);

    CString m_monitorProfile;
};
