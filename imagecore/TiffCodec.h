// TIFF through libtiff: every page is a frame; decoding goes through
// libtiff's RGBA reader, so every photometric interpretation and sample
// layout libtiff knows is read; encoding writes LZW-compressed RGB with
// the resolution and an embedded ICC profile.
#pragma once

#include <vector>

#include "imagecore/ImageCodec.h"

namespace imagecore {

ImageInfo ReadTiffInfo(ByteSource& source);
// Throws kBadImageData when a strip or tile of any page lies past the end of
// the file (see ImageCompleteness.h).
void CheckTiffComplete(ByteSource& source);
DecodedImage DecodeTiff(ByteSource& source, LONG frame, DecodeProgress* progress);
std::vector<BYTE> EncodeTiff(const Pixels& pixels, LONG dpiX, LONG dpiY, const std::vector<BYTE>* profile);

} // namespace imagecore
