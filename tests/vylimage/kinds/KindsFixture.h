// A test thread with COM initialised, the registry hives in a temporary
// folder, and the image runtime and the image library loaded by path with
// their classes made known to the process: every kind is created by its
// class id, as the image runtime creates it from a job.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oztImage/Image.h"
#include "platform/com/com_ptr.h"
#include "support/registry_sandbox.h"
#include "support/saved_image.h"
#include "support/test_surface.h"
#include "tools/jobwriter/ImageRuntime.h"

// One of the seven kinds tested here.
struct KindCase {
    const char* name;
    const CLSID* clsid;
    const char16_t* progId;
    const IID* kindInterface;
    WORD schema;
    // The content a new object saves after its frames.
    std::vector<BYTE> defaultContent;
};

const std::vector<KindCase>& KindCases();

class KindsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static ComPtr<IImage> NewImage(const CLSID& clsid);
    template <class Interface>
    static ComPtr<Interface> New(const CLSID& clsid)
    {
        ComPtr<Interface> kind;
        ComPtr<IImage> image = NewImage(clsid);
        if (image) {
            EXPECT_EQ(image.QueryInterface(kind), S_OK);
        }
        return kind;
    }
    // The persisted form of an image.
    static std::vector<BYTE> Saved(IUnknown* image, bool clearDirty = false)
    {
        return SavedImageRecord(image, clearDirty);
    }
    static HRESULT Load(IUnknown* image, const std::vector<BYTE>& record);
    static HRESULT IsDirty(IUnknown* image);

    // Drawing on a 2 x 1.5 inch page at 100 dpi: 200 x 150 pixels.
    static constexpr int kDpi = 100;
    const ImageDrawContext context_ = PageContext(2, 1.5, kDpi);
    // A geometry in inches; the default is the square of the device
    // rectangle (50, 25)-(150, 125).
    static oztImage::Geometry Inches(double cx = 1, double cy = 0.75, double width = 1, double height = 1,
                                     double rotation = 0)
    {
        return oztImage::Geometry(oztImage::Units::Inch, cx, cy, width, height, rotation);
    }
    HRESULT Draw(IImage* image, TestSurface& surface, const oztImage::Geometry& geometry, int flags,
                 const ImageClipFrame* clip = nullptr) const
    {
        return image->Draw(surface.Dc(), &context_, &geometry, clip, flags);
    }
    // Paints the whole surface one colour.
    static void Paint(TestSurface& surface, COLORREF colour);

    RegistrySandbox sandbox_;
    std::unique_ptr<jobwriter::ImageRuntime> runtime_;
};

// The bytes every kind saves before its content: schema, instance id, a
// zero, an empty tag table and the default frames.
std::vector<BYTE> CommonPart(WORD schema, const GUID& id);
