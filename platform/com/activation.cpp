/*
 * Resolves class ids to class objects. It looks first in a mutex-guarded table of objects
 * registered by this process. Failing that, it dlopens the registered in-process library and calls
 * its DllGetClassObject. Loaded libraries are cached by path and closed by CoFreeUnusedLibraries
 * once their DllCanUnloadNow agrees. CoCreateInstance asks the resulting class object for
 * IClassFactory. Calls into foreign code, such as loading and releasing, run outside the table
 * locks.
 */
#include "platform/com/activation.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

#include "platform/com/apartment.h"
#include "platform/com/com_ptr.h"
#include "platform/com/guid_text.h"
#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"

namespace {

// ---- class objects registered by this process ----

struct Registration {
    // Unique within the process; the caller passes it back to revoke.
    DWORD cookie;
    CLSID clsid;
    ComPtr<IUnknown> classObject;
    DWORD context;
    DWORD flags;
    // Set once a single-use registration has served a request. The entry stops matching but stays
    // in the table until revoked.
    bool used = false;
};

struct ClassTable {
    std::mutex mutex;
    std::vector<Registration> entries;
    // Starts at 1, so the 0 written on failure never names a registration.
    DWORD nextCookie = 1;
};

// The tables are never destroyed: at exit, releasing class objects of
// libraries whose statics are already gone would call into dead code.
ClassTable& Classes()
{
    static ClassTable* table = new ClassTable;
    return *table;
}

// The registered class object for the request, with a reference.
ComPtr<IUnknown> FindRegistered(REFCLSID clsid, DWORD context)
{
    auto& table = Classes();
    std::lock_guard lock(table.mutex);
    for (auto& entry : table.entries) {
        // The first entry that matches the class, shares a context bit and is not used up wins.
        // Later registrations of the same class are reached only after it is revoked or used.
        if (entry.clsid != clsid || !(entry.context & context) || entry.used)
            continue;
        // REGCLS_SINGLEUSE is 0, so it is compared with == rather than tested as a bit.
        if (entry.flags == REGCLS_SINGLEUSE)
            entry.used = true;
        // Copying the ComPtr adds a reference before the lock drops, so a concurrent revoke cannot
        // free the object under the caller.
        return entry.classObject;
    }
    return nullptr;
}

// ---- in-process server libraries ----

struct Library {
    std::string path;
    void* handle;
    LPFNGETCLASSOBJECT getClassObject;
    LPFNCANUNLOADNOW canUnloadNow;
};

struct LibraryTable {
    std::mutex mutex;
    std::vector<Library> loaded;
};

LibraryTable& Libraries()
{
    static LibraryTable* table = new LibraryTable;
    return *table;
}

// The registered library path of a class, or an error.
HRESULT RegisteredLibrary(REFCLSID clsid, std::string& path)
{
    // The default value of CLSID\{clsid}\InprocServer32 holds the library path; an empty value
    // counts as unregistered.
    const std::u16string key = u"CLSID\\" + com::GuidToString(clsid) + u"\\InprocServer32";
    CRegKey server;
    std::u16string text;
    if (server.Open(HKEY_CLASSES_ROOT, key.c_str(), KEY_READ) != ERROR_SUCCESS ||
        server.QueryStringValue(nullptr, text) != ERROR_SUCCESS || text.empty())
        return REGDB_E_CLASSNOTREG;
    path = win32::NativePath(text);
    return S_OK;
}

// Loads the library (once per path) and finds its class object export.
HRESULT LoadServerLibrary(const std::string& path, LPFNGETCLASSOBJECT& getClassObject)
{
    auto& table = Libraries();
    {
        std::lock_guard lock(table.mutex);
        auto it = std::find_if(table.loaded.begin(), table.loaded.end(), [&](const Library& l) { return l.path == path; });
        if (it != table.loaded.end()) {
            getClassObject = it->getClassObject;
            return S_OK;
        }
    }
    // Loaded outside the lock: the library's initialisation may itself
    // register class objects or create objects.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A file that exists but fails to load gives CO_E_ERRORINDLL; a missing file gives
    // CO_E_DLLNOTFOUND.
    if (!handle)
        return ::access(path.c_str(), F_OK) == 0 ? CO_E_ERRORINDLL : CO_E_DLLNOTFOUND;
    auto get = reinterpret_cast<LPFNGETCLASSOBJECT>(::dlsym(handle, "DllGetClassObject"));
    // Optional: without this export the library is never unloaded.
    auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(::dlsym(handle, "DllCanUnloadNow"));
    if (!get) {
        ::dlclose(handle);
        return CO_E_ERRORINDLL;
    }
    std::lock_guard lock(table.mutex);
    // Checked again under the lock, since another thread may have loaded the same path during
    // dlopen.
    auto it = std::find_if(table.loaded.begin(), table.loaded.end(), [&](const Library& l) { return l.path == path; });
    if (it != table.loaded.end())
        ::dlclose(handle); // loaded meanwhile by another thread; drop our extra reference
    else
        table.loaded.push_back(Library{path, handle, get, canUnload});
    getClassObject = get;
    return S_OK;
}

} // namespace

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags, DWORD* cookie)
{
    if (!classObject || !cookie)
        return E_INVALIDARG;
    *cookie = 0;
    // Checked after zeroing *cookie, so a refused call still leaves 0.
    if (!com::IsThreadInitialized())
        return CO_E_NOTINITIALIZED;
    auto& table = Classes();
    std::lock_guard lock(table.mutex);
    *cookie = table.nextCookie++;
    // The ComPtr holds its reference until revocation.
    table.entries.push_back(Registration{*cookie, clsid, ComPtr<IUnknown>(classObject), context, flags});
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    // Declared outside the locked scope so that the final release runs after the lock is dropped.
    ComPtr<IUnknown> released;
    {
        auto& table = Classes();
        std::lock_guard lock(table.mutex);
        auto it = std::find_if(table.entries.begin(), table.entries.end(),
                               [cookie](const Registration& r) { return r.cookie == cookie; });
        if (it == table.entries.end())
            return CO_E_OBJNOTREG;
        released = std::move(it->classObject);
        table.entries.erase(it);
    }
    // The class object is released outside the lock: its destructor may
    // call back into COM.
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO* /*serverInfo*/, REFIID riid, LPVOID* object)
{
    if (!object)
        return E_INVALIDARG;
    *object = nullptr;
    if (!com::IsThreadInitialized())
        return CO_E_NOTINITIALIZED;
    // A context with no known bit is rejected before any lookup.
    if ((context & CLSCTX_ALL) == 0)
        return E_INVALIDARG;
    if (ComPtr<IUnknown> registered = FindRegistered(clsid, context))
        return registered->QueryInterface(riid, object);
    if ((context & CLSCTX_INPROC) == 0)
        return REGDB_E_CLASSNOTREG;
    std::string path;
    HRESULT hr = RegisteredLibrary(clsid, path);
    LPFNGETCLASSOBJECT getClassObject = nullptr;
    if (SUCCEEDED(hr))
        hr = LoadServerLibrary(path, getClassObject);
    if (FAILED(hr))
        return hr;
    hr = getClassObject(clsid, riid, object);
    // A failing export that still wrote a pointer has it cleared, so every failure leaves *object
    // null.
    if (FAILED(hr) && *object)
        *object = nullptr;
    return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, LPVOID* object)
{
    if (!object)
        return E_INVALIDARG;
    *object = nullptr;
    ComPtr<IClassFactory> factory;
    // The class object must answer IClassFactory; outer is passed on unchanged.
    const HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.AsVoid());
    if (FAILED(hr))
        return hr;
    return factory->CreateInstance(outer, riid, object);
}

void CoFreeUnusedLibraries()
{
    auto& table = Libraries();
    std::vector<Library> candidates;
    {
        std::lock_guard lock(table.mutex);
        // A copy, so that each DllCanUnloadNow runs without the lock held.
        candidates = table.loaded;
    }
    for (const auto& library : candidates) {
        if (!library.canUnloadNow || library.canUnloadNow() != S_OK)
            continue;
        std::lock_guard lock(table.mutex);
        // Looked up again by handle because the table may have changed; a library already removed
        // is not closed twice.
        auto it = std::find_if(table.loaded.begin(), table.loaded.end(),
                               [&](const Library& l) { return l.handle == library.handle; });
        if (it != table.loaded.end()) {
            table.loaded.erase(it);
            ::dlclose(library.handle);
        }
    }
}
