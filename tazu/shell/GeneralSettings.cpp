/*
 * Keeps one GeneralSettings record for the whole process and moves it to and from the profile's
 * "General" section. LoadGeneralSettings reads each field with the field's current value as the
 * default, so an entry that is missing leaves the field as it was. Integer fields read outside
 * their range get a fixed value instead. SaveGeneralSettings writes every field back and passes
 * null as the value of each recent folder that is empty.
 */
#include "tazu/shell/GeneralSettings.h"

#include "platform/mfc/profile.h"

namespace {

constexpr const WCHAR* kSection = u"General";

// The value of recent folder n, from 1.
CString PathEntry(int n)
{
    CString entry;
    // n = 1 gives "Path1" and n = kRecentFolders gives "Path10"; the loops below pass 1 to 10.
    entry.Format(u"Path%d", n);
    return entry;
}

// An integer read as the profile stores it (unsigned), so a negative value
// is as far out of range as a large one.
int ReadRanged(const WCHAR* entry, int current, UINT limit, int outOfRange)
{
    // The result is taken as unsigned, so a stored -1 reads as 4294967295 and fails value < limit
    // just like a large number does.
    const UINT value = GetProfileInt(kSection, entry, current);
    return value < limit ? static_cast<int>(value) : outOfRange;
}

bool ReadFlag(const WCHAR* entry, bool current)
{
    return GetProfileInt(kSection, entry, current ? 1 : 0) != 0;
}

void WriteFlag(const WCHAR* entry, bool value)
{
    WriteProfileInt(kSection, entry, value ? 1 : 0);
}

} // namespace

GeneralSettings& GetGeneralSettings()
{
    // The record is made on first use, and every caller shares the same one until the process
    // ends.
    static GeneralSettings settings;
    return settings;
}

void LoadGeneralSettings()
{
    GeneralSettings& s = GetGeneralSettings();
    s.LastDirectory = GetProfileString(kSection, u"LastDirectory");
    for (int n = 1; n <= GeneralSettings::kRecentFolders; ++n)
        s.RecentFolders[n - 1] = GetProfileString(kSection, PathEntry(n));
    // A FilesSortBy of 0 to 2 is kept; 3 or more, or any negative number, becomes 0.
    s.FilesSortBy = ReadRanged(u"FilesSortBy", s.FilesSortBy, 3, 0);
    s.FilesSortNumerically = ReadFlag(u"FilesSortNumerically", s.FilesSortNumerically);
    s.FilesSortReverse = ReadFlag(u"FilesSortReverse", s.FilesSortReverse);
    // A FilesAfterAction of 0 to 3 is kept; a stored 7 or -2 becomes 3.
    s.FilesAfterAction = ReadRanged(u"FilesAfterAction", s.FilesAfterAction, 4, 3);
    s.PrintedToList = ReadFlag(u"PrintedToList", s.PrintedToList);
    s.PrintedMayReprint = ReadFlag(u"PrintedMayReprint", s.PrintedMayReprint);
}

void SaveGeneralSettings()
{
    const GeneralSettings& s = GetGeneralSettings();
    WriteProfileString(kSection, u"LastDirectory", s.LastDirectory);
    for (int n = 1; n <= GeneralSettings::kRecentFolders; ++n) {
        const CString& folder = s.RecentFolders[n - 1];
        // Null is written for an empty folder rather than an empty string.
        WriteProfileString(kSection, PathEntry(n), folder.IsEmpty() ? nullptr : folder.GetString());
    }
    WriteProfileInt(kSection, u"FilesSortBy", s.FilesSortBy);
    WriteFlag(u"FilesSortNumerically", s.FilesSortNumerically);
    WriteFlag(u"FilesSortReverse", s.FilesSortReverse);
    WriteProfileInt(kSection, u"FilesAfterAction", s.FilesAfterAction);
    WriteFlag(u"PrintedToList", s.PrintedToList);
    WriteFlag(u"PrintedMayReprint", s.PrintedMayReprint);
}
