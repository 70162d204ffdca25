// The two layouts of the page records in "@Header": the first goes with
// header version 0x01xx, the second with 0x02xx to 0x04xx.
#pragma once

#include "tazu/rip/JobPageRecord.h"

class Archive;

// The fewest bytes a record of each layout takes: what a record count is
// weighed against before any record is read.
inline constexpr ULONGLONG kMinPageRecordBytes1 = 55;
inline constexpr ULONGLONG kMinPageRecordBytes2 = 49;

// Read a record into `record`. A record schema of the other layout raises
// Archive::BadSchema, a record that ends early Archive::EndOfFile. False
// when the record holds what no page can be: copies outside 1 to 9999, or
// a width or height that is not finite and above 0.
bool ReadJobPageRecord1(Archive& archive, JobPageRecord& record);
bool ReadJobPageRecord2(Archive& archive, JobPageRecord& record);
