// What the maker's driver received for a page through its escape: the job
// text and the cut positions. The driver records them in the vendor data
// of the page's header in the raster file, so that the print server finds
// them beside the pixels.
//
// The vendor data (little-endian, kVendorDataSize bytes at most):
//   0   4    "RSDV"
//   4   2    version (1)
//   6   2    bytes of job text, at most kMaxJobTextBytes
//   8   4    cut positions in direction 1 (n1)
//   12  4    cut positions in direction 2 (n2)
//   16  256  the job text, narrow characters, padded with zeros
//   272      n1 then n2 positions, micrometres, 4 bytes each
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace spool {

struct EscapeRecord {
    std::string jobText;
    std::vector<DWORD> cutsAcross; // direction 1
    std::vector<DWORD> cutsAlong;  // direction 2

    bool IsEmpty() const { return jobText.empty() && cutsAcross.empty() && cutsAlong.empty(); }
    friend bool operator==(const EscapeRecord&, const EscapeRecord&) = default;
};

// The number that marks the vendor data of a page header as the maker's.
inline constexpr DWORD kVendorIdentifier = 0x4B57;
// What a page header holds for vendor data.
inline constexpr size_t kVendorDataSize = 1088;
inline constexpr size_t kMaxJobTextBytes = 255;
// Positions the record holds in each direction: the two directions together
// fill the vendor data.
inline constexpr size_t kMaxRecordedCuts = 102;

// The vendor data of a record whose text and lists keep to the limits.
std::vector<BYTE> EncodeEscapeRecord(const EscapeRecord& record);

// The record in vendor data; false when the bytes are not such a record or
// break its limits.
bool DecodeEscapeRecord(std::span<const BYTE> data, EscapeRecord& record);

} // namespace spool
