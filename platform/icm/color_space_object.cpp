/*
 * Implements the colour stage a DC carries for colour management: the stock sRGB space, and a
 * transform from the DC's colour space to its device profile that is built on first use. StateOf
 * reads a DC's IcmState, and SetState replaces it by installing a new IcmStage. Transform fixes
 * each stage's transform once through FindTransform's cache, and MapColor and MapPixels run
 * through it.
 */
#include "platform/icm/color_space_object.h"

#include "platform/icm/color_directory.h"
#include "platform/icm/icm.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace icm {

unsigned IntentOf(LONG lcsIntent)
{
    switch (lcsIntent) {
    case LCS_GM_BUSINESS: return INTENT_SATURATION;
    case LCS_GM_GRAPHICS: return INTENT_RELATIVE_COLORIMETRIC;
    case LCS_GM_ABS_COLORIMETRIC: return INTENT_ABSOLUTE_COLORIMETRIC;
    // Any value not listed also gives perceptual.
    default: return INTENT_PERCEPTUAL; // LCS_GM_IMAGES
    }
}

std::shared_ptr<ColorSpaceObject> StockSpace()
{
    // Made once, from whichever thread asks first.
    static const std::shared_ptr<ColorSpaceObject> stock = [] {
        auto space = std::make_shared<ColorSpaceObject>();
        space->logical.lcsSignature = LCS_SIGNATURE;
        space->logical.lcsVersion = 0x400;
        space->logical.lcsSize = sizeof(LOGCOLORSPACEW);
        space->logical.lcsCSType = LCS_sRGB;
        space->logical.lcsIntent = LCS_GM_IMAGES;
        space->profile = SrgbProfile();
        space->MarkStock();
        gdi::RegisterObject(space);
        return space;
    }();
    return stock;
}

bool IcmStage::MapColor(COLORREF color, COLORREF& device) const
{
    // The bytes are fed in blue, green, red order because three-byte pixels use the BGR format,
    // while COLORREF keeps red low. RGB(255, 0, 0) becomes {0, 0, 255}.
    const BYTE in[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
    BYTE out[3];
    // One pixel wide and one row high, so the stride of 0 is never advanced.
    if (!MapPixels(in, 0, 3, out, 0, 3, 1, 1))
        return false;
    device = RGB(out[2], out[1], out[0]);
    return true;
}

bool IcmStage::MapPixels(const BYTE* src, ptrdiff_t srcStride, int srcBpp, BYTE* dst, ptrdiff_t dstStride,
                         int dstBpp, int width, int height) const
{
    auto transform = Transform();
    if (!transform || !transform->Apply(src, srcStride, srcBpp, dst, dstStride, dstBpp, width, height)) {
        SetLastError(ERROR_INVALID_TRANSFORM);
        return false;
    }
    return true;
}

std::shared_ptr<ColorTransform> IcmStage::Transform() const
{
    // Runs once per stage. If the space has no profile or state_.device is not loaded yet,
    // transform_ stays null for good, and every later MapPixels fails with
    // ERROR_INVALID_TRANSFORM. DeviceProfile must therefore fill device before the stage is
    // installed.
    std::call_once(once_, [this] {
        const auto& space = state_.space ? state_.space : StockSpace();
        if (!space->profile || !state_.device)
            return;
        TransformKey key;
        key.source = space->profile;
        key.destination = state_.device;
        key.intent = IntentOf(space->logical.lcsIntent);
        key.proof = state_.proof;
        key.proofIntent = state_.proofIntent;
        transform_ = FindTransform(key);
    });
    return transform_;
}

std::shared_ptr<const gdi::ColorStage> IcmStage::ForCompatibleDC() const
{
    // A new DC starts with colour management off and the sRGB space, on the
    // same device profile.
    IcmState state;
    // Only the device fields carry over. on, space and proof are left at their defaults, and
    // proofIntent is reset too.
    state.devicePath = state_.devicePath;
    state.device = state_.device;
    return std::make_shared<IcmStage>(std::move(state));
}

IcmState StateOf(HDC dc)
{
    auto stage = std::dynamic_pointer_cast<const IcmStage>(gdi::GetColorStage(dc));
    return stage ? stage->State() : IcmState{};
}

bool SetState(HDC dc, IcmState state)
{
    return gdi::SetColorStage(dc, std::make_shared<IcmStage>(std::move(state)));
}

std::shared_ptr<const ProfileData> DeviceProfile(IcmState& state)
{
    // An already loaded profile wins over devicePath.
    if (state.device)
        return state.device;
    if (state.devicePath.empty()) {
        // The path and profile are written into the caller's state, so it can be handed to
        // SetState afterwards.
        state.devicePath = DefaultProfilePath();
        if (state.devicePath.empty())
            return nullptr;
    }
    state.device = ReadProfileFile(state.devicePath, true);
    return state.device;
}

} // namespace icm
