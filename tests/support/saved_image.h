// The persisted form of an image element (any object answering
// IImagePersistStream), saved into a memory stream: what its Save writes.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "oztImage/ImagePersistStream.h"
#include "platform/com/com_ptr.h"
#include "platform/com/memory_stream.h"

inline std::vector<BYTE> SavedImageRecord(IUnknown* image, bool clearDirty = false)
{
    ComPtr<IImagePersistStream> persist;
    EXPECT_EQ(image->QueryInterface(IID_IImagePersistStream, persist.AsVoid()), S_OK);
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateMemoryStream(&stream), S_OK);
    if (!persist || !stream)
        return {};
    EXPECT_EQ(persist->Save(stream.Get(), clearDirty), S_OK);
    const com::MemoryStream* memory = AsMemoryStream(stream.Get());
    return std::vector<BYTE>(memory->Data(), memory->Data() + memory->Size());
}
