// Bitmap files as pages: what OpenBitmapFile reads of them, their loading
// at 24 bits, and the preview copy and its shrinking.
#include <cstring>
#include <filesystem>

#include "RipFixture.h"
#include "SizeOnlyBitmap.h"
#include "oztImage/Bitmap.h"
#include "oztImage/BitmapFormats.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/connection_point.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/drawing_objects.h"
#include "support/dib_info.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/rip/BitmapPreview.h"
#include "tazu/rip/ImageFileBitmap.h"
#include "tazu/rip/ImageFileBitmapLoader.h"
#include "tazu/rip/RuntimeObject.h"

namespace {

// Reads the width through GetWidth. A failed call records a non-fatal expectation failure and
// still returns 0, so the test goes on.
LONG WidthOf(IBitmap* bitmap)
{
    LONG width = 0;
    EXPECT_EQ(bitmap->GetWidth(&width), S_OK);
    return width;
}

LONG HeightOf(IBitmap* bitmap)
{
    LONG height = 0;
    EXPECT_EQ(bitmap->GetHeight(&height), S_OK);
    return height;
}

// A BMP whose header states the two resolutions in pixels per metre.
Bytes BmpWithResolution(const TestPicture& picture, LONG xPerMetre, LONG yPerMetre)
{
    Bytes bytes = MakeBmp(picture);
    // Bytes 38 and 42 of a BMP are the horizontal and vertical pixels-per-metre fields of the info
    // header, which starts after the 14-byte file header.
    std::memcpy(bytes.data() + 38, &xPerMetre, 4);
    std::memcpy(bytes.data() + 42, &yPerMetre, 4);
    return bytes;
}

// The bitmap's pixels, top row first.
TestPicture PictureOf(IBitmap* bitmap)
{
    TestPicture picture;
    picture.width = WidthOf(bitmap);
    picture.height = HeightOf(bitmap);
    LONG stride = 0;
    const BYTE* bits = nullptr;
    EXPECT_EQ(bitmap->GetStride(&stride), S_OK);
    EXPECT_EQ(bitmap->GetBits(&bits), S_OK);
    for (int y = picture.height - 1; y >= 0; --y) {
        // The offset is worked out in size_t, so stride times row index is never formed as a LONG.
        const BYTE* row = bits + static_cast<size_t>(stride) * y;
        picture.bgr.insert(picture.bgr.end(), row, row + 3 * picture.width);
    }
    return picture;
}

// Open connections of a bitmap's progress events.
int ProgressConnections(IBitmap* bitmap)
{
    // Counts the sinks attached to the bitmap's IID_IBitmapEvents connection point; the progress
    // tests expect 0 outside a load.
    return ConnectionCount(static_cast<IUnknown*>(bitmap), IID_IBitmapEvents);
}

class BitmapFiles : public RipTest {
protected:
    // A bitmap object of the runtime holding a black picture of that size.
    ComPtr<IBitmap> MakeBitmap(LONG width, LONG height)
    {
        ComPtr<IBitmap> bitmap;
        EXPECT_EQ(CreateRuntimeObject(oztImage::CLSID_BitmapObject, bitmap), S_OK);
        BITMAPINFO info = Rgb24Info(width, height);
        void* bits = nullptr;
        // The DIB section supplies the pixels and size; its handle is deleted right after being
        // handed to SetDIBSection.
        HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        EXPECT_NE(dib, nullptr);
        EXPECT_EQ(bitmap->SetDIBSection(dib), S_OK);
        DeleteObject(dib);
        return bitmap;
    }

    // The item of a bitmap file, which must be accepted.
    std::shared_ptr<CImageFileBitmap> Open(const std::string& name, const Bytes& bytes)
    {
        // The check is non-fatal, so a refused file makes the helper return a null item rather
        // than stop the test.
        const BitmapFileItem opened = OpenBitmapFile(Put(name, bytes));
        EXPECT_TRUE(opened.source && opened.item);
        return opened.item;
    }
};

} // namespace

