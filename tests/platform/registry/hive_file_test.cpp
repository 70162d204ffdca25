/*
 * Tests the files that back the registry. One group covers the text format parsed by ParseHiveText
 * and produced by WriteHiveText. The other covers how the registry API treats the file on disk
 * when it is changed by another process, written by several threads at once, corrupted, made
 * unwritable, replaced by a named pipe, or surrounded by leftover temporary files. The HiveText
 * tests work on in-memory Key trees only. The HiveFile tests use the RegistryTest fixture for dir_
 * and the hive paths, and drive the registry through CRegKey while editing files directly or
 * through a second registry::Hive on the same path.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/registry/hive_file.h"
#include "platform/registry/hive_text.h"
#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/unicode.h"
#include "registry_fixture.h"
#include "support/named_pipe.h"

using registry::Key;
using registry::ParseHiveText;
using registry::WriteHiveText;

namespace {

// Writes each code unit low byte first, then two zero bytes as a terminator; u"ab" gives 61 00 62
// 00 00 00. Code units are copied as they are, so a lone surrogate passes through.
std::vector<BYTE> Utf16(std::u16string_view text)
{
    std::vector<BYTE> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<BYTE>(c));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// Compares two trees, reporting the first difference.
void ExpectSameTree(const Key& a, const Key& b, const std::string& where = "root")
{
    // Values are compared by position, so both trees must hold them in the same order. Subkeys are
    // walked side by side in map order, and the path so far is carried in where for the failure
    // message.
    ASSERT_EQ(a.Values().size(), b.Values().size()) << where;
    for (size_t i = 0; i < a.Values().size(); ++i) {
        EXPECT_EQ(a.Values()[i].name, b.Values()[i].name) << where;
        EXPECT_EQ(a.Values()[i].type, b.Values()[i].type) << where;
        EXPECT_EQ(a.Values()[i].data, b.Values()[i].data) << where;
    }
    ASSERT_EQ(a.Subkeys().size(), b.Subkeys().size()) << where;
    auto ib = b.Subkeys().begin();
    for (const auto& [name, sub] : a.Subkeys()) {
        EXPECT_EQ(sub->Name(), ib->second->Name()) << where;
        ExpectSameTree(*sub, *ib->second, where + "\\" + WideToUtf8(sub->Name()));
        ++ib;
    }
}

} // namespace

TEST(HiveText, AwkwardNamesAndDataSurviveARoundTrip)
{
    Key root;
    bool created;
    // Types are plain numbers here: 4 with four raw bytes, and later 1234567, which matches no
    // named type, to show any 32-bit type is kept.
    root.SetValue(u"at root", 4, {1, 2, 3, 4});
    Key& odd = root.CreateSubkey(u"100% [odd] ] name", created);
    // Brackets, a percent sign, a newline, a tab and the empty default value name all have to be
    // escaped by the writer and restored by the parser.
    odd.CreateSubkey(u"line\nbreak\ttab", created).SetValue(u"", 1, Utf16(u"default"));
    // An unpaired high surrogate is not valid UTF-16. It is used as both a value name and value
    // data to check that the UTF-8 text neither drops nor replaces it.
    const std::u16string lone{u'a', char16_t(0xD800), u'b'};
    Key& unicode = root.CreateSubkey(u"\u00C9t\u00E9 \U0001F600", created);
    unicode.SetValue(u"quote \" back \\ ctl \x01 del \x7F", 1, Utf16(u"x\"y\\z\r\n\t\x02"));
    unicode.SetValue(lone, 2, Utf16(lone));
    // String data with a zero code unit in the middle must come back byte for byte instead of
    // being cut at the first zero.
    unicode.SetValue(u"embedded zero", 1, {'a', 0, 0, 0, 'b', 0, 0, 0});
    unicode.SetValue(u"type 1234567", 1234567, {0xAB});
    root.CreateSubkey(u"empty", created);

    const std::string text = WriteHiveText(root);
    Key back;
    ASSERT_TRUE(ParseHiveText(text, back)) << text;
    ExpectSameTree(root, back);
    // Writing the parsed tree again must give identical text, so the output depends only on the
    // tree.
    EXPECT_EQ(WriteHiveText(back), text);
}

TEST(HiveText, MalformedFilesAreRejectedWhole)
{
    const std::string header = "Rastelo registry hive 1\n";
    // Limits shown by these cases: key names up to 255 characters, a percent escape of four hex
    // digits whose result still may not be a backslash, and names that differ only in case
    // counting as duplicates. Also shown: dword at most eight hex digits, hex() type numbers that
    // fit 32 bits, and only well-formed, shortest-form UTF-8 without encoded surrogates.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"wrong header", "Rastelo registry hive 2\n[a]\n"},
        {"value before any key", header + "\"x\"=dword:1\n"},
        {"unclosed key line", header + "[a\n"},
        {"empty key name", header + "[a\\\\b]\n"},
        {"key name too long", header + "[" + std::string(256, 'k') + "]\n"},
        {"backslash smuggled into a name", header + "[a%005Cb]\n"},
        {"bad percent escape", header + "[a%00G1]\n"},
        {"key declared twice", header + "[a]\n[A]\n"},
        {"value set twice", header + "[a]\n\"x\"=dword:1\n\"X\"=dword:2\n"},
        {"unterminated string", header + "[a]\n\"x\"=sz:\"abc\n"},
        {"text after a string", header + "[a]\n\"x\"=sz:\"abc\" junk\n"},
        {"unknown escape", header + "[a]\n\"x\"=sz:\"\\q\"\n"},
        {"short unicode escape", header + "[a]\n\"x\"=sz:\"\\u12\"\n"},
        {"raw control character", header + "[a]\n\"x\"=sz:\"a\x01\"\n"},
        {"dword too long", header + "[a]\n\"x\"=dword:123456789\n"},
        {"dword not hex", header + "[a]\n\"x\"=dword:12g4\n"},
        {"odd hex digits", header + "[a]\n\"x\"=hex:123\n"},
        {"type number too big", header + "[a]\n\"x\"=hex(4294967296):00\n"},
        {"unknown type", header + "[a]\n\"x\"=float:1.0\n"},
        {"missing equals", header + "[a]\n\"x\" dword:1\n"},
        {"invalid UTF-8", header + "[a\xC3]\n"},
        {"overlong UTF-8", header + "[\xC0\xAF]\n"},
        {"encoded surrogate", header + "[\xED\xA0\x80]\n"},
        {"truncated UTF-8 at the end", header + "[a]\n; \xE2\x82"},
        {"garbage line", header + "[a]\nhello\n"},
    };
    for (const auto& c : cases) {
        Key root;
        bool created;
        // The root already holds a subkey before parsing, so a failed parse must leave the tree
        // empty. It may neither merge input into the subkey nor keep a partial result.
        root.CreateSubkey(u"left over", created);
        EXPECT_FALSE(ParseHiveText(c.text, root)) << c.what;
        EXPECT_TRUE(root.Subkeys().empty() && root.Values().empty()) << c.what;
    }

    Key ok;
    // Accepted input: comment lines, CRLF endings, blank lines and spaces around a key line are
    // ignored, and [a\b] creates both levels. @ names the default value, and dword:a is hex, so
    // 10. An explicit [a] after [a\b] has created it is accepted, unlike declaring the same key
    // twice.
    EXPECT_TRUE(ParseHiveText(header + "; comment\r\n\n  [a\\b]  \r\n@=sz:\"\"\n\"x\"=dword:a\n[a]\n", ok));
    ASSERT_TRUE(ok.FindSubkey(u"A"));
    // 10 is stored little-endian as a 4-byte DWORD.
    EXPECT_EQ(registry::FindKey(ok, {u"a", u"b"})->FindValue(u"x")->data, (std::vector<BYTE>{10, 0, 0, 0}));
}

using HiveFile = RegistryTest;

// Once the file fails to parse, reads, writes, opens and creates all return ERROR_BADDB, and the
// file is not overwritten. A valid file written later is picked up by the same open key without
// reopening it.
TEST_F(HiveFile, ACorruptHiveIsRefusedAndLeftAlone)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\K"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(u"v", 7), ERROR_SUCCESS);
    const std::string path = registry::UserHivePath();
    const std::string corrupt = "Rastelo registry hive 1\n[Software\\K]\n\"v\"=dword:zz\n";
    WriteFile(path, corrupt);

    DWORD v = 0;
    EXPECT_EQ(key.QueryDWORDValue(u"v", v), ERROR_BADDB);
    EXPECT_EQ(key.SetDWORDValue(u"v", 8), ERROR_BADDB);
    CRegKey other;
    EXPECT_EQ(other.Open(HKEY_CURRENT_USER, u"Software", KEY_READ), ERROR_BADDB);
    EXPECT_EQ(other.Create(HKEY_CURRENT_USER, u"Software\\New"), ERROR_BADDB);
    EXPECT_EQ(ReadFile(path), corrupt);

    WriteFile(path, "Rastelo registry hive 1\n[Software\\K]\n\"v\"=dword:9\n");
    EXPECT_EQ(key.QueryDWORDValue(u"v", v), ERROR_SUCCESS);
    EXPECT_EQ(v, 9u);
}

TEST_F(HiveFile, ChangesByAnotherProcessAreSeen)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, u"Software\\Kallowind\\ImageFlags"), ERROR_SUCCESS);
    DWORD v = 0;
    EXPECT_EQ(key.QueryDWORDValue(u"AntialiasedTextQuality", v), ERROR_FILE_NOT_FOUND);

    // Another process's view of the same file.
    registry::Hive other(registry::MachineHivePath(), 0644, 0755);
    // The callback finds the key the CRegKey created, sets the value and marks changed. The open
    // key's next query then reads the file and sees 1.
    ASSERT_EQ(other.Modify([](Key& root, bool& changed) -> LONG {
        registry::FindKey(root, {u"Software", u"Kallowind", u"ImageFlags"})
            ->SetValue(u"AntialiasedTextQuality", REG_DWORD, {1, 0, 0, 0});
        changed = true;
        return ERROR_SUCCESS;
    }),
              ERROR_SUCCESS);
    EXPECT_EQ(key.QueryDWORDValue(u"AntialiasedTextQuality", v), ERROR_SUCCESS);
    EXPECT_EQ(v, 1u);

    // And the file removed altogether reads as an empty hive.
    std::filesystem::remove(registry::MachineHivePath());
    // The path the handle refers to is gone, so the query reports ERROR_KEY_DELETED rather than a
    // missing value.
    EXPECT_EQ(key.QueryDWORDValue(u"AntialiasedTextQuality", v), ERROR_KEY_DELETED);
}

TEST_F(HiveFile, ReadersNeverSeeAHalfWrittenFile)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Atomic"), ERROR_SUCCESS);
    const std::string path = registry::UserHivePath();
    std::atomic<bool> done{false};
    std::atomic<int> bad{0}, reads{0};
    // Parses the file in a loop while the main thread replaces it. Content that was partly written
    // would fail to parse and count in bad, while an empty read is skipped.
    std::thread reader([&] {
        while (!done) {
            Key root;
            const std::string text = ReadFile(path);
            if (!text.empty() && !ParseHiveText(text, root))
                ++bad;
            ++reads;
        }
    });
    const std::vector<BYTE> blob(4096, 0x5A);
    for (DWORD i = 0; i < 100; ++i)
        ASSERT_EQ(key.SetBinaryValue(u"Blob", blob.data(), static_cast<ULONG>(blob.size() - i)), ERROR_SUCCESS);
    done = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_GT(reads.load(), 0);
    // No temporary file is left beside the hive.
    size_t files = 0;
    // dir_/config/rastelo is the folder the user hive lives in, as HiveFileIsReadableText checks.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_ / "config" / "rastelo"))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(HiveFile, ThreadsWritingAtOnceLoseNothing)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each of four threads opens its own key and writes 25 distinctly named values. All 100
        // must be in the file afterwards, so no thread's write replaced the tree with a copy that
        // lacked another thread's values.
        threads.emplace_back([t] {
            CRegKey key;
            ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Threads"), ERROR_SUCCESS);
            for (int i = 0; i < 25; ++i) {
                const std::u16string name = Utf8ToWide(std::to_string(t) + "-" + std::to_string(i));
                ASSERT_EQ(key.SetDWORDValue(name.c_str(), static_cast<DWORD>(i)), ERROR_SUCCESS);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // A new Hive reads the file on disk rather than anything the writing threads held.
    registry::Hive fresh(registry::UserHivePath(), 0600, 0700);
    fresh.Read([](const Key& root) -> LONG {
        EXPECT_EQ(registry::FindKey(root, {u"Software", u"Threads"})->Values().size(), 100u);
        return ERROR_SUCCESS;
    });
}

TEST_F(HiveFile, AFailedWriteDropsTheChange)
{
    // A hive folder below a plain file cannot be created, even by root.
    WriteFile((dir_ / "blocker").string(), "x");
    // Pointing RASTELO_MACHINE_HIVE below a regular file makes the hive's folder impossible to
    // create.
    ScopedEnvironment blocked("RASTELO_MACHINE_HIVE", (dir_ / "blocker" / "hive").string());
    CRegKey key;
    // The failed write reports ERROR_CANTWRITE, and the following Open shows the key was not kept
    // anywhere either.
    EXPECT_EQ(key.Create(HKEY_LOCAL_MACHINE, u"Software\\X"), ERROR_CANTWRITE);
    EXPECT_EQ(key.Open(HKEY_LOCAL_MACHINE, u"Software\\X", KEY_READ), ERROR_FILE_NOT_FOUND);
}

TEST_F(HiveFile, AHivePutInPlaceAsANamedPipeIsRefusedWithoutWaitingForAWriter)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\K"), ERROR_SUCCESS);
    const std::filesystem::path path = registry::UserHivePath();
    std::filesystem::remove(path);
    // A reader opening a FIFO normally blocks until a writer opens the other end. The query must
    // instead return an error at once, which ReturnsWithoutThePipesOtherEnd checks with no writer
    // ever appearing.
    MakeNamedPipe(path);
    DWORD v = 0;
    LONG status = ERROR_SUCCESS;
    EXPECT_TRUE(ReturnsWithoutThePipesOtherEnd(path, [&] { status = key.QueryDWORDValue(u"v", v); }));
    EXPECT_NE(status, ERROR_SUCCESS);
}

TEST_F(HiveFile, TemporaryFilesOfKilledWritersGoWhenTheHiveIsNextWrittenOrLoaded)
{
    const struct {
        const char* name;
        std::function<void(CRegKey&)> touch;
    } triggers[] = {
        {"written", [](CRegKey& key) { EXPECT_EQ(key.SetDWORDValue(u"v", 2), ERROR_SUCCESS); }},
        {"loaded after another process wrote it",
         [](CRegKey& key) {
             WriteFile(registry::UserHivePath(), "Rastelo registry hive 1\n[Software\\K]\n\"v\"=dword:3\n");
             DWORD v = 0;
             EXPECT_EQ(key.QueryDWORDValue(u"v", v), ERROR_SUCCESS);
             EXPECT_EQ(v, 3u);
         }},
    };
    // A write made through this process and a load of a file changed from outside must each sweep
    // stale temporary files from the hive's folder.
    for (const auto& trigger : triggers) {
        SCOPED_TRACE(trigger.name);
        CRegKey key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\K"), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDWORDValue(u"v", 1), ERROR_SUCCESS);
        const std::filesystem::path hive = registry::UserHivePath();
        const std::filesystem::path folder = hive.parent_path();
        // This hive's temporary files are named with a leading dot, the hive file name, a dot and
        // a six-character suffix. Mn78O, with five characters, does not fit the form.
        const std::string own = "." + hive.filename().string() + ".";
        // Backdating a file by an hour makes it old enough to be swept unless something else
        // protects it.
        const auto aged = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        auto put = [&](const std::string& name, bool old) {
            std::ofstream(folder / name) << "half a hive";
            if (old)
                std::filesystem::last_write_time(folder / name, aged);
        };
        put(own + "Ab12Cd", true);     // a killed writer's
        put(own + "Ef34Gh", true);     // a live writer's, slow, holding its lock
        put(own + "Ij56Kl", false);    // just made, its writer not yet locked
        put(own + "Mn78O", true);      // not of the form the writer makes
        put(".other.txt.Ab12Cd", true); // another hive's
        put(own.substr(1) + "Ab12Cd", true);
        // An exclusive flock on Ef34Gh makes it look like a live writer's file, so the sweep must
        // keep it even though it is old.
        const int live = ::open((folder / (own + "Ef34Gh")).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(live, 0);
        ASSERT_EQ(::flock(live, LOCK_EX), 0);

        trigger.touch(key);

        // Only Ab12Cd goes, because it alone is old, unlocked and has this hive's exact prefix and
        // name form. Files of other hives, names without the leading dot, new files and locked
        // files all stay.
        EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{".other.txt.Ab12Cd", own + "Ef34Gh", own + "Ij56Kl",
                                                                  own + "Mn78O", hive.filename().string(),
                                                                  own.substr(1) + "Ab12Cd"}));
        ::close(live);
        // Removes every leftover so the next trigger starts from a folder that holds only the
        // hive.
        for (const auto& name : FolderNames(folder))
            if (name != hive.filename().string())
                std::filesystem::remove(folder / name);
    }
}
