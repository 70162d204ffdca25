/*
 * Tests ColorProfile::GetDescription against profiles made by the ICC builder. DescriptionError
 * turns a CMyException into its HRESULT, and DescriptionOf returns the texts read. Damaged inputs
 * must all fail with ERROR_INVALID_PROFILE, and inputs just inside each limit must pass. Other
 * tests check which version 2 and 4 text forms give which strings. A final sweep cuts and
 * overwrites every byte of one profile and accepts only success or that one error.
 */
#include <functional>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "Almek/IcmBase.h"
#include "Almek/MyException.h"
#include "colour_fixture.h"
#include "icc_builder.h"
#include "platform/win32/error_codes.h"

using namespace colour_test;

namespace {

// The static_assert pins the numeric value, so a change to the macro or the error constant shows
// at compile time.
constexpr HRESULT kInvalidProfile = HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE);
static_assert(kInvalidProfile == static_cast<HRESULT>(0x800707DB));

// The HRESULT GetDescription raises for the bytes (S_OK when it reads them).
HRESULT DescriptionError(const Bytes& bytes)
{
    // Only CMyException becomes a result; any other exception escapes to gtest and fails the test.
    ColorProfile profile(ToQByteArray(bytes));
    try {
        profile.GetDescription();
    } catch (const CMyException& e) {
        return e.GetHResult();
    }
    return S_OK;
}

// Exceptions are not caught here, so an unexpected rejection fails the calling test.
ColorProfile::Description DescriptionOf(const Bytes& bytes)
{
    ColorProfile profile(ToQByteArray(bytes));
    return profile.GetDescription();
}

// The bytes arrive by value, so the shared desc in a test stays intact for the other cases.
Bytes Patched(Bytes bytes, size_t at, std::uint32_t value)
{
    PutBe32(bytes, at, value);
    return bytes;
}

Bytes WithByte(Bytes bytes, size_t at, BYTE value)
{
    // at() throws past the end; the sweep passes only indices inside the profile.
    bytes.at(at) = value;
    return bytes;
}

// The second tag gives the damaged desc a neighbour, so the damage is tested somewhere other than
// the last tag of the file.
Bytes Texts(Bytes desc) { return BuildProfile({{"desc", std::move(desc)}, {"cprt", TextTag("c")}}); }

// The header size is rewritten to the new length, so the only damage is the lost data. Three tags
// put the table at 132..167, and a cut at 150 falls inside it.
Bytes Cut(Bytes bytes, size_t length)
{
    bytes.resize(length);
    PutBe32(bytes, 0, static_cast<std::uint32_t>(length));
    return bytes;
}

// count must be at least 1. With desc placed last, the reader has to walk every entry: 5001 tags
// need a 60012-byte table.
Bytes ManyTags(size_t count)
{
    std::vector<IccTag> tags(count - 1, IccTag{"rXYZ", XyzTag()});
    tags.push_back({"desc", DescTag("many")});
    return BuildProfile(tags);
}

} // namespace

