/*
 * Reads the antialiasing flag from the machine's registry; GetTextQuality keeps the first answer
 * in a function-local static for the life of the process.
 */
#include "vylimage/src/TextQuality.h"

#include "platform/gdi/types.h"
#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"

namespace vylimage {

BYTE ReadTextQuality()
{
    CRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kallowind\\ImageFlags", KEY_QUERY_VALUE) != ERROR_SUCCESS)
        return NONANTIALIASED_QUALITY;
    DWORD type = 0;
    DWORD value = 0;
    ULONG bytes = sizeof value;
    // A missing key or value, another value type, or zero all give non-antialiased text; bytes
    // starts at a DWORD's size.
    if (key.QueryValue(u"AntialiasedTextQuality", &type, &value, &bytes) == ERROR_SUCCESS && type == REG_DWORD &&
        value != 0)
        return ANTIALIASED_QUALITY;
    return NONANTIALIASED_QUALITY;
}

BYTE GetTextQuality()
{
    static const BYTE quality = ReadTextQuality();
    return quality;
}

} // namespace vylimage
