// Small helpers shared by the storage tests: files made through the storage
// functions themselves, and raw bytes of files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/storage/storage.h"
#include "support/temp_dir.h"

namespace storage_test {

inline constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
inline constexpr DWORD kElementWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
inline constexpr DWORD kElementCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
inline constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

inline constexpr CLSID kRootClass{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
inline constexpr CLSID kImagesClass{0x305D0CA6, 0xB6B2, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F}};

inline LARGE_INTEGER Offset(LONGLONG value)
{
    LARGE_INTEGER li{};
    li.QuadPart = value;
    return li;
}

// Bytes that differ from position to position, so a misplaced block shows.
inline std::string Pattern(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 9)) & 0xFF);
    return bytes;
}

inline std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

inline void WriteStream(IStorage* storage, const std::u16string& name, const std::string& bytes)
{
    ComPtr<IStream> stream;
    ASSERT_EQ(storage->CreateStream(name.c_str(), kElementCreate, 0, 0, &stream), S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
    ASSERT_EQ(written, bytes.size());
}

inline ComPtr<IStorage> CreateStorage(IStorage* parent, const std::u16string& name)
{
    ComPtr<IStorage> storage;
    EXPECT_EQ(parent->CreateStorage(name.c_str(), kElementCreate, 0, 0, &storage), S_OK);
    return storage;
}

// Reads from the current position to the end.
inline std::string ReadRest(IStream* stream)
{
    std::string bytes;
    char chunk[1000];
    ULONG got = 0;
    while (stream->Read(chunk, sizeof chunk, &got) == S_OK && got)
        bytes.append(chunk, got);
    return bytes;
}

inline std::string ReadStreamOf(IStorage* storage, const std::u16string& name)
{
    ComPtr<IStream> stream;
    EXPECT_EQ(storage->OpenStream(name.c_str(), nullptr, kRead, 0, &stream), S_OK);
    return stream ? ReadRest(stream) : std::string();
}

inline std::vector<unsigned char> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A job-like file: a header stream, an images storage with a class id and
// two elements, a bitmaps storage with one stream large enough to leave the
// small-block area, and an empty stream.
inline void WriteSampleFile(const std::u16string& path)
{
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, &root), S_OK);
    ASSERT_EQ(root->SetClass(kRootClass), S_OK);
    WriteStream(root, u"@Header", Pattern(300, 1));
    ComPtr<IStorage> images = CreateStorage(root, u"@Images");
    ASSERT_TRUE(images);
    ASSERT_EQ(images->SetClass(kImagesClass), S_OK);
    WriteStream(images, u"Page 1", Pattern(5000, 2));
    WriteStream(images, u"Page 2", Pattern(64, 3));
    ComPtr<IStorage> bitmaps = CreateStorage(root, u"@Bitmaps");
    ASSERT_TRUE(bitmaps);
    WriteStream(bitmaps, u"face", Pattern(70000, 4));
    WriteStream(root, u"empty", "");
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

} // namespace storage_test
