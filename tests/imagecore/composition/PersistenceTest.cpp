// The persisted form of the composition elements: what survives a save and
// a load, and what a damaged or foreign stream does (a failure code, the
// element left as it was, never a crash).
#include <cstring>
#include <string>

#include "JobFile.h"
#include "TwoLensPage.h"
#include "oztImage/ImageCollection.h"
#include "oztImage/ImagePersistStream.h"
#include "oztImage/Lut.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/memory_stream.h"

namespace {

// What a damaged stream gives: HRESULT_FROM_WIN32(ERROR_INVALID_DATA).
constexpr HRESULT kDamaged = static_cast<HRESULT>(0x8007000D);
// What a save of more than a load takes gives: ERROR_NOT_ENOUGH_MEMORY.
constexpr HRESULT kTooLarge = static_cast<HRESULT>(0x80070008);
// A class id that no server registers.
constexpr CLSID kUnknownClass{0x0BADC1A5, 0x1234, 0x5678, {0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78}};

// Saves with the clear-dirty flag set and copies out the whole memory stream, so the bytes are the
// element's own persisted form, not a job page stream.
std::vector<BYTE> Saved(IUnknown* element)
{
    ComQIPtr<IImagePersistStream> persist(element);
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateMemoryStream(&stream), S_OK);
    EXPECT_EQ(persist->Save(stream, TRUE), S_OK);
    const com::MemoryStream* memory = AsMemoryStream(stream);
    return std::vector<BYTE>(memory->Data(), memory->Data() + memory->Size());
}

// Loads only the first length bytes, so a test can feed any prefix of a saved form; length must
// not exceed bytes.size().
HRESULT LoadInto(IUnknown* element, const std::vector<BYTE>& bytes, std::size_t length)
{
    ComQIPtr<IImagePersistStream> persist(element);
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateMemoryStreamOnBytes(bytes.data(), static_cast<ULONG>(length), &stream), S_OK);
    return persist->Load(stream);
}

// Compares IUnknown identities, because two interface pointers of one object need not be equal.
bool Same(IUnknown* a, IUnknown* b)
{
    ComPtr<IUnknown> ia, ib;
    a->QueryInterface(IID_IUnknown, ia.AsVoid());
    b->QueryInterface(IID_IUnknown, ib.AsVoid());
    return ia.Get() == ib.Get();
}

// Replaces the first copy of a class id at or after `from`.
bool ReplaceClassId(std::vector<BYTE>& bytes, REFCLSID from, REFCLSID to, std::size_t start)
{
    // The scan stops where fewer than 16 bytes remain, so an empty or short vector returns false
    // without touching anything; only the first match is replaced.
    BYTE find[16], put[16];
    std::memcpy(find, &from, 16);
    std::memcpy(put, &to, 16);
    for (std::size_t i = start; i + 16 <= bytes.size(); ++i) {
        if (std::memcmp(bytes.data() + i, find, 16) == 0) {
            std::memcpy(bytes.data() + i, put, 16);
            return true;
        }
    }
    return false;
}

// Writes the value little-endian: 0x12345678 becomes 78 56 34 12 at at..at+3, which must lie
// inside the vector.
void PutDword(std::vector<BYTE>& bytes, std::size_t at, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
}

class PersistenceTest : public CompositionTest {
protected:
    // The page image as a loaded collection gives it, from a page stream of
    // exactly these bytes.
    HRESULT LoadPageBytes(const std::vector<BYTE>& bytes)
    {
        // The bytes go straight into the job under "page1" with no checks, so the collection's
        // GetItem meets them exactly as written.
        const std::u16string path = WidePath("@damaged.kpj");
        EXPECT_EQ(WriteRawJob(path, u"page1", bytes), S_OK);
        const OpenedJob job = OpenJob(path);
        auto collection = Create<IImageCollection>(oztImage::CLSID_ImageCollection);
        EXPECT_EQ(collection->Load(job.images), S_OK);
        VARIANT name = TextKey(u"page1");
        ComPtr<IImage> page;
        const HRESULT hr = collection->GetItem(name, &page);
        VariantClear(&name);
        // A successful load must hand out a page and a failed one must hand out none.
        EXPECT_EQ(SUCCEEDED(hr), static_cast<bool>(page));
        return hr;
    }

    // Writes the page through Saver into a job and reads back the raw "page1" stream, the form
    // that LoadPageBytes feeds in again.
    std::vector<BYTE> PageBytes(IUnknown* page)
    {
        const std::u16string path = WidePath("@page.kpj");
        EXPECT_EQ(WriteJob(path, Saver(), u"page1", page, {}), S_OK);
        const OpenedJob job = OpenJob(path);
        return StreamBytes(job.images, u"page1");
    }
};

