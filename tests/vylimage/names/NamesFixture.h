// A test thread with COM initialised, the registry hives in a temporary
// folder and the image runtime's classes known to the process, kinds made straight from the static library, and what the drawing
// tests read back: where text of a colour was drawn, against the boxes the
// layout computed for it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/com_ptr.h"
#include "support/registry_sandbox.h"
#include "support/saved_image.h"
#include "support/test_surface.h"
#include "tools/jobwriter/ImageRuntime.h"
#include "vylimage/src/ImageColumnNames.h"
#include "vylimage/src/ImageRowNames.h"

class NamesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    RegistrySandbox sandbox_;
    // The draw pipeline makes the runtime's display lists by class id.
    std::unique_ptr<jobwriter::ImageRuntime> runtime_;
};

// A kind made by its creation function, with its object for the tests.
template <class Kind>
struct MadeKind {
    ComPtr<IImage> image;
    Kind* kind = nullptr;
};

template <class Kind>
MadeKind<Kind> MakeKind()
{
    // The object's first reference is the one the COM pointer takes over.
    Kind* kind = new Kind();
    return MadeKind<Kind>{ComPtr<IImage>::Adopt(kind->GetImage()), kind};
}

// The persisted form of an image, and a load of bytes into one.
inline std::vector<BYTE> SavedBytes(IUnknown* image, bool clearDirty = false)
{
    return SavedImageRecord(image, clearDirty);
}
HRESULT LoadBytes(IUnknown* image, const std::vector<BYTE>& bytes);

// A pixel box on a surface, right and bottom excluded.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Contains(int x, int y, int margin) const
    {
        return x >= left - margin && x < right + margin && y >= top - margin && y < bottom + margin;
    }
};

// The device boxes of a layout's texts drawn unturned into the device
// rectangle at dpi: horizontally the extent of their advances, vertically
// from `above` to `below` times the font size around their y.
std::vector<Box> TextBoxes(const std::vector<vylimage::NameCaptions::PlacedText>& texts, const RECT& rect, int dpi,
                           double size, double above, double below);

// Checks that every pixel of the colour lies in one of the boxes (give or
// take a pixel) and that every box with text holds some of it.
void ExpectInkInBoxes(const TestSurface& surface, const Bgr& colour, const std::vector<Box>& boxes,
                      const std::string& what);

// The number of pixels of a colour, and their bounds.
struct Ink {
    int count = 0;
    Box bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
};
Ink InkOf(const TestSurface& surface, const Bgr& colour);

// The geometry of a frame in inches on a page, and the page's context.
inline oztImage::Geometry FrameInches(double cx, double cy, double width, double height, double rotation = 0)
{
    return oztImage::Geometry(oztImage::Units::Inch, cx, cy, width, height, rotation);
}
