/*
 * Writes ICC profiles byte by byte in big-endian order. The result is a 128-byte header, a tag
 * count and table, and the tag data, each tag padded to 4 bytes. IccDamage can replace the header
 * size, device signature, tag offsets or tag sizes with arbitrary values. The tag builders produce
 * raw tag bodies in the desc, text, mluc and XYZ layouts. With one tag, the count sits at 128, the
 * table at 132..143 and the tag data from 144.
 */
#include "icc_builder.h"

namespace colour_test {
namespace {

// Appends the most significant byte first, as ICC fields require.
void AppendBe32(Bytes& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<BYTE>(v >> shift));
}

void AppendBe16(Bytes& b, std::uint16_t v)
{
    b.push_back(static_cast<BYTE>(v >> 8));
    b.push_back(static_cast<BYTE>(v));
}

// Shorter names are padded with spaces and longer ones cut to four characters.
void AppendSignature(Bytes& b, const std::string& s)
{
    for (size_t i = 0; i < 4; ++i)
        b.push_back(static_cast<BYTE>(i < s.size() ? s[i] : ' '));
}

// Pads with zero bytes so the next tag starts on a 4-byte boundary.
void PadTo4(Bytes& b)
{
    while (b.size() % 4)
        b.push_back(0);
}

} // namespace

// Overwrites four bytes in place with no bounds check, so at + 4 must not exceed the size.
void PutBe32(Bytes& bytes, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<BYTE>(value >> (24 - 8 * i));
}

// Each table entry is filled only after its tag is appended, because the offset is the vector size
// at that moment.
Bytes BuildProfile(const std::vector<IccTag>& tags, const IccDamage& damage)
{
    // Fields the code does not set stay zero.
    Bytes b(128, 0);
    PutBe32(b, 8, 0x02100000);                               // version 2.1
    b[12] = 'm'; b[13] = 'n'; b[14] = 't'; b[15] = 'r';       // display class
    b[16] = 'R'; b[17] = 'G'; b[18] = 'B'; b[19] = ' ';
    b[20] = 'X'; b[21] = 'Y'; b[22] = 'Z'; b[23] = ' ';
    // The device signature is copied up to four characters and zero-filled if shorter, so an empty
    // string writes four zeros.
    for (size_t i = 0; i < 4; ++i)
        b[36 + i] = static_cast<BYTE>(i < damage.deviceSignature.size() ? damage.deviceSignature[i] : 0);
    // s15Fixed16 values: 0xF6D6 / 65536 = 0.9642 and 0xD32D / 65536 = 0.8249, with Y exactly 1.
    PutBe32(b, 68, 0x0000F6D6); // D50 illuminant
    PutBe32(b, 72, 0x00010000);
    PutBe32(b, 76, 0x0000D32D);

    // The count lands at offset 128, right after the header, because the vector holds exactly 128
    // bytes here.
    AppendBe32(b, static_cast<std::uint32_t>(tags.size()));
    const size_t table = b.size();
    // The table takes 12 bytes per tag; 132 + 12n is always a multiple of 4, so the padding here
    // adds nothing.
    b.resize(table + tags.size() * 12);
    PadTo4(b);
    for (size_t i = 0; i < tags.size(); ++i) {
        const size_t offset = b.size();
        b.insert(b.end(), tags[i].data.begin(), tags[i].data.end());
        PadTo4(b);
        Bytes entry;
        AppendSignature(entry, tags[i].signature);
        // A damage entry for index i replaces the computed offset; the data stays where it was
        // written.
        const auto o = damage.offsets.find(i);
        AppendBe32(entry, o != damage.offsets.end() ? o->second : static_cast<std::uint32_t>(offset));
        const auto s = damage.sizes.find(i);
        // The recorded size is the unpadded data length, so a 10-byte tag reads as 10 even though
        // it takes 12 bytes in the file.
        AppendBe32(entry, s != damage.sizes.end() ? s->second : static_cast<std::uint32_t>(tags[i].data.size()));
        std::copy(entry.begin(), entry.end(), b.begin() + static_cast<std::ptrdiff_t>(table + i * 12));
    }
    // The header size is the final length plus sizeDelta, cut to 32 bits, so SizeDelta(4) claims
    // four bytes beyond the end.
    PutBe32(b, 0, static_cast<std::uint32_t>(static_cast<std::int64_t>(b.size()) + damage.sizeDelta));
    return b;
}

