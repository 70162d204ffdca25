/*
 * Wraps one open key handle in CRegKey and forwards each call to the registry functions on m_hKey.
 * Ownership moves only through Attach and Detach: Attach closes whatever is held first, and Detach
 * hands the handle out and leaves null. Open, Create, the move operations and Close are built on
 * those two. The typed Query and Set methods add type and size checks on top of RegQueryValueExW
 * and RegSetValueExW.
 */
#include "platform/registry/reg_key.h"

#include <cstring>
#include <utility>

#include "platform/win32/error_codes.h"
#include "platform/win32/unicode.h"

CRegKey& CRegKey::operator=(CRegKey&& other) noexcept
{
    if (this != &other)
        Attach(other.Detach());
    return *this;
}

LONG CRegKey::Open(HKEY parent, LPCWSTR name, REGSAM access)
{
    HKEY key = nullptr;
    const LONG status = RegOpenKeyExW(parent, name, 0, access, &key);
    // Attaches only on success, so a failed Open keeps whatever key was held before.
    if (status == ERROR_SUCCESS)
        Attach(key);
    return status;
}

LONG CRegKey::Create(HKEY parent, LPCWSTR name, LPWSTR keyClass, DWORD options, REGSAM access, void* security,
                     DWORD* disposition)
{
    HKEY key = nullptr;
    const LONG status = RegCreateKeyExW(parent, name, 0, keyClass, options, access, security, &key, disposition);
    if (status == ERROR_SUCCESS)
        Attach(key);
    return status;
}

LONG CRegKey::Close()
{
    HKEY key = Detach();
    // Detaching first leaves m_hKey null even when RegCloseKey fails; an empty wrapper closes with
    // ERROR_SUCCESS.
    return key ? RegCloseKey(key) : ERROR_SUCCESS;
}

void CRegKey::Attach(HKEY key)
{
    Close();
    m_hKey = key;
}

HKEY CRegKey::Detach() { return std::exchange(m_hKey, nullptr); }

LONG CRegKey::QueryValue(LPCWSTR name, DWORD* type, void* data, ULONG* bytes) const
{
    return RegQueryValueExW(m_hKey, name, nullptr, type, static_cast<BYTE*>(data), bytes);
}

LONG CRegKey::QueryStringValue(LPCWSTR name, LPWSTR value, ULONG* chars) const
{
    if (!chars)
        return ERROR_INVALID_PARAMETER;
    std::u16string text;
    // Going through the string overload gives this one the same type check and trailing-zero
    // trimming.
    const LONG status = QueryStringValue(name, text);
    if (status != ERROR_SUCCESS)
        return status;
    // Counts the terminator, so "abc" needs 4. A null value is a size query and succeeds with
    // *chars set; a buffer too small gets ERROR_MORE_DATA and the same count.
    const ULONG needed = static_cast<ULONG>(text.size()) + 1;
    if (!value || *chars < needed) {
        *chars = needed;
        return value ? ERROR_MORE_DATA : ERROR_SUCCESS;
    }
    std::memcpy(value, text.c_str(), needed * sizeof(WCHAR));
    *chars = needed;
    return ERROR_SUCCESS;
}

LONG CRegKey::QueryStringValue(LPCWSTR name, std::u16string& value) const
{
    value.clear();
    DWORD type = 0, bytes = 0;
    LONG status = RegQueryValueExW(m_hKey, name, nullptr, &type, nullptr, &bytes);
    if (status != ERROR_SUCCESS)
        return status;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return ERROR_INVALID_DATA;
    std::vector<BYTE> data(bytes);
    status = RegQueryValueExW(m_hKey, name, nullptr, &type, data.data(), &bytes);
    if (status != ERROR_SUCCESS)
        return status;
    // An odd byte count drops its last byte. Trailing zeros are then stripped, so the stored units
    // a, b, 0, 0 come back as "ab".
    value.resize(bytes / sizeof(WCHAR));
    std::memcpy(value.data(), data.data(), value.size() * sizeof(WCHAR));
    while (!value.empty() && value.back() == u'\0')
        value.pop_back();
    return ERROR_SUCCESS;
}

