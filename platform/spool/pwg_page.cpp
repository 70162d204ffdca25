#include "platform/spool/pwg_page.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <future>
#include <system_error>
#include <vector>

#include <cups/pwg.h>

#include "platform/gdi/parallel.h"
#include "platform/spool/escape_record.h"
#include "platform/spool/raster_stream.h"

namespace spool {
namespace {

// Rows a band writer compresses: small enough that a wave of bands for
// every core stays a few megabytes, large enough that each writer's own
// header costs nothing.
constexpr int kBandRows = 64;

constexpr size_t IntegerOffset(int index) { return offsetof(cups_page_header2_t, cupsInteger) + 4 * size_t(index); }
constexpr size_t kVendorDataOffset = offsetof(cups_page_header2_t, cupsReal);
static_assert(offsetof(cups_page_header2_t, cupsMarkerType) - kVendorDataOffset == kVendorDataSize,
              "the vendor data runs over the real and string values");

void StoreBigEndian(std::span<BYTE> header, size_t offset, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        header[offset + size_t(i)] = static_cast<BYTE>(value >> (24 - 8 * i));
}

unsigned Points(LONG tenths) { return static_cast<unsigned>(std::lround(tenths * 72.0 / 254.0)); }

// The PWG name of the paper: a standard size when it is exactly one, else
// a name that describes the size.
void SetSizeName(cups_page_header2_t& header, int width, int length)
{
    const pwg_media_t* media = pwgMediaForSize(width, length);
    if (media && media->pwg && media->width == width && media->length == length)
        std::snprintf(header.cupsPageSizeName, sizeof header.cupsPageSizeName, "%s", media->pwg);
    else if (!pwgFormatSizeName(header.cupsPageSizeName, sizeof header.cupsPageSizeName, "custom", nullptr, width,
                                length, nullptr))
        header.cupsPageSizeName[0] = '\0';
}

// Where a band's line data starts in what its writer wrote.
constexpr size_t kBandDataOffset = kSyncWordSize + kPageHeaderSize;

// Rows [first, end) as a writer of their own compresses them, after its
// sync word and header.
bool EncodeBand(const cups_page_header2_t& page, int first, int end, const RowFiller& fill,
                std::vector<BYTE>& out) noexcept
{
    try {
        cups_page_header2_t header = page;
        header.cupsHeight = static_cast<unsigned>(end - first);
        std::vector<BYTE> row(page.cupsBytesPerLine);
        out.clear();
        // At worst a line is its repeat count, its pixels and a count for
        // every 128 of them.
        const size_t worstLine = size_t(page.cupsBytesPerLine) + page.cupsWidth / 128 + 2;
        out.reserve(kBandDataOffset + worstLine * size_t(end - first));
        RasterStream stream = OpenPwgWriter(out);
        if (!stream || !cupsRasterWriteHeader2(stream.get(), &header))
            return false;
        for (int y = first; y < end; ++y) {
            fill(y, row.data());
            if (cupsRasterWritePixels(stream.get(), row.data(), page.cupsBytesPerLine) != page.cupsBytesPerLine)
                return false;
        }
        stream.reset();
        return out.size() >= kBandDataOffset;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

cups_page_header2_t MakePageHeader(const Sheet& sheet)
{
    cups_page_header2_t header{};
    // Paper sizes in hundredths of a millimetre, as PWG media give them.
    pwg_media_t media{};
    media.width = static_cast<int>(sheet.paperWidth * 10);
    media.length = static_cast<int>(sheet.paperLength * 10);
    media.pwg = "";
    cupsRasterInitPWGHeader(&header, &media, "srgb_8", sheet.page.dpiX, sheet.page.dpiY, "one-sided", nullptr);
    SetSizeName(header, media.width, media.length);
    // The raster is the sheet as fed; the same rounding as the drawn page.
    header.cupsWidth = static_cast<unsigned>(TenthsToPixels(sheet.paperWidth, sheet.page.dpiX));
    header.cupsHeight = static_cast<unsigned>(TenthsToPixels(sheet.paperLength, sheet.page.dpiY));
    header.cupsBytesPerLine = header.cupsWidth * 3;
    header.PageSize[0] = Points(sheet.paperWidth);
    header.PageSize[1] = Points(sheet.paperLength);
    // The printable area: left, bottom, right, top in points from the lower
    // left corner.
    const auto points = [&](int pixels, int dpi) { return static_cast<unsigned>(std::lround(pixels * 72.0 / dpi)); };
    const int width = static_cast<int>(header.cupsWidth);
    const int height = static_cast<int>(header.cupsHeight);
    header.ImagingBoundingBox[0] = points(sheet.marginLeft, sheet.page.dpiX);
    header.ImagingBoundingBox[1] = points(sheet.marginBottom, sheet.page.dpiY);
    header.ImagingBoundingBox[2] = points(width - sheet.marginRight, sheet.page.dpiX);
    header.ImagingBoundingBox[3] = points(height - sheet.marginTop, sheet.page.dpiY);
    header.NumCopies = static_cast<unsigned>(sheet.copies);
    // How the page was drawn; the raster itself is always as fed.
    header.Orientation = sheet.turn == 90 ? CUPS_ORIENT_90 : sheet.turn == 270 ? CUPS_ORIENT_270 : CUPS_ORIENT_0;
    return header;
}

void SetPageCount(std::span<BYTE> header, DWORD pages)
{
    StoreBigEndian(header, kPageCountOffset, pages);
}

void SetImageBox(std::span<BYTE> header, const Sheet& sheet)
{
    const DWORD width = static_cast<DWORD>(TenthsToPixels(sheet.paperWidth, sheet.page.dpiX));
    const DWORD length = static_cast<DWORD>(TenthsToPixels(sheet.paperLength, sheet.page.dpiY));
    StoreBigEndian(header, IntegerOffset(CUPS_RASTER_PWG_ImageBoxLeft), static_cast<DWORD>(sheet.marginLeft));
    StoreBigEndian(header, IntegerOffset(CUPS_RASTER_PWG_ImageBoxTop), static_cast<DWORD>(sheet.marginTop));
    StoreBigEndian(header, IntegerOffset(CUPS_RASTER_PWG_ImageBoxRight), width - DWORD(sheet.marginRight));
    StoreBigEndian(header, IntegerOffset(CUPS_RASTER_PWG_ImageBoxBottom), length - DWORD(sheet.marginBottom));
}

void SetVendorData(std::span<BYTE> header, std::span<const BYTE> data)
{
    const size_t length = std::min(data.size(), kVendorDataSize);
    StoreBigEndian(header, IntegerOffset(CUPS_RASTER_PWG_VendorIdentifier), length ? kVendorIdentifier : 0);
    StoreBigEndian(header, IntegerOffset(CUPS_RASTER_PWG_VendorLength), static_cast<DWORD>(length));
    std::memset(&header[kVendorDataOffset], 0, kVendorDataSize);
    if (length)
        std::memcpy(&header[kVendorDataOffset], data.data(), length);
}

bool EncodeRows(const cups_page_header2_t& header, const RowFiller& fill, const ByteWriter& write, const GoOn& goOn)
{
    const int height = static_cast<int>(header.cupsHeight);
    const int bands = (height + kBandRows - 1) / kBandRows;
    const int threads = gdi::ParallelThreads();
    const int wave = std::max(1, threads * 2);
    // Two sets of bands: one is written while the next is encoded (on one
    // core, a writer thread would only take turns with the encoding).
    std::vector<std::vector<BYTE>> encoded[2];
    std::vector<char> done[2];
    std::future<bool> writing;
    const auto writeSet = [&write](const std::vector<std::vector<BYTE>>& set) {
        for (const std::vector<BYTE>& band : set)
            if (!write(std::span(band).subspan(kBandDataOffset)))
                return false;
        return true;
    };
    try {
        int set = 0;
        for (int firstBand = 0; firstBand < bands; firstBand += wave, set ^= 1) {
            if (goOn && !goOn())
                return false;
            const int count = std::min(wave, bands - firstBand);
            encoded[set].resize(size_t(count));
            done[set].assign(size_t(count), 0);
            gdi::ParallelRows(count, static_cast<long long>(kBandRows) * header.cupsWidth, [&](int from, int to) {
                for (int band = from; band < to; ++band) {
                    const int first = (firstBand + band) * kBandRows;
                    const int end = std::min(height, first + kBandRows);
                    done[set][size_t(band)] = EncodeBand(header, first, end, fill, encoded[set][size_t(band)]);
                }
            });
            if (writing.valid() && !writing.get())
                return false;
            if (std::find(done[set].begin(), done[set].end(), 0) != done[set].end())
                return false;
            try {
                if (threads > 1)
                    writing = std::async(std::launch::async, writeSet, std::cref(encoded[set]));
            } catch (const std::system_error&) {
                // No thread to spare: written here, before the next bands.
            }
            if (!writing.valid() && !writeSet(encoded[set]))
                return false;
        }
        return !writing.valid() || writing.get();
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace spool
