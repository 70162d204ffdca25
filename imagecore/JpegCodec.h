// JPEG through libjpeg-turbo: header, decoding at a reduced size (scaled
// inverse DCT, M/8 of the full size) and encoding with density and an
// embedded ICC profile.
#pragma once

#include <vector>

#include "imagecore/ImageCodec.h"

namespace imagecore {

ImageInfo ReadJpegInfo(ByteSource& source);
// Decodes at the smallest scale M/8 whose size is at least minWidth x
// minHeight (the full size when they are 0 or larger than the image).
DecodedImage DecodeJpeg(ByteSource& source, LONG minWidth, LONG minHeight, DecodeProgress* progress);
std::vector<BYTE> EncodeJpeg(const Pixels& pixels, int quality, LONG dpiX, LONG dpiY,
                             const std::vector<BYTE>* profile);

} // namespace imagecore
