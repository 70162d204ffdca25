// A test thread with COM initialised, the registry hives in a temporary
// folder, the image runtime's classes made known to the process (the
// pipeline makes its display lists, render items and mask bitmaps by class
// id), and the test kind and test effects likewise.
#pragma once

#include <memory>
#include <vector>

#include "TestEffects.h"
#include "TestKind.h"
#include "oztImage/ImagePersistStream.h"
#include "support/registered_runtime.h"
#include "tools/jobwriter/ImageRuntime.h"
#include "support/test_surface.h"

class VylImageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new test-kind image, created by class id.
    ComPtr<IImage> NewImage();
    // The persisted form of an image.
    static std::vector<BYTE> Saved(IUnknown* image, bool clearDirty = false);
    // Loads a record into the image.
    static HRESULT Load(IUnknown* image, const std::vector<BYTE>& record);
    static ComPtr<IImageEffect> NewShadow(const char16_t* settings = u"");

    RegistrySandbox sandbox_;
    std::unique_ptr<jobwriter::ImageRuntime> runtime_;

private:
    std::vector<DWORD> cookies_;
};
