// ICC profiles written field by field, so that tests can damage any part of
// the header, the tag table or a text tag.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "colour_fixture.h"

namespace colour_test {

struct IccTag {
    std::string signature; // four characters
    Bytes data;
};

// Departures from a well-formed profile.
struct IccDamage {
    std::string deviceSignature = "acsp";
    std::int64_t sizeDelta = 0;            // added to the size written in the header
    std::map<size_t, std::uint32_t> offsets; // tag index -> offset written
    std::map<size_t, std::uint32_t> sizes;   // tag index -> size written
};

Bytes BuildProfile(const std::vector<IccTag>& tags, const IccDamage& damage = {});

// One departure each.
inline IccDamage WrongSignature(std::string signature)
{
    IccDamage d;
    d.deviceSignature = std::move(signature);
    return d;
}
inline IccDamage SizeDelta(std::int64_t delta)
{
    IccDamage d;
    d.sizeDelta = delta;
    return d;
}
inline IccDamage TagOffset(size_t tag, std::uint32_t offset)
{
    IccDamage d;
    d.offsets[tag] = offset;
    return d;
}
inline IccDamage TagSize(size_t tag, std::uint32_t size)
{
    IccDamage d;
    d.sizes[tag] = size;
    return d;
}

enum class UnicodeForm { BigEndian, ByteOrderMark, LittleEndianMark };

// textDescriptionType. Counts include the terminating zero (an empty
// text has count 0); scriptCount is written as given.
Bytes DescTag(const std::string& ascii, const std::u16string& unicode = u"",
              UnicodeForm form = UnicodeForm::BigEndian, BYTE scriptCount = 0);
// textType.
Bytes TextTag(const std::string& text);
// multiLocalizedUnicodeType: (language and country, e.g. "enUS", text).
Bytes MlucTag(const std::vector<std::pair<std::string, std::u16string>>& records);
// An XYZType tag (any content that is not text).
Bytes XyzTag();

void PutBe32(Bytes& bytes, size_t at, std::uint32_t value);

} // namespace colour_test
