/*
 * Holds the program's version resource as an in-memory block with one translation and its string
 * table, and reads it the way a version query would. CVersionReader::Read copies a block (or
 * records that there is none), ChooseTranslation picks a translation for the thread's language and
 * code page, and GetString looks a key up in that translation's table, so Read must come before
 * the other two. ProductLine builds the splash's product line from a reader.
 */
#include "tazu/shell/VersionInfo.h"

#include <QLocale>

#include "platform/win32/unicode.h"

namespace {

constexpr WORD kPrimaryLanguageMask = 0x03FF;
constexpr WORD kDefaultSublanguage = 0x0400;
constexpr WORD kAnySublanguage = 0xFC00;
constexpr WORD kEnglish = 0x0009;

std::u16string Utf16(const char* text)
{
    return Utf8ToWide(text);
}

} // namespace

const VersionBlock& ProgramVersionBlock()
{
    static const VersionBlock block = [] {
        VersionBlock b;
        const VersionTranslation english{0x0409, kUnicodeCodePage};
        b.translations = {english};
        b.tables = {{english,
                     {
                         {u"CompanyName", u"Kallowind"},
                         {u"FileDescription", u"Rastelo RIP station"},
                         {u"FileVersion", Utf16(RASTELO_VERSION)},
                         {u"InternalName", u"rastelo"},
                         {u"LegalCopyright", u"Copyright \u00A9 Kallowind"},
                         {u"OriginalFilename", u"rastelo"},
                         {u"ProductName", u"Rastelo"},
                         {u"ProductVersion", Utf16(RASTELO_VERSION)},
                     }}};
        return b;
    }();
    return block;
}

// Maps the default locale's language through the table to its primary id combined with the default
// sublanguage, so German gives 0x07 | 0x0400 = 0x0407; any language not in the table gives 0.
WORD ThreadLanguageId()
{
    static const struct {
        QLocale::Language language;
        WORD primary;
    } kLanguages[] = {
        {QLocale::Chinese, 0x04},   {QLocale::Czech, 0x05},     {QLocale::Danish, 0x06},
        {QLocale::German, 0x07},    {QLocale::Greek, 0x08},     {QLocale::English, 0x09},
        {QLocale::Spanish, 0x0A},   {QLocale::Finnish, 0x0B},   {QLocale::French, 0x0C},
        {QLocale::Hungarian, 0x0E}, {QLocale::Italian, 0x10},   {QLocale::Japanese, 0x11},
        {QLocale::Korean, 0x12},    {QLocale::Dutch, 0x13},     {QLocale::NorwegianBokmal, 0x14},
        {QLocale::Polish, 0x15},    {QLocale::Portuguese, 0x16}, {QLocale::Russian, 0x19},
        {QLocale::Swedish, 0x1D},   {QLocale::Turkish, 0x1F},
    };
    const QLocale::Language language = QLocale().language();
    for (const auto& entry : kLanguages)
        if (entry.language == language)
            return static_cast<WORD>(entry.primary | kDefaultSublanguage);
    return 0;
}

bool CVersionReader::Read(const VersionBlock* block)
{
    m_translation = {0, 0};
    m_hasData = block != nullptr;
    m_block = block ? *block : VersionBlock{};
    return m_hasData;
}

// Tries the candidates in order, and for each one scans every pair for that language with the ANSI
// or the Unicode code page. For 0x0407 the candidates run 0x0407, 0x0007, 0x0407, 0xFC07, 0x0009,
// 0x0409, 0xFC09, 0x0000, 0xFFFF, so the program block's only pair matches at the sixth.
void CVersionReader::ChooseTranslation(WORD threadLanguage, UINT ansiCodePage)
{
    const WORD primary = threadLanguage & kPrimaryLanguageMask;
    const WORD candidates[] = {
        threadLanguage,
        primary,
        static_cast<WORD>(primary | kDefaultSublanguage),
        static_cast<WORD>(threadLanguage | kAnySublanguage),
        kEnglish,
        static_cast<WORD>(kEnglish | kDefaultSublanguage),
        static_cast<WORD>(kEnglish | kAnySublanguage),
        0x0000,
        0xFFFF,
    };
    const auto& pairs = m_block.translations;
    for (WORD candidate : candidates)
        for (const VersionTranslation& pair : pairs)
            if (pair.language == candidate && (pair.codePage == ansiCodePage || pair.codePage == kUnicodeCodePage)) {
                m_translation = pair;
                return;
            }
    // With no match, the first pair's language is taken with code page 0, a translation GetString
    // finds no table for unless some table carries code page 0.
    m_translation = {pairs.empty() ? WORD{0} : pairs.front().language, 0};
}

void CVersionReader::ChooseTranslation()
{
    ChooseTranslation(ThreadLanguageId(), GetACP());
}

// The first matching key in the first table of the chosen translation wins; no data or no match
// gives an empty string.
CString CVersionReader::GetString(std::u16string_view key) const
{
    if (!m_hasData)
        return {};
    for (const VersionStringTable& table : m_block.tables) {
        if (!(table.translation == m_translation))
            continue;
        // Keys are matched as a version query matches them: ignoring case.
        for (const auto& [name, value] : table.strings)
            if (EqualsNoCase(name, key))
                return CString(value);
    }
    return {};
}

CString ProductLine(const CVersionReader& reader)
{
    if (reader.HasData() && !(reader.GetFileFlags() & VS_FF_PRIVATEBUILD))
        return reader.GetString(u"ProductName") + u" Version " + reader.GetString(u"ProductVersion");
    CString line(u"Private build \u00B7 ");
    const CString computer = reader.GetString(u"BuildComputer");
    const CString user = reader.GetString(u"BuildUser");
    if (!computer.IsEmpty() && !user.IsEmpty())
        line += CString(u"\\\\") + computer + u"\\" + user;
    else
        line += reader.GetString(u"PrivateBuild");
    const CString date = reader.GetString(u"BuildDate");
    if (!date.IsEmpty())
        line += CString(u" \u00B7 ") + date;
    return line;
}
