/*
 * Builds runtime bitmaps by writing a BMP into the sandbox and loading it, and copies a bitmap's
 * pixels back into a TestPicture so the tests can compare them.
 */
#include "ImageCoreFixture.h"

#include <cstring>

#include "oztImage/RuntimeClasses.h"

ComPtr<IBitmap> ImageCoreTest::BitmapOf(const TestPicture& picture, int dpi)
{
    ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
    if (bitmap) {
        EXPECT_EQ(bitmap->LoadFile(Put("source.bmp", MakeBmp(picture, dpi)), 24), S_OK);
    }
    return bitmap;
}

TestPicture PictureOf(IBitmap* bitmap)
{
    LONG width = 0, height = 0, stride = 0;
    const BYTE* bits = nullptr;
    bitmap->GetWidth(&width);
    bitmap->GetHeight(&height);
    bitmap->GetStride(&stride);
    bitmap->GetBits(&bits);
    TestPicture p{width, height, {}};
    for (LONG y = 0; y < height; ++y) {
        // Memory holds the bottom row first, so row y is read from row height-1-y. The stride
        // padding past 3*width bytes is dropped.
        const BYTE* row = bits + static_cast<std::size_t>(height - 1 - y) * stride;
        p.bgr.insert(p.bgr.end(), row, row + 3 * width);
    }
    return p;
}
