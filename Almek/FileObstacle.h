// What keeps the station from making, opening or locking a file of its own
// in a folder that others share (a lock file, a record), in words an
// operator can act on: what stands in the way, and what to do about it.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

struct FileObstacle {
    // "a directory stands under that name", "... is on a read-only file
    // system"; the system's reason when nothing more is known.
    CString what;
    // "remove it", "make room on its disk"; empty when nothing is known
    // that would help.
    CString remedy;

    // The remedy as a sentence of its own, "Remove it" + rest; empty when
    // there is none.
    CString RemedySentence(const CString& rest = {}) const;
};

// path: the file that could not be made, opened or locked; error: the Win32
// code of that failure. Whatever stands at path itself (anything but a
// regular file) is named first, as it explains most failures.
FileObstacle DescribeFileObstacle(const CString& path, DWORD error);
