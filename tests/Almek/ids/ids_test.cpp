/*
 * Checks small helpers: Base64Encode with padding and its URL-safe alphabet, object IDs built from
 * GUID bytes and their archive form, path splitting and sanitising, temporary files, and the
 * folder browser. An object ID is the Base64 of the sixteen GUID bytes with its two padding
 * characters dropped and "/" replaced by "-"; one fixed GUID and 200 fresh IDs check this. The
 * archive form is two schema bytes, a length byte and the text. The folder-browser test answers
 * the modal dialog from a zero-delay timer, which fires only once the dialog's event loop is
 * running.
 */
#include <filesystem>
#include <set>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include "Almek/Archive.h"
#include "Almek/Base64.h"
#include "Almek/FileHelpers.h"
#include "Almek/ObjectID.h"
#include "platform/win32/file.h"
#include "support/temp_dir.h"

TEST(Base64, PadsTheLastGroup)
{
    struct Case {
        std::string in;
        bool urlSafe;
        std::string out;
    };
    // Bytes FB FF reach the last two alphabet characters: "+" and "/" normally, "-" and "_" when
    // URL-safe.
    const Case cases[] = {
        {"", false, ""},
        {"a", false, "YQ=="},
        {"ab", false, "YWI="},
        {"abc", false, "YWJj"},
        {"\xFB\xFF", false, "+/8="},
        {"\xFB\xFF", true, "-_8="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64Encode(c.in.data(), c.in.size(), c.urlSafe), c.out) << c.in;
}

TEST(ObjectIDs, AreTwentyTwoCharactersFromTheGuidBytes)
{
    const GUID guid{0x04030201, 0x0605, 0x0807, {0xFB, 0xFF, 0xFF, 0x0C, 0x0D, 0x0E, 0x0F, 0x10}};
    // Bytes 01..08 FB FF FF 0C..10 in memory order; "/" becomes "-".
    EXPECT_EQ(GuidToObjectID(guid).Text(), CString(u"AQIDBAUGBwj7--8MDQ4PEA"));

    // The set catches any repeat among the 200 new IDs.
    std::set<CString> seen;
    for (int i = 0; i < 200; ++i) {
        const CString id = NewObjectID();
        // 16 bytes give 24 Base64 characters, and dropping the two padding characters leaves 22.
        ASSERT_EQ(id.GetLength(), 22);
        for (WCHAR c : id.str())
            EXPECT_TRUE((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-')
                << char(c);
        EXPECT_TRUE(seen.insert(id).second);
    }
}

TEST(ObjectIDs, ArchiveFormHasSchemaAndText)
{
    ArchiveMemory out(4000);
    out << ObjectID(CString(u"AQIDBAUGBwj7--8MDQ4PEA"));
    // 2 schema bytes, 1 length byte and 22 text bytes give 25.
    ASSERT_EQ(out.Size(), 2u + 1 + 22);
    EXPECT_EQ(out.Data()[0], 0x00);
    EXPECT_EQ(out.Data()[1], 0x01);
    EXPECT_EQ(out.Data()[2], 22);
    ArchiveMemory in(out.Data(), out.Size());
    ObjectID back;
    in >> back;
    EXPECT_EQ(back.Text(), CString(u"AQIDBAUGBwj7--8MDQ4PEA"));

    // A different first schema byte is still read, while the second byte of 2 below throws
    // BadSchema, so only the second byte must match.
    const BYTE minorVersion[] = {0x07, 0x01, 0x01, 'x'};
    ArchiveMemory minor(minorVersion, sizeof minorVersion);
    minor >> back;
    EXPECT_EQ(back.Text(), CString(u"x"));
    const BYTE bad[] = {0x00, 0x02, 0x00};
    ArchiveMemory badIn(bad, sizeof bad);
    EXPECT_THROW(badIn >> back, Archive::BadSchema);
}

TEST(PathHelpers, SplitPathsAsTheStationExpects)
{
    struct Case {
        const char16_t* path;
        const char16_t* fileName;
        const char16_t* title;
        const char16_t* folder;
    };
    // As the table expects, both separators split; a trailing separator stays in the file name and
    // leaves the title empty; a name that starts with a dot has no extension; and in "C:file.txt"
    // the colon splits, leaving folder "C".
    const Case cases[] = {
        {u"C:\\dir\\name.ext", u"name.ext", u"name", u"C:\\dir"},
        {u"/hot/@job.kpj", u"@job.kpj", u"@job", u"/hot"},
        {u".profile", u".profile", u".profile", u""},
        {u"name", u"name", u"name", u""},
        {u"C:\\a.b\\file", u"file", u"file", u"C:\\a.b"},
        {u"C:\\dir\\", u"dir\\", u"", u"C:\\dir"},
        {u"/dir/.hidden", u".hidden", u".hidden", u"/dir"},
        {u"C:file.txt", u"file.txt", u"file", u"C"},
        {u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPathFileName(c.path), CString(c.fileName)) << CString(c.path).ToUtf8();
        EXPECT_EQ(GetPathFileTitle(c.path), CString(c.title)) << CString(c.path).ToUtf8();
        EXPECT_EQ(GetPathFolder(c.path), CString(c.folder)) << CString(c.path).ToUtf8();
    }
}

TEST(PathHelpers, SeparatorsAndSanitising)
{
    // A separator is added only when the path has none at its end, and an empty path stays empty.
    EXPECT_EQ(AddPathSeparator(u"/a"), CString(u"/a/"));
    EXPECT_EQ(AddPathSeparator(u"/a/"), CString(u"/a/"));
    EXPECT_EQ(AddPathSeparator(u"C:\\a\\"), CString(u"C:\\a\\"));
    EXPECT_EQ(AddPathSeparator(u""), CString(u""));
    // Only one trailing separator is removed, so "/a//" keeps one.
    EXPECT_EQ(RemovePathSeparator(u"/a//"), CString(u"/a/"));
    EXPECT_EQ(RemovePathSeparator(u"C:\\a\\"), CString(u"C:\\a"));
    EXPECT_EQ(RemovePathSeparator(u"a"), CString(u"a"));
    EXPECT_EQ(SanitizeFileName(u"a:b?c"), CString(u"a_b_c"));
    EXPECT_EQ(SanitizeFileName(u"\"\\/:|><?*ok\u00E9"), CString(u"_________ok\u00E9"));
}

TEST(TempFiles, MadeInTheGivenOrTemporaryFolder)
{
    // The temporary folder is returned with a trailing "/".
    CString temp;
    ASSERT_TRUE(GetTempFolder(temp));
    EXPECT_EQ(temp[temp.GetLength() - 1], u'/');

    TempDir dir;
    CString name;
    // The file is made on disk, not just named, and its name starts with the given prefix.
    ASSERT_TRUE(MakeTempFileName(CString(dir.wide()), u"icc", 0, name));
    ASSERT_FALSE(name.IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(win32::NativePath(name.str())));
    EXPECT_EQ(GetPathFileName(name).Left(3), CString(u"icc"));

    // A folder that cannot hold the file: still true, but no name.
    ASSERT_TRUE(MakeTempFileName(CString(dir.wide("missing")), u"icc", 0, name));
    // Creating the file in a missing folder still returns true but leaves the name empty.
    EXPECT_TRUE(name.IsEmpty());
}

TEST(FolderBrowser, CancelGivesTheInitialFolderAndAcceptTheChosenOne)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    const CString initial(dir.wide());

    auto answer = [](bool accept, QString choose) {
        // A zero-delay timer runs from the event loop of BrowseForFolder's modal dialog, so the
        // dialog is already the active modal widget when the answer comes.
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (!accept) {
                dialog->reject();
                return;
            }
            dialog->selectFile(choose);
            // Invoked after selectFile so the dialog returns the path just chosen.
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    answer(false, {});
    // Rejecting the dialog gives back the initial folder unchanged.
    EXPECT_EQ(BrowseForFolder(nullptr, initial, u"Hot folder"), initial);
    const QString sub = QString::fromStdString((dir / "sub").string());
    answer(true, sub);
    // Compared as a QString because sub is built from the filesystem path's string.
    EXPECT_EQ(BrowseForFolder(nullptr, initial, u"Hot folder").ToQString(), sub);
}
