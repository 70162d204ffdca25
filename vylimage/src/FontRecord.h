// Fonts as the name captions keep and persist them: the fields of an OLE
// font description with the face name held beside them, the 28-byte
// persisted record, and the GDI logical font made from it.
//
//   offset 0   uint32  size of the structure: 32
//          4   int64   size in points x 10000 (low 32 bits first)
//         12   int16   weight
//         14   int16   character set
//         16   int32   italic
//         20   int32   underline
//         24   int32   strikethrough
//
// The face name is not part of the record; its owner persists it apart.
#pragma once

#include <string>

#include "platform/com/font.h"
#include "platform/gdi/types.h"

namespace vylimage {

class COztArchive;

inline constexpr DWORD kFontDescSize = 32;

struct FontRecord {
    DWORD structSize = kFontDescSize;
    // Points x 10000.
    LONGLONG size = 0;
    SHORT weight = 0;
    SHORT charset = 0;
    // 32-bit booleans, kept as they were given or read.
    LONG italic = 0;
    LONG underline = 0;
    LONG strikethrough = 0;
    std::u16string face;

    bool operator==(const FontRecord&) const = default;

    // The description of an OLE font, its name pointing into this record
    // (valid while the record lives unchanged).
    FONTDESC Desc() const;
    // A record of size 32 from a description (a null name is empty).
    static FontRecord FromDesc(const FONTDESC& description);
};

// Reads the record's fields (the face name is left as it was). A first word
// other than 32, or fewer than 4 bytes, raises the framework's archive
// exception of the bad-schema cause; a short record the archive's end of
// file. The record changes only when all of it was read.
COztArchive& ReadFontDesc(COztArchive& archive, FontRecord& record);
COztArchive& WriteFontDesc(COztArchive& archive, const FontRecord& record);

// The size in points, in single precision.
float FontSizeToPoints(LONGLONG size);

// The logical font of a record: height 0, the record's weight, styles and
// character set (low bytes), TrueType output precision, the station's text
// quality (TextQuality.h) and the face name cut to 31 characters.
void FontDescToLogFont(const FontRecord& record, LOGFONTW& font);

} // namespace vylimage
