// A private colour directory for the suite, profiles made with LittleCMS,
// and the transforms LittleCMS computes directly, to compare with.
#pragma once

#include <lcms2.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/types.h"
#include "platform/win32/unicode.h"

namespace icm_test {

// The suite's colour directory (set before anything asks for it).
std::filesystem::path ColorFolder();

// Writes a profile into the colour directory; returns its full path.
std::u16string SaveProfile(cmsHPROFILE profile, const std::string& name);

// An RGB "printer" profile: gamma 1.8, wide primaries, D50 white.
std::u16string PrinterProfile();
// Another RGB profile used as a proof target: gamma 2.4, narrow primaries.
std::u16string ProofProfile();

// Pixels (blue, green, red) through LittleCMS directly.
std::vector<BYTE> Transform(cmsHPROFILE source, cmsHPROFILE destination, unsigned intent,
                            const std::vector<BYTE>& bgr, cmsHPROFILE proof = nullptr,
                            unsigned proofIntent = INTENT_RELATIVE_COLORIMETRIC);

cmsHPROFILE OpenFile(const std::u16string& path);

// A test picture with every kind of value: ramps and a pseudo-random part.
std::vector<BYTE> TestPixels(int count);

} // namespace icm_test
