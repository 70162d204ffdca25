/*
 * Checks path normalisation, stripping of the colour directory prefix, and reading the colour
 * directory and a device context's ICM profile name. Expected texts are built from the
 * colour_fixture folder, so the tests follow wherever it lives. The last test copies the printer
 * profile deep under that folder to get a name over 260 characters.
 */
#include <gtest/gtest.h>

#include "Almek/ProfilePath.h"
#include "colour_fixture.h"
#include "platform/gdi/dc.h"
#include "platform/icm/icm.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"

using namespace colour_test;

namespace {

CString ColorDirectoryText() { return CString(Utf8ToWide(ColorFolder().string())); }

} // namespace

TEST(ProfilePath, NormalizePathClassifiesAndTidies)
{
    // The two flags are NormalizePath's second and third arguments, and kind is its expected
    // return: 1 for relative paths (including empty and drive-relative "C:relative.icc"), -1 for
    // rooted, drive-rooted or UNC ones. The second flag turns backslashes into slashes and
    // collapses runs of separators. The third strips trailing separators but keeps a lone root
    // such as "/" or "c:/".
    struct Case {
        const char16_t* path;
        bool fix;
        bool trim;
        int kind;
        const char16_t* result;
    };
    const Case cases[] = {
        {u"", true, true, 1, u""},
        {u"printer.icc", true, true, 1, u"printer.icc"},
        {u"sub\\\\dir//printer.icc", true, true, 1, u"sub/dir/printer.icc"},
        {u"/usr//share/color/", true, true, -1, u"/usr/share/color"},
        {u"\\usr\\share\\", true, true, -1, u"/usr/share"},
        {u"/", true, true, -1, u"/"},
        {u"C:\\Profiles\\\\x.icc", true, true, -1, u"C:/Profiles/x.icc"},
        {u"c:/", true, true, -1, u"c:/"},
        {u"C:relative.icc", true, true, 1, u"C:relative.icc"},
        {u"\\\\server\\share\\\\x\\", true, true, -1, u"//server/share/x"},
        {u"\\\\?\\C:\\x", true, false, -1, u"//?/C:/x"},
        {u"keep\\as\\is\\/", false, true, 1, u"keep\\as\\is"},
        {u"keep\\as\\is\\/", false, false, 1, u"keep\\as\\is\\/"},
    };
    for (const Case& c : cases) {
        CString path(c.path);
        EXPECT_EQ(NormalizePath(path, c.fix, c.trim), c.kind) << WideToUtf8(c.path);
        EXPECT_EQ(path, CString(c.result)) << WideToUtf8(c.path);
    }
    // A colon with no drive letter, a non-letter drive, a UNC prefix with no share and a bare
    // double separator are each refused with 0.
    for (const char16_t* invalid : {u":x", u"1:\\x", u"\\\\a", u"//"}) {
        CString path(invalid);
        // Clearing the code first proves the call set ERROR_INVALID_NAME itself.
        SetLastError(0);
        EXPECT_EQ(NormalizePath(path, true, true), 0) << WideToUtf8(invalid);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
        EXPECT_EQ(path, CString(invalid)) << "left as it was";
    }
}

TEST(ProfilePath, MakeProfilePathRelative)
{
    const CString folder = ColorDirectoryText();
    struct Case {
        const char* what;
        CString path;
        CString result;
    };
    // Only a prefix ending at a separator is stripped, compared with letter case as it is. The
    // directory itself comes back trimmed, not empty, and paths outside it are normalised but keep
    // their full text; every case returns true.
    const Case cases[] = {
        {"a file of the colour directory", folder + u"/Printer.ICC", CString(u"Printer.ICC")},
        {"with doubled and back separators", folder + u"//sub\\Printer.icc", CString(u"sub/Printer.icc")},
        {"a sibling folder that shares the name's start", folder + u"2/x.icc", folder + u"2/x.icc"},
        {"the colour directory itself", folder + u"/", folder},
        {"another letter case is another folder here", CString(ToUpper(folder.str())) + u"/x.icc",
         CString(ToUpper(folder.str())) + u"/x.icc"},
        {"a path on another drive", CString(u"D:\\Color\\x.icc"), CString(u"D:/Color/x.icc")},
        {"a bare name", CString(u"x.icc"), CString(u"x.icc")},
    };
    for (const Case& c : cases) {
        CString path = c.path;
        EXPECT_TRUE(MakeProfilePathRelative(path)) << c.what;
        EXPECT_EQ(path, c.result) << c.what;
    }
    CString invalid(u":bad");
    SetLastError(0);
    EXPECT_FALSE(MakeProfilePathRelative(invalid));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST(ProfilePath, ColorDirectoryAndDeviceProfileName)
{
    CString folder;
    ASSERT_TRUE(GetColorDirectory(folder));
    EXPECT_EQ(folder, ColorDirectoryText());

    HDC dc = CreateCompatibleDC(nullptr);
    CString name;
    ASSERT_TRUE(GetICMProfileName(dc, name));
    EXPECT_EQ(name, folder + u"/" + icm::kSrgbProfileName);

    // A name longer than the first buffer.
    const std::filesystem::path deep = ColorFolder() / std::string(120, 'd') / std::string(120, 'e');
    std::filesystem::create_directories(deep);
    const std::filesystem::path source = WideToUtf8(PrinterProfile());
    const std::filesystem::path copy = deep / "printer-with-a-long-name.icc";
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
    std::u16string longName = Utf8ToWide(copy.string());
    // Two 120-character folders push the path past MAX_PATH; the assertion stops the test from
    // passing on a short path.
    ASSERT_GT(longName.size(), 260u);
    ASSERT_TRUE(SetICMProfileW(dc, longName.data()));
    ASSERT_TRUE(GetICMProfileName(dc, name));
    EXPECT_EQ(name.str(), longName);
    DeleteDC(dc);

    // name still holds the long path here, so this also shows that a failed call empties its
    // output.
    EXPECT_FALSE(GetICMProfileName(nullptr, name));
    EXPECT_TRUE(name.IsEmpty());
}