// Layout for DescTag("abc", u"ab"): ASCII count 4 at 8, "abc" plus zero at 12..15, language at
// 16..19, Unicode count 3 at 20..23, units and terminator at 24..29, script code at 30..31, its
// count at 32, and 67 zero bytes, 100 in all.
Bytes DescTag(const std::string& ascii, const std::u16string& unicode, UnicodeForm form, BYTE scriptCount)
{
    Bytes b;
    AppendSignature(b, "desc");
    AppendBe32(b, 0);
    // An empty ASCII text gets count 0 and no bytes at all, not even a terminator.
    AppendBe32(b, ascii.empty() ? 0 : static_cast<std::uint32_t>(ascii.size() + 1));
    if (!ascii.empty()) {
        b.insert(b.end(), ascii.begin(), ascii.end());
        b.push_back(0);
    }
    AppendBe32(b, 0); // language
    std::u16string units = unicode;
    // Both marked forms prepend U+FEFF, so u"ab" becomes three units and a count of 4 with the
    // terminator.
    if (!units.empty() && form != UnicodeForm::BigEndian)
        units.insert(units.begin(), char16_t{0xFEFF});
    AppendBe32(b, units.empty() ? 0 : static_cast<std::uint32_t>(units.size() + 1));
    for (char16_t u : units) {
        // Writing the low byte first turns the mark into FF FE, the swapped mark a reader has to
        // detect.
        if (form == UnicodeForm::LittleEndianMark) {
            b.push_back(static_cast<BYTE>(u));
            b.push_back(static_cast<BYTE>(u >> 8));
        } else {
            AppendBe16(b, u);
        }
    }
    // Like the ASCII part, an empty Unicode text gets neither units nor a terminator.
    if (!units.empty())
        AppendBe16(b, 0);
    AppendBe16(b, 0); // ScriptCode code
    // The count is written without checking it against the fixed 67 bytes that follow, so values
    // above 67 point past the tag.
    b.push_back(scriptCount);
    b.resize(b.size() + 67, 0);
    return b;
}

// The text follows the 8-byte type header, and one zero byte ends it.
Bytes TextTag(const std::string& text)
{
    Bytes b;
    AppendSignature(b, "text");
    AppendBe32(b, 0);
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    return b;
}

// Each record's offset counts from the start of the tag, and texts follow in record order.
Bytes MlucTag(const std::vector<std::pair<std::string, std::u16string>>& records)
{
    Bytes b;
    AppendSignature(b, "mluc");
    AppendBe32(b, 0);
    AppendBe32(b, static_cast<std::uint32_t>(records.size()));
    // 12 is the size written for each record entry.
    AppendBe32(b, 12);
    // Texts start after the 16-byte tag header and all entries: one record puts its text at 28, so
    // the offset field of the first record sits at 24.
    size_t text = 16 + records.size() * 12;
    for (const auto& [locale, value] : records) {
        AppendSignature(b, locale);
        AppendBe32(b, static_cast<std::uint32_t>(value.size() * 2));
        // Lengths are in bytes, two per UTF-16 unit, and are written without a terminator.
        AppendBe32(b, static_cast<std::uint32_t>(text));
        text += value.size() * 2;
    }
    for (const auto& record : records)
        for (char16_t u : record.second)
            AppendBe16(b, u);
    return b;
}

// A 20-byte tag holding the same D50 values as the header illuminant.
Bytes XyzTag()
{
    Bytes b;
    AppendSignature(b, "XYZ ");
    AppendBe32(b, 0);
    AppendBe32(b, 0x0000F6D6);
    AppendBe32(b, 0x00010000);
    AppendBe32(b, 0x0000D32D);
    return b;
}

} // namespace colour_test
