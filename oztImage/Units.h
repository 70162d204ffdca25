// Unit codes shared by every length in the station and the image library,
// and the conversion between them.
#pragma once

#include <cstdint>

namespace oztImage {

// Stored as a 32-bit code in records and files; a code read from outside may
// be any value, so every user must cope with codes not listed here.
enum class Units : std::int32_t {
    Mapped = 0,      // device pixels of a geometry mapped by the image library
    Pixels = 1,      // device pixels
    Parent = 2,      // fractions of the parent frame
    Inch = 3,
    Millimetre = 4,
    Twip = 5,        // 1/1440 inch
};

} // namespace oztImage

// Converts a length between inches, millimetres and twips. Equal codes and
// every other pair (pixels and fractions of a parent included) give the value
// unchanged: those lengths have no fixed physical size.
double ConvertUnits(double value, oztImage::Units from, oztImage::Units to);
