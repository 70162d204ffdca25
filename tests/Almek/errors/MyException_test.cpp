/*
 * Checks how CMyException builds what(). The text is the HRESULT's system text when one exists,
 * otherwise the message, otherwise "Error", followed by a space, the base name of the source file
 * and the line in parentheses. Copies and assignments share the original's text pointer and take
 * its HRESULT. GetExceptionText widens a standard exception's what() and falls back to the
 * unexpected-error text when what() is empty.
 */
#include <string>

#include <gtest/gtest.h>

#include "Almek/ExceptionText.h"
#include "Almek/MyException.h"

TEST(MyException, TextIsTheSystemTextOrTheMessageThenTheSourcePosition)
{
    const struct {
        HRESULT hr;
        const char* message;
        const char* file;
        int line;
        const char* text;
    } cases[] = {
        {E_INVALIDARG, "ignored", "C:\\src\\Almek\\ColorBase.cpp", 12, "A parameter is not valid. ColorBase.cpp(12)"},
        {E_INVALIDARG, "ignored", "/work/main/Almek/ColorBase.cpp", 12, "A parameter is not valid. ColorBase.cpp(12)"},
        {static_cast<HRESULT>(0x80040200u), "", "/src/Packs.cpp", 555, "Error Packs.cpp(555)"},
        {static_cast<HRESULT>(0x80040200u), nullptr, "/src/Packs.cpp", 555, "Error Packs.cpp(555)"},
        {static_cast<HRESULT>(0x80040207u), "hr", "/src/Packs.cpp", 577, "hr Packs.cpp(577)"},
        {REGDB_E_CLASSNOTREG, "E_NOINTERFACE", "Packs.cpp", 583, "The class is not registered. Packs.cpp(583)"},
        {static_cast<HRESULT>(0x80001234u), "no system text", "a/b\\Hot.cpp", 3, "no system text Hot.cpp(3)"},
        {static_cast<HRESULT>(0x80001234u), "", "Hot", 0, "Error Hot(0)"},
        {E_OUTOFMEMORY, "x", "RIPTask.cpp", -1, "There is not enough memory to complete the operation. RIPTask.cpp(-1)"},
    };
    for (const auto& c : cases) {
        // A null message is treated like an empty one, and a system text overrides any message, as
        // REGDB_E_CLASSNOTREG with "E_NOINTERFACE" shows.
        const CMyException e(c.hr, c.message, c.file, c.line);
        EXPECT_STREQ(e.what(), c.text);
        EXPECT_EQ(e.GetHResult(), c.hr);
    }
}

TEST(MyException, CopiesShareTheirText)
{
    const CMyException original(E_FAIL, "x", "File.cpp", 1);
    const CMyException copy(original);
    CMyException assigned(E_ABORT, "y", "Other.cpp", 2);
    assigned = copy;
    // Compares the pointers, not the strings, so a copy that built an equal text of its own would
    // fail.
    EXPECT_EQ(copy.what(), original.what());
    EXPECT_EQ(assigned.what(), original.what());
    EXPECT_EQ(assigned.GetHResult(), E_FAIL);
    EXPECT_STREQ(original.what(), "Unspecified error File.cpp(1)");
}

TEST(ExceptionText, WhatOrTheUnexpectedErrorText)
{
    EXPECT_EQ(GetUnexpectedErrorText(), CString(u"An unexpected error occurred."));
    // The narrow byte 0xE9 comes out as U+00E9 in the wide text.
    EXPECT_EQ(GetExceptionText(std::runtime_error("caf\xE9")), CString(u"caf\u00E9"));
    EXPECT_EQ(GetExceptionText(std::runtime_error("")), GetUnexpectedErrorText());
}
