// The common persisted form of every kind, byte for byte, and what a load
// does with a record that is damaged, cut short or hostile.
#include <functional>
#include <string>

#include "VylImageFixture.h"
#include "platform/com/bstr_t.h"
#include "platform/com/guid_text.h"
#include "platform/com/memory_stream.h"
#include "platform/com/variant_t.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/unicode.h"
#include "support/record_bytes.h"

namespace {

using oztImage::ParentFrame;
using oztImage::Point;
using oztImage::Units;

struct Record : test_support::RecordBuilder<Record> {
    // Writes the GUID field by field: Data1, Data2, Data3, then the eight Data4 bytes as they
    // stand.
    Record& Guid(const GUID& g)
    {
        Dword(g.Data1).Word(g.Data2).Word(g.Data3);
        return Raw(std::vector<BYTE>(g.Data4, g.Data4 + 8));
    }
    // A frame: its schema, units, then each value behind a zero word.
    Record& Frame(LONG units, std::initializer_list<double> values)
    {
        // The schema word and the units come first; a word other than zero before a value makes
        // the load fail with ERROR_INVALID_DATA, as the damaged-record cases show.
        Word(0x0100).Dword(static_cast<DWORD>(units));
        for (double v : values)
            Word(0).Double(v);
        return *this;
    }
    // The common part up to the tag table.
    Record& Head(const GUID& id, WORD schema = 0x0200) { return Word(schema).Guid(id).Dword(0); }
    // Parent-relative frames of size 1 × 1 with no rotation, and a child point at 0.5, 0.5, the
    // defaults a new image reports.
    Record& DefaultFrames() { return Frame(2, {1.0, 1.0, 0.0}).Frame(2, {0.5, 0.5}); }
    Record& Bstr(const std::u16string& text)
    {
        // The length is in bytes, two per UTF-16 unit, so "Ann" is written with a length of 6
        // followed by three words.
        Word(VT_BSTR).Dword(static_cast<DWORD>(2 * text.size()));
        for (char16_t c : text)
            Word(c);
        return *this;
    }
};

GUID IdOf(IImage* image)
{
    GUID id{};
    EXPECT_EQ(image->GetId(&id), S_OK);
    return id;
}

HRESULT SetTag(IImage* image, const char16_t* name, const VARIANT& value)
{
    const _bstr_t tag(name);
    return image->SetTag(tag.GetBSTR(), value);
}

_variant_t GetTag(IImage* image, const char16_t* name)
{
    const _bstr_t tag(name);
    _variant_t value;
    EXPECT_EQ(image->GetTag(tag.GetBSTR(), &value), S_OK);
    return value;
}

std::u16string ShadowText(const char16_t* settings)
{
    // GuidToString gives the braced form; taking 36 characters from index 1 drops the braces. The
    // id then goes before a colon and the settings, which is how an effect entry is written.
    const std::u16string braced = com::GuidToString(kShadowClass);
    return braced.substr(1, 36) + u":" + settings;
}

using PersistenceTest = VylImageTest;

TEST_F(PersistenceTest, ANewImageSavesTheCommonPartAndItsContent)
{
    ComPtr<IImage> image = NewImage();
    // A new image saves its head, a zero tag count, the default frames, and then its kind content,
    // the colour RGB(0,0,255).
    const std::vector<BYTE> expected =
        Record().Head(IdOf(image)).Dword(0).DefaultFrames().Dword(RGB(0, 0, 255)).bytes;
    EXPECT_EQ(Saved(image.Get()), expected);
}

TEST_F(PersistenceTest, TagsAndFramesAreSavedAndComeBack)
{
    ComPtr<IImage> image = NewImage();
    ASSERT_EQ(SetTag(image, u"count", _variant_t(7L)), S_OK);
    ASSERT_EQ(SetTag(image, u"name", _variant_t(u"Ann")), S_OK);
    const ParentFrame parent(Units::Inch, 4.0, 6.0, 0.25);
    const Point child(Units::Millimetre, 3.0, 4.0);
    ASSERT_EQ(image->SetParentFrame(&parent), S_OK);
    ASSERT_EQ(image->SetChildFrame(&child), S_OK);
    // The tag count is followed by the table's schema word, then each name and its typed value; in
    // the frames, inches are saved as unit code 3 and millimetres as code 4.
    const std::vector<BYTE> expected = Record()
                                           .Head(IdOf(image))
                                           .Dword(2)
                                           .Word(0x0100)
                                           .Text("count")
                                           .Word(VT_I4)
                                           .Dword(7)
                                           .Text("name")
                                           .Bstr(u"Ann")
                                           .Frame(3, {4.0, 6.0, 0.25})
                                           .Frame(4, {3.0, 4.0})
                                           .Dword(RGB(0, 0, 255))
                                           .bytes;
    const std::vector<BYTE> saved = Saved(image.Get());
    EXPECT_EQ(saved, expected);

    ComPtr<IImage> copy = NewImage();
    ASSERT_EQ(Load(copy.Get(), saved), S_OK);
    // The loaded image takes its id from the record, and saving it again gives the same bytes.
    EXPECT_EQ(IdOf(copy), IdOf(image));
    EXPECT_EQ(Saved(copy.Get()), saved);
    EXPECT_EQ(static_cast<long>(GetTag(copy, u"count")), 7);
    // The load leaves the modified flag alone.
    ComQIPtr<IImagePersistStream> persist(copy);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
}

TEST_F(PersistenceTest, EffectsTravelInTheReservedTagAndComeBackAsObjects)
{
    ComPtr<IImage> image = NewImage();
    ComQIPtr<IImageEffectible> effects(image);
    ASSERT_EQ(effects->Add(NewShadow(u"offset=10")), S_OK);
    const std::vector<BYTE> saved = Saved(image.Get());
    // The effects travel as one reserved tag whose BSTR holds "classid:settings", so the tag count
    // is 1 even though the image has no tags of its own.
    const std::vector<BYTE> expected = Record()
                                           .Head(IdOf(image))
                                           .Dword(1)
                                           .Word(0x0100)
                                           .Text("\t{effects}")
                                           .Bstr(ShadowText(u"offset=10"))
                                           .DefaultFrames()
                                           .Dword(RGB(0, 0, 255))
                                           .bytes;
    EXPECT_EQ(saved, expected);

    ComPtr<IImage> copy = NewImage();
    ASSERT_EQ(Load(copy.Get(), saved), S_OK);
    ComQIPtr<IImageEffectible> loaded(copy);
    int count = 0;
    ASSERT_EQ(loaded->GetCount(&count), S_OK);
    ASSERT_EQ(count, 1);
    ComPtr<IImageEffect> effect;
    ASSERT_EQ(loaded->GetItem(0, &effect), S_OK);
    BSTR settings = nullptr;
    ASSERT_EQ(effect->GetSettings(&settings), S_OK);
    EXPECT_EQ(std::u16string(settings), u"offset=10");
    SysFreeString(settings);
    // The image's own tags never hold the effects.
    ComPtr<IEnumString> names;
    ASSERT_EQ(copy->EnumTags(&names), S_OK);
    LPOLESTR name = nullptr;
    // Next may be given a null count when asking for a single element; S_FALSE means the copy has
    // no tag names at all.
    EXPECT_EQ(names->Next(1, &name, nullptr), S_FALSE);
    EXPECT_EQ(GetTag(copy, u"\t{effects}").vt, VT_EMPTY);
    EXPECT_EQ(Saved(copy.Get()), saved);
}

TEST_F(PersistenceTest, EffectEntriesAreMadeOnlyFromEffectsOfThisProcess)
{
    // With empty settings, shadow is the id followed by a colon, so the first case reads
    // "id:a;;id:b". Entries are split on ';', and the empty entry between the two separators is
    // skipped.
    const std::u16string shadow = ShadowText(u"");
    const std::u16string notEffect = com::GuidToString(kNotAnEffectClass).substr(1, 36);
    struct Case {
        const char* what;
        std::u16string text;
        int effects;
    } cases[] = {
        {"two entries between two separators", shadow + u"a;;" + shadow + u"b", 2},
        {"an entry without a class id", u":x;" + shadow, 1},
        {"colons after the class id", shadow.substr(0, 36) + u":::s", 1},
        {"a class id that does not parse", u"not-a-class:x;" + shadow, 1},
        {"a class that is not an effect", notEffect + u":x", 0},
        {"an unknown class", u"01234567-89AB-CDEF-0123-456789ABCDEF:x", 0},
        {"nothing", u"", 0},
    };
    for (const Case& c : cases) {
        const std::vector<BYTE> record = Record()
                                             .Head(GUID{1, 2, 3, {4}})
                                             .Dword(1)
                                             .Word(0x0100)
                                             .Text("\t{effects}")
                                             .Bstr(c.text)
                                             .DefaultFrames()
                                             .Dword(0)
                                             .bytes;
        ComPtr<IImage> image = NewImage();
        ASSERT_EQ(Load(image.Get(), record), S_OK) << c.what;
        int count = -1;
        ComQIPtr<IImageEffectible>(image)->GetCount(&count);
        EXPECT_EQ(count, c.effects) << c.what;
    }
    // What is not an effect is never run.
    EXPECT_EQ(NotAnEffect::Runs(), 0);
}

TEST_F(PersistenceTest, SettingsThatWouldNotComeBackRefuseTheSave)
{
    // Settings that contain ';', or that begin with ':', are treated by the test as settings that
    // would not read back the same way; the save refuses them with E_INVALIDARG before writing
    // anything.
    for (const char16_t* settings : {u"a;b", u":a", u";"}) {
        ComPtr<IImage> image = NewImage();
        ASSERT_EQ(ComQIPtr<IImageEffectible>(image)->Add(NewShadow(settings)), S_OK);
        ComPtr<IStream> stream;
        ASSERT_EQ(CreateMemoryStream(&stream), S_OK);
        EXPECT_EQ(ComQIPtr<IImagePersistStream>(image)->Save(stream.Get(), TRUE), E_INVALIDARG) << WideToUtf8(settings);
        EXPECT_EQ(AsMemoryStream(stream.Get())->Size(), 0u) << "nothing is written";
    }
    ComPtr<IImage> image = NewImage();
    ASSERT_EQ(ComQIPtr<IImageEffectible>(image)->Add(nullptr), S_OK);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(&stream), S_OK);
    // A null entry in the effect list makes the save fail with E_POINTER.
    EXPECT_EQ(ComQIPtr<IImagePersistStream>(image)->Save(stream.Get(), TRUE), E_POINTER);
}

