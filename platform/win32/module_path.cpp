/*
 * Finds the shared object holding an address through dladdr and returns its realpath, or the
 * loader's name when realpath fails.
 */
#include "platform/win32/module_path.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

#include "platform/win32/unicode.h"

std::u16string ModulePathOf(const void* address)
{
    Dl_info info{};
    if (!::dladdr(address, &info) || !info.dli_fname)
        return {};
    std::unique_ptr<char, decltype(&std::free)> full(::realpath(info.dli_fname, nullptr), &std::free);
    return Utf8ToWide(full ? full.get() : info.dli_fname);
}
