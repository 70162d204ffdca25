// Memory for whole picture frames: decoded bitmaps, resampled pictures and
// the rasters pages are drawn into, tens of megabytes each and made afresh
// for every page. Touching such a block for the first time costs one page
// fault per 4 KiB page, about as long as the pixel work itself; a block of
// 2 MiB or more is therefore placed on 2 MiB boundaries and offered to the
// kernel for transparent huge pages, which fault in 2 MiB at a time.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/win32/types.h"

namespace win32 {

// Zero-filled memory of that many bytes, or null when there is none to be
// had. Free it with FreeFrameMemory and the same size.
void* AllocateFrameMemory(std::size_t bytes) noexcept;
void FreeFrameMemory(void* memory, std::size_t bytes) noexcept;

// An owner of frame memory that knows its size.
class FrameMemoryDeleter {
public:
    FrameMemoryDeleter() = default;
    explicit FrameMemoryDeleter(std::size_t bytes) : bytes_(bytes) {}
    void operator()(BYTE* memory) const noexcept { FreeFrameMemory(memory, bytes_); }

private:
    std::size_t bytes_ = 0;
};
using FrameMemory = std::unique_ptr<BYTE[], FrameMemoryDeleter>;

// Zero-filled frame memory; throws std::bad_alloc when there is none.
FrameMemory MakeFrameMemory(std::size_t bytes);

} // namespace win32
