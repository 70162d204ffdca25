/*
 * Implements the shared fixture and the drawing checks. Each test runs in a COM apartment with a
 * freshly made image runtime. Layout texts are turned into device pixel boxes, and the pixels of
 * one colour on a test surface are found and checked against those boxes.
 */
#include "NamesFixture.h"

#include <climits>
#include <cmath>

#include "platform/com/apartment.h"
#include "vylimage/src/ImageFromBytes.h"
#include "vylimage/src/PointSpace.h"

void NamesTest::SetUp()
{
    // Any result but S_OK fails the setup, including S_FALSE for an apartment already open. The
    // runtime is made only after COM is up.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    runtime_ = std::make_unique<jobwriter::ImageRuntime>(IMAGECORE_LIBRARY_PATH);
}

void NamesTest::TearDown()
{
    // The runtime is released before COM is shut down, in the reverse order of SetUp.
    runtime_.reset();
    CoUninitialize();
}

HRESULT LoadBytes(IUnknown* image, const std::vector<BYTE>& bytes)
{
    return vylimage::LoadImageFromBytes(image, bytes);
}

std::vector<Box> TextBoxes(const std::vector<vylimage::NameCaptions::PlacedText>& texts, const RECT& rect, int dpi,
                           double size, double above, double below)
{
    // Layout positions are in point units and font sizes in points, so two scales are needed. At
    // 144 dpi, for instance, a point is 2 pixels.
    const double pixelsPerUnit = static_cast<double>(dpi) / vylimage::kPointUnitsPerInch;
    const double pixelsPerPoint = dpi / 72.0;
    std::vector<Box> boxes;
    for (const auto& text : texts) {
        int advance = 0;
        for (int a : text.advances)
            advance += a;
        Box box;
        // Floor on the near edges and ceil on the far ones widen each box to whole pixels covering
        // the text. For size 10, above 0.8 and 144 dpi, the top lies 16 pixels above the baseline
        // y.
        box.left = rect.left + static_cast<int>(std::floor(text.x * pixelsPerUnit));
        box.right = rect.left + static_cast<int>(std::ceil((text.x + advance) * pixelsPerUnit));
        box.top = rect.top + static_cast<int>(std::floor(text.y * pixelsPerUnit - above * size * pixelsPerPoint));
        box.bottom = rect.top + static_cast<int>(std::ceil(text.y * pixelsPerUnit + below * size * pixelsPerPoint));
        // A text of blanks draws nothing.
        if (text.text.find_first_not_of(u' ') == std::u16string::npos)
            box.right = box.left;
        boxes.push_back(box);
    }
    return boxes;
}

namespace {

// Calls back with the position of every pixel of the colour (the test code
// is built without optimisation, so the scan keeps to plain bytes).
template <class Found>
void ForEachPixelOf(const TestSurface& surface, const Bgr& colour, Found&& found)
{
    // Rows are read back to back at three bytes a pixel, so the picture must hold no padding
    // between rows.
    const std::vector<BYTE> picture = surface.Picture();
    const BYTE* p = picture.data();
    const int width = surface.Width();
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < width; ++x, p += 3) {
            if (p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2])
                found(x, y);
        }
    }
}

} // namespace

Ink InkOf(const TestSurface& surface, const Bgr& colour)
{
    // Bounds start inverted, so with no matching pixel the count stays 0 and the box stays empty.
    // Right and bottom take x+1 and y+1 because they are excluded.
    Ink ink;
    ForEachPixelOf(surface, colour, [&](int x, int y) {
        ++ink.count;
        ink.bounds.left = std::min(ink.bounds.left, x);
        ink.bounds.top = std::min(ink.bounds.top, y);
        ink.bounds.right = std::max(ink.bounds.right, x + 1);
        ink.bounds.bottom = std::max(ink.bounds.bottom, y + 1);
    });
    return ink;
}

void ExpectInkInBoxes(const TestSurface& surface, const Bgr& colour, const std::vector<Box>& boxes,
                      const std::string& what)
{
    std::vector<int> inked(boxes.size(), 0);
    int stray = 0;
    // A pixel inside overlapping boxes counts for each of them. Only the first three stray pixels
    // are reported, but all of them are counted.
    ForEachPixelOf(surface, colour, [&](int x, int y) {
        bool inside = false;
        for (size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].Contains(x, y, 1)) {
                ++inked[b];
                inside = true;
            }
        }
        if (!inside && stray++ < 3)
            ADD_FAILURE() << what << ": ink at (" << x << ", " << y << ") outside every text box";
    });
    EXPECT_EQ(stray, 0) << what;
    for (size_t b = 0; b < boxes.size(); ++b) {
        // Boxes of zero width, from blank texts, need no ink.
        if (boxes[b].right > boxes[b].left) {
            EXPECT_GT(inked[b], 0) << what << ": text " << b << " drew nothing in its box";
        }
    }
}
