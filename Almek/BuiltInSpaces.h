// The nine built-in RGB colour spaces: gamma, primaries and white point,
// and the names that identify the same space in a profile's description.
#pragma once

#include <array>
#include <string_view>

#include "Almek/ColorMatrix.h"

struct BuiltInSpace {
    double gamma;
    ozt::Chromaticity red;
    ozt::Chromaticity green;
    ozt::Chromaticity blue;
    ozt::Chromaticity white;
    std::array<std::u16string_view, 2> names; // an empty second name: only one
};

inline constexpr int kFirstBuiltInSpace = 1;
inline constexpr int kLastBuiltInSpace = 9;

// The space of an index 1..9, or null.
const BuiltInSpace* FindBuiltInSpace(int index);