TEST_F(PersistenceTest, ADamagedRecordFailsAndLeavesTheImageAsItWas)
{
    const GUID loadedId{0xAAAA, 1, 2, {3}};
    const std::vector<BYTE> good = Record()
                                       .Head(loadedId)
                                       .Dword(1)
                                       .Word(0x0100)
                                       .Text("t")
                                       .Word(VT_I4)
                                       .Dword(5)
                                       .Frame(3, {4.0, 6.0, 0.0})
                                       .Frame(2, {0.5, 0.5})
                                       .Dword(RGB(1, 2, 3))
                                       .bytes;
    const HRESULT badData = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    struct Case {
        const char* what;
        std::function<std::vector<BYTE>()> make;
        HRESULT result;
    } cases[] = {
        {"another major schema", [&] { return Record().Head(loadedId, 0x0100).Dword(0).DefaultFrames().Dword(0).bytes; },
         E_FAIL},
        {"a tag table of another schema",
         [&] { return Record().Head(loadedId).Dword(1).Word(0x0200).Text("t").Word(VT_EMPTY).DefaultFrames().bytes; },
         E_FAIL},
        {"a parent frame of another schema",
         [&] { return Record().Head(loadedId).Dword(0).Word(0x0200).Dword(2).bytes; }, E_FAIL},
        {"a word of 1 before the width",
         [&] { return Record().Head(loadedId).Dword(0).Word(0x0100).Dword(2).Word(1).Double(1).bytes; }, badData},
        {"a text longer than the record",
         [&] { return Record().Head(loadedId).Dword(1).Word(0x0100).Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFF0).bytes; },
         E_FAIL},
        {"a wide text longer than the record",
         [&] {
             return Record().Head(loadedId).Dword(1).Word(0x0100).Byte(0xFF).Word(0xFFFE).Byte(0xFF).Word(0xFFFF)
                 .Dword(0x7FFFFFFF).bytes;
         },
         E_FAIL},
        {"a BSTR longer than the record",
         [&] { return Record().Head(loadedId).Dword(1).Word(0x0100).Text("t").Word(VT_BSTR).Dword(0xFFFFFFFF).bytes; },
         E_FAIL},
        {"a tag count larger than the pairs",
         [&] { return Record().Head(loadedId).Dword(0x7FFFFFFF).Word(0x0100).Text("t").Word(VT_EMPTY).bytes; },
         E_FAIL},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Every cut of a good record fails too.
    for (size_t size = 0; size < good.size(); ++size)
        all.push_back(Case{"a cut record", [&, size] { return std::vector<BYTE>(good.begin(), good.begin() + size); },
                           E_FAIL});

    // Each case starts from an image with a tag and an effect, saved just before the load. Saving
    // it again after the failed load must give the same bytes and report no modification, so a
    // failing load changes nothing.
    for (const Case& c : all) {
        ComPtr<IImage> image = NewImage();
        ASSERT_EQ(SetTag(image, u"kept", _variant_t(1L)), S_OK);
        ASSERT_EQ(ComQIPtr<IImageEffectible>(image)->Add(NewShadow()), S_OK);
        ComQIPtr<IImagePersistStream> persist(image);
        const std::vector<BYTE> before = Saved(image.Get(), true);
        EXPECT_EQ(Load(image.Get(), c.make()), c.result) << c.what;
        EXPECT_EQ(Saved(image.Get()), before) << c.what;
        EXPECT_EQ(persist->IsDirty(), S_FALSE) << c.what;
    }
    ComPtr<IImage> image = NewImage();
    // The intact record does load, and takes the id and the colour it carries.
    ASSERT_EQ(Load(image.Get(), good), S_OK);
    EXPECT_EQ(IdOf(image), loadedId);
    EXPECT_EQ(CTestKindImage::From(image.Get())->colour, RGB(1, 2, 3));
}

