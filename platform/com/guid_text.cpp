/*
 * Converts GUIDs to and from the braced 38-character text form. GuidToString writes each field as
 * fixed-width upper-case hex. ParseGuid checks the braces and dashes at fixed positions before
 * reading each field's digits. The OLE-style functions wrap these two with buffer sizing,
 * CoTaskMemAlloc output and, for class ids, a ProgID lookup.
 */
#include "platform/com/guid_text.h"

#include <cstring>

#include "platform/com/progid.h"
#include "platform/com/unknown.h"

namespace com {
namespace {

constexpr char16_t kHex[] = u"0123456789ABCDEF";

void AppendHex(std::u16string& out, unsigned long long value, int digits)
{
    // Digits go from the most significant down. For Data2 = 0x1A with 4 digits, the shifts are 12,
    // 8, 4 and 0, giving "001A".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kHex[(value >> shift) & 0xF];
}

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads a fixed count of digits with no sign or prefix. The caller must keep offset + digits
// inside text, which the length check in ParseGuid does.
bool ReadHex(std::u16string_view text, size_t offset, int digits, unsigned long long& value)
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = HexValue(text[offset + static_cast<size_t>(i)]);
        if (d < 0)
            return false;
        value = (value << 4) | static_cast<unsigned>(d);
    }
    return true;
}

} // namespace

std::u16string GuidToString(REFGUID guid)
{
    std::u16string text;
    text.reserve(38);
    text += u'{';
    AppendHex(text, guid.Data1, 8);
    text += u'-';
    AppendHex(text, guid.Data2, 4);
    text += u'-';
    AppendHex(text, guid.Data3, 4);
    text += u'-';
    AppendHex(text, guid.Data4[0], 2);
    AppendHex(text, guid.Data4[1], 2);
    text += u'-';
    for (int i = 2; i < 8; ++i)
        AppendHex(text, guid.Data4[i], 2);
    text += u'}';
    return text;
}

bool ParseGuid(std::u16string_view text, GUID& guid)
{
    // Positions: the brace is at 0 and Data1 at 1 to 8, with dashes at 9, 14, 19 and 24. Data2
    // starts at 10 and Data3 at 15. The first two Data4 bytes are at 20 and 22, the last six run
    // from 25 in steps of 2, and the closing brace is at 37.
    if (text.size() != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-' ||
        text[19] != u'-' || text[24] != u'-')
        return false;
    unsigned long long v;
    GUID parsed{};
    if (!ReadHex(text, 1, 8, v))
        return false;
    parsed.Data1 = static_cast<DWORD>(v);
    if (!ReadHex(text, 10, 4, v))
        return false;
    parsed.Data2 = static_cast<WORD>(v);
    if (!ReadHex(text, 15, 4, v))
        return false;
    parsed.Data3 = static_cast<WORD>(v);
    static constexpr size_t kByteOffsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, kByteOffsets[i], 2, v))
            return false;
        parsed.Data4[i] = static_cast<BYTE>(v);
    }
    // guid is written only on success, so a failed parse leaves the caller's value untouched.
    guid = parsed;
    return true;
}

} // namespace com

int StringFromGUID2(REFGUID guid, LPOLESTR text, int max)
{
    const std::u16string s = com::GuidToString(guid);
    // The 38 characters plus the terminator need max of at least 39; otherwise nothing is written.
    if (!text || max < static_cast<int>(s.size()) + 1)
        return 0;
    std::memcpy(text, s.c_str(), (s.size() + 1) * sizeof(OLECHAR));
    return static_cast<int>(s.size()) + 1;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text)
{
    if (!text)
        return E_INVALIDARG;
    *text = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
    if (!*text)
        return E_OUTOFMEMORY;
    StringFromGUID2(clsid, *text, 39);
    return S_OK;
}

HRESULT StringFromIID(REFIID iid, LPOLESTR* text) { return StringFromCLSID(iid, text); }

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid)
{
    if (!clsid)
        return E_INVALIDARG;
    // A null or empty text gives CLSID_NULL with S_OK rather than an error.
    if (!text || !*text) {
        *clsid = CLSID_NULL;
        return S_OK;
    }
    if (text[0] == u'{')
        return com::ParseGuid(text, *clsid) ? S_OK : CO_E_CLASSSTRING;
    // Any failure of the ProgID lookup is reported as CO_E_CLASSSTRING, replacing the lookup's own
    // code.
    return SUCCEEDED(CLSIDFromProgID(text, clsid)) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid)
{
    if (!iid)
        return E_INVALIDARG;
    // Only a null text gives GUID_NULL; an empty text fails the parse.
    if (!text) {
        *iid = GUID_NULL;
        return S_OK;
    }
    return com::ParseGuid(text, *iid) ? S_OK : E_INVALIDARG;
}
