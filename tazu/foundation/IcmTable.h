// The colour table of a job: for each key that the job's images name, the
// source colour space the images are drawn from.
#pragma once

#include <map>
#include <vector>

#include "platform/win32/types.h"

struct IcmEntry {
    // -2: the ICC profile below; -1: no colour space; 1..9: a built-in space.
    LONG spaceId = 0;
    std::vector<BYTE> profile;
};

// Ordered by key; a job's images name their key in the integer tag
// "_Almek_IcmTransform".
using IcmTable = std::map<LONG, IcmEntry>;
