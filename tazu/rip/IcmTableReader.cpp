#include "tazu/rip/IcmTableReader.h"

#include "Almek/Archive.h"
#include "tazu/rip/JobHeaderBounds.h"

namespace {

// The space id of an entry whose ICC profile follows it.
constexpr LONG kSpaceProfile = -2;

IcmEntry ReadEntry(Archive& archive)
{
    IcmEntry entry;
    archive >> entry.spaceId;
    if (entry.spaceId == kSpaceProfile) {
        const DWORD length = ReadBoundedCount(archive, 1);
        entry.profile.resize(length);
        if (length != 0)
            archive.ReadExact(entry.profile.data(), length);
    }
    return entry;
}

} // namespace

std::unique_ptr<IcmTable> ReadIcmEntry(Archive& archive)
{
    auto table = std::make_unique<IcmTable>();
    table->emplace(0, ReadEntry(archive));
    return table;
}

std::unique_ptr<IcmTable> ReadIcmTable(Archive& archive)
{
    // Each entry is at least a key and a space id.
    const DWORD count = ReadBoundedCount(archive, 8);
    auto table = std::make_unique<IcmTable>();
    for (DWORD i = 0; i < count; ++i) {
        LONG key = 0;
        archive >> key;
        IcmEntry entry = ReadEntry(archive);
        table->emplace(key, std::move(entry)); // the first of a key stays
    }
    return table;
}
