// The quality of the captions' text: antialiased when the machine asks for
// it with the value "AntialiasedTextQuality" (a non-zero REG_DWORD) under
// HKEY_LOCAL_MACHINE\SOFTWARE\Kallowind\ImageFlags, else not antialiased.
#pragma once

#include "platform/win32/types.h"

namespace vylimage {

// NONANTIALIASED_QUALITY (3) or ANTIALIASED_QUALITY (4), read from the
// machine's registry once per process: a change takes effect at the next
// start of the host.
BYTE GetTextQuality();

// The same, read now (what GetTextQuality reads the first time).
BYTE ReadTextQuality();

} // namespace vylimage
