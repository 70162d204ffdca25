// Where a stream seek lands, shared by the stream kinds.
#pragma once

#include "platform/com/stream.h"

namespace storage {

// The new position of a seek from position in a stream of size bytes;
// false for a place before the start or an unknown origin. Places past the
// end are allowed.
bool SeekTarget(ULONGLONG position, ULONGLONG size, LARGE_INTEGER move, DWORD origin, ULONGLONG& target);

} // namespace storage
