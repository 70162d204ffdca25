// Windows bitmap files (no library offers them): uncompressed 1, 4, 8, 24
// and 32 bits per pixel with BITMAPINFOHEADER or a later header; written as
// 24 bits with BITMAPINFOHEADER. Compressed and 16-bit files are refused as
// unsupported.
#pragma once

#include <vector>

#include "imagecore/ImageCodec.h"

namespace imagecore {

ImageInfo ReadBmpInfo(ByteSource& source);
DecodedImage DecodeBmp(ByteSource& source, DecodeProgress* progress);
std::vector<BYTE> EncodeBmp(const Pixels& pixels, LONG dpiX, LONG dpiY);

} // namespace imagecore
