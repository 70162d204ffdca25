/*
 * Runs the same IStream checks through ExerciseStream over a memory stream, a file stream opened
 * by path and a file stream on a caller-owned handle. Further tests check 64-bit seeking, that the
 * handle outlives its stream, and that CopyTo moves only what is left. ExerciseStream writes with
 * a gap, reads the zero-filled result back, checks Stat and truncates with SetSize.
 */
#include <gtest/gtest.h>

#include "platform/com/com_ptr.h"
#include "platform/com/file_stream.h"
#include "platform/com/memory_stream.h"
#include "platform/win32/file.h"
#include "platform/win32/handle.h"
#include "support/temp_dir.h"

namespace {

// Seek takes a signed LARGE_INTEGER, so each offset is wrapped in one.
LARGE_INTEGER Offset(LONGLONG v)
{
    LARGE_INTEGER li{};
    li.QuadPart = v;
    return li;
}

// The behaviour both stream kinds share.
void ExerciseStream(IStream* s)
{
    ULONG n = 0;
    ASSERT_EQ(s->Write("abc", 3, &n), S_OK);
    EXPECT_EQ(n, 3u);
    ULARGE_INTEGER pos{};
    ASSERT_EQ(s->Seek(Offset(6), STREAM_SEEK_SET, &pos), S_OK);
    // Writing at 6 past the 3 written bytes zero-fills positions 3 to 5, so the stream grows to 7
    // bytes.
    ASSERT_EQ(s->Write("z", 1, &n), S_OK); // leaves a gap of three bytes
    ASSERT_EQ(s->Seek(Offset(0), STREAM_SEEK_SET, nullptr), S_OK);
    char buffer[16] = {};
    // Asking for 16 bytes at the end succeeds with only the 7 available, so a short read is not an
    // error.
    ASSERT_EQ(s->Read(buffer, sizeof buffer, &n), S_OK);
    ASSERT_EQ(n, 7u);
    EXPECT_EQ(std::string(buffer, 7), std::string("abc\0\0\0z", 7));
    // An absolute position below zero is refused, with any failure code.
    EXPECT_NE(s->Seek(Offset(-1), STREAM_SEEK_SET, nullptr), S_OK);
    STATSTG stat{};
    ASSERT_EQ(s->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 7u);
    ULARGE_INTEGER size{};
    size.QuadPart = 2;
    // Shrinking to 2 bytes moves the end, so seeking to the end then reports 2.
    ASSERT_EQ(s->SetSize(size), S_OK);
    ASSERT_EQ(s->Seek(Offset(0), STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 2u);
}

} // namespace

TEST(Streams, MemoryStreamBehavesAsAStream)
{
    ComPtr<IStream> s;
    ASSERT_EQ(CreateMemoryStream(&s), S_OK);
    ExerciseStream(s);
    ASSERT_NE(AsMemoryStream(s), nullptr);
    EXPECT_EQ(AsMemoryStream(s)->Size(), 2u);
    ComPtr<ISequentialStream> sequential;
    EXPECT_EQ(s.QueryInterface(sequential), S_OK);
    ComPtr<IStream> clone;
    ASSERT_EQ(s->Clone(&clone), S_OK);
    // The clone shares the same buffer rather than a copy.
    EXPECT_EQ(AsMemoryStream(clone)->Data(), AsMemoryStream(s)->Data());
}

TEST(Streams, FileStreamBehavesAsAStream)
{
    TempDir dir;
    ComPtr<IStream> s;
    ASSERT_EQ(CreateFileStream(dir.wide("s.bin").c_str(), STGM_READWRITE | STGM_CREATE | STGM_SHARE_EXCLUSIVE, &s), S_OK);
    ExerciseStream(s);
    ComPtr<IStream> missing;
    // Opening a missing file only for reading fails with the Win32 error as an HRESULT and leaves
    // the out pointer empty.
    EXPECT_EQ(CreateFileStream(dir.wide("none").c_str(), STGM_READ, &missing), HRESULT_FROM_WIN32(2));
    EXPECT_FALSE(missing);
}

TEST(Streams, AStreamOnAHandleLeavesTheHandleOpenAndSeeksIn64Bits)
{
    TempDir dir;
    HANDLE file = CreateFileW(dir.wide("h.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    {
        ComPtr<IStream> s;
        ASSERT_EQ(CreateFileStreamOnHandle(file, STGM_READWRITE, &s), S_OK);
        ExerciseStream(s);
        // Past 4 GiB, where a 32-bit position would wrap.
        ULARGE_INTEGER pos{};
        // (1 << 32) + 5 is 4294967301, which a 32-bit position would wrap to 5.
        ASSERT_EQ(s->Seek(Offset((1ll << 32) + 5), STREAM_SEEK_SET, &pos), S_OK);
        EXPECT_EQ(pos.QuadPart, (1ull << 32) + 5);
        pos.QuadPart = 77;
        // Moving back (1 << 32) + 6 from there would reach -1, so the seek fails and pos is left
        // at 77.
        EXPECT_TRUE(FAILED(s->Seek(Offset(-((1ll << 32) + 6)), STREAM_SEEK_CUR, &pos)));
        EXPECT_EQ(pos.QuadPart, 77u);
        ASSERT_EQ(s->Seek(Offset(0), STREAM_SEEK_SET, nullptr), S_OK);
    }
    // The stream is gone; the handle is still the caller's.
    DWORD written = 0;
    // The handle still writes after the stream is released, so the stream did not close it.
    EXPECT_TRUE(WriteFile(file, "Q", 1, &written, nullptr));
    EXPECT_TRUE(CloseHandle(file));
    ComPtr<IStream> none;
    // An invalid handle is refused with E_HANDLE.
    EXPECT_EQ(CreateFileStreamOnHandle(INVALID_HANDLE_VALUE, STGM_READ, &none), E_HANDLE);
}

TEST(Streams, CopyToMovesTheRest)
{
    ComPtr<IStream> from, to;
    ASSERT_EQ(CreateMemoryStreamOnBytes("0123456789", 10, &from), S_OK);
    ASSERT_EQ(CreateMemoryStream(&to), S_OK);
    from->Seek(Offset(4), STREAM_SEEK_SET, nullptr);
    ULARGE_INTEGER want{}, read{}, written{};
    want.QuadPart = 100;
    // From position 4 of 10 bytes, asking for 100 copies only the 6 that remain, and both counts
    // report 6.
    ASSERT_EQ(from->CopyTo(to, want, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 6u);
    EXPECT_EQ(written.QuadPart, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(AsMemoryStream(to)->Data()), 6), "456789");
}