LONG CRegKey::QueryDWORDValue(LPCWSTR name, DWORD& value) const
{
    DWORD type = 0, bytes = sizeof(DWORD);
    BYTE data[sizeof(DWORD)] = {};
    const LONG status = RegQueryValueExW(m_hKey, name, nullptr, &type, data, &bytes);
    // ERROR_MORE_DATA here means the stored data is longer than four bytes, so it cannot be a
    // DWORD.
    if (status == ERROR_MORE_DATA)
        return ERROR_INVALID_DATA;
    if (status != ERROR_SUCCESS)
        return status;
    if (type != REG_DWORD || bytes != sizeof(DWORD))
        return ERROR_INVALID_DATA;
    // Assembled from little-endian bytes whatever the host order: 78 56 34 12 gives 0x12345678.
    // SetDWORDValue writes the same order.
    value = data[0] | (DWORD(data[1]) << 8) | (DWORD(data[2]) << 16) | (DWORD(data[3]) << 24);
    return ERROR_SUCCESS;
}

LONG CRegKey::QueryBinaryValue(LPCWSTR name, void* value, ULONG* bytes) const
{
    DWORD type = 0;
    const LONG status = RegQueryValueExW(m_hKey, name, nullptr, &type, static_cast<BYTE*>(value), bytes);
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA)
        return status;
    // ERROR_MORE_DATA passes through with the needed size, but a type other than REG_BINARY takes
    // precedence over it.
    return type != REG_BINARY ? ERROR_INVALID_DATA : status;
}

LONG CRegKey::QueryBinaryValue(LPCWSTR name, std::vector<BYTE>& value) const
{
    value.clear();
    DWORD type = 0, bytes = 0;
    LONG status = RegQueryValueExW(m_hKey, name, nullptr, &type, nullptr, &bytes);
    if (status != ERROR_SUCCESS)
        return status;
    if (type != REG_BINARY)
        return ERROR_INVALID_DATA;
    value.resize(bytes);
    status = RegQueryValueExW(m_hKey, name, nullptr, &type, value.data(), &bytes);
    // The second read may report fewer bytes than the first, so the vector is trimmed to that
    // count; on failure it is emptied.
    if (status != ERROR_SUCCESS)
        value.clear();
    else
        value.resize(bytes);
    return status;
}

LONG CRegKey::SetValue(LPCWSTR name, DWORD type, const void* data, ULONG bytes)
{
    return RegSetValueExW(m_hKey, name, 0, type, static_cast<const BYTE*>(data), bytes);
}

LONG CRegKey::SetStringValue(LPCWSTR name, LPCWSTR value, DWORD type)
{
    if (!value)
        return ERROR_INVALID_DATA;
    // The terminator is stored too, so "abc" takes 8 bytes.
    const ULONG bytes = static_cast<ULONG>((WideLength(value) + 1) * sizeof(WCHAR));
    return SetValue(name, type, value, bytes);
}

LONG CRegKey::SetDWORDValue(LPCWSTR name, DWORD value)
{
    const BYTE data[] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                         static_cast<BYTE>(value >> 24)};
    return SetValue(name, REG_DWORD, data, sizeof data);
}

LONG CRegKey::SetBinaryValue(LPCWSTR name, const void* value, ULONG bytes)
{
    return SetValue(name, REG_BINARY, value, bytes);
}

LONG CRegKey::DeleteValue(LPCWSTR name) { return RegDeleteValueW(m_hKey, name); }
LONG CRegKey::DeleteSubKey(LPCWSTR name) { return RegDeleteKeyW(m_hKey, name); }
// With a null or empty name, RegDeleteTreeW clears this key's values and subkeys but keeps the
// key.
LONG CRegKey::RecurseDeleteKey(LPCWSTR name) { return RegDeleteTreeW(m_hKey, name); }

LONG CRegKey::EnumKey(DWORD index, LPWSTR name, DWORD* chars, FILETIME* lastWriteTime) const
{
    return RegEnumKeyExW(m_hKey, index, name, chars, nullptr, nullptr, nullptr, lastWriteTime);
}
