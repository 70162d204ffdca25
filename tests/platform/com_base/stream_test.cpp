#include <gtest/gtest.h>

#include "platform/com/com_ptr.h"
#include "platform/com/file_stream.h"
#include "platform/com/memory_stream.h"
#include "support/temp_dir.h"

namespace {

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
    ASSERT_EQ(s->Write("z", 1, &n), S_OK); // leaves a gap of three bytes
    ASSERT_EQ(s->Seek(Offset(0), STREAM_SEEK_SET, nullptr), S_OK);
    char buffer[16] = {};
    ASSERT_EQ(s->Read(buffer, sizeof buffer, &n), S_OK);
    ASSERT_EQ(n, 7u);
    EXPECT_EQ(std::string(buffer, 7), std::string("abc\0\0\0z", 7));
    EXPECT_NE(s->Seek(Offset(-1), STREAM_SEEK_SET, nullptr), S_OK);
    STATSTG stat{};
    ASSERT_EQ(s->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 7u);
    ULARGE_INTEGER size{};
    size.QuadPart = 2;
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
    EXPECT_EQ(AsMemoryStream(clone)->Data(), AsMemoryStream(s)->Data());
}

TEST(Streams, FileStreamBehavesAsAStream)
{
    TempDir dir;
    ComPtr<IStream> s;
    ASSERT_EQ(CreateFileStream(dir.wide("s.bin").c_str(), STGM_READWRITE | STGM_CREATE | STGM_SHARE_EXCLUSIVE, &s), S_OK);
    ExerciseStream(s);
    ComPtr<IStream> missing;
    EXPECT_EQ(CreateFileStream(dir.wide("none").c_str(), STGM_READ, &missing), HRESULT_FROM_WIN32(2));
    EXPECT_FALSE(missing);
}

TEST(Streams, CopyToMovesTheRest)
{
    ComPtr<IStream> from, to;
    ASSERT_EQ(CreateMemoryStreamOnBytes("0123456789", 10, &from), S_OK);
    ASSERT_EQ(CreateMemoryStream(&to), S_OK);
    from->Seek(Offset(4), STREAM_SEEK_SET, nullptr);
    ULARGE_INTEGER want{}, read{}, written{};
    want.QuadPart = 100;
    ASSERT_EQ(from->CopyTo(to, want, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 6u);
    EXPECT_EQ(written.QuadPart, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(AsMemoryStream(to)->Data()), 6), "456789");
}