TEST(IccReader, DamagedProfilesAreRejected)
{
    const Bytes desc = DescTag("abc", u"ab"); // ASCII count at 8, text 12..15, Unicode count at 20, units 24..29
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Each case departs from a well-formed profile in one way. Several sit exactly one step past a
    // limit that LimitsThatStillPass shows still holds: 5001 against 5000 tags, and 0x80000
    // against 0x7FFFF bytes. Byte 15 is the zero after "abc", and byte 29 is the low byte of the
    // Unicode terminator. In 'mluc', offset 8 holds the record count, 12 the record size and 24
    // the first text's offset.
    const Case cases[] = {
        {"no 'acsp' at offset 36", BuildProfile({{"desc", desc}}, WrongSignature("acsq"))},
        {"size beyond the file", BuildProfile({{"desc", desc}}, SizeDelta(4))},
        {"5001 tags", ManyTags(5001)},
        {"tag offset not a multiple of 4", BuildProfile({{"rXYZ", XyzTag()}, {"desc", desc}}, TagOffset(0, 162))},
        {"tag offset beyond the profile", BuildProfile({{"desc", desc}}, TagOffset(0, 0x7FFFFFF0))},
        {"tag running past the profile's end", BuildProfile({{"desc", desc}}, TagSize(0, 0x1000))},
        {"tag smaller than 8 bytes", BuildProfile({{"rXYZ", XyzTag()}, {"desc", desc}}, TagSize(0, 7))},
        {"tag of 0x80000 bytes", BuildProfile({{"rXYZ", Bytes(0x80000, 0)}, {"desc", desc}})},
        {"tag table cut short", Cut(BuildProfile({{"rXYZ", XyzTag()}, {"gXYZ", XyzTag()}, {"desc", desc}}), 150)},
        {"file shorter than a header", Bytes(100, 0)},
        {"'desc' under 23 bytes", BuildProfile({{"desc", desc}}, TagSize(0, 22))},
        {"'desc' ASCII count past the tag", Texts(Patched(desc, 8, 0x1000))},
        {"'desc' ASCII text not terminated", Texts(WithByte(desc, 15, 'x'))},
        {"'desc' Unicode count past the tag", Texts(Patched(desc, 20, 0x1000))},
        {"'desc' Unicode text not terminated", Texts(WithByte(desc, 29, 'x'))},
        {"'desc' ScriptCode count past the tag", Texts(DescTag("abc", u"", UnicodeForm::BigEndian, 200))},
        {"'mluc' with more records than fit", Texts(Patched(MlucTag({{"enUS", u"x"}}), 8, 1000))},
        {"'mluc' record text past the tag", Texts(Patched(MlucTag({{"enUS", u"x"}}), 24, 0x1000))},
        {"'mluc' record size under 12", Texts(Patched(MlucTag({{"enUS", u"x"}}), 12, 8))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescriptionError(c.bytes), kInvalidProfile) << c.what;
}

TEST(IccReader, LimitsThatStillPass)
{
    // Together with the rejected cases these fix each boundary to a single step.
    EXPECT_EQ(DescriptionError(ManyTags(5000)), S_OK) << "5000 tags";
    EXPECT_EQ(DescriptionError(BuildProfile({{"rXYZ", Bytes(0x7FFFF, 0)}, {"desc", DescTag("x")}})), S_OK)
        << "a tag just under 0x80000 bytes";
    // Once the four texts are read, the rest of the table is not examined.
    const Bytes early = BuildProfile({{"desc", DescTag("d")},
                                      {"dmnd", TextTag("m")},
                                      {"dmdd", TextTag("n")},
                                      {"cprt", TextTag("c")},
                                      {"rXYZ", XyzTag()}},
                                     TagOffset(4, 0x7FFFFFF0));
    // Tag 4 carries the same out-of-range offset that is rejected for desc, yet the read succeeds.
    EXPECT_EQ(DescriptionError(early), S_OK);
}

TEST(IccReader, VersionTwoTexts)
{
    // The ASCII part of desc wins over its Unicode part, while dmdd with an empty ASCII part falls
    // back to Unicode; the leading rXYZ checks that tags that are not text are skipped.
    const auto d = DescriptionOf(BuildProfile({{"rXYZ", XyzTag()},
                                               {"desc", DescTag("Studio Proof", u"ignored")},
                                               {"dmnd", TextTag("Kallowind")},
                                               {"dmdd", DescTag("", u"Modell \u00dc")},
                                               {"cprt", TextTag("Copyright 2024")}}));
    EXPECT_EQ(d.description, CString(u"Studio Proof"));
    EXPECT_EQ(d.manufacturer, CString(u"Kallowind"));
    EXPECT_EQ(d.model, CString(u"Modell \u00dc"));
    EXPECT_EQ(d.copyright, CString(u"Copyright 2024"));
}

TEST(IccReader, UnicodePartOfADescription)
{
    struct Case {
        const char* what;
        Bytes tag;
        const char16_t* expected;
    };
    // Without a mark the units are read big-endian; a mark is dropped, and a swapped mark switches
    // to little-endian. Zero counts in both parts give an empty string.
    const Case cases[] = {
        {"big-endian", DescTag("", u"Fotopapier \u00e9"), u"Fotopapier \u00e9"},
        {"byte-order mark dropped", DescTag("", u"Mit Marke", UnicodeForm::ByteOrderMark), u"Mit Marke"},
        {"little-endian after a swapped mark", DescTag("", u"Klein \u0416", UnicodeForm::LittleEndianMark),
         u"Klein \u0416"},
        {"empty both ways", DescTag("", u""), u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescriptionOf(BuildProfile({{"desc", c.tag}})).description, CString(c.expected)) << c.what;
}

TEST(IccReader, VersionFourTexts)
{
    // enUS is picked when present; otherwise the first record is used, and zero records give an
    // empty string.
    auto description = [](const Bytes& mluc) { return DescriptionOf(BuildProfile({{"desc", mluc}})).description; };
    EXPECT_EQ(description(MlucTag({{"deDE", u"Farbraum"}, {"enUS", u"Colour space"}})), CString(u"Colour space"));
    EXPECT_EQ(description(MlucTag({{"deDE", u"Farbraum"}, {"frFR", u"Espace"}})), CString(u"Farbraum"));
    EXPECT_EQ(description(MlucTag({})), CString());

    // A profile as LittleCMS writes it (version 4, every text 'mluc').
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // The version check makes sure the mluc path is the one exercised; SaveToMemory also closes
    // srgb.
    ASSERT_GE(cmsGetProfileVersion(srgb), 4.0);
    const auto d = DescriptionOf(SaveToMemory(srgb));
    EXPECT_EQ(d.description, CString(u"sRGB built-in"));
    EXPECT_EQ(d.copyright, CString(u"No copyright, use freely"));
}

TEST(IccReader, FirstOfARepeatedTagCounts)
{
    // Both entries name desc; the earlier entry in the table is the one read.
    const auto d = DescriptionOf(BuildProfile({{"desc", DescTag("first")}, {"desc", DescTag("second")}}));
    EXPECT_EQ(d.description, CString(u"first"));
}

TEST(IccReader, EveryCutAndDamagedByteIsReadSafely)
{
    // Whatever the damage, the reader either reads texts or rejects the
    // profile; it never reads outside what it was given.
    const Bytes whole = BuildProfile({{"rXYZ", XyzTag()},
                                      {"desc", DescTag("Sweep", u"Sweep")},
                                      {"dmnd", MlucTag({{"deDE", u"Hersteller"}, {"enUS", u"Maker"}})},
                                      {"cprt", TextTag("c")}});
    auto check = [](const Bytes& bytes, const std::string& what) {
        const HRESULT hr = DescriptionError(bytes);
        EXPECT_TRUE(hr == S_OK || hr == kInvalidProfile) << what << ": " << std::hex << hr;
    };
    // The sweep profile is 392 bytes: 180 of header and table, then tags of 20, 108, 72 and 12
    // padded bytes. Cuts every third length from 0 give 131 prefixes, and the header still claims
    // 392 bytes.
    for (size_t length = 0; length < whole.size(); length += 3)
        check(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)), "cut at " + std::to_string(length));
    // Three values at each of 392 positions give 1176 variants, including damage to counts,
    // offsets, signatures and text terminators.
    for (size_t at = 0; at < whole.size(); ++at)
        for (BYTE value : {BYTE{0x00}, BYTE{0x7F}, BYTE{0xFF}})
            check(WithByte(whole, at, value), "byte " + std::to_string(at));
}
