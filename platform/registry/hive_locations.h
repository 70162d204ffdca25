// Where the hives live. The user hive is in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config); the machine hive in the folder fixed
// when the station was built, or the folder named by RASTELO_MACHINE_HIVE.
// Both are looked up at every call, so a test can point them elsewhere.
#pragma once

#include <string>

namespace registry {

// Empty when no configuration folder can be found.
std::string UserHivePath();
std::string MachineHivePath();

} // namespace registry
