// A 24-bit bitmap in the memory layout of a DIB section: blue, green, red
// per pixel, rows padded to a multiple of 4 bytes, bottom row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/win32/frame_memory.h"
#include "platform/win32/types.h"

namespace imagecore {

class Pixels {
public:
    Pixels() = default;

    // A bitmap of the given size with undefined content. Throws
    // ImageError(kBadImageData or kImageTooLarge) when the size is refused
    // by CheckImageSize, std::bad_alloc when memory runs out.
    static Pixels Make(std::int64_t width, std::int64_t height);
    // The same, every byte set to value.
    static Pixels Filled(std::int64_t width, std::int64_t height, BYTE value);

    bool Empty() const { return !data_; }
    LONG Width() const { return width_; }
    LONG Height() const { return height_; }
    std::size_t Stride() const { return stride_; }
    std::size_t ByteSize() const { return stride_ * static_cast<std::size_t>(height_); }

    // The rows in memory order (bottom row first).
    BYTE* Data() { return data_.get(); }
    const BYTE* Data() const { return data_.get(); }

    // Row y counted from the top, as the codecs deliver them.
    BYTE* Row(LONG y) { return data_.get() + RowOffset(y); }
    const BYTE* Row(LONG y) const { return data_.get() + RowOffset(y); }

    Pixels Copy() const;

private:
    std::size_t RowOffset(LONG y) const { return static_cast<std::size_t>(height_ - 1 - y) * stride_; }

    LONG width_ = 0;
    LONG height_ = 0;
    std::size_t stride_ = 0;
    // Frame memory: a decoded or resampled picture is made for every page.
    win32::FrameMemory data_;
};

} // namespace imagecore
