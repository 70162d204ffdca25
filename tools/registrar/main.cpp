// rastelo-registrar: registers or unregisters in-process server libraries
// by calling their own DllRegisterServer or DllUnregisterServer, as an
// installer does. The registrations go to the machine hive (the build's
// own, or the folder named by RASTELO_MACHINE_HIVE).
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/com/activation.h"
#include "platform/win32/hresult.h"

namespace {

constexpr const char* kUsage =
    "usage: rastelo-registrar [-u] LIBRARY...\n"
    "Calls DllRegisterServer of each library (DllUnregisterServer with -u).\n";

// Loads the library, calls the export, unloads it; answers the HRESULT (or
// E_FAIL when the library or its export cannot be found).
HRESULT Run(const char* path, const char* exportName)
{
    void* library = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "rastelo-registrar: cannot load %s: %s\n", path, ::dlerror());
        return E_FAIL;
    }
    auto call = reinterpret_cast<LPFNREGISTERSERVER>(::dlsym(library, exportName));
    HRESULT hr = E_FAIL;
    if (!call)
        std::fprintf(stderr, "rastelo-registrar: %s has no %s\n", path, exportName);
    else
        hr = call();
    ::dlclose(library);
    if (FAILED(hr))
        std::fprintf(stderr, "rastelo-registrar: %s of %s failed: 0x%08X\n", exportName, path,
                     static_cast<unsigned>(hr));
    return hr;
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    const char* exportName = "DllRegisterServer";
    if (argc > 1 && std::strcmp(argv[1], "-u") == 0) {
        exportName = "DllUnregisterServer";
        first = 2;
    }
    if (first >= argc) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    int status = 0;
    for (int i = first; i < argc; ++i) {
        if (FAILED(Run(argv[i], exportName)))
            status = 1;
    }
    return status;
}
