// The job's colour table as "@Header" stores it: one entry (header version
// 0x03xx) or a counted table of keyed entries (0x04xx).
#pragma once

#include <memory>

#include "tazu/foundation/IcmTable.h"

class Archive;

// One entry, filed under key 0.
std::unique_ptr<IcmTable> ReadIcmEntry(Archive& archive);
// A count, then per entry its key and the entry; of a key stored twice the
// first entry stays.
std::unique_ptr<IcmTable> ReadIcmTable(Archive& archive);
