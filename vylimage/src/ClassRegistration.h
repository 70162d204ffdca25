// The registry entries of the module's classes under HKEY_CLASSES_ROOT.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "vylimage/src/ImageClasses.h"

namespace vylimage {

// The longest module path a registration takes (the length of a Windows
// path buffer less its terminator).
inline constexpr size_t kMaxModulePath = 259;

// Writes CLSID\{clsid} (default: the ProgID) with its InprocServer32
// (default: the module path; ThreadingModel "Apartment") and ProgID keys,
// then <ProgID> (default: the ProgID) with its CLSID key. The first key or
// value that cannot be written ends it with false; what was written stays.
// An empty module path, or one longer than kMaxModulePath, fails at once.
bool RegisterClass(const ImageClass& c, std::u16string_view modulePath);

// Removes InprocServer32 of the class; then, unless the class key holds a
// subkey other than "ProgID", "Implemented Categories", "TypeLib" and the
// `removable` names (which belongs to someone else, so both keys stay),
// the class key and the ProgID key with everything below them. Keys that
// are absent are no error.
bool UnregisterClass(const ImageClass& c, std::span<const std::u16string_view> removable = {});

// Every class of the table, with this module's path. S_OK when each class
// was registered (unregistered), SELFREG_E_CLASS when one could not be.
HRESULT RegisterServer();
HRESULT UnregisterServer();

} // namespace vylimage
