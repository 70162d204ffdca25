// The libcups raster codec over our own byte sinks: a writer appends what
// it writes to a memory buffer, which the caller then writes where it
// belongs; the stream never owns a file.
#pragma once

#include <memory>
#include <vector>

#include <cups/raster.h>

#include "platform/win32/types.h"

namespace spool {

struct RasterCloser {
    void operator()(cups_raster_t* stream) const noexcept { cupsRasterClose(stream); }
};
using RasterStream = std::unique_ptr<cups_raster_t, RasterCloser>;

// A PWG Raster writer appending to out, which must outlive it. Its first
// four bytes (the stream's sync word) are in out on return. Null when
// memory runs out.
RasterStream OpenPwgWriter(std::vector<BYTE>& out);

static_assert(sizeof(cups_page_header2_t) == 1796, "a PWG page header is 1796 bytes");
inline constexpr size_t kSyncWordSize = 4;
inline constexpr size_t kPageHeaderSize = sizeof(cups_page_header2_t);

} // namespace spool
