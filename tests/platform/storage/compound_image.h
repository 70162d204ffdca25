// Composes compound files byte by byte, to make the damaged and hostile
// directory shapes that no writer of ours produces.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace storage_test {

// Marks a missing link in an entry and an unused slot in the allocation table.
inline constexpr uint32_t kNone = 0xFFFFFFFFu;
// Ends a chain of sectors; it also serves as the start sector of an entry that has no data.
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
inline constexpr uint8_t kStorageEntry = 1;
inline constexpr uint8_t kStreamEntry = 2;
inline constexpr uint8_t kRootEntry = 5;

// One directory entry as written: left and right are sibling indices, child is the index of the
// first entry inside a storage, and size is the stream length the entry claims.
struct RawEntry {
    std::u16string name;
    uint8_t type = kStreamEntry;
    uint32_t left = kNone;
    uint32_t right = kNone;
    uint32_t child = kNone;
    uint32_t size = 0;
};

// A version-3 file (512-byte sectors): the allocation table first, then the
// directory holding the entries in order (entry 0 the root), no data.
inline std::vector<unsigned char> ComposeCompoundFile(const std::vector<RawEntry>& entries)
{
    constexpr uint32_t kSector = 512;
    constexpr uint32_t kSlots = kSector / 4;
    // Four 128-byte entries fill a 512-byte sector: 3 entries take 1 sector, and 12001 take 3001.
    const uint32_t dirSectors = static_cast<uint32_t>((entries.size() + 3) / 4);
    uint32_t fatSectors = 1;
    // Grows the table until its slots, 128 per sector, cover both its own sectors and the
    // directory's. For 3001 directory sectors, 23 table sectors give 2944 slots for 3024 sectors,
    // which is too few, while 24 give 3072 slots for 3025.
    while (fatSectors * kSlots < fatSectors + dirSectors)
        ++fatSectors;
    const uint32_t total = fatSectors + dirSectors;

    // One sector more for the header, which sector numbers skip: sector n starts at byte (n + 1) ×
    // 512.
    std::vector<unsigned char> file(size_t(total + 1) * kSector, 0);
    auto put16 = [&](size_t at, uint32_t v) {
        file[at] = uint8_t(v);
        file[at + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = uint8_t(v >> (8 * i));
    };
    const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(signature), std::end(signature), file.begin());
    put16(0x18, 0x3E);
    put16(0x1A, 3);
    put16(0x1C, 0xFFFE);
    // The sector size as a power of two, 9 giving 512.
    put16(0x1E, 9);
    put16(0x20, 6);
    // The table sector count, followed by the directory start, which the damaged-header cases
    // overwrite.
    put32(0x2C, fatSectors);
    put32(0x30, fatSectors); // the directory starts after the table
    put32(0x38, 4096);
    put32(0x3C, kEndOfChain);
    put32(0x44, kEndOfChain);
    // The header lists up to 109 table sectors; slots past the table's own sectors hold kNone.
    for (uint32_t i = 0; i < 109; ++i)
        put32(0x4C + 4 * i, i < fatSectors ? i : kNone);

    auto sectorAt = [&](uint32_t sector) { return size_t(sector + 1) * kSector; };
    // Table sectors get a marker of their own, each directory sector points to the next with the
    // last one ending the chain, and slots past the directory hold kNone.
    for (uint32_t s = 0; s < fatSectors * kSlots; ++s) {
        uint32_t value = kNone;
        if (s < fatSectors)
            value = 0xFFFFFFFDu;
        else if (s < total)
            value = s + 1 < total ? s + 1 : kEndOfChain;
        put32(sectorAt(s / kSlots) + 4 * (s % kSlots), value);
    }

    for (size_t i = 0; i < dirSectors * 4; ++i) {
        const size_t at = sectorAt(fatSectors) + i * 128;
        // Every slot gets empty links first, so the slots past the last entry link nowhere.
        put32(at + 0x44, kNone);
        put32(at + 0x48, kNone);
        put32(at + 0x4C, kNone);
        if (i >= entries.size())
            continue;
        const RawEntry& e = entries[i];
        for (size_t c = 0; c < e.name.size() && c < 31; ++c)
            put16(at + 2 * c, e.name[c]);
        // The name length counts bytes including the terminator: "a" gives 4.
        put16(at + 0x40, e.name.empty() ? 0 : uint32_t((e.name.size() + 1) * 2));
        file[at + 0x42] = e.type;
        file[at + 0x43] = 1;
        put32(at + 0x44, e.left);
        put32(at + 0x48, e.right);
        put32(at + 0x4C, e.child);
        // No entry has data: its chain ends at once, whatever size the entry claims.
        put32(at + 0x74, kEndOfChain);
        put32(at + 0x78, e.size);
    }
    return file;
}

inline RawEntry RootEntry(uint32_t child) { return RawEntry{u"Root Entry", kRootEntry, kNone, kNone, child, 0}; }

// A root whose count elements hang one below the other as right siblings.
inline std::vector<RawEntry> SiblingChain(uint32_t count)
{
    // Names run s00001, s00002 and onward; a count of 0 leaves the root with no child.
    std::vector<RawEntry> entries{RootEntry(count ? 1 : kNone)};
    for (uint32_t i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "s%05u", i);
        entries.push_back(RawEntry{std::u16string(name, name + std::strlen(name)), kStreamEntry, kNone,
                                   i < count ? i + 1 : kNone, kNone, 0});
    }
    return entries;
}

// A root with levels storages, each inside the one before.
inline std::vector<RawEntry> NestedStorages(uint32_t levels)
{
    std::vector<RawEntry> entries{RootEntry(levels ? 1 : kNone)};
    for (uint32_t i = 1; i <= levels; ++i)
        entries.push_back(RawEntry{u"level", kStorageEntry, kNone, kNone, i < levels ? i + 1 : kNone, 0});
    return entries;
}

} // namespace storage_test
