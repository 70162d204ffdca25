// The seam between drawing and colour management. The colour layer keeps the
// colour-management state of a DC as a ColorStage; drawing asks the stage for
// the device values of every colour and bitmap it draws while the stage is
// active. A stage is immutable once set: a change of state sets a new one, so
// SaveDC keeps and RestoreDC brings back the state of its time.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/gdi/types.h"

namespace gdi {

class ColorStage {
public:
    virtual ~ColorStage() = default;

    // True when what is drawn must be converted (colour management is on and
    // the conversion is not the identity).
    virtual bool IsActive() const = 0;

    // The device value of a colour drawn with a pen, brush or text colour.
    // False when no conversion can be made (the drawing call then fails).
    virtual bool MapColor(COLORREF color, COLORREF& device) const = 0;

    // Converts rows of pixels (blue, green, red order; 3 or 4 bytes a pixel;
    // strides may be negative) to device values. src and dst may be the same
    // memory. False when no conversion can be made.
    virtual bool MapPixels(const BYTE* src, ptrdiff_t srcStride, int srcBytesPerPixel, BYTE* dst,
                           ptrdiff_t dstStride, int dstBytesPerPixel, int width, int height) const = 0;

    // The state a new DC made compatible with this one starts with.
    virtual std::shared_ptr<const ColorStage> ForCompatibleDC() const = 0;
};

// The colour stage of a DC (null: the DC's default state, nothing converted).
std::shared_ptr<const ColorStage> GetColorStage(HDC dc);
// Sets the DC's stage; false for an invalid DC.
bool SetColorStage(HDC dc, std::shared_ptr<const ColorStage> stage);

} // namespace gdi
