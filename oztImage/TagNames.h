// The enumerator that IImage::EnumTags hands out: the tag names as they
// were when it was made.
#pragma once

#include <string>
#include <vector>

#include "platform/com/enum_string.h"

namespace oztImage {

using TagNameAllocator = void* (*)(SIZE_T bytes);

// An enumerator (count 1) over a snapshot of the names. Next copies each
// name into memory from `allocate` (CoTaskMemAlloc unless a test says
// otherwise); when a copy cannot be made, the copies of that call are freed
// and Next answers E_OUTOFMEMORY, staying where it was.
HRESULT CreateTagNameEnumerator(std::vector<std::u16string> names, IEnumString** enumerator,
                                TagNameAllocator allocate = CoTaskMemAlloc);

} // namespace oztImage
