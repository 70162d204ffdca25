/*
 * Converts a Geometry to and from its stored 48-byte form field by field. Each integer is written
 * byte by byte, lowest byte first, so the bytes do not depend on the host's byte order.
 */
#include "oztImage/GeometryRaw.h"

#include <bit>
#include <cstdint>

namespace oztImage {

namespace {

void PutLittleEndian(BYTE* out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<BYTE>(value >> (8 * i));
}

std::uint64_t GetLittleEndian(const BYTE* in, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return value;
}

void PutDouble(BYTE* out, double value)
{
    // bit_cast keeps the exact bits, so NaN payloads and the sign of zero survive a round trip.
    PutLittleEndian(out, std::bit_cast<std::uint64_t>(value), 8);
}

double GetDouble(const BYTE* in)
{
    return std::bit_cast<double>(GetLittleEndian(in, 8));
}

} // namespace

GeometryRaw ToRaw(const Geometry& geometry)
{
    GeometryRaw raw{}; // the padding stays zero
    PutLittleEndian(raw.data(), static_cast<std::uint32_t>(geometry.units), 4);
    PutDouble(raw.data() + 8, geometry.cx);
    PutDouble(raw.data() + 16, geometry.cy);
    PutDouble(raw.data() + 24, geometry.width);
    PutDouble(raw.data() + 32, geometry.height);
    PutDouble(raw.data() + 40, geometry.rotation);
    return raw;
}

Geometry FromRaw(std::span<const BYTE, kGeometryRawSize> bytes)
{
    // Read back through int32, so any 32-bit code written as uint32, negative ones included, comes
    // back as written.
    const auto units = static_cast<Units>(static_cast<std::int32_t>(GetLittleEndian(bytes.data(), 4)));
    return Geometry(units, GetDouble(bytes.data() + 8), GetDouble(bytes.data() + 16), GetDouble(bytes.data() + 24),
                    GetDouble(bytes.data() + 32), GetDouble(bytes.data() + 40));
}

} // namespace oztImage
