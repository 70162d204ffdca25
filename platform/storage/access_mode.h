// The STGM_* mode words that the storage functions accept.
#pragma once

#include "platform/com/stream.h"

namespace storage {

// True when the mode asks for write access.
bool WantsWrite(DWORD mode);

// A mode for opening or creating an element inside a storage: share
// exclusive, as the original platform requires of every element; STGM_CREATE
// only when creating; STGM_TRANSACTED only where allowed (a read-only tree
// has nothing to transact). Write access from a read-only parent is
// STG_E_ACCESSDENIED, anything else unsupported STG_E_INVALIDFLAG.
HRESULT CheckElementMode(DWORD mode, bool creating, bool allowTransacted, bool parentWritable);

// The mode of StgOpenStorage: read access and any share mode.
HRESULT CheckOpenFileMode(DWORD mode);
// The mode of StgCreateDocfile: write access, any share mode, STGM_CREATE.
HRESULT CheckCreateFileMode(DWORD mode);

// The CreateFileW share mode that a mode's share bits stand for.
DWORD FileShareModeOf(DWORD mode);

} // namespace storage
