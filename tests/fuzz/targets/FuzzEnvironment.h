// What the fuzz targets share in one process, made on first use and kept
// until exit: the registry hives and the colour folder in a temporary
// folder (the real configuration is never touched), COM on the calling
// thread, and the classes of the image runtime and of the image library
// known to the process, so that every object is created by class id as the
// station creates it.
#pragma once

#include <string>

#include "FuzzTargets.h"
#include "oztImage/Image.h"

namespace fuzz {

// Makes the environment when it does not exist yet.
void EnsureEnvironment();

// Writes the input into a file of the temporary folder (replacing what was
// there) and answers its path.
std::u16string PutFile(const char* name, Input input);

// What the station does with an image it has loaded: draws it into a small
// page (normally and in design view), lists it in a display list, clones
// it, and saves it; a saved image must load again into a new image of its
// kind, else the program stops (a saved job that cannot be read back).
void UseImage(IImage* image);

// Stops the program with a message: a finding that is no crash.
[[noreturn]] void Fail(const char* what);

} // namespace fuzz
