/*
 * Checks the smart wrappers. _com_error turns codes into messages and WCode values and shares
 * error info across copies, ComPtr throws on a call through null and ComQIPtr stays empty when a
 * query fails. _bstr_t shares its string between copies until one changes, converts from narrow
 * text and hands its BSTR out by copy, attach, detach or address.
 */
#include <gtest/gtest.h>

#include "platform/com/bstr_t.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"
#include "platform/com/memory_stream.h"
#include "platform/win32/unicode.h"

// Codes above 0x80040200 up to 0x8004FFFF are IDispatch errors numbered from that base. 0x80040264
// gives 0x64 = 100, and 0x8004FFFF gives 0xFDFF = 65023, while 0x80040200 itself and other unknown
// codes fall back to their hex text.
TEST(ComError, MessagesFollowTheSystemTableThenTheDispatchRange)
{
    const struct {
        HRESULT hr;
        const char16_t* message;
        WORD wCode;
    } cases[] = {
        {E_INVALIDARG, u"A parameter is not valid.", 0},
        {E_OUTOFMEMORY, u"There is not enough memory to complete the operation.", 0},
        {E_FAIL, u"Unspecified error", 0},
        {static_cast<HRESULT>(0x80040200u), u"Unknown error 0x80040200", 0},
        {static_cast<HRESULT>(0x80040201u), u"IDispatch error #1", 1},
        {static_cast<HRESULT>(0x80040264u), u"IDispatch error #100", 100},
        {static_cast<HRESULT>(0x8004FFFFu), u"IDispatch error #65023", 0xFDFF},
        {static_cast<HRESULT>(0x80001234u), u"Unknown error 0x80001234", 0},
        {static_cast<HRESULT>(0x00001234), u"Unknown error 0x1234", 0},
    };
    for (const auto& c : cases) {
        const _com_error error(c.hr);
        EXPECT_EQ(std::u16string(error.ErrorMessage()), c.message) << std::hex << c.hr;
        EXPECT_EQ(error.WCode(), c.wCode) << std::hex << c.hr;
        EXPECT_EQ(error.Error(), c.hr);
    }
    // 1 maps to 0x80040200 + 1, and 0xFE00 or above would pass 0x8004FFFF, so it is held at that
    // last code.
    EXPECT_EQ(_com_error::WCodeToHRESULT(1), static_cast<HRESULT>(0x80040201u));
    EXPECT_EQ(_com_error::WCodeToHRESULT(0xFE00), static_cast<HRESULT>(0x8004FFFFu));
}

TEST(ComError, WithoutErrorInformationTheTextsAreEmpty)
{
    const _com_error error(E_FAIL);
    EXPECT_EQ(error.ErrorInfo(), nullptr);
    EXPECT_FALSE(error.Description());
    EXPECT_FALSE(error.Source());
    EXPECT_EQ(error.GUID(), GUID_NULL);
    EXPECT_EQ(error.HelpContext(), 0u);
}

TEST(ComError, CopiesShareTheErrorInformation)
{
    ComPtr<ICreateErrorInfo> create;
    CreateErrorInfo(&create);
    create->SetDescription(const_cast<LPOLESTR>(u"shared"));
    ComQIPtr<IErrorInfo> info(create);
    _com_error first(E_FAIL, info, true);
    _com_error copy(first);
    _com_error assigned(E_ABORT);
    // Assignment replaces both the code E_ABORT and the error info with those of copy.
    assigned = copy;
    EXPECT_EQ(assigned.Error(), E_FAIL);
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(assigned.Description())), u"shared");
}

TEST(ComPtr, CallingThroughNullRaisesEPointer)
{
    ComPtr<IStream> none;
    try {
        // Calling through an empty ComPtr throws _com_error with E_POINTER instead of
        // dereferencing null.
        none->Commit(0);
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
    }
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(&stream), S_OK);
    ComQIPtr<ISequentialStream> sequential(stream);
    EXPECT_TRUE(sequential);
    // A memory stream does not offer IErrorInfo, so the query leaves the pointer empty.
    ComQIPtr<IErrorInfo> notThere(stream);
    EXPECT_FALSE(notThere);
    ComQIPtr<IStream> fromNull(static_cast<IUnknown*>(nullptr));
    EXPECT_FALSE(fromNull);
}

TEST(BstrT, HoldsWideAndAnsiTexts)
{
    _bstr_t empty;
    EXPECT_TRUE(!empty);
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(static_cast<const WCHAR*>(empty), nullptr);

    _bstr_t wide(u"caf\u00E9");
    // The narrow text converts 0xE9 to the same fourth character as the wide literal, so both hold
    // four characters and compare equal.
    _bstr_t ansi("caf\xE9");
    EXPECT_EQ(wide.length(), 4u);
    EXPECT_TRUE(wide == ansi);
    EXPECT_STREQ(static_cast<const char*>(wide), "caf\xE9");
    EXPECT_EQ(SysStringLen(wide.GetBSTR()), 4u);

    _bstr_t shared = wide;
    // A copy shares the same BSTR until it is changed.
    EXPECT_EQ(shared.GetBSTR(), wide.GetBSTR());
    // Appending gives shared its own new string and leaves wide's text untouched.
    shared += _bstr_t(u"!");
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(shared)), u"caf\u00E9!");
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(wide)), u"caf\u00E9");
    EXPECT_TRUE(_bstr_t(u"a") < _bstr_t(u"b"));
    EXPECT_TRUE(_bstr_t() == _bstr_t(u""));

    // copy() returns a new BSTR the caller owns. Attach hands it to attached, and Detach gives it
    // back and leaves attached empty, so the caller frees it.
    BSTR owned = wide.copy();
    _bstr_t attached;
    attached.Attach(owned);
    EXPECT_EQ(attached.GetBSTR(), owned);
    BSTR detached = attached.Detach();
    EXPECT_EQ(detached, owned);
    EXPECT_TRUE(!attached);
    SysFreeString(detached);

    _bstr_t out(u"old");
    // GetAddress drops the old string and exposes an empty slot, and whatever is stored there
    // becomes the wrapper's string.
    BSTR& slot = out.GetAddress();
    EXPECT_EQ(slot, nullptr);
    slot = SysAllocString(u"filled");
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(out)), u"filled");
}
