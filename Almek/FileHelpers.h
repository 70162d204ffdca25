// Path splitting and joining, file-name sanitising, temporary files and the
// folder browser. "\", "/" and ":" end a folder part; only "\" and "/" count
// as a trailing separator.
#pragma once

#include "platform/mfc/cstring.h"

class QWidget;

// The separator AddPathSeparator appends: the native one of this platform.
inline constexpr WCHAR kPathSeparator = u'/';

// The part after the last separator that stands before the final character,
// so a path ending in a separator gives its last folder with the separator.
CString GetPathFileName(const CString& path);
// The file name without folder and extension; a file name's leading dot
// does not start an extension.
CString GetPathFileTitle(const CString& path);
// The part before the last separator (excluded); empty when there is none.
CString GetPathFolder(const CString& path);
// The path ending in one separator (unchanged when empty).
CString AddPathSeparator(const CString& path);
// The path without one trailing "\" or "/".
CString RemovePathSeparator(const CString& path);
// The text with each of  " \ / : | > < ? *  replaced by "_".
CString SanitizeFileName(const CString& text);

// The system temporary folder, ending in a separator; false (text emptied,
// the error kept for GetLastError) when it cannot be found.
bool GetTempFolder(CString& folder);
// A temporary file name in folder (the temporary folder when empty). With a
// unique number of 0 a free name is chosen and the empty file created.
// False only when the temporary folder cannot be found; when the name
// cannot be made the text is empty, so callers test the text.
bool MakeTempFileName(const CString& folder, const CString& prefix, UINT unique, CString& name);

// Asks for a folder, starting at initialFolder; Cancel gives initialFolder.
CString BrowseForFolder(QWidget* owner, const CString& initialFolder, const CString& title);
