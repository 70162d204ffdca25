// LutObject: mode, values in their exchange form, and persistence.
#include "ImageCoreFixture.h"
#include "imagecore/ImageErrors.h"
#include "oztImage/Lut.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/memory_stream.h"
#include "platform/com/persist.h"
#include "platform/com/safearray.h"

namespace {

// Builds a levels x channels VT_UI1 table in which each entry is f(channel, level). Levels count
// from 0 and channels count from 2, so a lower bound other than 0 is accepted; GetValues later
// answers with bounds 0.
VARIANT Table(int levels, int channels, int (*f)(int, int))
{
    VARIANT v;
    VariantInit(&v);
    const SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(levels), 0}, {static_cast<ULONG>(channels), 2}};
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = SafeArrayCreate(VT_UI1, 2, bounds);
    for (LONG c = 0; c < channels; ++c)
        for (LONG i = 0; i < levels; ++i) {
            const LONG at[2] = {i, c + 2};
            const BYTE value = static_cast<BYTE>(f(c, i));
            SafeArrayPutElement(v.parray, at, &value);
        }
    return v;
}

// Level i of channel c of a table of 256 x 4 with lower bounds 0.
int Level(const VARIANT& v, int c, int i)
{
    // Indices are given level first, then channel.
    const LONG at[2] = {i, c};
    BYTE value = 0;
    EXPECT_EQ(SafeArrayGetElement(v.parray, at, &value), S_OK);
    return value;
}

// Checks that GetValues gives a two-dimensional table with upper bounds 255 and 3, whose entries
// all equal f(c, i). An ASSERT failure here only leaves this helper, so the calling test goes on.
void ExpectTable(ILut* lut, int (*f)(int, int))
{
    VARIANT v;
    VariantInit(&v);
    ASSERT_EQ(lut->GetValues(&v), S_OK);
    ASSERT_EQ(v.vt, VT_ARRAY | VT_UI1);
    ASSERT_EQ(SafeArrayGetDim(v.parray), 2u);
    LONG hi = 0;
    SafeArrayGetUBound(v.parray, 1, &hi);
    EXPECT_EQ(hi, 255);
    SafeArrayGetUBound(v.parray, 2, &hi);
    EXPECT_EQ(hi, 3);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(Level(v, c, i), f(c, i)) << c << "," << i;
    VariantClear(&v);
}

int Identity(int, int i) { return i; }
// Gives each channel a different curve. For example, channel 1 at level 200 is (200*2 + 17) % 256
// = 161.
int Curves(int c, int i) { return (i * (c + 1) + 17 * c) % 256; }

} // namespace

TEST_F(ImageCoreTest, LutValuesRoundTrip)
{
    ComPtr<ILut> lut = Create<ILut>(oztImage::CLSID_LutObject);
    LONG mode = 0;
    ASSERT_EQ(lut->GetMode(&mode), S_OK);
    // A new LutObject starts in colour mode with identity curves on all four channels.
    EXPECT_EQ(mode, oztImage::kLutModeColour);
    ExpectTable(lut.Get(), Identity);

    VARIANT four = Table(256, 4, Curves);
    ASSERT_EQ(lut->SetValues(four), S_OK);
    VariantClear(&four);
    ExpectTable(lut.Get(), Curves);

    // Master mode reads back the master table only.
    ASSERT_EQ(lut->SetMode(oztImage::kLutModeMaster), S_OK);
    // In master mode channel 0 keeps its curve, while the other three read back as identity.
    ExpectTable(lut.Get(), [](int c, int i) { return c == 0 ? Curves(0, i) : i; });
    ASSERT_EQ(lut->SetMode(oztImage::kLutModeColour), S_OK);
    // Switching back shows all four curves again, so master mode hides the colour curves rather
    // than discarding them.
    ExpectTable(lut.Get(), Curves);

    // Three channels are red, green and blue under an identity master.
    VARIANT three = Table(256, 3, Curves);
    ASSERT_EQ(lut->SetValues(three), S_OK);
    VariantClear(&three);
    // A three-channel table fills channels 1 to 3 with Curves of channels 0 to 2 and resets the
    // master to identity.
    ExpectTable(lut.Get(), [](int c, int i) { return c == 0 ? i : Curves(c - 1, i); });
}