TEST_F(PersistenceTest, ElementRoundTripKeepsIdFramesTagsChildrenAndSharing)
{
    const TwoLensPage page = TwoLensPage::Build();
    IImage* root = page.Image();
    const oztImage::Point anchor(oztImage::Units::Inch, 0.25, 0.75);
    ASSERT_EQ(root->SetChildFrame(&anchor), S_OK);
    // Eight variant types, including a 64-bit integer and a date, each stored under its own tag
    // name.
    const _variant_t values[] = {_variant_t(short{-7}), _variant_t(long{123456}), _variant_t(2.5),
                                 _variant_t(u"text"), _variant_t(true), _variant_t(BYTE{200}),
                                 _variant_t(static_cast<long long>(-1) << 40), _variant_t(3.25, VT_DATE)};
    const char16_t* names[] = {u"i2", u"i4", u"r8", u"text", u"bool", u"byte", u"i8", u"date"};
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(SetTag(root, names[i], values[i]), S_OK);
    // An object that is not an image, kept under a key without a place.
    auto lut = Create<ILut>(oztImage::CLSID_LutObject);
    ASSERT_EQ(lut->SetMode(oztImage::kLutModeMaster), S_OK);
    // A null geometry places the LUT under key 7 without a place on the page.
    ASSERT_EQ(page.root->SetChild(NumberKey(7), nullptr, lut), S_OK);

    const std::vector<BYTE> bytes = Saved(page.root);
    auto loaded = Create<ILayoutImage>(oztImage::CLSID_LayoutImage);
    ASSERT_EQ(LoadInto(loaded, bytes, bytes.size()), S_OK);
    ComQIPtr<IImage> image(loaded);
    GUID before{}, after{};
    ASSERT_EQ(root->GetId(&before), S_OK);
    ASSERT_EQ(image->GetId(&after), S_OK);
    EXPECT_EQ(before, after);
    // A freshly loaded element counts as unmodified.
    EXPECT_EQ(ComQIPtr<IImagePersistStream>(loaded)->IsDirty(), S_FALSE);
    oztImage::ParentFrame frame;
    ASSERT_EQ(image->GetParentFrame(&frame), S_OK);
    EXPECT_EQ(frame.units, oztImage::Units::Inch);
    EXPECT_EQ(frame.width, kPageWidth);
    oztImage::Point point;
    ASSERT_EQ(image->GetChildFrame(&point), S_OK);
    EXPECT_EQ(point.units, anchor.units);
    EXPECT_EQ(point.y, anchor.y);
    for (int i = 0; i < 8; ++i) {
        _variant_t value;
        ASSERT_EQ(image->GetTag(_bstr_t(names[i]), &value), S_OK);
        EXPECT_EQ(value.vt, values[i].vt) << "tag " << i;
        if (value.vt != VT_BSTR) {
            // Only the low byte of the value union is compared, which checks the stored value
            // loosely for every non-string type.
            EXPECT_EQ(value.llVal & 0xFF, values[i].llVal & 0xFF) << "tag " << i;
        }
    }
    _variant_t text;
    ASSERT_EQ(image->GetTag(_bstr_t(u"text"), &text), S_OK);
    EXPECT_EQ(std::u16string(text.bstrVal), u"text");

    ComPtr<IUnknown> placed, kept, table;
    ASSERT_EQ(loaded->GetChild(NumberKey(0), &placed), S_OK);
    VARIANT imageKey = TextKey(u"image");
    ASSERT_EQ(loaded->GetChild(imageKey, &kept), S_OK);
    VariantClear(&imageKey);
    // Key 0 and key "image" must still give the same object after the load, or the sharing was
    // saved as two copies.
    EXPECT_TRUE(Same(placed, kept)) << "one lens under two keys stays one lens";
    ASSERT_EQ(loaded->GetChild(NumberKey(7), &table), S_OK);
    LONG mode = 0;
    ASSERT_EQ(ComQIPtr<ILut>(table)->GetMode(&mode), S_OK);
    EXPECT_EQ(mode, oztImage::kLutModeMaster);
    // The same form again: nothing was lost or added.
    EXPECT_EQ(Saved(loaded), bytes);
}

TEST_F(PersistenceTest, ModifiedFlagFollowsChangesAndClearingSaves)
{
    auto lens = Create<IImagePersistStream>(oztImage::CLSID_LensImage);
    EXPECT_EQ(lens->IsDirty(), S_FALSE);
    ComQIPtr<IImage> image(lens);
    ASSERT_EQ(SetTag(image, u"outline", _variant_t(short{1})), S_OK);
    EXPECT_EQ(lens->IsDirty(), S_OK);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(&stream), S_OK);
    // A save without clearing keeps the element modified; only the save with TRUE resets the flag.
    ASSERT_EQ(lens->Save(stream, FALSE), S_OK);
    EXPECT_EQ(lens->IsDirty(), S_OK);
    ASSERT_EQ(lens->Save(stream, TRUE), S_OK);
    EXPECT_EQ(lens->IsDirty(), S_FALSE);
    CLSID clsid{};
    ASSERT_EQ(lens->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, oztImage::CLSID_LensImage);
    ULARGE_INTEGER size{};
    // The size query is not implemented, and a null stream is refused with E_POINTER.
    EXPECT_EQ(lens->GetSizeMax(&size), E_NOTIMPL);
    EXPECT_EQ(lens->Load(nullptr), E_POINTER);
}

