/*
 * Hands out zero-filled frame memory in one of two ways, chosen by size. Below 2 MiB it comes from
 * calloc; from 2 MiB up it is an anonymous mapping, rounded up to whole 2 MiB, aligned on a 2 MiB
 * boundary and advised for huge pages. FreeFrameMemory makes the same size test, so it must get
 * the size the block was allocated with; MakeFrameMemory keeps that size in the deleter.
 */
#include "platform/win32/frame_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace win32 {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool IsLarge(std::size_t bytes) { return bytes >= kHugePage; }

std::size_t RoundUp(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

} // namespace

void* AllocateFrameMemory(std::size_t bytes) noexcept
{
    if (!IsLarge(bytes))
        return std::calloc(bytes ? bytes : 1, 1);
    const std::size_t length = RoundUp(bytes);
    // Near SIZE_MAX the rounding wraps, which shows as length below bytes.
    if (length < bytes || length + kHugePage < length)
        return nullptr;
    // Map a huge page more than needed and cut the block out on a 2 MiB
    // boundary; anonymous mappings come zero-filled.
    void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    // Example: a mapping that starts 1 MiB past a boundary aligns up by 1 MiB, so a 1 MiB head and
    // the 1 MiB after the block are unmapped. An aligned start unmaps no head and a 2 MiB tail.
    const std::size_t tail = (start + length + kHugePage) - (aligned + length);
    if (tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    // Only advice: without transparent huge pages the block works as well.
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void FreeFrameMemory(void* memory, std::size_t bytes) noexcept
{
    if (!memory)
        return;
    if (IsLarge(bytes))
        ::munmap(memory, RoundUp(bytes));
    else
        std::free(memory);
}

FrameMemory MakeFrameMemory(std::size_t bytes)
{
    void* memory = AllocateFrameMemory(bytes);
    if (!memory)
        throw std::bad_alloc();
    return FrameMemory(static_cast<BYTE*>(memory), FrameMemoryDeleter(bytes));
}

} // namespace win32
