#include "Almek/FileObstacle.h"

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "Almek/FileHelpers.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/messages.h"

namespace {

// What lies at path when it is not a regular file; empty otherwise (also
// when nothing is there).
CString KindInTheWay(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return u"a directory";
    if (S_ISLNK(st.st_mode))
        return u"a symbolic link";
    if (S_ISFIFO(st.st_mode))
        return u"a pipe";
    if (S_ISSOCK(st.st_mode))
        return u"a socket";
    return u"a device file";
}

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

CString ReasonOf(DWORD error)
{
    std::u16string reason = SystemReasonText(error);
    while (!reason.empty() && (reason.back() == u'.' || reason.back() == u' '))
        reason.pop_back();
    return CString(reason.c_str());
}

} // namespace

FileObstacle DescribeFileObstacle(const CString& path, DWORD error)
{
    const std::string native = win32::NativePath(path.str());
    CString folder = GetPathFolder(path);
    if (folder.IsEmpty())
        folder = u".";
    if (const CString kind = KindInTheWay(native); !kind.IsEmpty())
        return {kind + u" stands under that name instead of a file", u"remove it"};
    switch (error) {
    case ERROR_ACCESS_DENIED:
        if (IsRegularFile(native))
            return {u"the file there may not be opened by this user (it may be another user's)",
                    u"remove it, or let this user read and write it"};
        return {u"this user may not make files in " + folder, u"let this user write to that folder"};
    case ERROR_WRITE_PROTECT:
        return {folder + u" is on a read-only file system", u"make it writable again"};
    case ERROR_DISK_FULL:
        return {u"the disk of " + folder + u" is full (no space or no free file entry left)",
                u"make room on it"};
    case ERROR_NOT_SUPPORTED:
        return {u"the file system of " + folder + u" keeps no locks (a share mounted without them)",
                u"mount it with locks"};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return {folder + u" is not there, or is no folder", u"make that folder"};
    default:
        return {ReasonOf(error), {}};
    }
}

CString FileObstacle::RemedySentence(const CString& rest) const
{
    if (remedy.IsEmpty())
        return {};
    CString sentence = remedy;
    if (sentence[0] >= u'a' && sentence[0] <= u'z')
        sentence.SetAt(0, static_cast<WCHAR>(sentence[0] - u'a' + u'A'));
    return sentence + rest + u".";
}
