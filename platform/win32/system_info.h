// The names of this computer and of the user running the station.
#pragma once

#include <string>

#include "platform/win32/types.h"

inline constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;
inline constexpr DWORD UNLEN = 256;

// Stands for the host name when set, even to an empty text, so that several
// stations can run on one computer under names of their own (as the tests
// of stations sharing a hot folder do).
inline constexpr const char* kComputerNameVariable = "RASTELO_COMPUTER_NAME";

// The computer's short name as other stations see it: the host name up to
// its first dot, in upper case, at most MAX_COMPUTERNAME_LENGTH characters.
// size: in, the buffer's length in characters; out, the length copied
// without the terminator, or on ERROR_BUFFER_OVERFLOW the length needed with
// it.
BOOL GetComputerNameW(LPWSTR buffer, DWORD* size);
BOOL GetComputerNameA(LPSTR buffer, DWORD* size);

enum COMPUTER_NAME_FORMAT {
    // The short name of GetComputerNameW.
    ComputerNameNetBIOS = 0,
    // The host name up to its first dot, as it is written and not cut.
    ComputerNameDnsHostname = 1,
};
// The computer's name in the format asked for; sizes as GetComputerNameW,
// but ERROR_MORE_DATA when the buffer is too small.
BOOL GetComputerNameExW(COMPUTER_NAME_FORMAT format, LPWSTR buffer, DWORD* size);

// The login name of the process's effective user. size: in, the buffer's
// length; out, the length with the terminator (needed length on
// ERROR_INSUFFICIENT_BUFFER).
BOOL GetUserNameW(LPWSTR buffer, DWORD* size);
BOOL GetUserNameA(LPSTR buffer, DWORD* size);

namespace win32 {
// The login name of the user with that id; its number when the password
// database has no entry for it (common in containers).
std::u16string UserNameOf(unsigned int uid);
// The name of the group with that id; its number when the group database
// has no entry for it.
std::u16string GroupNameOf(unsigned int gid);
} // namespace win32
