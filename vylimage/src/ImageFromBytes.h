// Loading an image from a persisted record held in memory, as a fuzz target
// or a test hands it over: the same path as a load from a job's stream.
#pragma once

#include <span>

#include "platform/com/unknown.h"

namespace vylimage {

// Loads the record into an image (any object answering
// IImagePersistStream). E_POINTER for a null image, E_NOINTERFACE for one
// that cannot be loaded, else what its Load answers.
HRESULT LoadImageFromBytes(IUnknown* image, std::span<const BYTE> record);

} // namespace vylimage
