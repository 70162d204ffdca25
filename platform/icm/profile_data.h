// ICC profiles as bytes: read from files, generated for sRGB and for
// calibrated logical colour spaces, and identified by their content apart
// from the header's creation date (a calibrated space's profile is made
// anew for each colour space object, dated with the clock, and must still
// find the transforms made for the same space before).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/types.h"

namespace icm {

struct ProfileData {
    std::vector<BYTE> bytes;
    std::uint64_t digest = 0; // of the bytes but the creation date: the identity of the profile in caches

    static std::shared_ptr<const ProfileData> FromBytes(std::vector<BYTE> bytes);
    // The same bytes but for the creation date.
    bool SameAs(const ProfileData& other) const;
};

// Reads a profile file; null with ERROR_PROFILE_NOT_FOUND when it cannot be
// read, ERROR_INVALID_PROFILE when it is not an ICC profile (of any colour
// space when rgbOnly is false).
std::shared_ptr<const ProfileData> ReadProfileFile(const std::u16string& path, bool rgbOnly);

// True when LittleCMS opens the bytes as a profile (of RGB data when
// rgbOnly).
bool IsUsableProfile(const std::vector<BYTE>& bytes, bool rgbOnly);

// The sRGB profile (made once).
std::shared_ptr<const ProfileData> SrgbProfile();

// A profile for a calibrated logical colour space: D50 colorants from the
// endpoints (2.30 fixed point), a gamma curve per channel (16.16). Null
// when LittleCMS cannot write it.
std::shared_ptr<const ProfileData> CalibratedProfile(const LOGCOLORSPACEW& space);

// The profile of a logical colour space: sRGB, calibrated, or the named
// file. Null with the last error set on failure.
std::shared_ptr<const ProfileData> ProfileOfSpace(const LOGCOLORSPACEW& space);

} // namespace icm
