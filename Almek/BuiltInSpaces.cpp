/*
 * Holds a fixed table of nine RGB colour spaces and hands out entries by a 1-based index; all data
 * is constant and shared.
 */
#include "Almek/BuiltInSpaces.h"

namespace {

constexpr ozt::Chromaticity kD65{0.3127, 0.329};
constexpr ozt::Chromaticity kD50{0.3457, 0.3585};

// Entries are in index order, so sRGB is index 1. Only sRGB has a second name; for the others that
// name is empty.
constexpr std::array<BuiltInSpace, 9> kSpaces{{
    {2.2, {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, kD65, {u"sRGB", u"sRGB IEC61966-2.1"}},
    {2.19921875, {0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}, kD65, {u"Adobe RGB (1998)", u""}},
    {1.8, {0.625, 0.34}, {0.28, 0.595}, {0.155, 0.07}, kD65, {u"Apple RGB", u""}},
    {2.2, {0.735, 0.265}, {0.274, 0.717}, {0.167, 0.009}, {0.3333, 0.3333}, {u"CIE RGB", u""}},
    {1.8, {0.63, 0.34}, {0.295, 0.605}, {0.155, 0.077}, kD50, {u"ColorMatch RGB", u""}},
    {2.2, {0.67, 0.33}, {0.21, 0.71}, {0.14, 0.08}, {0.3101, 0.3162}, {u"NTSC", u""}},
    {2.2, {0.64, 0.33}, {0.29, 0.60}, {0.15, 0.06}, kD65, {u"PAL/SECAM", u""}},
    {2.2, {0.63, 0.34}, {0.31, 0.595}, {0.155, 0.07}, kD65, {u"SMPTE-C", u""}},
    {2.2, {0.7347, 0.2653}, {0.1152, 0.8264}, {0.1566, 0.0177}, kD50, {u"Wide Gamut RGB", u""}},
}};

} // namespace

const BuiltInSpace* FindBuiltInSpace(int index)
{
    if (index < kFirstBuiltInSpace || index > kLastBuiltInSpace)
        return nullptr;
    // Index 1 maps to entry 0 and index 9 to entry 8. Indexes outside that range returned null
    // above.
    return &kSpaces[static_cast<size_t>(index - kFirstBuiltInSpace)];
}
