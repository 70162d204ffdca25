// The program's version block (product name and version, legal notice,
// build details) and the reader that picks the strings of the translation
// that suits the user's language.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

// Fixed flag of a build made outside the regular release process.
inline constexpr DWORD VS_FF_PRIVATEBUILD = 0x00000008;
// Code page of the Unicode string tables.
inline constexpr WORD kUnicodeCodePage = 1200;

struct VersionTranslation {
    WORD language;
    WORD codePage;
    friend bool operator==(const VersionTranslation&, const VersionTranslation&) = default;
};

struct VersionStringTable {
    VersionTranslation translation;
    std::vector<std::pair<std::u16string, std::u16string>> strings; // key, value
};

struct VersionBlock {
    DWORD fileFlags = 0;
    std::vector<VersionTranslation> translations; // the translation list, in order
    std::vector<VersionStringTable> tables;
};

// The version block of this program.
const VersionBlock& ProgramVersionBlock();

// The language id of the user's locale: its primary language with the
// default sublanguage; 0 (neutral) for a language without an id here.
WORD ThreadLanguageId();

class CVersionReader {
public:
    // Takes a copy of the block; null leaves the reader without data. The
    // translation is reset to language 0, code page 0.
    bool Read(const VersionBlock* block);
    bool HasData() const { return m_hasData; }

    // Chooses the translation whose strings are read: the first listed pair
    // that matches, for the first candidate language that has one, a code
    // page that is the ANSI one or Unicode; the candidates are the thread's
    // language, its primary language, that with the default and with every
    // sublanguage, then English, neutral and any. Without a match, the
    // first listed language with code page 0.
    void ChooseTranslation(WORD threadLanguage, UINT ansiCodePage);
    // For the user's locale and the ANSI code page.
    void ChooseTranslation();

    VersionTranslation Translation() const { return m_translation; }
    // The value of key in the chosen translation's table; empty when absent.
    CString GetString(std::u16string_view key) const;
    // The fixed file flags; 0 without data.
    DWORD GetFileFlags() const { return m_hasData ? m_block.fileFlags : 0; }

private:
    bool m_hasData = false;
    VersionBlock m_block;
    VersionTranslation m_translation{0, 0};
};

// The product line of the splash and About box: product name and version of
// a release, else "Private build · " with where and when it was built.
CString ProductLine(const CVersionReader& reader);
