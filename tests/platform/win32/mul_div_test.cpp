// MulDiv rounds half away from zero through a 64-bit product and reports
// what does not fit as -1; the band split of image drawing depends on it.
#include <climits>

#include <gtest/gtest.h>

#include "platform/win32/memory_status.h"
#include "platform/win32/mul_div.h"

TEST(MulDiv, RoundsHalfAwayFromZeroAndRefusesWhatDoesNotFit)
{
    struct Case {
        int a, b, c, expected;
    } cases[] = {
        {10, 1, 3, 3},   {10, 2, 3, 7},        {5, 1, 2, 3},           {-5, 1, 2, -3},
        {5, -1, 2, -3},  {5, 1, -2, -3},       {-5, -1, -2, -3},       {300, 10000, 254, 11811},
        {0, 7, 5, 0},    {7, 0, 5, 0},         {1, 1, 0, -1},          {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, 2, 1, -1}, {INT_MIN, 1, 1, INT_MIN}, {INT_MIN, 1, -1, -1}, {65536, 65536, 2, -1},
        {100000, 100000, 1000000, 10000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(GlobalMemoryStatusEx, ReportsPhysicalMemoryAndChecksTheRecordSize)
{
    MEMORYSTATUSEX status{};
    EXPECT_FALSE(GlobalMemoryStatusEx(&status));
    status.dwLength = sizeof status;
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    EXPECT_GT(status.ullTotalPhys, 0u);
    EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
}
