/*
 * Implements the registry calls over in-memory key trees held by hives. Each call turns its handle
 * into a Location with Resolve and joins subKey onto that location's path with SplitSubkey. It
 * then works on the tree only inside the hive's Read or Modify callback, and the callbacks here
 * set changed when they alter the tree. Open and create hand out new handles carrying the target
 * path and the rights asked for, and later calls check a handle's rights before touching the tree.
 */
#include "platform/registry/registry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/registry/hive_file.h"
#include "platform/registry/key_location.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/handle.h"
#include "platform/win32/unicode.h"

namespace registry {
namespace {

// A null name becomes the empty name, which is the key's default value.
std::u16string_view NameOf(LPCWSTR name) { return name ? std::u16string_view(name) : std::u16string_view(); }

// Copies a name with its terminator into a caller's buffer of *length
// characters; *length receives the name's length.
LONG CopyName(const std::u16string& text, LPWSTR buffer, DWORD* length)
{
    // The terminator must fit too: "Run" needs a buffer of 4, and on success *length becomes 3.
    if (text.size() + 1 > *length)
        return ERROR_MORE_DATA;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    *length = static_cast<DWORD>(text.size());
    return ERROR_SUCCESS;
}

} // namespace
} // namespace registry

using namespace registry;

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR subKey, DWORD /*options*/, REGSAM access, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Location base;
    LONG status = Resolve(hKey, base);
    Location target = base;
    if (status == ERROR_SUCCESS)
        status = SplitSubkey(subKey, base.path, target.path);
    if (status != ERROR_SUCCESS)
        return status;
    // The handle is a root only when the base was one and subKey added no names; the existence
    // check below is then skipped.
    target.root = base.root && target.path.size() == base.path.size();
    target.rights = RightsOf(access);
    status = base.hive->Read([&](const Key& root) -> LONG {
        LONG found = ERROR_SUCCESS;
        // Only a nonzero status from Locate stops the open; a base that Locate does not find but
        // leaves at ERROR_SUCCESS does not.
        if (!Locate(root, base, ERROR_SUCCESS, found) && found != ERROR_SUCCESS)
            return found;
        if (target.root)
            return ERROR_SUCCESS;
        return FindKey(root, target.path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    // A handle is made only after the lookup succeeds, so any failure leaves *result null.
    if (status == ERROR_SUCCESS)
        *result = NewHandle(std::move(target));
    return status;
}

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR subKey, DWORD /*reserved*/, LPWSTR /*keyClass*/, DWORD /*options*/,
                        REGSAM access, void* /*security*/, PHKEY result, DWORD* disposition)
{
    if (!result || !subKey)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Location base;
    LONG status = Resolve(hKey, base);
    Location target = base;
    if (status == ERROR_SUCCESS)
        status = SplitSubkey(subKey, base.path, target.path);
    if (status != ERROR_SUCCESS)
        return status;
    target.root = base.root && target.path.size() == base.path.size();
    target.rights = RightsOf(access);
    DWORD outcome = REG_OPENED_EXISTING_KEY;
    status = base.hive->Modify([&](Key& root, bool& changed) -> LONG {
        LONG found = ERROR_SUCCESS;
        if (!Locate(root, base, ERROR_SUCCESS, found) && found != ERROR_SUCCESS)
            return found;
        // An existing key needs no create right and leaves changed unset, so the disposition stays
        // REG_OPENED_EXISTING_KEY.
        if (FindKey(root, target.path))
            return ERROR_SUCCESS;
        // Creating needs KEY_CREATE_SUB_KEY on the base handle, not among the rights requested for
        // the new one.
        if (!(base.rights & KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
        Key* key = &root;
        // CreateSubkey returns existing keys along the path and adds the missing ones, so one walk
        // creates every absent level.
        for (const auto& name : target.path) {
            bool created;
            key = &key->CreateSubkey(name, created);
        }
        changed = true;
        outcome = REG_CREATED_NEW_KEY;
        return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS)
        return status;
    if (disposition)
        *disposition = outcome;
    *result = NewHandle(std::move(target));
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey)
{
    // The predefined roots are not handles, so closing them does nothing.
    if (hKey == HKEY_CURRENT_USER || hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS;
    const HANDLE handle = reinterpret_cast<HANDLE>(hKey);
    if (!IsKeyHandle(hKey))
        return ERROR_INVALID_HANDLE;
    return CloseHandle(handle) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size)
{
    if (reserved || (data && !size))
        return ERROR_INVALID_PARAMETER;
    return ReadOpenKey(hKey, KEY_QUERY_VALUE, ERROR_FILE_NOT_FOUND, [&](const Key& key) -> LONG {
        const Value* value = key.FindValue(NameOf(name));
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        if (type)
            *type = value->type;
        const DWORD needed = static_cast<DWORD>(value->data.size());
        if (data) {
            // For example, a 6-byte value with *size of 4 gives ERROR_MORE_DATA, *size set to 6,
            // and nothing copied.
            if (*size < needed) {
                *size = needed;
                return ERROR_MORE_DATA;
            }
            // memcpy is skipped for empty data, whose data() may be null.
            if (needed)
                std::memcpy(data, value->data.data(), needed);
        }
        if (size)
            *size = needed;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR name, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD size)
{
    // Value names are capped at kMaxValueNameLength, the same limit IsValidTree applies.
    if ((!data && size) || NameOf(name).size() > kMaxValueNameLength)
        return ERROR_INVALID_PARAMETER;
    Location location;
    if (const LONG status = Resolve(hKey, location); status != ERROR_SUCCESS)
        return status;
    if (!(location.rights & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    // Copied before Modify so the callback can move it into the value; null data with size 0 gives
    // an empty vector.
    std::vector<BYTE> bytes(data, data + size);
    return location.hive->Modify([&](Key& root, bool& changed) -> LONG {
        LONG status = ERROR_SUCCESS;
        Key* key = LocateForWrite(root, location, changed, status);
        if (!key)
            return status;
        // Rewriting an unchanged value leaves the file alone.
        const Value* old = key->FindValue(NameOf(name));
        if (!old || old->type != type || old->data != bytes) {
            key->SetValue(NameOf(name), type, std::move(bytes));
            changed = true;
        }
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR name)
{
    Location location;
    if (const LONG status = Resolve(hKey, location); status != ERROR_SUCCESS)
        return status;
    if (!(location.rights & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    return location.hive->Modify([&](Key& root, bool& changed) -> LONG {
        LONG status = ERROR_SUCCESS;
        Key* key = Locate(root, location, ERROR_FILE_NOT_FOUND, status);
        if (!key)
            return status;
        // changed is set only when a value was actually removed.
        if (!key->RemoveValue(NameOf(name)))
            return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

namespace {

// Removes the key at path, when allowed, from its parent.
template <class Allowed>
LONG RemoveKey(const Location& base, LPCWSTR subKey, Allowed allowed)
{
    KeyPath path;
    if (const LONG status = SplitSubkey(subKey, base.path, path); status != ERROR_SUCCESS)
        return status;
    // A path no longer than the base names the base key itself, which these calls refuse to
    // remove.
    if (path.size() == base.path.size())
        return ERROR_INVALID_PARAMETER;
    return base.hive->Modify([&](Key& root, bool& changed) -> LONG {
        const Key* key = FindKey(root, path);
        if (!key)
            return ERROR_FILE_NOT_FOUND;
        if (!allowed(*key))
            return ERROR_ACCESS_DENIED;
        // The key was found at path, so the path one name shorter names its parent.
        Key* parent = FindKey(root, KeyPath(path.begin(), path.end() - 1));
        parent->RemoveSubkey(path.back());
        changed = true;
        return ERROR_SUCCESS;
    });
}

} // namespace

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR subKey)
{
    Location base;
    if (const LONG status = Resolve(hKey, base); status != ERROR_SUCCESS)
        return status;
    if (!subKey || !*subKey)
        return ERROR_INVALID_PARAMETER;
    // Values do not block the delete; only subkeys do.
    return RemoveKey(base, subKey, [](const Key& key) { return key.Subkeys().empty(); });
}

LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR subKey)
{
    Location base;
    if (const LONG status = Resolve(hKey, base); status != ERROR_SUCCESS)
        return status;
    if (subKey && *subKey)
        return RemoveKey(base, subKey, [](const Key&) { return true; });
    // With no subKey the key itself stays and only its contents go. changed is set only when there
    // was something to clear, and when the key cannot be located, Locate's status is returned.
    return base.hive->Modify([&](Key& root, bool& changed) -> LONG {
        LONG status = ERROR_SUCCESS;
        Key* key = Locate(root, base, ERROR_SUCCESS, status);
        if (key && (!key->Values().empty() || !key->Subkeys().empty())) {
            key->Clear();
            changed = true;
        }
        return status;
    });
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD index, LPWSTR name, DWORD* nameLength, DWORD* reserved, LPWSTR keyClass,
                      DWORD* classLength, FILETIME* lastWriteTime)
{
    if (!name || !nameLength || reserved)
        return ERROR_INVALID_PARAMETER;
    return ReadOpenKey(hKey, KEY_ENUMERATE_SUB_KEYS, ERROR_NO_MORE_ITEMS, [&](const Key& key) -> LONG {
        if (index >= key.Subkeys().size())
            return ERROR_NO_MORE_ITEMS;
        // Subkeys iterate in NoCaseLess order. std::next on a map walks index steps, so
        // enumerating n subkeys costs on the order of n squared steps.
        const auto it = std::next(key.Subkeys().begin(), index);
        if (const LONG copied = CopyName(it->second->Name(), name, nameLength); copied != ERROR_SUCCESS)
            return copied;
        // No class or write time is stored, so both are reported as empty and zero.
        if (keyClass && classLength && *classLength > 0)
            keyClass[0] = 0;
        if (classLength)
            *classLength = 0;
        if (lastWriteTime)
            *lastWriteTime = FILETIME{0, 0};
        return ERROR_SUCCESS;
    });
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD index, LPWSTR name, DWORD* nameLength, DWORD* reserved, DWORD* type,
                      BYTE* data, DWORD* size)
{
    if (!name || !nameLength || reserved || (data && !size))
        return ERROR_INVALID_PARAMETER;
    return ReadOpenKey(hKey, KEY_QUERY_VALUE, ERROR_NO_MORE_ITEMS, [&](const Key& key) -> LONG {
        if (index >= key.Values().size())
            return ERROR_NO_MORE_ITEMS;
        // Values are indexed in the order they were first set.
        const Value& value = key.Values()[index];
        if (const LONG copied = CopyName(value.name, name, nameLength); copied != ERROR_SUCCESS)
            return copied;
        if (type)
            *type = value.type;
        const DWORD needed = static_cast<DWORD>(value.data.size());
        if (data) {
            // Same size rule as RegQueryValueExW: a buffer too small gets ERROR_MORE_DATA and the
            // needed size.
            if (*size < needed) {
                *size = needed;
                return ERROR_MORE_DATA;
            }
            if (needed)
                std::memcpy(data, value.data.data(), needed);
        }
        if (size)
            *size = needed;
        return ERROR_SUCCESS;
    });
}
