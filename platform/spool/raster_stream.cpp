/*
 * Connects libcups's PWG raster writer to a growing memory buffer through its write callback.
 */
#include "platform/spool/raster_stream.h"

#include <new>

namespace spool {
namespace {

// Catching the allocation errors keeps exceptions out of the C library, and answering -1 makes
// libcups see a failed write.
ssize_t AppendToMemory(void* context, unsigned char* bytes, size_t length) noexcept
{
    auto& out = *static_cast<std::vector<BYTE>*>(context);
    try {
        out.insert(out.end(), bytes, bytes + length);
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
    return static_cast<ssize_t>(length);
}

} // namespace

RasterStream OpenPwgWriter(std::vector<BYTE>& out)
{
    return RasterStream(cupsRasterOpenIO(&AppendToMemory, &out, CUPS_RASTER_WRITE_PWG));
}

} // namespace spool
