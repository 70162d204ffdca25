// A photo cut short (in copying, or by a writer that stopped) is refused
// when the file is opened, from its structure alone: a JPEG whose coded data
// runs into the end of the file without its end marker, a PNG without its
// IEND chunk, a TIFF whose strips lie past the end. The forms real cameras
// and programs write are still taken, and decode.
#include <functional>

#include "ImageCoreFixture.h"
#include "imagecore/ImageErrors.h"
#include "oztImage/BitmapFile.h"
#include "oztImage/RuntimeClasses.h"
#include "support/cut_photos.h"

namespace {

// The photo with an EXIF block in APP1 that carries its own small JPEG
// thumbnail, start and end markers included, as cameras write it.
Bytes WithExifThumbnail(const Bytes& photo)
{
    const Bytes thumbnail = MakeJpeg(TestPicture::Smooth(16, 12), 80);
    Bytes exif = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    exif.insert(exif.end(), thumbnail.begin(), thumbnail.end());
    const std::size_t length = exif.size() + 2;
    Bytes app1 = {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    app1.insert(app1.end(), exif.begin(), exif.end());
    Bytes out(photo.begin(), photo.begin() + 2);
    out.insert(out.end(), app1.begin(), app1.end());
    out.insert(out.end(), photo.begin() + 2, photo.end());
    return out;
}

Bytes WithTrailer(Bytes photo, const Bytes& trailer)
{
    photo.insert(photo.end(), trailer.begin(), trailer.end());
    return photo;
}

Bytes WithoutLast(Bytes bytes, std::size_t count)
{
    bytes.resize(bytes.size() - count);
    return bytes;
}

// A TIFF whose first strip's offset, in its strip table, points past the
// end of the file.
Bytes TiffWithStripPastTheEnd()
{
    Bytes b = MakeDirectoryFirstTiff(40, 30);
    const std::size_t offsets = 8 + 2 + 10 * 12 + 4 + 6;
    const std::uint32_t past = static_cast<std::uint32_t>(b.size()) + 100;
    for (int i = 0; i < 4; ++i)
        b[offsets + i] = static_cast<std::uint8_t>(past >> (8 * i));
    return b;
}

const TestPicture& Photo()
{
    static const TestPicture photo = TestPicture::Pattern(96, 80);
    return photo;
}

struct PhotoForm {
    const char* name;
    std::function<Bytes()> make;
    bool taken;
};

const PhotoForm kForms[] = {
    {"jpeg_baseline", [] { return MakeJpeg(Photo()); }, true},
    {"jpeg_progressive", [] { return MakeJpeg(Photo(), 90, 0, {}, JpegCoding::Progressive); }, true},
    {"jpeg_restart_markers", [] { return MakeJpeg(Photo(), 90, 0, {}, JpegCoding::Restarts); }, true},
    {"jpeg_exif_thumbnail_in_app1", [] { return WithExifThumbnail(MakeJpeg(Photo())); }, true},
    // Some cameras append their own records, or padding, after the end.
    {"jpeg_bytes_after_the_end_marker",
     [] { return WithTrailer(MakeJpeg(Photo()), Bytes{0x00, 0xFF, 0xD8, 'M', 'a', 'k', 'e', 'r', 0xFF, 0x00}); }, true},
    {"png", [] { return MakePng(Photo()); }, true},
    {"png_bytes_after_iend", [] { return WithTrailer(MakePng(Photo()), Bytes(64, 0)); }, true},
    {"tiff_directory_last", [] { return MakeTiff({Photo(), TestPicture::Pattern(20, 10)}); }, true},
    {"tiff_directory_first", [] { return MakeDirectoryFirstTiff(40, 30); }, true},

    {"jpeg_cut_at_60_percent", [] { return CutTo(MakeJpeg(Photo()), 0.6); }, false},
    {"jpeg_progressive_cut_at_60_percent",
     [] { return CutTo(MakeJpeg(Photo(), 90, 0, {}, JpegCoding::Progressive), 0.6); }, false},
    {"jpeg_restart_markers_cut_at_60_percent",
     [] { return CutTo(MakeJpeg(Photo(), 90, 0, {}, JpegCoding::Restarts), 0.6); }, false},
    // The thumbnail's end marker is not the photo's.
    {"jpeg_exif_thumbnail_cut_at_60_percent", [] { return CutTo(WithExifThumbnail(MakeJpeg(Photo())), 0.6); },
     false},
    {"jpeg_without_its_end_marker", [] { return WithoutLast(MakeJpeg(Photo()), 2); }, false},
    {"png_cut_at_60_percent", [] { return CutTo(MakePng(Photo()), 0.6); }, false},
    {"png_without_iend", [] { return WithoutLast(MakePng(Photo()), 12); }, false},
    {"tiff_directory_first_cut_at_60_percent", [] { return CutTo(MakeDirectoryFirstTiff(40, 30), 0.6); }, false},
    {"tiff_strip_past_the_end", [] { return TiffWithStripPastTheEnd(); }, false},
};

void PrintTo(const PhotoForm& form, std::ostream* out)
{
    *out << form.name;
}

class PhotoForms : public ImageCoreTest, public ::testing::WithParamInterface<PhotoForm> {};

} // namespace

TEST_P(PhotoForms, OpenTakesWholeFilesAndRefusesCutOnes)
{
    const PhotoForm& form = GetParam();
    const _bstr_t path = Put(form.name, form.make());
    ComPtr<IBitmapFile> file = Create<IBitmapFile>(oztImage::CLSID_BitmapFile);
    const HRESULT opened = file->Open(path);
    if (!form.taken) {
        EXPECT_EQ(opened, imagecore::kBadImageData);
        LONG width = 0;
        EXPECT_EQ(file->GetWidth(&width), imagecore::kNoImage);
        return;
    }
    ASSERT_EQ(opened, S_OK);
    LONG width = 0;
    ASSERT_EQ(file->GetWidth(&width), S_OK);
    ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
    ASSERT_EQ(bitmap->LoadFile(path, 24), S_OK);
    LONG loaded = 0;
    ASSERT_EQ(bitmap->GetWidth(&loaded), S_OK);
    EXPECT_EQ(loaded, width);
}

INSTANTIATE_TEST_SUITE_P(Files, PhotoForms, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });
