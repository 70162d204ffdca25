/*
 * Lookups on the name-ordered map: Get copies a found value or returns an empty variant, and Names
 * lists the keys in sorted order.
 */
#include "vylimage/src/TagTable.h"

namespace vylimage {

_variant_t CTagTable::Get(const std::u16string& name) const
{
    const auto found = tags_.find(name);
    return found == tags_.end() ? _variant_t() : found->second;
}

std::vector<std::u16string> CTagTable::Names() const
{
    std::vector<std::u16string> names;
    names.reserve(tags_.size());
    for (const auto& entry : tags_)
        names.push_back(entry.first);
    return names;
}

} // namespace vylimage
