// BitmapFile: what a file says about itself, without decoding it.
#include "ImageCoreFixture.h"
#include "imagecore/ImageErrors.h"
#include "oztImage/BitmapFile.h"
#include "oztImage/BitmapFormats.h"
#include "oztImage/RuntimeClasses.h"

// Each file is a 33 x 21 picture written with a known resolution. The "plain" cases are written
// with resolution 0 and must report 0. GetDataSize must equal the number of bytes in the file.
TEST_F(ImageCoreTest, BitmapFileDescribesEachFormat)
{
    const TestPicture picture = TestPicture::Pattern(33, 21);
    struct Case {
        const char* name;
        Bytes bytes;
        LONG format;
        SHORT dpi;
    } cases[] = {
        {"a.jpg", MakeJpeg(picture, 90, 300), oztImage::kBitmapFormatJpeg, 300},
        {"a.png", MakePng(picture, 72), oztImage::kBitmapFormatPng, 72},
        {"a.tif", MakeTiff({picture}, 600), oztImage::kBitmapFormatTiff, 600},
        {"a.bmp", MakeBmp(picture, 150), oztImage::kBitmapFormatBmp, 150},
        {"plain.jpg", MakeJpeg(picture, 90, 0), oztImage::kBitmapFormatJpeg, 0},
        {"plain.png", MakePng(picture, 0), oztImage::kBitmapFormatPng, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmapFile> file = Create<IBitmapFile>(oztImage::CLSID_BitmapFile);
        ASSERT_EQ(file->Open(Put(c.name, c.bytes)), S_OK);
        // The resolutions start at -1, so in the cases expecting 0 a getter that returned S_OK
        // without writing its output would still fail.
        LONG format = 0, width = 0, height = 0, size = 0, frames = 0, fw = 0, fh = 0;
        SHORT dpiX = -1, dpiY = -1;
        ASSERT_EQ(file->GetFormat(&format), S_OK);
        EXPECT_EQ(format, c.format);
        ASSERT_EQ(file->GetWidth(&width), S_OK);
        ASSERT_EQ(file->GetHeight(&height), S_OK);
        EXPECT_EQ(width, 33);
        EXPECT_EQ(height, 21);
        ASSERT_EQ(file->GetDataSize(&size), S_OK);
        EXPECT_EQ(size, static_cast<LONG>(c.bytes.size()));
        ASSERT_EQ(file->GetXResolution(&dpiX), S_OK);
        ASSERT_EQ(file->GetYResolution(&dpiY), S_OK);
        EXPECT_EQ(dpiX, c.dpi);
        EXPECT_EQ(dpiY, c.dpi);
        ASSERT_EQ(file->GetFrameCount(&frames), S_OK);
        EXPECT_EQ(frames, 1);
        // Frame index 0 is the only frame here, since GetFrameCount reported 1.
        ASSERT_EQ(file->GetFrameSize(0, &fw, &fh), S_OK);
        EXPECT_EQ(fw, 33);
        EXPECT_EQ(fh, 21);
    }
}

// An unopened file answers kNoImage to every getter, E_POINTER for a null out pointer,
// E_INVALIDARG for a null path and E_NOTIMPL for the reserved slot.
TEST_F(ImageCoreTest, UnopenedBitmapFileAnswersNothing)
{
    ComPtr<IBitmapFile> file = Create<IBitmapFile>(oztImage::CLSID_BitmapFile);
    LONG value = 0;
    SHORT dpi = 0;
    EXPECT_EQ(file->GetWidth(&value), imagecore::kNoImage);
    EXPECT_EQ(file->GetXResolution(&dpi), imagecore::kNoImage);
    EXPECT_EQ(file->GetFrameSize(0, &value, &value), imagecore::kNoImage);
    EXPECT_EQ(file->GetWidth(nullptr), E_POINTER);
    EXPECT_EQ(file->Open(nullptr), E_INVALIDARG);
    EXPECT_EQ(file->Reserved5(), E_NOTIMPL);

    // A failed open closes a file that was open.
    ASSERT_EQ(file->Open(Put("ok.png", MakePng(TestPicture::Pattern(2, 2)))), S_OK);
    // The failed open must also drop ok.png: GetWidth answers kNoImage instead of 2.
    EXPECT_TRUE(FAILED(file->Open(Put("bad.png", Bytes{1, 2, 3}))));
    EXPECT_EQ(file->GetWidth(&value), imagecore::kNoImage);
}
