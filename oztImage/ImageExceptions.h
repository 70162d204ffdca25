// The errors of the frame geometry. They carry no HRESULT: the image library
// turns them into one at its COM boundary like any other std::exception.
//
// Defined here in full: oztimage is linked into each server library, and a
// class whose key function lived in one source file would give each of
// them a vtable of its own under one exported name, which the loader merges
// and AddressSanitizer reports as a broken one-definition rule.
#pragma once

#include <exception>

namespace oztImage {

class oztimage_exception : public std::exception {
};

// A mapping was asked for a rotated geometry.
class IllegalMappingParameter : public oztimage_exception {
public:
    const char* what() const noexcept override { return "Illegal mapping parameter"; }
};

// A geometry in fractions of a parent was used as the parent of a fit.
class IllegalParentFrameUnits : public oztimage_exception {
public:
    const char* what() const noexcept override { return "Illegal parent frame units"; }
};

// A child frame whose units cannot be measured in the geometry it is
// located in (lengths in a geometry of pixels, pixels in one of lengths).
class IllegalChildFrameUnits : public oztimage_exception {
public:
    const char* what() const noexcept override { return "Illegal child frame units"; }
};

} // namespace oztImage
