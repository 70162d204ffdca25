/*
 * Implements the profile functions over the current user's registry. Each call builds the section
 * path from shared company and application names, opens or creates the section key through
 * CRegKey, and succeeds only when the registry call returns ERROR_SUCCESS. The names live in one
 * static object guarded by a mutex, so setting them and building paths may happen on different
 * threads.
 */
#include "platform/mfc/profile.h"

#include <mutex>
#include <string>

#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"

namespace {

// These defaults hold until SetRegistryKey or SetProfileApplication replaces them; a null argument
// stores an empty name.
struct ProfileNames {
    std::mutex mutex;
    std::u16string company = u"Kallowind";
    std::u16string application = u"Rastelo";
};

ProfileNames& Names()
{
    static ProfileNames names;
    return names;
}

std::u16string AppKeyPath()
{
    auto& names = Names();
    std::lock_guard lock(names.mutex);
    // Example: company A and application B give Software\A\B.
    return u"Software\\" + names.company + u"\\" + names.application;
}

std::u16string SectionPath(LPCWSTR section) { return AppKeyPath() + u"\\" + section; }

// Opens a section for reading; false when it does not exist.
bool OpenSection(LPCWSTR section, CRegKey& key)
{
    // A null section fails without touching the registry; the key is opened read-only.
    return section && key.Open(HKEY_CURRENT_USER, SectionPath(section).c_str(), KEY_READ) == ERROR_SUCCESS;
}

bool CreateSection(LPCWSTR section, CRegKey& key)
{
    return section && key.Create(HKEY_CURRENT_USER, SectionPath(section).c_str()) == ERROR_SUCCESS;
}

} // namespace

UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue)
{
    CRegKey key;
    DWORD value = 0;
    if (!OpenSection(section, key) || key.QueryDWORDValue(entry, value) != ERROR_SUCCESS)
        return static_cast<UINT>(defaultValue);
    return value;
}

CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue)
{
    CRegKey key;
    DWORD type = 0;
    std::u16string text;
    // The value's type is queried first, so a value of the same name but another type yields the
    // default.
    if (!OpenSection(section, key) || key.QueryValue(entry, &type, nullptr, nullptr) != ERROR_SUCCESS ||
        type != REG_SZ || key.QueryStringValue(entry, text) != ERROR_SUCCESS)
        return CString(defaultValue);
    return CString(std::move(text));
}

BOOL GetProfileBinary(LPCWSTR section, LPCWSTR entry, std::vector<BYTE>& data)
{
    // Emptied first, so a missing section returns data empty.
    data.clear();
    CRegKey key;
    return OpenSection(section, key) && key.QueryBinaryValue(entry, data) == ERROR_SUCCESS;
}

BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value)
{
    CRegKey key;
    return entry && CreateSection(section, key) && key.SetDWORDValue(entry, static_cast<DWORD>(value)) == ERROR_SUCCESS;
}

BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value)
{
    if (!section)
        return FALSE;
    // A null entry deletes the whole section key under the application key.
    if (!entry) {
        CRegKey app;
        return app.Open(HKEY_CURRENT_USER, AppKeyPath().c_str()) == ERROR_SUCCESS &&
               app.DeleteSubKey(section) == ERROR_SUCCESS;
    }
    CRegKey key;
    // The section is opened, not created, so deleting from an absent section returns FALSE.
    if (!value)
        return key.Open(HKEY_CURRENT_USER, SectionPath(section).c_str(), KEY_WRITE) == ERROR_SUCCESS &&
               key.DeleteValue(entry) == ERROR_SUCCESS;
    return CreateSection(section, key) && key.SetStringValue(entry, value) == ERROR_SUCCESS;
}

BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, const BYTE* data, UINT bytes)
{
    CRegKey key;
    return entry && CreateSection(section, key) && key.SetBinaryValue(entry, data, bytes) == ERROR_SUCCESS;
}

void SetRegistryKey(LPCWSTR company)
{
    auto& names = Names();
    std::lock_guard lock(names.mutex);
    names.company = company ? company : u"";
}

void SetProfileApplication(LPCWSTR application)
{
    auto& names = Names();
    std::lock_guard lock(names.mutex);
    names.application = application ? application : u"";
}
