#include "platform/win32/system_info.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"

namespace {

// The name the user or group database gives id; its number when the
// database has no entry for it (common in containers).
template <auto Name, class Entry, class Id>
std::u16string NameFromDatabase(int (*lookup)(Id, Entry*, char*, size_t, Entry**), Id id)
{
    std::vector<char> buffer(16384);
    Entry entry{};
    Entry* found = nullptr;
    if (lookup(id, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->*Name)
        return Utf8ToWide(found->*Name);
    return Utf8ToWide(std::to_string(id));
}

// The host name (or its stand-in) up to its first dot, as it is written.
std::u16string HostName()
{
    std::string name;
    if (const char* stand_in = std::getenv(kComputerNameVariable)) {
        name = stand_in;
    } else {
        char host[HOST_NAME_MAX + 1] = {};
        if (::gethostname(host, sizeof host - 1) != 0)
            return {};
        name = host;
    }
    return Utf8ToWide(name.substr(0, name.find('.')));
}

std::u16string ComputerName()
{
    std::u16string wide = ToUpper(HostName());
    if (wide.size() > MAX_COMPUTERNAME_LENGTH)
        wide.resize(MAX_COMPUTERNAME_LENGTH);
    return wide;
}

std::u16string UserName() { return win32::UserNameOf(::geteuid()); }

// Copies text with its terminator when it fits. Computer-name convention:
// size out is the length without the terminator, or the needed length with it.
template <class Char, class Text>
BOOL CopyComputerName(const Text& text, Char* buffer, DWORD* size)
{
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD needed = static_cast<DWORD>(text.size()) + 1;
    if (!buffer || *size < needed) {
        *size = needed;
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    *size = needed - 1;
    return TRUE;
}

// The extended convention: as the computer name's, but ERROR_MORE_DATA
// when the buffer is too small.
BOOL CopyComputerNameEx(const std::u16string& text, LPWSTR buffer, DWORD* size)
{
    if (CopyComputerName(text, buffer, size))
        return TRUE;
    if (GetLastError() == ERROR_BUFFER_OVERFLOW)
        SetLastError(ERROR_MORE_DATA);
    return FALSE;
}

// User-name convention: size out is the length with the terminator.
template <class Char, class Text>
BOOL CopyUserName(const Text& text, Char* buffer, DWORD* size)
{
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD needed = static_cast<DWORD>(text.size()) + 1;
    if (!buffer || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    *size = needed;
    return TRUE;
}

} // namespace

BOOL GetComputerNameW(LPWSTR buffer, DWORD* size) { return CopyComputerName(ComputerName(), buffer, size); }
BOOL GetComputerNameA(LPSTR buffer, DWORD* size) { return CopyComputerName(WideToAnsi(ComputerName()), buffer, size); }
BOOL GetComputerNameExW(COMPUTER_NAME_FORMAT format, LPWSTR buffer, DWORD* size)
{
    switch (format) {
    case ComputerNameNetBIOS: return CopyComputerNameEx(ComputerName(), buffer, size);
    case ComputerNameDnsHostname: return CopyComputerNameEx(HostName(), buffer, size);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
BOOL GetUserNameW(LPWSTR buffer, DWORD* size) { return CopyUserName(UserName(), buffer, size); }
BOOL GetUserNameA(LPSTR buffer, DWORD* size) { return CopyUserName(WideToAnsi(UserName()), buffer, size); }

std::u16string win32::UserNameOf(unsigned int uid) { return NameFromDatabase<&passwd::pw_name>(::getpwuid_r, uid); }

std::u16string win32::GroupNameOf(unsigned int gid) { return NameFromDatabase<&group::gr_name>(::getgrgid_r, gid); }
