// The server module: its count of live objects, factories and locks, which
// DllCanUnloadNow reads.
#pragma once

#include "platform/com/class_factory.h"

namespace vylimage {

com::ModuleCount& ModuleObjects();

// A member of every object of the module: the module stays loaded while the
// object lives.
using ModuleLock = com::ModuleLock<ModuleObjects>;

} // namespace vylimage
