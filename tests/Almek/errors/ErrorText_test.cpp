/*
 * Checks FormatSourceLine, which keeps the last component of a path split at either separator and
 * appends the line in parentheses. It also checks CErrorText, which keeps only the first error it
 * is given. Each setter builds a system, last-error, plain or resource text, and adds a newline
 * and the context only when the context is not empty. Once the text is not empty, later setters
 * leave it unchanged. String resources are registered before the table runs so that the resource
 * cases find their text.
 */
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Almek/ErrorText.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/hresult.h"
#include "platform/win32/last_error.h"
#include "platform/win32/string_resources.h"

TEST(FormatSourceLine, NamesTheFileAndLine)
{
    EXPECT_EQ(FormatSourceLine(u"C:\\src\\tazu\\Hot.cpp", 12), CString(u"Hot.cpp(12)"));
    EXPECT_EQ(FormatSourceLine(u"/work/main/tazu/RIPTask.cpp", 7), CString(u"RIPTask.cpp(7)"));
    EXPECT_EQ(FormatSourceLine(u"PageBitmap", 0), CString(u"PageBitmap(0)"));
    // The line is taken by itself so the expected text can name it; __FILE__ gives a narrow string
    // here and u"" __FILE__ a wide one, and both are accepted.
    const int line = __LINE__;
    EXPECT_EQ(FormatSourceLine(__FILE__, line), CString(u"ErrorText_test.cpp(") + CString(std::to_string(line).c_str()) + u")");
    EXPECT_EQ(FormatSourceLine(u"" __FILE__, 1), CString(u"ErrorText_test.cpp(1)"));
}

TEST(ErrorText, KeepsTheFirstErrorWithItsContext)
{
    const struct {
        const char* what;
        std::function<void(CErrorText&)> set;
        const char16_t* text;
    } cases[] = {
        {"code with context", [](CErrorText& t) { t.SetFromCode(ERROR_ACCESS_DENIED, u"Hot.cpp(5)"); },
         u"Access was denied.\nHot.cpp(5)"},
        {"HRESULT without context", [](CErrorText& t) { t.SetFromCode(static_cast<DWORD>(E_INVALIDARG)); },
         u"A parameter is not valid."},
        {"code without text, with context", [](CErrorText& t) { t.SetFromCode(0x20001234u, u"RIPTask.cpp(9)"); },
         u"\nRIPTask.cpp(9)"},
        {"code without text or context", [](CErrorText& t) { t.SetFromCode(0x20001234u); }, u""},
        {"last error",
         [](CErrorText& t) {
             // Set directly before the call, because anything run in between could overwrite the
             // thread's last error.
             SetLastError(ERROR_DISK_FULL);
             t.SetFromLastError(u"x(1)");
         },
         u"There is not enough space on the disk.\nx(1)"},
        {"text", [](CErrorText& t) { t.SetFromText(u"Printer gone", u"PrintTo.cpp(3)"); }, u"Printer gone\nPrintTo.cpp(3)"},
        {"text, empty context", [](CErrorText& t) { t.SetFromText(u"Printer gone", u""); }, u"Printer gone"},
        {"resource id", [](CErrorText& t) { t.SetFromResource(672u, u"PageScript.cpp(2)"); },
         u"Unable to read page from print job file.\nPageScript.cpp(2)"},
        {"resource id as a name",
         [](CErrorText& t) { t.SetFromResource(reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(672))); },
         u"Unable to read page from print job file."},
        {"resource as a text", [](CErrorText& t) { t.SetFromResource(LPCWSTR(u"given")); }, u"given"},
    };
    // The resource cases look up 672, so it must be registered before any case runs.
    const StringResource texts[] = {{672, u"Unable to read page from print job file."}};
    win32::AddStringResources(texts);
    for (const auto& c : cases) {
        // A fresh object for each case, because text left over from an earlier case would keep
        // this case's text out.
        CErrorText text;
        c.set(text);
        // The case that yields no text skips the check below, because an empty text would accept
        // the later errors.
        EXPECT_EQ(text, CString(c.text)) << c.what;
        // Later failures of the same operation leave the first one.
        if (!text.IsEmpty()) {
            // Copied before the later setters run, so the comparison is against the text as it
            // was.
            const CString first = text;
            text.SetFromCode(ERROR_FILE_NOT_FOUND, u"Later.cpp(1)");
            text.SetFromLastError();
            text.SetFromText(u"later");
            text.SetFromResource(672u);
            EXPECT_EQ(text, first) << c.what;
        }
    }
}
