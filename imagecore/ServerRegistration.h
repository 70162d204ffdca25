// The class registrations of the module under HKEY_CLASSES_ROOT.
#pragma once

#include <string>

#include "platform/win32/types.h"

namespace imagecore {

// The path of this library as the registry holds it.
std::u16string ModulePath();

// Writes CLSID\{...} (default: the description), its InprocServer32 (default:
// the library path; ThreadingModel "Apartment") and ProgID keys, and the
// ProgID's key with its CLSID, for every class. The first failure ends it.
HRESULT RegisterServerClasses();
// Removes what RegisterServerClasses wrote; keys that are absent are no error.
HRESULT UnregisterServerClasses();

} // namespace imagecore
