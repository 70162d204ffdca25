// Files over POSIX file descriptors with the Win32 calling conventions the
// station uses. Paths are UTF-16; either separator is accepted.
#pragma once

#include <string>

#include "platform/win32/types.h"

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;

inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD FILE_SHARE_DELETE = 0x4;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
inline constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000u;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;

// Opens or creates a file. Share modes are honoured as far as Linux allows:
// denying write sharing fails with ERROR_SHARING_VIOLATION while another open
// file description writes to the file (tested with a lease where the file
// system offers leases), and a share mode of 0 also fails while anyone else
// has the file open. Nothing stops others opening it afterwards.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, void* security, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

// Reads up to count bytes; fewer only at the end of the file.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read, void* overlapped);
// Writes all count bytes or fails.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written, void* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method);
// Cuts or extends the file at the current position.
BOOL SetEndOfFile(HANDLE file);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
BOOL FlushFileBuffers(HANDLE file);
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);

BOOL DeleteFileW(LPCWSTR path);
// Renames a file. Without MOVEFILE_REPLACE_EXISTING an existing target is
// never replaced (ERROR_ALREADY_EXISTS), even against a concurrent creator.
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
DWORD GetFileAttributesW(LPCWSTR path);
BOOL CreateDirectoryW(LPCWSTR path, void* security);
BOOL RemoveDirectoryW(LPCWSTR path);

// The temporary folder, ending in a separator. With a buffer too small the
// result is the size needed, terminator included; else the length copied.
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);
// Makes "<folder>/<up to 3 prefix characters><hex number>.TMP". With a
// number of 0 a free number is chosen and the empty file created; otherwise
// the name is only composed. Returns the number used, or 0 on failure.
UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, std::u16string& name);

namespace win32 {

// The POSIX path of a UTF-16 path: UTF-8 with backslashes as slashes.
std::string NativePath(std::u16string_view path);
// The Win32 code of an errno value.
DWORD ErrorFromErrno(int err);
// The descriptor behind a file handle, or -1 (ERROR_INVALID_HANDLE).
int FileDescriptorOf(HANDLE file);
// A FILETIME (100 ns since 1601) of a POSIX time.
FILETIME FileTimeFromTimespec(long long seconds, long nanoseconds);
// Renames the file at from to name in the folder open at folder (AT_FDCWD:
// name is a path), never replacing what is there (ERROR_ALREADY_EXISTS),
// as MoveFileExW does without MOVEFILE_REPLACE_EXISTING.
BOOL MoveFileInto(const std::string& from, int folder, const std::string& name);

} // namespace win32
