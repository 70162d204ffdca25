// What a suite's run tells ctest by its exit status. GoogleTest counts a
// skipped case as passed, so a case that could not run on this machine
// would look tested; ctest is told instead, with the code its entries take
// to mean skipped (SKIP_RETURN_CODE).
#pragma once

#include <cstdio>

#include <gtest/gtest.h>

inline constexpr int kSuiteSkipped = 77;

// RUN_ALL_TESTS's result made the suite's exit status: a failure stays one;
// a run in which no case matched the filter fails too (a filter that has
// gone stale would otherwise test nothing and pass); none failed but some
// were skipped, kSuiteSkipped.
inline int SuiteOutcome(int runResult)
{
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (runResult != 0)
        return runResult;
    if (GTEST_FLAG_GET(list_tests))
        return 0;
    if (unit.test_to_run_count() == 0) {
        std::fprintf(stderr, "no case matches the filter \"%s\"\n", GTEST_FLAG_GET(filter).c_str());
        return 1;
    }
    return unit.skipped_test_count() > 0 ? kSuiteSkipped : 0;
}
