#include "Almek/FileObstacle.h"

#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Almek/FileHelpers.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/messages.h"
#include "platform/win32/system_info.h"

namespace {

using Kind = ObstacleFacts::Kind;
using Mark = ObstacleFacts::Mark;

Kind KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return Kind::File;
    if (S_ISDIR(mode))
        return Kind::Directory;
    if (S_ISLNK(mode))
        return Kind::Link;
    if (S_ISFIFO(mode))
        return Kind::Pipe;
    return S_ISSOCK(mode) ? Kind::Socket : Kind::Device;
}

Mark MarkOf(const struct statx& st)
{
    const auto marks = st.stx_attributes_mask & st.stx_attributes;
    if (marks & STATX_ATTR_IMMUTABLE)
        return Mark::Immutable;
    return (marks & STATX_ATTR_APPEND) ? Mark::AppendOnly : Mark::None;
}

bool Look(const std::string& path, struct statx& st)
{
    return ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MODE | STATX_UID, &st) == 0;
}

// Whether this process, as it runs (its effective user and groups), may
// do what mode asks at path.
bool MayDo(const std::string& path, int mode)
{
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

// Whether this process may act as the owner of what uid owns.
bool IsUsersOwn(unsigned int uid) { return uid == ::geteuid() || ::geteuid() == 0; }

CString UserNamed(unsigned int uid) { return CString(win32::UserNameOf(uid).c_str()); }

CString ReasonOf(DWORD error)
{
    std::u16string reason = SystemReasonText(error);
    while (!reason.empty() && (reason.back() == u'.' || reason.back() == u' '))
        reason.pop_back();
    return CString(reason.c_str());
}

CString KindText(Kind kind)
{
    switch (kind) {
    case Kind::Directory: return u"a directory";
    case Kind::Link: return u"a symbolic link";
    case Kind::Pipe: return u"a pipe";
    case Kind::Socket: return u"a socket";
    default: return u"a device file";
    }
}

CString MarkText(Mark mark) { return mark == Mark::Immutable ? u"immutable" : u"append-only"; }

// Whether a shell takes ch, anywhere in a word, as itself.
bool IsPlainInShell(char16_t ch)
{
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch >= 0x80 ||
           CString(u"/._-+=:,@%#~").Find(static_cast<WCHAR>(ch)) >= 0;
}

// path as one word a shell takes as it stands: as it is when nothing in it
// means anything to a shell, else in single quotes, a quote in it closed,
// escaped and opened again. A word that begins with "~" or "#" is quoted:
// there a shell reads a home folder or a comment.
CString ShellWord(const CString& path)
{
    const std::u16string& text = path.str();
    bool plain = !text.empty() && text[0] != u'~' && text[0] != u'#';
    for (const char16_t ch : text)
        plain = plain && IsPlainInShell(ch);
    if (plain)
        return path;
    std::u16string quoted = u"'";
    for (const char16_t ch : text)
        quoted += ch == u'\'' ? std::u16string(u"'\\''") : std::u16string(1, ch);
    quoted += u'\'';
    return CString(quoted.c_str(), static_cast<int>(quoted.size()));
}

// The remedy of a mark on the file or folder at path, with the command
// that removes it, to be pasted into a shell.
CString UnmarkRemedy(Mark mark, const CString& path)
{
    const CString command = mark == Mark::Immutable ? u"chattr -i " : u"chattr -a ";
    return u"remove that mark from " + path + u" (" + command + ShellWord(path) + u")";
}

CString ModeText(unsigned int mode)
{
    CString text;
    text.Format(u"%04o", mode & 07777);
    return text;
}

// The folder's sticky bit keeps this user from renaming or removing the
// file: neither the file nor the folder is this user's.
bool StickyKeepsOut(const ObstacleFacts& facts)
{
    return facts.kind == Kind::File && (facts.folderMode & S_ISVTX) && !facts.fileOwnedByUser &&
           !facts.folderOwnedByUser;
}

// Why this user was refused, where what is seen says more than that it
// was: a mark holds whoever asks; then the permissions that action needs.
std::optional<FileObstacle> ExplainSeenRefusal(const ObstacleFacts& facts, FileAction action)
{
    if (facts.kind == Kind::File && facts.fileMark != Mark::None)
        return FileObstacle{u"the file there is marked " + MarkText(facts.fileMark),
                            UnmarkRemedy(facts.fileMark, facts.path)};
    if (facts.folderMark != Mark::None)
        return FileObstacle{facts.folder + u" is marked " + MarkText(facts.folderMark),
                            UnmarkRemedy(facts.folderMark, facts.folder)};
    if (action == FileAction::Rename && StickyKeepsOut(facts))
        return FileObstacle{facts.folder + u" has the sticky bit (mode " + ModeText(facts.folderMode) +
                                u"), where only a file's owner may rename or remove it, and the file there is the "
                                u"user " + facts.fileOwner + u"'s, not this user's (" + facts.user + u")",
                            u"have the files there made by the user " + facts.user +
                                u", run the station as the file's owner, or clear the folder's sticky bit "
                                u"(chmod -t " + facts.folder + u")"};
    if (action == FileAction::Open && facts.kind == Kind::File && !facts.fileUsable)
        return FileObstacle{u"the file there is the user " + facts.fileOwner + u"'s, and this user (" + facts.user +
                                u") may not read and write it",
                            u"let this user read and write it"};
    if (!facts.folderWritable)
        return FileObstacle{u"this user (" + facts.user + u") may not make files in " + facts.folder +
                                u" (the user " + facts.folderOwner + u"'s folder, mode " +
                                ModeText(facts.folderMode) + u")",
                            u"let this user write to that folder"};
    return std::nullopt;
}

FileObstacle ExplainRefusal(const ObstacleFacts& facts, FileAction action)
{
    if (std::optional<FileObstacle> seen = ExplainSeenRefusal(facts, action))
        return *seen;
    return {ReasonOf(ERROR_ACCESS_DENIED), u"let this user reach " + facts.folder + u" and write to it"};
}

// The file to rename, move or remove went before it could be: something
// else moved or removed it.
FileObstacle LeftItsName(const CString& path)
{
    return {u"the file has left the name " + path + u" (something else moved or removed it)",
            u"nothing is to be made for it; look for the file where it went"};
}

} // namespace

