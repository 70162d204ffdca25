/*
 * Checks a claimed bitmap size against the side and pixel limits.
 */
#include "imagecore/ImageLimits.h"

#include "imagecore/ImageErrors.h"

namespace imagecore {

HRESULT CheckImageSize(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return kBadImageData;
    // Short-circuiting on the sides keeps the product from overflowing.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels)
        return kImageTooLarge;
    return S_OK;
}

} // namespace imagecore