TEST_F(ImageCoreTest, LutRefusesOtherShapesAndModes)
{
    ComPtr<ILut> lut = Create<ILut>(oztImage::CLSID_LutObject);
    // The refused shapes are one level short, too few channels, too many channels, and twice the
    // levels.
    for (auto [levels, channels] : {std::pair{255, 4}, std::pair{256, 2}, std::pair{256, 5}, std::pair{512, 4}}) {
        VARIANT v = Table(levels, channels, Identity);
        EXPECT_EQ(lut->SetValues(v), E_INVALIDARG) << levels << " x " << channels;
        VariantClear(&v);
    }
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    // A variant that is not a byte array is refused as well.
    EXPECT_EQ(lut->SetValues(text), E_INVALIDARG);
    for (LONG mode : {0, 3, -1})
        EXPECT_EQ(lut->SetMode(mode), E_INVALIDARG);
    EXPECT_EQ(lut->Reserved3(), E_NOTIMPL);
    // After all these refusals the table is still identity, so a failed call leaves the object's
    // values unchanged.
    ExpectTable(lut.Get(), Identity);
}

TEST_F(ImageCoreTest, LutPersistsThroughItsClassId)
{
    ComPtr<ILut> lut = Create<ILut>(oztImage::CLSID_LutObject);
    VARIANT four = Table(256, 4, Curves);
    ASSERT_EQ(lut->SetValues(four), S_OK);
    VariantClear(&four);
    ASSERT_EQ(lut->SetMode(oztImage::kLutModeMaster), S_OK);
    ComPtr<IPersistStream> persist;
    ASSERT_EQ(lut.QueryInterface(persist), S_OK);
    // Setting the values and the mode marks the object dirty.
    EXPECT_EQ(persist->IsDirty(), S_OK);

    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(&stream), S_OK);
    ASSERT_EQ(OleSaveToStream(persist.Get(), stream.Get()), S_OK);
    // Saving clears the dirty flag.
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    ULARGE_INTEGER max{};
    ASSERT_EQ(persist->GetSizeMax(&max), S_OK);
    // OleSaveToStream writes the 16-byte class id ahead of the object's data. Equality therefore
    // means GetSizeMax is exact for this object.
    EXPECT_EQ(AsMemoryStream(stream.Get())->Size(), 16 + max.QuadPart);

    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ComPtr<ILut> loaded;
    // OleLoadFromStream reads the class id from the stream and creates the object from it.
    ASSERT_EQ(OleLoadFromStream(stream.Get(), IID_ILut, loaded.AsVoid()), S_OK);
    LONG mode = 0;
    loaded->GetMode(&mode);
    EXPECT_EQ(mode, oztImage::kLutModeMaster);
    ASSERT_EQ(loaded->SetMode(oztImage::kLutModeColour), S_OK);
    // Master mode came back from the stream. Switching to colour mode shows that all four curves
    // survived as well.
    ExpectTable(loaded.Get(), Curves);

    // Cut short: refused, and the object keeps what it had.
    const com::MemoryStream* whole = AsMemoryStream(stream.Get());
    ComPtr<IStream> cut;
    // The cut stream skips the class id and drops the last 100 bytes of the object's data.
    ASSERT_EQ(CreateMemoryStreamOnBytes(whole->Data() + 16, static_cast<ULONG>(whole->Size() - 16 - 100), &cut), S_OK);
    ComPtr<IPersistStream> target;
    ASSERT_EQ(loaded.QueryInterface(target), S_OK);
    EXPECT_EQ(target->Load(cut.Get()), imagecore::kBadImageData);
    // The failed load leaves the curves the object held before the call.
    ExpectTable(loaded.Get(), Curves);
}
