// What becomes of a hot-folder file when the station lets go of it: a file
// whose batch was not printed goes back to the hot folder under the name it
// was found with; a printed one is deleted, given a prefix or moved into a
// subfolder, as its hot folder says. No file operation here ever replaces
// an existing file: on a collision the file takes a free name instead. The
// subfolder is never reached through a symbolic link, which another user
// of a shared hot folder could put in its place.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

// The after-printing actions of a hot folder.
namespace AfterPrinting {
inline constexpr LONG None = 0;
inline constexpr LONG Delete = 1;
inline constexpr LONG Prefix = 2;
inline constexpr LONG Move = 3;
} // namespace AfterPrinting

struct SourceDisposal {
    CString foundPath;
    CString currentPath;
    bool processed = false;
    LONG action = AfterPrinting::None;
    CString prefix;
    CString subfolder;

    enum class Outcome {
        // Nothing to do: never claimed, or no action.
        Untouched,
        GivenBack,
        Deleted,
        // Renamed with the prefix or moved into the subfolder.
        Moved,
        // The hot folder's settings would put the file back under its own
        // name; it keeps its claimed name.
        Refused,
        // A file operation failed; the file is where it was.
        Failed,
    };

    struct Result {
        Outcome outcome = Outcome::Untouched;
        // Where the file is afterwards (empty once deleted).
        CString path;
        // Why the file was not disposed of, for Refused and Failed: the
        // cause and what to do about it.
        CString reason;
        // What was made on the way that the operator is to hear of though
        // the file went (a subfolder that could not be given its folder's
        // group), and the text; empty when nothing.
        CString madePath;
        CString madeNotice;

        // Whether the file left the name it had.
        bool Gone() const
        {
            return outcome == Outcome::GivenBack || outcome == Outcome::Deleted || outcome == Outcome::Moved;
        }
    };

    Result Run() const;
};

// The subfolder of the move action without trailing separators, the one
// form in which it is both compared and joined.
CString NormalizeSubfolder(const CString& subfolder);

// The path with its separators made single and native and its "." and ".."
// parts resolved by their names alone (links are not followed).
CString ResolvePath(const CString& path);

// The folder, resolved, into which the move action puts a printed file of
// fileFolder; empty when the subfolder names no folder or comes back to
// fileFolder itself, which the action refuses (the file would be found and
// printed again).
CString GetMoveFolder(const CString& fileFolder, const CString& subfolder);

// Whether the prefix action can use the prefix: not empty, and without a
// separator, which would put the file into another folder or back under
// its own name.
bool IsUsablePrefix(const CString& prefix);

// The name used on the n-th collision (n >= 2) for a file called name:
// "-n" before the extension, so it still matches "@*.kpj", and without
// parentheses, so it never reads as a copy count.
CString MakeCollisionName(const CString& name, int n);