TEST_F(PersistenceTest, ValuesWithoutAStoredFormFailTheSave)
{
    auto layout = Create<IImage>(oztImage::CLSID_LayoutImage);
    // A tag that holds an object has no stored form, so the save fails with DISP_E_BADVARTYPE
    // instead of writing it.
    ASSERT_EQ(SetTag(layout, u"object", _variant_t(static_cast<IUnknown*>(layout.Get()))), S_OK);
    ComQIPtr<IImagePersistStream> persist(layout);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(&stream), S_OK);
    EXPECT_EQ(persist->Save(stream, TRUE), DISP_E_BADVARTYPE);
    ASSERT_EQ(layout->ClearTags(), S_OK); // the tag held the layout itself
}

TEST_F(PersistenceTest, WhatALoadWouldRefuseIsNotSaved)
{
    // Turns 0..4095 into distinct decimal tag names such as u"4095".
    const auto name = [](int i) {
        const std::string digits = std::to_string(i);
        return std::u16string(digits.begin(), digits.end());
    };
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(&stream), S_OK);

    // 4096 tags are the most a load takes: they save and load again.
    auto tagged = Create<IImage>(oztImage::CLSID_LayoutImage);
    // Tags 0 to 4095 make exactly 4096, the limit; the next SetTag makes 4097, and the save is
    // refused with kTooLarge.
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(SetTag(tagged, name(i).c_str(), _variant_t(long{i})), S_OK);
    const std::vector<BYTE> bytes = Saved(tagged);
    EXPECT_EQ(LoadInto(Create<IImage>(oztImage::CLSID_LayoutImage), bytes, bytes.size()), S_OK);
    ASSERT_EQ(SetTag(tagged, u"one more", _variant_t(long{1})), S_OK);
    EXPECT_EQ(ComQIPtr<IImagePersistStream>(tagged)->Save(stream, TRUE), kTooLarge);

    // Likewise 4096 children of a layout, and not one more.
    auto layout = Create<ILayoutImage>(oztImage::CLSID_LayoutImage);
    auto lut = Create<ILut>(oztImage::CLSID_LutObject);
    // Keys 0 to 4095 give 4096 children sharing one LUT; key 4096 adds the 4097th.
    for (short i = 0; i < 4096; ++i)
        ASSERT_EQ(layout->SetChild(NumberKey(i), nullptr, lut), S_OK);
    const std::vector<BYTE> children = Saved(layout);
    EXPECT_EQ(LoadInto(Create<ILayoutImage>(oztImage::CLSID_LayoutImage), children, children.size()), S_OK);
    ASSERT_EQ(layout->SetChild(NumberKey(4096), nullptr, lut), S_OK);
    EXPECT_EQ(ComQIPtr<IImagePersistStream>(layout)->Save(stream, TRUE), kTooLarge);
    const com::MemoryStream* memory = AsMemoryStream(stream);
    // Both refused saves wrote to this one stream, so a size of zero shows that neither of them
    // wrote any bytes.
    EXPECT_EQ(memory->Size(), 0u) << "a refused save writes nothing";
}

TEST_F(PersistenceTest, EveryCutShortFormFailsAndLeavesTheElementAsItWas)
{
    const TwoLensPage page = TwoLensPage::Build();
    const std::vector<BYTE> bytes = Saved(page.root);
    auto layout = Create<ILayoutImage>(oztImage::CLSID_LayoutImage);
    ComQIPtr<IImage> image(layout);
    ASSERT_EQ(SetTag(image, u"kept", _variant_t(long{5})), S_OK);
    // Every prefix from 0 to size - 1 bytes must fail, and the tag set before the first try must
    // survive each failed load.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const HRESULT hr = LoadInto(layout, bytes, length);
        ASSERT_TRUE(FAILED(hr)) << "length " << length;
        ASSERT_EQ(IntegerTag(image, u"kept"), 5) << "length " << length;
    }
    ComPtr<IUnknown> child;
    // No failed load left a child behind; the full length then loads cleanly.
    EXPECT_EQ(layout->GetChild(NumberKey(0), &child), DISP_E_BADINDEX);
    EXPECT_EQ(LoadInto(layout, bytes, bytes.size()), S_OK);
}

