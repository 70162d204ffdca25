// Bounds a compound file's structure before libgsf reads it. libgsf follows
// the directory tree by recursion and keeps each storage's children in a
// list sorted by insertion, so a hostile tree could exhaust the stack or
// stall the reader; its allocation table sizes come from the header. This
// check walks the same structures iteratively, refuses what no sound file
// holds, and reports how deep libgsf's recursion will go.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/hresult.h"

namespace storage {

class FileSource;

// Directory slots (128 bytes each) the directory may hold: 32 MiB.
inline constexpr uint32_t kMaxDirectorySlots = 1u << 18;
// Elements reachable from the root.
inline constexpr uint32_t kMaxElements = 1u << 16;
// Elements of one storage; libgsf orders them in quadratic time.
inline constexpr uint32_t kMaxChildren = 1u << 14;
// Storages inside storages; every walk of the tree recurses per level.
inline constexpr uint32_t kMaxNesting = 256;

inline constexpr unsigned char kCompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

struct CompoundFileShape {
    // The longest chain of directory links from the root entry.
    uint32_t linkDepth = 0;
};

// S_OK when the structure is within bounds; STG_E_INVALIDHEADER when the
// file has no sound compound-file header, STG_E_DOCFILECORRUPT when the
// allocation tables or the directory are damaged or beyond the bounds.
HRESULT CheckCompoundFile(FileSource& file, CompoundFileShape& shape);

} // namespace storage
