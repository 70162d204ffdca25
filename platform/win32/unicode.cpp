/*
 * Converts by hand between UTF-16, UTF-8 and windows-1252, one code point at a time. Each
 * conversion puts U+FFFD or '?' in place of what it cannot carry, so no call fails.
 * Case-insensitive comparison folds each code unit, using a fast ASCII path and QChar for the
 * rest.
 */
#include "platform/win32/unicode.h"

#include <QChar>

namespace {

// U+FFFD, the replacement character.
constexpr char16_t kReplacement = 0xFFFD;

// windows-1252 bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Expects a code point no greater than 0x10FFFF. The branch is chosen by how many payload bits the
// code point needs: 7, 11, 16 or 21.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// For example, 0x1F600 minus 0x10000 is 0xF600; its top 10 bits (0x3D) give 0xD83D and its low 10
// bits (0x200) give 0xDE00.
void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// ASCII letters are lowered directly without a call; everything else goes through Qt's simple case
// folding.
char16_t Fold(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    return static_cast<char16_t>(QChar::toCaseFolded(static_cast<char32_t>(c)));
}

} // namespace

std::string WideToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate joins with the next unit only when that unit is a low surrogate. For
        // example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf8ToWide(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte decides how many continuation bytes follow. 0xC0 and 0xC1, which could
        // only begin overlong two-byte forms, and anything above 0xF4 get -1.
        const int extra = lead < 0x80 ? 0 : (lead >= 0xC2 && lead < 0xE0) ? 1 : (lead >= 0xE0 && lead < 0xF0) ? 2
                        : (lead >= 0xF0 && lead <= 0xF4) ? 3 : -1;
        // For a multi-byte lead this rejects a sequence cut off by the end: with 3 bytes left at
        // i=1 and extra 2, 1+2 >= 3 fails. The (extra == 0) term keeps a single byte from ever
        // failing.
        if (extra < 0 || i + extra >= text.size() + (extra == 0)) {
            out += kReplacement;
            ++i;
            continue;
        }
        // Keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three and 0x07 for four.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong three- and four-byte forms are caught by value (E0 80 80 yields 0). Two-byte
        // ones were already excluded by the lead range.
        const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        // Values above 0x10FFFF (F4 90 80 80) and encoded surrogates (ED A0 80) are refused too.
        // Only one byte is skipped, so each following continuation byte becomes its own U+FFFD.
        if (!ok || overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += kReplacement;
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += extra + 1;
    }
    return out;
}

std::u16string AnsiToWide(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        // Bytes below 0x80 and from 0xA0 equal their code points; only 0x80..0x9F go through the
        // table, indexed by the byte minus 0x80.
        out += (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
    }
    return out;
}

std::string WideToAnsi(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        // These units map straight to the byte of the same value.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        // A reverse search of the 32-entry table; a unit not found in it becomes '?'.
        char mapped = '?';
        for (int k = 0; k < 32; ++k) {
            if (kCp1252High[k] == c) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        out += mapped;
    }
    return out;
}

// A null pointer counts as an empty text.
size_t WideLength(const WCHAR* text)
{
    size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

// Texts are ordered by folded code unit values, not by locale. When one text is a prefix of the
// other, the shorter sorts first.
int CompareNoCase(std::u16string_view a, std::u16string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t fa = Fold(a[i]);
        const char16_t fb = Fold(b[i]);
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    // The size check answers unequal lengths without folding any characters.
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// Maps each UTF-16 code unit on its own, so the result always has exactly the input's length.
std::u16string ToUpper(std::u16string_view text)
{
    std::u16string out(text);
    for (auto& c : out)
        c = static_cast<char16_t>(QChar::toUpper(static_cast<char32_t>(c)));
    return out;
}

std::u16string ToLower(std::u16string_view text)
{
    std::u16string out(text);
    for (auto& c : out)
        c = static_cast<char16_t>(QChar::toLower(static_cast<char32_t>(c)));
    return out;
}
