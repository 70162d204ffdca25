// The errors of the frame geometry. They carry no HRESULT: the image library
// turns them into one at its COM boundary like any other std::exception.
#pragma once

#include <exception>

namespace oztImage {

class oztimage_exception : public std::exception {
};

// A mapping was asked for a rotated geometry.
class IllegalMappingParameter : public oztimage_exception {
public:
    const char* what() const noexcept override;
};

// A geometry in fractions of a parent was used as the parent of a fit.
class IllegalParentFrameUnits : public oztimage_exception {
public:
    const char* what() const noexcept override;
};

// A child frame whose units cannot be measured in the geometry it is
// located in (lengths in a geometry of pixels, pixels in one of lengths).
class IllegalChildFrameUnits : public oztimage_exception {
public:
    const char* what() const noexcept override;
};

} // namespace oztImage
