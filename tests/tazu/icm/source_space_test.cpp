/*
 * Checks how colour spaces are made from an identifier and profile bytes, and how a job's source
 * space picks the space of each image. With a colour table, ImageSourceSpace reads each image's
 * tag and looks the key up in the table. It falls back to entry 0 for an unknown key and to sRGB
 * for an untagged image, and keeps one space per key for as long as it lives. Without a table it
 * uses the settings for every image. The tests count temporary profile files to see when spaces
 * made from profiles are created and released.
 */
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Almek/IcmBase.h"
#include "Almek/MyException.h"
#include "icm_fixture.h"
#include "platform/icm/icm.h"
#include "tazu/foundation/Icm.h"
#include "tazu/foundation/ImageSource.h"

namespace {

using icm_test::Bytes;
using Settings = CColorManagement::Settings;
using SpacePtr = std::shared_ptr<ColorSpace>;

constexpr HRESULT kInvalidProfile = static_cast<HRESULT>(0x800707DB);

const Bytes& StudioProfile()
{
    // Built once and shared by every test, so each call returns the same bytes.
    static const Bytes bytes = icm_test::RgbProfile("Studio RGB");
    return bytes;
}

// Its description names the built-in space 1.
const Bytes& SrgbProfile()
{
    static const Bytes bytes = icm_test::RgbProfile("sRGB IEC61966-2.1");
    return bytes;
}

Settings DefaultSpace(int id, Bytes profile = {})
{
    Settings settings;
    settings.colorManagement = true;
    settings.defaultSpaceId = id;
    settings.profile = std::move(profile);
    return settings;
}

IcmEntry Entry(LONG id, Bytes profile = {}) { return IcmEntry{id, std::move(profile)}; }

// The built-in index of a space, 0 for one made from a profile.
int BuiltInIndex(const SpacePtr& space)
{
    // Only spaces flagged as built-in carry a meaningful index; profile spaces read as 0.
    return (space->GetData()->flags & ColorSpace::Data::kBuiltIn) ? space->GetData()->builtIn : 0;
}

CString DescriptionOf(const SpacePtr& space)
{
    const auto& profile = space->GetData()->profile;
    // An empty string when the space has no profile.
    return profile ? profile->GetDescription().description : CString();
}

void ExpectRaises(const std::function<void()>& call, HRESULT hr)
{
    try {
        call();
        ADD_FAILURE() << "nothing raised";
    } catch (const CMyException& e) {
        // Only CMyException is caught; any other exception leaves the test through gtest as an
        // error.
        EXPECT_EQ(e.GetHResult(), hr) << e.what();
    }
}

// What a lookup should give: a built-in index, a space made from a profile
// with a description, or no space at all.
struct Expected {
    int builtIn = 0;
    const char16_t* description = nullptr;
};
constexpr Expected kNone{};
Expected BuiltIn(int index) { return Expected{index, nullptr}; }
Expected Described(const char16_t* text) { return Expected{0, text}; }

void ExpectSpace(const SpacePtr& space, const Expected& expected)
{
    // With neither a built-in index nor a description, the lookup must give no space at all.
    if (!expected.builtIn && !expected.description) {
        EXPECT_EQ(space, nullptr);
        return;
    }
    ASSERT_NE(space, nullptr);
    // For a described space this also checks that it is not built-in, since the index must then be
    // 0.
    EXPECT_EQ(BuiltInIndex(space), expected.builtIn);
    if (expected.description) {
        EXPECT_EQ(DescriptionOf(space), CString(expected.description));
    }
}

TEST(MakeColorSpace, ByIdentifier)
{
    // -2 builds a space from the profile bytes, -1 means no space, and 1 to 9 pick a built-in
    // space whatever bytes come with them.
    const struct {
        const char* name;
        int id;
        Bytes profile;
        Expected space;
    } made[] = {
        {"profile bytes", -2, StudioProfile(), Described(u"Studio RGB")},
        {"no colour space", -1, {}, kNone},
        {"built-in sRGB", 1, {}, BuiltIn(1)},
        {"built-in wide gamut", 9, {}, BuiltIn(9)},
        {"a built-in id ignores profile bytes", 2, StudioProfile(), BuiltIn(2)},
    };
    for (const auto& c : made) {
        SCOPED_TRACE(c.name);
        ExpectSpace(MakeColorSpace(c.id, c.profile), c.space);
    }

    // -2 without bytes fails as an invalid profile, 0 and anything below -2 fail as unexpected,
    // and built-in ids above 9 fail as an invalid argument.
    const struct {
        const char* name;
        int id;
        Bytes profile;
        HRESULT raised;
    } refused[] = {
        {"a profile id without bytes", -2, {}, kInvalidProfile},
        {"id 0", 0, StudioProfile(), E_UNEXPECTED},
        {"an id below -2", -3, {}, E_UNEXPECTED},
        {"a built-in id above 9", 10, {}, E_INVALIDARG},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        ExpectRaises([&] { MakeColorSpace(c.id, c.profile); }, c.raised);
    }
}

TEST(MakeColorSpace, ProfileFileLivesWithTheSpace)
{
    const size_t before = icm_test::ProfileFileCount();
    // A profile space writes its bytes to one temporary file, which goes away with the last
    // reference to the space.
    SpacePtr space = MakeColorSpace(-2, StudioProfile());
    EXPECT_EQ(icm_test::ProfileFileCount(), before + 1);
    space.reset();
    EXPECT_EQ(icm_test::ProfileFileCount(), before);
}

// The job's table used by most cases below.
IcmTable JobTable()
{
    // Key 0 also serves as the entry for keys the table lacks.
    IcmTable table;
    table[0] = Entry(3);                   // Apple RGB
    table[5] = Entry(2);                   // Adobe RGB
    table[6] = Entry(-1);                  // drawn without a source space
    table[8] = Entry(-2, SrgbProfile());   // a profile that describes sRGB
    table[9] = Entry(-2, StudioProfile()); // another profile
    return table;
}

ComPtr<IUnknown> UnreadableTag()
{
    icm_test::ElementSetup setup;
    // GetTag fails while both interfaces are still offered.
    setup.getTag = E_FAIL;
    return icm_test::MakeElement(setup);
}

TEST(ImageSourceSpace, WithTableFollowsTheImageTag)
{
    const IcmTable table = JobTable();
    ImageSourceSpace source(icm_test::Job(&table));
    // Settings do not matter once the job has its own table.
    const Settings settings = DefaultSpace(-2);

    // DefaultSpace(-2) has no bytes and raises in WithoutTableBadSettingsRaise, so these cases
    // passing shows the settings go unused. Tag 0 gives sRGB like an untagged image, while an
    // unreadable tag is answered as read and lands on entry 0 (built-in 3). A tag text "5" finds
    // key 5 just as the number does.
    const struct {
        const char* name;
        ComPtr<IUnknown> element;
        Expected space;
    } cases[] = {
        {"no bitmap image: sRGB", icm_test::PlainElement(), BuiltIn(1)},
        {"tag 0 is no tag: sRGB", icm_test::TaggedElement(0), BuiltIn(1)},
        {"a key of the table", icm_test::TaggedElement(5), BuiltIn(2)},
        {"a key the table lacks: entry 0", icm_test::TaggedElement(7), BuiltIn(3)},
        {"an entry without a space", icm_test::TaggedElement(6), kNone},
        {"an entry with a profile", icm_test::TaggedElement(9), Described(u"Studio RGB")},
        {"an unreadable tag: entry 0", UnreadableTag(), BuiltIn(3)},
        {"a tag text naming a key", icm_test::MakeElement({S_OK, S_OK, S_OK, _variant_t(u"5")}), BuiltIn(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSpace(source.GetImageColorSpace(settings, c.element), c.space);
    }
    // The key-5 element was asked for the table's tag name.
    EXPECT_EQ(icm_test::LastTagName(cases[2].element), u"_Almek_IcmTransform");
}

TEST(ImageSourceSpace, SharesOneSpacePerKey)
{
    const IcmTable table = JobTable();
    ImageSourceSpace source(icm_test::Job(&table));
    const Settings settings;
    const size_t before = icm_test::ProfileFileCount();

    const SpacePtr first = source.GetImageColorSpace(settings, icm_test::TaggedElement(9));
    const SpacePtr second = source.GetImageColorSpace(settings, icm_test::TaggedElement(9));
    // The second lookup of key 9 returns the cached space, so only one profile file is written.
    EXPECT_EQ(first, second);
    EXPECT_EQ(icm_test::ProfileFileCount(), before + 1);

    // Untagged images share the default space.
    EXPECT_EQ(source.GetImageColorSpace(settings, icm_test::PlainElement()), source.GetDefaultSpace());
    // Tag 0 is treated exactly like an untagged image.
    EXPECT_EQ(source.GetImageColorSpace(settings, icm_test::TaggedElement(0)), source.GetDefaultSpace());
}

TEST(ImageSourceSpace, CacheGoesWithTheSourceSpace)
{
    const IcmTable table = JobTable();
    const size_t before = icm_test::ProfileFileCount();
    {
        ImageSourceSpace source(icm_test::Job(&table));
        source.GetImageColorSpace(Settings(), icm_test::TaggedElement(9));
        source.GetImageColorSpace(Settings(), icm_test::TaggedElement(8));
        // The element temporaries are gone, yet both profile spaces stay alive, held by the source
        // until it is destroyed.
        EXPECT_EQ(icm_test::ProfileFileCount(), before + 2);
    }
    EXPECT_EQ(icm_test::ProfileFileCount(), before);
}

TEST(ImageSourceSpace, BadEntriesRaiseEachTime)
{
    IcmTable table;
    // Each entry holds an identifier that MakeColorSpace refuses, and with no entry 0, key 7 has
    // nothing to fall back on, so the fallback itself fails as unexpected.
    table[1] = Entry(0);
    table[2] = Entry(-2);
    table[3] = Entry(12);
    table[4] = Entry(-5);
    ImageSourceSpace source(icm_test::Job(&table));

    const struct {
        const char* name;
        LONG key;
        HRESULT raised;
    } cases[] = {
        {"id 0", 1, E_UNEXPECTED},
        {"a profile id without bytes", 2, kInvalidProfile},
        {"a built-in id above 9", 3, E_INVALIDARG},
        {"an id below -2", 4, E_UNEXPECTED},
        {"an unknown key and no entry 0", 7, E_UNEXPECTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failure is not kept: the next image of the key meets it again.
        for (int attempt = 0; attempt < 2; ++attempt)
            ExpectRaises([&] { source.GetImageColorSpace(Settings(), icm_test::TaggedElement(c.key)); }, c.raised);
    }
    // Images that name no key are still sRGB.
    ExpectSpace(source.GetImageColorSpace(Settings(), icm_test::PlainElement()), BuiltIn(1));
}

TEST(ImageSourceSpace, ElementFailuresAreRaised)
{
    const IcmTable table = JobTable();
    ImageSourceSpace source(icm_test::Job(&table));
    icm_test::ElementSetup broken;
    broken.bitmapImage = E_OUTOFMEMORY;
    // A failure other than a refused interface is raised with its own HRESULT instead of being
    // treated as an untagged image.
    ExpectRaises([&] { source.GetImageColorSpace(Settings(), icm_test::MakeElement(broken)); }, E_OUTOFMEMORY);
}

TEST(ImageSourceSpace, WithoutTableUsesTheSettings)
{
    const struct {
        const char* name;
        Settings settings;
        Expected space;
    } cases[] = {
        {"a profile", DefaultSpace(-2, StudioProfile()), Described(u"Studio RGB")},
        {"built-in sRGB without profile bytes", DefaultSpace(1), BuiltIn(1)},
        {"another built-in space", DefaultSpace(4), BuiltIn(4)},
        {"no colour space", DefaultSpace(-1), kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageSourceSpace source(icm_test::Job(nullptr));
        const ComPtr<IUnknown> tagged = icm_test::TaggedElement(5);
        const SpacePtr space = source.GetImageColorSpace(c.settings, tagged);
        ExpectSpace(space, c.space);
        // Every image of the job is in that one space; no tag is read.
        EXPECT_EQ(source.GetImageColorSpace(c.settings, icm_test::PlainElement()), space);
        EXPECT_EQ(icm_test::LastTagName(tagged), u"");
    }
}

TEST(ImageSourceSpace, WithoutTableBadSettingsRaise)
{
    // The settings identifier goes through the same checks as in MakeColorSpace, so id 0 raises
    // even with profile bytes. The error comes from the first image asked for, not from building
    // the source.
    const struct {
        const char* name;
        Settings settings;
        HRESULT raised;
    } cases[] = {
        {"a profile id without bytes", DefaultSpace(-2), kInvalidProfile},
        {"id 0 (not given)", DefaultSpace(0, StudioProfile()), E_UNEXPECTED},
        {"a built-in id above 9", DefaultSpace(10), E_INVALIDARG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageSourceSpace source(icm_test::Job(nullptr));
        ExpectRaises([&] { source.GetImageColorSpace(c.settings, icm_test::PlainElement()); }, c.raised);
    }
}

TEST(ImageSourceSpace, NeedsAJob)
{
    // A null job is refused as soon as the source is built.
    ExpectRaises([] { ImageSourceSpace source(nullptr); }, E_INVALIDARG);
}

TEST(sRgbSourceSpace, AnswersSrgbForEverything)
{
    sRgbSourceSpace source;
    // Settings that would make an ImageSourceSpace raise.
    const Settings settings = DefaultSpace(-2);
    const ComPtr<IUnknown> tagged = icm_test::TaggedElement(5);
    const SpacePtr space = source.GetImageColorSpace(settings, tagged);
    ExpectSpace(space, BuiltIn(1));
    // Settings and tags play no part: every image gets the same sRGB space, which is also the
    // default.
    EXPECT_EQ(source.GetImageColorSpace(settings, icm_test::PlainElement()), space);
    EXPECT_EQ(source.GetDefaultSpace(), space);
    EXPECT_EQ(icm_test::LastTagName(tagged), u"");
}

TEST(IcmSourceSpace, HandleFollowsTheSettingsIntent)
{
    const IcmTable table = JobTable();
    ImageSourceSpace source(icm_test::Job(&table));
    const ComPtr<IUnknown> profiled = icm_test::TaggedElement(9);
    const CString fileName = source.GetImageColorSpace(Settings(), profiled)->GetData()->profile->GetFileName();

    // Rendering intents 0 to 3 in the settings map, in order, to these GDI intents.
    const LONG gdiIntents[] = {LCS_GM_IMAGES, LCS_GM_GRAPHICS, LCS_GM_BUSINESS, LCS_GM_ABS_COLORIMETRIC};
    for (int intent = 0; intent < 4; ++intent) {
        SCOPED_TRACE(intent);
        Settings settings;
        settings.renderingIntent = intent;
        // The handle combines the image's space with the settings' intent, and the logical colour
        // space read back names the same temporary profile file.
        const HCOLORSPACE handle = source.GetColorSpaceHandle(settings, profiled);
        ASSERT_NE(handle, nullptr);
        LOGCOLORSPACEW logical{};
        ASSERT_TRUE(GetLogColorSpaceW(handle, &logical, sizeof logical));
        EXPECT_EQ(logical.lcsIntent, gdiIntents[intent]);
        EXPECT_EQ(CString(logical.lcsFilename), fileName);
    }
    // An image drawn without a source space has no handle.
    EXPECT_EQ(source.GetColorSpaceHandle(Settings(), icm_test::TaggedElement(6)), nullptr);
}

TEST(IcmSourceSpace, IsSameSpaceComparesDefinitions)
{
    const IcmTable table = JobTable();
    ImageSourceSpace source(icm_test::Job(&table));
    const Settings settings;
    // The output space of a printer whose profile is the job's profile of
    // key 9, brought in separately.
    const SpacePtr output = ColorSpace::CreateFromProfile(
        std::make_shared<ColorProfile>(QByteArray(reinterpret_cast<const char*>(StudioProfile().data()),
                                                  static_cast<int>(StudioProfile().size()))));

    // Spaces are compared by definition, not by pointer. A space built separately from the same
    // bytes matches key 9, and a profile whose description names built-in 1 matches that built-in.
    // An image drawn without a source space matches nothing.
    const struct {
        const char* name;
        ComPtr<IUnknown> element;
        SpacePtr space;
        bool same;
    } cases[] = {
        {"the same profile", icm_test::TaggedElement(9), output, true},
        {"another profile", icm_test::TaggedElement(8), output, false},
        {"a profile named after built-in 1", icm_test::TaggedElement(8), ColorSpace::GetBuiltIn(1), true},
        {"a profile against another built-in", icm_test::TaggedElement(8), ColorSpace::GetBuiltIn(2), false},
        {"an untagged image against sRGB", icm_test::PlainElement(), ColorSpace::GetBuiltIn(1), true},
        {"a built-in against a profile", icm_test::TaggedElement(5), output, false},
        {"an image without a source space", icm_test::TaggedElement(6), ColorSpace::GetBuiltIn(1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(source.IsSameSpace(settings, c.element, c.space), c.same);
    }
    // A null space to compare against is refused as an invalid argument.
    ExpectRaises([&] { source.IsSameSpace(settings, icm_test::TaggedElement(9), nullptr); }, E_INVALIDARG);
}

} // namespace