ObstacleFacts ReadObstacleFacts(const CString& path)
{
    ObstacleFacts facts;
    facts.path = path;
    facts.folder = GetPathFolder(path);
    if (facts.folder.IsEmpty())
        facts.folder = u".";
    facts.user = UserNamed(::geteuid());
    const std::string native = win32::NativePath(path.str());
    const std::string folder = win32::NativePath(facts.folder.str());
    struct statx st {};
    if (Look(native, st)) {
        facts.kind = KindOf(st.stx_mode);
        facts.fileMark = MarkOf(st);
        facts.fileOwner = UserNamed(st.stx_uid);
        facts.fileUsable = MayDo(native, R_OK | W_OK);
        facts.fileOwnedByUser = IsUsersOwn(st.stx_uid);
    }
    if (Look(folder, st)) {
        facts.folderOwner = UserNamed(st.stx_uid);
        facts.folderMode = st.stx_mode;
        facts.folderMark = MarkOf(st);
        facts.folderWritable = MayDo(folder, W_OK | X_OK);
        facts.folderOwnedByUser = IsUsersOwn(st.stx_uid);
    }
    return facts;
}

FileObstacle ExplainFileObstacle(const ObstacleFacts& facts, DWORD error, FileAction action)
{
    if (facts.kind != Kind::Nothing && facts.kind != Kind::File)
        return {KindText(facts.kind) + u" stands under that name instead of a file", u"remove it"};
    const CString& folder = facts.folder;
    switch (error) {
    case ERROR_ACCESS_DENIED: return ExplainRefusal(facts, action);
    case ERROR_WRITE_PROTECT: return {folder + u" is on a read-only file system", u"make it writable again"};
    case ERROR_DISK_FULL:
        return {u"the disk of " + folder + u" is full (no space or no free file entry left)", u"make room on it"};
    case ERROR_NOT_SUPPORTED:
        return {u"the file system of " + folder +
                    u" gives no locks (a share mounted without them, or one whose lock service is not running)",
                u"mount it with locks, or start its lock service"};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        // A file to rename or remove that went from a folder that is there:
        // no folder is missing for the operator to make.
        if (action == FileAction::Rename && facts.kind == Kind::Nothing && S_ISDIR(facts.folderMode))
            return LeftItsName(facts.path);
        return {folder + u" is not there, or is no folder", u"make that folder"};
    default: return {ReasonOf(error), u"have " + folder + u" and its disk checked"};
    }
}

FileObstacle DescribeFileObstacle(const CString& path, DWORD error, FileAction action)
{
    return ExplainFileObstacle(ReadObstacleFacts(path), error, action);
}

FileObstacle ExplainMoveObstacle(const ObstacleFacts& from, const ObstacleFacts& to, DWORD error)
{
    if (error == ERROR_ACCESS_DENIED)
        if (std::optional<FileObstacle> seen = ExplainSeenRefusal(from, FileAction::Rename))
            return *seen;
    // Something not found, and nothing at from: the file went before it
    // could be moved, whatever stands where it was to go; no folder is
    // missing for the operator to make.
    if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && from.kind == Kind::Nothing)
        return LeftItsName(from.path);
    return ExplainFileObstacle(to, error, FileAction::Rename);
}

FileObstacle DescribeMoveObstacle(const CString& from, const CString& to, DWORD error)
{
    return ExplainMoveObstacle(ReadObstacleFacts(from), ReadObstacleFacts(to), error);
}

CString UnsharedGroupText(const CString& path, const CString& group)
{
    return u"The station made " + path + u" in its user's own group, not in the group " + group +
           u" of its folder, as this user (" + UserNamed(::geteuid()) +
           u") is not in that group: stations run by other users may be shut out of it. Add this user to the "
           u"group " + group + u", or give it that group (chgrp " + group + u" " + path + u").";
}

CString FileObstacle::RemedySentence(const CString& rest) const
{
    CString sentence = remedy;
    if (!sentence.IsEmpty() && sentence[0] >= u'a' && sentence[0] <= u'z')
        sentence.SetAt(0, static_cast<WCHAR>(sentence[0] - u'a' + u'A'));
    return sentence + rest + u".";
}
