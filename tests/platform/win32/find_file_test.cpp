/*
 * Checks the FindFirstFileW search over a POSIX folder: how patterns match names, and the order
 * and attributes a listing gives for files, folders, symbolic links and pipes. It also checks the
 * errors for empty and missing folders, agreement with GetFileAttributesExW and CompareFileTime,
 * and the separate list of names no UTF-16 path can reach. List drives a whole search and returns
 * its entries as a vector, so tests compare listings directly.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/find_file.h"
#include "platform/win32/last_error.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// One listing entry: its UTF-16 name, its attribute bits and the 64-bit size rebuilt from the two
// 32-bit halves.
struct Listed {
    std::u16string name;
    DWORD attributes;
    unsigned long long size;
};

// The whole listing of a search, or the error that ended it at once.
std::vector<Listed> List(const std::u16string& pattern, DWORD* error = nullptr)
{
    std::vector<Listed> listed;
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &data);
    // error is written only when the first call fails; a search that lists anything leaves it
    // untouched.
    if (search == INVALID_HANDLE_VALUE) {
        if (error)
            *error = GetLastError();
        return listed;
    }
    // Size example: nFileSizeHigh 1 and nFileSizeLow 5 give 4294967301. The loop ends when
    // FindNextFileW fails, which must be with ERROR_NO_MORE_FILES, and the search is closed
    // afterwards.
    do
        listed.push_back({data.cFileName, data.dwFileAttributes,
                          (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow});
    while (FindNextFileW(search, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    return listed;
}

} // namespace

TEST(FindFile, PatternsMatchAsTheSearchMatchesThem)
{
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool matches;
    };
    // Matching ignores case, lets * match nothing (@.kpj) and must cover the whole name, so .part
    // after .kpj fails. A ? takes exactly one character, and *.* also matches names without a dot.
    const Case cases[] = {
        {u"@job.kpj", u"@*.kpj", true},
        {u"@JOB.KPJ", u"@*.kpj", true},
        {u"@.kpj", u"@*.kpj", true},
        {u"job.kpj", u"@*.kpj", false},
        {u"~#A#@job.kpj", u"@*.kpj", false},
        {u"@job.kpj.part", u"@*.kpj", false},
        {u"@a.kpj.kpj", u"@*.kpj", true},
        {u"noext", u"*.*", true},
        {u".", u"*.*", true},
        {u"ab", u"a?", true},
        {u"a", u"a?", false},
        {u"", u"*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesFindPattern(c.name, c.pattern), c.matches)
            << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
}

TEST(FindFile, ListsInNameOrderWithTheAttributesLinuxCanGive)
{
    TempDir dir;
    std::ofstream(dir / "@b.kpj") << "bbb";
    std::ofstream(dir / "@a.kpj") << "a";
    std::ofstream(dir / ".@hidden.kpj") << "";
    std::ofstream(dir / "other.txt") << "";
    fs::create_directory(dir / "@folder.kpj");
    fs::create_directory_symlink(dir.path(), dir / "@loop.kpj");
    fs::create_symlink(dir / "missing", dir / "@broken.kpj");
    ASSERT_EQ(::mkfifo((dir / "@pipe.kpj").c_str(), 0600), 0);
    // Not UTF-8: no UTF-16 path could reach it.
    std::ofstream(dir / "@bad\xff.kpj") << "";

    const std::vector<Listed> listed = List(dir.wide("@*.kpj"));
    std::map<std::u16string, DWORD> attributes;
    std::vector<std::u16string> order;
    for (const Listed& entry : listed) {
        attributes[entry.name] = entry.attributes;
        order.push_back(entry.name);
    }
    EXPECT_EQ(order, (std::vector<std::u16string>{u"@a.kpj", u"@b.kpj", u"@broken.kpj", u"@folder.kpj",
                                                  u"@loop.kpj", u"@pipe.kpj"}));
    // A regular file shows as ARCHIVE, a link to a folder as DIRECTORY plus REPARSE_POINT, a
    // dangling link as SYSTEM plus REPARSE_POINT, and a pipe as SYSTEM alone. listed[1] is @b.kpj,
    // whose 3 bytes give the size.
    EXPECT_EQ(attributes[u"@a.kpj"], FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(listed[1].size, 3u);
    EXPECT_EQ(attributes[u"@folder.kpj"], FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(attributes[u"@loop.kpj"], FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(attributes[u"@broken.kpj"], FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(attributes[u"@pipe.kpj"], FILE_ATTRIBUTE_SYSTEM);

    const std::vector<Listed> all = List(dir.wide("*.*"));
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0].name, u".");
    EXPECT_EQ(all[1].name, u"..");
    EXPECT_EQ(all[2].name, u".@hidden.kpj");
    EXPECT_EQ(all[2].attributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
}

TEST(FindFile, NothingFoundAndNoFolderAreTold)
{
    TempDir dir;
    DWORD error = 0;
    // An empty folder gives ERROR_FILE_NOT_FOUND, and a missing folder in the pattern gives
    // ERROR_PATH_NOT_FOUND.
    EXPECT_TRUE(List(dir.wide("@*.kpj"), &error).empty());
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(List(dir.wide("missing/@*.kpj"), &error).empty());
    EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
    WIN32_FIND_DATAW data{};
    EXPECT_FALSE(FindNextFileW(nullptr, &data));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(FindFile, AttributeDataAgreesWithTheListing)
{
    TempDir dir;
    std::ofstream(dir / "@a.kpj") << "12345";
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(dir.wide("@a.kpj").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);

    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(dir.wide("@a.kpj").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &found.ftLastWriteTime), 0);
    EXPECT_FALSE(GetFileAttributesExW(dir.wide("gone").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // CompareFileTime orders by the high word first: early has the larger low word, but its high
    // word is 1 against 2, so it still compares as -1.
    const FILETIME early{0xFFFFFFFFu, 1}, late{0, 2};
    EXPECT_EQ(CompareFileTime(&early, &late), -1);
    EXPECT_EQ(CompareFileTime(&late, &early), 1);
    EXPECT_EQ(CompareFileTime(&late, &late), 0);
}

// What a search leaves out because no UTF-16 path can name it is what this
// lists, as the folder holds it.
TEST(FindFile, NamesASearchCannotListAreListedApart)
{
    TempDir dir;
    for (const char* name : {"plain.kpj", "bad\xff.kpj", "a\\b.kpj", "\xc3\xa9t\xc3\xa9.kpj", "\xc3.kpj"})
        std::ofstream(dir.path() / name) << "x";
    // Only names a UTF-16 path cannot reach are returned, as the raw bytes the folder holds, the
    // one with a backslash among them; a missing folder gives an empty list.
    EXPECT_EQ(FindUnaddressableNames(dir.wide().c_str()),
              (std::vector<std::string>{"a\\b.kpj", "bad\xff.kpj", "\xc3.kpj"}));
    EXPECT_TRUE(FindUnaddressableNames(dir.wide("missing").c_str()).empty());
}
