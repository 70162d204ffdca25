/*
 * Provides the shared pieces the composition tests build on: VARIANT keys, runtime bitmap objects
 * filled from DIB sections of flat quarters, the runtime's page-writer export found through dlsym,
 * and integer and generic tag access on an element.
 */
#include "CompositionFixture.h"

#include <dlfcn.h>

#include <cstring>

#include "oztImage/RuntimeClasses.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/drawing_objects.h"
#include "support/dib_info.h"

// The caller owns the BSTR inside the returned VARIANT.
VARIANT TextKey(const char16_t* text)
{
    VARIANT key;
    VariantInit(&key);
    key.vt = VT_BSTR;
    key.bstrVal = SysAllocString(text);
    return key;
}

VARIANT NumberKey(short value)
{
    VARIANT key;
    VariantInit(&key);
    key.vt = VT_I2;
    key.iVal = value;
    return key;
}

ComPtr<IBitmap> QuarterBitmap(int width, int height, const std::array<Bgr, 4>& quarters)
{
    BITMAPINFO info = Rgb24Info(width, height);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const int stride = (width * 3 + 3) & ~3;
    for (int y = 0; y < height; ++y) {
        // DIB rows run bottom-up with a stride padded to 4 bytes. Picture row y therefore lands at
        // row height - 1 - y. For example, with width 5 each row takes 16 bytes.
        BYTE* row = static_cast<BYTE*>(bits) + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            // Quarters split at width / 2 and height / 2. With an odd width of 5, columns 0 and 1
            // take the left colour and columns 2 to 4 the right colour.
            const Bgr& c = quarters[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
            std::memcpy(row + 3 * x, c.data(), 3);
        }
    }
    ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
    if (bitmap) {
        EXPECT_EQ(bitmap->SetDIBSection(dib), S_OK);
    }
    DeleteObject(dib);
    return bitmap;
}

ComPtr<IBitmap> FlatBitmap(int width, int height, const Bgr& colour)
{
    return QuarterBitmap(width, height, {colour, colour, colour, colour});
}

ImageCoreSavePageImageFunction CompositionTest::Saver() const
{
    // The export is looked up by name in the loaded runtime. A missing export records a test
    // failure and still returns null.
    auto save = reinterpret_cast<ImageCoreSavePageImageFunction>(::dlsym(library_, IMAGECORE_SAVE_PAGE_IMAGE_NAME));
    EXPECT_NE(save, nullptr);
    return save;
}

long IntegerTag(IImage* image, const char16_t* name)
{
    _variant_t value;
    _bstr_t tag(name);
    // A failed lookup and an empty value both give 0, so an absent tag reads the same as a tag set
    // to 0.
    if (FAILED(image->GetTag(tag, &value)) || value.vt == VT_EMPTY)
        return 0;
    return static_cast<long>(value);
}

HRESULT SetTag(IImage* image, const char16_t* name, const _variant_t& value)
{
    _bstr_t tag(name);
    return image->SetTag(tag, value);
}
