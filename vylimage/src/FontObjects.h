// Between the name kinds' font records and the OLE font objects their
// interfaces hand out and take.
#pragma once

#include "platform/com/font.h"
#include "vylimage/src/FontRecord.h"

namespace vylimage {

// A new font object made from the record into *font: the result of making
// it. A null pointer raises COztOleException(E_POINTER).
HRESULT NewFontObject(const FontRecord& record, IFont** font, const char* source);

// The record of a font object, asked in this order for its strikethrough,
// underline and italic flags, its character set, weight, size and name. A
// null font raises COztOleException(E_POINTER), a failing call its result.
FontRecord FontRecordOf(IFont* font, const char* source);

} // namespace vylimage
