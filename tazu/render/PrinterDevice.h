// PrinterDevice: a render device on a printer DC or on the memory DC of an
// image file. The pixels drawn are in the output device's profile; an image
// that is already in the output device's space is drawn unchanged, and one
// without a space of its own is drawn without colour management.
#pragma once

#include "tazu/render/RenderDevice.h"

class PrinterDevice final : public RenderDevice {
public:
    // Draws on a plotter, a raster display or a raster printer (a memory DC
    // reports a raster display); on another DC it draws nothing.
    explicit PrinterDevice(HDC dc);

    // Whether the image's source space is the output device's space.
    bool IsSameSpace(IcmSourceSpace& source, IUnknown* image) override;
    // The file name of the output profile.
    CString GetProfileName() override { return GetOutputProfile()->GetFileName(); }

private:
    PrinterDevice(HDC dc, const CColorManagement::SettingsPtr& settings);
};
