/*
 * Writes and removes the registry entries under HKEY_CLASSES_ROOT through which the module's
 * classes are found, by class id and by ProgID. RegisterServerClasses gets the library path once,
 * then lets RegisterOne build each class's keys through CreateWithDefault; Key closes each opened
 * handle when it leaves scope. UnregisterServerClasses deletes each class's CLSID tree, then its
 * ProgID tree, and counts an absent key as already removed.
 */
#include "imagecore/ServerRegistration.h"

#include "imagecore/Module.h"
#include "platform/com/guid_text.h"
#include "platform/registry/registry.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/hresult.h"
#include "platform/win32/module_path.h"

namespace imagecore {

namespace {

// Owns one registry handle and closes it on destruction. Copying is deleted so that a handle
// cannot be closed twice. Out hands RegCreateKeyExW the field to fill.
class Key {
public:
    Key() = default;
    ~Key()
    {
        if (key_)
            RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY* Out() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

LSTATUS SetString(HKEY key, const char16_t* name, const std::u16string& value)
{
    // REG_SZ sizes are in bytes and include the terminating null: a 3-character value gives (3 +
    // 1) * 2 = 8 bytes.
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(char16_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
}

// Creates HKEY_CLASSES_ROOT\path and sets its default value.
LSTATUS CreateWithDefault(const std::u16string& path, const std::u16string& value, Key& key)
{
    LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_ALL_ACCESS, nullptr, key.Out(), nullptr);
    if (status == ERROR_SUCCESS)
        status = SetString(key.Get(), nullptr, value);
    return status;
}

LSTATUS RegisterOne(const ServerClass& c, const std::u16string& path)
{
    const std::u16string clsid = com::GuidToString(*c.clsid);
    const std::u16string classKey = u"CLSID\\" + clsid;
    // All five handles stay open until return. Each step runs only if the previous one succeeded,
    // and the first failing status is returned while the keys already made stay in place.
    Key key, server, progIdKey, progId, progIdClsid;
    LSTATUS status = CreateWithDefault(classKey, c.description, key);
    if (status == ERROR_SUCCESS)
        status = CreateWithDefault(classKey + u"\\InprocServer32", path, server);
    if (status == ERROR_SUCCESS)
        status = SetString(server.Get(), u"ThreadingModel", u"Apartment");
    if (status == ERROR_SUCCESS)
        status = CreateWithDefault(classKey + u"\\ProgID", c.progId, progIdKey);
    if (status == ERROR_SUCCESS)
        status = CreateWithDefault(c.progId, c.description, progId);
    if (status == ERROR_SUCCESS)
        status = CreateWithDefault(std::u16string(c.progId) + u"\\CLSID", clsid, progIdClsid);
    return status;
}

LSTATUS DeleteIfPresent(const std::u16string& path)
{
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
    // A tree that is already gone counts as removed, so unregistering twice still succeeds.
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

} // namespace

std::u16string ModulePath()
{
    // The address passed is that of a function in this library, not of the caller's code.
    return ModulePathOf(reinterpret_cast<const void*>(&ModulePath));
}

HRESULT RegisterServerClasses()
{
    const std::u16string path = ModulePath();
    // With no path there is nothing to point InprocServer32 at, so no key is written.
    if (path.empty())
        return SELFREG_E_CLASS;
    for (const ServerClass& c : ServerClasses()) {
        const LSTATUS status = RegisterOne(c, path);
        if (status != ERROR_SUCCESS)
            return HRESULT_FROM_WIN32(static_cast<DWORD>(status));
    }
    return S_OK;
}

HRESULT UnregisterServerClasses()
{
    HRESULT result = S_OK;
    for (const ServerClass& c : ServerClasses()) {
        LSTATUS status = DeleteIfPresent(u"CLSID\\" + com::GuidToString(*c.clsid));
        if (status == ERROR_SUCCESS)
            status = DeleteIfPresent(c.progId);
        // Later classes are still attempted after a failure, but only the first failure's code is
        // kept. The ProgID is left alone when its CLSID tree could not be deleted.
        if (status != ERROR_SUCCESS && SUCCEEDED(result))
            result = HRESULT_FROM_WIN32(static_cast<DWORD>(status));
    }
    return result;
}

} // namespace imagecore
