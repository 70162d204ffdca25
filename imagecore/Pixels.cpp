/*
 * Builds Pixels buffers. Every constructor goes through Make, which checks the size, allocates
 * stride times height bytes of frame memory and zeroes each row's padding.
 */
#include "imagecore/Pixels.h"

#include <cstring>

#include "imagecore/ImageError.h"
#include "imagecore/ImageLimits.h"

namespace imagecore {

Pixels Pixels::Make(std::int64_t width, std::int64_t height)
{
    Check(CheckImageSize(width, height), "bitmap size");
    Pixels p;
    p.width_ = static_cast<LONG>(width);
    p.height_ = static_cast<LONG>(height);
    // Example: a width of 5 uses 15 bytes per row, padded to a stride of 16, so one byte per row
    // is zeroed.
    p.stride_ = static_cast<std::size_t>(DibStride(width));
    p.data_ = win32::MakeFrameMemory(p.ByteSize());
    // The padding at the end of each row is part of what DIB readers see.
    const std::size_t used = static_cast<std::size_t>(width) * 3;
    if (used != p.stride_)
        for (LONG y = 0; y < p.height_; ++y)
            std::memset(p.Row(y) + used, 0, p.stride_ - used);
    return p;
}

Pixels Pixels::Filled(std::int64_t width, std::int64_t height, BYTE value)
{
    Pixels p = Make(width, height);
    // Only the pixel bytes are set; the padding stays zero.
    for (LONG y = 0; y < p.Height(); ++y)
        std::memset(p.Row(y), value, static_cast<std::size_t>(p.Width()) * 3);
    return p;
}

Pixels Pixels::Copy() const
{
    // An empty source gives an empty copy instead of passing a zero size to Make's check.
    if (Empty())
        return {};
    Pixels p = Make(width_, height_);
    // One copy covers the padding too, since both buffers have the same width and so the same
    // stride.
    std::memcpy(p.Data(), Data(), ByteSize());
    return p;
}

} // namespace imagecore
