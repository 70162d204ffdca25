/*
 * Checks two rules of COptions: which view sizes HasUsableViewSize accepts, and that
 * GetOptions().Get() never returns a mix of two records while another thread stores them with Set.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "tazu/foundation/Options.h"

namespace {

TEST(OptionsValues, UsableViewSize)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Only a width and a height that are both finite and above zero count as usable, so 0.1 x 30
    // passes, while a zero, negative, NaN or infinite value in either place fails.
    const struct {
        float width, height;
        bool usable;
    } cases[] = {
        {11, 11, true}, {0.1f, 30, true}, {0, 11, false}, {11, 0, false}, {-1, 5, false},
        {5, -0.5f, false}, {nan, 5, false}, {5, nan, false}, {inf, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        COptions::Values v;
        v.ViewSizeWidth = c.width;
        v.ViewSizeHeight = c.height;
        EXPECT_EQ(v.HasUsableViewSize(), c.usable);
    }
}

// The worker threads read the options while the dialog may store new ones:
// a reader must never see half of one record and half of the other.
TEST(Options, ReadersSeeWholeRecords)
{
    const COptions::Values saved = GetOptions().Get();
    const COptions::Values a{false, 11.0f, 11.0f, false};
    const COptions::Values b{true, 8.5f, 8.5f, true};
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 100000; ++i)
            GetOptions().Set(i % 2 ? a : b);
        done = true;
    });
    int torn = 0;
    while (!done) {
        const COptions::Values v = GetOptions().Get();
        // saved also counts as whole, because the reader may run before the writer's first Set.
        if (!(v == a) && !(v == b) && !(v == saved))
            ++torn;
    }
    writer.join();
    // GetOptions() is shared by the whole process, so the record from before the test is put back.
    GetOptions().Set(saved);
    EXPECT_EQ(torn, 0);
}

} // namespace
