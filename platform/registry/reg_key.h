// CRegKey: an open registry key that closes itself, with typed accessors.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/registry.h"

class CRegKey {
public:
    CRegKey() = default;
    // Takes ownership of an open key.
    explicit CRegKey(HKEY key) : m_hKey(key) {}
    ~CRegKey() { Close(); }
    CRegKey(CRegKey&& other) noexcept : m_hKey(other.Detach()) {}
    CRegKey& operator=(CRegKey&& other) noexcept;
    CRegKey(const CRegKey&) = delete;
    CRegKey& operator=(const CRegKey&) = delete;

    operator HKEY() const { return m_hKey; }

    LONG Open(HKEY parent, LPCWSTR name, REGSAM access = KEY_READ | KEY_WRITE);
    LONG Create(HKEY parent, LPCWSTR name, LPWSTR keyClass = nullptr, DWORD options = REG_OPTION_NON_VOLATILE,
                REGSAM access = KEY_READ | KEY_WRITE, void* security = nullptr, DWORD* disposition = nullptr);
    LONG Close();
    void Attach(HKEY key);
    HKEY Detach();

    LONG QueryValue(LPCWSTR name, DWORD* type, void* data, ULONG* bytes) const;
    // REG_SZ or REG_EXPAND_SZ; *chars counts the terminator, in and out.
    // ERROR_INVALID_DATA for another type, ERROR_MORE_DATA when too small.
    LONG QueryStringValue(LPCWSTR name, LPWSTR value, ULONG* chars) const;
    // The same into a string, without a stored terminator.
    LONG QueryStringValue(LPCWSTR name, std::u16string& value) const;
    // REG_DWORD of four bytes, else ERROR_INVALID_DATA.
    LONG QueryDWORDValue(LPCWSTR name, DWORD& value) const;
    // REG_BINARY, else ERROR_INVALID_DATA.
    LONG QueryBinaryValue(LPCWSTR name, void* value, ULONG* bytes) const;
    LONG QueryBinaryValue(LPCWSTR name, std::vector<BYTE>& value) const;

    LONG SetValue(LPCWSTR name, DWORD type, const void* data, ULONG bytes);
    // Stored with its terminating zero.
    LONG SetStringValue(LPCWSTR name, LPCWSTR value, DWORD type = REG_SZ);
    LONG SetDWORDValue(LPCWSTR name, DWORD value);
    LONG SetBinaryValue(LPCWSTR name, const void* value, ULONG bytes);

    LONG DeleteValue(LPCWSTR name);
    LONG DeleteSubKey(LPCWSTR name);
    // Deletes the subkey with everything below it.
    LONG RecurseDeleteKey(LPCWSTR name);
    LONG EnumKey(DWORD index, LPWSTR name, DWORD* chars, FILETIME* lastWriteTime = nullptr) const;

    HKEY m_hKey = nullptr;
};