TEST_F(PersistenceTest, DamagedAndForeignPageStreamsFailWithACode)
{
    const TwoLensPage page = TwoLensPage::Build();
    // The intact stream must load first, so each case below fails only because of its own change.
    const std::vector<BYTE> good = PageBytes(page.root);
    ASSERT_GT(good.size(), 100u);
    ASSERT_EQ(LoadPageBytes(good), S_OK);

    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        HRESULT expected;
    };
    std::vector<Case> cases;
    {
        std::vector<BYTE> b = good;
        // A start of 0 changes the first layout class id in the stream, which the case treats as
        // the page's own.
        ASSERT_TRUE(ReplaceClassId(b, oztImage::CLSID_LayoutImage, kUnknownClass, 0));
        cases.push_back({"unknown class of the page", b, REGDB_E_CLASSNOTREG});
    }
    {
        std::vector<BYTE> b = good;
        // Starting at 16 skips any match in the stream's first 16 bytes, so the first later copy
        // is the one replaced.
        ASSERT_TRUE(ReplaceClassId(b, oztImage::CLSID_LensImage, kUnknownClass, 16));
        cases.push_back({"unknown class of a lens", b, REGDB_E_CLASSNOTREG});
    }
    {
        std::vector<BYTE> b = good;
        ASSERT_TRUE(ReplaceClassId(b, oztImage::CLSID_BitmapObject, kUnknownClass, 16));
        cases.push_back({"unknown class of an embedded bitmap", b, REGDB_E_CLASSNOTREG});
    }
    {
        std::vector<BYTE> b = good;
        // The case treats the four bytes at offset 16 as a length and sets them far beyond the
        // stream's size.
        PutDword(b, 16, 0x7FFFFFFF);
        cases.push_back({"record longer than the stream", b, kDamaged});
    }
    {
        std::vector<BYTE> b = good;
        b[21] = 0x02; // the page element's schema word 0x0100 becomes 0x0200
        cases.push_back({"unknown schema", b, kDamaged});
    }
    {
        std::vector<BYTE> b = good;
        // Offset 38 is 20 + 2 + 16, past the schema word and the 16-byte id.
        PutDword(b, 20 + 2 + 16, 0xFFFFFFFF); // after schema and id: the tag count
        cases.push_back({"absurd tag count", b, kDamaged});
    }
    // Cutting the stream in half and sending no bytes at all must both give kDamaged.
    cases.push_back({"half a page", std::vector<BYTE>(good.begin(), good.begin() + good.size() / 2), kDamaged});
    cases.push_back({"empty stream", {}, kDamaged});
    {
        std::vector<BYTE> b = good;
        // Sets all four bytes at offset 16 to 0xFF, the all-ones form of the length.
        std::memset(b.data() + 16, 0xFF, 4);
        cases.push_back({"all-ones length", b, kDamaged});
    }
    for (const Case& c : cases)
        EXPECT_EQ(LoadPageBytes(c.bytes), c.expected) << c.what;
}

TEST_F(PersistenceTest, NestingDeeperThanAnyPageIsRefused)
{
    // Lenses in lenses, deeper than the runtime follows: saving works, the
    // load stops with a failure code instead of running out of stack.
    ComPtr<IImage> inner = Create<IImage>(oztImage::CLSID_BitmapImage);
    // Forty lenses are wrapped around one bitmap element, each lens holding the one before it.
    for (int depth = 0; depth < 40; ++depth) {
        auto lens = Create<IImageItem>(oztImage::CLSID_LensImage);
        ASSERT_EQ(lens->SetImage(inner), S_OK);
        inner = ComPtr<IImage>(ComQIPtr<IImage>(lens));
    }
    // Saving the deep page works; only the load refuses it, with kDamaged.
    EXPECT_EQ(LoadPageBytes(PageBytes(inner)), kDamaged);
}

TEST_F(PersistenceTest, PageWriterChecksItsArguments)
{
    const std::u16string path = WidePath("@args.kpj");
    ComPtr<IStorage> root;
    // A real compound file is created so that only the argument under test is missing.
    ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root), S_OK);
    auto layout = Create<IImage>(oztImage::CLSID_LayoutImage);
    EXPECT_EQ(Saver()(nullptr, u"page", layout), E_POINTER);
    EXPECT_EQ(Saver()(root, nullptr, layout), E_POINTER);
    EXPECT_EQ(Saver()(root, u"page", nullptr), E_POINTER);
    // An object that cannot be saved leaves no page behind.
    auto list = CreateUnknown(oztImage::CLSID_DisplayList);
    // A display list offers no persist interface, so the writer fails with E_NOINTERFACE.
    EXPECT_EQ(Saver()(root, u"page", list), E_NOINTERFACE);
}

} // namespace