// With 0 pixels per metre across the item reports 300 dpi; 2835 per metre down is 2835 × 0.0254 ≈
// 72.01, reported as 72. The sizes in inches follow from those: 3000 / 300 = 10 across and 2 / 72
// down.
TEST_F(BitmapFiles, ABitmapFileBecomesAPageOfItsSizeInInches)
{
    // 0 pixels per metre across: taken as 300 dpi; 2835 down: 72 dpi.
    const BitmapFileItem opened = OpenBitmapFile(Put("wide.bmp", BmpWithResolution(TestPicture::Flat(3000, 2, 9, 9, 9), 0, 2835)));
    ASSERT_TRUE(opened.source);
    ASSERT_TRUE(opened.item);
    const CImageFileBitmap& item = *opened.item;
    EXPECT_FALSE(item.IsScript());
    EXPECT_EQ(item.GetSource(), opened.source);
    EXPECT_EQ(opened.source->GetFoundPath(), WidePath("wide.bmp"));
    EXPECT_EQ(item.GetName(), CString(u"wide.bmp"));
    EXPECT_EQ(item.GetWidth(), 3000);
    EXPECT_EQ(item.GetHeight(), 2);
    EXPECT_EQ(item.GetXResolution(), 300);
    EXPECT_EQ(item.GetYResolution(), 72);
    EXPECT_EQ(item.GetFormat(), oztImage::kBitmapFormatBmp);
    EXPECT_FLOAT_EQ(item.GetWidthInches(), 10.0f);
    EXPECT_FLOAT_EQ(item.GetHeightInches(), 2.0f / 72.0f);
    // A freshly opened item has no preview until SetPreview is called.
    EXPECT_EQ(item.GetPreviewState(), CImageFile::PREVIEW_NONE);
    EXPECT_FALSE(item.GetId().IsEmpty());
}

TEST_F(BitmapFiles, FilesTheRuntimeDoesNotReadAreNoPages)
{
    // The three refusals are text the runtime cannot decode, a bitmap name with no bytes, and a
    // path that was never written.
    const CString paths[] = {
        Put("notes.txt", Bytes{'h', 'e', 'l', 'l', 'o'}),
        Put("empty.bmp", Bytes{}),
        WidePath("missing.png"),
    };
    for (const CString& path : paths) {
        SCOPED_TRACE(path.ToUtf8());
        const BitmapFileItem opened = OpenBitmapFile(path);
        EXPECT_FALSE(opened.source);
        EXPECT_FALSE(opened.item);
    }
}

TEST_F(BitmapFiles, TheBitmapIsLoadedFromWhereTheClaimMovedTheFile)
{
    const TestPicture picture = TestPicture::Pattern(40, 30);
    auto item = Open("@photo.png", MakePng(picture, 150));
    // The file is moved on disk and the source is told its new current path, while its found path
    // stays "@photo.png". GetBitmap can succeed only by reading from the current path.
    std::filesystem::rename(Path("@photo.png"), Path("~#HOST#@photo.png"));
    item->GetSource()->SetCurrentPath(WidePath("~#HOST#@photo.png"));

    ComPtr<IBitmap> bitmap = item->GetBitmap();
    ASSERT_TRUE(bitmap);
    LONG bits = 0;
    // The page is loaded at 24 bits even though it came from a PNG.
    EXPECT_EQ(bitmap->GetBitsPerPixel(&bits), S_OK);
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(WidthOf(bitmap), 40);
    EXPECT_EQ(HeightOf(bitmap), 30);
    // The file is not held open by the page.
    std::filesystem::rename(Path("~#HOST#@photo.png"), Path("@photo.png"));
    // The current path is set back so the source again names the file where it lies.
    item->GetSource()->SetCurrentPath(WidePath("@photo.png"));
}

TEST_F(BitmapFiles, AFileThatCannotBeLoadedGivesNoBitmap)
{
    auto item = Open("photo.bmp", MakeBmp(TestPicture::Pattern(64, 64)));
    // Damaged after the scan: the header still reads, the pixels do not.
    Bytes cut = MakeBmp(TestPicture::Pattern(64, 64));
    // Cutting the file to 200 bytes keeps the BMP headers, 14 + 40 = 54 bytes, but drops nearly
    // all of the 64 × 64 × 3 = 12288 pixel bytes. Open read only the header, so the damage shows
    // only when GetBitmap reads the pixels.
    cut.resize(200);
    Put("photo.bmp", cut);
    EXPECT_FALSE(item->GetBitmap());
    std::filesystem::remove(Path("photo.bmp"));
    // A file removed after opening also gives a null bitmap rather than an error.
    EXPECT_FALSE(item->GetBitmap());
}

