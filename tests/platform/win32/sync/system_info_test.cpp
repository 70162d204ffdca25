/*
 * Tests the computer-name, user-name and tick-count calls of the win32 layer. They check that the
 * short computer name is upper case, has no dot and fits MAX_COMPUTERNAME_LENGTH. A name given
 * through kComputerNameVariable is cut at its first dot and to that length, while the DNS host
 * name format keeps its case and whole first label. Each call's size contract is checked for too
 * small a buffer; the tests share no state.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/system_info.h"
#include "platform/win32/timing.h"
#include "platform/win32/unicode.h"
#include "support/registry_sandbox.h"

TEST(ComputerName, IsTheShortUpperCaseHostName)
{
    WCHAR name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(name, &size));
    const std::u16string text(name);
    // On success size counts the characters without the terminator.
    EXPECT_EQ(size, text.size());
    EXPECT_GT(size, 0u);
    EXPECT_LE(size, MAX_COMPUTERNAME_LENGTH);
    EXPECT_EQ(text, ToUpper(text));
    EXPECT_EQ(text.find(u'.'), std::u16string::npos);

    // Sixteen bytes hold the longest short name plus its terminator.
    char narrow[16] = {};
    DWORD narrowSize = sizeof narrow;
    ASSERT_TRUE(GetComputerNameA(narrow, &narrowSize));
    EXPECT_EQ(Utf8ToWide(narrow), text);

    // A size equal to the name's length leaves no room for the terminator, so the call fails and
    // reports the length it needs with it: a nine-letter name gives 10.
    DWORD small = size; // no room for the terminator
    EXPECT_FALSE(GetComputerNameW(name, &small));
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(small, size + 1);
}

TEST(ComputerName, TheStandInNameIsShortenedLikeAHostName)
{
    struct Case {
        const char* set;
        const char16_t* expected;
    };
    // Each name is cut at its first dot, then to its first fifteen characters, then upper-cased:
    // the 21-letter name keeps "AVERYVERYVERYLO".
    const Case cases[] = {
        {"station-a", u"STATION-A"},
        {"Station-B.example.org", u"STATION-B"},
        {"averyveryverylongname", u"AVERYVERYVERYLO"},
        // Set but empty: no name at all, which callers must be ready for.
        {"", u""},
    };
    for (const Case& c : cases) {
        ScopedEnvironment name(kComputerNameVariable, c.set);
        WCHAR buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
        DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
        ASSERT_TRUE(GetComputerNameW(buffer, &size)) << c.set;
        EXPECT_EQ(std::u16string(buffer), std::u16string(c.expected)) << c.set;
        EXPECT_EQ(size, std::u16string(c.expected).size()) << c.set;
    }
}

// The host name as it is written (case kept, not cut) beside the short
// name, so that a station can say when two computers share a cut name.
TEST(ComputerName, TheHostNameFormatIsTheNameUncut)
{
    ScopedEnvironment name(kComputerNameVariable, "Averyveryverylongname.example.org");
    WCHAR buffer[64] = {};
    DWORD size = 64;
    // The DNS host name keeps the case and drops everything from the first dot on, giving 21
    // characters.
    ASSERT_TRUE(GetComputerNameExW(ComputerNameDnsHostname, buffer, &size));
    EXPECT_EQ(std::u16string(buffer), u"Averyveryverylongname");
    EXPECT_EQ(size, 21u);
    size = 64;
    ASSERT_TRUE(GetComputerNameExW(ComputerNameNetBIOS, buffer, &size));
    EXPECT_EQ(std::u16string(buffer), u"AVERYVERYVERYLO");

    // This call answers ERROR_MORE_DATA, not ERROR_BUFFER_OVERFLOW, and asks for 22, the 21
    // characters plus the terminator.
    DWORD small = 5;
    EXPECT_FALSE(GetComputerNameExW(ComputerNameDnsHostname, buffer, &small));
    EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
    EXPECT_EQ(small, 22u);
}

TEST(UserName, SizeCountsTheTerminator)
{
    DWORD size = 0;
    // A null buffer with size 0 only asks for the needed size, which here includes the terminator.
    EXPECT_FALSE(GetUserNameW(nullptr, &size));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_GT(size, 1u);
    std::u16string name(size, u'\0');
    DWORD given = size;
    ASSERT_TRUE(GetUserNameW(name.data(), &given));
    // Unlike GetComputerNameW, success leaves size counting the terminator, so the last slot holds
    // it.
    EXPECT_EQ(given, size);
    EXPECT_EQ(name[size - 1], u'\0');
}

TEST(Timing, TickCountFollowsSleep)
{
    const ULONGLONG start = GetTickCount64();
    Sleep(30);
    // Allows one millisecond less than the sleep for rounding of the tick.
    EXPECT_GE(GetTickCount64() - start, 29u);
    Sleep(0);
}
