#include "tazu/app/StationLock.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/messages.h"
#include "platform/win32/regular_file.h"
#include "platform/win32/unicode.h"
#include "tazu/foundation/StationName.h"

namespace {

// A folder every user may make files in and nobody may remove another's
// from: the sticky bit and write access for all.
bool IsSharedLockFolder(const char* folder)
{
    struct stat st {};
    return ::stat(folder, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
           (st.st_mode & S_IWOTH) == S_IWOTH;
}

CString LockFolder()
{
    if (const char* own = std::getenv(kStationLockFolderVariable); own && *own)
        return CString(Utf8ToWide(own).c_str());
    return IsSharedLockFolder("/run/lock") ? CString(u"/run/lock") : CString(u"/tmp");
}

// The name as a file name, whatever it holds.
CString FileNameOf(CString name)
{
    name.Replace(u'/', u'_');
    name.Replace(u'\\', u'_');
    return name;
}

// ", process N" from the note the holder left in the file, when it reads
// as a process id.
CString HolderOf(const CString& path)
{
    std::vector<BYTE> bytes;
    if (!win32::ReadRegularFile(win32::NativePath(path.str()), 32, bytes))
        return {};
    std::string note(bytes.begin(), bytes.end());
    while (!note.empty() && (note.back() == '\n' || note.back() == ' '))
        note.pop_back();
    if (note.empty() || note.find_first_not_of("0123456789") != std::string::npos)
        return {};
    return CString(u" (process ") + CString(Utf8ToWide(note).c_str()) + u")";
}

} // namespace

bool CStationLock::Acquire(CString& why)
{
    const CString path = LockFolder() + u"/rastelo-station-" + FileNameOf(GetStationName()) + u".lock";
    const DWORD error = m_lock.AcquireAmongUsers(path);
    if (error == ERROR_SUCCESS) {
        m_lock.WriteNote(std::to_string(::getpid()) + "\n");
        return true;
    }
    const CString name = DescribeStationName();
    if (error == ERROR_LOCK_VIOLATION)
        why = u"Another station runs on this computer under the name " + name + HolderOf(path) +
              u". Two stations of one name would give back each other's jobs; this one does not start.";
    else
        why = u"The station cannot make sure that it is the only one named " + name + u" on this computer: " +
              path + u" cannot be locked: " + CString(SystemReasonText(error));
    return false;
}

CStationLock::~CStationLock()
{
    if (m_lock.IsHeld())
        m_lock.RemoveAndRelease();
}
