// The file of a loaded program or library, as Windows' GetModuleFileNameW
// gives it: the absolute path with links resolved.
#pragma once

#include <string>

#include "platform/win32/types.h"

// The path of the shared object (library or program) that holds the given
// code or data address; empty when the address lies in none.
std::u16string ModulePathOf(const void* address);
