/*
 * Checks how GetComErrorText names an error's source and words its description. MakeInfo builds
 * the IErrorInfo carrying source, description and GUID. SetDefault writes the HKEY_CLASSES_ROOT
 * default values that names are looked up through, while the fixture's RegistrySandbox member is
 * alive.
 */
#include <gtest/gtest.h>

#include "Almek/ComErrorText.h"
#include "platform/com/com_ptr.h"
#include "platform/com/guid_text.h"
#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/unicode.h"
#include "support/registry_sandbox.h"

namespace {

constexpr GUID kInterface{0x305D0C51, 0xB6B2, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F}};

ComPtr<IErrorInfo> MakeInfo(const char16_t* source, const char16_t* description, const GUID& guid = GUID_NULL)
{
    ComPtr<ICreateErrorInfo> create;
    CreateErrorInfo(&create);
    create->SetSource(const_cast<LPOLESTR>(source));
    create->SetDescription(const_cast<LPOLESTR>(description));
    create->SetGUID(guid);
    ComPtr<IErrorInfo> info;
    create.QueryInterface(info);
    return info;
}

void SetDefault(const std::u16string& key, DWORD type, const std::u16string& text, bool terminated = true)
{
    CRegKey k;
    ASSERT_EQ(k.Create(HKEY_CLASSES_ROOT, key.c_str()), ERROR_SUCCESS);
    // The byte count covers the terminating null only when asked, so the Bare key stores text with
    // no terminator.
    const ULONG bytes = static_cast<ULONG>((text.size() + (terminated ? 1 : 0)) * sizeof(WCHAR));
    ASSERT_EQ(k.SetValue(nullptr, type, text.c_str(), bytes), ERROR_SUCCESS);
}

} // namespace

class ComErrorText : public ::testing::Test {
protected:
    RegistrySandbox sandbox_;
};

TEST_F(ComErrorText, SourceIsNamedByItsRegistration)
{
    const std::u16string longName(300, u'n');
    SetDefault(u"Kallowind.GridImage", REG_SZ, u"Kallowind.GridImage");
    SetDefault(u"Kallowind.Expand", REG_EXPAND_SZ, u"Expanded name");
    SetDefault(u"Kallowind.Bare", REG_SZ, u"No terminator", false);
    SetDefault(u"Kallowind.Long", REG_SZ, longName);
    SetDefault(u"CLSID\\{251D3E10-D6B6-11D3-99FB-0080C8BAD7D8}", REG_SZ, u"Kallowind.RowNamesImage");
    CRegKey numeric;
    ASSERT_EQ(numeric.Create(HKEY_CLASSES_ROOT, u"Kallowind.Number"), ERROR_SUCCESS);
    ASSERT_EQ(numeric.SetDWORDValue(nullptr, 5), ERROR_SUCCESS);

    // A source is found as a key regardless of letter case, or under CLSID when it has GUID form.
    // Its string default comes back whole, even past 300 characters or without a terminator. A
    // non-string value, a missing key or an empty source yields the source text itself.
    const struct {
        const char16_t* source;
        std::u16string name;
    } cases[] = {
        {u"Kallowind.GridImage", u"Kallowind.GridImage"},
        {u"kallowind.expand", u"Expanded name"},
        {u"Kallowind.Bare", u"No terminator"},
        {u"Kallowind.Long", longName},
        {u"{251D3E10-D6B6-11D3-99FB-0080C8BAD7D8}", u"Kallowind.RowNamesImage"},
        {u"Kallowind.Number", u"Kallowind.Number"},
        {u"Kallowind.Unknown", u"Kallowind.Unknown"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        // Detach hands the reference to _com_error, whose default constructor takes it over
        // without an AddRef.
        const _com_error e(E_FAIL, MakeInfo(c.source, u"text").Detach());
        const auto [name, description] = GetComErrorText(e);
        EXPECT_EQ(name.str(), c.name) << WideToUtf8(c.source);
        EXPECT_EQ(description, CString(u"text"));
    }
}

TEST_F(ComErrorText, WithoutADescriptionTheCodeSpeaks)
{
    // Interface-facility codes from 0x200 up read as the GUID and the hex code between '#' signs,
    // using the null GUID when there is no error information. Lower interface codes such as
    // REGDB_E_CLASSNOTREG (0x80040154) and system codes get their system message, and others get
    // "Unknown error" with the code.
    const struct {
        const char* what;
        HRESULT hr;
        ComPtr<IErrorInfo> info;
        const char16_t* description;
    } cases[] = {
        {"interface code with information", static_cast<HRESULT>(0x80040207u), MakeInfo(u"", u"", kInterface),
         u"#{305D0C51-B6B2-11D0-B5D8-A0332E90214F}#80040207#"},
        {"interface code without information", static_cast<HRESULT>(0x80040200u), nullptr,
         u"#{00000000-0000-0000-0000-000000000000}#80040200#"},
        {"system code", E_INVALIDARG, MakeInfo(u"", u""), u"A parameter is not valid."},
        {"interface code below 0x200", REGDB_E_CLASSNOTREG, nullptr, u"The class is not registered."},
        {"unknown code", static_cast<HRESULT>(0x80001234u), nullptr, u"Unknown error 0x80001234"},
    };
    for (const auto& c : cases) {
        // Passing true makes _com_error add its own reference, because the case's ComPtr keeps one
        // as well.
        const _com_error e(c.hr, c.info, true);
        EXPECT_EQ(GetComErrorText(e).second, CString(c.description)) << c.what;
        // Without error information the name is empty.
        if (!c.info) {
            EXPECT_TRUE(GetComErrorText(e).first.IsEmpty()) << c.what;
        }
    }
}
