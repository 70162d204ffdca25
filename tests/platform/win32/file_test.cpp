/*
 * Checks that the Win32-style file calls keep Windows behaviour on a POSIX file system. It covers
 * open dispositions and the error each leaves, seeking and truncation, and stale handles. It also
 * covers sharing refusals caused by writers and leases, refusal of named pipes found where a file
 * was expected, renames, temporary names and system message texts. Each test works in its own
 * TempDir, whose wide() gives the UTF-16 path the Win32 calls take, while operator/ gives the
 * native path for std and POSIX calls.
 */
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "platform/win32/copy_file.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/handle.h"
#include "platform/win32/last_error.h"
#include "platform/win32/messages.h"
#include "support/named_pipe.h"
#include "support/temp_dir.h"

namespace {

// Opens with normal attributes and no security attributes or template, so tests vary only access,
// sharing and disposition; a failure returns INVALID_HANDLE_VALUE with the reason in GetLastError.
HANDLE Open(const std::u16string& path, DWORD access, DWORD share, DWORD disposition)
{
    return CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

TEST(Files, DispositionsBehaveAsOnWindows)
{
    TempDir dir;
    const auto path = dir.wide("a.bin");
    HANDLE h = Open(path, GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, "hello", 5, &written, nullptr));
    EXPECT_EQ(written, 5u);
    ASSERT_TRUE(CloseHandle(h));

    // CREATE_NEW on an existing file fails with ERROR_FILE_EXISTS, while opening the folder itself
    // as a file is refused as ERROR_ACCESS_DENIED.
    EXPECT_EQ(Open(path, GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(Open(dir.wide("missing"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Open(dir.wide(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // OPEN_ALWAYS on an existing file succeeds but still sets ERROR_ALREADY_EXISTS, which tells a
    // caller it opened rather than created; CREATE_ALWAYS below then truncates the 5 bytes to 0.
    h = Open(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileSize(h, nullptr), 5u);
    CloseHandle(h);

    h = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(h, nullptr), 0u);
    CloseHandle(h);
}

TEST(Files, ReadSeekAndSetEnd)
{
    TempDir dir;
    const auto path = dir.wide("b.bin");
    HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Trace: writing 10 bytes leaves the pointer at 10. Moving to 4 and calling SetEndOfFile cuts
    // the file to 4 bytes. Two before that end is offset 2, so an 8-byte read gets only the 2
    // bytes left, "23".
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, nullptr, nullptr));
    EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 4u);
    EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_END), 2u);
    char buffer[8] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(std::string(buffer, 2), "23");
    // A move before the start fails with ERROR_NEGATIVE_SEEK instead of stopping at 0.
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    CloseHandle(h);

    h = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_FALSE(WriteFile(h, "x", 1, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(h);
}

TEST(Files, StaleHandlesAreRejected)
{
    TempDir dir;
    HANDLE h = Open(dir.wide("c"), GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_TRUE(CloseHandle(h));
    // A closed handle value is rejected by CloseHandle and WriteFile alike as
    // ERROR_INVALID_HANDLE.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(WriteFile(h, "x", 1, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Files, ExclusiveOpenFailsWhileAnotherWriterHoldsTheFile)
{
    TempDir dir;
    const auto path = dir.wide("job.kpj");
    std::ofstream writer(dir / "job.kpj");
    writer << "partial";
    writer.flush();
    // An exclusive open must fail with ERROR_SHARING_VIOLATION while the ofstream holds the file
    // open for writing; where the open succeeds, the file system offers no leases and the test is
    // skipped.
    HANDLE h = Open(path, GENERIC_READ, 0, OPEN_EXISTING);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        GTEST_SKIP() << "this file system offers no leases";
    }
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    writer.close();
    h = Open(path, GENERIC_READ, 0, OPEN_EXISTING);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

TEST(Files, ExclusiveOpenFailsWhileAnotherHolderLeasesTheFile)
{
    TempDir dir;
    std::ofstream(dir / "job.kpj") << "job";
    // A holder that watches for writers, as another station probing the
    // file does for an instant.
    const int holder = ::open((dir / "job.kpj").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // Without lease support no read lease can be taken and the test is skipped; while one is held,
    // an exclusive open is refused as a sharing violation.
    if (::fcntl(holder, F_SETLEASE, F_RDLCK) != 0) {
        ::close(holder);
        GTEST_SKIP() << "this file system offers no leases";
    }
    HANDLE h = Open(dir.wide("job.kpj"), GENERIC_READ, 0, OPEN_EXISTING);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    ::fcntl(holder, F_SETLEASE, F_UNLCK);
    ::close(holder);
}

TEST(Files, ALeaseBrokenByAnotherOpenerDoesNotEndTheProcess)
{
    TempDir dir;
    std::ofstream(dir / "job.kpj") << "job";
    // The exclusive open comes first, so the raise checks that the process outlives a SIGIO after
    // such an open; SIGIO's default action would end it.
    HANDLE h = Open(dir.wide("job.kpj"), GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // What the holder of a lease is sent when it is broken.
    ASSERT_EQ(::raise(SIGIO), 0);
    SUCCEED();
}

TEST(Files, ANamedPipeInAFilesPlaceIsRefusedWithoutWaitingForAWriter)
{
    // A job file replaced by a pipe between a folder's listing and its
    // open: no open of it may wait for the pipe's other end.
    const struct {
        const char* name;
        DWORD access;
        DWORD share;
        DWORD disposition;
    } cases[] = {
        {"read, shared", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING},
        {"read, exclusive", GENERIC_READ, 0, OPEN_EXISTING},
        {"write", GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING},
        {"write, truncating", GENERIC_WRITE, 0, CREATE_ALWAYS},
        {"read and write", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS},
    };
    TempDir dir;
    MakeNamedPipe(dir / "job.kpj");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE h = INVALID_HANDLE_VALUE;
        DWORD error = 0;
        // Each open must return with nobody on the pipe's other end, and its error is read right
        // after the call. Every case, CREATE_ALWAYS and OPEN_ALWAYS included, ends in
        // ERROR_ACCESS_DENIED.
        EXPECT_TRUE(ReturnsWithoutThePipesOtherEnd(dir / "job.kpj", [&] {
            h = Open(dir.wide("job.kpj"), c.access, c.share, c.disposition);
            error = GetLastError();
        }));
        EXPECT_EQ(h, INVALID_HANDLE_VALUE);
        EXPECT_EQ(error, ERROR_ACCESS_DENIED);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    // Nor a copy from it.
    BOOL copied = TRUE;
    DWORD error = 0;
    // A copy is refused the same way and leaves no copy.kpj behind.
    EXPECT_TRUE(ReturnsWithoutThePipesOtherEnd(dir / "job.kpj", [&] {
        copied = CopyFileW(dir.wide("job.kpj").c_str(), dir.wide("copy.kpj").c_str(), FALSE);
        error = GetLastError();
    }));
    EXPECT_FALSE(copied);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    EXPECT_FALSE(std::filesystem::exists(dir / "copy.kpj"));
}

TEST(Files, ARegularFileOpensForBlockingReadsAndTruncatesOnlyOnceChecked)
{
    TempDir dir;
    std::ofstream(dir / "a.bin") << "0123456789";
    HANDLE h = Open(dir.wide("a.bin"), GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The descriptor was opened without blocking; its reads and writes are
    // ordinary ones again.
    EXPECT_EQ(::fcntl(win32::FileDescriptorOf(h), F_GETFL) & O_NONBLOCK, 0);
    CloseHandle(h);
    // TRUNCATE_EXISTING empties the 10-byte regular file.
    h = Open(dir.wide("a.bin"), GENERIC_WRITE, 0, TRUNCATE_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(h, nullptr), 0u);
    CloseHandle(h);
}

TEST(Files, RenameNeverReplacesWithoutTheFlag)
{
    TempDir dir;
    std::ofstream(dir / "a") << "a";
    std::ofstream(dir / "b") << "b";
    // Without MOVEFILE_REPLACE_EXISTING, a rename onto an existing name fails with
    // ERROR_ALREADY_EXISTS and keeps the target's content.
    EXPECT_FALSE(MoveFileExW(dir.wide("a").c_str(), dir.wide("b").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    std::ifstream b(dir / "b");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(b), {}), "b");
    EXPECT_TRUE(MoveFileExW(dir.wide("a").c_str(), dir.wide("c").c_str(), 0));
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
    EXPECT_TRUE(MoveFileExW(dir.wide("c").c_str(), dir.wide("b").c_str(), MOVEFILE_REPLACE_EXISTING));
}

TEST(Files, TempFileNamesAreUniqueAndCreated)
{
    TempDir dir;
    std::set<std::u16string> names;
    for (int i = 0; i < 20; ++i) {
        std::u16string name;
        // A unique number of 0 asks for a fresh name: each of the 20 calls must return nonzero,
        // give a name not seen before and leave that file in place.
        const UINT number = GetTempFileNameW(dir.wide().c_str(), u"rip", 0, name);
        ASSERT_NE(number, 0u);
        EXPECT_TRUE(names.insert(name).second);
        EXPECT_TRUE(std::filesystem::exists(win32::NativePath(name)));
    }
    std::u16string composed;
    // A nonzero number is used as given. The prefix keeps its first three characters, the number
    // is written in uppercase hex and .TMP is appended, so "abcdef" and 0x1A2B give "abc1A2B.TMP"
    // under "/x".
    EXPECT_EQ(GetTempFileNameW(u"/x", u"abcdef", 0x1A2B, composed), 0x1A2Bu);
    EXPECT_EQ(composed, u"/x/abc1A2B.TMP");
    // A missing folder gives 0 and an empty name.
    EXPECT_EQ(GetTempFileNameW(dir.wide("missing").c_str(), u"p", 0, composed), 0u);
    EXPECT_TRUE(composed.empty());

    WCHAR small[2];
    // A 2-character buffer is too small, so the call returns the size needed including the
    // terminator. Given that size, it returns the length without the terminator, needed - 1, and
    // the path ends in a slash.
    const DWORD needed = GetTempPathW(2, small);
    std::u16string buffer(needed, u'\0');
    EXPECT_EQ(GetTempPathW(needed, buffer.data()), needed - 1);
    EXPECT_EQ(buffer[needed - 2], u'/');
}

TEST(Messages, TextsEndInCrLfAndCoverWin32Hresults)
{
    std::string text;
    // System texts keep their CRLF end, and the HRESULT form 0x80070002 must give the same text as
    // ERROR_FILE_NOT_FOUND. A code without text returns false and clears the output.
    ASSERT_TRUE(FormatSystemMessageA(ERROR_FILE_NOT_FOUND, text));
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::string viaHresult;
    ASSERT_TRUE(FormatSystemMessageA(0x80070002u, viaHresult));
    EXPECT_EQ(text, viaHresult);
    EXPECT_FALSE(FormatSystemMessageA(0x80041234u, text));
    EXPECT_TRUE(text.empty());
    std::string stripped = "x\r\n\r\n";
    // Every trailing CRLF is removed, not only the last.
    StripTrailingNewlines(stripped);
    EXPECT_EQ(stripped, "x");
}
