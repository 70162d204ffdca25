/*
 * Checks that CCurrentException turns whatever is being handled into a text, an HRESULT and thread
 * error information, for framework, COM, standard, own and other thrown values. Catch raises each
 * value three times, once per operation, because each call must run inside a catch-all handler of
 * its own. Before the third raise it leaves stale error information on the thread, so the test
 * sees whether Report replaces or clears it. TakeErrorDescription then reads and clears whatever
 * Report left. The remaining tests cover a COM error's own information object, a call made outside
 * any handler, and GetExceptionText on framework exceptions.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <stdexcept>

#include <QString>
#include <gtest/gtest.h>

#include "Almek/CurrentException.h"
#include "Almek/ExceptionText.h"
#include "Almek/MyException.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/mfc/exceptions.h"
#include "platform/win32/error_codes.h"

namespace {

// Builds an error information object with only its description set, for a COM error to carry or to
// stand as stale information; QueryInterface turns the creation interface into the IErrorInfo that
// SetErrorInfo and _com_error take.
ComPtr<IErrorInfo> MakeInfo(const char16_t* description)
{
    ComPtr<ICreateErrorInfo> create;
    CreateErrorInfo(&create);
    create->SetDescription(const_cast<LPOLESTR>(description));
    ComPtr<IErrorInfo> info;
    create.QueryInterface(info);
    return info;
}

// The description of the thread's error information (taking it), or
// "<none>".
std::u16string TakeErrorDescription()
{
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK)
        return u"<none>";
    BSTR text = nullptr;
    info->GetDescription(&text);
    // A null description becomes an empty string rather than being read through a null pointer.
    std::u16string result(text ? text : u"");
    // SysFreeString accepts null, so no check is needed; the reference GetErrorInfo handed over is
    // released next.
    SysFreeString(text);
    info->Release();
    return result;
}

// Results for one thrown value: the text and code from GetText, the same pair from GetQText, the
// code from Report, and the description Report left on the thread.
struct Outcome {
    CString text;
    HRESULT textHr;
    QString qtext;
    HRESULT qtextHr;
    HRESULT reportHr;
    std::u16string errorInfo;
};

// Raises through throwIt and runs the three operations in catch-all
// handlers, with stale error information left on the thread before Report.
Outcome Catch(const std::function<void()>& throwIt)
{
    Outcome o;
    try {
        throwIt();
    } catch (...) {
        o.textHr = CCurrentException::GetText(o.text);
    }
    try {
        throwIt();
    } catch (...) {
        o.qtextHr = CCurrentException::GetQText(o.qtext);
    }
    SetErrorInfo(0, MakeInfo(u"stale"));
    try {
        throwIt();
    } catch (...) {
        o.reportHr = CCurrentException::Report();
    }
    // Taking the description also clears it, so one case's information cannot reach the next.
    o.errorInfo = TakeErrorDescription();
    return o;
}

// A framework exception that carries a message of its own.
class WordedException : public CException {
public:
    // Copies at most size - 1 characters and puts the terminator after the shorter of the text and
    // that limit; with a size of 8, the 18-character text gives "The cac" and the terminator goes
    // at index 7.
    BOOL GetErrorMessage(LPWSTR buffer, UINT size, UINT* helpContext) const override
    {
        const std::u16string text = u"The cache is full.";
        if (helpContext)
            *helpContext = 0;
        text.copy(buffer, size - 1);
        buffer[std::min<size_t>(text.size(), size - 1)] = u'\0';
        return TRUE;
    }
};

} // namespace

TEST(CurrentException, EachKindGivesItsTextHresultAndErrorInformation)
{
    // Built outside the table so its lambda can throw it by reference; the empty message gives way
    // to E_INVALIDARG's system text, and only the base name of the path appears.
    const CMyException mine(E_INVALIDARG, "", "/src/ColorBase.cpp", 40);
    const std::u16string mineText = u"A parameter is not valid. ColorBase.cpp(40)";
    const struct {
        const char* what;
        std::function<void()> raise;
        std::u16string text;
        HRESULT hr;
        HRESULT reportHr;
        std::u16string errorInfo;
    } cases[] = {
        {"framework OLE exception", [] { AfxThrowOleException(E_ACCESSDENIED); }, u"Access was denied.",
         E_ACCESSDENIED, E_ACCESSDENIED, u"Access was denied."},
        {"framework archive exception at its end", [] { AfxThrowArchiveException(CArchiveException::endOfFile); },
         u"The end of the file has been reached.", HRESULT_FROM_WIN32(ERROR_HANDLE_EOF), HRESULT_FROM_WIN32(ERROR_HANDLE_EOF),
         u"The end of the file has been reached."},
        {"framework memory exception", [] { throw CMemoryException(); }, u"There is not enough memory to complete the operation.",
         E_OUTOFMEMORY, E_OUTOFMEMORY, u"There is not enough memory to complete the operation."},
        {"framework exception with its own message", [] { throw WordedException(); }, u"The cache is full.",
         E_UNEXPECTED, E_UNEXPECTED, u"The cache is full."},
        {"own exception", [&] { throw mine; }, mineText, E_INVALIDARG, E_INVALIDARG, mineText},
        {"COM error with information",
         [] { throw _com_error(E_ACCESSDENIED, MakeInfo(u"The job is locked.").Detach()); }, u"The job is locked.",
         E_ACCESSDENIED, E_ACCESSDENIED, u"The job is locked."},
        {"COM error without information", [] { throw _com_error(E_POINTER); }, u"Invalid pointer", E_POINTER,
         E_POINTER, u"<none>"},
        {"standard exception", [] { throw std::runtime_error("disk gone"); }, u"disk gone", E_FAIL, E_FAIL,
         u"disk gone"},
        {"standard exception without text", [] { throw std::runtime_error(""); }, u"An unexpected error occurred.",
         E_FAIL, E_FAIL, u"An unexpected error occurred."},
        {"allocation failure", [] { throw std::bad_alloc(); }, u"std::bad_alloc", E_FAIL, E_OUTOFMEMORY, u"<none>"},
        {"anything else", [] { throw 42; }, u"An unexpected error occurred.", E_FAIL, E_FAIL, u"<none>"},
    };
    for (const auto& c : cases) {
        const Outcome o = Catch(c.raise);
        // GetText and GetQText must give the same characters and the same code for every kind.
        EXPECT_EQ(o.text.str(), c.text) << c.what;
        EXPECT_EQ(o.textHr, c.hr) << c.what;
        EXPECT_EQ(o.qtext, QString::fromStdU16String(c.text)) << c.what;
        EXPECT_EQ(o.qtextHr, c.hr) << c.what;
        // Only std::bad_alloc has a Report code that differs from its text code: Report gives
        // E_OUTOFMEMORY where the text operations give E_FAIL.
        EXPECT_EQ(o.reportHr, c.reportHr) << c.what;
        EXPECT_EQ(o.errorInfo, c.errorInfo) << c.what;
    }
}

TEST(CurrentException, ACOMErrorHandsOnItsOwnErrorInformationObject)
{
    const ComPtr<IErrorInfo> info = MakeInfo(u"mine");
    try {
        // The true argument makes _com_error take its own reference to info, so the object
        // outlives the error and can be compared below.
        throw _com_error(E_FAIL, info, true);
    } catch (...) {
        EXPECT_EQ(CCurrentException::Report(), E_FAIL);
    }
    IErrorInfo* set = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &set), S_OK);
    // Report puts on the thread the very object the COM error carried, not one holding a copy of
    // its description.
    EXPECT_EQ(set, info.Get());
    // GetErrorInfo handed over a reference, which the test must release.
    set->Release();
}

TEST(CurrentException, OutsideAHandlerItIsTheUnexpectedError)
{
    CString text;
    // With no exception being handled there is nothing current, so the result is the
    // unexpected-error text with E_FAIL.
    EXPECT_EQ(CCurrentException::GetText(text), E_FAIL);
    EXPECT_EQ(text, GetUnexpectedErrorText());
}

TEST(CurrentException, AFrameworkExceptionsTextIsItsMessageElseItsCodesText)
{
    const WordedException worded;
    // An OLE exception whose code has no system text falls back to the unexpected-error text.
    const COleException noText(static_cast<HRESULT>(0xA0040777));
    EXPECT_EQ(GetExceptionText(&worded), CString(u"The cache is full."));
    EXPECT_EQ(GetExceptionText(&noText), GetUnexpectedErrorText());
    // The cast selects the framework overload; a null pointer gets the same fallback.
    EXPECT_EQ(GetExceptionText(static_cast<const CException*>(nullptr)), GetUnexpectedErrorText());
}
