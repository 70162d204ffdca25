/*
 * Packs an EscapeRecord into a page header's vendor data and unpacks it again. Encoding cuts the
 * text and lists to the limits and sizes the data to what it holds. Decoding checks the tag, the
 * version and every count, against both the limits and the bytes given, before it reads anything.
 */
#include "platform/spool/escape_record.h"

#include <algorithm>
#include <cstring>

#include "platform/spool/maker_escape.h"

namespace spool {
namespace {

constexpr BYTE kTag[4] = {'R', 'S', 'D', 'V'};
constexpr WORD kVersion = 1;
constexpr size_t kTextOffset = 16;
constexpr size_t kTextArea = 256;
constexpr size_t kPositionsOffset = kTextOffset + kTextArea;

// With 102 positions in each direction the largest record is 272 + 816 = 1088 bytes, exactly the
// vendor data.
static_assert(kPositionsOffset + 4 * 2 * kMaxRecordedCuts <= kVendorDataSize);
static_assert(kMaxJobTextBytes < kTextArea);

using maker_escape::LoadDword;
using maker_escape::StoreDword;

} // namespace

std::vector<BYTE> EncodeEscapeRecord(const EscapeRecord& record)
{
    const size_t textBytes = std::min(record.jobText.size(), kMaxJobTextBytes);
    const size_t across = std::min(record.cutsAcross.size(), kMaxRecordedCuts);
    const size_t along = std::min(record.cutsAlong.size(), kMaxRecordedCuts);
    // The data is zero-filled, so the unused part of the text area is the padding. One cut across
    // and none along gives 272 + 4 = 276 bytes.
    std::vector<BYTE> data(kPositionsOffset + 4 * (across + along), 0);
    std::memcpy(data.data(), kTag, 4);
    data[4] = static_cast<BYTE>(kVersion);
    data[5] = static_cast<BYTE>(kVersion >> 8);
    data[6] = static_cast<BYTE>(textBytes);
    data[7] = static_cast<BYTE>(textBytes >> 8);
    StoreDword(&data[8], static_cast<DWORD>(across));
    StoreDword(&data[12], static_cast<DWORD>(along));
    std::memcpy(&data[kTextOffset], record.jobText.data(), textBytes);
    BYTE* position = &data[kPositionsOffset];
    for (size_t i = 0; i < across; ++i, position += 4)
        StoreDword(position, record.cutsAcross[i]);
    for (size_t i = 0; i < along; ++i, position += 4)
        StoreDword(position, record.cutsAlong[i]);
    return data;
}

bool DecodeEscapeRecord(std::span<const BYTE> data, EscapeRecord& record)
{
    if (data.size() < kPositionsOffset || std::memcmp(data.data(), kTag, 4) != 0 ||
        (data[4] | (data[5] << 8)) != kVersion)
        return false;
    const size_t textBytes = data[6] | (data[7] << 8);
    const DWORD across = LoadDword(&data[8]);
    const DWORD along = LoadDword(&data[12]);
    // A text length above 255 is refused even though the text area has room for 256 bytes.
    if (textBytes > kMaxJobTextBytes || across > kMaxRecordedCuts || along > kMaxRecordedCuts ||
        data.size() < kPositionsOffset + 4 * (size_t(across) + along))
        return false;
    EscapeRecord decoded;
    decoded.jobText.assign(reinterpret_cast<const char*>(&data[kTextOffset]), textBytes);
    const BYTE* position = &data[kPositionsOffset];
    for (DWORD i = 0; i < across; ++i, position += 4)
        decoded.cutsAcross.push_back(LoadDword(position));
    for (DWORD i = 0; i < along; ++i, position += 4)
        decoded.cutsAlong.push_back(LoadDword(position));
    // record changes only when all of the data decodes.
    record = std::move(decoded);
    return true;
}

} // namespace spool
