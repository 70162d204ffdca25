/*
 * Writes and removes the COM registration of each class in the ImageClasses table under
 * HKEY_CLASSES_ROOT. Registration chains key creations with short-circuit &&, so it stops at the
 * first failure. Unregistering removes InprocServer32 first, then removes the class and ProgID
 * trees only when the class key holds no subkey it does not recognise. The server-wide entry
 * points try every class even after one fails and fold the results into one HRESULT.
 */
#include "vylimage/src/ClassRegistration.h"

#include <vector>

#include "platform/com/guid_text.h"
#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/hresult.h"
#include "platform/win32/module_path.h"
#include "platform/win32/unicode.h"

namespace vylimage {

namespace {

bool CreateWithDefault(HKEY parent, const std::u16string& name, std::u16string_view value, CRegKey& key)
{
    const std::u16string text(value);
    return key.Create(parent, name.c_str(), nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS) == ERROR_SUCCESS &&
           key.SetStringValue(nullptr, text.c_str()) == ERROR_SUCCESS;
}

bool DeleteTree(HKEY parent, const std::u16string& name)
{
    const LSTATUS status = RegDeleteTreeW(parent, name.c_str());
    // An absent key counts as removed, so unregistering twice still succeeds.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// True when the class key holds a subkey that neither this module nor COM's
// own categories put there.
bool HoldsForeignSubkey(HKEY classKey, std::span<const std::u16string_view> removable)
{
    // The loop ends at the first status other than success or overflow, normally the one returned
    // after the last subkey, and then reports no foreign subkey.
    for (DWORD index = 0;; ++index) {
        char16_t name[256];
        // The length is given and returned in characters.
        DWORD length = 256;
        const LSTATUS status = RegEnumKeyExW(classKey, index, name, &length, nullptr, nullptr, nullptr, nullptr);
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
    // Passes the address of a function compiled into this module, so the path is looked up from an
    // address inside it.
    return ModulePathOf(reinterpret_cast<const void*>(&ThisModulePath));
}

} // namespace

bool RegisterClass(const ImageClass& c, std::u16string_view modulePath)
{
    if (modulePath.empty() || modulePath.size() > kMaxModulePath)
        return false;
    const std::u16string clsid = com::GuidToString(*c.clsid);
    CRegKey classes, classKey, server, progIdOfClass, progId, clsidOfProgId;
    // The CLSID key is created if absent; each later step runs only if every earlier one
    // succeeded.
    return classes.Create(HKEY_CLASSES_ROOT, u"CLSID", nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS) ==
               ERROR_SUCCESS &&
           CreateWithDefault(classes, clsid, c.progId, classKey) &&
           CreateWithDefault(classKey, u"InprocServer32", modulePath, server) &&
           server.SetStringValue(u"ThreadingModel", u"Apartment") == ERROR_SUCCESS &&
           CreateWithDefault(classKey, u"ProgID", c.progId, progIdOfClass) &&
           CreateWithDefault(HKEY_CLASSES_ROOT, c.progId, c.progId, progId) &&
           CreateWithDefault(progId, u"CLSID", clsid, clsidOfProgId);
}

bool UnregisterClass(const ImageClass& c, std::span<const std::u16string_view> removable)
{
    const std::u16string clsid = com::GuidToString(*c.clsid);
    {
        CRegKey classes, classKey;
        // If the class key cannot be opened, the InprocServer32 and subkey checks are skipped and
        // the tree deletions below run; they accept absent keys.
        if (classes.Open(HKEY_CLASSES_ROOT, u"CLSID", KEY_ALL_ACCESS) == ERROR_SUCCESS &&
            classKey.Open(classes, clsid.c_str(), KEY_ALL_ACCESS) == ERROR_SUCCESS) {
            if (!DeleteTree(classKey, u"InprocServer32"))
                return false;
            // A foreign subkey leaves both the class key and the ProgID key in place, and this
            // still counts as success.
            if (HoldsForeignSubkey(classKey, removable))
                return true;
        }
    }
    // The ProgID tree is removed only after the class tree was.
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
