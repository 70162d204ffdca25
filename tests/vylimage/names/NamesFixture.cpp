#include "NamesFixture.h"

#include <climits>
#include <cmath>

#include "oztImage/ImagePersistStream.h"
#include "platform/com/apartment.h"
#include "platform/com/memory_stream.h"
#include "vylimage/src/ImageFromBytes.h"
#include "vylimage/src/PointSpace.h"

void NamesTest::SetUp()
{
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
}

void NamesTest::TearDown()
{
    CoUninitialize();
}

std::vector<BYTE> SavedBytes(IUnknown* image, bool clearDirty)
{
    ComPtr<IImagePersistStream> persist;
    EXPECT_EQ(image->QueryInterface(IID_IImagePersistStream, persist.AsVoid()), S_OK);
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateMemoryStream(&stream), S_OK);
    EXPECT_EQ(persist->Save(stream.Get(), clearDirty), S_OK);
    const com::MemoryStream* memory = AsMemoryStream(stream.Get());
    return std::vector<BYTE>(memory->Data(), memory->Data() + memory->Size());
}

HRESULT LoadBytes(IUnknown* image, const std::vector<BYTE>& bytes)
{
    return vylimage::LoadImageFromBytes(image, bytes);
}

std::vector<Box> TextBoxes(const std::vector<vylimage::NameCaptions::PlacedText>& texts, const RECT& rect, int dpi,
                           double size, double above, double below)
{
    const double pixelsPerUnit = static_cast<double>(dpi) / vylimage::kPointUnitsPerInch;
    const double pixelsPerPoint = dpi / 72.0;
    std::vector<Box> boxes;
    for (const auto& text : texts) {
        int advance = 0;
        for (int a : text.advances)
            advance += a;
        Box box;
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

Ink InkOf(const TestSurface& surface, const Bgr& colour)
{
    const std::vector<BYTE> picture = surface.Picture();
    Ink ink;
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            const BYTE* p = &picture[3 * (static_cast<size_t>(y) * surface.Width() + x)];
            if (Bgr{p[0], p[1], p[2]} != colour)
                continue;
            ++ink.count;
            ink.bounds.left = std::min(ink.bounds.left, x);
            ink.bounds.top = std::min(ink.bounds.top, y);
            ink.bounds.right = std::max(ink.bounds.right, x + 1);
            ink.bounds.bottom = std::max(ink.bounds.bottom, y + 1);
        }
    }
    return ink;
}

void ExpectInkInBoxes(const TestSurface& surface, const Bgr& colour, const std::vector<Box>& boxes,
                      const std::string& what)
{
    const std::vector<BYTE> picture = surface.Picture();
    std::vector<int> inked(boxes.size(), 0);
    int stray = 0;
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            const BYTE* p = &picture[3 * (static_cast<size_t>(y) * surface.Width() + x)];
            if (Bgr{p[0], p[1], p[2]} != colour)
                continue;
            bool inside = false;
            for (size_t b = 0; b < boxes.size(); ++b) {
                if (boxes[b].Contains(x, y, 1)) {
                    ++inked[b];
                    inside = true;
                }
            }
            if (!inside && stray++ < 3)
                ADD_FAILURE() << what << ": ink at (" << x << ", " << y << ") outside every text box";
        }
    }
    EXPECT_EQ(stray, 0) << what;
    for (size_t b = 0; b < boxes.size(); ++b) {
        if (boxes[b].right > boxes[b].left) {
            EXPECT_GT(inked[b], 0) << what << ": text " << b << " drew nothing in its box";
        }
    }
}
