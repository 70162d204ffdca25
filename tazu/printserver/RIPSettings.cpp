/*
 * Loads and stores the RIP globals in the profile's RIP section; RipPathChoice is neither read nor
 * written here.
 */
#include "tazu/printserver/RIPSettings.h"

#include "platform/mfc/profile.h"

namespace {

constexpr const WCHAR* kSection = u"RIP";

} // namespace

int RipDpi = 0;
CString RipServerName;
CString RipPath;
BYTE RipPathChoice = 1;

void LoadRIPSettings()
{
    // The current RipDpi is passed as the default, so a missing key leaves it unchanged.
    RipDpi = static_cast<int>(GetProfileInt(kSection, u"DPI", RipDpi));
    RipServerName = GetProfileString(kSection, u"Dunmerrow");
    RipPath = GetProfileString(kSection, u"Path");
}

void SaveRIPSettings()
{
    WriteProfileInt(kSection, u"DPI", RipDpi);
    WriteProfileString(kSection, u"Dunmerrow", RipServerName);
    WriteProfileString(kSection, u"Path", RipPath);
}
