// The failure codes of the image runtime. Each has a system text.
#pragma once

#include "platform/win32/error_codes.h"
#include "platform/win32/hresult.h"

namespace imagecore {

// A file or stream that is damaged, cut short or not what its header says.
inline constexpr HRESULT kBadImageData = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
// A file of a format, or a variant of one, that the runtime does not read.
inline constexpr HRESULT kUnsupportedImage = HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
// A bitmap larger than the limits of ImageLimits.h: refused before anything
// is allocated for it.
inline constexpr HRESULT kImageTooLarge = HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY);
// A method that needs pixels called on an empty bitmap, or a file object
// asked before it was opened.
inline constexpr HRESULT kNoImage = E_UNEXPECTED;

} // namespace imagecore
