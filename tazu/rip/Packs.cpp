/*
 * Lookups in the store and its filling from the profile. Find turns a key into an index that
 * GetPack hands to CheckedAt. Load gives the profile bytes to the archive reader, or falls back to
 * the defaults.
 */
#include "tazu/rip/Packs.h"

#include <vector>

#include "Almek/Archive.h"
#include "platform/mfc/profile.h"
#include "tazu/rip/CheckedAt.h"

int CPacks::GetCount() const
{
    return static_cast<int>(data_.Read().packs.size());
}

int CPacks::Find(const KEY& key) const
{
    const std::vector<CPack>& packs = data_.Read().packs;
    // Lookup by index only when the id is empty: in a store of 4, index 2 gives 2, while 4 or -1
    // gives -1.
    if (key.id.IsEmpty())
        return key.index >= 0 && static_cast<std::size_t>(key.index) < packs.size() ? key.index : -1;
    for (std::size_t i = 0; i < packs.size(); ++i)
        if (packs[i].id == key.id)
            return static_cast<int>(i);
    return -1;
}

const CPacks::CPack& CPacks::GetPack(const KEY& key) const
{
    return CheckedAt(data_.Read().packs, Find(key));
}

int CPacks::GetSetCount() const
{
    return static_cast<int>(data_.Read().sets.size());
}

const CPacks::CSet& CPacks::GetSet(int index) const
{
    return CheckedAt(data_.Read().sets, index);
}

bool CPacks::Load()
{
    std::vector<BYTE> bytes;
    if (!GetProfileBinary(u"General", u"Packs", bytes) || bytes.empty()) {
        AddDefaultPacks();
        return true;
    }
    // ArchiveMemory takes a DWORD length, so a longer value is refused and the store is left
    // unchanged.
    if (bytes.size() > 0xFFFFFFFFu)
        return false;
    try {
        ArchiveMemory archive(bytes.data(), static_cast<DWORD>(bytes.size()));
        archive >> *this;
        return true;
    } catch (...) {
        // A damaged value: keep what was read before the damage.
        return false;
    }
}
