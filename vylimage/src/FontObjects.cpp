/*
 * Converts between FontRecord values and OLE font objects: NewFontObject builds an IFont from a
 * record's description, and FontRecordOf reads an IFont's properties back into a record, throwing
 * each failed call's result as an OLE exception tagged with the caller's source name.
 */
#include "vylimage/src/FontObjects.h"

#include "platform/com/bstr.h"
#include "platform/win32/hresult.h"
#include "vylimage/src/OztException.h"

namespace vylimage {

namespace {

// Turns a failing result into a throw, so FontRecordOf can chain its property reads without
// testing each one.
void Check(HRESULT hr, const char* source, int line)
{
    if (FAILED(hr))
        ThrowOleException(hr, source, line);
}

} // namespace

HRESULT NewFontObject(const FontRecord& record, IFont** font, const char* source)
{
    if (!font)
        ThrowOleException(E_POINTER, source, __LINE__);
    const FONTDESC description = record.Desc();
    return OleCreateFontIndirect(&description, IID_IFont, reinterpret_cast<void**>(font));
}

FontRecord FontRecordOf(IFont* font, const char* source)
{
    if (!font)
        ThrowOleException(E_POINTER, source, __LINE__);
    BOOL strikethrough = FALSE, underline = FALSE, italic = FALSE;
    SHORT charset = 0, weight = 0;
    CY size{};
    BSTR name = nullptr;
    Check(font->get_Strikethrough(&strikethrough), source, __LINE__);
    Check(font->get_Underline(&underline), source, __LINE__);
    Check(font->get_Italic(&italic), source, __LINE__);
    Check(font->get_Charset(&charset), source, __LINE__);
    Check(font->get_Weight(&weight), source, __LINE__);
    Check(font->get_Size(&size), source, __LINE__);
    // The name is read last, so a throw from any earlier read leaves no string to free.
    Check(font->get_Name(&name), source, __LINE__);
    FontRecord record;
    record.size = size.int64;
    record.weight = weight;
    record.charset = charset;
    record.italic = italic;
    record.underline = underline;
    record.strikethrough = strikethrough;
    if (name)
        record.face.assign(name, SysStringLen(name));
    SysFreeString(name);
    return record;
}

} // namespace vylimage
