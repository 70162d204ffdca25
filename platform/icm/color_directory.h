// The colour directory: where profiles named without a folder are found,
// holding the sRGB profile that is every DC's default device profile.
#pragma once

#include <string>

namespace icm {

// The folder (no trailing separator), made with its sRGB profile on first
// use; empty with the last error set when it cannot be made.
std::u16string ColorDirectory();

// A profile name as a path: a bare name is looked up in the colour
// directory. Empty (last error set) when the directory cannot be had.
std::u16string ResolveProfilePath(const std::u16string& name);

// The full path of the sRGB profile in the colour directory.
std::u16string DefaultProfilePath();

} // namespace icm
