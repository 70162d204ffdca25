// The flag bits of IImage::Draw and IImage::Render, and of IImageFlags.
// Bits of Draw that are not listed here are passed on unchanged.
#pragma once

#include <cstdint>

namespace oztImage {

// Draw flags (the last argument of IImage::Draw).
inline constexpr std::int32_t kDrawDesignView = 0x0002;     // placeholders draw their placeholder
inline constexpr std::int32_t kDrawOutlineOnly = 0x0004;    // composites draw their outlined area only
inline constexpr std::int32_t kDrawNoEffects = 0x0010;      // the image's effects are not drawn
inline constexpr std::int32_t kDrawEffectsAbsent = 0x0100;  // the effects check answers no without looking
inline constexpr std::int32_t kDrawEffectsPresent = 0x0200; // the effects check answers yes: drawn off-screen
inline constexpr std::int32_t kDrawMaskPass = 0x4000;       // drawing onto the coverage bitmaps
inline constexpr std::int32_t kDrawNoBanding = 0x8000;      // drawn in one band

// Render flags (the last argument of IImage::Render).
inline constexpr std::int32_t kRenderOncePerList = 0x0002; // not added when the list holds this image already
// What the library itself passes when it only asks a list for effects.
inline constexpr std::int32_t kRenderEffectsCheck = 0x0101;

// Bits of IImageFlags::GetFlags.
inline constexpr std::int32_t kImageHasEffects = 0x0001;

} // namespace oztImage
