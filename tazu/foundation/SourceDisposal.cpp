#include "tazu/foundation/SourceDisposal.h"

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "Almek/FileHelpers.h"
#include "Almek/FileObstacle.h"
#include "platform/win32/descriptor.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/folder_below.h"
#include "platform/win32/folder_sharing.h"
#include "platform/win32/last_error.h"
#include "platform/win32/system_info.h"

namespace {

// Collision names tried before giving up; far more than a folder of
// same-named jobs ever holds.
constexpr int kMaxCollisionNames = 9999;

bool IsSeparator(WCHAR ch) { return ch == u'\\' || ch == u'/'; }

// The index of the separator before the file name, or -1.
int LastSeparator(const CString& path)
{
    for (int i = path.GetLength() - 1; i >= 0; --i)
        if (IsSeparator(path[i]))
            return i;
    return -1;
}

CString FolderOf(const CString& path)
{
    const int at = LastSeparator(path);
    return at < 0 ? CString() : path.Left(at);
}

CString NameOf(const CString& path) { return path.Mid(LastSeparator(path) + 1); }

CString Join(const CString& folder, const CString& name)
{
    return folder.IsEmpty() ? name : AddPathSeparator(folder) + name;
}

// A failure at path, with what stands in the way and what to do about it.
CString ObstacleText(const CString& failure, const FileObstacle& obstacle)
{
    return failure + u": " + obstacle.what + u". " + obstacle.RemedySentence();
}

SourceDisposal::Result Ended(SourceDisposal::Outcome outcome, CString path, CString reason = {})
{
    SourceDisposal::Result result;
    result.outcome = outcome;
    result.path = std::move(path);
    result.reason = std::move(reason);
    return result;
}

SourceDisposal::Result Failed(CString path, CString reason)
{
    return Ended(SourceDisposal::Outcome::Failed, std::move(path), std::move(reason));
}

SourceDisposal::Result Refused(CString path, CString reason)
{
    return Ended(SourceDisposal::Outcome::Refused, std::move(path), std::move(reason));
}

// Opens the folder at path as the hot folder's settings name it, for
// renaming files into it.
int OpenFolder(const CString& path)
{
    return ::open(win32::NativePath(path.IsEmpty() ? CString(u".").str() : path.str()).c_str(),
                  O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Renames from to name in the folder open at into (at the path folder)
// without replacing anything; when that name is taken, to the first free
// collision name.
SourceDisposal::Result MoveWithoutReplacing(const CString& from, int into, const CString& folder, const CString& name,
                                            SourceDisposal::Outcome success)
{
    const std::string source = win32::NativePath(from.str());
    for (int n = 1; n <= kMaxCollisionNames; ++n) {
        const CString targetName = n == 1 ? name : MakeCollisionName(name, n);
        if (win32::MoveFileInto(source, into, win32::NativePath(targetName.str())))
            return Ended(success, Join(folder, targetName));
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
            const CString target = Join(folder, targetName);
            return Failed(from, ObstacleText(u"The file cannot be renamed to " + target,
                                             DescribeMoveObstacle(from, target, error)));
        }
    }
    return Failed(from, u"No free name for " + name + u" in " + folder +
                            u". Move the files of that name out of that folder.");
}

// The same into the folder at the path folder.
SourceDisposal::Result MoveWithoutReplacing(const CString& from, const CString& folder, const CString& name,
                                            SourceDisposal::Outcome success)
{
    win32::Descriptor into(OpenFolder(folder));
    if (into.Get() < 0) {
        const DWORD error = win32::ErrorFromErrno(errno);
        return Failed(from, ObstacleText(u"The folder " + folder + u" cannot be opened",
                                         DescribeFileObstacle(folder, error)));
    }
    return MoveWithoutReplacing(from, into.Get(), folder, name, success);
}

// What stands where the subfolder for printed files should be, when it is
// no folder (or a link leads to it).
CString NotAFolderText(const CString& target)
{
    struct stat st {};
    const std::string native = win32::NativePath(target.str());
    CString what = u"a symbolic link or a file stands on the way to it";
    if (::lstat(native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        what = S_ISLNK(st.st_mode) ? u"a symbolic link stands there" : u"a file that is no folder stands there";
    return u"The hot folder moves printed files into " + target + u", but " + what +
           u"; printed files are not moved through it, and the file keeps its claimed name. Remove what "
           u"stands there, so that the station can make the folder.";
}

// Moves the printed file at from into the subfolder of its hot folder
// (fileFolder), made when missing (one level), never reached through a
// link.
SourceDisposal::Result MoveIntoSubfolder(const CString& from, const CString& fileFolder, const CString& subfolder,
                                         const CString& name)
{
    const CString target = GetMoveFolder(fileFolder, subfolder);
    if (target.IsEmpty())
        return Refused(from, u"The hot folder moves printed files into a subfolder, but names no subfolder of its "
                             u"own; the file keeps its claimed name. Name a subfolder in the hot folder's settings.");
    const std::string sub = win32::NativePath(NormalizeSubfolder(subfolder).str());
    const size_t slash = sub.rfind('/');
    const std::string above = slash == std::string::npos ? std::string() : sub.substr(0, slash);
    const std::string last = sub.substr(slash == std::string::npos ? 0 : slash + 1);

    win32::Descriptor base(OpenFolder(fileFolder));
    win32::Descriptor parent(base.Get() < 0 ? -1 : win32::OpenFolderBelow(base.Get(), above));
    win32::SharingShortfall shortfall;
    // Created outright rather than after a look: another source of the
    // same folder may be making it at this moment. Stations run by other
    // users move their printed files into it too.
    if (parent.Get() < 0 || (!win32::MakeSharedFolder(parent.Get(), last, &shortfall) && errno != EEXIST)) {
        if (errno == ELOOP || errno == ENOTDIR)
            return Refused(from, NotAFolderText(target));
        const DWORD error = win32::ErrorFromErrno(errno);
        return Failed(from, ObstacleText(u"The subfolder " + target + u" cannot be created",
                                         DescribeFileObstacle(target, error)));
    }
    win32::Descriptor into(win32::OpenFolderBelow(parent.Get(), last));
    if (into.Get() < 0) {
        if (errno == ELOOP || errno == ENOTDIR)
            return Refused(from, NotAFolderText(target));
        const DWORD error = win32::ErrorFromErrno(errno);
        return Failed(from, ObstacleText(u"The subfolder " + target + u" cannot be opened",
                                         DescribeFileObstacle(target, error)));
    }
    SourceDisposal::Result result = MoveWithoutReplacing(from, into.Get(), target, name, SourceDisposal::Outcome::Moved);
    if (shortfall.groupNotGiven) {
        result.madePath = target;
        result.madeNotice = UnsharedGroupText(target, CString(win32::GroupNameOf(shortfall.folderGroup).c_str()));
    }
    return result;
}

} // namespace

CString NormalizeSubfolder(const CString& subfolder)
{
    CString result = subfolder;
    while (!result.IsEmpty() && IsSeparator(result[result.GetLength() - 1]))
        result = result.Left(result.GetLength() - 1);
    return result;
}

CString ResolvePath(const CString& path)
{
    const std::u16string& text = path.str();
    const bool absolute = !text.empty() && IsSeparator(text[0]);
    std::vector<std::u16string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        const std::u16string part = text.substr(start, end - start);
        if (part == u"..") {
            if (!parts.empty() && parts.back() != u"..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::u16string resolved = absolute ? std::u16string(1, kPathSeparator) : std::u16string();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            resolved += kPathSeparator;
        resolved += parts[i];
    }
    if (resolved.empty())
        return CString(u".");
    return CString(resolved.c_str(), static_cast<int>(resolved.size()));
}

CString GetMoveFolder(const CString& fileFolder, const CString& subfolder)
{
    const CString sub = NormalizeSubfolder(subfolder);
    if (sub.IsEmpty())
        return {};
    const CString target = ResolvePath(Join(fileFolder, sub));
    if (target == ResolvePath(fileFolder.IsEmpty() ? CString(u".") : fileFolder))
        return {};
    return target;
}

bool IsUsablePrefix(const CString& prefix)
{
    return !prefix.IsEmpty() && prefix.FindOneOf(u"\\/") < 0;
}

CString MakeCollisionName(const CString& name, int n)
{
    CString suffix;
    suffix.Format(u"-%d", n);
    const int dot = name.ReverseFind(u'.');
    if (dot <= 0)
        return name + suffix;
    return name.Left(dot) + suffix + name.Mid(dot);
}

SourceDisposal::Result SourceDisposal::Run() const
{
    if (!processed) {
        if (currentPath == foundPath)
            return Ended(Outcome::Untouched, currentPath);
        // Given back, to be found again by a later pass; a job sent since
        // under the same name is left alone.
        return MoveWithoutReplacing(currentPath, FolderOf(foundPath), NameOf(foundPath), Outcome::GivenBack);
    }

    const CString folder = FolderOf(foundPath);
    const CString name = NameOf(foundPath);
    switch (action) {
    case AfterPrinting::Delete:
        if (!DeleteFileW(currentPath)) {
            const DWORD error = GetLastError();
            return Failed(currentPath, ObstacleText(u"The printed file cannot be deleted",
                                                    DescribeFileObstacle(currentPath, error, FileAction::Rename)));
        }
        return Ended(Outcome::Deleted, {});

    case AfterPrinting::Prefix:
        // Without a prefix, or with one that leads into a folder ("./"), the
        // printed file could come back under its own name and be printed
        // again and again.
        if (prefix.IsEmpty())
            return Refused(currentPath, u"The hot folder renames printed files with a prefix, but its prefix is "
                                        u"empty; the file keeps its claimed name. Give the hot folder a prefix "
                                        u"for printed files, or another action after printing.");
        if (!IsUsablePrefix(prefix))
            return Refused(currentPath, u"The hot folder renames printed files with the prefix \"" + prefix +
                                            u"\", which holds a path separator; the file keeps its claimed name. "
                                            u"Give the hot folder a prefix without one.");
        return MoveWithoutReplacing(currentPath, folder, prefix + name, Outcome::Moved);

    case AfterPrinting::Move: return MoveIntoSubfolder(currentPath, folder, subfolder, name);

    default: return Ended(Outcome::Untouched, currentPath);
    }
}
