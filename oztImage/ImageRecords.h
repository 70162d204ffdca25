// The records passed by pointer with the image interfaces. The caller owns
// them for the duration of one call. Their layout is shared with code built
// elsewhere, so every offset is fixed and checked below; the bytes that
// belong to the caller are carried as opaque arrays and copied unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/types.h"
#include "oztImage/Geometry.h"
#include "oztImage/Units.h"

// The mapping from page units to the device, built by the caller. An image
// reads only the named fields and copies the whole record when it needs a
// changed copy (for instance a band's device rectangle).
struct ImageDrawContext {
    BYTE callerData0[72] = {};
    // The page point that maps to the device origin, in context units.
    double originX = 0.0;
    double originY = 0.0;
    BYTE callerData1[16] = {};
    // Where that point lands on the device, in pixels.
    double deviceOriginX = 0.0;
    double deviceOriginY = 0.0;
    BYTE callerData2[8] = {};
    oztImage::Units units = oztImage::Units::Mapped;
    std::uint32_t padding = 0;
    double unitsPerPixelX = 1.0;
    double unitsPerPixelY = 1.0;
    BYTE callerData3[32] = {};
    // The visible area: images whose bounds miss it are not drawn, and
    // banding divides it.
    RECT deviceRect = {0, 0, 0, 0};
    BYTE callerData4[8] = {};
};

static_assert(sizeof(ImageDrawContext) == 208);
static_assert(offsetof(ImageDrawContext, originX) == 72 && offsetof(ImageDrawContext, originY) == 80);
static_assert(offsetof(ImageDrawContext, deviceOriginX) == 104 && offsetof(ImageDrawContext, deviceOriginY) == 112);
static_assert(offsetof(ImageDrawContext, units) == 128);
static_assert(offsetof(ImageDrawContext, unitsPerPixelX) == 136 && offsetof(ImageDrawContext, unitsPerPixelY) == 144);
static_assert(offsetof(ImageDrawContext, deviceRect) == 184);

namespace oztImage {

// Kinds of ImageClipFrame.
enum ClipKind : std::int32_t {
    kClipNone = 0,         // any kind other than the two below means no clip
    kClipGeometry = 1,     // clip to `geometry`
    kClipIntersection = 2, // clip to the intersection of the first `count` entries of `geometries`
};

inline constexpr int kClipFrameMaxGeometries = 8;

} // namespace oztImage

// The clip argument of IImage::Draw.
struct ImageClipFrame {
    std::int32_t kind = oztImage::kClipNone;
    std::uint32_t padding0 = 0;
    oztImage::Geometry geometry;
    // Entries of `geometries` in use with kind 2; at most 8 are read.
    std::int16_t count = 0;
    BYTE padding1[6] = {};
    oztImage::Geometry geometries[oztImage::kClipFrameMaxGeometries];
};

static_assert(sizeof(ImageClipFrame) == 448);
static_assert(offsetof(ImageClipFrame, kind) == 0 && offsetof(ImageClipFrame, geometry) == 8);
static_assert(offsetof(ImageClipFrame, count) == 56 && offsetof(ImageClipFrame, geometries) == 64);
static_assert(sizeof(oztImage::Geometry) == 48);
