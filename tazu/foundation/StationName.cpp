/*
 * Reads the computer's names through GetComputerNameExW: the NetBIOS name serves as the station
 * name, and a longer DNS host name is quoted beside it, so the operator sees that the station name
 * was cut from it.
 */
#include "tazu/foundation/StationName.h"

#include "platform/win32/system_info.h"

namespace {

CString NameIn(COMPUTER_NAME_FORMAT format)
{
    // The host name a computer may have is at most 255 bytes.
    WCHAR name[256] = {};
    DWORD size = 256;
    return GetComputerNameExW(format, name, &size) ? CString(name) : CString();
}

} // namespace

CString GetStationName()
{
    return NameIn(ComputerNameNetBIOS);
}

CString DescribeStationName()
{
    const CString name = GetStationName();
    const CString full = NameIn(ComputerNameDnsHostname);
    CString text = u"\"" + name + u"\"";
    // Only the lengths are compared: a longer host name is taken as the name the short one was cut
    // from.
    if (full.GetLength() > name.GetLength()) {
        CString cut;
        cut.Format(u" (the computer's name \"%s\" cut to %u characters)", full.GetString(),
                   static_cast<unsigned>(MAX_COMPUTERNAME_LENGTH));
        text += cut;
    }
    return text;
}
