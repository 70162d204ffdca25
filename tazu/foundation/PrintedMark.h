// A mark on a claimed hot-folder file that its batch was handed to the
// print server, kept with the file itself (an extended attribute), so that
// it survives the station: a station that finds its own claim on a file
// after a crash gives back a file without the mark, to be printed, and
// disposes of a marked one as printed instead of printing it again. A file
// whose disposal was refused keeps its claimed name and its mark.
//
// File systems without extended attributes keep no mark: such a file is
// then given back.
#pragma once

#include "platform/mfc/cstring.h"

// Marks the file printed; false when it cannot be marked.
bool MarkPrinted(const CString& path);
// Takes the mark away (a file claimed anew has not been printed yet).
void ClearPrintedMark(const CString& path);
bool IsMarkedPrinted(const CString& path);
