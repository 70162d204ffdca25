// Writing a finished file in one go.
#pragma once

#include <span>
#include <string_view>

#include "platform/win32/types.h"

namespace imagecore {

// Creates or replaces the file with the bytes. When any write fails the
// file is removed, so a failed save leaves no half file behind. Throws
// ImageError with the failure code.
void WriteFileBytes(std::u16string_view path, std::span<const BYTE> bytes);

} // namespace imagecore
