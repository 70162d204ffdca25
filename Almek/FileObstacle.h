// What keeps the station from making, opening or locking a file of its own
// in a folder that others share (a lock file, a record, a printed file's
// new place), in words an operator can act on: what stands in the way, and
// what to do about it.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

struct FileObstacle {
    // "a directory stands under that name", "... is on a read-only file
    // system"; the system's reason when nothing more is known.
    CString what;
    // "remove it", "make room on it"; every explanation has one.
    CString remedy;

    // The remedy as a sentence of its own, "Remove it" + rest.
    CString RemedySentence(const CString& rest = {}) const;
};

// What the station was doing at the path: making, opening or locking a
// file there; or renaming or removing the file there, which asks nothing
// of the file's own permissions, only of its folder (and, in a folder with
// the sticky bit, that the file or the folder be this user's).
enum class FileAction { Open, Rename };

// What can be seen at a path and its folder that explains a failure there.
struct ObstacleFacts {
    enum class Kind { Nothing, File, Directory, Link, Pipe, Socket, Device };
    // A mark that keeps a file or folder from every change, whoever asks.
    enum class Mark { None, Immutable, AppendOnly };

    // The path the facts are of, and its folder as the path names it ("."
    // for a bare name).
    CString path;
    CString folder;
    // This process's user.
    CString user;

    // What lies at the path itself; for a file, its mark, whose it is and
    // whether this user may read and write it.
    Kind kind = Kind::Nothing;
    Mark fileMark = Mark::None;
    CString fileOwner;
    bool fileUsable = true;
    // This user owns the file, or may act as its owner (root).
    bool fileOwnedByUser = true;

    // The folder's owner, permission bits and mark, and whether this user
    // may make and remove names in it.
    CString folderOwner;
    unsigned int folderMode = 0;
    Mark folderMark = Mark::None;
    bool folderWritable = true;
    bool folderOwnedByUser = true;
};

// Looks at path and its folder as they are now.
ObstacleFacts ReadObstacleFacts(const CString& path);

// Explains error, the Win32 code of the failure to do action at the path
// the facts are of. Whatever stands at the path itself (anything but a
// regular file) is named first, as it explains most failures; a mark
// before permissions, as it holds whatever they say.
FileObstacle ExplainFileObstacle(const ObstacleFacts& facts, DWORD error, FileAction action = FileAction::Open);

// ExplainFileObstacle of the facts at path as they are now.
FileObstacle DescribeFileObstacle(const CString& path, DWORD error, FileAction action = FileAction::Open);

// Explains the failure to rename the file at from to to: what keeps the
// file where it is (its mark, its folder's mark or sticky bit, a folder
// this user may not write) before what stands where it was to go; a file
// no longer at from is told as such, not as a fault of the target.
FileObstacle ExplainMoveObstacle(const ObstacleFacts& from, const ObstacleFacts& to, DWORD error);
FileObstacle DescribeMoveObstacle(const CString& from, const CString& to, DWORD error);

// What the operator is told of a file or folder made at path that could
// not be given its folder's group, the group named group.
CString UnsharedGroupText(const CString& path, const CString& group);
