// PNG through libpng: header, decoding to 8-bit BGR (palettes expanded,
// 16-bit samples reduced, grey spread to three channels, transparency laid
// over white) and encoding with the physical resolution and an embedded ICC
// profile.
#pragma once

#include <vector>

#include "imagecore/ImageCodec.h"

namespace imagecore {

ImageInfo ReadPngInfo(ByteSource& source);
DecodedImage DecodePng(ByteSource& source, DecodeProgress* progress);
std::vector<BYTE> EncodePng(const Pixels& pixels, LONG dpiX, LONG dpiY, const std::vector<BYTE>* profile);

} // namespace imagecore
