/*
 * Checks that ReadRegularFile reads a whole regular file only when its size fits the limit. It
 * must refuse pipes, devices, folders and missing paths with an errno before reading, and
 * ReadBounded must cap reads from a source that never ends.
 */
#include <cerrno>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/win32/regular_file.h"
#include "support/named_pipe.h"
#include "support/temp_dir.h"

TEST(RegularFile, ReadsAWholeFileUpToItsLimit)
{
    TempDir dir;
    std::ofstream(dir / "block") << "0123456789";
    std::vector<BYTE> bytes;
    ASSERT_TRUE(win32::ReadRegularFile((dir / "block").string(), 10, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
    // Ten bytes fit a limit of 10 exactly; a limit of 9 fails with errno EFBIG.
    EXPECT_FALSE(win32::ReadRegularFile((dir / "block").string(), 9, bytes));
    EXPECT_EQ(errno, EFBIG);
}

TEST(RegularFile, WhatIsNoRegularFileIsRefusedBeforeAnythingIsRead)
{
    TempDir dir;
    MakeNamedPipe(dir / "pipe");
    const struct {
        const char* name;
        std::string path;
        int error;
    } cases[] = {
        {"named pipe", (dir / "pipe").string(), EACCES},
        // Endless: read until the limit it would fill memory up to.
        {"device", "/dev/zero", EACCES},
        {"folder", dir.path().string(), EISDIR},
        {"missing", (dir / "missing").string(), ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool read = true;
        int error = 0;
        std::vector<BYTE> bytes;
        // Each case must return without the pipe's other end being opened, fail with its own errno
        // and leave bytes empty.
        EXPECT_TRUE(ReturnsWithoutThePipesOtherEnd(dir / "pipe", [&] {
            read = win32::ReadRegularFile(c.path, size_t{1} << 30, bytes);
            error = errno;
        }));
        EXPECT_FALSE(read);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(RegularFile, ABoundedReadStopsAtTheLimitOfWhatItIsGiven)
{
    // A file that grows after its size was taken: the reads themselves are
    // bounded, not only the size first seen.
    const int zero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(zero, 0);
    std::vector<BYTE> bytes;
    // /dev/zero never ends, so the read must stop at the limit of 100000 and fail with EFBIG,
    // holding at most that many bytes.
    EXPECT_FALSE(win32::ReadBounded(zero, 100000, bytes));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_LE(bytes.size(), 100000u);
    ::close(zero);
}