TEST_F(BitmapFiles, OfSeveralFramesTheSmallestIsLoaded)
{
    // The smallest frame is chosen by size, not by place. In the first file it is last, in the
    // second it sits in the middle, and both must give 250 × 200.
    const struct {
        const char* name;
        std::vector<TestPicture> frames;
    } cases[] = {
        {"largest-first.tif",
         {TestPicture::Flat(1000, 800, 1, 2, 3), TestPicture::Flat(500, 400, 1, 2, 3),
          TestPicture::Flat(250, 200, 1, 2, 3)}},
        {"smallest-inside.tif",
         {TestPicture::Flat(500, 400, 1, 2, 3), TestPicture::Flat(250, 200, 1, 2, 3),
          TestPicture::Flat(1000, 800, 1, 2, 3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = Open(c.name, MakeTiff(c.frames));
        ComPtr<IBitmap> bitmap = item->GetBitmap();
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(WidthOf(bitmap), 250);
        EXPECT_EQ(HeightOf(bitmap), 200);
    }
}

TEST_F(BitmapFiles, LargeFilesLoadWithTheProgressSinkConnectedOnlyDuringTheLoad)
{
    // A row of 200 pixels is 600 bytes, already a multiple of 4, so the file is 54 header bytes
    // plus 200 × 600 pixel bytes.
    const Bytes large = MakeBmp(TestPicture::Pattern(200, 200)); // 120054 bytes: 3 steps
    ASSERT_GT(large.size(), 3u * CImageFileBitmapLoader::kBytesPerStep);
    auto item = Open("large.bmp", large);
    ComPtr<IBitmap> bitmap = item->GetBitmap();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(WidthOf(bitmap), 200);
    // No progress sink is left on the bitmap once GetBitmap has returned, so the load both
    // connected and disconnected it.
    EXPECT_EQ(ProgressConnections(bitmap), 0);

    // A loader made directly lets the advise and unadvise pair be checked on its own: a nonzero
    // cookie and one connection, then none after unadvising with that cookie.
    CImageFileBitmapLoader loader(item.get());
    const DWORD cookie = loader.AdviseBitmapEvents(bitmap);
    EXPECT_NE(cookie, 0u);
    EXPECT_EQ(ProgressConnections(bitmap), 1);
    loader.UnadviseBitmapEvents(bitmap, cookie);
    EXPECT_EQ(ProgressConnections(bitmap), 0);

    // An object without the connection point gives no cookie.
    ComPtr<SizeOnlyBitmap> plain = ComPtr<SizeOnlyBitmap>::Adopt(SizeOnlyBitmap::Create(10, 10));
    // SizeOnlyBitmap does not expose the progress connection point, so advising returns 0 and
    // there is nothing to unadvise.
    EXPECT_EQ(loader.AdviseBitmapEvents(plain.Get()), 0u);
}

TEST_F(BitmapFiles, ShrinkingKeepsAPreviewWithinItsBudget)
{
    // The shrunk sizes keep the aspect ratio and land near the same byte count. 256 × 170 × 3 is
    // 130560 and 209 × 209 × 3 is 131043, both above the 120000 bytes of the 200 × 200 case that
    // is left as it is.
    const struct {
        LONG width, height;
        LONG expectedWidth, expectedHeight;
    } cases[] = {
        {3000, 2000, 256, 170},
        {1000, 1000, 209, 209},
        {200, 200, 200, 200}, // 120000 bytes: fits as it is
        // Too thin to shrink in proportion: one pixel is kept.
        {60000, 1, 51200, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ComPtr<IBitmap> bitmap = MakeBitmap(c.width, c.height);
        // ShrinkBitmap returns true for a bitmap already within the budget, as in the 200 × 200
        // case, as well as for one it resized.
        EXPECT_TRUE(ShrinkBitmap(bitmap, kPreviewBudget));
        EXPECT_EQ(WidthOf(bitmap), c.expectedWidth);
        EXPECT_EQ(HeightOf(bitmap), c.expectedHeight);
    }
}

TEST_F(BitmapFiles, ShrinkingWorksOutSizesBeyondThirtyTwoBits)
{
    // 3 x 50000 x 40000 is 6e9 bytes; in 32 bits it would wrap to 1.7e9
    // and make a preview of 438 x 350.
    ComPtr<SizeOnlyBitmap> huge = ComPtr<SizeOnlyBitmap>::Adopt(SizeOnlyBitmap::Create(50000, 40000));
    EXPECT_TRUE(ShrinkBitmap(huge.Get(), kPreviewBudget));
    EXPECT_EQ(huge->resizedWidth, 233);
    EXPECT_EQ(huge->resizedHeight, 186);

    // A zero width or height makes ShrinkBitmap return false before asking the bitmap to resize;
    // the resize counters of both objects stay at 0.
    ComPtr<SizeOnlyBitmap> empty = ComPtr<SizeOnlyBitmap>::Adopt(SizeOnlyBitmap::Create(0, 100));
    EXPECT_FALSE(ShrinkBitmap(empty.Get(), kPreviewBudget));
    ComPtr<SizeOnlyBitmap> flat = ComPtr<SizeOnlyBitmap>::Adopt(SizeOnlyBitmap::Create(100, 0));
    EXPECT_FALSE(ShrinkBitmap(flat.Get(), kPreviewBudget));
    EXPECT_EQ(empty->resizes + flat->resizes, 0);

    // A null bitmap or a budget of 0 is refused with false.
    EXPECT_FALSE(ShrinkBitmap(nullptr, kPreviewBudget));
    ComPtr<SizeOnlyBitmap> some = ComPtr<SizeOnlyBitmap>::Adopt(SizeOnlyBitmap::Create(100, 100));
    EXPECT_FALSE(ShrinkBitmap(some.Get(), 0));
}

TEST_F(BitmapFiles, ThePreviewIsThePagesOwnBitmapShrunkToItsBudget)
{
    const TestPicture picture = TestPicture::Smooth(3000, 2000);
    auto item = Open("page.png", MakePng(picture, 300));
    ComPtr<IBitmap> page = item->GetBitmap();
    ASSERT_TRUE(page);

    // The RIP job file writes this same bitmap, so it carries the small
    // picture too.
    EXPECT_TRUE(item->SetPreview(page));
    EXPECT_EQ(item->GetPreviewState(), CImageFile::PREVIEW_READY);
    ComPtr<IBitmap> preview = item->GetImage();
    EXPECT_EQ(preview.Get(), page.Get());
    EXPECT_EQ(WidthOf(page), 256);
    EXPECT_EQ(HeightOf(page), 170);
    // A difference of up to 2 per channel allows for rounding in the resampling of the smooth
    // picture.
    EXPECT_LE(MaxDifference(PictureOf(page), TestPicture::Smooth(256, 170)), 2);
    // The page is printed from a bitmap loaded again, whole.
    ComPtr<IBitmap> printed = item->GetBitmap();
    EXPECT_EQ(WidthOf(printed), 3000);
    EXPECT_EQ(MaxDifference(PictureOf(printed), picture), 0);

    // The page is done: no preview is shown, the last one is still held.
    EXPECT_FALSE(item->SetPreview(nullptr));
    EXPECT_EQ(item->GetPreviewState(), CImageFile::PREVIEW_NONE);
    EXPECT_EQ(item->GetImage().Get(), page.Get());
}

TEST_F(BitmapFiles, ABitmapWithoutPixelsGivesAFailedPreview)
{
    auto item = Open("page.png", MakePng(TestPicture::Pattern(50, 50)));
    ComPtr<IBitmap> page = item->GetBitmap();
    // A loaded page gives a working preview first, so the later failure can be seen to drop it.
    ASSERT_TRUE(item->SetPreview(page));

    ComPtr<IBitmap> empty;
    ASSERT_EQ(CreateRuntimeObject(oztImage::CLSID_BitmapObject, empty), S_OK);
    // A bitmap object with no DIB section set has no pixels, so SetPreview fails and marks the
    // state failed. Unlike SetPreview(nullptr), a failure also clears the held image, so GetImage
    // returns null.
    EXPECT_FALSE(item->SetPreview(empty));
    EXPECT_EQ(item->GetPreviewState(), CImageFile::PREVIEW_FAILED);
    EXPECT_FALSE(item->GetImage());
}
