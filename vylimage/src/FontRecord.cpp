/*
 * Converts FontRecord values to and from an OLE FONTDESC, to and from the archive's little-endian
 * field layout, and into a GDI LOGFONTW. Reading checks the leading structure size before touching
 * the record and commits the fields together; none of the archive functions handles the face name.
 */
#include "vylimage/src/FontRecord.h"

#include <algorithm>

#include "platform/mfc/exceptions.h"
#include "platform/win32/unicode.h"
#include "vylimage/src/OztArchive.h"
#include "vylimage/src/TextQuality.h"

namespace vylimage {

FONTDESC FontRecord::Desc() const
{
    FONTDESC description;
    // structSize travels as stored; records from FromDesc and ReadFontDesc hold 32.
    description.cbSizeofstruct = structSize;
    description.lpstrName = const_cast<LPOLESTR>(face.c_str());
    description.cySize.int64 = size;
    description.sWeight = weight;
    description.sCharset = charset;
    description.fItalic = italic;
    description.fUnderline = underline;
    description.fStrikethrough = strikethrough;
    return description;
}

FontRecord FontRecord::FromDesc(const FONTDESC& description)
{
    FontRecord record;
    record.size = description.cySize.int64;
    record.weight = description.sWeight;
    record.charset = description.sCharset;
    record.italic = description.fItalic;
    record.underline = description.fUnderline;
    record.strikethrough = description.fStrikethrough;
    if (description.lpstrName)
        record.face.assign(description.lpstrName, WideLength(description.lpstrName));
    return record;
}

COztArchive& ReadFontDesc(COztArchive& archive, FontRecord& record)
{
    // The first word is put together by hand, low byte first: bytes 20 00 00 00 give 32, and a
    // short read leaves the record untouched.
    BYTE first[4] = {};
    if (archive.Read(first, sizeof first) != sizeof first)
        AfxThrowArchiveException(CArchiveException::badSchema);
    const DWORD structSize = first[0] | (first[1] << 8) | (first[2] << 16) | (static_cast<DWORD>(first[3]) << 24);
    if (structSize != kFontDescSize)
        AfxThrowArchiveException(CArchiveException::badSchema);
    // Fields land in a copy, so a throw from a later read leaves the caller's record, face name
    // included, unchanged.
    FontRecord read = record;
    read.structSize = structSize;
    const DWORD low = archive.ReadDword();
    const DWORD high = archive.ReadDword();
    // Example: low 0x000493E0 and high 0 give 300000, that is 30 points.
    read.size = static_cast<LONGLONG>((static_cast<ULONGLONG>(high) << 32) | low);
    read.weight = static_cast<SHORT>(archive.ReadWord());
    read.charset = static_cast<SHORT>(archive.ReadWord());
    read.italic = archive.ReadLong();
    read.underline = archive.ReadLong();
    read.strikethrough = archive.ReadLong();
    record = std::move(read);
    return archive;
}

COztArchive& WriteFontDesc(COztArchive& archive, const FontRecord& record)
{
    const ULONGLONG size = static_cast<ULONGLONG>(record.size);
    archive.WriteDword(record.structSize);
    // The 64-bit size is split low word first, the order ReadFontDesc reads it back.
    archive.WriteDword(static_cast<DWORD>(size));
    archive.WriteDword(static_cast<DWORD>(size >> 32));
    archive.WriteWord(static_cast<WORD>(record.weight));
    archive.WriteWord(static_cast<WORD>(record.charset));
    archive.WriteLong(record.italic);
    archive.WriteLong(record.underline);
    archive.WriteLong(record.strikethrough);
    return archive;
}

float FontSizeToPoints(LONGLONG size)
{
    // Example: 120000 gives 12.0 points.
    return static_cast<float>(static_cast<double>(size)) / 10000.0f;
}

void FontDescToLogFont(const FontRecord& record, LOGFONTW& font)
{
    // Zeroing first sets every field not assigned below to 0, the tail of lfFaceName included.
    font = LOGFONTW{};
    font.lfHeight = 0;
    font.lfWeight = record.weight;
    font.lfItalic = static_cast<BYTE>(record.italic);
    font.lfUnderline = static_cast<BYTE>(record.underline);
    font.lfStrikeOut = static_cast<BYTE>(record.strikethrough);
    font.lfCharSet = static_cast<BYTE>(record.charset);
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    font.lfClipPrecision = 0;
    font.lfQuality = GetTextQuality();
    font.lfPitchAndFamily = 0;
    // A 40-character face keeps its first 31 characters, and the zeroed last element of lfFaceName
    // ends the name.
    const size_t n = std::min<size_t>(record.face.size(), LF_FACESIZE - 1);
    std::copy_n(record.face.begin(), n, font.lfFaceName);
}

} // namespace vylimage
