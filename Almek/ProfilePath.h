// Profile names and the colour directory: the device profile name of a DC,
// the colour directory, and paths of profiles relative to it.
//
// The colour directory is a POSIX folder here. Both "/" and "\" count as
// separators (the file layer reads "\" as "/"), and "/" is the separator
// written. Besides the Windows forms (a drive letter, a colon and a
// separator; two separators and a server name; two separators, "?" and a
// separator), a path starting with one separator is an absolute path from
// the root. File names are compared with their letter case, as the file
// system compares them.
#pragma once

#include "platform/gdi/types.h"
#include "platform/mfc/cstring.h"

// The DC's device profile name; false (text emptied) when it cannot be had.
bool GetICMProfileName(HDC dc, CString& name);

// The colour directory; false (text emptied) when it cannot be had.
bool GetColorDirectory(CString& folder);

// Classifies and optionally tidies a path: -1 absolute, 1 relative (an empty
// path too), 0 invalid (last error ERROR_INVALID_NAME; the path is left as
// it was). Fixing turns every separator into "/" and collapses runs of them
// (a UNC path keeps its two leading ones); trimming removes trailing
// separators, except the one that is the root.
int NormalizePath(CString& path, bool fixSeparators, bool trimSeparators);

// A path inside the colour directory becomes the part after the directory
// and its separator; any other path is only normalised. False when the
// colour directory cannot be had or the path is invalid (ERROR_INVALID_NAME).
bool MakeProfilePathRelative(CString& path);
