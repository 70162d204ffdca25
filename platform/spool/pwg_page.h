// One page of a PWG Raster stream: its header, the header fields set in
// the bytes libcups's PWG writer wrote (it zeroes the vendor fields and
// derives the image box from points in single precision; the page count
// is known only when the document ends), and the page's rows compressed in
// bands on all cores.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include <cups/raster.h>

#include "platform/spool/sheet.h"

namespace spool {

// The header of a page on the sheet: sRGB, 8 bits a colour, the sheet as
// fed at the printer's resolution, its size name, its printable area as
// the imaging box, and the copies.
cups_page_header2_t MakePageHeader(const Sheet& sheet);

// Header bytes as written: the fields below are big-endian words.
inline constexpr size_t kPageCountOffset =
    offsetof(cups_page_header2_t, cupsInteger) + 4 * CUPS_RASTER_PWG_TotalPageCount;
void SetPageCount(std::span<BYTE> header, DWORD pages);
// The printable area as fed, in device pixels (right and bottom exclusive).
void SetImageBox(std::span<BYTE> header, const Sheet& sheet);
// The maker's vendor data (at most 1088 bytes) under kVendorIdentifier.
void SetVendorData(std::span<BYTE> header, std::span<const BYTE> data);

// Fills row y (0 at the top) of the page with cupsBytesPerLine bytes.
using RowFiller = std::function<void(int y, BYTE* row)>;
// Receives encoded bytes in stream order; false stops the encoding.
using ByteWriter = std::function<bool(std::span<const BYTE> bytes)>;
// Asked on the calling thread before each set of bands; false stops the
// encoding.
using GoOn = std::function<bool()>;

// The page's rows as the PWG writer compresses them, following its header.
// Bands of rows are filled and compressed on all cores, each by a writer
// of its own, and handed to write in order, on another thread while the
// next bands are compressed; a band's repeated lines never reach into the
// next band, which the format allows. False when memory runs out, write
// fails or goOn (when given) says to stop.
bool EncodeRows(const cups_page_header2_t& header, const RowFiller& fill, const ByteWriter& write,
                const GoOn& goOn = {});

} // namespace spool
