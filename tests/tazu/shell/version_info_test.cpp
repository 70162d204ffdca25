/*
 * Tests CVersionReader on version blocks built in memory. It checks which translation
 * ChooseTranslation picks for a language and code page, that GetString answers only from the
 * chosen translation's table, and how ProductLine joins the strings and the private-build flag.
 * Read must come before ChooseTranslation, and a new Read drops the earlier choice. The last test
 * reads the program's own block.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tazu/shell/VersionInfo.h"

namespace {

// A string table for one translation, with the given product name and a fixed ProductVersion of
// 2.1.
VersionStringTable Table(VersionTranslation translation, std::u16string name)
{
    return {translation, {{u"ProductName", std::move(name)}, {u"ProductVersion", u"2.1"}}};
}

TEST(VersionReader, ChoosesTheTranslationForTheLanguage)
{
    // Each constant is a language and code page pair. Going by the cases below, code pages 932 are
    // passed over while 1252 (the one passed) and 1200 are taken.
    const VersionTranslation usUnicode{0x0409, 1200}, german{0x0407, 1252}, germanJis{0x0407, 932},
        neutral{0x0000, 1200}, french{0x040C, 1252};
    const struct {
        const char* name;
        std::vector<VersionTranslation> pairs;
        WORD language;
        VersionTranslation chosen;
    } cases[] = {
        {"only US English in Unicode, any language", {usUnicode}, 0x0407, usUnicode},
        {"only US English, no known language", {usUnicode}, 0x0000, usUnicode},
        {"the thread's language first", {usUnicode, german}, 0x0407, german},
        {"another sublanguage finds the default one", {usUnicode, german}, 0x0C07, german},
        {"a foreign code page is passed over", {germanJis, usUnicode}, 0x0407, usUnicode},
        {"English before neutral", {neutral, usUnicode}, 0x0407, usUnicode},
        {"neutral when nothing else fits", {french, neutral}, 0x0407, neutral},
        {"no match: the first language with code page 0", {germanJis}, 0x0409, {0x0407, 0}},
        {"no translations at all", {}, 0x0409, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VersionBlock block;
        block.translations = c.pairs;
        CVersionReader reader;
        ASSERT_TRUE(reader.Read(&block));
        // The order of preference is the exact language, then the same language under another
        // sublanguage, then English, then neutral. With no match the first language is taken with
        // code page 0, and with no translations the result is {0, 0}.
        reader.ChooseTranslation(c.language, 1252);
        EXPECT_EQ(reader.Translation().language, c.chosen.language);
        EXPECT_EQ(reader.Translation().codePage, c.chosen.codePage);
    }
}

TEST(VersionReader, StringsOfTheChosenTranslationOnly)
{
    VersionBlock block;
    block.translations = {{0x0407, 1252}, {0x0409, 1200}};
    block.tables = {Table({0x0407, 1252}, u"Produkt"), Table({0x0409, 1200}, u"Product")};
    CVersionReader reader;
    reader.Read(&block);
    reader.ChooseTranslation(0x0409, 1252);
    EXPECT_EQ(reader.GetString(u"ProductName"), CString(u"Product"));
    // Name lookup ignores case, and a name missing from the table gives an empty string.
    EXPECT_EQ(reader.GetString(u"productname"), CString(u"Product"));
    EXPECT_TRUE(reader.GetString(u"Comments").IsEmpty());
    reader.ChooseTranslation(0x0407, 1252);
    EXPECT_EQ(reader.GetString(u"ProductName"), CString(u"Produkt"));
    // Reading again resets the translation.
    reader.Read(&block);
    EXPECT_TRUE(reader.GetString(u"ProductName").IsEmpty());
}

TEST(VersionReader, ProductLine)
{
    const VersionTranslation english{0x0409, 1200};
    // Builds a block with the given flags, one English translation and a table holding the given
    // strings.
    const auto block = [&](DWORD flags, std::vector<std::pair<std::u16string, std::u16string>> strings) {
        VersionBlock b;
        b.fileFlags = flags;
        b.translations = {english};
        b.tables = {{english, std::move(strings)}};
        return b;
    };
    const struct {
        const char* name;
        std::optional<VersionBlock> block;
        const char16_t* line;
    } cases[] = {
        {"release", block(0, {{u"ProductName", u"Rastelo"}, {u"ProductVersion", u"2.1"}, {u"PrivateBuild", u"x"}}),
         u"Rastelo Version 2.1"},
        {"private build with computer, user and date",
         block(VS_FF_PRIVATEBUILD, {{u"BuildComputer", u"PC7"}, {u"BuildUser", u"ann"}, {u"BuildDate", u"2024-05-01"},
                                    {u"PrivateBuild", u"test"}}),
         u"Private build \u00B7 \\\\PC7\\ann \u00B7 2024-05-01"},
        {"private build without user names the build",
         block(VS_FF_PRIVATEBUILD, {{u"BuildComputer", u"PC7"}, {u"PrivateBuild", u"nightly"}}),
         u"Private build \u00B7 nightly"},
        {"no version block", std::nullopt, u"Private build \u00B7 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVersionReader reader;
        reader.Read(c.block ? &*c.block : nullptr);
        // German is asked for but only English exists, so the English strings are used.
        reader.ChooseTranslation(0x0407, 1252);
        EXPECT_EQ(ProductLine(reader), CString(c.line));
    }
}

TEST(VersionReader, TheProgramsOwnBlockNamesTheProductAndItsVersion)
{
    CVersionReader reader;
    ASSERT_TRUE(reader.Read(&ProgramVersionBlock()));
    reader.ChooseTranslation();
    const std::string line = ProductLine(reader).ToUtf8();
    // rfind from position 0 returns 0 only when the line starts with the prefix.
    EXPECT_EQ(line.rfind("Rastelo Version ", 0), 0u) << line;
    EXPECT_GT(line.size(), std::string("Rastelo Version ").size());
    EXPECT_EQ(reader.GetString(u"ProductVersion"), reader.GetString(u"FileVersion"));
    EXPECT_FALSE(reader.GetString(u"LegalCopyright").IsEmpty());
}

} // namespace
