// The file-list values of the "General" section: the last directory, ten
// recent folders, how a file list is sorted, what happens after printing and
// how printed files are listed. Nothing in the station uses them; a run reads
// them at start and writes them back at exit, brought into their ranges.
#pragma once

#include <array>

#include "platform/mfc/cstring.h"

struct GeneralSettings {
    static constexpr int kRecentFolders = 10;

    CString LastDirectory;
    std::array<CString, kRecentFolders> RecentFolders; // Path1 to Path10
    int FilesSortBy = 1;                                // 0 to 2
    bool FilesSortNumerically = false;
    bool FilesSortReverse = false;
    int FilesAfterAction = 0; // 0 to 3
    bool PrintedToList = true;
    bool PrintedMayReprint = true;
};

// The process's record, used on the GUI thread only.
GeneralSettings& GetGeneralSettings();

// Reads the record from the profile; a missing value keeps the field's
// current value.
void LoadGeneralSettings();
// Writes the record to the profile; an empty recent folder removes its value.
void SaveGeneralSettings();
