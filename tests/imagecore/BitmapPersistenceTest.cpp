// The persisted form of a bitmap (IPersistStream) and writing an image at
// a stream's position (IImageWriter).
#include <cstring>

#include "ImageCoreFixture.h"
#include "imagecore/ImageErrors.h"
#include "oztImage/BitmapFormats.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/memory_stream.h"
#include "platform/com/persist.h"
#include "platform/com/safearray.h"

namespace {

// A memory stream holding the given bytes, used to feed forms to Load.
ComPtr<IStream> StreamOf(const Bytes& bytes)
{
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateMemoryStreamOnBytes(bytes.data(), static_cast<ULONG>(bytes.size()), &stream), S_OK);
    return stream;
}

// Returns the stream's whole content, whatever its current position.
Bytes BytesOf(IStream* stream)
{
    const com::MemoryStream* m = AsMemoryStream(stream);
    return Bytes(m->Data(), m->Data() + m->Size());
}

// A save leaves the stream at its end, so it must be rewound before the same stream is read back.
void Rewind(IStream* stream)
{
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
}

// Builds the 14-byte start of a form: a 2-byte schema, 8 zero bytes of resolution, and a 4-byte
// profile length, all little-endian. Header(0x0100, n) starts with bytes 00 01, matching what Save
// writes.
Bytes Header(std::uint16_t schema, std::uint32_t profileLength)
{
    Bytes b;
    b.push_back(static_cast<std::uint8_t>(schema));
    b.push_back(static_cast<std::uint8_t>(schema >> 8));
    for (int i = 0; i < 8; ++i)
        b.push_back(0); // resolutions
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(profileLength >> (8 * i)));
    return b;
}

// Appends v as 4 bytes, least significant first.
void Append32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

// OleSaveToStream writes the class id before the form, and OleLoadFromStream uses that class id to
// create the object, so loading needs no prior Create. Pixels, 240 dpi and the ICC profile must
// all survive.
TEST_F(ImageCoreTest, BitmapPersistsThroughItsClassId)
{
    const TestPicture picture = TestPicture::Pattern(13, 7);
    ComPtr<IBitmap> bitmap = BitmapOf(picture, 240);
    const Bytes icc = MakeIccProfile(200);
    VARIANT profile;
    VariantInit(&profile);
    profile.vt = VT_ARRAY | VT_UI1;
    profile.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(icc.size()));
    void* data = nullptr;
    SafeArrayAccessData(profile.parray, &data);
    std::memcpy(data, icc.data(), icc.size());
    SafeArrayUnaccessData(profile.parray);
    ASSERT_EQ(bitmap->SetProfile(profile), S_OK);
    VariantClear(&profile);

    ComPtr<IPersistStream> persist;
    ASSERT_EQ(bitmap.QueryInterface(persist), S_OK);
    // A new bitmap reports dirty. After saving it, and after loading a fresh one, it reports
    // clean.
    EXPECT_EQ(persist->IsDirty(), S_OK);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(&stream), S_OK);
    ASSERT_EQ(OleSaveToStream(persist.Get(), stream.Get()), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);

    Rewind(stream.Get());
    ComPtr<IBitmap> loaded;
    ASSERT_EQ(OleLoadFromStream(stream.Get(), IID_IBitmap, loaded.AsVoid()), S_OK);
    EXPECT_EQ(PictureOf(loaded.Get()).bgr, picture.bgr);
    ComPtr<IBitmapResolution> resolution;
    ASSERT_EQ(loaded.QueryInterface(resolution), S_OK);
    LONG dpiX = 0, dpiY = 0;
    resolution->GetResolution(&dpiX, &dpiY);
    EXPECT_EQ(dpiX, 240);
    EXPECT_EQ(dpiY, 240);
    VARIANT readBack;
    VariantInit(&readBack);
    ASSERT_EQ(loaded->GetProfile(&readBack), S_OK);
    ASSERT_EQ(readBack.vt, VT_ARRAY | VT_UI1);
    SafeArrayAccessData(readBack.parray, &data);
    EXPECT_EQ(Bytes(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + icc.size()), icc);
    SafeArrayUnaccessData(readBack.parray);
    VariantClear(&readBack);
    ComPtr<IPersistStream> loadedPersist;
    ASSERT_EQ(loaded.QueryInterface(loadedPersist), S_OK);
    EXPECT_EQ(loadedPersist->IsDirty(), S_FALSE);

    // The form after the class id: schema, resolutions, profile, then a PNG.
    const Bytes form = BytesOf(stream.Get());
    // Layout: 16 class-id bytes, the 14-byte header, the profile, then 4 bytes of format and 4 of
    // length before the image. The ASSERT keeps every index below inside the data.
    ASSERT_GT(form.size(), 16u + 14 + icc.size() + 8);
    EXPECT_EQ(form[16], 0x00);
    EXPECT_EQ(form[17], 0x01);
    const std::size_t image = 16 + 14 + icc.size() + 8;
    // The format is a little-endian 32-bit field, so its first byte holds kBitmapFormatPng.
    EXPECT_EQ(form[16 + 14 + icc.size()], oztImage::kBitmapFormatPng);
    // Bytes 1 to 3 of the PNG signature spell "PNG".
    EXPECT_EQ(std::memcmp(form.data() + image + 1, "PNG", 3), 0);
}

