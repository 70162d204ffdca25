// Where an open key lies: its hive and its path there, with the rights its
// handle was opened with. Shared by the registry calls that take a key
// handle and a relative path.
#pragma once

#include <memory>

#include "platform/registry/hive_file.h"
#include "platform/registry/key_tree.h"
#include "platform/registry/registry.h"
#include "platform/win32/error_codes.h"

namespace registry {

// A predefined root's location counts as present even before anything is
// written below it.
struct Location {
    std::shared_ptr<Hive> hive;
    KeyPath path;
    REGSAM rights = 0;
    bool root = false;
};

inline constexpr REGSAM kAllRights = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS;

// The rights an access mask asks for, generic rights included.
REGSAM RightsOf(REGSAM access);

// The location of a predefined root or of an open key handle.
LONG Resolve(HKEY key, Location& location);

// Splits a relative key path below base; a null or empty text is the key
// itself, and one trailing backslash is allowed.
LONG SplitSubkey(LPCWSTR text, const KeyPath& base, KeyPath& path);

// A new handle for the location.
HKEY NewHandle(Location location);
// Whether the handle is one NewHandle made and is still open.
bool IsKeyHandle(HKEY key);

// The key of an open location, or null with the status to report: a
// missing predefined root reads as missingRootStatus, a deleted key as
// deleted.
template <class KeyType>
KeyType* Locate(KeyType& root, const Location& location, LONG missingRootStatus, LONG& status)
{
    KeyType* key = FindKey(root, location.path);
    if (!key)
        status = location.root ? missingRootStatus : ERROR_KEY_DELETED;
    return key;
}

// Runs read on the key behind an open handle, after checking that the
// handle carries the access right; a missing key answers missingStatus (a
// predefined root) or ERROR_KEY_DELETED.
template <class Read>
LONG ReadOpenKey(HKEY handle, DWORD right, LONG missingStatus, Read&& read)
{
    Location location;
    if (const LONG status = Resolve(handle, location); status != ERROR_SUCCESS)
        return status;
    if ((location.rights & right) != right)
        return ERROR_ACCESS_DENIED;
    return location.hive->Read([&](const Key& root) -> LONG {
        LONG status = ERROR_SUCCESS;
        const Key* key = Locate(root, location, missingStatus, status);
        return key ? read(*key) : status;
    });
}

// The key of a location, created when it is a predefined root not yet
// present.
Key* LocateForWrite(Key& root, const Location& location, bool& changed, LONG& status);

} // namespace registry
