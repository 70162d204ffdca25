// Listing a folder by a name pattern, and the size and times of one file,
// with the Win32 calls.
//
// Linux has no hidden or system attribute and lists a folder in no fixed
// order, so a listing gives them the meaning the callers rely on:
// - names beginning with "." are hidden;
// - anything that is neither a regular file nor a folder (a pipe, a socket,
//   a device, a symbolic link that leads nowhere) is a system file;
// - a symbolic link carries FILE_ATTRIBUTE_REPARSE_POINT besides what it
//   leads to, so a walk through subfolders can refuse to follow it;
// - the entries come in the ordinal order of their names, taken when the
//   search starts.
// Names that are not valid UTF-8 cannot be reached through a UTF-16 path and
// are left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/file.h"
#include "platform/win32/types.h"

inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};

// Starts a search for "folder/pattern". The pattern's "*" stands for any
// run of characters and "?" for one; letters match in either case; "*.*"
// matches every name. "." and ".." are listed like any other name. The
// first match goes into data. INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND
// when nothing matches, ERROR_PATH_NOT_FOUND when the folder cannot be read.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
// The next match; FALSE with ERROR_NO_MORE_FILES after the last.
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE search);

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0 };

struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};

// The attributes, times and size of one file or folder, as a listing gives
// them.
BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, void* information);

// -1, 0 or 1 as the first time is earlier than, equal to or later than the
// second.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);

// The names of the folder's entries that no search lists because no UTF-16
// path can name them, as the bytes the file system holds; none when the
// folder cannot be read.
std::vector<std::string> FindUnaddressableNames(LPCWSTR folder);

// Whether name matches a search pattern as FindFirstFileW matches it.
bool MatchesFindPattern(std::u16string_view name, std::u16string_view pattern);
