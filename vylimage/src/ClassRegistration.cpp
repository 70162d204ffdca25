#include "vylimage/src/ClassRegistration.h"

#include <vector>

#include "platform/com/guid_text.h"
#include "platform/registry/registry.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/hresult.h"
#include "platform/win32/module_path.h"
#include "platform/win32/unicode.h"

namespace vylimage {

namespace {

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

bool Create(HKEY parent, const std::u16string& name, Key& key)
{
    return RegCreateKeyExW(parent, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                           key.Out(), nullptr) == ERROR_SUCCESS;
}

// A REG_SZ value with its terminating zero.
bool SetString(HKEY key, const char16_t* name, std::u16string_view value)
{
    const std::u16string text(value);
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes) ==
           ERROR_SUCCESS;
}

bool CreateWithDefault(HKEY parent, const std::u16string& name, std::u16string_view value, Key& key)
{
    return Create(parent, name, key) && SetString(key.Get(), nullptr, value);
}

bool DeleteTree(HKEY parent, const std::u16string& name)
{
    const LSTATUS status = RegDeleteTreeW(parent, name.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// True when the class key holds a subkey that neither this module nor COM's
// own categories put there.
bool HoldsForeignSubkey(HKEY classKey, std::span<const std::u16string_view> removable)
{
    for (DWORD index = 0;; ++index) {
        char16_t name[256];
        DWORD length = 256;
        const LSTATUS status =
            RegEnumKeyExW(classKey, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA)
            return true; // longer than any name of ours
        if (status != ERROR_SUCCESS)
            return false;
        const std::u16string_view subkey(name, length);
        bool known = false;
        for (std::u16string_view own : {std::u16string_view(u"ProgID"), std::u16string_view(u"Implemented Categories"),
                                        std::u16string_view(u"TypeLib")})
            known = known || CompareNoCase(subkey, own) == 0;
        for (std::u16string_view own : removable)
            known = known || CompareNoCase(subkey, own) == 0;
        if (!known)
            return true;
    }
}

std::u16string ThisModulePath()
{
    return ModulePathOf(reinterpret_cast<const void*>(&ThisModulePath));
}

} // namespace

bool RegisterClass(const ImageClass& c, std::u16string_view modulePath)
{
    if (modulePath.empty() || modulePath.size() > kMaxModulePath)
        return false;
    const std::u16string clsid = com::GuidToString(*c.clsid);
    Key classes, classKey, server, progIdOfClass, progId, clsidOfProgId;
    return Create(HKEY_CLASSES_ROOT, u"CLSID", classes) &&
           CreateWithDefault(classes.Get(), clsid, c.progId, classKey) &&
           CreateWithDefault(classKey.Get(), u"InprocServer32", modulePath, server) &&
           SetString(server.Get(), u"ThreadingModel", u"Apartment") &&
           CreateWithDefault(classKey.Get(), u"ProgID", c.progId, progIdOfClass) &&
           CreateWithDefault(HKEY_CLASSES_ROOT, c.progId, c.progId, progId) &&
           CreateWithDefault(progId.Get(), u"CLSID", clsid, clsidOfProgId);
}

bool UnregisterClass(const ImageClass& c, std::span<const std::u16string_view> removable)
{
    const std::u16string clsid = com::GuidToString(*c.clsid);
    {
        Key classes, classKey;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_ALL_ACCESS, classes.Out()) == ERROR_SUCCESS &&
            RegOpenKeyExW(classes.Get(), clsid.c_str(), 0, KEY_ALL_ACCESS, classKey.Out()) == ERROR_SUCCESS) {
            if (!DeleteTree(classKey.Get(), u"InprocServer32"))
                return false;
            if (HoldsForeignSubkey(classKey.Get(), removable))
                return true;
        }
    }
    return DeleteTree(HKEY_CLASSES_ROOT, u"CLSID\\" + clsid) && DeleteTree(HKEY_CLASSES_ROOT, c.progId);
}

HRESULT RegisterServer()
{
    const std::u16string path = ThisModulePath();
    bool all = true;
    for (const ImageClass& c : ImageClasses())
        all = RegisterClass(c, path) && all;
    // The type library is not part of this module, so there is none to register.
    return all ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterServer()
{
    bool all = true;
    for (const ImageClass& c : ImageClasses())
        all = UnregisterClass(c) && all;
    return all ? S_OK : SELFREG_E_CLASS;
}

} // namespace vylimage
