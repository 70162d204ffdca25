/*
 * Checks GetImageIntTag, which reads an integer tag from an image element. The cases cover which
 * elements and tag values give true, when the value is written, and which interface failures are
 * raised as exceptions rather than answered. Each case starts the value at 77 so that an untouched
 * value shows.
 */
#include <string>

#include <gtest/gtest.h>

#include "Almek/MyException.h"
#include "icm_fixture.h"
#include "tazu/foundation/Icm.h"

namespace {

using icm_test::ElementSetup;

ElementSetup Tag(_variant_t value)
{
    ElementSetup setup;
    setup.tag = value;
    return setup;
}

ElementSetup Answers(HRESULT bitmapImage, HRESULT image, HRESULT getTag = S_OK)
{
    ElementSetup setup;
    setup.bitmapImage = bitmapImage;
    setup.image = image;
    setup.getTag = getTag;
    // A nonzero tag that would show up as 9 if it were read when it should not be.
    setup.tag = _variant_t(9L);
    return setup;
}

struct TagCase {
    const char* name;
    ElementSetup setup;
    bool answer;
    int value; // what the value holds afterwards; it starts at 77
};

TEST(GetImageIntTag, AnswersByElementAndTagValue)
{
    // Zero, empty and non-numeric tags answer false, and text that reads as a number counts. A
    // number too large for an int and an unreadable tag both answer true but leave the value as it
    // was.
    const TagCase cases[] = {
        {"a number", Tag(_variant_t(5L)), true, 5},
        {"a negative number", Tag(_variant_t(-3L)), true, -3},
        {"a short number", Tag(_variant_t(short(12))), true, 12},
        {"a text that reads as a number", Tag(_variant_t(u"42")), true, 42},
        {"zero counts as no tag", Tag(_variant_t(0L)), false, 77},
        {"an absent tag (empty)", Tag(_variant_t()), false, 77},
        {"a text that is no number", Tag(_variant_t(u"sRGB")), false, 77},
        {"a number too large keeps the value", Tag(_variant_t(1e12)), true, 77},
        {"an unreadable tag keeps the value", Answers(S_OK, S_OK, E_FAIL), true, 77},
        {"no bitmap image", Answers(E_NOINTERFACE, S_OK), false, 77},
        {"a bitmap image without IImage", Answers(S_OK, E_NOINTERFACE), false, 77},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ComPtr<IUnknown> element = icm_test::MakeElement(c.setup);
        int value = 77;
        EXPECT_EQ(GetImageIntTag(element, u"_Almek_IcmTransform", value), c.answer);
        EXPECT_EQ(value, c.value);
    }
}

TEST(GetImageIntTag, AsksForTheGivenName)
{
    const ComPtr<IUnknown> element = icm_test::TaggedElement(3);
    int value = 0;
    ASSERT_TRUE(GetImageIntTag(element, u"_Almek_IcmTransform", value));
    EXPECT_EQ(icm_test::LastTagName(element), u"_Almek_IcmTransform");
}

TEST(GetImageIntTag, OtherInterfaceFailuresAreRaised)
{
    const struct {
        const char* name;
        ElementSetup setup;
        HRESULT raised;
    } cases[] = {
        {"asking for IBitmapImage", Answers(E_OUTOFMEMORY, S_OK), E_OUTOFMEMORY},
        {"asking for IImage", Answers(S_OK, E_UNEXPECTED), E_UNEXPECTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ComPtr<IUnknown> element = icm_test::MakeElement(c.setup);
        int value = 77;
        try {
            GetImageIntTag(element, u"_Almek_IcmTransform", value);
            ADD_FAILURE() << "nothing raised";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.GetHResult(), c.raised);
            // The message names the source file where the failure was raised.
            EXPECT_NE(std::string(e.what()).find("Icm.cpp("), std::string::npos) << e.what();
        }
        // A raised failure also leaves the value untouched.
        EXPECT_EQ(value, 77);
    }
}

TEST(GetImageIntTag, NullElementHasNoTag)
{
    int value = 77;
    // A null element is answered with false, not raised.
    EXPECT_FALSE(GetImageIntTag(nullptr, u"_Almek_IcmTransform", value));
    EXPECT_EQ(value, 77);
}

} // namespace
