// The raw 48-byte form of a geometry, as records store it: the 32-bit units
// code, four zero bytes, then centre x, centre y, width, height and rotation
// as little-endian IEEE doubles.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "platform/win32/types.h"
#include "oztImage/Geometry.h"

namespace oztImage {

inline constexpr std::size_t kGeometryRawSize = 48;
using GeometryRaw = std::array<BYTE, kGeometryRawSize>;

GeometryRaw ToRaw(const Geometry& geometry);
// The padding bytes are not read.
Geometry FromRaw(std::span<const BYTE, kGeometryRawSize> bytes);

} // namespace oztImage
