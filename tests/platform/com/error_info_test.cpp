/*
 * Exercises COM error information. It checks that an error object keeps every field set on it and
 * that each thread has one slot, which GetErrorInfo empties. The slot is also cleared by the
 * thread's last uninitialise. com::Check and _com_issue_errorex turn a failed call on the server's
 * widget into a _com_error carrying the callee's description, source and interface.
 */
#include <thread>

#include <gtest/gtest.h>

#include "com_fixture.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"

namespace {

ComPtr<IErrorInfo> MakeErrorInfo(const char16_t* description)
{
    // ICreateErrorInfo is where the fields are written. The same object is then read through
    // IErrorInfo.
    ComPtr<ICreateErrorInfo> create;
    EXPECT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetDescription(const_cast<LPOLESTR>(description));
    ComPtr<IErrorInfo> info;
    EXPECT_EQ(create.QueryInterface(info), S_OK);
    return info;
}

std::u16string Description(IErrorInfo* info)
{
    BSTR text = nullptr;
    info->GetDescription(&text);
    // A null BSTR becomes an empty string, and SysFreeString is used to release the text.
    std::u16string result(text ? text : u"");
    SysFreeString(text);
    return result;
}

} // namespace

TEST(ErrorInfo, CarriesWhatWasSet)
{
    ComPtr<ICreateErrorInfo> create;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetSource(const_cast<LPOLESTR>(u"Kallowind.GridImage"));
    create->SetDescription(const_cast<LPOLESTR>(u"it broke"));
    create->SetHelpFile(const_cast<LPOLESTR>(u"it broke"));
    // The largest DWORD is used so the help context cannot be truncated on its way through.
    create->SetHelpContext(0xFFFFFFFFu);
    create->SetGUID(ITestWidget::iid);
    ComQIPtr<IErrorInfo> info(create);
    ASSERT_TRUE(info);
    // Passing true makes the _com_error add its own reference to the error object.
    const _com_error error(E_FAIL, info, true);
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(error.Source())), u"Kallowind.GridImage");
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(error.Description())), u"it broke");
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(error.HelpFile())), u"it broke");
    EXPECT_EQ(error.HelpContext(), 0xFFFFFFFFu);
    EXPECT_EQ(error.GUID(), ITestWidget::iid);
    // ErrorInfo() returns a pointer with a reference added, so it is adopted rather than copied.
    // It must be the same object that was passed in.
    ComPtr<IErrorInfo> same = ComPtr<IErrorInfo>::Adopt(error.ErrorInfo());
    EXPECT_EQ(same.Get(), info.Get());
}

TEST(ErrorInfo, EachThreadHasItsOwnSlotAndReadingEmptiesIt)
{
    ASSERT_EQ(SetErrorInfo(0, MakeErrorInfo(u"main")), S_OK);
    std::u16string seenByOther = u"unset";
    HRESULT otherResult = S_OK;
    std::thread other([&] {
        IErrorInfo* info = nullptr;
        // A new thread cannot see the main thread's slot and gets S_FALSE. What it stores lands in
        // its own slot.
        otherResult = GetErrorInfo(0, &info);
        seenByOther = info ? Description(info) : u"";
        SetErrorInfo(0, MakeErrorInfo(u"other"));
    });
    other.join();
    EXPECT_EQ(otherResult, S_FALSE);
    EXPECT_EQ(seenByOther, u"");

    IErrorInfo* info = nullptr;
    // Reading the slot hands its reference to the caller and empties the slot, so the second read
    // gets S_FALSE and a null pointer.
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    EXPECT_EQ(Description(info), u"main");
    info->Release();
    EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
    EXPECT_EQ(info, nullptr);

    // The reserved first argument must be 0.
    EXPECT_EQ(SetErrorInfo(1, nullptr), E_INVALIDARG);
    EXPECT_EQ(GetErrorInfo(1, &info), E_INVALIDARG);
}

TEST(ErrorInfo, LastUninitialiseClearsTheThreadsSlot)
{
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // The count is now 2. The first CoUninitialize only lowers it, and the slot still holds an
    // error object that the next SetErrorInfo replaces.
    ASSERT_EQ(CoInitialize(nullptr), S_FALSE);
    SetErrorInfo(0, MakeErrorInfo(u"x"));
    CoUninitialize();
    IErrorInfo* info = nullptr;
    SetErrorInfo(0, MakeErrorInfo(u"y"));
    // This is the last uninitialise, and it clears the slot that "y" was stored in.
    CoUninitialize();
    EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
}

using ServerErrors = ComTest;

TEST_F(ServerErrors, AFailedCallIsRaisedWithTheCalleesErrorInformation)
{
    RegisterTestServer();
    ComPtr<ITestWidget> widget;
    // com::Check throws a _com_error when given a failing HRESULT.
    com::Check(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, ITestWidget::iid, widget.AsVoid()));
    try {
        com::Check(widget->Fail(u"The widget refused."));
        FAIL() << "no exception";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), kTestWidgetFailure);
        EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(e.Description())), u"The widget refused.");
        EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(e.Source())), kTestWidgetProgId);
        EXPECT_EQ(e.GUID(), ITestWidget::iid);
    }
    IErrorInfo* left = nullptr;
    // Building the exception read the slot, so nothing is left in it.
    EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE); // taken by the exception

    // The same through the interface's own support check.
    widget->Fail(u"again");
    try {
        // The widget reports error information for ITestWidget, so the description stored by Fail
        // is picked up.
        _com_issue_errorex(kTestWidgetFailure, widget, ITestWidget::iid);
    } catch (const _com_error& e) {
        EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(e.Description())), u"again");
    }
    widget->Fail(u"not for this interface");
    try {
        // The error information is not offered for IID_IUnknown, so the exception has no
        // description.
        _com_issue_errorex(kTestWidgetFailure, widget, IID_IUnknown);
    } catch (const _com_error& e) {
        EXPECT_FALSE(e.Description());
    }
    // Clears whatever error information the last call left in this thread's slot.
    SetErrorInfo(0, nullptr);
}
