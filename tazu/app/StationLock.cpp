#include "tazu/app/StationLock.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/rpc/pipe_address.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/messages.h"
#include "platform/win32/system_info.h"
#include "platform/win32/unicode.h"

namespace {

// Makes the runtime folder (its last part only) private to this user, or
// checks that it is; empty, else why not.
std::string PrepareRuntimeFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return "cannot make " + folder + ": " + std::strerror(errno);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return "cannot read " + folder + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return folder + " is not a folder private to this user";
    return {};
}

CString ComputerName()
{
    WCHAR name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size))
        return {};
    CString text(name);
    // A file name, whatever the name holds.
    text.Replace(u'/', u'_');
    text.Replace(u'\\', u'_');
    return text;
}

} // namespace

bool CStationLock::Acquire(CString& why)
{
    const CString name = ComputerName();
    const std::string folder = rpc::PipeFolder();
    if (const std::string problem = PrepareRuntimeFolder(folder); !problem.empty()) {
        why = u"The station cannot make sure that it is the only one named \"" + name + u"\" on this computer: " +
              CString(Utf8ToWide(problem).c_str()) + u".";
        return false;
    }
    const CString path = CString(Utf8ToWide(folder).c_str()) + u"/station-" + name + u".lock";
    const DWORD error = m_lock.Acquire(path, true);
    if (error == ERROR_SUCCESS)
        return true;
    if (error == ERROR_LOCK_VIOLATION)
        why = u"Another station runs on this computer under the name \"" + name +
              u"\". Two stations of one name would give back each other's jobs; this one does not start.";
    else
        why = u"The station cannot make sure that it is the only one named \"" + name + u"\" on this computer: " +
              path + u" cannot be locked: " + CString(SystemReasonText(error));
    return false;
}
