/*
 * Reads the printer's smallest and largest paper extents through DeviceCapabilitiesW and converts
 * them to tenths of a millimetre and to inches.
 */
#include "tazu/printto/PaperExtents.h"

#include <algorithm>

#include "platform/spool/spool.h"

namespace {

// The halves of a MAKELONG(width, length) answer, each at most what a
// DEVMODE length holds.
LONG Low(int value) { return std::min<LONG>(static_cast<DWORD>(value) & 0xFFFF, 32767); }
// Example: MAKELONG(100, 200) gives Low 100 and High 200, and any half above 32767 is cut to
// 32767.
LONG High(int value) { return std::min<LONG>((static_cast<DWORD>(value) >> 16) & 0xFFFF, 32767); }

} // namespace

bool CPaperExtents::Read(const WCHAR* printer, const DEVMODEW* mode)
{
    const int least = DeviceCapabilitiesW(printer, nullptr, DC_MINEXTENT, nullptr, mode);
    if (least == -1)
        return false;
    const int most = DeviceCapabilitiesW(printer, nullptr, DC_MAXEXTENT, nullptr, mode);
    if (most == -1)
        return false;
    minWidth = Low(least);
    minLength = High(least);
    maxWidth = Low(most);
    maxLength = High(most);
    // 254 tenths of a millimetre make an inch.
    minWidthInches = static_cast<float>(minWidth) / 254.0f;
    minLengthInches = static_cast<float>(minLength) / 254.0f;
    maxWidthInches = static_cast<float>(maxWidth) / 254.0f;
    maxLengthInches = static_cast<float>(maxLength) / 254.0f;
    // Equal largest sides give 0.
    rollAxis = maxLength < maxWidth ? 1 : 0;
    return true;
}
