/*
 * Holds the module's one live-object count, made on first use.
 */
#include "vylimage/src/Module.h"

namespace vylimage {

com::ModuleCount& ModuleObjects()
{
    static com::ModuleCount count;
    return count;
}

} // namespace vylimage
