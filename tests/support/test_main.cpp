// Test entry for suites that need nothing set up before GoogleTest: it
// tells ctest of skipped cases (suite_outcome.h).
#include <gtest/gtest.h>

#include "suite_outcome.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return SuiteOutcome(RUN_ALL_TESTS());
}
