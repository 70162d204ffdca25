// The codes of IBitmap::SaveFile, IImageWriter::Write and
// IBitmapFile::GetFormat. 10 is the print server's default format for image
// files and 4 the lossless form written into RIP job files; see
// imagecore/README.md.
#pragma once

#include "platform/win32/types.h"

namespace oztImage {

inline constexpr LONG kBitmapFormatBmp = 1;  // Windows bitmap, BITMAPINFOHEADER, 24 bits
inline constexpr LONG kBitmapFormatPng = 4;  // PNG, 8 bits per channel
inline constexpr LONG kBitmapFormatTiff = 7; // TIFF, LZW-compressed RGB
inline constexpr LONG kBitmapFormatJpeg = 10; // baseline JPEG, quality as below

// JPEG quality: the codes 0 to 4, or a percentage from 5 to 100.
inline constexpr LONG kJpegQualityBest = 0;   // 95 %
inline constexpr LONG kJpegQualityHigh = 1;   // 90 %
inline constexpr LONG kJpegQualityGood = 2;   // 80 %
inline constexpr LONG kJpegQualityMedium = 3; // 65 %
inline constexpr LONG kJpegQualityLow = 4;    // 50 %

} // namespace oztImage
