// The pixels behind a drawing surface: 24- or 32-bit rows in blue, green, red
// order, 4-byte aligned, stored top-down or bottom-up as the owner chose.
#pragma once

#include <cstdlib>
#include <memory>

#include <QImage>

#include "platform/win32/types.h"

namespace gdi {

class Raster {
public:
    // Owned, zero-filled memory. Null on an impossible size or when memory
    // runs out.
    static std::shared_ptr<Raster> Create(int width, int height, int bitsPerPixel, bool bottomUp);

    ~Raster();
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bytesPerPixel_ * 8; }
    int BytesPerPixel() const { return bytesPerPixel_; }
    int Stride() const { return stride_; }
    bool BottomUp() const { return bottomUp_; }
    // The start of the memory (the bottom row of a bottom-up raster).
    BYTE* Bits() const { return bits_; }
    size_t SizeBytes() const { return static_cast<size_t>(stride_) * static_cast<size_t>(height_); }

    // Row y of the picture, 0 at the top.
    BYTE* Row(int y) const
    {
        const int memoryRow = bottomUp_ ? height_ - 1 - y : y;
        return bits_ + static_cast<ptrdiff_t>(memoryRow) * stride_;
    }
    // The distance in bytes from picture row y to row y + 1.
    ptrdiff_t RowStep() const { return bottomUp_ ? -static_cast<ptrdiff_t>(stride_) : stride_; }

    // A QImage over the same memory, rows in memory order (upside down for a
    // bottom-up raster: painters flip it back).
    QImage& Image() { return image_; }

    // Bytes per row of a 4-byte aligned row, or 0 when it overflows.
    static int StrideFor(int width, int bitsPerPixel);

private:
    Raster() = default;
    int width_ = 0;
    int height_ = 0;
    int bytesPerPixel_ = 3;
    int stride_ = 0;
    bool bottomUp_ = false;
    BYTE* bits_ = nullptr;
    QImage image_;
};

} // namespace gdi
