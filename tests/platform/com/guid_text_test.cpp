/*
 * Checks conversion between GUIDs and their braced upper-case text. Fixed ids print in an exact
 * form and parse back, random ids round-trip whether the hex is upper or lower case, and malformed
 * text is refused with a different code from the IID parser than from the CLSID parser. The
 * ProgIds fixture registers the test server so ProgID text can be translated both ways through
 * registry keys.
 */
#include <gtest/gtest.h>

#include "com_fixture.h"
#include "platform/com/progid.h"
#include "platform/com/unknown.h"

TEST(GuidText, KnownIdsHaveTheirUpperCaseBracedForm)
{
    const struct {
        GUID guid;
        const char16_t* text;
    } cases[] = {
        {IID_IUnknown, u"{00000000-0000-0000-C000-000000000046}"},
        {GUID{0x251D3E00, 0xD6B6, 0x11D3, {0x99, 0xFB, 0x00, 0x80, 0xC8, 0xBA, 0xD7, 0xD8}},
         u"{251D3E00-D6B6-11D3-99FB-0080C8BAD7D8}"},
        {GUID_NULL, u"{00000000-0000-0000-0000-000000000000}"},
        {GUID{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
         u"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
    };
    for (const auto& c : cases) {
        OLECHAR text[39];
        // The buffer of 39 holds the 38 characters of braced text plus the terminator, and the
        // returned count includes that terminator.
        EXPECT_EQ(StringFromGUID2(c.guid, text, 39), 39);
        EXPECT_EQ(std::u16string(text), c.text);
        CLSID back;
        EXPECT_EQ(CLSIDFromString(c.text, &back), S_OK);
        EXPECT_EQ(back, c.guid);
    }
    OLECHAR small[38];
    // Thirty-eight characters leave no room for the terminator, so the call writes nothing and
    // returns 0 instead of truncating.
    EXPECT_EQ(StringFromGUID2(IID_IUnknown, small, 38), 0);
}

TEST(GuidText, RandomIdsRoundTripInBothCases)
{
    for (int i = 0; i < 200; ++i) {
        GUID guid;
        ASSERT_EQ(CoCreateGuid(&guid), S_OK);
        LPOLESTR text = nullptr;
        ASSERT_EQ(StringFromCLSID(guid, &text), S_OK);
        IID back;
        EXPECT_EQ(IIDFromString(text, &back), S_OK);
        EXPECT_EQ(back, guid);
        // The parser accepts lower-case hex, so the lowered text must yield the same GUID.
        EXPECT_EQ(IIDFromString(ToLower(text).c_str(), &back), S_OK);
        EXPECT_EQ(back, guid);
        // StringFromCLSID allocated the text, so it is released with the task allocator on each
        // pass.
        CoTaskMemFree(text);
    }
}

TEST(GuidText, MalformedTextsAreRefused)
{
    const char16_t* cases[] = {
        u"{00000000-0000-0000-C000-00000000004}",   // short
        u"{00000000-0000-0000-C000-0000000000460}", // long
        u"{00000000-0000-0000-C000-00000000004G}",  // not hex
        u"{00000000-0000-0000-C0000-00000000046}",  // dash misplaced
        u"{00000000+0000-0000-C000-000000000046}",
        u"(00000000-0000-0000-C000-000000000046)",
        u"{00000000-0000-0000-C000-000000000046",
    };
    for (const char16_t* text : cases) {
        IID iid;
        // The same bad text must give E_INVALIDARG from the IID parser but CO_E_CLASSSTRING from
        // the CLSID parser.
        EXPECT_EQ(IIDFromString(text, &iid), E_INVALIDARG) << WideToUtf8(text);
        EXPECT_EQ(CLSIDFromString(text, &iid), CO_E_CLASSSTRING) << WideToUtf8(text);
    }
}

using ProgIds = ComTest;

TEST_F(ProgIds, TranslateThroughTheRegistry)
{
    RegisterTestServer();
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(kTestWidgetProgId, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestWidget);
    // Text without braces is looked up as a ProgID, and the lower-cased name still finds the
    // class.
    EXPECT_EQ(CLSIDFromString(u"kallowind.testwidget", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestWidget);
    EXPECT_EQ(CLSIDFromProgID(u"Kallowind.Nothing", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(u"Kallowind.Nothing", &clsid), CO_E_CLASSSTRING);

    LPOLESTR progId = nullptr;
    // The reverse lookup reports the class as not registered until the CLSID's ProgID subkey
    // exists, which the next lines create.
    EXPECT_EQ(ProgIDFromCLSID(CLSID_TestWidget, &progId), REGDB_E_CLASSNOTREG);
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CLASSES_ROOT, (u"CLSID\\" + com::GuidToString(CLSID_TestWidget) + u"\\ProgID").c_str()),
              ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue(nullptr, kTestWidgetProgId), ERROR_SUCCESS);
    ASSERT_EQ(ProgIDFromCLSID(CLSID_TestWidget, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), kTestWidgetProgId);
    CoTaskMemFree(progId);
}