TEST_F(PersistenceTest, ValuesWithoutAPayloadLoadEmpty)
{
    // The array and by-reference types are followed directly by the next name, with no payload,
    // yet "next" still reads back as 9; so these types consume no bytes and load empty. DECIMAL
    // consumes none either, but keeps its type.
    const std::vector<BYTE> record = Record()
                                         .Head(GUID{})
                                         .Dword(4)
                                         .Word(0x0100)
                                         .Text("array")
                                         .Word(VT_ARRAY | VT_UI1)
                                         .Text("byref")
                                         .Word(VT_BYREF | VT_I4)
                                         .Text("decimal")
                                         .Word(VT_DECIMAL)
                                         .Text("next")
                                         .Word(VT_I2)
                                         .Word(9)
                                         .DefaultFrames()
                                         .Dword(0)
                                         .bytes;
    ComPtr<IImage> image = NewImage();
    ASSERT_EQ(Load(image.Get(), record), S_OK);
    EXPECT_EQ(GetTag(image, u"array").vt, VT_EMPTY);
    EXPECT_EQ(GetTag(image, u"byref").vt, VT_EMPTY);
    EXPECT_EQ(GetTag(image, u"decimal").vt, VT_DECIMAL);
    const _variant_t next = GetTag(image, u"next");
    EXPECT_EQ(next.vt, VT_I2);
    EXPECT_EQ(next.iVal, 9);
    // What was loaded saves as it was read.
    ComPtr<IImage> again = NewImage();
    // Saving and reloading keeps the payload-less DECIMAL as it was read.
    ASSERT_EQ(Load(again.Get(), Saved(image.Get())), S_OK);
    EXPECT_EQ(GetTag(again, u"decimal").vt, VT_DECIMAL);
}