TEST_F(ImageCoreTest, EmptyBitmapPersists)
{
    ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
    ComPtr<IPersistStream> persist;
    ASSERT_EQ(bitmap.QueryInterface(persist), S_OK);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(&stream), S_OK);
    ASSERT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
    // IPersistStream::Save writes no class id, so 22 = 14 header bytes + 4 format + 4 length, with
    // no profile and no image.
    EXPECT_EQ(BytesOf(stream.Get()).size(), 22u);
    Rewind(stream.Get());
    ComPtr<IBitmap> other = BitmapOf(TestPicture::Pattern(2, 2));
    ComPtr<IPersistStream> otherPersist;
    ASSERT_EQ(other.QueryInterface(otherPersist), S_OK);
    // Loading the empty form replaces the 2 x 2 picture, leaving width 0.
    ASSERT_EQ(otherPersist->Load(stream.Get()), S_OK);
    LONG width = -1;
    other->GetWidth(&width);
    EXPECT_EQ(width, 0);
}

TEST_F(ImageCoreTest, BadPersistedFormsAreRefused)
{
    const TestPicture before = TestPicture::Pattern(3, 2);
    Bytes valid;
    {
        ComPtr<IBitmap> source = BitmapOf(TestPicture::Pattern(6, 6));
        ComPtr<IPersistStream> persist;
        ASSERT_EQ(source.QueryInterface(persist), S_OK);
        ComPtr<IStream> stream;
        ASSERT_EQ(CreateMemoryStream(&stream), S_OK);
        ASSERT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
        valid = BytesOf(stream.Get());
    }
    // Appends the format and length fields that follow the profile.
    auto with = [](Bytes b, std::uint32_t format, std::uint32_t length) {
        Append32(b, format);
        Append32(b, length);
        return b;
    };
    struct Case {
        const char* name;
        Bytes form;
        HRESULT expected;
    } cases[] = {
        {"cut", Bytes(valid.begin(), valid.end() - 10), imagecore::kBadImageData},
        {"schema", [&] { Bytes b = valid; b[1] = 0x02; return b; }(), imagecore::kBadImageData},
        {"huge profile", Header(0x0100, 0xFFFFFFF0u), imagecore::kImageTooLarge},
        {"profile beyond the stream", Header(0x0100, 1 << 20), imagecore::kBadImageData},
        {"huge image", with(Header(0x0100, 0), 4, 0xFFFFFFFFu), imagecore::kImageTooLarge},
        {"image beyond the stream", with(Header(0x0100, 0), 4, 50'000'000), imagecore::kBadImageData},
        {"format without image", with(Header(0x0100, 0), 4, 0), imagecore::kBadImageData},
        {"not an image", [&] { Bytes b = with(Header(0x0100, 0), 4, 4); Append32(b, 0x12345678); return b; }(),
         imagecore::kUnsupportedImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmap> bitmap = BitmapOf(before);
        ComPtr<IPersistStream> persist;
        ASSERT_EQ(bitmap.QueryInterface(persist), S_OK);
        EXPECT_EQ(persist->Load(StreamOf(c.form).Get()), c.expected);
        // Each refused form leaves the bitmap's earlier picture in place.
        EXPECT_EQ(PictureOf(bitmap.Get()).bgr, before.bgr);
    }
}

TEST_F(ImageCoreTest, WriterEncodesAtTheStreamPosition)
{
    const TestPicture picture = TestPicture::Smooth(20, 10);
    ComPtr<IBitmap> bitmap = BitmapOf(picture, 300);
    ComPtr<IImageWriter> writer;
    ASSERT_EQ(bitmap.QueryInterface(writer), S_OK);
    // The stream already holds 10 bytes of 0xAB and is positioned at its end. The JPEG must be
    // appended after them, leaving them intact, with the stream position ending at the new end.
    ComPtr<IStream> stream = StreamOf(Bytes(10, 0xAB));
    LARGE_INTEGER end{};
    ASSERT_EQ(stream->Seek(end, STREAM_SEEK_END, nullptr), S_OK);

    ASSERT_EQ(writer->Write(stream.Get(), oztImage::kBitmapFormatJpeg, 0, oztImage::kJpegQualityGood), S_OK);
    const Bytes all = BytesOf(stream.Get());
    EXPECT_EQ(AsMemoryStream(stream.Get())->Position(), all.size());
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 10), Bytes(10, 0xAB));
    const FileFacts jpeg = ReadJpegFacts(Bytes(all.begin() + 10, all.end()), true);
    EXPECT_EQ(jpeg.width, 20);
    EXPECT_EQ(jpeg.dpiX, 300);
    // JPEG is lossy, so the pixels are only required to lie within 24 of the source. The PNG below
    // must match exactly.
    EXPECT_LE(MaxDifference(jpeg.picture, picture), 24);

    ComPtr<IStream> lossless;
    ASSERT_EQ(CreateMemoryStream(&lossless), S_OK);
    ASSERT_EQ(writer->Write(lossless.Get(), oztImage::kBitmapFormatPng, 0, 0), S_OK);
    EXPECT_EQ(ReadPngFacts(BytesOf(lossless.Get()), true).picture.bgr, picture.bgr);

    // A null stream answers E_POINTER and an unknown format answers E_INVALIDARG.
    EXPECT_EQ(writer->Write(nullptr, oztImage::kBitmapFormatPng, 0, 0), E_POINTER);
    EXPECT_EQ(writer->Write(lossless.Get(), 99, 0, 0), E_INVALIDARG);
}
