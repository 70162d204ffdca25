/*
 * Takes an advisory lock on a file named after the station name in a folder every user can write,
 * so that a second process of that name is refused with a text for the operator. Acquire builds
 * the path, asks CFileLock for the lock among users and, once it holds it, writes a holder note. A
 * lock violation is described through the holder read from that file; any other error is described
 * as a file that cannot be locked. The destructor removes the file only while the lock is held.
 */
#include "tazu/app/StationLock.h"

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "Almek/FileObstacle.h"
#include "Almek/LockHolderNote.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/unicode.h"
#include "tazu/foundation/StationName.h"

namespace {

// A folder every user may make files in and nobody may remove another's
// from: the sticky bit and write access for all.
bool IsSharedLockFolder(const char* folder)
{
    struct stat st {};
    // A failed stat counts as not shared, so LockFolder falls back to /tmp.
    return ::stat(folder, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
           (st.st_mode & S_IWOTH) == S_IWOTH;
}

CString LockFolder()
{
    // An empty value of the variable counts as unset.
    if (const char* own = std::getenv(kStationLockFolderVariable); own && *own)
        return CString(Utf8ToWide(own).c_str());
    return IsSharedLockFolder("/run/lock") ? CString(u"/run/lock") : CString(u"/tmp");
}

// The name as a file name, whatever it holds.
CString FileNameOf(CString name)
{
    // Both separators become underscores, so the name never adds a folder level to the lock path.
    name.Replace(u'/', u'_');
    name.Replace(u'\\', u'_');
    return name;
}

CString HeldText(const LockHolder& holder)
{
    const CString process = DescribeLockHolder(holder);
    // An empty description leaves out the parenthesis, so the text still reads well when the
    // holder is unknown.
    const CString known = process.IsEmpty() ? CString() : u" (" + process + u")";
    return u"Another station runs on this computer under the name " + DescribeStationName() + known +
           u". Two stations of one name would give back each other's jobs; this one does not start. End the other "
           u"station" + known + u" first, or " + kRenameStationAdvice + u".";
}

CString UnusableText(const CString& path, DWORD error)
{
    const FileObstacle obstacle = DescribeFileObstacle(path, error);
    return u"The station cannot make sure that it is the only one named " + DescribeStationName() +
           u" on this computer, so it does not start: it cannot lock " + path + u": " + obstacle.what + u". " +
           obstacle.RemedySentence(u", then start the station again");
}

} // namespace

bool CStationLock::Acquire(CString& why)
{
    // For example, the name A/B with /run/lock shared gives /run/lock/rastelo-station-A_B.lock.
    const CString path = LockFolder() + u"/rastelo-station-" + FileNameOf(GetStationName()) + u".lock";
    const DWORD error = m_lock.AcquireAmongUsers(path);
    if (error == ERROR_SUCCESS) {
        // The note is written only after the lock is taken, so a refused start never writes over
        // the note that HeldText reads.
        m_lock.WriteNote(MakeLockHolderNote(false));
        return true;
    }
    // Only ERROR_LOCK_VIOLATION means another process holds the lock; any other error means the
    // file could not be locked at all.
    why = error == ERROR_LOCK_VIOLATION ? HeldText(ReadLockHolder(path)) : UnusableText(path, error);
    return false;
}

CStationLock::~CStationLock()
{
    // A failed or never called Acquire leaves nothing held, so no other station's lock file is
    // removed.
    if (m_lock.IsHeld())
        m_lock.RemoveAndRelease();
}
