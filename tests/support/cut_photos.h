// Photo files as they arrive damaged: cut short in copying, and the TIFF
// layout whose cut leaves its header whole (the directory first, the strips
// after it, as many cameras and scanners write it; libtiff puts the
// directory last, so its files lose the directory when cut).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The first fraction of the bytes.
inline std::vector<std::uint8_t> CutTo(std::vector<std::uint8_t> bytes, double fraction)
{
    bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction));
    return bytes;
}

// An uncompressed little-endian RGB TIFF of width x height pixels with its
// only directory right after the header and rowsPerStrip rows per strip; the
// pixels are a gradient.
inline std::vector<std::uint8_t> MakeDirectoryFirstTiff(std::uint32_t width, std::uint32_t height,
                                                        std::uint32_t rowsPerStrip = 4)
{
    std::vector<std::uint8_t> out;
    const auto u16 = [&](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const std::uint32_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
    const std::uint32_t rowBytes = width * 3;
    constexpr std::uint32_t kEntries = 10;
    const std::uint32_t ifd = 8;
    const std::uint32_t bitsAt = ifd + 2 + kEntries * 12 + 4;
    const std::uint32_t offsetsAt = bitsAt + 6;
    const std::uint32_t countsAt = offsetsAt + 4 * strips;
    const std::uint32_t dataAt = countsAt + 4 * strips;

    out.insert(out.end(), {'I', 'I', 42, 0});
    u32(ifd);
    u16(kEntries);
    const auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t count, std::uint32_t value) {
        u16(tag);
        u16(type);
        u32(count);
        if (type == 3 && count == 1) {
            u16(value);
            u16(0);
        } else {
            u32(value);
        }
    };
    constexpr std::uint32_t kShort = 3, kLong = 4;
    entry(256, kLong, 1, width);
    entry(257, kLong, 1, height);
    entry(258, kShort, 3, bitsAt);
    entry(259, kShort, 1, 1); // no compression
    entry(262, kShort, 1, 2); // RGB
    entry(273, kLong, strips, strips == 1 ? dataAt : offsetsAt);
    entry(277, kShort, 1, 3);
    entry(278, kLong, 1, rowsPerStrip);
    entry(279, kLong, strips, strips == 1 ? rowBytes * height : countsAt);
    entry(284, kShort, 1, 1); // chunky
    u32(0);                   // no further directory
    u16(8);
    u16(8);
    u16(8);
    for (std::uint32_t s = 0; s < strips; ++s)
        u32(dataAt + s * rowsPerStrip * rowBytes);
    for (std::uint32_t s = 0; s < strips; ++s) {
        const std::uint32_t rows = s + 1 < strips ? rowsPerStrip : height - s * rowsPerStrip;
        u32(rows * rowBytes);
    }
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            out.push_back(static_cast<std::uint8_t>(x * 255 / (width ? width : 1)));
            out.push_back(static_cast<std::uint8_t>(y * 255 / (height ? height : 1)));
            out.push_back(0x80);
        }
    return out;
}
