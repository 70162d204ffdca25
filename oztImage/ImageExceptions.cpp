/*
 * Gives the three frame-geometry errors the fixed message texts their what() returns.
 */
#include "oztImage/ImageExceptions.h"

namespace oztImage {

const char* IllegalMappingParameter::what() const noexcept
{
    return "Illegal mapping parameter";
}

const char* IllegalParentFrameUnits::what() const noexcept
{
    return "Illegal parent frame units";
}

const char* IllegalChildFrameUnits::what() const noexcept
{
    return "Illegal child frame units";
}

} // namespace oztImage