TEST_F(PersistenceTest, TagsStoreWhatTheRecordCanHold)
{
    ComPtr<IImage> image = NewImage();
    // Builds a VARIANT with only the type and the one member that the case sets.
    const auto variant = [](VARTYPE type, auto set) {
        VARIANT v;
        VariantInit(&v);
        v.vt = type;
        set(v);
        return v;
    };
    long target = 4;
    struct Case {
        const char* what;
        VARIANT value;
        HRESULT result;
        VARTYPE stored;
        double number;
    } cases[] = {
        {"I1", variant(VT_I1, [](VARIANT& v) { v.cVal = -5; }), S_OK, VT_I2, -5},
        {"UI2", variant(VT_UI2, [](VARIANT& v) { v.uiVal = 60000; }), S_OK, VT_I4, 60000},
        {"UI4 small", variant(VT_UI4, [](VARIANT& v) { v.ulVal = 7; }), S_OK, VT_I4, 7},
        {"UI4 large", variant(VT_UI4, [](VARIANT& v) { v.ulVal = 0xF0000000u; }), S_OK, VT_R8, 4026531840.0},
        {"INT", variant(VT_INT, [](VARIANT& v) { v.intVal = -8; }), S_OK, VT_I4, -8},
        {"UINT", variant(VT_UINT, [](VARIANT& v) { v.uintVal = 9; }), S_OK, VT_I4, 9},
        {"I8 small", variant(VT_I8, [](VARIANT& v) { v.llVal = -70000; }), S_OK, VT_I4, -70000},
        {"I8 exact in a double", variant(VT_I8, [](VARIANT& v) { v.llVal = 1ll << 40; }), S_OK, VT_R8,
         1099511627776.0},
        {"I8 too large", variant(VT_I8, [](VARIANT& v) { v.llVal = (1ll << 60) + 1; }), DISP_E_OVERFLOW, VT_EMPTY, 0},
        {"UI8 too large", variant(VT_UI8, [](VARIANT& v) { v.ullVal = ~0ull; }), DISP_E_OVERFLOW, VT_EMPTY, 0},
        {"DECIMAL", variant(VT_DECIMAL, [](VARIANT&) {}), DISP_E_BADVARTYPE, VT_EMPTY, 0},
        {"UNKNOWN", variant(VT_UNKNOWN, [](VARIANT& v) { v.punkVal = nullptr; }), DISP_E_BADVARTYPE, VT_EMPTY, 0},
        {"a reference", variant(VT_BYREF | VT_I4, [&](VARIANT& v) { v.byref = &target; }), DISP_E_BADVARTYPE,
         VT_EMPTY, 0},
        {"an array", variant(VT_ARRAY | VT_UI1, [](VARIANT& v) { v.parray = nullptr; }), DISP_E_BADVARTYPE,
         VT_EMPTY, 0},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same tag; a refused value skips the round trip, leaving the
        // last stored value in place.
        EXPECT_EQ(SetTag(image, u"value", c.value), c.result) << c.what;
        if (FAILED(c.result))
            continue;
        ComPtr<IImage> copy = NewImage();
        ASSERT_EQ(Load(copy.Get(), Saved(image.Get())), S_OK) << c.what;
        const _variant_t stored = GetTag(copy, u"value");
        EXPECT_EQ(stored.vt, c.stored) << c.what;
        EXPECT_EQ(static_cast<double>(stored), c.number) << c.what;
    }
    // The effects' own tag cannot be set from outside.
    EXPECT_EQ(SetTag(image, u"\t{effects}", _variant_t(u"x")), E_INVALIDARG);
}

} // namespace
