// Colour space objects behind HCOLORSPACE handles, and the colour state of
// a DC kept as its gdi::ColorStage.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/gdi/color_stage.h"
#include "platform/gdi/gdi_object.h"
#include "platform/icm/color_transform.h"

namespace icm {

class ColorSpaceObject : public gdi::GdiObject {
public:
    DWORD Type() const override { return OBJ_COLORSPACE; }
    LOGCOLORSPACEW logical{};
    std::shared_ptr<const ProfileData> profile;
};

// The stock sRGB colour space, every DC's space until another is selected.
std::shared_ptr<ColorSpaceObject> StockSpace();

// The colour state of a DC. Immutable: every change makes a new one.
struct IcmState {
    bool on = false;
    std::shared_ptr<ColorSpaceObject> space;           // null: the stock sRGB space
    std::u16string devicePath;                         // empty: the default sRGB profile
    std::shared_ptr<const ProfileData> device;         // loaded when first needed
    std::shared_ptr<const ProfileData> proof;          // soft-proof target's profile
    unsigned proofIntent = INTENT_RELATIVE_COLORIMETRIC;
};

class IcmStage : public gdi::ColorStage {
public:
    explicit IcmStage(IcmState state) : state_(std::move(state)) {}

    bool IsActive() const override { return state_.on; }
    bool MapColor(COLORREF color, COLORREF& device) const override;
    bool MapPixels(const BYTE* src, ptrdiff_t srcStride, int srcBytesPerPixel, BYTE* dst, ptrdiff_t dstStride,
                   int dstBytesPerPixel, int width, int height) const override;
    std::shared_ptr<const gdi::ColorStage> ForCompatibleDC() const override;

    const IcmState& State() const { return state_; }

private:
    std::shared_ptr<ColorTransform> Transform() const;

    IcmState state_;
    mutable std::once_flag once_;
    mutable std::shared_ptr<ColorTransform> transform_;
};

// The state of a DC (the default state when it has none of ours).
IcmState StateOf(HDC dc);
bool SetState(HDC dc, IcmState state);

// The device profile of a state, loading the default one when needed; null
// with the last error set when it cannot be had.
std::shared_ptr<const ProfileData> DeviceProfile(IcmState& state);

} // namespace icm
