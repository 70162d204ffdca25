// Frame memory: zero-filled, writable to its last byte, large blocks on
// 2 MiB boundaries, and freed by size.
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/win32/frame_memory.h"

namespace {

TEST(FrameMemory, BlocksAreZeroFilledAndLargeOnesAligned)
{
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    // Sizes below 2 MiB need no alignment; from exactly 2 MiB up, the block must start on a 2 MiB
    // boundary. A size of 0 must still give a non-null block.
    const struct {
        std::size_t bytes;
        bool aligned;
    } cases[] = {{0, false}, {1, false}, {4096, false}, {2 * kMiB - 1, false},
                 {2 * kMiB, true}, {2 * kMiB + 1, true}, {21600000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        win32::FrameMemory block = win32::MakeFrameMemory(c.bytes);
        ASSERT_NE(block.get(), nullptr);
        if (c.aligned) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.get()) % (2 * kMiB), 0u);
        }
        std::size_t nonZero = 0;
        // Samples every 4093rd byte plus the last, e.g. indexes 0, 4093 and 4095 for 4096 bytes;
        // the writes below then touch both ends.
        for (std::size_t i = 0; i < c.bytes; i += 4093)
            nonZero += block[i] != 0;
        if (c.bytes > 0)
            nonZero += block[c.bytes - 1] != 0;
        EXPECT_EQ(nonZero, 0u);
        if (c.bytes > 0) {
            block[0] = 1;
            block[c.bytes - 1] = 2;
        }
    }
}

TEST(FrameMemory, ImpossibleSizesGiveNothing)
{
    // A size near SIZE_MAX gives null from AllocateFrameMemory, while MakeFrameMemory throws
    // std::bad_alloc; freeing null is accepted.
    EXPECT_EQ(win32::AllocateFrameMemory(SIZE_MAX - 10), nullptr);
    EXPECT_THROW(win32::MakeFrameMemory(SIZE_MAX / 2), std::bad_alloc);
    win32::FreeFrameMemory(nullptr, 1 << 22); // nothing to free
}

} // namespace
