/*
 * Checks ColorSpace: the nine built-in definitions, the GDI colour-space handles made from
 * built-in, calibrated and profile-based spaces, and equality between definitions. Spaces come
 * from GetBuiltIn, from a profile through CreateFromProfile, or from a Data built by hand.
 * Comparisons are made on the shared Data, not on the ColorSpace objects, and errors are checked
 * as the HRESULT carried by the CMyException the colour base raises.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Almek/IcmBase.h"
#include "Almek/MyException.h"
#include "colour_fixture.h"
#include "icc_builder.h"
#include "platform/icm/icm.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/unicode.h"

using namespace colour_test;

namespace {

// Returns S_OK when the call does not raise, else the exception's HRESULT.
HRESULT ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CMyException& e) {
        // Raised in the colour base: the text names its source file.
        EXPECT_NE(std::string(e.what()).find(" IcmBase.cpp("), std::string::npos) << e.what();
        return e.GetHResult();
    }
    return S_OK;
}

std::shared_ptr<ColorProfile> ProfileDescribed(const Bytes& descTag)
{
    return std::make_shared<ColorProfile>(ToQByteArray(BuildProfile({{"desc", descTag}})));
}

std::shared_ptr<ColorSpace> SpaceDescribed(const std::string& description)
{
    // An empty description builds a profile with an XYZ tag and no desc tag, so the profile has no
    // description.
    return ColorSpace::CreateFromProfile(ProfileDescribed(description.empty() ? XyzTag() : DescTag(description)));
}

std::shared_ptr<ColorSpace> Calibrated(float firstGamma)
{
    // Copies built-in 1's values but marks the copy calibrated only, with no built-in index, so it
    // compares by its values; firstGamma changes only the first gamma.
    auto data = std::make_shared<ColorSpace::Data>(*ColorSpace::GetBuiltIn(1)->GetData());
    data->flags = ColorSpace::Data::kCalibrated;
    data->builtIn = 0;
    data->gamma[0] = firstGamma;
    return std::make_shared<ColorSpace>(data);
}

} // namespace

TEST(ColorSpace, BuiltInIndexesOutsideOneToNineAreRefused)
{
    // Valid indexes run from 1 to 9; 0, 10 and -1 each give E_INVALIDARG.
    for (int index : {0, 10, -1})
        EXPECT_EQ(ErrorOf([&] { ColorSpace::GetBuiltIn(index); }), E_INVALIDARG) << index;
}

TEST(ColorSpace, BuiltInSpacesShareOneDefinition)
{
    auto a = ColorSpace::GetBuiltIn(1);
    auto b = ColorSpace::GetBuiltIn(1);
    // Each call gives a new ColorSpace object, but both share one Data.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetData(), b->GetData());
    EXPECT_EQ(a->GetData()->flags, ColorSpace::Data::kBuiltIn | ColorSpace::Data::kCalibrated);
    EXPECT_EQ(a->GetData()->builtIn, 1);
    EXPECT_FLOAT_EQ(a->GetData()->matrix[0], 0.4360413f); // X of red
    EXPECT_FLOAT_EQ(a->GetData()->matrix[3], 0.3851129f); // X of green
}

TEST(ColorSpace, BuiltInDefinitionsAreMadeOnceAcrossThreads)
{
    std::vector<std::thread> threads;
    // 8 threads each fetch indexes 1 to 9 into their own slice of 9 slots. Every thread's pointers
    // must match thread 0's, so each definition was made once even when first calls race.
    std::vector<const ColorSpace::Data*> seen(8 * 9);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int index = 1; index <= 9; ++index)
                seen[static_cast<size_t>(t * 9 + index - 1)] = ColorSpace::GetBuiltIn(index)->GetData().get();
        });
    for (auto& thread : threads)
        thread.join();
    for (int t = 1; t < 8; ++t)
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(seen[static_cast<size_t>(t * 9 + i)], seen[static_cast<size_t>(i)]);
}

TEST(ColorSpace, HandleDescribesTheCalibratedSpace)
{
    auto space = ColorSpace::GetBuiltIn(1);
    const LONG intents[4] = {LCS_GM_IMAGES, LCS_GM_GRAPHICS, LCS_GM_BUSINESS, LCS_GM_ABS_COLORIMETRIC};
    for (int intent = 0; intent < 4; ++intent) {
        // Handle index 0 to 3 picks the intent in intents[], and each index keeps its own handle,
        // so two indexes give two handles.
        HCOLORSPACE handle = space->GetHandle(intent);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(space->GetHandle(intent), handle) << "kept per intent";
        LOGCOLORSPACEW logical{};
        ASSERT_TRUE(GetLogColorSpaceW(handle, &logical, sizeof logical));
        EXPECT_EQ(logical.lcsSignature, LCS_SIGNATURE);
        // 588 is the size of LOGCOLORSPACEW: five DWORD-sized fields (20 bytes), a 36-byte
        // endpoint triple, three gamma DWORDs (12) and 260 UTF-16 characters of file name (520).
        EXPECT_EQ(logical.lcsVersion, 0x400u);
        EXPECT_EQ(logical.lcsSize, 588u);
        EXPECT_EQ(logical.lcsCSType, LCS_CALIBRATED_RGB);
        EXPECT_EQ(logical.lcsIntent, intents[intent]);
        // Endpoints are fixed point with 30 fraction bits, so each matrix value is scaled by 1 <<
        // 30 and allowed 200 units of rounding.
        EXPECT_NEAR(logical.lcsEndpoints.ciexyzRed.ciexyzX, 0.4360413 * (1 << 30), 200.0);
        EXPECT_NEAR(logical.lcsEndpoints.ciexyzGreen.ciexyzY, 0.7169051 * (1 << 30), 200.0);
        EXPECT_NEAR(logical.lcsEndpoints.ciexyzBlue.ciexyzZ, 0.7139126 * (1 << 30), 200.0);
        // 2.2 × 65536 = 144179.2, kept as 144179.
        EXPECT_EQ(logical.lcsGammaRed, 144179u); // 2.2 in 16.16
        EXPECT_EQ(logical.lcsGammaBlue, 144179u);
        EXPECT_EQ(logical.lcsFilename[0], 0);
    }
    EXPECT_NE(space->GetHandle(0), space->GetHandle(1));
}

TEST(ColorSpace, ProfileSpaceHandleNamesTheProfileFile)
{
    auto profile = std::make_shared<ColorProfile>(ToQByteArray(ReadBytes(
        std::filesystem::path(WideToUtf8(PrinterProfile())))));
    auto space = ColorSpace::CreateFromProfile(profile);
    LOGCOLORSPACEW logical{};
    // For a profile space the handle carries the profile's temporary file name, with endpoints and
    // gammas left zero; index 2 gives the business intent.
    ASSERT_TRUE(GetLogColorSpaceW(space->GetHandle(2), &logical, sizeof logical));
    EXPECT_EQ(logical.lcsCSType, LCS_CALIBRATED_RGB);
    EXPECT_EQ(logical.lcsIntent, LCS_GM_BUSINESS);
    EXPECT_EQ(logical.lcsEndpoints.ciexyzRed.ciexyzX, 0);
    EXPECT_EQ(logical.lcsGammaRed, 0u);
    EXPECT_EQ(std::u16string(logical.lcsFilename), profile->GetFileName().str());
}

TEST(ColorSpace, HandleErrors)
{
    auto space = ColorSpace::GetBuiltIn(3);
    EXPECT_EQ(ErrorOf([&] { space->GetHandle(4); }), E_INVALIDARG);
    EXPECT_EQ(ErrorOf([&] { space->GetHandle(-1); }), E_INVALIDARG);

    ColorSpace empty(std::make_shared<ColorSpace::Data>());
    // A space of default Data is refused as E_UNEXPECTED, apart from the E_INVALIDARG of a bad
    // index.
    EXPECT_EQ(ErrorOf([&] { empty.GetHandle(0); }), E_UNEXPECTED);

    // A profile GDI cannot use (not RGB) gives GDI's error, and no handle is
    // kept: the next call fails the same way again.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    auto grey = ColorSpace::CreateFromProfile(std::make_shared<ColorProfile>(
        ToQByteArray(SaveToMemory(cmsCreateGrayProfile(cmsD50_xyY(), curve)))));
    // The tone curve is freed right after the grey profile is created from it.
    cmsFreeToneCurve(curve);
    EXPECT_EQ(ErrorOf([&] { grey->GetHandle(0); }), HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE));
    EXPECT_EQ(ErrorOf([&] { grey->GetHandle(0); }), HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE));
}

TEST(ColorSpace, EqualityOfDefinitions)
{
    auto srgb = ColorSpace::GetBuiltIn(1);
    struct Case {
        const char* what;
        std::shared_ptr<ColorSpace> a;
        std::shared_ptr<ColorSpace> b;
        bool equal;
    };
    auto adobeProfile = SpaceDescribed("Adobe RGB (1998)");
    // Built-in spaces match by index, and calibrated ones by their values. A profile's description
    // matches a built-in's full or short name in any letter case, and matches another profile's
    // description ignoring case. A version 4 description in a multi-language tag is matched as
    // well. Two profiles without a description are unequal, and so are a profile and a calibrated
    // space.
    const Case cases[] = {
        {"one definition", srgb, srgb, true},
        {"two built-in spaces of one index", srgb, ColorSpace::GetBuiltIn(1), true},
        {"built-in spaces of two indexes", srgb, ColorSpace::GetBuiltIn(7), false},
        {"calibrated, same values", Calibrated(2.2f), Calibrated(2.2f), true},
        {"calibrated, one gamma differs", Calibrated(2.2f), Calibrated(2.3f), false},
        {"profile named like built-in 1", SpaceDescribed("sRGB IEC61966-2.1"), srgb, true},
        {"built-in 1 and a profile of its short name", srgb, SpaceDescribed("sRGB"), true},
        {"profile named like built-in 2 in other letter case", SpaceDescribed("adobe rgb (1998)"),
         ColorSpace::GetBuiltIn(2), true},
        {"profile of another built-in's name", adobeProfile, srgb, false},
        {"two profiles, descriptions differing in case", SpaceDescribed("Studio Proof"),
         SpaceDescribed("STUDIO PROOF"), true},
        {"two profiles, different descriptions", SpaceDescribed("Studio Proof"), SpaceDescribed("Press"), false},
        {"two profiles without description", SpaceDescribed(""), SpaceDescribed(""), false},
        {"one profile object in two spaces", adobeProfile, ColorSpace::CreateFromProfile(adobeProfile->GetData()->profile),
         true},
        {"profile and a calibrated space", SpaceDescribed("sRGB"), Calibrated(2.2f), false},
        {"v4 profile whose description names built-in 1",
         ColorSpace::CreateFromProfile(ProfileDescribed(MlucTag({{"enUS", u"sRGB IEC61966-2.1"}}))), srgb, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(*c.a->GetData() == *c.b->GetData(), c.equal) << c.what;
}

TEST(ColorSpace, ComparingWithADamagedProfileRaises)
{
    // Building a space from a profile with a wrong signature succeeds; the damage shows only when
    // the comparison reads the profile, and is raised as ERROR_INVALID_PROFILE.
    auto damaged = ColorSpace::CreateFromProfile(
        std::make_shared<ColorProfile>(ToQByteArray(BuildProfile({{"desc", DescTag("x")}}, WrongSignature("xxxx")))));
    EXPECT_EQ(ErrorOf([&] { (void)(*damaged->GetData() == *ColorSpace::GetBuiltIn(1)->GetData()); }),
              HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE));
}
