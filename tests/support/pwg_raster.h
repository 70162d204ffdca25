// Reads a PWG Raster file back with the libcups raster reader, for tests of
// what printing wrote: every page's header, its pixels and its vendor data.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <cups/raster.h>
#include <gtest/gtest.h>

#include "platform/spool/escape_record.h"
#include "platform/win32/types.h"

namespace test_support {

struct PwgPage {
    cups_page_header2_t header{};
    std::vector<BYTE> pixels; // cupsBytesPerLine per row, top row first
    std::vector<BYTE> vendorData;

    // Red, green, blue of pixel (x, y) of an 8-bit RGB page.
    std::array<BYTE, 3> Pixel(int x, int y) const
    {
        const size_t at = size_t(y) * header.cupsBytesPerLine + size_t(x) * 3;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }
    // What the maker's driver recorded in the page header.
    bool Record(spool::EscapeRecord& record) const
    {
        return header.cupsInteger[CUPS_RASTER_PWG_VendorIdentifier] == spool::kVendorIdentifier &&
               spool::DecodeEscapeRecord(vendorData, record);
    }
};

struct PwgFile {
    bool opened = false;
    std::vector<BYTE> bytes;
    std::vector<PwgPage> pages;
};

namespace detail {

struct ReadCursor {
    const std::vector<BYTE>* bytes;
    size_t at = 0;
};

inline ssize_t ReadBytes(void* context, unsigned char* buffer, size_t length)
{
    auto& cursor = *static_cast<ReadCursor*>(context);
    const size_t count = std::min(length, cursor.bytes->size() - cursor.at);
    std::copy_n(cursor.bytes->data() + cursor.at, count, buffer);
    cursor.at += count;
    return static_cast<ssize_t>(count);
}

// The vendor data as the file holds it: the reader hands the first 64
// bytes back as 16 words in host order, which were big-endian in the file.
inline std::vector<BYTE> VendorBytes(const cups_page_header2_t& header)
{
    std::vector<BYTE> bytes;
    for (float real : header.cupsReal) {
        unsigned word = 0;
        std::memcpy(&word, &real, 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<BYTE>(word >> shift));
    }
    for (const auto& text : header.cupsString)
        bytes.insert(bytes.end(), text, text + sizeof text);
    bytes.resize(std::min<size_t>(bytes.size(), header.cupsInteger[CUPS_RASTER_PWG_VendorLength]));
    return bytes;
}

} // namespace detail

inline PwgFile ReadPwgRaster(const std::filesystem::path& path)
{
    PwgFile file;
    std::ifstream in(path, std::ios::binary);
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    detail::ReadCursor cursor{&file.bytes};
    cups_raster_t* stream = cupsRasterOpenIO(&detail::ReadBytes, &cursor, CUPS_RASTER_READ);
    if (!stream)
        return file;
    file.opened = true;
    PwgPage page;
    while (cupsRasterReadHeader2(stream, &page.header)) {
        page.pixels.assign(size_t(page.header.cupsBytesPerLine) * page.header.cupsHeight, 0);
        for (unsigned y = 0; y < page.header.cupsHeight; ++y)
            if (cupsRasterReadPixels(stream, page.pixels.data() + size_t(y) * page.header.cupsBytesPerLine,
                                     page.header.cupsBytesPerLine) != page.header.cupsBytesPerLine) {
                ADD_FAILURE() << "page " << file.pages.size() + 1 << " ends at row " << y;
                break;
            }
        page.vendorData = detail::VendorBytes(page.header);
        file.pages.push_back(page);
    }
    cupsRasterClose(stream);
    return file;
}

} // namespace test_support
