/*
 * Keeps the hot-folder list and two settings in the profile section "Hot". Each folder is one
 * binary value "FolderN", numbered from 1, and "NoFolders" holds the count. LoadHotSettings
 * appends to HotFolders without clearing it, so a second call doubles the list. SaveHotSettings
 * writes the count and every record, then deletes the values left over from a longer list. The
 * schema word at the head of each record lets the reader refuse a record of another major version.
 */
#include "tazu/foundation/Hot.h"

#include <algorithm>
#include <vector>

#include "Almek/Archive.h"
#include "platform/mfc/profile.h"

QList<CHotFolder> HotFolders;
bool HotEnabled = true;
int HotPeriod = 60;

namespace {

// The reader compares only the high byte, so a record that starts with anything from 0x0100 to
// 0x01FF loads.
constexpr WORD kSchema = 0x0100;
constexpr const WCHAR* kSection = u"Hot";
constexpr DWORD kGrowStep = 4000;
// "NoFolders" is read from the profile, where anything may stand; no station
// watches more folders than this, and a larger count must not make us build
// (or delete) millions of records.
constexpr int kMaxFolders = 4096;

CString FolderEntry(int number)
{
    CString entry;
    entry.Format(u"Folder%d", number);
    return entry;
}

} // namespace

CHotFolder::CHotFolder() : id(NewObjectID()) {}

Archive& operator<<(Archive& archive, const CHotFolder& folder)
{
    archive << kSchema << folder.id << folder.description << folder.path << folder.includeSubfolders << folder.enabled
            << folder.batchPrinting << folder.batchWhenIdle << folder.idleMinutes << folder.batchOnTriggerFile
            << folder.triggerFile << folder.batchSort << folder.sortNumerically << folder.sortReverse << folder.packId
            << folder.cropScale << folder.corrections << folder.copies << folder.copiesFromFileName
            << folder.afterPrinting << folder.prefix << folder.subfolder;
    return archive;
}

Archive& operator>>(Archive& archive, CHotFolder& folder)
{
    // For example, 0x0105 & 0xFF00 is 0x0100 and is read, while 0x0200 raises BadSchema before any
    // field is touched.
    if ((archive.ReadSchema() & 0xFF00) != kSchema)
        throw Archive::BadSchema(__FILE__, __LINE__);
    archive >> folder.id >> folder.description >> folder.path >> folder.includeSubfolders >> folder.enabled >>
        folder.batchPrinting >> folder.batchWhenIdle >> folder.idleMinutes >> folder.batchOnTriggerFile >>
        folder.triggerFile >> folder.batchSort >> folder.sortNumerically >> folder.sortReverse >> folder.packId >>
        folder.cropScale >> folder.corrections >> folder.copies >> folder.copiesFromFileName >>
        folder.afterPrinting >> folder.prefix >> folder.subfolder;
    return archive;
}

bool LoadHotFolder(CHotFolder& folder, const WCHAR* entry)
{
    std::vector<BYTE> data;
    // A missing or empty value returns true and leaves the caller's record untouched, which is a
    // default record with a fresh id when LoadHotSettings calls it.
    if (!GetProfileBinary(kSection, entry, data) || data.empty())
        return true;
    try {
        ArchiveMemory archive(data.data(), static_cast<DWORD>(data.size()));
        archive >> folder;
        return true;
    } catch (...) {
        // The fields read so far stay, so the operator can see which folder
        // it was; the rest would be defaults that nobody chose.
        folder.enabled = 0;
        return false;
    }
}

void SaveHotFolder(const CHotFolder& folder, const WCHAR* entry)
{
    ArchiveMemory archive(kGrowStep);
    try {
        archive << folder;
    } catch (...) {
        // Stored as far as it was written.
    }
    // This runs even after a failure, so the value holds whatever bytes were archived before it.
    WriteProfileBinary(kSection, entry, archive.Data(), archive.Size());
}

void LoadHotSettings()
{
    HotEnabled = GetProfileInt(kSection, u"Enabled", 1) != 0;
    HotPeriod = static_cast<int>(GetProfileInt(kSection, u"Period", 60));
    // A negative count runs no loop. A count of 10000 loads 4096 records.
    const int count = std::min(static_cast<int>(GetProfileInt(kSection, u"NoFolders", 0)), kMaxFolders);
    for (int i = 1; i <= count; ++i) {
        CHotFolder folder;
        // The result is ignored: a damaged record is still appended, disabled, so the list keeps
        // its numbering.
        LoadHotFolder(folder, FolderEntry(i));
        HotFolders.append(folder);
    }
}

void SaveHotSettings()
{
    WriteProfileInt(kSection, u"Enabled", HotEnabled ? 1 : 0);
    WriteProfileInt(kSection, u"Period", HotPeriod);
    // The previous count is read before it is overwritten, so the last loop knows which values to
    // delete. For example, with 5 stored and 3 in the list, Folder4 and Folder5 are removed.
    const int old = std::min(static_cast<int>(GetProfileInt(kSection, u"NoFolders", 0)), kMaxFolders);
    const int count = static_cast<int>(HotFolders.size());
    WriteProfileInt(kSection, u"NoFolders", count);
    for (int i = 0; i < count; ++i)
        SaveHotFolder(HotFolders[i], FolderEntry(i + 1));
    for (int i = count + 1; i <= old; ++i)
        WriteProfileString(kSection, FolderEntry(i), nullptr);
}
