#include "Almek/IccProfileReader.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/win32/file.h"
#include "platform/win32/unicode.h"

namespace {

constexpr DWORD kHeaderBytes = 128;
// Real profiles have a few dozen tags; the cap bounds the table we read.
constexpr std::uint32_t kMaxTags = 5000;
// The text tags we read are small; larger tags are a damaged or hostile file.
constexpr std::uint32_t kMaxTagBytes = 0x80000;
// A tag is at least its type signature and reserved word.
constexpr std::uint32_t kMinTagBytes = 8;
// Type signature, reserved, ASCII count, Unicode language and count,
// ScriptCode code and count: the smallest textDescriptionType.
constexpr std::size_t kMinTextDescriptionBytes = 23;

constexpr std::uint32_t Signature(const char (&s)[5])
{
    return static_cast<std::uint32_t>(static_cast<BYTE>(s[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<BYTE>(s[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<BYTE>(s[2])) << 8 | static_cast<BYTE>(s[3]);
}

std::uint32_t Be32(const BYTE* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::uint16_t Be16(const BYTE* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

using Bytes = std::span<const BYTE>;

// Reads exactly count bytes at offset; anything less is a failure.
bool ReadAt(HANDLE file, std::uint64_t offset, void* buffer, DWORD count)
{
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD read = 0;
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ReadFile(file, buffer, count, &read, nullptr) &&
           read == count;
}

CString AsciiText(Bytes bytes)
{
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    text = text.substr(0, text.find('\0'));
    return CString(AnsiToWide(text));
}

// UTF-16 units in the given order, up to the first zero.
CString UnitsText(Bytes bytes, bool bigEndian)
{
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = bigEndian ? static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1])
                                        : static_cast<char16_t>(bytes[i + 1] << 8 | bytes[i]);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return CString(std::move(text));
}

// textDescriptionType: an ASCII part, a Unicode part and a ScriptCode part,
// each with a count that must fit in the tag.
bool TextDescription(Bytes tag, CString& text)
{
    if (tag.size() < kMinTextDescriptionBytes)
        return false;
    std::size_t pos = 8;
    const std::uint32_t asciiCount = Be32(&tag[pos]);
    pos += 4;
    if (asciiCount > tag.size() - pos)
        return false;
    const Bytes ascii = tag.subspan(pos, asciiCount);
    if (asciiCount != 0 && ascii.back() != 0)
        return false;
    pos += asciiCount;

    if (tag.size() - pos < 8)
        return false;
    pos += 4; // language code
    const std::uint32_t unicodeCount = Be32(&tag[pos]);
    pos += 4;
    if (unicodeCount > (tag.size() - pos) / 2)
        return false;
    Bytes unicode = tag.subspan(pos, std::size_t{unicodeCount} * 2);
    if (unicodeCount != 0 && (unicode[unicode.size() - 2] != 0 || unicode.back() != 0))
        return false;
    pos += unicode.size();

    if (tag.size() - pos < 3)
        return false;
    const BYTE scriptCount = tag[pos + 2];
    pos += 3;
    if (scriptCount > tag.size() - pos)
        return false;

    if (asciiCount > 1 && ascii[0] != 0) {
        text = AsciiText(ascii);
        return true;
    }
    bool bigEndian = true;
    if (unicode.size() >= 2 && Be16(unicode.data()) == 0xFEFF) {
        unicode = unicode.subspan(2);
    } else if (unicode.size() >= 2 && Be16(unicode.data()) == 0xFFFE) {
        unicode = unicode.subspan(2);
        bigEndian = false;
    }
    text = UnitsText(unicode, bigEndian);
    return true;
}

// multiLocalizedUnicodeType (ICC version 4): the en-US record, else the
// first one; each record's text must lie inside the tag.
bool MultiLocalized(Bytes tag, CString& text)
{
    constexpr std::size_t kHeader = 16;
    constexpr std::size_t kMinRecord = 12;
    if (tag.size() < kHeader)
        return false;
    const std::uint32_t count = Be32(&tag[8]);
    const std::uint32_t recordSize = Be32(&tag[12]);
    if (recordSize < kMinRecord || count > (tag.size() - kHeader) / recordSize)
        return false;
    if (count == 0) {
        text.Empty();
        return true;
    }
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const BYTE* record = &tag[kHeader + i * recordSize];
        if (record[0] == 'e' && record[1] == 'n' && record[2] == 'U' && record[3] == 'S') {
            chosen = i;
            break;
        }
    }
    const BYTE* record = &tag[kHeader + chosen * recordSize];
    const std::uint32_t length = Be32(record + 4);
    const std::uint32_t offset = Be32(record + 8);
    if (offset > tag.size() || length > tag.size() - offset)
        return false;
    text = UnitsText(tag.subspan(offset, length), true);
    return true;
}

// The text of a tag by its type; false when the tag is malformed.
bool TagText(Bytes tag, CString& text)
{
    switch (Be32(tag.data())) {
    case Signature("desc"): return TextDescription(tag, text);
    case Signature("text"): text = AsciiText(tag.subspan(8)); return true;
    case Signature("mluc"): return MultiLocalized(tag, text);
    default: text.Empty(); return true;
    }
}

// The index of a described tag (description, manufacturer, model,
// copyright), or -1.
int TextTagIndex(std::uint32_t signature)
{
    switch (signature) {
    case Signature("desc"): return 0;
    case Signature("dmnd"): return 1;
    case Signature("dmdd"): return 2;
    case Signature("cprt"): return 3;
    default: return -1;
    }
}

} // namespace

bool ReadIccDescription(HANDLE file, IccDescription& texts)
{
    texts = IccDescription{};
    LARGE_INTEGER fileSize{};
    if (!GetFileSizeEx(file, &fileSize))
        return false;
    BYTE header[kHeaderBytes + 4];
    if (!ReadAt(file, 0, header, sizeof header))
        return false;
    if (Be32(header + 36) != Signature("acsp"))
        return false;
    const std::uint32_t profileSize = Be32(header);
    if (profileSize > static_cast<std::uint64_t>(fileSize.QuadPart))
        return false;
    const std::uint32_t tagCount = Be32(header + kHeaderBytes);
    if (tagCount > kMaxTags)
        return false;
    std::vector<BYTE> table(std::size_t{tagCount} * 12);
    if (tagCount && !ReadAt(file, kHeaderBytes + 4, table.data(), static_cast<DWORD>(table.size())))
        return false;

    CString* const textOf[4] = {&texts.description, &texts.manufacturer, &texts.model, &texts.copyright};
    bool seen[4] = {false, false, false, false};
    int remaining = 4;
    std::vector<BYTE> data;
    for (std::uint32_t i = 0; i < tagCount && remaining > 0; ++i) {
        const BYTE* entry = &table[std::size_t{i} * 12];
        const std::uint32_t signature = Be32(entry);
        const std::uint32_t offset = Be32(entry + 4);
        const std::uint32_t size = Be32(entry + 8);
        if (offset >= profileSize || size > profileSize - offset || offset % 4 != 0 || size < kMinTagBytes ||
            size >= kMaxTagBytes)
            return false;
        const int which = TextTagIndex(signature);
        if (which < 0)
            continue;
        data.resize(size);
        if (!ReadAt(file, offset, data.data(), size))
            return false;
        CString value;
        if (!TagText(data, value))
            return false;
        // A repeated tag does not replace the first one's text.
        if (!seen[which]) {
            seen[which] = true;
            *textOf[which] = std::move(value);
            --remaining;
        }
    }
    return true;
}
