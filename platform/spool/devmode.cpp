/*
 * Checks that bytes from elsewhere hold a whole DEVMODE block, reading dmSize and dmDriverExtra as
 * little-endian words straight from the bytes.
 */
#include "platform/spool/devmode.h"

namespace spool {

size_t CheckDevModeBytes(std::span<const BYTE> bytes)
{
    if (bytes.size() < sizeof(DEVMODEW))
        return 0;
    const auto word = [&](size_t at) { return static_cast<size_t>(bytes[at] | (bytes[at + 1] << 8)); };
    const size_t size = word(offsetof(DEVMODEW, dmSize));
    const size_t extra = word(offsetof(DEVMODEW, dmDriverExtra));
    if (size < sizeof(DEVMODEW) || bytes.size() < size + extra)
        return 0;
    return size + extra;
}

} // namespace spool
