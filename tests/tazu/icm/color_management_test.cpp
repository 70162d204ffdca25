#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Almek/MyException.h"
#include "tazu/foundation/Icm.h"

namespace {

using Settings = CColorManagement::Settings;

// Settings whose fields all follow from n, so that a reader can tell a
// torn or mixed-up object from a whole one.
std::shared_ptr<Settings> Numbered(unsigned n)
{
    auto s = std::make_shared<Settings>();
    s->colorManagement = n % 2 == 1;
    s->softProof = n % 3 == 1;
    s->renderingIntent = static_cast<int>(n % 4);
    s->defaultSpaceId = static_cast<int>(n % 9) + 1;
    s->profile.assign(16 + n % 48, static_cast<BYTE>(n % 251));
    for (int i = 0; i < 4; ++i)
        s->profile[static_cast<size_t>(i)] = static_cast<BYTE>(n >> (8 * i));
    return s;
}

// The n of a numbered object, or -1 when its fields disagree.
long long NumberOf(const Settings& s)
{
    if (s.profile.size() < 16)
        return -1;
    unsigned n = 0;
    for (int i = 0; i < 4; ++i)
        n |= unsigned(s.profile[static_cast<size_t>(i)]) << (8 * i);
    const auto expected = Numbered(n);
    const bool same = s.colorManagement == expected->colorManagement && s.softProof == expected->softProof &&
                      s.renderingIntent == expected->renderingIntent &&
                      s.defaultSpaceId == expected->defaultSpaceId && s.profile == expected->profile;
    return same ? static_cast<long long>(n) : -1;
}

// Runs first in this suite: no other suite of this program publishes settings.
TEST(ColorManagement, StartsWithDefaultSettings)
{
    const auto settings = CColorManagement::GetSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->colorManagement);
    EXPECT_FALSE(settings->softProof);
    EXPECT_EQ(settings->renderingIntent, 0);
    EXPECT_EQ(settings->defaultSpaceId, 0);
    EXPECT_TRUE(settings->profile.empty());
    // Every reader shares the one published object.
    EXPECT_EQ(CColorManagement::GetSettings(), settings);
}

TEST(ColorManagement, SnapshotOutlivesReplacement)
{
    CColorManagement::SetSettings(Numbered(1));
    auto snapshot = CColorManagement::GetSettings();
    const std::weak_ptr<const Settings> first = snapshot;

    CColorManagement::SetSettings(Numbered(2));
    EXPECT_EQ(NumberOf(*snapshot), 1);
    EXPECT_EQ(NumberOf(*CColorManagement::GetSettings()), 2);

    // Replaced settings are not kept beyond their last holder.
    snapshot.reset();
    EXPECT_TRUE(first.expired());
}

TEST(ColorManagement, NullSettingsAreRefused)
{
    CColorManagement::SetSettings(Numbered(5));
    try {
        CColorManagement::SetSettings(nullptr);
        FAIL() << "null settings were published";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.GetHResult(), E_INVALIDARG);
    }
    EXPECT_EQ(NumberOf(*CColorManagement::GetSettings()), 5);
}

// One thread publishes while others take snapshots: every snapshot is one
// whole published object, and no reader ever sees an older one after a
// newer one. The writer keeps going until every reader has taken many
// snapshots, so that the two really overlap.
TEST(ColorManagement, SnapshotsAreWholeAcrossThreads)
{
    constexpr int kReaders = 3;
    constexpr long kReadsEach = 20000;
    CColorManagement::SetSettings(Numbered(0));
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> backwards{0};
    std::atomic<long> reads[kReaders] = {};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r)
        readers.emplace_back([&, r] {
            long long last = 0;
            while (!done.load()) {
                const auto snapshot = CColorManagement::GetSettings();
                const long long n = NumberOf(*snapshot);
                if (n < 0)
                    ++torn;
                else if (n < last)
                    ++backwards;
                else
                    last = n;
                ++reads[r];
            }
        });
    const auto readersBusy = [&] {
        for (const auto& count : reads)
            if (count.load() < kReadsEach)
                return false;
        return true;
    };
    unsigned published = 0;
    while (!readersBusy())
        CColorManagement::SetSettings(Numbered(++published));
    done = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(backwards.load(), 0);
    EXPECT_EQ(NumberOf(*CColorManagement::GetSettings()), published);
}

} // namespace
