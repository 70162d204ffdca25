/*
 * Builds two fixed sample sets of four groups each, one of columns and one of rows. Each set is
 * made once, on first use, through a function static.
 */
#include "vylimage/src/SampleGroups.h"

#include <array>

namespace vylimage {

namespace {

constexpr std::array<const char16_t*, 8> kNames = {u"First Name", u"Second Name", u"Third Name",
                                                   u"Fourth Name", u"Fifth Name", u"Sixth Name",
                                                   u"Seventh Name", u"Eighth Name"};
constexpr std::array<const char16_t*, 4> kOrdinals = {u"First ", u"Second ", u"Third ", u"Fourth "};
// Group g takes the first kNameCounts[g] names, so the groups hold 4, 8, 6 and 2; no count may
// exceed the 8 names.
constexpr std::array<size_t, 4> kNameCounts = {4, 8, 6, 2};

NameGroups MakeSamples(const char16_t* kindOfGroup)
{
    NameGroups groups;
    for (size_t g = 0; g < kOrdinals.size(); ++g) {
        // A caption joins an ordinal and the kind, so "Second " and u"Row" give "Second Row".
        NameGroup group{std::u16string(kOrdinals[g]) + kindOfGroup, {}};
        for (size_t n = 0; n < kNameCounts[g]; ++n)
            group.names.emplace_back(kNames[n]);
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace

const NameGroups& SampleColumns()
{
    // Built on the first call; C++ runs this initialization once even with concurrent callers.
    static const NameGroups samples = MakeSamples(u"Column");
    return samples;
}

const NameGroups& SampleRows()
{
    static const NameGroups samples = MakeSamples(u"Row");
    return samples;
}

} // namespace vylimage
