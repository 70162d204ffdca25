/*
 * Checks that a ColorProfile keeps its bytes in a temporary file, with an "ICM" prefix in the temp
 * folder, only while the object lives. The file goes when the profile is destroyed, and none is
 * left when the reader throws or the write stops short. ProfileFiles counts such files before and
 * after each case.
 */
#include <csignal>
#include <stdexcept>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "Almek/IcmBase.h"
#include "Almek/MyException.h"
#include "colour_fixture.h"
#include "icc_builder.h"
#include "platform/win32/unicode.h"

using namespace colour_test;

TEST(ColorProfile, HoldsTheBytesInATemporaryFileWhileItLives)
{
    const size_t before = ProfileFiles().size();
    const Bytes bytes = BuildProfile({{"desc", DescTag("held")}});
    std::filesystem::path path;
    {
        ColorProfile profile(ToQByteArray(bytes));
        path = WideToUtf8(profile.GetFileName().str());
        EXPECT_EQ(path.parent_path(), TempFolder());
        EXPECT_EQ(path.filename().string().rfind("ICM", 0), 0u);
        EXPECT_EQ(ReadBytes(path), bytes);
        EXPECT_EQ(ProfileFiles().size(), before + 1);
        // Both calls return the same object: the description is read once and kept.
        EXPECT_EQ(&profile.GetDescription(), &profile.GetDescription()) << "read once";
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ProfileFiles().size(), before);
}

TEST(ColorProfile, ReaderFailureLeavesNoFile)
{
    struct Failing : ColorProfile::ProfileReader {
        void Read(ColorProfile::ProfileStream& stream) override
        {
            // Some data has reached the stream by the time the reader fails.
            stream.Write("acsp", 4);
            throw std::runtime_error("source went away");
        }
    } failing;
    const size_t before = ProfileFiles().size();
    EXPECT_THROW(ColorProfile profile(failing), std::runtime_error);
    EXPECT_EQ(ProfileFiles().size(), before);
}

TEST(ColorProfile, ShortWriteFailsAndLeavesNoFile)
{
    // A file size limit makes the write stop part way.
    const size_t before = ProfileFiles().size();
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 1000;
    // SIGXFSZ is ignored so that passing the 1000-byte limit fails the write instead of ending the
    // process; the 5000-byte profile then stops part way.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    HRESULT hr = S_OK;
    try {
        ColorProfile profile(ToQByteArray(Bytes(5000, 0x11)));
    } catch (const CMyException& e) {
        hr = e.GetHResult();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(ProfileFiles().size(), before);
}
