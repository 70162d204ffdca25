// The transform cache keeps one transform for a source space, output
// profile and intent: a calibrated space's profile, made anew (and dated)
// for each colour space object, finds the transform made for the same
// space before, while any other difference still makes another.
#include <gtest/gtest.h>

#include "platform/icm/color_transform.h"
#include "platform/icm/icm.h"
#include "platform/icm/profile_data.h"

namespace {

LOGCOLORSPACEW CalibratedSpace(double gamma)
{
    LOGCOLORSPACEW lcs{};
    lcs.lcsSignature = LCS_SIGNATURE;
    lcs.lcsVersion = 0x400;
    lcs.lcsSize = sizeof lcs;
    lcs.lcsCSType = LCS_CALIBRATED_RGB;
    lcs.lcsIntent = LCS_GM_IMAGES;
    auto fx = [](double v) { return static_cast<FXPT2DOT30>(v * (1 << 30)); };
    lcs.lcsEndpoints.ciexyzRed = CIEXYZ{fx(0.4360413), fx(0.2224845), fx(0.0139202)};
    lcs.lcsEndpoints.ciexyzGreen = CIEXYZ{fx(0.3851129), fx(0.7169051), fx(0.0970672)};
    lcs.lcsEndpoints.ciexyzBlue = CIEXYZ{fx(0.1430458), fx(0.0606104), fx(0.7139126)};
    lcs.lcsGammaRed = lcs.lcsGammaGreen = lcs.lcsGammaBlue = static_cast<DWORD>(gamma * 65536);
    return lcs;
}

// The profile of the space as another colour space object made later gets
// it: the same bytes with another creation date (header bytes 24..35).
std::shared_ptr<const icm::ProfileData> MadeLater(const icm::ProfileData& profile)
{
    std::vector<BYTE> bytes = profile.bytes;
    bytes.at(25) ^= 1; // the year
    bytes.at(35) ^= 7; // the second
    return icm::ProfileData::FromBytes(std::move(bytes));
}

icm::TransformKey Key(std::shared_ptr<const icm::ProfileData> source, unsigned intent = INTENT_PERCEPTUAL)
{
    icm::TransformKey key;
    key.source = std::move(source);
    key.destination = icm::SrgbProfile();
    key.intent = intent;
    return key;
}

TEST(TransformCache, ACalibratedSpaceMadeAgainFindsItsTransform)
{
    icm::DropTransforms();
    const auto first = icm::ProfileOfSpace(CalibratedSpace(2.2));
    ASSERT_NE(first, nullptr);
    const auto later = MadeLater(*first);
    EXPECT_TRUE(later->SameAs(*first));
    EXPECT_EQ(later->digest, first->digest);
    const auto transform = icm::FindTransform(Key(first));
    EXPECT_EQ(icm::FindTransform(Key(later)), transform);
    EXPECT_EQ(icm::FindTransform(Key(icm::ProfileOfSpace(CalibratedSpace(2.2)))), transform);

    // And it still converts as the first did.
    const BYTE in[3] = {10, 128, 240};
    BYTE viaFirst[3] = {};
    BYTE viaLater[3] = {};
    icm::ColorTransform own(Key(first));
    ASSERT_TRUE(own.Apply(in, 3, 3, viaFirst, 3, 3, 1, 1));
    ASSERT_TRUE(icm::FindTransform(Key(later))->Apply(in, 3, 3, viaLater, 3, 3, 1, 1));
    EXPECT_EQ(std::vector<BYTE>(viaLater, viaLater + 3), std::vector<BYTE>(viaFirst, viaFirst + 3));
}

TEST(TransformCache, AnyOtherDifferenceMakesAnotherTransform)
{
    icm::DropTransforms();
    const auto base = icm::ProfileOfSpace(CalibratedSpace(2.2));
    ASSERT_NE(base, nullptr);
    const auto transform = icm::FindTransform(Key(base));
    std::vector<BYTE> renamed = base->bytes;
    renamed.at(renamed.size() - 1) ^= 1; // in the last tag
    std::vector<BYTE> otherClass = base->bytes;
    otherClass.at(12) ^= 1; // the device class, beside the date
    const struct {
        const char* what;
        icm::TransformKey key;
    } cases[] = {
        {"another gamma", Key(icm::ProfileOfSpace(CalibratedSpace(1.8)))},
        {"another intent", Key(base, INTENT_RELATIVE_COLORIMETRIC)},
        {"a byte of a tag", Key(icm::ProfileData::FromBytes(renamed))},
        {"a header byte before the date", Key(icm::ProfileData::FromBytes(otherClass))},
    };
    for (const auto& c : cases)
        EXPECT_NE(icm::FindTransform(c.key), transform) << c.what;
}

} // namespace
