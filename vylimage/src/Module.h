// The server module: its count of live objects, factories and locks, which
// DllCanUnloadNow reads.
#pragma once

#include "platform/com/class_factory.h"

namespace vylimage {

com::ModuleCount& ModuleObjects();

// A member of every object of the module: the module stays loaded while the
// object lives.
class ModuleLock {
public:
    ModuleLock() { ModuleObjects().Lock(); }
    ~ModuleLock() { ModuleObjects().Unlock(); }
    ModuleLock(const ModuleLock&) : ModuleLock() {}
    ModuleLock& operator=(const ModuleLock&) { return *this; }
};

} // namespace vylimage
