#include "tazu/foundation/SourceDisposal.h"

#include <cerrno>
#include <string>
#include <vector>

#include "Almek/FileHelpers.h"
#include "Almek/FileObstacle.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/folder_sharing.h"
#include "platform/win32/last_error.h"
#include "platform/win32/messages.h"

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

CString LastErrorText(const WCHAR* what)
{
    return CString(what) + u": " + CString(SystemReasonText(GetLastError()));
}

// The failure to make path, with what stands in the way and what to do
// about it when the folder refused it, as another user's folder does.
CString ObstacleText(const CString& failure, const CString& path, DWORD error)
{
    if (error != ERROR_ACCESS_DENIED)
        return failure + u": " + CString(SystemReasonText(error));
    const FileObstacle obstacle = DescribeFileObstacle(path, error);
    return failure + u": " + obstacle.what + u". " + obstacle.RemedySentence();
}

SourceDisposal::Result Failed(CString path, CString reason)
{
    return {SourceDisposal::Outcome::Failed, std::move(path), std::move(reason)};
}

// Renames from to folder/name without replacing anything; when that name is
// taken, to the first free collision name.
SourceDisposal::Result MoveWithoutReplacing(const CString& from, const CString& folder, const CString& name,
                                            SourceDisposal::Outcome success)
{
    for (int n = 1; n <= kMaxCollisionNames; ++n) {
        const CString target = Join(folder, n == 1 ? name : MakeCollisionName(name, n));
        if (MoveFileExW(from, target, 0))
            return {success, target, {}};
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return Failed(from, ObstacleText(u"The file cannot be renamed to " + target, target, error));
    }
    return Failed(from, u"No free name for " + name + u" in " + folder);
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
            return {Outcome::Untouched, currentPath, {}};
        // Given back, to be found again by a later pass; a job sent since
        // under the same name is left alone.
        return MoveWithoutReplacing(currentPath, FolderOf(foundPath), NameOf(foundPath), Outcome::GivenBack);
    }

    const CString folder = FolderOf(foundPath);
    const CString name = NameOf(foundPath);
    switch (action) {
    case AfterPrinting::Delete:
        if (!DeleteFileW(currentPath))
            return Failed(currentPath, LastErrorText(u"The printed file cannot be deleted"));
        return {Outcome::Deleted, {}, {}};

    case AfterPrinting::Prefix:
        // Without a prefix, or with one that leads into a folder ("./"), the
        // printed file could come back under its own name and be printed
        // again and again.
        if (prefix.IsEmpty())
            return {Outcome::Refused, currentPath,
                    u"The hot folder renames printed files with a prefix, but its prefix is empty; "
                    u"the file keeps its claimed name."};
        if (!IsUsablePrefix(prefix))
            return {Outcome::Refused, currentPath,
                    u"The hot folder renames printed files with the prefix \"" + prefix +
                        u"\", which holds a path separator; the file keeps its claimed name."};
        return MoveWithoutReplacing(currentPath, folder, prefix + name, Outcome::Moved);

    case AfterPrinting::Move: {
        const CString target = GetMoveFolder(folder, subfolder);
        if (target.IsEmpty())
            return {Outcome::Refused, currentPath,
                    u"The hot folder moves printed files into a subfolder, but names no subfolder of "
                    u"its own; the file keeps its claimed name."};
        // Created outright rather than after a look: another source of the
        // same folder may be making it at this moment. Stations run by
        // other users move their printed files into it too.
        if (!win32::MakeSharedFolder(win32::NativePath(target.str())) && errno != EEXIST)
            return Failed(currentPath, ObstacleText(u"The subfolder " + target + u" cannot be created", target,
                                                    win32::ErrorFromErrno(errno)));
        return MoveWithoutReplacing(currentPath, target, name, Outcome::Moved);
    }

    default: return {Outcome::Untouched, currentPath, {}};
    }
}
