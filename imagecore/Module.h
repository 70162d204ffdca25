// The server module: its count of live objects and locks, which
// DllCanUnloadNow reads, and the table of its creatable classes.
#pragma once

#include <span>

#include "platform/com/class_factory.h"

namespace imagecore {

com::ModuleCount& ModuleObjects();

// A member of every object of the module: the module stays loaded while the
// object lives.
using ModuleLock = com::ModuleLock<ModuleObjects>;

struct ServerClass {
    const CLSID* clsid;
    const char16_t* progId;
    const char16_t* description;
    com::ClassFactory::CreateFunction create;
};

std::span<const ServerClass> ServerClasses();

} // namespace imagecore
