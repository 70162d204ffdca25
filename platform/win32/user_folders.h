// The user's own folders, looked up at every call so that a test can point
// them elsewhere.
#pragma once

#include <string>

namespace win32 {

// The value of the environment variable, empty when it is not set.
std::string EnvironmentValue(const char* name);

// $HOME, else the user's entry in the password database; empty when
// neither gives one.
std::string HomeFolder();

// Where a program keeps state of its own that must outlive it but is no
// setting: $XDG_STATE_HOME, else ~/.local/state (a relative
// XDG_STATE_HOME is not valid and is ignored). Empty without a home.
std::string UserStateFolder();

} // namespace win32
