/*
 * Maps registry key handles to where they point. A predefined root resolves to a Hive found by
 * file path in a process-wide table, so every handle on one file shares that Hive and its lock. An
 * opened key is a registered handle object carrying a copy of its Location. Paths are split and
 * checked here, and writers may create a predefined root's path when it is missing.
 */
#include "platform/registry/key_location.h"

#include <map>
#include <mutex>

#include "platform/registry/hive_locations.h"
#include "platform/win32/handle.h"

namespace registry {
namespace {

class OpenKey : public win32::KernelObject {
public:
    explicit OpenKey(Location location) : location(std::move(location)) {}
    const Location location;
};

// The hives in use, by file. Never destroyed, so that a thread still using
// the registry while the process exits does not meet a dead table.
struct HiveTable {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Hive>> hives;
};

std::shared_ptr<Hive> HiveAt(const std::string& path, mode_t fileMode, mode_t folderMode)
{
    static HiveTable* table = new HiveTable;
    std::lock_guard lock(table->mutex);
    // operator[] first inserts an empty entry, and the first lookup fills it. The modes given by
    // later lookups of the same path are ignored, because the Hive made first is kept.
    auto& hive = table->hives[path];
    if (!hive)
        hive = std::make_shared<Hive>(path, fileMode, folderMode);
    return hive;
}

} // namespace

REGSAM RightsOf(REGSAM access)
{
    constexpr REGSAM kGenericRead = 0x80000000u, kGenericWrite = 0x40000000u, kGenericAll = 0x10000000u;
    // MAXIMUM_ALLOWED or generic-all grants every right; otherwise bits outside kAllRights are
    // dropped. For example, access 0x80000000 alone yields query and enumerate.
    if (access & (MAXIMUM_ALLOWED | kGenericAll))
        return kAllRights;
    REGSAM rights = access & kAllRights;
    if (access & kGenericRead)
        rights |= KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS;
    if (access & kGenericWrite)
        rights |= KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
    return rights;
}

LONG Resolve(HKEY key, Location& location)
{
    const bool user = key == HKEY_CURRENT_USER;
    if (user || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT) {
        const std::string path = user ? UserHivePath() : MachineHivePath();
        if (path.empty())
            return ERROR_PATH_NOT_FOUND;
        // The user hive gets files and folders private to the owner, and the machine hive files
        // and folders readable by all.
        location.hive = user ? HiveAt(path, 0600, 0700) : HiveAt(path, 0644, 0755);
        // HKEY_CLASSES_ROOT is Software\Classes inside the machine hive.
        location.path = key == HKEY_CLASSES_ROOT ? KeyPath{u"Software", u"Classes"} : KeyPath{};
        // Predefined roots carry every right whatever access is later asked for.
        location.rights = kAllRights;
        location.root = true;
        return ERROR_SUCCESS;
    }
    // Any handle that is not a live one from NewHandle, a closed one included, gives
    // ERROR_INVALID_HANDLE.
    auto open = std::dynamic_pointer_cast<OpenKey>(win32::LookupHandle(reinterpret_cast<HANDLE>(key)));
    if (!open)
        return ERROR_INVALID_HANDLE;
    location = open->location;
    return ERROR_SUCCESS;
}

LONG SplitSubkey(LPCWSTR text, const KeyPath& base, KeyPath& path)
{
    path = base;
    if (!text || !*text)
        return ERROR_SUCCESS;
    std::u16string_view rest(text);
    // Only one trailing backslash is removed; "a\\" leaves "a\", whose empty last part is refused,
    // as is an empty first part from a leading backslash.
    if (rest.back() == u'\\')
        rest.remove_suffix(1);
    for (;;) {
        const size_t slash = rest.find(u'\\');
        const std::u16string_view name = rest.substr(0, slash);
        if (!IsValidKeyName(name))
            return ERROR_INVALID_PARAMETER;
        path.emplace_back(name);
        if (slash == std::u16string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    // The limit counts the base and the new parts together, so a relative path below a deep key
    // can exceed it.
    return path.size() > kMaxKeyDepth ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

HKEY NewHandle(Location location)
{
    return reinterpret_cast<HKEY>(win32::RegisterHandle(std::make_shared<OpenKey>(std::move(location))));
}

bool IsKeyHandle(HKEY key)
{
    return std::dynamic_pointer_cast<OpenKey>(win32::LookupHandle(reinterpret_cast<HANDLE>(key))) != nullptr;
}

Key* LocateForWrite(Key& root, const Location& location, bool& changed, LONG& status)
{
    Key* key = FindKey(root, location.path);
    // An existing key is returned as it is, and a missing key below an opened handle reports it
    // was deleted. Only for a predefined root are the missing parts created, and changed is set
    // when any was created, which tells Modify to save.
    if (key || !location.root) {
        if (!key)
            status = ERROR_KEY_DELETED;
        return key;
    }
    key = &root;
    for (const auto& name : location.path) {
        bool created;
        key = &key->CreateSubkey(name, created);
        changed = changed || created;
    }
    return key;
}

} // namespace registry
