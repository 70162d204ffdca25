/*
 * Creates and frees Raster surfaces. StrideFor computes the 4-byte-aligned row size. Create checks
 * the total size, takes memory from the win32 frame allocator and wraps it in a QImage over the
 * same bits. The destructor drops that QImage before it gives the memory back.
 */
#include "platform/gdi/raster.h"

#include "platform/win32/frame_memory.h"

#include <cstring>
#include <limits>

namespace gdi {

namespace {
// A surface larger than this is refused before memory is asked for: a page
// of A0 at 600 dpi is well below it.
constexpr size_t kMaxRasterBytes = size_t(4) << 30;
} // namespace

int Raster::StrideFor(int width, int bitsPerPixel)
{
    if (width <= 0 || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return 0;
    // Rounds the row's bits up to a multiple of 32: width 5 at 24 bpp is 120 bits, and (120 + 31)
    // / 32 * 4 = 16 bytes.
    const long long bytes = (static_cast<long long>(width) * bitsPerPixel + 31) / 32 * 4;
    if (bytes > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(bytes);
}

std::shared_ptr<Raster> Raster::Create(int width, int height, int bitsPerPixel, bool bottomUp)
{
    const int stride = StrideFor(width, bitsPerPixel);
    if (stride == 0 || height <= 0)
        return nullptr;
    const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
    // The division check catches a product that wrapped in size_t; the 4 GiB cap is applied before
    // any memory is asked for.
    if (size / static_cast<size_t>(height) != static_cast<size_t>(stride) || size > kMaxRasterBytes)
        return nullptr;
    void* memory = win32::AllocateFrameMemory(size);
    if (!memory)
        return nullptr;
    std::shared_ptr<Raster> raster(new Raster);
    raster->width_ = width;
    raster->height_ = height;
    raster->bytesPerPixel_ = bitsPerPixel / 8;
    raster->stride_ = stride;
    raster->bottomUp_ = bottomUp;
    raster->bits_ = static_cast<BYTE*>(memory);
    // The QImage is built over bits_ without owning it, so it must not outlive the memory.
    raster->image_ = QImage(raster->bits_, width, height, stride,
                            bitsPerPixel == 24 ? QImage::Format_BGR888 : QImage::Format_RGB32);
    return raster;
}

Raster::~Raster()
{
    // The image is released first so that this Raster's QImage no longer refers to the memory when
    // it is freed.
    image_ = QImage();
    win32::FreeFrameMemory(bits_, SizeBytes());
}

} // namespace gdi
